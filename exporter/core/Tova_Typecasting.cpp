/*
 * Typed readings of free text built on one locale-free decimal scan: TryDecimalTextToFloat checks
 * the whole text against a fixed grammar before converting, and the other routines strip, split or
 * sort out their text and hand the rest to it. ParseLikelihoodFraction tries its readings in a
 * fixed order, so the first reading that accepts a text wins. Pos, Copy and Delete count from 1,
 * and Pos gives 0 for no match.
 */
#include "exporter/core/Tova_Typecasting.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>
#include <system_error>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/zanDateScanning.h"
#include "platform/ansicase.h"

namespace {

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipLeadingSpaces(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// Removes the first occurrence of word (small letters) in any case; true when there was one.
bool RemoveWordOnce(std::string& text, std::string_view word) {
  // The position found in the lowered copy also holds in text, because ASCII lowering keeps the
  // length; Delete then cuts the word out at that 1-based position.
  const int at = Pos(word, AsciiLowerCase(text));
  if (at == 0) return false;
  Delete(text, at, static_cast<int>(word.size()));
  return true;
}

void RemoveFirst(std::string& text, char c) {
  const size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

// Blanks at the end of what reaches the decimal conversion (left by a removed scale word, or
// before the dash of a range) are not part of the number.
void DropTrailingBlanks(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

}  // namespace

bool TryDecimalTextToFloat(std::string_view text, double& value) {
  size_t i = SkipLeadingSpaces(text);
  const size_t signAt = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digitsAt = i;
  while (i < text.size() && IsDecimalDigit(text[i])) ++i;
  if (i == digitsAt) return false;
  if (i < text.size() && text[i] == '.') {
    const size_t fractionAt = ++i;
    while (i < text.size() && IsDecimalDigit(text[i])) ++i;
    if (i == fractionAt) return false;
  }
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const size_t exponentAt = i;
    while (i < text.size() && IsDecimalDigit(text[i])) ++i;
    if (i == exponentAt) return false;
  }
  if (i != text.size()) return false;
  // from_chars takes no '+'; the sign is applied afterwards.
  const bool negative = text[signAt] == '-';
  double v = 0;
  // Starting at digitsAt keeps the sign away from from_chars. text[signAt] is in range because at
  // least one digit was found at or after it.
  const auto [end, ec] = std::from_chars(text.data() + digitsAt, text.data() + text.size(), v);
  if (end != text.data() + text.size()) return false;
  // A result out of range after a '-' exponent is taken as underflow, so "1e-400" gives 0, while
  // "1e400" fails.
  if (ec == std::errc::result_out_of_range) {
    if (!negativeExponent) return false;
    v = 0;
  } else if (ec != std::errc()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

int DecimalTextToIntDef(std::string_view text, int def) {
  size_t i = SkipLeadingSpaces(text);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return def;
  for (; i < text.size(); ++i)
    if (!IsDecimalDigit(text[i])) return def;
  // Only a plain signed decimal reaches StrToIntDef, still with its leading spaces; "0x10" and
  // "12a" have already given def above.
  return StrToIntDef(text, def);
}

bool ParseScaledAmount(std::string_view text, double& value) { return ParseScaledAmount(text, value, {}); }

bool ParseScaledAmount(std::string_view text, double& value, const TScaledAmountRules& rules) {
  value = 0;
  if (text.empty()) return false;
  std::string rest(text);
  double multiplier = 1;
  auto removeWord = [&](std::string_view word) {
    if (rules.LowerCaseWordsOnly && rest.find(word) == std::string::npos) return false;
    return RemoveWordOnce(rest, word);
  };
  // Scale words multiply: "1.5 million" gives 1.5 × 1000000 = 1500000, and "2 thousand million"
  // gives 2 × 1000 × 1000000.
  if (removeWord("thousand")) multiplier = 1000;
  if (removeWord("million")) multiplier *= 1000000;
  if (removeWord("billion")) multiplier *= 1000000000;
  RemoveFirst(rest, '$');
  std::erase(rest, ',');
  // A second "$" is dropped only at the front: "$$5" loses its first "$" to RemoveFirst and the
  // next one here, which leaves "5".
  if (!rest.empty() && rest[0] == '$') rest.erase(0, 1);
  if (!rules.KeepTrailingBlanks) DropTrailingBlanks(rest);
  double number = 0;
  // Zero and negative amounts fail: "$1,500" reads 1500, but "-5" and "0" return false with value
  // 0.
  if (!TryDecimalTextToFloat(rest, number) || !(number > 0)) return false;
  value = number * multiplier;
  return true;
}

bool ParseNumberOrRangeStart(std::string_view text, double& value) {
  const std::string trimmed = Trim(text);
  const int dash = Pos("-", trimmed);
  // This takes the text before a dash that is not its first character. "10 - 50" gives "10 ",
  // whose trailing blank ParseScaledAmount drops, so the result is 10.
  if (dash >= 2) return ParseScaledAmount(Copy(trimmed, 1, dash - 1), value);
  return ParseScaledAmount(trimmed, value);
}

bool ParseDateText(std::string_view text, double& value) {
  int startPos = 0, endPos = 0, month = 0, day = 0, year = 0;
  if (!ScanDate(text, startPos, endPos, month, day, year, dsNoPartialDates)) return false;
  // The scanner does not check a day against its month, nor the year against the calendar.
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // std::chrono counts year 0 and negative years as valid, so they are turned away here; ok()
  // catches days such as 31 February.
  if (year < 1 || !date.ok()) return false;
  constexpr year_month_day epoch{std::chrono::year(1899), December, std::chrono::day(30)};
  value = static_cast<double>((sys_days(date) - sys_days(epoch)).count());
  return true;
}

bool ParseYesNo(std::string_view text, bool& answer) {
  if (text.empty()) return false;
  const char c = UpperCase(text.substr(0, 1))[0];
  if (c == 'N' || c == 'F' || c == '0') {
    answer = false;
    return true;
  }
  if (c == 'Y' || c == 'T' || (c >= '1' && c <= '9')) {
    answer = true;
    return true;
  }
  return false;
}

bool ParseLikelihoodFraction(std::string_view text, double& value) {
  const std::string s = Trim(text);
  if (AsciiSameText(s, "maybe") || AsciiSameText(s, "sometimes")) {
    value = 0.5;
    return true;
  }
  if (AsciiSameText(s, "never")) {
    value = 0;
    return true;
  }
  const int percent = Pos("%", s);
  // This branch needs a "%" after at least one character. The number before it is clamped to
  // 0..100, so "150%" gives 1 and "-20%" gives 0.
  if (percent >= 2) {
    double number = 0;
    if (!TryDecimalTextToFloat(Trim(Copy(s, 1, percent - 1)), number)) return false;
    value = std::min(std::max(number, 0.0), 100.0) / 100;
    return true;
  }
  // The default -1 also stands for every text that is not a whole number, so such texts fall
  // through; "50" gives 0.5 and "250" is capped at 1.
  const int whole = DecimalTextToIntDef(s, -1);
  if (whole == 0 || whole == 1) {
    value = whole;
    return true;
  }
  if (whole >= 2) {
    value = std::min(whole / 100.0, 1.0);
    return true;
  }
  // Here a negative number such as "-3" reads but is rejected, and it then fails as a yes/no
  // answer too; "0.25" stays 0.25, and "1.5" counts as a percent and gives 0.015.
  double number = 0;
  if (TryDecimalTextToFloat(s, number) && number >= 0) {
    value = number <= 1 ? number : std::min(number / 100, 1.0);
    return true;
  }
  bool answer = false;
  if (!ParseYesNo(s, answer)) return false;
  value = answer ? 1 : 0;
  return true;
}
