#include "components/lexicons/zanCompanyNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct WholeCase {
  const char* text;
  bool known;
};

TEST(KnownCompanies, WholeTextInAnyCase) {
  const WholeCase cases[] = {
      {"", false},
      {"procter & gamble", true},
      {"PROCTER & GAMBLE", true},
      {"Procter & Gamble", true},
      {"Proctor & Gamble", true},             // the common misspelling is listed beside it
      {"J.C. Penney", true},
      {"J C Penney", true},
      {"Dean Witter", true},
      {"Exxon Mobil", true},
      {"Mobil Exxon", true},                  // listed in both word orders
      {"Hewlett-Packard", true},
      {"Hewlett Packard", true},
      {"Skadden, Arps", true},
      {"E*Trade", true},
      {"O`Charley`s", true},
      {"3M", true},
      {"Jones Finan. (Edward Jones)", true},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(IsKnownCompanyName(c.text), c.known) << '"' << c.text << '"';
}

// The text must be the entry exactly: nothing trimmed, merged, dropped or spelled out.
TEST(KnownCompanies, NoLeniency) {
  const WholeCase cases[] = {
      {" procter & gamble", false},
      {"procter & gamble ", false},
      {"procter  & gamble", false},
      {"procter\t& gamble", false},
      {"procter and gamble", false},          // "&" and "and" differ
      {"procter & gamble inc", false},        // a legal-form word after an entry
      {"dean witter inc.", false},
      {"amer intl grp", false},               // the periods of the abbreviations left out
      {"amer. intl. grp.", true},
      {"american international group", false},
      {"o'charley's", false},                 // apostrophes where the list has grave accents
      {"coca cola", false},                   // listed with its hyphen only
      {"coca-cola", true},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(IsKnownCompanyName(c.text), c.known) << '"' << c.text << '"';
}

// Of an entry that begins a longer one, each matches only at its own length; the first words
// of a longer entry alone give false unless they are listed themselves.
TEST(KnownCompanies, BeginningsOfLongerEntries) {
  const WholeCase cases[] = {
      {"alaska air", true},     {"alaska air grp.", true},  {"alaska air grp", false},
      {"alaska air grp. x", false},
      {"ford", true},           {"ford motor", true},       {"ford moto", false},
      {"walgreen", true},       {"walgreens", false},       {"walgreens boots alliance", true},
      {"walgreens boots", false},
      {"dillard", true},        {"dillard's", true},        {"dillard'", false},
      {"goodyear tire", false}, {"goodyear tire & rubber", true},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(IsKnownCompanyName(c.text), c.known) << '"' << c.text << '"';
}

TEST(KnownCompanies, BytesAbove127NeverMatch) {
  EXPECT_TRUE(IsKnownCompanyName("estee lauder cos."));
  EXPECT_FALSE(IsKnownCompanyName("est\xE9" "e lauder cos."));
  EXPECT_FALSE(IsKnownCompanyName("EST\xC9" "E LAUDER COS."));
  EXPECT_FALSE(IsKnownCompanyName("ford\xA0motor"));
  EXPECT_FALSE(IsKnownCompanyName("ford motor\x80"));
}

std::vector<std::string> ReadCompanyFile() {
  std::ifstream in(KNOWN_COMPANIES_FILE, std::ios::binary);
  std::vector<std::string> entries;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') entries.push_back(line.substr(0, line.find('\t')));
  return entries;
}

int WordsOf(const std::string& text) {
  int words = 1;
  for (char c : text) words += c == ' ';
  return words;
}

// The profile the names pass was tuned on: sizes by word count and by length, the characters,
// the abbreviated style, and the entries that begin longer ones.
TEST(KnownCompanies, ListProfile) {
  const std::vector<std::string> entries = ReadCompanyFile();
  ASSERT_EQ(entries.size(), 1129u);
  std::map<int, int> byLength, byWords;
  std::set<std::string> names;
  for (const std::string& e : entries) {
    ++byLength[static_cast<int>(e.size())];
    ++byWords[WordsOf(e)];
    EXPECT_TRUE(names.insert(e).second) << e;
    EXPECT_EQ(e.find_first_not_of("abcdefghijklmnopqrstuvwxyz123 .&'-,()*`"), std::string::npos) << e;
    EXPECT_EQ(e.find("  "), std::string::npos) << e;
    EXPECT_NE(e.front(), ' ') << e;
    EXPECT_NE(e.back(), ' ') << e;
  }
  EXPECT_EQ(byWords, (std::map<int, int>{{1, 334}, {2, 544}, {3, 209}, {4, 40}, {5, 2}}));
  EXPECT_EQ(byLength, (std::map<int, int>{{2, 1},   {3, 31},  {4, 22},  {5, 48},  {6, 63},  {7, 61},
                                          {8, 52},  {9, 54},  {10, 58}, {11, 59}, {12, 59}, {13, 80},
                                          {14, 51}, {15, 62}, {16, 60}, {17, 56}, {18, 42}, {19, 51},
                                          {20, 53}, {21, 45}, {22, 41}, {23, 39}, {24, 17}, {25, 15},
                                          {26, 2},  {27, 3},  {28, 1},  {29, 2},  {30, 1}}));

  auto count = [&](const std::string& pattern) {
    const std::regex re(pattern);
    int n = 0;
    for (const std::string& e : names) n += std::regex_search(e, re);
    return n;
  };
  // Entries that hold each character.
  EXPECT_EQ(count("\\."), 123);
  EXPECT_EQ(count("\\.$"), 80);
  EXPECT_EQ(count("&"), 39);
  EXPECT_EQ(count("'"), 19);
  EXPECT_EQ(count("-"), 3);
  EXPECT_EQ(count("[0-9]"), 6);
  EXPECT_EQ(count("^[0-9]"), 1);
  EXPECT_EQ(count(","), 1);
  EXPECT_EQ(count("\\(.*\\)"), 1);
  EXPECT_EQ(count("\\*"), 1);
  EXPECT_EQ(count("`.*`"), 1);
  EXPECT_EQ(count("`"), 1);
  // The abbreviated words, each counted once per entry.
  const std::map<std::string, int> abbreviations = {
      {"corp.", 21}, {"intl.", 19}, {"svcs.", 9}, {"ins.", 6},   {"natl.", 4},  {"amer.", 3},
      {"grp.", 3},   {"dept.", 3},  {"sys.", 3},  {"finan.", 3}, {"assn.", 2},  {"mfg.", 2},
      {"bros.", 2},  {"elec.", 2},  {"coop.", 2}, {"info.", 2},
  };
  for (const auto& [word, n] : abbreviations) {
    std::string escaped;
    for (char c : word) escaped += c == '.' ? std::string("\\.") : std::string(1, c);
    EXPECT_EQ(count("(^| )" + escaped), n) << word;
  }
  EXPECT_EQ(count("([a-z]\\.){2}"), 18);             // initials joined without a space
  EXPECT_EQ(count("(^| )(co|co\\.|cos\\.)( |$)"), 5);
  EXPECT_EQ(count("(^| )(and|inc|inc\\.|llc|ltd|ltd\\.|corporation|company)( |$)"), 0);

  std::set<std::string> prefixes;
  for (auto it = names.begin(); it != names.end(); ++it) {
    auto next = std::next(it);
    if (next != names.end() && next->compare(0, it->size(), *it) == 0) prefixes.insert(*it);
  }
  EXPECT_EQ(prefixes, (std::set<std::string>{"alaska air", "apple", "baxter", "dell", "dillard", "ford",
                                             "honeywell", "kraft", "marriott", "mondelez", "unisys",
                                             "walgreen", "xerox"}));
}

TEST(KnownCompanies, EveryEntryMatchesItself) {
  for (const std::string& e : ReadCompanyFile()) {
    std::string upper = e;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(IsKnownCompanyName(e)) << e;
    ASSERT_TRUE(IsKnownCompanyName(upper)) << upper;
    ASSERT_FALSE(IsKnownCompanyName(e + " ")) << e;
    ASSERT_FALSE(IsKnownCompanyName(e.substr(0, e.size() - 1) + "\xE9")) << e;
  }
}

}  // namespace
