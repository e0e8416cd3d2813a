#include "components/lexicons/zanEmploymentPhrases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TMatcher = int (*)(std::string_view, int&);

struct CueCase {
  TMatcher match;
  const char* text;
  int pos;
  int code;
  int posAfter;
};

constexpr TMatcher Career = MatchCareerMovePhrase;
constexpr TMatcher Employment = MatchEmploymentPhrase;
constexpr TMatcher Label = MatchContactLabel;

TEST(EmploymentPhrases, Cues) {
  const CueCase cases[] = {
      // Legal forms: "Inc.," only where no letter or digit follows it.
      {Employment, "Acme Inc., Boston", 6, 60, 11},
      {Employment, "Acme Inc.,Boston", 6, 60, 10},
      {Employment, "LLC", 1, 60, 4},
      {Employment, "& Co. Ltd", 1, 70, 6},
      {Employment, "Partners", 1, 70, 9},
      // Initials and single capitals: no "I." and no "L.".
      {Employment, "J. Smith", 1, 260, 3},
      {Employment, "I. Smith", 1, 270, 2},
      {Employment, "L.", 1, 270, 2},
      {Employment, "Q", 1, 270, 2},
      // The letter case is the listed one.
      {Employment, "Joins Acme", 1, 110, 6},
      {Employment, "joins Acme", 1, 0, 6},
      {Employment, "to join Acme", 1, 110, 8},
      {Employment, "to Join Acme", 1, 110, 8},
      {Employment, "To Join Acme", 1, 110, 8},
      {Employment, "TO JOIN", 1, 0, 3},
      {Employment, "University Of Texas", 1, 80, 14},
      {Employment, "University of Texas", 1, 0, 11},
      {Employment, "Association of Realtors", 1, 80, 15},
      {Employment, "of the Year", 1, 90, 12},
      {Employment, "Announces", 1, 230, 10},
      {Employment, "announces", 1, 0, 10},
      {Employment, "According to", 1, 170, 13},
      // Longer phrases win only when they end on a word boundary.
      {Employment, "works for the Acme", 1, 120, 14},
      {Employment, "works for theatre", 1, 110, 10},
      {Employment, "is a", 1, 190, 5},
      {Employment, "is an", 1, 190, 6},
      {Employment, "is the", 1, 200, 7},
      {Employment, "is responsible for", 1, 250, 19},
      {Employment, "'s parent company, Acme", 1, 210, 19},
      {Employment, "accpted employment", 1, 110, 19},
      // Punctuation, the space and the finder's line break.
      {Employment, ", who", 1, 100, 6},
      {Employment, ",", 1, 10, 2},
      {Employment, "/x", 1, 20, 2},
      {Employment, ";", 1, 30, 2},
      {Employment, " ", 1, 40, 2},
      {Employment, "\x07" "Acme", 1, 50, 2},
      {Employment, "Acme", 1, 0, 5},
      {Employment, "Acme", 5, 0, 5},

      {Career, "has been appointed as the ceo", 1, 70, 26},
      {Career, "has been appointed asx", 1, 70, 19},
      {Career, "was named", 1, 70, 10},
      {Career, "is currently our", 1, 100, 17},
      {Career, "is currentlyx", 1, 80, 3},     // a rejected longer entry leaves "is"
      {Career, "serves as", 1, 150, 10},
      {Career, "will continue as the", 1, 150, 21},
      {Career, "'sx", 1, 210, 3},             // starts with no letter: whatever follows
      {Career, "\"", 1, 220, 2},
      {Career, "\x07", 1, 40, 2},
      {Career, " ", 1, 160, 2},
      {Career, ".", 1, 130, 2},
      {Career, "?", 1, 140, 2},
      {Career, "-", 1, 240, 2},
      {Career, "and", 1, 260, 4},
      {Career, "andy", 1, 0, 5},
      {Career, "Has been", 1, 0, 4},          // lower case only
      {Career, "", 1, 0, 1},

      {Label, "Contact: John Smith", 1, 10, 9},
      {Label, "Jane, contact", 5, 10, 14},
      {Label, "Phone: 555", 1, 20, 7},
      {Label, "Phone:555", 1, 0, 6},          // a digit right after the colon
      {Label, "Address:", 1, 30, 9},
      {Label, "contact: x", 1, 0, 8},
      {Label, "CONTACT:", 1, 0, 8},
  };
  for (const CueCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(c.match(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
  }
}

// A caller reads a stretch by calling a matcher from position 1 until the position passes the
// end; every word that is no entry yields one 0.
TEST(EmploymentPhrases, WalkYieldsOneCodePerPiece) {
  const std::string text = "Jane has been named CEO of Acme Inc.\x07";
  std::vector<int> codes;
  int pos = 1;
  while (pos <= static_cast<int>(text.size())) codes.push_back(MatchEmploymentPhrase(text, pos));
  EXPECT_EQ(codes, (std::vector<int>{0, 40, 0, 40, 0, 40, 0, 40, 0, 40, 150, 40, 0, 40, 60, 50}));
  EXPECT_EQ(pos, static_cast<int>(text.size()) + 1);
}

}  // namespace
