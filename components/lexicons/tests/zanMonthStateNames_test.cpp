/*
 * Checks two lexicon lookups. IsMonthName accepts a whole text as a month name in any letter case,
 * including some listed misspellings and three-letter forms. MatchUSStateNamePrefix gives the
 * length of a US state name at the start of a text, in any letter case, or zero when there is
 * none. The last test reads the state list file under LEXICON_DATA_DIR and checks each entry
 * against the matcher, so the file and the matcher must change together.
 */
#include "components/lexicons/zanMonthStateNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(MonthNames, WholeText) {
  const std::pair<const char*, bool> cases[] = {
      {"may", true},       {"May", true},        {"MAY", true},      {"mAy", true},
      {"sep", true},       {"September", true},  {"arpil", true},    {"Feburary", true},
      {"febrrary", true},  {"FEBUUARY", true},   {"february", true}, {"jun", true},
      {"jan.", false},     {"sept", false},      {"Sept", false},    {"febuary", false},
      {" may", false},     {"may ", false},      {"mays", false},    {"ma", false},
      {"m\xE1y", false},   {"", false},
  };
  // The whole text must be the month: a leading or trailing blank, an added letter, a trailing
  // period or a byte above 127 each give false, as does the empty text.
  for (const auto& [text, month] : cases) EXPECT_EQ(IsMonthName(text), month) << text;
}

TEST(USStateNamePrefix, Length) {
  const std::pair<const char*, int> cases[] = {
      {"texas, 75001", 5},
      {"TEXAS", 5},
      {"New York", 8},
      {"new yorker", 8},                  // nothing is tested after the name
      {"ohio's", 4},
      {"kansas city", 6},
      {"arkansas", 8},
      {"virginia", 8},
      {"west virginia", 13},
      {"washington dc", 10},
      {"District of Columbia", 20},
      {"district of columbia, usa", 20},
      {"north carolina", 14},
      {"tex", 0},
      {"new  york", 0},
      {"new-york", 0},
      {"newyork", 0},
      {" texas", 0},
      {"puerto rico", 0},
      {"guam", 0},
      {"tx", 0},
      {"n.y.", 0},
      {"", 0},
  };
  // The result counts only the name, which must begin at the first character, so " texas" gives
  // zero. Inner spaces must be single, so "new  york" gives zero. The longest name at the start
  // counts: "west virginia" gives 13, "washington dc" gives 10.
  for (const auto& [text, length] : cases) EXPECT_EQ(MatchUSStateNamePrefix(text), length) << text;
}

// Every listed name is found whole, in its own letter case and in capitals, and none begins
// another, so at most one name can begin a text.
TEST(USStateNamePrefix, EveryName) {
  std::ifstream in(LEXICON_DATA_DIR "/USStateNames.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> names;
  std::string line;
  // Each line that is neither empty nor begins with '#' gives one name, the text before its first
  // tab.
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find('\t')));
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(MatchUSStateNamePrefix(name), static_cast<int>(name.size())) << name;
    EXPECT_EQ(MatchUSStateNamePrefix(upper + " 12345"), static_cast<int>(name.size())) << name;
    for (const std::string& other : names) {
      if (other == name) continue;
      // rfind(name, 0) returns 0 only when other starts with name, which this check forbids for
      // every pair of listed names.
      EXPECT_NE(other.rfind(name, 0), 0u) << name << " begins " << other;
    }
  }
}

}  // namespace
