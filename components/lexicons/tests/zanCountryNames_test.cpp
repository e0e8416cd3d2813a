#include "components/lexicons/zanCountryNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct CountryCase {
  const char* text;
  int pos;
  int len;
};

TEST(CountryNames, PositionsOutsideTheText) {
  const CountryCase cases[] = {
      {"", 1, 0},       {"", 0, 0},        {"peru", 5, 0}, {"peru", 0, 0},
      {"peru", -1, 0},  {"peru", 100, 0},  {"peru", 1, 4}, {"x peru", 3, 4},
  };
  for (const CountryCase& c : cases)
    EXPECT_EQ(MatchCountryNameAt(c.text, c.pos), c.len) << '"' << c.text << "\" @" << c.pos;
  EXPECT_EQ(MatchCountryNameAt("peru"), 4);  // the position defaults to the first character
}

TEST(CountryNames, LettersMatchInEitherCase) {
  for (const char* text : {"germany", "GERMANY", "Germany", "gErMaNy"})
    EXPECT_EQ(MatchCountryNameAt(text, 1), 7) << text;
  for (const char* text : {"north carolina", "NORTH CAROLINA", "North Carolina", "nOrTh cArOlInA"})
    EXPECT_EQ(MatchCountryNameAt(text, 1), 14) << text;
  EXPECT_EQ(MatchCountryNameAt("ST.LUCIA", 1), 8);
  EXPECT_EQ(MatchCountryNameAt("Virgin Islands (U.S.)", 1), 21);
}

// No boundary test on either side: a name run on into more letters, or found inside a word,
// gives its own length.
TEST(CountryNames, NoBoundaryTest) {
  const CountryCase cases[] = {
      {"Japanese", 1, 5},          {"Kenyan", 1, 5},       {"Cubans", 1, 4},
      {"Peruvian", 1, 4},          {"xjapan", 2, 5},       {"Hotel Chadwick", 7, 4},
      {"Omani", 1, 4},             {"Frances", 1, 6},      {"1234Texas5", 5, 5},
      {"guatemalan coffee", 1, 9}, {"new yorker", 1, 8},   {"(zaire)", 2, 5},
  };
  for (const CountryCase& c : cases)
    EXPECT_EQ(MatchCountryNameAt(c.text, c.pos), c.len) << '"' << c.text << "\" @" << c.pos;
}

// The four names that begin longer names: the longer one whole, cut short or changed after
// the shorter one's end, and the shorter one alone.
TEST(CountryNames, PrefixPairs) {
  const CountryCase cases[] = {
      {"dominican republic", 1, 18}, {"dominican republik", 1, 8}, {"dominican", 1, 8},
      {"dominica", 1, 8},            {"dominicans", 1, 8},         {"guinea bissau", 1, 13},
      {"guinea bissa", 1, 6},        {"guinea-bissau", 1, 6},      {"guinea", 1, 6},
      {"indiana", 1, 7},             {"indianx", 1, 5},            {"indian", 1, 5},
      {"india", 1, 5},               {"nigeria", 1, 7},            {"nigerian", 1, 7},
      {"nigeri", 1, 5},              {"niger", 1, 5},
  };
  for (const CountryCase& c : cases)
    EXPECT_EQ(MatchCountryNameAt(c.text, c.pos), c.len) << '"' << c.text << '"';
}

// Words of a name are joined by exactly one space.
TEST(CountryNames, OneSpaceBetweenWords) {
  const CountryCase cases[] = {
      {"united states", 1, 13},  {"united  states", 1, 0}, {"united\nstates", 1, 0},
      {"united\tstates", 1, 0},  {"guinea  bissau", 1, 6}, {"guinea\nbissau", 1, 6},
      {"new mexico", 1, 10},     {"new\xA0mexico", 1, 0},  {"newmexico", 4, 6},
      {"st. helena", 1, 10},     {"st.helena", 1, 0},      {"st. lucia", 1, 0},
  };
  for (const CountryCase& c : cases)
    EXPECT_EQ(MatchCountryNameAt(c.text, c.pos), c.len) << '"' << c.text << '"';
}

// A byte above 127 matches no listed letter, so the match ends before it.
TEST(CountryNames, BytesAbove127NeverMatch) {
  const CountryCase cases[] = {
      {"r\xE9union", 1, 0},     {"m\xE9xico", 1, 0},         {"\xC9gypt", 1, 0},
      {"guinea b\xEDssau", 1, 6}, {"dominican rep\xFA" "blica", 1, 8}, {"indian\xE1", 1, 5},
      {"peru\xE9", 1, 4},
  };
  for (const CountryCase& c : cases)
    EXPECT_EQ(MatchCountryNameAt(c.text, c.pos), c.len) << c.pos;
}

