#include "exporter/core/zanDateScanning.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kAny = -1;  // a position the case does not pin

struct DateCase {
  std::string text;
  uint8_t flags;
  int form;  // 0: no date
  int month, day, year;
  int start = kAny, end = kAny;
};

std::ostream& operator<<(std::ostream& os, const DateCase& c) {
  return os << '"' << c.text << "\" flags " << int(c.flags);
}

const DateCase kDates[] = {
    // Ordinal suffixes, day first and month first.
    {"5th March, 2005", 0, 1, 3, 5, 2005, 1, 16},
    {"March 5th, 2005", 0, 6, 3, 5, 2005, 1, 16},
    {"1st May 2005", 0, 1, 5, 1, 2005},
    {"22nd May 2005", 0, 1, 5, 22, 2005},
    {"3rd May 2005", 0, 1, 5, 3, 2005},
    {"21st May 2005", 0, 1, 5, 21, 2005},
    {"5TH March 2005", 0, 1, 3, 5, 2005},
    // Found inside a sentence: the start at its first digit, the end just after the year.
    {"Meeting on 12/25/05 at noon", 0, 5, 12, 25, 2005, 12, 20},
    // All-numeric dates: day first only when the first number is above 12.
    {"25.12.2005", 0, 3, 12, 25, 2005},
    {"05.06.2005", 0, 4, 5, 6, 2005},
    {"2/15/2005", 0, 4, 2, 15, 2005},
    {"3/1/2005", 0, 4, 3, 1, 2005},
    {"25/12,2005", 0, 3, 12, 25, 2005},
    {"31/31/2005", 0, 0, 0, 0, 0},
    // Two-digit years and their century.
    {"5-Mar-05", 0, 2, 3, 5, 2005, 1, 9},
    {"5-Mar-99", 0, 2, 3, 5, 1999},
    {"5-Mar-69", 0, 2, 3, 5, 2069},
    {"5-Mar-70", 0, 2, 3, 5, 1970},
    {"March 5, 05", 0, 7, 3, 5, 2005},
    // The other full forms.
    {"5-Mar-2005", 0, 1, 3, 5, 2005, 1, 11},
    {"5 March 2005", 0, 1, 3, 5, 2005},
    {"12/25/2005", 0, 4, 12, 25, 2005},
    {"Mar-5-2005", 0, 6, 3, 5, 2005},
    {"MAR 5 2005", 0, 6, 3, 5, 2005},
    {"2005-12-25", 0, 8, 12, 25, 2005, 1, 11},
    {"2005-Mar-05", 0, 9, 3, 5, 2005},
    {"Febuary 29, 2004", 0, 6, 2, 29, 2004},
    {"Sept. 5, 2005", 0, 6, 9, 5, 2005},
    // "Mar." before a digit is no name, "Mar" before the period is, and the period separates.
    {"Mar.5.2005", 0, 6, 3, 5, 2005},
    // Partial dates.
    {"March 2005", 0, 10, 3, 0, 2005, 1, 11},
    {"March-2005", 0, 10, 3, 0, 2005},
    {"12/2005", 0, 11, 12, 0, 2005},
    {"March 5", 0, 12, 3, 5, 0, 1, 8},
    {"March 5, then", 0, 12, 3, 5, 0, 1, 8},
    {"5 March", 0, 13, 3, 5, 0, 1, 8},
    // The flags.
    {"12/25/05", dsNoTwoDigitYears, 0, 0, 0, 0},
    {"5-Mar-05", dsNoTwoDigitYears, 12, 3, 5, 0, 3, 9},  // from Mar on, a month and day
    {"March 2005", dsNoPartialDates, 0, 0, 0, 0},
    {"5 March", dsNoPartialDates, 0, 0, 0, 0},
    {"2005-12-25", dsNoMonthFirstNumeric, 0, 0, 0, 0},
    {"12/25/2005", dsNoMonthFirstNumeric, 0, 0, 0, 0},
    {"25/12/2005", dsNoMonthFirstNumeric, 3, 12, 25, 2005},
    // Month names are matched in their written case only.
    {"march 5, 2005", 0, 0, 0, 0, 0},
    // The year has no rule for the character before it; the day and month numbers do.
    {"12345-01-02", 0, 8, 1, 2, 2345, 2, 12},
    // At most one space before a separator.
    {"5 -Mar- 2005", 0, 1, 3, 5, 2005, 1, 13},
    {"5  -Mar-2005", 0, 10, 3, 0, 2005, 5, 13},
    // Blanks before the first token are skipped.
    {"  \tMarch 5, 2005", 0, 6, 3, 5, 2005, 4, 17},
    // Numbers that are no day: what is left reads as a month and a year.
    {"32/1/2005", 0, 11, 1, 0, 2005, 4, 10},
    {"00/12/2005", 0, 11, 12, 0, 2005, 4, 11},
    // A letter straight after the year spoils every form that could start there.
    {"5-Mar-2005x", 0, 0, 0, 0, 0},
    {"", 0, 0, 0, 0, 0},
    {"no date here", 0, 0, 0, 0, 0},
};

