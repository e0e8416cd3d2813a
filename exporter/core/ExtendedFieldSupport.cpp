/*
 * Shapes the raw texts the extended-field accessors return: years, leading whole numbers, dates
 * and comma-separated integer pairs. Every routine works on plain text alone and keeps no state
 * between calls.
 */
#include "exporter/core/ExtendedFieldSupport.h"

#include <algorithm>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_Typecasting.h"
#include "exporter/core/zanDateScanning.h"

namespace {

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsPlausibleYear(int year) { return year >= 1700 && year <= 2200; }

std::string CleanYearEstablished(std::string_view value) {
  // A clean value such as " 1998 " comes back as "1998". Text that is no whole number gives -1 and
  // falls through to the digit rules below.
  const int whole = DecimalTextToIntDef(Trim(value), -1);
  if (IsPlausibleYear(whole)) return std::to_string(whole);
  std::string digits;
  for (const char c : value)
    if (IsDecimalDigit(c)) digits += c;
  if (digits.size() == 4) return digits;
  if (digits.size() > 4) {
    // This walks the raw value, not the collected digits, so only four adjacent digits count. For
    // example, "est. 12/1875" collects "121875" and then finds the run "1875". The first run
    // decides: if it is not plausible, the search ends with the empty text.
    for (size_t i = 0; i + 4 <= value.size(); ++i) {
      const std::string_view run = value.substr(i, 4);
      if (!std::all_of(run.begin(), run.end(), IsDecimalDigit)) continue;
      if (IsPlausibleYear(DecimalTextToIntDef(run, -1))) return std::string(run);
      break;
    }
  }
  return "";
}

void ExtractWholeNumber(std::string_view text, std::string& number) {
  const std::string_view s = TrimView(text);
  size_t i = 0;
  while (i < s.size() && !IsDecimalDigit(s[i])) ++i;
  std::string digits;
  for (; i < s.size(); ++i) {
    if (IsDecimalDigit(s[i])) {
      digits += s[i];
    } else if (s[i] == ',' && i + 1 < s.size() && IsDecimalDigit(s[i + 1])) {
      // A comma is skipped only when a digit follows, so "12,500 staff" gives "12500". A trailing
      // comma ends the number, as any other non-digit does.
      continue;
    } else {
      break;
    }
  }
  const int value = DecimalTextToIntDef(digits, 0);
  number = value > 0 ? std::to_string(value) : "";
}

bool ScanDateParts(std::string_view text, int& month, int& day, int& year) {
  int startPos = 0, endPos = 0;
  return ScanDate(text, startPos, endPos, month, day, year, 0);
}

void ParseIntPair(std::string_view text, bool& hasFirst, int& first, bool& hasSecond, int& second) {
  hasFirst = hasSecond = false;
  first = second = 0;
  std::string firstPart, secondPart;
  // The arithmetic takes Pos as a 1-based position, with 0 meaning no comma. In "10,20" the comma
  // is at 3, so the first part is "10" and the second starts after the comma. In ",20" the first
  // part is empty.
  const int comma = Pos(",", text);
  if (comma > 0) {
    firstPart = Trim(text.substr(0, static_cast<size_t>(comma - 1)));
    secondPart = Trim(text.substr(static_cast<size_t>(comma)));
  } else {
    firstPart = Trim(text);
  }
  if (!firstPart.empty()) {
    hasFirst = true;
    first = DecimalTextToIntDef(firstPart, 0);
  }
  if (!secondPart.empty()) {
    hasSecond = true;
    second = DecimalTextToIntDef(secondPart, 0);
  }
}

void FormatIntPair(bool hasFirst, int first, bool hasSecond, int second, std::string& text) {
  text.clear();
  if (hasFirst) text = std::to_string(first);
  if (hasSecond) text += "," + std::to_string(second);
}
