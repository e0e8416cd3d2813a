#include "components/lexicons/zanFieldLabels.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

// A call of MatchFieldLabelAt or MatchFieldLabelBefore.
struct LabelCase {
  std::string text;
  int pos;
  bool requireSeparator;
  int code;
  int posAfter;
};

using TLabelRoutine = int (*)(std::string_view, int&, bool);

template <size_t N>
void ExpectLabels(TLabelRoutine routine, const LabelCase (&cases)[N]) {
  for (const LabelCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(routine(c.text, pos, c.requireSeparator), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
  }
}

TEST(FieldLabels, ForwardAndBackward) {
  const TMatchCase forward[] = {
      {"mailing address 2: x", 1, flStreetAddress, 18},  // the longest entry wins
      {"zip code: 02139", 1, flPostalCode, 9},
      {"zip: 02139", 1, flPostalCode, 4},
      {"citywide: x", 1, 0, 9},                          // no label inside a longer word
      {"titles: x", 1, 0, 7},
      {"dept.: sales", 1, flDepartment, 6},
      {"dept.x", 1, flDepartment, 5},                    // "dept." runs on into a letter
      {"e-mail", 1, flEmailAddress, 7},
      {"city & state", 1, flCityAndState, 13},
      {"City: x", 1, 0, 5},                              // labels are lower case
      {"web site", 1, flWebAddress, 9},
      {"web sites", 1, flWebAddress, 4},
  };
  ExpectMatches(MatchFieldLabelForward, forward);
  const TMatchCase backward[] = {
      {"xaddr.", 6, flStreetAddress, 1},   // ends in no letter: accepted after a letter
      {"9dept.", 6, flDepartment, 1},
      {"xaddr", 5, 0, 0},                  // the other entries need a boundary before them
      {"my e-mail", 9, flEmailAddress, 3},
      {"state/province", 14, flStateOrProvince, 0},
      {"province", 30, flStateOrProvince, 0},
      {"town/city:", 10, 0, 9},
  };
  ExpectMatches(MatchFieldLabelBackward, backward);
}

TEST(FieldLabels, EveryEntryBothWays) {
  ASSERT_EQ(ReadLexiconData("FieldLabels.txt").size(), 53u);
  ExpectEntriesBothWays("FieldLabels.txt", MatchFieldLabelForward, MatchFieldLabelBackward, "\r",
                        ": x");
}

TEST(FieldLabels, MatchFieldLabelAt) {
  const LabelCase cases[] = {
      {"company: acme", 1, true, flOrganisationName, 10},
      {"company : acme", 1, true, flOrganisationName, 11},
      {"x  company= acme", 3, true, flOrganisationName, 13},   // blanks before the label
      {"company acme", 1, true, 0, 1},
      {"company acme", 1, false, flOrganisationName, 9},       // at the start of the text
      {"x\r  company acme", 5, false, flOrganisationName, 13}, // at the start of a line
      {"x\r  company acme", 3, false, flOrganisationName, 13},
      {"the company acme", 5, false, 0, 5},                    // after other words of the line
      {"the company: acme", 5, false, flOrganisationName, 14}, // a separator needs no line start
      {"company", 1, false, 0, 1},                             // a label that ends the text
      {"company  ", 1, false, 0, 1},
      {"company:", 1, true, flOrganisationName, 9},
      {"company\racme", 1, false, flOrganisationName, 8},      // a line break follows
      {"companyx: a", 1, true, 0, 1},
      {"zip", 9, true, 0, 9},
  };
  ExpectLabels(MatchFieldLabelAt, cases);
}

TEST(FieldLabels, MatchFieldLabelBefore) {
  const LabelCase cases[] = {
      {"e-mail: a@b.com", 8, false, flEmailAddress, 0},      // on the blank before the address
      {"e-mail: a@b.com", 8, true, flEmailAddress, 0},
      {"x; e-mail : a@b.com", 12, true, flEmailAddress, 3},
      {"email a@b.com", 6, false, flEmailAddress, 0},        // no separator, start of the text
      {"x\r  email a@b.com", 10, false, flEmailAddress, 2},   // ... the line break before it
      {"email a@b.com", 6, true, 0, 6},
      {"my email a@b.com", 9, false, 0, 9},                  // other words before it
      {"my email: a@b.com", 10, false, flEmailAddress, 3},
      {"   a@b.com", 3, false, 0, 3},
      {": a@b.com", 2, false, 0, 2},
      {"x email", 0, false, 0, 0},
  };
  ExpectLabels(MatchFieldLabelBefore, cases);
}

TEST(FieldLabels, FindLabelledField) {
  struct Case {
    std::string text;
    int limit, start;
    bool found;
    int labelStart = 0, labelEnd = 0, valueStart = 0, valueEnd = 0, code = 0;
  };
  const Case cases[] = {
      // 1-based:       1234567890123456789012345
      {"company name: acme inc\rx", 0, 1, true, 1, 15, 15, 23, flOrganisationName},
      {"company: acme", 0, 1, true, 1, 10, 10, 14, flOrganisationName},
      {"mailing address 2: 5 elm", 0, 1, true, 1, 20, 20, 25, flStreetAddress},
      {"zip code = 02139", 0, 1, true, 1, 12, 12, 17, flPostalCode},
      {"dept: sales", 0, 1, true, 1, 7, 7, 12, flDepartment},
      {"dept.: sales", 0, 1, true, 1, 8, 8, 13, flDepartment},
      {"  city :  boston ", 0, 1, true, 3, 11, 11, 18, flCity},      // value not trimmed
      {"city:\r\rboston", 0, 1, true, 1, 6, 8, 14, flCity},          // value on the next line
      {"city:\r  boston", 0, 1, true, 1, 6, 7, 15, flCity},          // its blanks stay
      {"city: --\rstate: ma", 0, 1, true, 10, 17, 17, 19, flStateOrProvince},
      {"citywide: x\rtitles: y", 0, 1, false},
      {"company acme", 0, 1, false},                                  // no separator
      {"company acme\rcity: boston", 0, 1, true, 14, 20, 20, 26, flCity},
      {"x company: acme\rcity: bo", 0, 1, true, 17, 23, 23, 25, flCity}, // not at line start
      {"city:   \r\r", 0, 1, false},                                   // nothing after it
      {"city: b", 7, 1, false},                                       // value at the limit
      {"x\rcity: b", 0, 1, false},
      {"city: bo", 0, 1, true, 1, 7, 7, 9, flCity},
      {"city: boston", 9, 1, true, 1, 7, 7, 10, flCity},              // the limit cuts the value
      // A start inside a line skips the rest of it; the next line is searched.
      {"x city: a\rzip: 12", 0, 3, true, 11, 16, 16, 18, flPostalCode},
      {"ab\rcity: ab", 0, 3, true, 4, 10, 10, 12, flCity},           // a start on the line break
      {"ab\r  city: ab", 0, 4, true, 6, 12, 12, 14, flCity},         // only blanks before it
      {"ab\r  city: ab", 0, 5, true, 6, 12, 12, 14, flCity},
      {"city: a", 0, 7, false},                                       // start not below the limit
      {"", 0, 1, false},
      {"CITY: Boston", 0, 1, false},                                  // labels are lower case
  };
  for (const Case& c : cases) {
    int labelStart = -1, labelEnd = -1, valueStart = -1, valueEnd = -1, code = -1;
    const bool found = FindLabelledField(c.text, c.limit, c.start, labelStart, labelEnd,
                                         valueStart, valueEnd, code);
    EXPECT_EQ(found, c.found) << c.text << " @" << c.start;
    if (!found || !c.found) continue;
    EXPECT_EQ(labelStart, c.labelStart) << c.text;
    EXPECT_EQ(labelEnd, c.labelEnd) << c.text;
    EXPECT_EQ(valueStart, c.valueStart) << c.text;
    EXPECT_EQ(valueEnd, c.valueEnd) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

}  // namespace
