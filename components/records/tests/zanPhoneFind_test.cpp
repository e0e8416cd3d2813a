/*
 * Unit tests for the phone-number finders and label, extension and prefix helpers, followed by a
 * property test comparing FindPhoneNumber with a reference search. Table rows give a finder, an
 * input and the expected result. CheckCases and the other loops call the finder from position 1
 * and compare the outputs it writes back by reference. The property tests build random texts and a
 * fixed block of signatures. They then check that FindPhoneNumber and ReferenceFindPhoneNumber
 * return identical results from the same position, limit and flags, and along the walk a caller
 * makes from each found number's end.
 */
#include "components/records/zanPhoneFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "components/records/tests/PhoneFindReference.h"

namespace {

// The finders RunFinder can call; the two North American kinds call the same function and differ
// only in its last argument.
enum TFinderKind { fkNorthAmerican, fkNorthAmericanBare, fkUK, fkAustralia, fkInternational };

// One row for CheckCases; start and end are 1-based, with end one past the last character, so all
// of "555-1234" is start 1, end 9.
struct FindCase {
  TFinderKind finder;
  const char* text;
  bool labels;
  bool found;
  const char* number;  // the phone's Text
  int kind;
  int start;
  int end;
};

// The limit is the text size because positions start at 1 and the limit names the last position
// that may be read.
bool RunFinder(TFinderKind finder, const std::string& text, int& pos, int& start, int& end,
               TzanPhoneNumber& phone, bool labels) {
  const int limit = static_cast<int>(text.size());
  switch (finder) {
    case fkNorthAmerican: return FindNorthAmericanPhone(text, pos, limit, start, end, phone, labels, false);
    case fkNorthAmericanBare: return FindNorthAmericanPhone(text, pos, limit, start, end, phone, labels, true);
    case fkUK: return FindUKPhone(text, pos, limit, start, end, phone, labels);
    case fkAustralia: return FindAustralianPhone(text, pos, limit, start, end, phone, labels);
    case fkInternational: return FindInternationalPhone(text, pos, limit, start, end, phone, labels);
  }
  return false;
}

void CheckCases(std::initializer_list<FindCase> cases) {
  for (const FindCase& c : cases) {
    const std::string text = c.text;
    // The outputs start at -1 so a finder that leaves them unwritten cannot match a row by chance.
    int pos = 1, start = -1, end = -1;
    TzanPhoneNumber phone;
    const bool found = RunFinder(c.finder, text, pos, start, end, phone, c.labels);
    EXPECT_EQ(found, c.found) << c.text;
    // Rows with found false hold placeholder zeros, so the content checks run only when both sides
    // report a number.
    if (!found || !c.found) continue;
    EXPECT_EQ(phone.Text, c.number) << c.text;
    EXPECT_EQ(phone.PhoneType, c.kind) << c.text;
    EXPECT_EQ(start, c.start) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
    // After a find the search position must sit at end, so a caller can go on searching from
    // there.
    EXPECT_EQ(pos, end) << c.text;
  }
}

}  // namespace

// MatchPhoneLabelAt returns the code of a label starting at pos and moves pos past what it read. A
// zero code still moves pos past the word: "mobilephone" ends at 12 and upper-case "Fax" at 4. A
// pos beyond the text, as "x" from 2, stays put.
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
  for (const Case& c : forward) {
    int pos = c.pos;
    EXPECT_EQ(MatchPhoneLabelAt(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.posAfter) << c.text;
  }
  // MatchPhoneLabelBackward looks for a label ending just before pos. "call fax" from 8 gives code
  // 6 and pos 5, the blank before "fax". A label joined to a letter ("xfax") gives 0, and pos 99
  // past "mobile" still finds it. pos is checked only when a label was found.
  Case backward[] = {
      {"call fax", 8, 6, 5},   {"home phone", 10, 2, 0}, {"xfax", 4, 0, 0},  {"mobile", 99, 4, 0},
      {"cell #", 6, 4, 0},     {"tel", 0, 0, 0},         {"", 1, 0, 1},     {"by fax", 6, 6, 0},
  };
  for (const Case& c : backward) {
    int pos = c.pos;
    EXPECT_EQ(MatchPhoneLabelBackward(c.text, pos), c.code) << c.text;
    if (c.code > 0) {
      EXPECT_EQ(pos, c.posAfter) << c.text;
    }
  }
  // Expected PhoneLabelKind result for each code from 0 to 8, indexed by the code.
  const int kinds[] = {0, 0, 6, 3, 2, 4, 1, 5, 0};
  for (int code = 0; code <= 8; ++code) EXPECT_EQ(PhoneLabelKind(code), kinds[code]);
}

