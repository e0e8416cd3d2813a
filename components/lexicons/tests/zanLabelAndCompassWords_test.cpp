#include "components/lexicons/zanLabelAndCompassWords.h"

#include <gtest/gtest.h>

namespace {

using TMatcher = int (*)(std::string_view, int&);

struct BackCase {
  TMatcher match;
  const char* text;
  int pos;
  int code;
  int posAfter;
};

constexpr TMatcher Label = MatchContactLabelBackward;
constexpr TMatcher Compass = MatchCompassWordBackward;

TEST(LabelAndCompassWords, MatchBackward) {
  const BackCase cases[] = {
      {Label, "Contact:", 8, 1, 0},
      {Label, "x CONTACT", 9, 1, 2},
      {Label, "xContact:", 9, 1, 1},          // ends in a colon: nothing tested before it
      {Label, "xContact", 8, 0, 0},           // a letter before the word
      {Label, "a xContact", 10, 0, 2},
      {Label, "Contact :", 9, 0, 8},          // a miss at the colon moves one back
      {Label, "Contacts", 8, 0, 0},
      {Label, "contact", 7, 1, 0},
      {Label, "CONTACT:", 8, 1, 0},
      {Label, "ConTact", 7, 0, 0},            // only three written forms
      {Label, "cONTACT", 7, 0, 0},
      {Label, "Contact", 50, 1, 0},           // beyond the end: the last character
      {Label, "Contact", 0, 0, 0},
      {Label, "", 1, 0, 1},

      {Compass, "north west", 10, cdNorthwest, 0},
      {Compass, "xnorth west", 11, cdWest, 7},
      {Compass, "north-west", 10, cdWest, 6},
      {Compass, "nw", 2, cdNorthwest, 0},
      {Compass, "main st nw", 10, cdNorthwest, 8},
      {Compass, "casino.", 7, cdNorth, 4},    // "no." needs nothing before it
      {Compass, "nw.", 3, cdWest, 1},
      {Compass, "n.e", 3, cdNortheast, 0},
      {Compass, "xn.e", 4, cdEast, 3},
      {Compass, "n. e.", 5, cdNortheast, 0},
      {Compass, "s. w", 4, cdSouthwest, 0},
      {Compass, "west.", 5, 0, 4},
      {Compass, "NW", 2, 0, 0},               // capitals never match
      {Compass, "southeast", 9, cdSoutheast, 0},
      {Compass, "south east", 10, cdSoutheast, 0},
      {Compass, "e", 1, cdEast, 0},
      {Compass, "e", 5, cdEast, 0},
      {Compass, "", 3, 0, 3},
      {Compass, "n", -1, 0, -1},
  };
  for (const BackCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(c.match(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
  }
}

// A miss on a character that is no letter or digit steps back from the clamped position.
TEST(LabelAndCompassWords, MissBeyondTheEnd) {
  int pos = 9;
  EXPECT_EQ(MatchCompassWordBackward("west.", pos), 0);
  EXPECT_EQ(pos, 4);
}

}  // namespace
