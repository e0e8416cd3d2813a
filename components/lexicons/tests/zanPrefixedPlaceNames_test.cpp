#include "components/lexicons/zanPrefixedPlaceNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/lexicons/tests/PlaceListFile.h"

namespace {

// The list read back into places: the place part of every entry with the written prefixes
// that stand before it.
struct Places {
  std::vector<PlaceListEntry> entries;
  std::map<std::string, std::set<std::string>> saint, la, fort;  // place -> prefixes as written
};

const Places& ReadPlaces() {
  static const Places places = [] {
    Places p;
    p.entries = ReadPlaceListFile(PREFIXED_PLACE_NAMES_FILE);
    for (const PlaceListEntry& e : p.entries) {
      const std::string& t = e.text;
      if (t.rfind("ft.", 0) == 0 && t[3] != ' ') {
        p.fort[t.substr(3)].insert("ft.");
        continue;
      }
      const size_t space = t.find(' ');
      const std::string prefix = t.substr(0, space), part = t.substr(space + 1);
      auto& family = e.code == ppSaint ? p.saint : e.code == ppLa ? p.la : p.fort;
      family[part].insert(prefix + " ");
    }
    return p;
  }();
  return places;
}

int Match(const std::string& text, int& pos) { return MatchPrefixedPlaceNameBackward(text, pos); }

// Matches text at its last character; returns the code and leaves the new position in pos.
int MatchAtEnd(const std::string& text, int& pos) {
  pos = static_cast<int>(text.size());
  return Match(text, pos);
}

TEST(PrefixedPlaceNames, ListShape) {
  const Places& p = ReadPlaces();
  ASSERT_EQ(p.entries.size(), 829u);
  EXPECT_EQ(p.saint.size() + p.la.size() + p.fort.size(), 407u);
  EXPECT_EQ(p.saint.size(), 97u);
  EXPECT_EQ(p.la.size(), 108u);
  EXPECT_EQ(p.fort.size(), 202u);
  for (const auto& [place, prefixes] : p.saint)
    EXPECT_EQ(prefixes, (std::set<std::string>{"saint ", "st ", "st. "})) << place;
  int fourForms = 0;
  for (const auto& [place, prefixes] : p.fort) {
    if (prefixes.size() == 4) {
      ++fourForms;
      EXPECT_EQ(prefixes, (std::set<std::string>{"fort ", "ft ", "ft. ", "ft."})) << place;
    } else {
      EXPECT_EQ(prefixes, (std::set<std::string>{"fort "})) << place;
    }
  }
  EXPECT_EQ(fourForms, 76);
  for (const PlaceListEntry& e : p.entries) {
    const std::string& t = e.text;
    EXPECT_EQ(t.find_first_not_of("abcdefghijklmnopqrstuvwxyz ."), std::string::npos) << t;
    EXPECT_TRUE(t.back() >= 'a' && t.back() <= 'z') << t;
    EXPECT_GE(t.size(), 6u) << t;
    EXPECT_LE(t.size(), 28u) << t;
    EXPECT_EQ(t.find("  "), std::string::npos) << t;
    // The period stands only in the prefixes "st." and "ft.".
    const size_t dot = t.find('.');
    if (dot != std::string::npos) {
      EXPECT_TRUE(t.rfind("st.", 0) == 0 || t.rfind("ft.", 0) == 0) << t;
      EXPECT_EQ(t.find('.', dot + 1), std::string::npos) << t;
    }
  }
}

// At most one entry can end at a position.
TEST(PrefixedPlaceNames, NoEntryIsTheTailOfAnother) {
  const Places& p = ReadPlaces();
  std::set<std::string> reversed;
  for (const PlaceListEntry& e : p.entries) reversed.insert(std::string(e.text.rbegin(), e.text.rend()));
  // In byte order a string comes right before the strings it begins, so checking each
  // reversed entry against its successor finds every tail.
  for (auto it = reversed.begin(); std::next(it) != reversed.end(); ++it) {
    const std::string& next = *std::next(it);
    EXPECT_NE(next.compare(0, it->size(), *it), 0)
        << std::string(it->rbegin(), it->rend()) << " ends " << std::string(next.rbegin(), next.rend());
  }
}

TEST(PrefixedPlaceNames, EveryEntryAloneAndAfterAWord) {
  for (const PlaceListEntry& e : ReadPlaces().entries) {
    int pos = 0;
    ASSERT_EQ(MatchAtEnd(e.text, pos), e.code) << e.text;
    EXPECT_EQ(pos, 0) << e.text;
    ASSERT_EQ(MatchAtEnd("x " + e.text, pos), e.code) << e.text;
    EXPECT_EQ(pos, 2) << e.text;
    // A letter or digit directly before the prefix: a miss over the last run.
    for (const char* before : {"x", "7"}) {
      const std::string text = before + e.text;
      const size_t lastBreak = text.find_last_not_of("abcdefghijklmnopqrstuvwxyz0123456789");
      ASSERT_EQ(MatchAtEnd(text, pos), 0) << text;
      EXPECT_EQ(pos, lastBreak == std::string::npos ? 0 : static_cast<int>(lastBreak) + 1) << text;
    }
    // Any other character before it bounds the entry, and the position lands on it.
    for (const char* before : {"&", "-", ".", "\xE9", ",", "\t"}) {
      ASSERT_EQ(MatchAtEnd("ab" + std::string(before) + e.text, pos), e.code) << before << e.text;
      EXPECT_EQ(pos, 3) << before << e.text;
    }
  }
}

TEST(PrefixedPlaceNames, WrittenPrefixesOfEachFamily) {
  const Places& p = ReadPlaces();
  int pos = 0;
  for (const auto& [place, prefixes] : p.fort) {
    const bool four = prefixes.size() == 4;
    for (const char* prefix : {"fort ", "ft ", "ft. ", "ft."}) {
      const std::string text = prefix + place;
      if (text.size() > 28) continue;  // long names stand cut short
      EXPECT_EQ(MatchAtEnd(text, pos), four || text.rfind("fort ", 0) == 0 ? ppFort : 0) << text;
    }
    EXPECT_EQ(MatchAtEnd("fort  " + place, pos), 0) << place;  // two spaces
    EXPECT_EQ(MatchAtEnd("fort\t" + place, pos), 0) << place;  // a tab
  }
  for (const auto& [place, prefixes] : p.saint) {
    for (const char* prefix : {"saint ", "st ", "st. "}) {
      const std::string text = prefix + place;
      if (text.size() <= 28) {
        EXPECT_EQ(MatchAtEnd(text, pos), ppSaint) << text;
      }
    }
    EXPECT_EQ(MatchAtEnd("st." + place, pos), 0) << place;
    EXPECT_EQ(MatchAtEnd("saints " + place, pos), 0) << place;
  }
  for (const auto& [place, prefixes] : p.la) {
    EXPECT_EQ(MatchAtEnd("la " + place, pos), ppLa) << place;
    EXPECT_EQ(MatchAtEnd("la  " + place, pos), 0) << place;
    EXPECT_EQ(MatchAtEnd("la-" + place, pos), 0) << place;
  }
}

struct BackCase {
  const char* text;
  int pos;
  int code;
  int after;
};

TEST(PrefixedPlaceNames, Positions) {
  const BackCase cases[] = {
      {"fort worth", 10, ppFort, 0},
      {"in fort worth", 13, ppFort, 3},
      {"ft.worth", 8, ppFort, 0},
      {"st. louis", 9, ppSaint, 0},
      {"la crosse", 9, ppLa, 0},
      {"fort worth", 99, ppFort, 0},          // beyond the end: from the last character
      {"fort worthy", 10, ppFort, 0},         // what follows pos is not looked at
      {"fort worthy", 11, 0, 5},              // ... and at its end the longer word misses
      {"fort worth, tx", 11, 0, 10},          // on a comma: one back
      {"fort  worth", 11, 0, 6},              // two spaces: back over the last word
      {"FORT WORTH", 10, 0, 5},               // capitals never match
      {"Fort Worth", 10, 0, 5},
      {"xfort worth", 11, 0, 6},
      {"fort worth", 0, 0, 0},                // a position of 0 or less stays
      {"fort worth", -3, 0, -3},
      {"", 1, 0, 1},                          // so does any position on an empty text
      {"worth", 5, 0, 0},                     // a run that reaches the start: 0
      {"a, ", 99, 0, 2},                      // beyond the end on a space: one back from the end
  };
  for (const BackCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(Match(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.after) << c.text << " @" << c.pos;
  }
}

}  // namespace