// SkipPhoneExtension moves pos past an extension that starts at pos, its leading blank included,
// and otherwise leaves pos alone. For "555-1234 x12", starting at 9 it ends at 13, one past the
// text; a keyword with no digits after it, or "extra", leaves pos at 9.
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
    SkipPhoneExtension(c.text, pos, static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(pos, c.after) << c.text;
  }
  // The limit 14 falls on the first extension digit of this 15-character text, so only that digit
  // is taken and pos stops at 15.
  int pos = 9;  // the limit cuts the extension
  SkipPhoneExtension("555-1234 ext 56", pos, 14);
  EXPECT_EQ(pos, 15);
}

// HasCountryPrefix accepts the code at the start, after a blank or after '+', even with a blank
// following the '+'. It rejects the code behind "00", inside parentheses, or where it only turns
// up later in the digits ("02 9861 1234").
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
  for (const Case& c : cases) EXPECT_EQ(HasCountryPrefix(c.text, c.code), c.result) << c.text;
}

// With labels true, start and end take in a label before or after the number: "fax: " moves start
// from 6 to 1, and "(cell)" moves end from 16 to 22. PhoneType follows the label either way. Seven
// or eleven bare digits are found only after a label such as "tel". "ph 155-555-1234" keeps just
// "555-1234" at 8.
TEST(PhoneFind, NorthAmerican) {
  CheckCases({
      {fkNorthAmerican, "call (555) 555-1234 x12 today", false, true, "555-555-1234 ext. 12", 0, 6, 24},
      {fkNorthAmerican, "fax: 555-555-1234", true, true, "555-555-1234", 1, 1, 18},
      {fkNorthAmerican, "fax: 555-555-1234", false, true, "555-555-1234", 1, 6, 18},
      {fkNorthAmerican, "555 555 1234 mobile: 555 555 9999", true, true, "555-555-1234", 0, 1, 13},
      {fkNorthAmerican, "home 1-555-555-1234", true, true, "555-555-1234", 6, 1, 20},
      {fkNorthAmerican, "home 1-555-555-1234", false, true, "555-555-1234", 6, 8, 20},
      {fkNorthAmerican, "+1 555 555 1234 (cell)", true, true, "555-555-1234", 2, 4, 22},
      {fkNorthAmerican, "+1 555 555 1234 (cell)", false, true, "555-555-1234", 2, 4, 16},
      {fkNorthAmerican, "5551234", false, false, "", 0, 0, 0},
      {fkNorthAmerican, "15555551234", false, false, "", 0, 0, 0},
      {fkNorthAmerican, "tel 5551234", false, true, "555-1234", 0, 5, 12},
      {fkNorthAmerican, "tel. 15555551234", false, true, "555-555-1234", 0, 7, 17},
      {fkNorthAmerican, "ph 155-555-1234", false, true, "555-1234", 0, 8, 16},
      {fkNorthAmerican, "555-1234x5", false, true, "555-1234", 0, 1, 9},
      {fkNorthAmerican, "555-1234 ext 5", false, true, "555-1234 ext. 5", 0, 1, 15},
      {fkNorthAmerican, "555-1234", false, true, "555-1234", 0, 1, 9},
      {fkNorthAmerican, "555 - 555 - 1234", false, true, "555-555-1234", 0, 1, 17},
      {fkNorthAmerican, "555- 1234 w", true, true, "555-1234", 3, 1, 12},
      {fkNorthAmerican, "555.1234 fax", false, true, "555-1234", 1, 1, 9},
      {fkNorthAmerican, "555/555-1234", false, true, "555-555-1234", 0, 1, 13},
      {fkNorthAmerican, "home:\r\n555-1234", true, true, "555-1234", 6, 1, 16},  // CR LF
      {fkNorthAmerican, "home:\n555-1234", true, true, "555-1234", 6, 1, 15},
      {fkNorthAmerican, "home:\r555-1234", true, true, "555-1234", 6, 1, 15},
      {fkUK, "home:\r\n020 7123 4567", true, true, "020 7123 4567", 6, 1, 21},
      {fkNorthAmerican, "(555)555-1234", false, true, "555-555-1234", 0, 1, 14},
      {fkNorthAmerican, "012-3456", false, false, "", 0, 0, 0},
      {fkNorthAmerican, "55512345", false, false, "", 0, 0, 0},
      {fkNorthAmerican, "no number here", false, false, "", 0, 0, 0},
      {fkNorthAmerican, "", false, false, "", 0, 0, 0},
      {fkNorthAmericanBare, "x 5551234", false, true, "555-1234", 0, 3, 10},
      {fkNorthAmericanBare, "x 5555551234", false, true, "555-555-1234", 0, 3, 13},
  });
}

