#include "components/lexicons/zanTitleTerms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TitleTermCase {
  const char* text;
  int pos;
  int flags;
  int len;
};

// The contract of the walk: longest accepted entry, word-boundary rule, miss steps.
TEST(TitleTerms, MatchAtContract) {
  const TitleTermCase cases[] = {
      {"", 1, 0, 0},                              // empty text
      {"janitor", 8, 0, 0},                       // beyond the end
      {"janitor", 1, 0x0100, 7},                  // an entry that ends the text
      {"the janitor", 5, 0x0100, 7},
      {"janitor,", 1, 0x0100, 7},
      {"janitor\xE9", 1, 0x0100, 7},              // a byte above 127 is no letter
      {"janitors", 1, 0, 8},                      // runs on into a letter: miss, skip the word
      {"JANITOR", 1, 0, 7},                       // capitals find nothing
      {"general counsel", 1, 0x0500, 15},         // the longer entry wins
      {"general counselor", 1, 0x0A00, 7},        // ... only when it ends on a boundary
      {"general", 1, 0x0A00, 7},
      {"rn", 1, 0x0180, 2},
      {"rnx", 1, 0, 3},                           // "rn" directly followed by a letter
      {"rn2", 1, 0, 3},                           // ... or a digit
      {"/x", 1, 0x2000, 1},                       // connectors are taken whatever follows
      {"-x", 1, 0x2000, 1},
      {"&b", 1, 0x2000, 1},
      {"--x", 1, 0x2000, 2},
      {".netx", 1, 0x08A0, 4},                    // starts with no letter: no boundary test
      {"of the board", 1, 0x4000, 6},
      {"of thee", 1, 0x4000, 2},
      {"for the team", 1, 0x4020, 7},
      {"bank of america", 1, 0x0001, 7},          // recognised, but in no title
      {"dean of students", 1, 0x0120, 7},
      {"dean, college", 1, 0x0120, 5},
      {"dean", 1, 0x0110, 4},
      {"vice president of sales", 1, 0x0100, 14},
      {"2nd assistant", 1, 0x0240, 13},
      {"with security clearance", 1, 0x0210, 23},
      {"xyzzy janitor", 1, 0, 5},                 // a miss at a word skips to its end
      {"42x janitor", 1, 0, 3},
      {"(janitor)", 1, 0, 1},                     // a miss at another character moves one on
      {"  ", 2, 0, 1},
  };
  for (const TitleTermCase& c : cases) {
    int len = -1;
    EXPECT_EQ(MatchTitleTermAt(c.text, c.pos, len), c.flags) << c.text << " @" << c.pos;
    EXPECT_EQ(len, c.len) << c.text << " @" << c.pos;
  }
}

TEST(TitleTerms, CodeAndFlagsMovePos) {
  int pos = 8;
  EXPECT_EQ(MatchTitleTermCode("senior janitor", pos), 1);
  EXPECT_EQ(pos, 15);
  pos = 1;
  EXPECT_EQ(MatchTitleTermFlags("senior janitor", pos), 0x0A00);
  EXPECT_EQ(pos, 7);
  pos = 20;
  EXPECT_EQ(MatchTitleTermCode("janitor", pos), 0);
  EXPECT_EQ(pos, 20);
  for (int code : {-1, 0, 64, 1000}) EXPECT_EQ(TitleTermCodeFlags(code), 0) << code;
  for (int code = 1; code <= 63; ++code) {
    EXPECT_NE(TitleTermCodeFlags(code), 0) << code;
    EXPECT_EQ(TitleTermCodeFlags(code) & 0x000E, 0) << code;  // bits 1 to 3 are never set
  }
}

