#include "components/lexicons/zanStreetTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"
#include "components/lexicons/zanStreetSuffixes.h"

namespace {

TEST(StreetTypes, Forward) {
  const TMatchCase cases[] = {
      {"st. louis", 1, 1, 3},       // a full stop ends the word
      {"streets", 1, 1, 8},         // the longest entry, not "street" or "st"
      {"street", 1, 1, 7},
      {"strong", 1, 0, 7},          // "st" and "str" run on into letters: skip the word
      {"st2", 1, 0, 4},
      {"Street", 1, 0, 7},          // no case folding
      {"suite 200", 1, 2, 6},       // a unit designator the list holds
      {"apt", 1, 2, 4},
      {"ste.", 1, 2, 4},
      {"apartment", 1, 0, 10},
      {"stra\xE9", 1, 1, 5},        // a byte above 127 is no letter
      {"main st", 6, 1, 8},
      {"main st", 5, 0, 6},         // a miss at a blank moves one on
      {"main st", 8, 0, 8},         // beyond the end
      {"", 1, 0, 1},
      {"stravenue", 1, 1, 10},
      {"straveneu", 1, 0, 10},
      {"bayou", 1, 0, 6},
      {"bayoo", 1, 1, 6},
  };
  ExpectMatches(MatchStreetType, cases);
}

TEST(StreetTypes, Backward) {
  const TMatchCase cases[] = {
      {"12 main st", 10, 1, 8},     // the blank before "st"
      {"12 main st", 40, 1, 8},     // beyond the end: matching starts at the last character
      {"forest", 6, 0, 0},          // "st", "est", "rest" preceded by letters; the word skipped
      {"bayou", 5, 0, 0},
      {"bayoo", 5, 1, 0},
      {"12 main st.", 11, 0, 10},   // a miss at a full stop moves one back
      {"st,", 5, 0, 4},             // ... from the position the caller gave
      {"12 main st", 7, 0, 3},      // "main" is no street type
      {"x-suite", 7, 2, 2},
      {"2nd ave", 7, 1, 4},
      {"", 1, 0, 1},
      {"st", 0, 0, 0},
  };
  ExpectMatches(MatchStreetTypeBackward, cases);
}

// Every entry is found in both directions with its own code, between other words.
TEST(StreetTypes, EveryEntryBothWays) {
  ASSERT_EQ(ReadLexiconData("StreetTypes.txt").size(), 485u);
  ExpectEntriesBothWays("StreetTypes.txt", MatchStreetType, MatchStreetTypeBackward, "12 ", ", x");
}

// The street types are a part of the postal suffix table (plus the three designators); the
// table's forms left out of them stay misses.
TEST(StreetTypes, PartOfTheSuffixTable) {
  std::set<std::string> types;
  for (const TLexiconEntry& e : ReadLexiconData("StreetTypes.txt")) {
    types.insert(e.Text);
    if (e.Code == 1)
      EXPECT_TRUE(IsStreetSuffix(e.Text)) << e.Text;
    else
      EXPECT_TRUE(e.Text == "apt" || e.Text == "ste" || e.Text == "suite") << e.Text;
  }
  const char* leftOut[] = {
      "beach", "bend", "bottom", "branch", "bridge", "brook", "brooks", "camp", "canyon",
      "cape", "center", "centers", "centre", "cliff", "cliffs", "common", "commons", "corner",
      "corners", "course", "cove", "coves", "creek", "crescent", "crest", "crossroads", "dale",
      "divide", "drives", "forest", "forests", "mount", "mountain", "mountains", "park",
      "parks", "pikes", "radial", "rapid", "rapids", "trailer", "walk", "bayou", "allee",
      "ally", "anex", "anx", "avenu", "avnue", "bluf", "bot", "bottm", "brdge", "brg", "bypas",
      "byu", "canyn", "causwa", "causway", "cen", "cent", "centr", "circl", "cirs", "cmns",
      "cnter", "cnyn", "crecent", "cresent", "crk", "crsnt", "crssing", "crssng", "driv",
      "frry", "frt", "gatewy", "is", "mountin", "orchrd", "rad", "radiel", "shoars", "stn",
      "trlr", "trlrs", "xrds",
  };
  for (const char* word : leftOut) {
    EXPECT_EQ(types.count(word), 0u) << word;
    int pos = 1;
    EXPECT_EQ(MatchStreetType(word, pos), 0) << word;
  }
}

}  // namespace