// UK numbers keep their written form as Text. A "+44" number run together without blanks, letters
// touching either end, or a short middle group are rejected.
TEST(PhoneFind, UnitedKingdom) {
  CheckCases({
      {fkUK, "020 7123 4567", false, true, "020 7123 4567", 0, 1, 14},
      {fkUK, "call 01632 960123 now", false, true, "01632 960123", 0, 6, 18},
      {fkUK, "0161-496-0000", false, true, "0161-496-0000", 0, 1, 14},
      {fkUK, "02071234567", false, true, "02071234567", 0, 1, 12},
      {fkUK, "0044 20 7123 4567", false, true, "0044 20 7123 4567", 0, 1, 18},
      {fkUK, "(0)20 7123 4567", false, true, "(0)20 7123 4567", 0, 1, 16},
      {fkUK, "(020) 7123 4567", false, true, "(020) 7123 4567", 0, 1, 16},
      {fkUK, "+44 20 7123 4567", false, true, "+44 20 7123 4567", 0, 1, 17},
      {fkUK, "+44 (0)20 7123 4567", false, true, "+44 (0)20 7123 4567", 0, 1, 20},
      {fkUK, "fax +44 20 7123 4567 x 99", true, true, "+44 20 7123 4567 x 99", 1, 1, 26},
      {fkUK, "020 7123 4567 (mobile)", true, true, "020 7123 4567", 2, 1, 22},
      {fkUK, "+442071234567", false, false, "", 0, 0, 0},
      {fkUK, "020 7123 4567abc", false, false, "", 0, 0, 0},
      {fkUK, "a020 7123 4567", false, false, "", 0, 0, 0},  // inside a word
      {fkUK, "020 71 4567", false, false, "", 0, 0, 0},
      {fkUK, "x 020 7123 4567", false, true, "020 7123 4567", 0, 3, 16},
  });
}

// An eight-digit local number is found only with a label before it, so "ph 9876 5432" starts at 1
// with labels on. Trailing digits, ten run-together mobile digits and UK-shaped groups are
// rejected.
TEST(PhoneFind, Australia) {
  CheckCases({
      {fkAustralia, "02 9876 5432", false, true, "02 9876 5432", 0, 1, 13},
      {fkAustralia, "0412 345 678", false, true, "0412 345 678", 0, 1, 13},
      {fkAustralia, "04 1234 5678", false, true, "04 1234 5678", 0, 1, 13},
      {fkAustralia, "1300 123 456", false, true, "1300 123 456", 0, 1, 13},
      {fkAustralia, "(02) 9876 5432", false, true, "(02) 9876 5432", 0, 1, 15},
      {fkAustralia, "(0)2 9876 5432", false, true, "(0)2 9876 5432", 0, 1, 15},
      {fkAustralia, "(0412345 678", false, true, "(0412345 678", 0, 1, 13},
      {fkAustralia, "+61 2 9876 5432", false, true, "+61 2 9876 5432", 0, 1, 16},
      {fkAustralia, "+612 9876 5432", false, true, "+612 9876 5432", 0, 1, 15},
      {fkAustralia, "+61 (0)2 9876 5432", false, true, "+61 (0)2 9876 5432", 0, 1, 19},
      {fkAustralia, "0061 2 9876 5432", false, true, "0061 2 9876 5432", 0, 1, 17},
      {fkAustralia, "61 2 9876 5432", false, true, "61 2 9876 5432", 0, 1, 15},
      {fkAustralia, "+61 412 345 678", false, true, "+61 412 345 678", 0, 1, 16},
      {fkAustralia, "ph 9876 5432", true, true, "9876 5432", 0, 1, 13},
      {fkAustralia, "mobile: 412 345 678", false, true, "412 345 678", 2, 9, 20},
      {fkAustralia, "9876 5432", false, false, "", 0, 0, 0},        // local: needs a label
      {fkAustralia, "9876 5432 fax", false, false, "", 0, 0, 0},    // a label after does not count
      {fkAustralia, "02 9876 5432 1", false, false, "", 0, 0, 0},
      {fkAustralia, "0412345678", false, false, "", 0, 0, 0},
      {fkAustralia, "020 7123 4567", false, false, "", 0, 0, 0},
      {fkAustralia, "tel 020 7123 4567", false, false, "", 0, 0, 0},  // the label is not before 7123
      {fkAustralia, "02 9876 5432 (fax)", true, true, "02 9876 5432", 1, 1, 18},
  });
}

