#include "components/lexicons/zanPlaceNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/lexicons/tests/PlaceListFile.h"

namespace {

std::vector<PlaceListEntry> PlaceNamesList() {
  static const std::vector<PlaceListEntry> entries = ReadPlaceListFile(PLACE_NAMES_FILE);
  return entries;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

struct PlaceCase {
  const char* text;
  bool known;
};

TEST(PlaceNames, WholeTextOnly) {
  const PlaceCase cases[] = {
      {"", false},
      {"san francisco", true},
      {"SAN FRANCISCO", true},             // ASCII letters fold
      {"San Francisco", true},
      {"sAn FrAnCiScO", true},
      {" san francisco", false},           // nothing is trimmed
      {"san francisco ", false},
      {"san  francisco", false},           // nor are spaces collapsed
      {"san francisco,", false},           // nor punctuation dropped
      {"san francisco.", false},
      {"san francisco bay", false},        // a further word
      {"san", false},                      // the first words alone
      {"san franc", false},
      {"francisco", false},                // single words never match
      {"chicago", false},
      {"boston", false},
      {"1 san francisco", false},          // a first character outside a-z
      {"-san francisco", false},
      {"west palm beach", true},
      {"w palm beach", true},              // direction short forms stand beside the full words
      {"salt lake city", true},
      {"arkansas cty", true},
      {"arkansas city", true},
      {"saint louis", true},
      {"st louis", true},
      {"st. louis", true},                 // with and without the period
      {"st.louis", false},
      {"mc lean", true},                   // "mc" apart ...
      {"mckees rocks", true},              // ... and joined
      {"mc kees rocks", true},
      {"coeur d'alene", true},             // a kept apostrophe must be there
      {"coeur d alene", true},
      {"coeur d' alene", false},
      {"land o' lakes", true},             // ... with its space after it
      {"land o'lakes", false},
      {"land o lakes", true},
      {"lee's summit", true},
      {"bryn mawr-skyway", true},          // a kept hyphen
      {"bryn mawr skyway", true},
      {"bryn mawr - skyway", false},
      {"pacific gas & electric", true},    // '&'
      {"pacific gas and electric", false},
      {"naval air station/ jrb", true},    // '/' with its space
      {"naval air station/jrb", false},
      {"goodwill games 1990", true},       // digits
      {"shell oil box 150", true},
      {"shell oil box 15", false},
      {"new  york", true},                 // the one entry with two spaces
      {"new york", true},
      {"new   york", false},
      {"fort lauderdale", true},
      {"ft. lauderdale", true},
      {"ft lauderdale", true},
      {"s\xE3o paulo", true},              // Windows-1252 0xE3, as the text holds it
      {"sao paulo", true},
      {"S\xE3O PAULO", true},              // the ASCII letters fold ...
      {"S\xC3O PAULO", false},             // ... the accented capital does not
      {"r\xEDo grande", true},
      {"R\xCDO GRANDE", false},
      {"s\xC3\xA3o paulo", false},         // UTF-8 bytes are not the entry
  };
  for (const PlaceCase& c : cases) EXPECT_EQ(IsKnownPlaceName(c.text), c.known) << '"' << c.text << '"';
}

TEST(PlaceNames, TooLongNeverMatches) {
  // The longest entries have 25 bytes; one byte more, whatever it is, is no entry.
  std::vector<std::string> longest;
  for (const PlaceListEntry& e : PlaceNamesList())
    if (e.text.size() == 25) longest.push_back(e.text);
  ASSERT_FALSE(longest.empty());
  for (const std::string& e : longest) {
    EXPECT_TRUE(IsKnownPlaceName(e)) << e;
    EXPECT_FALSE(IsKnownPlaceName(e + "s")) << e;
    EXPECT_FALSE(IsKnownPlaceName(e + " ")) << e;
  }
  EXPECT_FALSE(IsKnownPlaceName(std::string(26, 'a')));
  EXPECT_FALSE(IsKnownPlaceName(std::string(100000, 'w')));
}

TEST(PlaceNames, CallerTextUnchanged) {
  std::string text = "WEST PALM BEACH";
  const std::string before = text;
  EXPECT_TRUE(IsKnownPlaceName(text));
  EXPECT_EQ(text, before);
}

// Every entry is found as it stands and in capitals; with a character more or less it is not,
// unless that text is itself an entry.
TEST(PlaceNames, EveryEntryMatchesItselfOnly) {
  const std::vector<PlaceListEntry> entries = PlaceNamesList();
  std::set<std::string> all;
  for (const PlaceListEntry& e : entries) all.insert(e.text);
  for (const PlaceListEntry& e : entries) {
    ASSERT_TRUE(IsKnownPlaceName(e.text)) << "line " << e.line << ": " << e.text;
    ASSERT_TRUE(IsKnownPlaceName(Upper(e.text))) << "line " << e.line << ": " << e.text;
    for (const std::string& other : {e.text + " ", " " + e.text, e.text + "x", e.text.substr(0, e.text.size() - 1)})
      ASSERT_EQ(IsKnownPlaceName(other), all.count(other) == 1) << "line " << e.line << ": \"" << other << '"';
  }
}

// The shape the parser's checks were tuned on: sizes by words, lengths, characters.
TEST(PlaceNames, ListShape) {
  const std::vector<PlaceListEntry> entries = PlaceNamesList();
  ASSERT_EQ(entries.size(), 14974u);
  std::map<int, int> byWords;
  std::set<std::string> seen;
  std::vector<std::string> highBytes, doubleSpaces;
  const std::string allowed = "abcdefghijklmnopqrstuvwxyz0123456789 #&'()-./\xE3\xED";
  size_t shortest = 99, longest = 0;
  for (const PlaceListEntry& e : entries) {
    const std::string& t = e.text;
    EXPECT_TRUE(seen.insert(t).second) << "line " << e.line << ": " << t << " repeats";
    EXPECT_EQ(t.find_first_not_of(allowed), std::string::npos) << "line " << e.line << ": " << t;
    EXPECT_TRUE(t.front() >= 'a' && t.front() <= 'z') << "line " << e.line << ": " << t;
    EXPECT_NE(t.back(), ' ') << "line " << e.line;
    ++byWords[CountWords(t)];
    shortest = std::min(shortest, t.size());
    longest = std::max(longest, t.size());
    if (t.find_first_of("\xE3\xED") != std::string::npos) highBytes.push_back(t);
    if (t.find("  ") != std::string::npos) doubleSpaces.push_back(t);
  }
  EXPECT_EQ(byWords, (std::map<int, int>{{2, 13064}, {3, 1729}, {4, 180}, {5, 1}}));
  EXPECT_GE(shortest, 3u);
  EXPECT_EQ(longest, 25u);
  EXPECT_EQ(highBytes, (std::vector<std::string>{"r\xEDo grande", "s\xE3o paulo"}));
  EXPECT_EQ(doubleSpaces, (std::vector<std::string>{"new  york"}));
}

}  // namespace
