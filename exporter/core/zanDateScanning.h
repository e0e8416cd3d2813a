#pragma once
// Finds the first date written in a free text (a birthday, a date of availability, a text a
// user typed) and answers its month, day and year. Thirteen written forms are known, each
// with the bit of its number in a form mask; the flags of ScanDate narrow them.
//
//   form  shape                                   example
//    1    Day Sep MonthName Sep Year4             5-Mar-2005, 5 March 2005
//    2    Day Sep MonthName Sep Year2             5-Mar-05
//    3    Day Sep MonthNumber Sep Year4, day > 12 25/12/2005
//    4    MonthNumber Sep Day Sep Year4           12/25/2005
//    5    MonthNumber Sep Day Sep Year2           12/25/05
//    6    MonthName Sep Day Sep Year4             Mar-5-2005, March 5, 2005
//    7    MonthName Sep Day Sep Year2             March 5, 05
//    8    Year4 Sep MonthNumber Sep Day           2005-12-25
//    9    Year4 Sep MonthName Sep Day             2005-Mar-05
//   10    MonthName Sep Year4                     March 2005        (day 0)
//   11    MonthNumber Sep Year4                   12/2005           (day 0)
//   12    MonthName Sep Day                       March 5           (year 0)
//   13    Day MonthName                           5 March           (year 0)
//
// An all-numeric date whose numbers are both 12 or less is read month first. Days are not
// checked against their month: 31 February is found as written.
//
// Positions are 1-based. Nothing outside the range from..to is read except the one character
// before a day or month number (which must not be a digit). Constant data only: any thread may
// call any routine.

#include <cstdint>
#include <string_view>

// Flags of ScanDate and ScanDateInRange.
constexpr uint8_t dsNoMonthFirstNumeric = 1;  // forms 4, 5, 8 and 11 off
constexpr uint8_t dsNoTwoDigitYears = 2;      // forms 2, 5 and 7 off
constexpr uint8_t dsNoPartialDates = 4;       // forms 10, 11, 12 and 13 off

// The mask with every form: bits 1 to 13.
constexpr unsigned DateFormMaskAll = 0x3FFE;

// The form mask the flags leave.
unsigned DateFormMask(uint8_t flags);

// The first date in the whole text: true when one was found. startPos is its first character,
// endPos the position just after its last token. A two-digit year gets its century: 2000
// below 70, else 1900. On false the numbers may hold a partial attempt and mean nothing.
bool ScanDate(std::string_view text, int& startPos, int& endPos, int& month, int& day, int& year,
              uint8_t flags);

// ScanDate over the start positions from..to, reading nothing beyond to.
bool ScanDateInRange(std::string_view text, int& startPos, int& endPos, int& month, int& day,
                     int& year, int fromPos, int toPos, uint8_t flags);

// The number of the first form of formMask found from a start position in from..to (tried in
// order, every form at one position before the next position), 0 for none. Two-digit years
// are answered as written.
int ScanDateForm(std::string_view text, int& startPos, int& endPos, int& month, int& day, int& year,
                 int fromPos, int toPos, unsigned formMask);

// The month (1-12) whose name, short name or short name with a period starts at pos, written
// capitalised or in capitals, with no letter or digit after it; 0 for none. Hit: pos after
// the name. Miss: pos past the run of letters and digits at pos, or one on.
int MatchMonthName(std::string_view text, int& pos);