// The matcher never reads past the end of the text, also when the text ends inside a name.
TEST(CountryNames, TextEndingInsideAName) {
  const std::string full = "dominican republic";
  for (size_t n = 0; n <= full.size(); ++n) {
    const std::string cut = full.substr(0, n);  // its own buffer, so a read beyond shows up
    const int expected = n == full.size() ? 18 : n >= 8 ? 8 : 0;
    EXPECT_EQ(MatchCountryNameAt(cut, 1), expected) << cut;
  }
}

struct CountryEntry {
  std::string text;
  int code;
};

std::vector<CountryEntry> ReadCountryFile() {
  std::ifstream in(COUNTRY_NAMES_FILE, std::ios::binary);
  std::vector<CountryEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    entries.push_back({line.substr(0, tab), tab == std::string::npos ? 1 : std::stoi(line.substr(tab + 1))});
  }
  return entries;
}

// The profile the callers rely on: kinds, lengths, word counts, characters and the four
// prefix pairs.
TEST(CountryNames, ListProfile) {
  const std::vector<CountryEntry> entries = ReadCountryFile();
  ASSERT_EQ(entries.size(), 287u);
  std::map<int, int> byCode, byLength, byWords;
  std::set<std::string> names;
  for (const CountryEntry& e : entries) {
    ++byCode[e.code];
    ++byLength[static_cast<int>(e.text.size())];
    int words = 1;
    for (char c : e.text) words += c == ' ';
    ++byWords[words];
    EXPECT_TRUE(names.insert(e.text).second) << e.text;
    EXPECT_EQ(e.text.find_first_not_of("abcdefghijklmnopqrstuvwxyz .&()-"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("  "), std::string::npos) << e.text;
    EXPECT_NE(e.text.front(), ' ') << e.text;
    EXPECT_NE(e.text.back(), ' ') << e.text;
  }
  EXPECT_EQ(byCode, (std::map<int, int>{{1, 225}, {2, 50}, {3, 1}, {4, 9}, {5, 2}}));
  EXPECT_EQ(byLength, (std::map<int, int>{{4, 16},  {5, 31},  {6, 36},  {7, 50},  {8, 36},
                                          {9, 20},  {10, 20}, {11, 14}, {12, 11}, {13, 14},
                                          {14, 9},  {15, 3},  {16, 3},  {17, 3},  {18, 4},
                                          {19, 3},  {20, 4},  {21, 4},  {22, 1},  {23, 5}}));
  EXPECT_EQ(byWords, (std::map<int, int>{{1, 213}, {2, 56}, {3, 12}, {4, 5}, {5, 1}}));
  std::set<std::string> prefixes;
  for (const std::string& a : names)
    for (const std::string& b : names)
      if (a != b && b.compare(0, a.size(), a) == 0) prefixes.insert(a);
  EXPECT_EQ(prefixes, (std::set<std::string>{"dominica", "guinea", "india", "niger"}));
  auto count = [&](const std::string& part) {
    int n = 0;
    for (const std::string& e : names) n += e.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("st."), 5);
  EXPECT_EQ(count("st.") - count("st. "), 2);
  EXPECT_EQ(count("isl."), 3);
  EXPECT_EQ(count("rep."), 1);
  EXPECT_EQ(count("u.s."), 1);
  EXPECT_EQ(count("&"), 7);
  EXPECT_EQ(count(" and "), 2);
  EXPECT_EQ(count("("), 4);
  EXPECT_EQ(count("("), count(")"));
  EXPECT_EQ(count("-"), 1);
}

// Every entry is found whole, in capitals too, and a name that ends a longer text still
// counts only its own characters.
TEST(CountryNames, EveryEntryMatchesItself) {
  for (const CountryEntry& e : ReadCountryFile()) {
    const int len = static_cast<int>(e.text.size());
    std::string upper = e.text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(MatchCountryNameAt(e.text, 1), len) << e.text;
    ASSERT_EQ(MatchCountryNameAt(upper, 1), len) << upper;
    ASSERT_EQ(MatchCountryNameAt("Ab" + e.text + "\xE9", 3), len) << e.text;
  }
}

}  // namespace