class ScanDateTable : public ::testing::TestWithParam<DateCase> {};

TEST_P(ScanDateTable, FindsTheDate) {
  const DateCase& c = GetParam();
  int start = 0, end = 0, month = 0, day = 0, year = 0;
  const int form = ScanDateForm(c.text, start, end, month, day, year, 1,
                                static_cast<int>(c.text.size()), DateFormMask(c.flags));
  EXPECT_EQ(form, c.form);
  const bool found = ScanDate(c.text, start, end, month, day, year, c.flags);
  ASSERT_EQ(found, c.form != 0);
  if (!found) return;
  EXPECT_EQ(month, c.month);
  EXPECT_EQ(day, c.day);
  EXPECT_EQ(year, c.year);
  if (c.start != kAny) {
    EXPECT_EQ(start, c.start);
  }
  if (c.end != kAny) {
    EXPECT_EQ(end, c.end);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ScanDateTable, ::testing::ValuesIn(kDates));

TEST(DateFormMask, FlagsTurnOffTheirForms) {
  EXPECT_EQ(DateFormMask(0), 0x3FFEu);
  EXPECT_EQ(DateFormMask(dsNoMonthFirstNumeric), 0x3FFEu & ~0x0930u);
  EXPECT_EQ(DateFormMask(dsNoTwoDigitYears), 0x3FFEu & ~0x00A4u);
  EXPECT_EQ(DateFormMask(dsNoPartialDates), 0x3FFEu & ~0x3C00u);
  EXPECT_EQ(DateFormMask(7), 0x3FFEu & ~0x3DB4u);
}

struct RangeCase {
  std::string text;
  int from, to;
  int form;
  int start, end;
};

const RangeCase kRanges[] = {
    // A date cut by the end of the range is read only as far as the range goes.
    {"12/25/2005", 1, 5, 0, 0, 0},
    {"on 5 March 2005", 4, 10, 13, 4, 11},
    {"on 5 March 2005", 4, 15, 1, 4, 16},
    // Start positions before the range are never tried.
    {"5 March and 6 April", 3, 19, 13, 13, 20},
    {"5 March", -3, 99, 13, 1, 8},
    {"5 March", 9, 12, 0, 0, 0},
};

TEST(ScanDateInRange, ReadsOnlyItsRange) {
  for (const RangeCase& c : kRanges) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.from) + ".." + std::to_string(c.to));
    int start = 0, end = 0, month = 0, day = 0, year = 0;
    EXPECT_EQ(ScanDateForm(c.text, start, end, month, day, year, c.from, c.to, DateFormMaskAll), c.form);
    if (c.form == 0) continue;
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

struct MonthCase {
  std::string text;
  int month;
  int after;  // pos after the call
};

const MonthCase kMonths[] = {
    {"January", 1, 8},  {"JAN", 1, 4},       {"Feb.", 2, 5},     {"FEBUARY", 2, 8},
    {"Mar 5", 3, 4},    {"Mar.5", 3, 4},     {"Mar. 5", 3, 5},   {"May", 5, 4},
    {"May. 5", 5, 4},   {"Sept. 1", 9, 6},   {"SEPT", 9, 5},     {"Sep", 9, 4},
    {"DEC.", 12, 5},    {"march", 0, 6},     {"Marching", 0, 9}, {"MARCH5", 0, 7},
    {"Mai", 0, 4},      {"-", 0, 2},
};

TEST(MatchMonthName, WrittenFormsAndBoundary) {
  for (const MonthCase& c : kMonths) {
    SCOPED_TRACE(c.text);
    int pos = 1;
    EXPECT_EQ(MatchMonthName(c.text, pos), c.month);
    EXPECT_EQ(pos, c.after);
  }
}

}  // namespace
