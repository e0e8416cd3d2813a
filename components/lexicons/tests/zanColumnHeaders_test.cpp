/*
 * Checks three column-header lookups: ClassifyColumnHeader maps one cell's text to a ch code,
 * MatchColumnHeader reads a lower-case label at a 1-based position and moves that position, and
 * IsColumnHeaderRow judges a whole row while filling a code for every cell. The cases fix how
 * case, separators, blanks and trailing punctuation are treated.
 */
#include "components/lexicons/zanColumnHeaders.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"
#include <vector>

namespace {

// Each pair is a raw cell and its expected code. Underscores, hyphens and runs of blanks or tabs
// act as one space, and case is ignored. Empty, blank-only and separator-only cells give chNone.
TEST(ColumnHeaders, ClassifyColumnHeader) {
  const std::pair<const char*, int> cases[] = {
      {"Contact Name", chFullName}, {"contact_name", chFullName}, {"CONTACT-NAME", chFullName},
      {"Contact", chNone}, {"Contact ", chNone}, {"contact email", chEmail},
      {"E-Mail Address", chNone}, {"Email:", chEmail}, {"Email Address", chNone},
      {"Email::", chNone},  // two characters left over
      {"Phone (Home)", chHomePhone}, {"Phone(Home)", chHomePhone}, {"Phone - Home", chHomePhone},
      {"Zip+4", chZip}, {"Zip + 4", chZip}, {"Zip 4", chNone}, {"ZIP", chZip},
      {"First_Name", chFirstName}, {"first-name", chFirstName}, {"FirstName", chFirstName},
      {"  Company \t  Name  ", chCompany}, {"Address 2", chAddress}, {"Address 3", chNone},
      {"Phone 5", chNone}, {"Phone #:", chPhone}, {"-_-__", chNone}, {"", chNone}, {"   ", chNone},
      {"Position with the company", chJobTitle}, {"Positions", chJobTitle},
      {"Titles", chNone}, {"Title.", chJobTitle},
      {"Business Phone Number", chWorkPhone}, {"Business Phone", chWorkPhone},
      {"Business", chCompany}, {"business phone numbers", chNone},
      {"Phone-Cell", chCellPhone}, {"Text-SMS", chSms}, {"VoIP", chVoip}, {"Industry", chIndustry},
      {"Name\xE9", chFullName},  // a byte above 127 is no letter
      // Written with a hyphen, these have no spaced label of their own.
      {"E-mail", chNone}, {"V-Mail", chNone}, {"Name - First", chNone}, {"Name - Last", chNone},
      {"Name - Middle", chNone},
  };
  // The cell is streamed into the failure message so a failing row of the table can be told apart.
  for (const auto& [cell, code] : cases) EXPECT_EQ(ClassifyColumnHeader(cell), code) << cell;
}

TEST(ColumnHeaders, MatchColumnHeader) {
  // Each case gives a text, a 1-based start, the expected code and the expected position
  // afterwards. A match moves one past the label ("address" from 1 ends at 8). A miss still moves
  // past the run of letters ("addressx" ends at 9) or over one other character ("(fax)" ends at
  // 2).
  const TMatchCase cases[] = {
      {"address", 1, chAddress, 8},
      {"addressx", 1, 0, 9},            // both "address" and "addr" run on into a letter
      {"addr.", 1, chAddress, 5},
      {"business phone number", 1, chWorkPhone, 22},
      {"business phone numbers", 1, chWorkPhone, 15},  // a rejected longer label hides nothing
      {"the email", 5, chEmail, 10},
      {"Email", 1, 0, 6},               // lower case only
      {"(fax)", 1, 0, 2},
      {"fax", 4, 0, 4},
      {"", 1, 0, 1},
  };
  ExpectMatches(MatchColumnHeader, cases);
}

TEST(ColumnHeaders, IsColumnHeaderRow) {
  struct Case {
    std::vector<std::string> cells;
    bool header;
    std::vector<int> codes;
  };
  // The verdict needs at least half of the non-empty cells to classify: 2 of 4 gives true, and 1
  // of 3 gives false. Blank cells still get a code of 0.
  const Case cases[] = {
      {{"Name", "Email", "Notes", "Owner"}, true, {8, 21, 0, 0}},  // exactly half
      {{"Name", "Notes", "Owner"}, false, {8, 0, 0}},
      {{"", "  ", "Name"}, true, {0, 0, 8}},                       // empty cells do not count
      {{" \tFirst Name\r\n", "Last Name"}, true, {9, 10}},          // cells are trimmed
      {{"John", "Smith", "john@example.com"}, false, {0, 0, 0}},
      {{"", ""}, false, {0, 0}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    // The vector is seeded with 99 so the check below proves the call replaces its contents rather
    // than appending; an empty row must leave it empty.
    std::vector<int> codes{99};
    EXPECT_EQ(IsColumnHeaderRow(c.cells, codes), c.header) << testing::PrintToString(c.cells);
    EXPECT_EQ(codes, c.codes) << testing::PrintToString(c.cells);
  }
}

}  // namespace
