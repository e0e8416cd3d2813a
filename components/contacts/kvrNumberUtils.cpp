/*
 * Spells out non-negative integers one group of three digits at a time, working from the units
 * upwards. Each group is built from a hundreds part and the words below 100, taken from the Units
 * and Tens tables. Empty groups add nothing, and CollapseBlanks tidies the spacing at the end.
 */
#include "components/contacts/kvrNumberUtils.h"

#include "components/base/text/kvrStrUtils.h"

namespace {

// Index 0 is empty so that a zero digit adds no word; Tens leaves 0 and 1 empty because numbers
// below 20 come from Units whole.
const char* const Units[] = {"",         "One",     "Two",       "Three",    "Four",
                             "Five",     "Six",     "Seven",     "Eight",    "Nine",
                             "Ten",      "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                             "Fifteen",  "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const Tens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                            "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
// The word after each group of three digits, from the units upwards.
const char* const GroupWords[] = {" ", " Thousand ", " Million ", " Billion "};

}  // namespace

std::string NumberBelow100ToWords(int n) {
  if (n < 0 || n > 99) return {};
  std::string result;
  if (n >= 20) {
    result = Tens[n / 10];
    n %= 10;
    if (n != 0) result += '-';
  }
  result += Units[n];
  return result;
}

std::string NumberBelow1000ToWords(int n) {
  if (n < 0 || n > 999) return {};
  std::string result;
  // For 305: "Three Hundred" and then " Five". A group below 100 starts with the space instead, as
  // in " Fifty-Four".
  if (n / 100 >= 1) result = NumberBelow100ToWords(n / 100) + " Hundred";
  if (n % 100 != 0) result += " " + NumberBelow100ToWords(n % 100);
  return result;
}

std::string NumberToWords(int32_t n) {
  if (n == 0) return "Zero";
  if (n < 0) return std::to_string(n);
  std::string text;
  // An int32_t has at most four groups, because the largest is about 2.1 billion, so GroupWords is
  // enough. For 1001 the text becomes " One Thousand  One ", which is then collapsed to "One
  // Thousand One".
  for (int group = 0; n > 0; ++group, n /= 1000) {
    std::string words = NumberBelow1000ToWords(n % 1000);
    // Zero groups are skipped, so 1000000 gives "One Million" with no "Thousand".
    if (!words.empty()) text = words + GroupWords[group] + text;
  }
  // Drops the blanks at both ends and the double ones after a group word.
  return CollapseBlanks(text);
}