// Numbers split only by blanks after the code, a blank straight after '+', a code that isn't
// listed, or five or thirteen digits are rejected. Letters or a lone '-' after the last group are
// left out of the match rather than rejecting it. After a failed candidate the search goes on, so
// the second number is found at 11.
TEST(PhoneFind, International) {
  CheckCases({
      {fkInternational, "+44-20-7123-4567", false, true, "+44-20-7123-4567", 0, 1, 17},
      {fkInternational, "+44 (20) 7123 4567", false, true, "+44 (20) 7123 4567", 0, 1, 19},
      {fkInternational, "+33 (0)1 23 45 67 89", false, true, "+33 (0)1 23 45 67 89", 0, 1, 21},
      {fkInternational, "+1 (555) 555-1234", false, true, "+1 (555) 555-1234", 0, 1, 18},
      {fkInternational, "T: +44-20-7123-4567", true, true, "+44-20-7123-4567", 0, 4, 20},
      {fkInternational, "+44-20-7123-4567abc", false, true, "+44-20-7123-4567", 0, 1, 17},
      {fkInternational, "+44-20-7123-4567- ", false, true, "+44-20-7123-4567", 0, 1, 17},
      {fkInternational, "fax +49-89-1234567", true, true, "+49-89-1234567", 1, 1, 19},
      {fkInternational, "+44 20 7123 4567", false, false, "", 0, 0, 0},
      {fkInternational, "+4420 7123 4567", false, false, "", 0, 0, 0},
      {fkInternational, "T +44-20-7123-4567", false, false, "", 0, 0, 0},
      {fkInternational, "+ 44-20-7123-4567", false, false, "", 0, 0, 0},
      {fkInternational, "+44-12345", false, false, "", 0, 0, 0},           // five digits
      {fkInternational, "+44-1234567890123", false, false, "", 0, 0, 0},   // thirteen
      {fkInternational, "+28-1234567", false, false, "", 0, 0, 0},         // no such code
      {fkInternational, "+44-12345 +44-20-7123-4567", false, true, "+44-20-7123-4567", 0, 11, 27},
  });
}

