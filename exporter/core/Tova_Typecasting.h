#pragma once
// Free texts of extended contact fields turned into the typed values some targets need: an
// amount (a number of employees, a revenue), a date, a yes/no answer, a likelihood from 0 to 1.
// Each routine answers whether the text converted and leaves its input alone; the target
// decides what to do with a text that does not convert. None raises.

#include <string_view>

// The decimal conversion every routine here uses: optional leading spaces, an optional sign,
// digits, optionally a point and digits, optionally an exponent (E or e, an optional sign,
// digits), and nothing else. Independent of the locale. A number too large for a double does
// not convert; one too small reads as 0.
bool TryDecimalTextToFloat(std::string_view text, double& value);

// A whole decimal number with an optional sign (after optional leading spaces) within the
// 32-bit range; def for anything else.
int DecimalTextToIntDef(std::string_view text, int def);

// An amount such as "$1,500", "2.5 million" or "3 billion": true when it gives a number above
// 0. "thousand", "million" and "billion" (any case, the first of each) scale it; the first
// "$", every "," and a leading "$" are dropped. value is 0 whenever the result is false.
bool ParseScaledAmount(std::string_view text, double& value);

// The stricter reading some targets' money columns keep: a scale word counts only when the text
// holds it in small letters (its first occurrence is still removed in any case), and blanks
// left at the end are not dropped, so "12 million" and "12 Thousand" do not read.
struct TScaledAmountRules {
  bool LowerCaseWordsOnly = false;
  bool KeepTrailingBlanks = false;
};
bool ParseScaledAmount(std::string_view text, double& value, const TScaledAmountRules& rules);

// ParseScaledAmount of the first number of a range such as "10-50" or "10 - 50". A leading
// minus stays with its number, which then fails as not above 0.
bool ParseNumberOrRangeStart(std::string_view text, double& value);

// The first complete date in the text (forms with a day, a month and a year) as a date value:
// days since 30 December 1899, no time part. False, with value untouched, when there is none
// or the calendar has no such day (31 February, year 0).
bool ParseDateText(std::string_view text, double& value);

// The first character decides: N, F or 0 answer false, Y, T or 1-9 true (any case); anything
// else, an empty text too, is not an answer (false, answer untouched).
bool ParseYesNo(std::string_view text, bool& answer);

// A likelihood from 0 to 1: "maybe" and "sometimes" 0.5, "never" 0, a percentage, a whole
// number (1 is certain, 2 and more are percents), a fraction (above 1 a percent), or a yes/no
// answer. False, value untouched, when none of these reads.
bool ParseLikelihoodFraction(std::string_view text, double& value);