// Phrases the title grammar's tuning names, with their categories.
TEST(TitleTerms, NamedEntries) {
  const std::pair<const char*, int> named[] = {
      {"janitor", 1}, {"underwriter", 1}, {"accountant", 1}, {"actor", 1}, {"administrator", 1},
      {"vice president", 1}, {"supermarket", 2}, {"investor relations", 2}, {"statewide", 4},
      {"upstate", 4}, {"america", 4}, {"asia", 4}, {"area", 4}, {"erp", 5}, {"hris", 5},
      {"junior", 6}, {"entry level", 6}, {"adjunct", 6}, {"certified", 6}, {"co", 6}, {"vice", 6},
      {"tech", 7}, {"expert", 7}, {"public relations", 8}, {"accounting", 8},
      {"accounts payable", 8}, {"administration", 8}, {"sorter", 9}, {"transcriber", 9},
      {"analyzer", 9}, {"buyer", 9}, {"checker", 9}, {"boss", 9}, {"regulatory", 10},
      {"forklift", 10}, {"acceptance", 10}, {"acting", 11}, {"former", 11}, {"counsel", 12},
      {"paramedic", 12}, {"adm", 13}, {"associate", 13}, {"admin", 14}, {"assoc", 14},
      {"administrative", 15}, {"temporary", 15}, {"p/t", 16}, {"senior", 17}, {"general", 17},
      {"dir", 18}, {"sgt", 18}, {"advocate", 18}, {"studies", 19}, {"the arts", 19},
      {"regional", 20}, {"north", 20}, {"arch", 21}, {"arch.", 21}, {"assist", 23},
      {"chief", 24}, {"assistant", 24}, {"ceo", 25}, {"cfo", 25}, {"rn", 25}, {"lpn", 25},
      {"l.p.n", 25}, {"l.p.n.", 25}, {"qc", 26}, {"q.c", 26}, {"q.c.", 26}, {"head", 27},
      {"lead", 27}, {"person", 28}, {"man", 28}, {"host", 28}, {"early", 29}, {"part", 29},
      {"intensivist", 30}, {"division", 31}, {"region", 31}, {"world wide", 31},
      {"divisional", 32}, {"i", 33}, {"ii", 33}, {"iii", 33}, {"iv", 33}, {"v", 33},
      {"europe", 34}, {"fellow", 35}, {"professional", 35}, {"for", 36}, {"future", 37},
      {"gm", 38}, {"xml", 39}, {".net", 39}, {"icu", 40}, {"r d", 40}, {"hr", 40},
      {"tribunal", 42}, {"of", 43}, {"to the", 43}, {"printer", 44}, {"resident", 45},
      {"ccns", 46}, {"spec", 47}, {"spec.", 47}, {"practice of", 48}, {"author of", 48},
      {"an expert", 48}, {"dean -", 49}, {"word processor", 49}, {"ass.", 50}, {"san", 52},
      {"office of", 54}, {"office support", 55}, {"contemporary", 57}, {"faith", 57},
      {"men's", 57}, {"delta one", 58}, {"tandem", 59}, {"educator in", 61}, {"emt", 63},
  };
  for (const auto& [text, code] : named) {
    int pos = 1;
    EXPECT_EQ(MatchTitleTermCode(text, pos), code) << text;
    EXPECT_EQ(pos, static_cast<int>(std::string(text).size()) + 1) << text;
  }
  // Left out on purpose: the acronym test recognises these in title context.
  for (const char* text : {"emea", "apac", "qa"}) {
    int pos = 1;
    EXPECT_EQ(MatchTitleTermCode(text, pos), 0) << text;
  }
}

struct DataEntry {
  std::string text;
  int code;
  int line;
};

std::vector<DataEntry> ReadTitleTermsFile() {
  std::ifstream in(TITLE_TERMS_FILE, std::ios::binary);
  std::vector<DataEntry> entries;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << "line " << n << " has no TAB";
      continue;
    }
    entries.push_back({line.substr(0, tab), std::stoi(line.substr(tab + 1)), n});
  }
  return entries;
}

// The shape of the list the grammar was tuned on: sizes by word count, the character set, and
// the few entries that begin with something other than a letter or digit.
TEST(TitleTerms, ListShape) {
  const std::vector<DataEntry> entries = ReadTitleTermsFile();
  ASSERT_EQ(entries.size(), 4927u);
  std::map<int, int> byWords;
  std::set<std::string> seen, oddStarts;
  const std::string allowed = "abcdefghijklmnopqrstuvwxyz012345 #&'+,-./";
  for (const DataEntry& e : entries) {
    EXPECT_TRUE(seen.insert(e.text).second) << "line " << e.line << ": " << e.text << " repeats";
    EXPECT_GE(e.text.size(), 1u);
    EXPECT_LE(e.text.size(), 31u) << "line " << e.line;
    EXPECT_EQ(e.text.find_first_not_of(allowed), std::string::npos) << "line " << e.line << ": " << e.text;
    EXPECT_EQ(e.text.find("  "), std::string::npos) << "line " << e.line;
    EXPECT_NE(e.text.front(), ' ');
    EXPECT_NE(e.text.back(), ' ');
    const char first = e.text.front();
    if (!((first >= 'a' && first <= 'z') || (first >= '0' && first <= '9'))) oddStarts.insert(e.text);
    int words = 1;
    for (char c : e.text) words += c == ' ';
    ++byWords[words];
  }
  EXPECT_EQ(byWords, (std::map<int, int>{{1, 4326}, {2, 513}, {3, 83}, {4, 5}}));
  EXPECT_EQ(oddStarts, (std::set<std::string>{"/", "-", "&", "--", ".net"}));
}

// Every entry, standing alone, is found whole with its own category.
TEST(TitleTerms, EveryEntryMatchesItself) {
  for (const DataEntry& e : ReadTitleTermsFile()) {
    int len = 0;
    ASSERT_EQ(MatchTitleTermAt(e.text, 1, len), TitleTermCodeFlags(e.code)) << e.text;
    ASSERT_EQ(len, static_cast<int>(e.text.size())) << e.text;
  }
}

}  // namespace