// FindPhoneNumber runs the finders the flags select and keeps the earliest start, so "555-1234" at
// 6 beats the later international number. The North American number is found even with flags 0.
// pnUK or pnAustralia alone reject numbers written without a country prefix unless the matching
// WithoutPrefix flag is added.
TEST(PhoneFind, FindPhoneNumber) {
  struct Case {
    const char* text;
    int flags;
    bool found;
    const char* number;
    int start;
  } cases[] = {
      {"+61 2 9876 5432 or 020 7123 4567", 53, true, "+61 2 9876 5432", 1},
      {"02 9876 5432", pnAustralia, false, "", 0},
      {"02 9876 5432", pnAustralia | pnAUWithoutPrefix, true, "02 9876 5432", 1},
      {"020 7123 4567", pnUK, false, "", 0},
      {"020 7123 4567", pnUK | pnUKWithoutPrefix, true, "020 7123 4567", 1},
      {"+44-20-7123-4567", pnUK | pnInternational, true, "+44-20-7123-4567", 1},  // a tie: UK first
      {"+44-20-7123-4567", pnInternational, true, "+44-20-7123-4567", 1},
      {"call 555-1234 or +44-20-7123-4567", pnInternational, true, "555-1234", 6},
      {"+44-20-7123-4567 or 555-1234", pnInternational, true, "+44-20-7123-4567", 1},
      {"+44-20-7123-4567 or 555-1234", 0, true, "555-1234", 21},
      {"nothing", 63, false, "", 0},
      {"", 63, false, "", 0},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    int pos = 1, start = 0, end = 0;
    TzanPhoneNumber phone;
    EXPECT_EQ(FindPhoneNumber(text, pos, static_cast<int>(text.size()), start, end, phone, c.flags), c.found)
        << c.text;
    if (c.found) {
      EXPECT_EQ(phone.Text, c.number) << c.text;
      EXPECT_EQ(start, c.start) << c.text;
      EXPECT_EQ(pos, end) << c.text;
    } else {
      // A failed search leaves pos one past the limit, here the text size plus one.
      EXPECT_EQ(pos, static_cast<int>(text.size()) + 1) << c.text;
    }
  }
  // The tie keeps the United Kingdom record (its text differs from the international one here).
  const std::string tie = "+44 (20) 7123 4567";
  int pos = 1, start = 0, end = 0;
  TzanPhoneNumber phone;
  ASSERT_TRUE(FindPhoneNumber(tie, pos, static_cast<int>(tie.size()), start, end, phone, pnUK | pnInternational));
  EXPECT_EQ(start, 1);
}

// Positions below 1 or past the limit, and limits below 1 or past the text, must not yield a span
// outside the 16-character text; only those bounds are checked.
TEST(PhoneFind, BadPositionsAndLimits) {
  const std::string text = "fax 555-555-1234";
  TzanPhoneNumber phone;
  struct Case {
    int pos;
    int limit;
  } cases[] = {{0, 16}, {-5, 16}, {17, 16}, {99, 16}, {1, 0}, {1, -3}, {5, 3}, {1, 1000}};
  for (const Case& c : cases) {
    int pos = c.pos, start = 0, end = 0;
    const bool found = FindPhoneNumber(text, pos, c.limit, start, end, phone, 63);
    if (found) {
      EXPECT_GE(start, 1);
      EXPECT_LE(end, 17);
    }
  }
  // A limit cuts the number: the group must end within it.
  int pos = 1, start = 0, end = 0;
  // With limit 15 the final digit at 16 lies outside, so the last group cannot end within the
  // limit and pos moves to 16, one past it.
  EXPECT_FALSE(FindPhoneNumber(text, pos, 15, start, end, phone, 0));
  EXPECT_EQ(pos, 16);
}

// FindNextAustralianPhone and FindNextUKPhone report the span as start and length, together with
// the number and a uint8_t kind. With the second argument false, the labelled local "9876 5432" is
// not returned and the +61 number is. A failed search clears number.
TEST(PhoneFind, FindNext) {
  int start = 0, length = 0;
  std::string number = "old";
  uint8_t kind = 9;
  const std::string text = "office 9876 5432, or +61 2 9876 5432 (fax)";
  EXPECT_TRUE(FindNextAustralianPhone(text, true, start, length, number, kind, 1, 0));
  EXPECT_EQ(number, "9876 5432");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(kind, 3);
  EXPECT_TRUE(FindNextAustralianPhone(text, false, start, length, number, kind, 1, 0));
  EXPECT_EQ(number, "+61 2 9876 5432");
  EXPECT_EQ(start, 22);
  EXPECT_EQ(length, 20);  // up to the end of "fax"
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(FindNextAustralianPhone(text, false, start, length, number, kind, 1, 30));
  EXPECT_EQ(number, "");

  const std::string uk = "tel 020 7123 4567 or +44 20 7946 0000";
  // Out-of-range values for the last two arguments, 999 and -4, still give a result.
  EXPECT_TRUE(FindNextUKPhone(uk, false, start, length, number, kind, 1, 999));
  EXPECT_EQ(number, "+44 20 7946 0000");
  EXPECT_TRUE(FindNextUKPhone(uk, true, start, length, number, kind, -4, 0));
  EXPECT_EQ(number, "020 7123 4567");
  EXPECT_EQ(start, 1);
  EXPECT_FALSE(FindNextUKPhone("", true, start, length, number, kind, 1, 0));
}

