/*
 * Tests the street-suffix lookups. IsStreetSuffix accepts one whole lower-case word.
 * MatchStreetSuffixPrefix and MatchUnitDesignatorPrefix return the length of the longest entry
 * found at the start of the text, in any case, or 0. Hand-picked rows fix the edge behaviour, and
 * two tests read StreetSuffixes.txt and UnitDesignators.txt to check their counts and that each
 * entry finds itself.
 */
#include "components/lexicons/zanStreetSuffixes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

// Only exact lower-case entries pass. "streets" is listed but "avenues" is not, and the
// misspellings "bayoo" and "annx" are entries while "bayou" and "anx" are not.
TEST(StreetSuffixes, IsStreetSuffix) {
  const std::pair<std::string, bool> cases[] = {
      {"st", true},       {"street", true},  {"streets", true}, {"common", true},
      {"bayoo", true},    {"annx", true},    {"stravenue", true}, {"St", false},
      {"STREET", false},  {"st.", false},    {"avenues", false}, {"bayou", false},
      {"anx", false},     {"ste", false},    {"", false},       {" st", false},
      {"s", false},       {"street ", false},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(IsStreetSuffix(word), expected) << word;
}

TEST(StreetSuffixes, MatchStreetSuffixPrefix) {
  // No boundary is needed after the match: "stravenue12" gives 9, and "avenu" falls back to the 4
  // of "aven". A leading digit, dash or space gives 0.
  const std::pair<std::string, int> cases[] = {
      {"Street", 6},      {"streets", 7},     {"avenues", 6},  {"St.", 2},
      {"aven", 4},        {"avenu", 4},       {"ste", 2},      {"parkways", 8},
      {"PARKWAY 5", 7},   {"stravenue12", 9}, {"throughway", 10}, {"bayou", 0},
      {"anx", 0},         {"1st", 0},         {"-st", 0},      {" st", 0},
      {"", 0},            {"s", 0},           {"x", 0},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(MatchStreetSuffixPrefix(text), expected) << text;
}

TEST(StreetSuffixes, MatchUnitDesignatorPrefix) {
  // Dotted and spaced forms match only partly: "p.o. box" gives the 3 of "p.o", and "p o box"
  // gives 2. "postal office box" is the one long form found whole, at 17.
  const std::pair<std::string, int> cases[] = {
      {"apt 5", 3},       {"APT. 5", 3},      {"Apt", 3},        {"apartments", 9},
      {"Apartment 4", 9}, {"suite 200", 5},   {"SUITE 2", 5},    {"#5", 1},
      {"# 5", 1},         {"box 12", 3},      {"Boxer", 3},      {"aptly", 3},
      {"p.o. box", 3},    {"P.O", 3},         {"po box 7", 3},   {"PO 12", 3},
      {"p o box", 2},     {"P. O. Box", 2},   {"p.box 4", 5},    {"P Box 9", 5},
      {"s # 4", 3},       {"S. #4", 4},       {"ap. 3", 3},
      {"postal office box 3", 17}, {"POSTAL OFFICE BOX", 17},
      // The written-out post-office box is no entry: only its "box" is found, further on.
      {"post office box 3", 0}, {"Post Office Box 12", 0},
      {"ste 5", 0},       {"unit 5", 0},      {"pobox", 0},      {"ap", 0},
      {"post office", 0}, {" apt", 0},        {"", 0},           {"floor 2", 0},
      {"room 2", 0},      {"s#", 0},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(MatchUnitDesignatorPrefix(text), expected) << text;
}

// The postal table's shape: entries by length and by first letter, letters a-z only; each is a
// whole suffix and its own prefix in any case.
TEST(StreetSuffixes, EveryEntry) {
  const auto entries = ReadLexiconData("StreetSuffixes.txt");
  ASSERT_EQ(entries.size(), 542u);
  std::map<size_t, int> byLength;
  std::map<char, int> byLetter;
  for (const TLexiconEntry& e : entries) {
    ++byLength[e.Text.size()];
    ++byLetter[e.Text[0]];
    EXPECT_EQ(e.Text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << e.Text;
    EXPECT_TRUE(IsStreetSuffix(e.Text)) << e.Text;
    std::string upper = e.Text;
    // Shifts each letter to upper case. This holds because the check above limits the text to a-z.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    // IsStreetSuffix does not fold case, so the upper-case form must miss.
    EXPECT_FALSE(IsStreetSuffix(upper)) << upper;
    EXPECT_EQ(MatchStreetSuffixPrefix(e.Text), static_cast<int>(e.Text.size())) << e.Text;
    // The prefix match folds case and stops before the space, so the appended " 12" leaves the
    // length unchanged.
    EXPECT_EQ(MatchStreetSuffixPrefix(upper + " 12"), static_cast<int>(e.Text.size())) << e.Text;
  }
  // Both histograms add up to the 542 entries, for example 36 + 113 + 153 + 103 + 76 + 39 + 11 + 7
  // + 4 = 542. No entry starts with q, y or z.
  EXPECT_EQ(byLength, (std::map<size_t, int>{{2, 36}, {3, 113}, {4, 153}, {5, 103}, {6, 76},
                                             {7, 39}, {8, 11}, {9, 7}, {10, 4}}));
  EXPECT_EQ(byLetter,
            (std::map<char, int>{{'a', 11}, {'b', 35}, {'c', 70}, {'d', 14}, {'e', 16},
                                 {'f', 36}, {'g', 25}, {'h', 30}, {'i', 10}, {'j', 9},
                                 {'k', 9},  {'l', 28}, {'m', 33}, {'n', 2},  {'o', 6},
                                 {'p', 43}, {'r', 33}, {'s', 53}, {'t', 32}, {'u', 6},
                                 {'v', 29}, {'w', 10}, {'x', 2}}));
}

// Each designator answers its own length, and only the lengths the address pass expects occur.
TEST(StreetSuffixes, EveryDesignator) {
  const auto entries = ReadLexiconData("UnitDesignators.txt");
  ASSERT_EQ(entries.size(), 15u);
  for (const TLexiconEntry& e : entries) {
    const int n = static_cast<int>(e.Text.size());
    EXPECT_EQ(MatchUnitDesignatorPrefix(e.Text), n) << e.Text;
    // A trailing letter does not shorten the result, since no boundary is required after a
    // designator.
    EXPECT_EQ(MatchUnitDesignatorPrefix(e.Text + "x"), n) << e.Text;
    EXPECT_TRUE(n == 1 || n == 2 || n == 3 || n == 4 || n == 5 || n == 9 || n == 17)
        << e.Text;
  }
}

}  // namespace
