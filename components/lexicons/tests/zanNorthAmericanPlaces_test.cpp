/*
 * Checks MatchNorthAmericanPlace and IsNorthAmericanPlaceName. MatchNorthAmericanPlace matches a
 * listed place name in its exact letter case at a 1-based position, returns the code 10 or 0, and
 * moves the position on. IsNorthAmericanPlaceName accepts a text that is one listed name followed
 * by at most a little trailing text. ListShape reads the list through ReadPlaceListFile and ties
 * each entry's code, characters and length to what both functions accept. It also pins which
 * entries begin other entries, since those pairs are where the longer match decides.
 */
#include "components/lexicons/zanNorthAmericanPlaces.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/lexicons/tests/PlaceListFile.h"

namespace {

// One call of MatchNorthAmericanPlace from position 1: the text, the expected code, and where pos
// should be left.
struct MatchCase {
  const char* text;
  int code;
  int pos;
};

TEST(NorthAmericanPlaces, MatchAtStart) {
  const MatchCase cases[] = {
      {"Boston", 10, 7},
      {"boston", 0, 7},                 // one case form only
      {"BOSTON", 0, 7},
      {"Bostonx", 0, 8},                // runs on into a letter: the word is skipped
      {"Boston7", 0, 8},
      {"New York City", 10, 9},         // the state name
      {"Quebec City", 10, 7},
      {"Newfoundland and Labrador", 10, 13},
      {"Kansas City, MO", 10, 12},      // the longer entry wins
      {"Kansas Cityx", 10, 7},          // ... unless it runs on
      {"Wichita Fallsx", 10, 8},
      {"Iowa Cit", 10, 5},
      {"St. Louis", 10, 10},
      {"St Louis", 0, 3},
      {"Salt Lake", 0, 5},
      {"Salt Lake City", 10, 15},
      {"Nunavut", 0, 8},
      {"Yukon", 0, 6},
      {"Yukon Territory", 10, 16},
      {"Puerto Rico", 0, 7},
      {"USA", 0, 4},
      {"McAllen's", 10, 8},
      {"Mcallen", 0, 8},
      {"La Crosse", 10, 10},
      {"Eau Claire", 10, 11},
      {"San Luis Obispo", 10, 16},
      {"Charlottesville", 10, 16},
      {"Charlotte's Web", 10, 10},
      {"Texas Instruments", 10, 6},     // both states are entries
      {"South Dakota", 10, 13},
      {"Canda", 0, 6},                  // misspelt forms are not
      {"Pittsurgh", 0, 10},
      {"LakeCharles", 0, 12},
      {" Boston", 0, 2},                // a miss at a space moves one on
      {"", 0, 1},
  };
  // On a hit pos moves just past the name: "Boston" from 1 gives 1+6=7. On a miss inside a word
  // pos moves past the whole word, as "Bostonx" gives 8. A miss at a space moves pos on by one, as
  // " Boston" gives 2. A longer entry that runs on into a letter falls back to the shorter one:
  // "Kansas Cityx" gives 7.
  for (const MatchCase& c : cases) {
    int pos = 1;
    EXPECT_EQ(MatchNorthAmericanPlace(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
  // Position 7 is past the end of the six-letter "Boston", so the call returns 0 and pos is left
  // unchanged.
  int pos = 7;
  EXPECT_EQ(MatchNorthAmericanPlace("Boston", pos), 0);  // beyond the end
  EXPECT_EQ(pos, 7);
  pos = 5;
  // Position 5 is the 'B' of "Boston", so a hit leaves pos at 5+6=11.
  EXPECT_EQ(MatchNorthAmericanPlace("the Boston office", pos), 10);
  EXPECT_EQ(pos, 11);
}

TEST(NorthAmericanPlaces, WholeName) {
  const std::pair<const char*, bool> cases[] = {
      {"Boston", true},   {"Boston ", true},     {"Boston   ", true},  {"Iowa City", true},
      {"New York", true}, {"Boston x", true},    {"Boston.", true},    {"Boston\t", true},
      {"Boston,", true},  {"Boston xy", false},  {"Boston..", false},  {"Boston,x", false},
      {"  Boston", false}, {"New York City", false}, {"Salt Lake", false}, {"boston", false},
      {"", false},        {"Bostonx", false},    {"Boston\t ", false}, {"Kansas City", true},
  };
  // Per the cases, one trailing character after the name still passes but two do not: "Boston x"
  // is true but "Boston xy" is false, "Boston." is true but "Boston.." is false. Trailing spaces
  // alone pass, as "Boston   " shows. "New York City" fails because only "New York" is listed.
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsNorthAmericanPlaceName(text), expected) << '"' << text << '"';
}

TEST(NorthAmericanPlaces, ListShape) {
  const std::vector<PlaceListEntry> entries = ReadPlaceListFile(NORTH_AMERICAN_PLACES_FILE);
  // The list must keep exactly 293 entries, each with code 10 and none repeated.
  ASSERT_EQ(entries.size(), 293u);
  std::set<std::string> names;
  for (const PlaceListEntry& e : entries) {
    EXPECT_EQ(e.code, 10) << e.text;
    EXPECT_TRUE(names.insert(e.text).second) << e.text;
    // Only "St. Louis" may hold a period; every other entry is ASCII letters and spaces only.
    EXPECT_EQ(e.text.find_first_not_of(e.text == "St. Louis" ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ."
                                                              : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz "),
              std::string::npos)
        << e.text;
    EXPECT_TRUE(e.text.front() >= 'A' && e.text.front() <= 'Z') << e.text;
    EXPECT_LE(e.text.size(), 21u) << e.text;
    int pos = 1;
    // Matched from position 1, every entry must give 10 and leave pos one past its length.
    EXPECT_EQ(MatchNorthAmericanPlace(e.text, pos), 10) << e.text;
    EXPECT_EQ(pos, static_cast<int>(e.text.size()) + 1) << e.text;
    EXPECT_TRUE(IsNorthAmericanPlaceName(e.text)) << e.text;
  }
  // Only these entries begin other entries, so the longer entry never decides elsewhere
  // where a name ends.
  std::set<std::pair<std::string, std::string>> pairs;
  std::set<std::string> fourLetters;
  for (const std::string& a : names) {
    if (a.size() == 4) fourLetters.insert(a);
    for (const std::string& b : names)
      if (a != b && b.rfind(a, 0) == 0) pairs.insert({a, b});
  }
  EXPECT_EQ(pairs, (std::set<std::pair<std::string, std::string>>{
                       {"Charlotte", "Charlottesville"}, {"Colorado", "Colorado Springs"},
                       {"Dayton", "Daytona Beach"}, {"Indiana", "Indianapolis"}, {"Iowa", "Iowa City"},
                       {"Kansas", "Kansas City"}, {"Oklahoma", "Oklahoma City"},
                       {"Wichita", "Wichita Falls"}}));
  // Four-letter entries are pinned as well, so adding or removing one fails this test.
  EXPECT_EQ(fourLetters, (std::set<std::string>{"Enid", "Erie", "Iowa", "Ohio", "Utah", "York"}));
  // These names must stay off the list, so MatchAtStart's misses and its shorter matches for them
  // keep holding.
  for (const char* absent : {"Nunavut", "Yukon", "Puerto Rico", "United States", "New York City",
                             "District of Columbia", "Newfoundland and Labrador"})
    EXPECT_EQ(names.count(absent), 0u) << absent;
}

}  // namespace