TEST(PhoneFind, ParsePhoneNumber) {
  TzanPhoneNumber phone;
  // ParsePhoneNumber accepts an upper-case "FAX:" and "X", and rebuilds the number in the dashed
  // form with " ext. " as the North American finder does. Seven bare digits with no label are
  // rejected here too.
  EXPECT_TRUE(ParsePhoneNumber("FAX: (555) 555-1234 X 98", phone));
  EXPECT_EQ(phone.Text, "555-555-1234 ext. 98");
  EXPECT_EQ(phone.PhoneType, 1);
  EXPECT_FALSE(ParsePhoneNumber("5551234", phone));
  EXPECT_FALSE(ParsePhoneNumber("", phone));
}

// ---- property test: FindPhoneNumber against the finders run from scratch ------------------

namespace {

// Everything one call yields, compared as a whole by the defaulted operator==, which needs C++20.
struct TCallResult {
  bool Found;
  int Pos, Start, End;
  std::string Text;
  int Kind;

  bool operator==(const TCallResult&) const = default;
};

// Lets gtest print both results when ASSERT_EQ fails.
std::ostream& operator<<(std::ostream& out, const TCallResult& r) {
  return out << (r.Found ? "found" : "none") << " pos " << r.Pos << " start " << r.Start << " end " << r.End
             << " \"" << r.Text << "\" kind " << r.Kind;
}

template <class Find>
TCallResult Call(Find find, const std::string& text, int pos, int limit, int flags) {
  // The outputs start at -7 and "untouched"/9 so the results also differ when one finder writes an
  // output that the other leaves alone.
  int start = -7, end = -7;
  TzanPhoneNumber phone;
  phone.Text = "untouched";
  phone.PhoneType = 9;
  const bool found = find(text, pos, limit, start, end, phone, flags);
  return {found, pos, start, end, phone.Text, phone.PhoneType};
}

// Compares one call from pos, and then the walk a caller makes from there, each found number
// moving the position to its end.
void CompareFrom(const std::string& text, int pos, int limit, int flags) {
  const int len = static_cast<int>(text.size());
  // The walk is capped at 1000 calls so a search that does not advance cannot hang the test.
  for (int calls = 0; calls < 1000; ++calls) {
    const TCallResult expected = Call(ReferenceFindPhoneNumber, text, pos, limit, flags);
    const TCallResult actual = Call(FindPhoneNumber, text, pos, limit, flags);
    ASSERT_EQ(actual, expected) << "\"" << text << "\" from " << pos << " limit " << limit << " flags " << flags;
    // The walk ends when nothing is found or the position has passed the text, where any further
    // call could only fail.
    if (!actual.Found || actual.Pos > len) return;
    pos = actual.Pos;
  }
}

// Pieces of phone-like text: digits and numbers of every shape, separators, letters, labels,
// '+' signs, parentheses, line breaks and long gaps.
const std::vector<std::string>& Pieces() {
  // The repeated entries (" ", "-", "+") are drawn more often than the others, which makes
  // separators and signs more frequent.
  static const std::vector<std::string> pieces = {
      "0", "1", "2", "4", "5", "6", "9", "61", "44", "0061", "0044", "1300", "1800", "555", "1234",
      "5551234", "20", "7123", "4567", "9876", "5432", "0412", "345", "678", "(0)", "(02)", "(555)",
      " ", " ", " ", "  ", "          ", "-", "-", ".", "~", " - ", "/", "\\", ",", "+", "+", "+1 ",
      "(", ")", ":", ": ", "\r\n", "\n", "\r", "x", "x ", "ext", "ext. ", "a", "Z", "q7", "abc",
      "fax", "fax: ", "tel.", "tel ", "mobile", "mobile: ", "ph", "h", "c)", "p)", "home phone number",
      "voicemail", "cell #", "w", "office ", "pager", "by fax", "1-", "+44-20-7123-4567",
      "+61 2 9876 5432", "020 7123 4567", "02 9876 5432", "(555) 555-1234", "555-555-1234 x12",
  };
  return pieces;
}

std::string RandomText(std::mt19937& rng) {
  std::string text;
  // Each text joins between 1 and 40 pieces.
  const int n = 1 + static_cast<int>(rng() % 40);
  for (int i = 0; i < n; ++i) text += Pieces()[rng() % Pieces().size()];
  return text;
}

// Signatures as people write them, with the numbers of every finder and their labels.
const char* const kSignatures =
    "--\r\nJohn Smith\r\nSenior Account Manager | Acme Widgets Inc.\r\n"
    "1200 Main Street, Suite 400, Springfield, IL 62701\r\n"
    "Phone: (555) 555-1234 x 204  Fax: 555.555.9876\r\nMobile: +44 (0)20 7123 4567\r\n\r\n"
    "--\r\nMary Nguyen, Director of Sales\r\nContoso Pty Ltd, Level 3, 10 George St, Sydney NSW 2000\r\n"
    "Ph: +61 2 9876 5432  Cell: 0412 345 678  office 9876 5432\r\n"
    "Tel. +33 (0)1 23 45 67 89 / home 1-555-555-4321\r\n"
    "Direct: 020 7946 0018, voicemail 555 555 7777 ext. 12, 5551234, tel 5551234\r\n"
    "+1 555 555 1234 (cell); 0044 20 7123 4567; (020) 7123 4567; 1300 123 456\r\n";

}  // namespace

