#include "components/lexicons/zanOrganisationWords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

TEST(OrganisationWords, Forward) {
  const TMatchCase cases[] = {
      {"College of Somewhere", 1, 1, 11},
      {"COLLEGE OF X", 1, 1, 11},
      {"Institute for Something", 1, 2, 10},  // "Institute of" does not match
      {"Institute of Art", 1, 1, 13},         // the longest entry decides the code
      {"Center for Kids", 1, 1, 11},
      {"Center For Kids", 1, 4, 7},           // no mixture of cases but the listed one
      {"center", 1, 0, 7},
      {"Group", 1, 3, 6},
      {"GROUP", 1, 3, 6},
      {"gROUP", 1, 0, 6},
      {"Groups", 1, 0, 7},                    // runs on into a letter: the word is skipped
      {"Inc.", 1, 2, 5},
      {"inc.", 1, 2, 5},
      {"INC", 1, 2, 4},
      {"Inc.5", 1, 2, 4},                     // "Inc." runs into a digit, "Inc" is taken
      {"LLC", 1, 2, 4},
      {"Llc", 1, 0, 4},                       // upper case only
      {"L.L.C.", 1, 2, 7},
      {"Co", 1, 0, 3},                        // "Co" alone is no entry
      {"Co.", 1, 2, 4},
      {"& Co", 1, 2, 5},
      {"& Co.", 1, 2, 6},
      {"& Coffee", 1, 0, 2},                  // '&' is a word character: the boundary holds
      {"and Co", 1, 2, 7},
      {"And Co.", 1, 2, 8},
      {"AND CO", 1, 2, 7},
      {"aND CO", 1, 0, 4},
      {".community", 1, 2, 5},                // starts with no word character: taken as it is
      {", Inc. x", 1, 2, 7},
      {"AT&T Inc", 1, 0, 5},                  // a miss skips '&' with the letters around it
      {"Corporation International", 1, 2, 26},
      {"Corporation Internationally", 1, 2, 12},
      {"Executive Search", 1, 4, 17},
      {"Int'l", 1, 3, 6},
      {"Smith Group", 6, 0, 7},               // a blank: one on
      {"Group", 6, 0, 6},                     // beyond the end
      {"", 1, 0, 1},
  };
  ExpectMatches(MatchOrganisationWord, cases);
}

TEST(OrganisationWords, Backward) {
  const TMatchCase cases[] = {
      {"Acme Corporation International", 30, 2, 5},
      {"Acme International", 18, 3, 5},
      {"Acme International", 40, 3, 5},       // beyond the end: from the last character
      {"Zinc.", 5, 2, 1},                     // ends with no word character: taken as it is
      {"Acme.com", 8, 0, 5},                  // "com" joins a word: the run is passed
      {"Acme .com", 9, 2, 5},
      {"Smith & Co", 10, 2, 6},
      {"Smith& Co", 9, 0, 7},                 // '&' is joined to "Smith"
      {"Smith Partners", 14, 2, 6},
      {"Partners", 8, 2, 0},
      {"Acme Groups", 11, 0, 5},
      {"Acme,", 5, 0, 4},
      {"Acme,", 7, 0, 6},                     // a miss at a comma steps back from the Position given
      {"Center for", 10, 1, 0},
      {"LLC", 0, 0, 0},
      {"", 1, 0, 1},
  };
  ExpectMatches(MatchOrganisationWordBackward, cases);
}

// Every entry is found in both directions with its own code, and in no case form but its own.
TEST(OrganisationWords, EveryEntryBothWays) {
  const auto entries = ReadLexiconData("OrganisationWords.txt");
  ASSERT_EQ(entries.size(), 193u);
  ExpectEntriesBothWays("OrganisationWords.txt", MatchOrganisationWord, MatchOrganisationWordBackward,
                        "Acme ", " x");
  std::set<std::string> listed;
  for (const TLexiconEntry& e : entries) listed.insert(e.Text);
  for (const TLexiconEntry& e : entries) {
    // Lower-case forms are entries only where listed ("inc", ".com").
    const std::string lower = LowerCase(e.Text);
    if (listed.count(lower)) continue;
    int pos = 1;
    const int code = MatchOrganisationWord(lower, pos);
    EXPECT_FALSE(code != 0 && pos == static_cast<int>(lower.size()) + 1) << lower;
  }
}

TEST(OrganisationWords, LooksLikeOrganisationName) {
  const struct {
    const char* Text;
    bool Expected;
  } cases[] = {
      {"College of Somewhere", true},         // an institution prefix at the start
      {"Institute for Something", false},     // "Institute" at the start does not count
      {" College of Somewhere", false},       // leading blanks are not skipped
      {"Acme Widgets Inc.", true},            // an organisation word at the end
      {"Acme Holdings (USA)", true},          // a group of letters after it is passed over
      {"Acme Holdings ()", true},
      {"Acme Group", true},
      {"Acme Consulting  ", true},
      {"Acme Holdings (U.S.A.)", false},      // a group with periods is not
      {"Acme Group)", false},
      {"Zinc.", true},
      {"Acme.com", false},                    // ".com" joined to a word
      {"Acme .com", true},
      {"Alpha Beta dElta", true},             // mixed case in the fifth token
      {"Alpha Beta Gamma dElta", false},      // in the seventh
      {"eBay", true},
      {"John Smith", false},
      {"Smith Partners", true},
      {"", false},
      {"   ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeOrganisationName(c.Text), c.Expected) << c.Text;
}

TEST(OrganisationWords, EndsWithOrganisationWordAt) {
  EXPECT_TRUE(EndsWithOrganisationWordAt("Smith Partners", 14));
  EXPECT_TRUE(EndsWithOrganisationWordAt("Smith Partners", 99));
  EXPECT_TRUE(EndsWithOrganisationWordAt("Smith & Associates, Boston", 18));
  EXPECT_TRUE(EndsWithOrganisationWordAt("Widget LLC\r", 10));
  EXPECT_FALSE(EndsWithOrganisationWordAt("Smith Group", 11));       // code 3
  EXPECT_FALSE(EndsWithOrganisationWordAt("Smith Consulting", 16));  // code 4
  EXPECT_FALSE(EndsWithOrganisationWordAt("College of", 10));        // code 1
  EXPECT_FALSE(EndsWithOrganisationWordAt("Smith Partners", 13));
  EXPECT_FALSE(EndsWithOrganisationWordAt("", 1));
}

}  // namespace
