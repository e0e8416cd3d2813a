/*
 * Tests the US state lookups: the name and code predicates and the conversions between code and
 * name. The fixed cases cover letter case, exact length, partial names and territories. EveryRow
 * reads the state table from a tab-separated data file and sends each row through all four
 * functions in several letter cases. It also checks the table's shape: the row count, the word
 * counts, the name lengths, and that no name is a prefix of another.
 */
#include "components/lexicons/zanUSStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

// One data row: the two-letter code and the full state name.
struct StateRow {
  std::string code, name;
};

// Skips empty lines and lines starting with '#'. The code is the text between the first and second
// tab, and the name is everything after the second tab. If the file cannot be opened, getline
// fails at once and an empty vector is returned, which the row-count assertion then reports.
std::vector<StateRow> ReadStateRows() {
  std::ifstream in(LexiconDataPath("USStateRows.txt"), std::ios::binary);
  std::vector<StateRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    rows.push_back({line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return rows;
}

// ASCII-only upper-casing; spaces, dots and other bytes are left as they are.
std::string USStatesUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// ASCII-only lower-casing, the mirror of USStatesUpper.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Only the exact whole name matches, in any letter case. Doubled or leading spaces, trailing
// punctuation, short forms, codes, cities and territories such as Puerto Rico are rejected.
TEST(USStates, IsUSStateName) {
  const std::pair<std::string, bool> cases[] = {
      {"New York", true},      {"NEW YORK", true},     {"washington", true},
      {"District of Columbia", true}, {"new  york", false}, {"Puerto Rico", false},
      {"Ontario", false},      {"", false},            {"Texas.", false},
      {" Texas", false},       {"Tex", false},         {"NY", false},
      {"Virginia", true},      {"West Virginia", true}, {"Kansas City", false},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(IsUSStateName(word), expected) << word;
}

// Exactly two characters, in any case. Territory and military codes such as PR, GU and AE are
// rejected, as is a code with a trailing blank.
TEST(USStates, IsUSStateCode) {
  const std::pair<std::string, bool> cases[] = {
      {"TX", true},  {"tx", true},  {"Tx", true},  {"DC", true},  {"wy", true},
      {"PR", false}, {"GU", false}, {"VI", false}, {"AE", false}, {"AA", false},
      {"AS", false}, {"ON", false}, {"T", false},  {"TEX", false}, {"", false},
      {"T ", false}, {"New York", false},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(IsUSStateCode(word), expected) << word;
}

// The code is matched in any case. Anything that is not a known two-character code gives an empty
// string.
TEST(USStates, StateCodeToName) {
  const std::pair<std::string, std::string> cases[] = {
      {"ny", "New York"}, {"Ny", "New York"}, {"DC", "District of Columbia"},
      {"NM", "New Mexico"}, {"SD", "South Dakota"}, {"wv", "West Virginia"},
      {"PR", ""}, {"N", ""}, {"NYC", ""}, {"", ""}, {"N.", ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(StateCodeToName(code), name) << code;
}

// The name must start the text, but whatever follows it is ignored. So "Kansas City" gives KS,
// "Indianapolis" gives IN, and "Washington DC" gives WA. A leading blank or a cut name ("New Yor")
// gives an empty string.
TEST(USStates, StateNameToCode) {
  const std::pair<std::string, std::string> cases[] = {
      {"New York", "NY"}, {"NEW MEXICO", "NM"}, {"texas", "TX"}, {"kansas", "KS"},
      {"Arkansas", "AR"}, {"Indianapolis", "IN"}, {"Kansas City", "KS"},
      {"West Virginia", "WV"}, {"Virginia Beach", "VA"}, {"Washington DC", "WA"},
      {"District of Columbia", "DC"}, {"n. dakota", ""}, {" Texas", ""}, {"Tex", ""},
      {"Oh", ""}, {"", ""}, {"New Yor", ""}, {"Ohio", "OH"}, {"iowa", "IA"},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(StateNameToCode(text), code) << text;
}

// The table as the address pass relies on it: 51 rows, upper-case codes, names capitalised
// but "of", and every row found through both lists in any letter case.
TEST(USStates, EveryRow) {
  const std::vector<StateRow> rows = ReadStateRows();
  // Stops the test here, so the row checks never run over a table of the wrong size.
  ASSERT_EQ(rows.size(), 51u);
  std::map<size_t, int> byWords;
  size_t shortest = 100, longest = 0;
  for (const StateRow& r : rows) {
    EXPECT_EQ(r.code, USStatesUpper(r.code));
    EXPECT_TRUE(IsUSStateCode(r.code) && IsUSStateCode(Lower(r.code))) << r.code;
    EXPECT_TRUE(IsUSStateName(r.name) && IsUSStateName(USStatesUpper(r.name)) &&
                IsUSStateName(Lower(r.name)))
        << r.name;
    EXPECT_EQ(StateCodeToName(Lower(r.code)), r.name);
    EXPECT_EQ(StateNameToCode(USStatesUpper(r.name)), r.code);
    EXPECT_EQ(StateNameToCode(r.name + "ville"), r.code);
    // Word count is the number of spaces plus one. Each word's first letter must be a capital
    // unless the word is "of".
    int words = 1;
    for (size_t i = 0; i < r.name.size(); ++i) {
      if (i == 0 || r.name[i - 1] == ' ') {
        // For the last word, find returns npos, so substr takes the rest of the name.
        const std::string word = r.name.substr(i, r.name.find(' ', i) - i);
        EXPECT_TRUE(word == "of" || (word[0] >= 'A' && word[0] <= 'Z')) << r.name;
      }
      words += r.name[i] == ' ';
    }
    ++byWords[static_cast<size_t>(words)];
    // District of Columbia is left out of the length extremes; its 20-character name is checked
    // separately at the end.
    if (r.code != "DC") {
      shortest = std::min(shortest, r.name.size());
      longest = std::max(longest, r.name.size());
    }
    // No name begins another, which is what lets StateNameToCode take the first it meets.
    for (const StateRow& other : rows) {
      if (&other == &r) continue;
      // rfind with position 0 tests for a prefix. It must not find r's name at the start of any
      // other name, in any letter case.
      EXPECT_NE(Lower(other.name).rfind(Lower(r.name), 0), 0u) << r.name;
    }
  }
  // 40 one-word names, 10 two-word names and one three-word name, District of Columbia.
  EXPECT_EQ(byWords, (std::map<size_t, int>{{1, 40}, {2, 10}, {3, 1}}));
  EXPECT_EQ(shortest, 4u);
  EXPECT_EQ(longest, 14u);
  EXPECT_EQ(StateCodeToName("dc").size(), 20u);
}

}  // namespace
