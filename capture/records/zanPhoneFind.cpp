/*
 * Implements the phone-label lookups over the generated label tries, the label-code to kind table,
 * the extension skipper and the country-prefix test. The extension skipper works on the text cut
 * at the limit, so every check at the limit reads the end marker and stops there.
 */
#include "capture/records/zanPhoneFind.h"

#include "capture/records/PhoneLabels.lex.h"
#include "capture/records/zanPhoneFormat.h"
#include "components/base/kvrCharClass.h"
#include "components/base/kvrStrUtils.h"
#include "components/base/kvrWordMatcher.h"

namespace {

// The region a scanner works on: the text cut at the limit, so that every read past the limit
// sees the end marker (CharAt gives 0, which is no letter, digit or separator).
std::string_view Region(std::string_view text, int limit) {
  // Clamps the limit into 0 .. size; a negative limit gives an empty region.
  if (limit < 0) limit = 0;
  if (static_cast<size_t>(limit) > text.size()) limit = static_cast<int>(text.size());
  return text.substr(0, static_cast<size_t>(limit));
}

int Length(std::string_view s) { return static_cast<int>(s.size()); }

bool IsDigitAt(std::string_view s, int pos) { return IsDigitChar(CharAt(s, pos)); }

}  // namespace

int MatchPhoneLabelAt(std::string_view text, int& pos) {
  return WordMatchForward(PhoneLabels, text, pos, IsLetterOrDigit);
}

int MatchPhoneLabelBackward(std::string_view text, int& pos) {
  return WordMatchBackward(PhoneLabelsBackward, text, pos, IsLetterOrDigit);
}

uint8_t PhoneLabelKind(int code) {
  static constexpr uint8_t kKinds[] = {0, 0, 6, 3, 2, 4, 1, 5};
  // Codes outside 1..7 give kind 0.
  return code >= 1 && code <= 7 ? kKinds[code] : 0;
}

void SkipPhoneExtension(std::string_view text, int& pos, int limit) {
  const std::string_view s = Region(text, limit);
  limit = Length(s);
  int p = pos;
  if (p < 1) return;
  // Skips blanks, '(', ',' and '~' between the number and the extension marker.
  while (p < limit) {
    const unsigned char c = CharAt(s, p);
    if (c != ' ' && c != '(' && c != ',' && c != '~') break;
    ++p;
  }
  // After 'x' or 'xt' and an optional '.' or ':', something must remain before the limit;
  // otherwise pos stays.
  if (CharAt(s, p) == 'x') {
    ++p;
    if (CharAt(s, p) == 't') ++p;
    SkipBlanksForward(s, p, limit);
    if (p < limit && (CharAt(s, p) == '.' || CharAt(s, p) == ':')) ++p;
    SkipBlanksForward(s, p, limit);
    if (p >= limit) return;
  } else if (MatchExtensionKeyword(s, p) != 1) {
    return;
  }
  // An optional ':' and a single space may stand before the digits.
  if (p < limit && CharAt(s, p) == ':') ++p;
  if (p < limit && CharAt(s, p) == ' ') ++p;
  const int digits = p;
  while (p <= limit && IsDigitAt(s, p)) ++p;
  // pos moves only when at least one digit follows. For example, '555-1234 x12' from 9 ends at 13.
  if (p > digits) pos = p;
}

bool HasCountryPrefix(std::string_view numberText, std::string_view code) {
  if (code.empty()) return false;
  // Only the first occurrence of the code is tested.
  const int at = Pos(code, numberText);
  if (at == 0) return false;
  if (at == 1) return true;
  int q = at - 1;
  SkipBlanksBackward(numberText, q, 1);
  // q below 1 means only blanks preceded the code: ' 61 2' gives at = 2, then q = 0 after skipping
  // the blank, so the result is true.
  return q < 1 || CharAt(numberText, q) == '+';
}
