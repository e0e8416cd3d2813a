/*
 * Checks the phone-finding pieces against small texts. The cases cover labels read forwards and
 * backwards with the position each leaves, the label-code to kind table, how far an extension is
 * skipped, and when a code counts as a country prefix.
 */
#include "capture/records/zanPhoneFind.h"

#include <gtest/gtest.h>

#include <string>


TEST(PhoneFind, Labels) {
  struct Case {
    const char* text;
    int pos;
    int code;
    int posAfter;
  } forward[] = {
      {"fax: 1", 1, 6, 4},          {"mobile phone # 1", 1, 4, 15}, {"mobilephone 1", 1, 0, 12},
      {"Fax 1", 1, 0, 4},           {"p) 555", 1, 1, 3},             {"tel. no. 5", 1, 1, 9},
      {"voicemail", 1, 7, 10},      {"voice mail", 1, 7, 11},        {"h", 1, 2, 2},
      {"cellular phone", 1, 4, 9},  {"pg)", 1, 5, 4},                {"x", 2, 0, 2},
  };
  // The forward cases show that pos moves past the scanned word even when no label matches ('Fax
  // 1' gives 0 and ends at 4, since the capital F does not match). At the end of the text pos
  // stays put ('x' from 2).
  for (const Case& c : forward) {
    int pos = c.pos;
    EXPECT_EQ(MatchPhoneLabelAt(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.posAfter) << c.text;
  }
  Case backward[] = {
      {"call fax", 8, 6, 5},   {"home phone", 10, 2, 0}, {"xfax", 4, 0, 0},  {"mobile", 99, 4, 0},
      {"cell #", 6, 4, 0},     {"tel", 0, 0, 0},         {"", 1, 0, 1},     {"by fax", 6, 6, 0},
  };
  // The end position is checked only for matches. 'mobile' from 99 shows that a start past the end
  // still finds the label that ends the text, and 'xfax' shows that a label glued to a preceding
  // letter does not match.
  for (const Case& c : backward) {
    int pos = c.pos;
    EXPECT_EQ(MatchPhoneLabelBackward(c.text, pos), c.code) << c.text;
    if (c.code > 0) {
      EXPECT_EQ(pos, c.posAfter) << c.text;
    }
  }
  // Code 8 lies outside 1..7 and maps to 0, like code 0.
  const int kinds[] = {0, 0, 6, 3, 2, 4, 1, 5, 0};
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(PhoneLabelKind(code), kinds[code]);
}

TEST(PhoneFind, SkipPhoneExtension) {
  struct Case {
    const char* text;
    int pos;
    int after;
  } cases[] = {
      {"555-1234 x12", 9, 13},       {"555-1234x5", 9, 9},          // 'x' must leave room
      {"555-1234 ext 5", 9, 15},     {"555-1234 ext. 5", 9, 16},    {"555-1234 (ext: 5)", 9, 17},
      {"555-1234 xt. 44 ", 9, 16},   {"555-1234 extension 7", 9, 21}, {"555-1234 x ", 9, 9},
      {"555-1234 ext", 9, 9},        {"555-1234 extra 5", 9, 9},    {"555-1234, x: 9", 9, 9},     // after "x:" a character must remain before the limit
      {"555-1234, x: 98", 9, 16},
      {"", 1, 1},                    {"555", 0, 0},
  };
  for (const Case& c : cases) {
    int pos = c.pos;
    // The limit here is the whole text length, so only the end of the text can cut the extension.
    SkipPhoneExtension(c.text, pos, static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(pos, c.after) << c.text;
  }
  // The region keeps 14 characters, so the '6' is never seen and pos lands right after the '5',
  // one past the limit.
  int pos = 9;  // the limit cuts the extension
  SkipPhoneExtension("555-1234 ext 56", pos, 14);
  EXPECT_EQ(pos, 15);
}

TEST(PhoneFind, HasCountryPrefix) {
  struct Case {
    const char* text;
    const char* code;
    bool result;
  } cases[] = {
      {"+61 2 9876 5432", "61", true}, {" 61 2 9876 5432", "61", true}, {"61 2", "61", true},
      {"+ 61 2", "61", true},          {"0061 2 9876 5432", "61", false}, {"(61) 2", "61", false},
      {"02 9861 1234", "61", false},   {"", "61", false},               {"0207", "44", false},
  };
  // '0061' and '(61)' fail because a character other than a blank or '+' stands before the code.
  for (const Case& c : cases) EXPECT_EQ(HasCountryPrefix(c.text, c.code), c.result) << c.text;
}
