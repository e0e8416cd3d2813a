#include "capture/heuristics/zanWordsAfterName.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

TEST(WordsAfterName, Matches) {
  const TMatchCase cases[] = {
      {"Road", 1, 3, 5},
      {"x Road", 3, 3, 7},
      {"xRoad", 2, 3, 6},                      // the character before is never looked at
      {"road", 1, 0, 5},                       // no lower-case form
      {"ROAD", 1, 3, 5},
      {"And Sons", 1, 0, 4},
      {"and Sons", 1, 1, 9},
      {"AND SONS", 1, 1, 9},
      {"Roads", 1, 0, 6},                      // the miss passes the whole word
      {"Road\xE9", 1, 3, 5},                   // a byte above 127 is no letter
      {"Rd.x", 1, 0, 3},                       // refused: a letter follows the period
      {"Rd. 5", 1, 3, 4},
      {"St. Louis", 1, 3, 4},
      {"St.x", 1, 0, 3},
      {"& Sonsx", 1, 1, 7},                    // starts with '&': nothing after it is tested
      {"& Sons1", 1, 1, 7},
      {"&Sons", 1, 0, 2},
      {"& affiliates", 1, 1, 13},
      {"and affiliates", 1, 0, 4},
      {" Road", 1, 0, 2},
      {"12 Road", 1, 0, 3},
      {"Medical Institute", 1, 0, 8},          // the entry ends in three blanks
      {"Medical Institute ", 1, 0, 8},
      {"Medical Institute  ", 1, 0, 8},
      {"Medical Institute   ", 1, 1, 21},
      {"Medical Institute   x", 1, 0, 8},
      {"Medical Institute    ", 1, 1, 21},
      {"MEDICAL INSTITUTE   ", 1, 1, 21},
      {"College x", 1, 1, 8},
      {"Colleges", 1, 1, 9},
      {"Collegesx", 1, 0, 10},
      {"Avenue", 1, 1, 7},                     // an organisation word, not a street word
      {"Professor of Law", 1, 2, 13},
      {"Professor ofx", 1, 0, 10},
      {"Constuction", 1, 1, 12},
      {"Road", 5, 0, 5},                       // beyond the text: unchanged
      {"Road", 9, 0, 9},
      {"", 1, 0, 1},
      {"Road", 0, 0, 0},                       // below 1: unchanged
  };
  ExpectMatches(MatchWordAfterName, cases);
}

// Every entry is found with its own code and no lower-case form of it is one, "& affiliates"
// apart.
TEST(WordsAfterName, EveryEntry) {
  const auto entries = ReadHeuristicsData("WordsAfterName.txt");
  ASSERT_EQ(entries.size(), 99u);
  for (const TLexiconEntry& e : entries) {
    const std::string text = e.Text + " x";
    int pos = 1;
    EXPECT_EQ(MatchWordAfterName(text, pos), e.Code) << "'" << e.Text << "'";
    EXPECT_EQ(pos, static_cast<int>(e.Text.size()) + 1) << "'" << e.Text << "'";
    const std::string lower = LowerCase(e.Text);
    if (lower == e.Text) continue;
    pos = 1;
    const int code = MatchWordAfterName(lower, pos);
    EXPECT_TRUE(code == 0 || lower == "& affiliates") << "'" << lower << "'";
  }
}

}  // namespace