TEST(PhoneFindProperty, WalkAgreesWithTheFindersRunFromScratch) {
  // The fixed seed gives the same texts on every run, so a failure can be reproduced.
  std::mt19937 rng(20);
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomText(rng);
    const int len = static_cast<int>(text.size());
    // Every flags value from 0 to 63 is tried on each text.
    for (int flags = 0; flags < 64; ++flags) {
      CompareFrom(text, 1, len, flags);
      // ASSERT_EQ inside CompareFrom only returns from that helper; HasFatalFailure stops the
      // whole test at the first mismatch.
      if (HasFatalFailure()) return;
    }
    // Odd positions and limits, with the flags the callers use and a random set.
    for (int k = 0; k < 8; ++k) {
      // pos ranges from -2 to len+2 and limit from -1 to len+3, so both reach outside the text.
      const int pos = static_cast<int>(rng() % (len + 5)) - 2;
      const int limit = static_cast<int>(rng() % (len + 5)) - 1;
      for (int flags : {0, 21, 53, 63, static_cast<int>(rng() % 64)}) {
        CompareFrom(text, pos, limit, flags);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(PhoneFindProperty, SignaturesAgreeFromEveryPosition) {
  const std::string text = kSignatures;
  const int len = static_cast<int>(text.size());
  for (int flags = 0; flags < 64; ++flags) {
    CompareFrom(text, 1, len, flags);
    if (HasFatalFailure()) return;
  }
  // Single calls from every start position, not only the positions a walk lands on.
  for (int flags : {0, 21, 53, 63}) {
    for (int pos = 1; pos <= len; ++pos) {
      const TCallResult expected = Call(ReferenceFindPhoneNumber, text, pos, len, flags);
      ASSERT_EQ(Call(FindPhoneNumber, text, pos, len, flags), expected) << "from " << pos << " flags " << flags;
    }
  }
  // The walk finds the numbers of every finder.
  std::vector<std::string> numbers;
  // FindPhoneNumber advances pos through its reference argument, so the loop needs no step and
  // ends at the first failed search.
  for (int pos = 1;;) {
    int start = 0, end = 0;
    TzanPhoneNumber phone;
    if (!FindPhoneNumber(text, pos, len, start, end, phone, 63)) break;
    numbers.push_back(phone.Text);
  }
  for (const char* n : {"555-555-1234 ext. 204", "+44 (0)20 7123 4567", "+61 2 9876 5432", "0412 345 678",
                        "+33 (0)1 23 45 67 89", "020 7946 0018", "1300 123 456"})
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
}
