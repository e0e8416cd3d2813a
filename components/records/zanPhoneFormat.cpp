/*
 * Phone text is handled in three layers: finding the extension, rewriting the digits, and reading
 * a country prefix. SplitPhoneExtension and PhoneLettersToDigits locate the extension by keyword,
 * and FormatUSPhone locates it by the last letter, so extension digits never join the main
 * number's digit count. FormatPhoneNumber reduces the text to digits and takes the first pattern
 * in a chain keyed on digit count and leading digits; when no pattern fits, it falls back to the
 * bare digits. The matchers take 1-based positions by reference and move them past a hit. The XELT
 * versions use the exporter's list, and ParsePhoneCountryPrefix adds a pass for codes written
 * straight into the digits.
 */
#include "components/records/zanPhoneFormat.h"

#include <algorithm>

#include "components/records/CountryCallingCodes.lex.h"
#include "components/records/ExporterCountryCallingCodes.lex.h"
#include "components/records/GermanAreaCodes.lex.h"
#include "components/records/PhoneExtensionKeywords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// Country calling codes run straight into the number ('4420...'), so no character ever
// counts as a word character at their boundary.
bool NoWordChar(unsigned char) { return false; }

bool IsPhoneDigitAt(std::string_view s, int pos) { return IsDigitChar(CharAt(s, pos)); }

// Digits i..j of D (1-based, inclusive).
std::string_view Digits(std::string_view d, int i, int j) {
  // i and j are 1-based and inclusive, so Digits(d, 4, 7) on "5551234" is substr(3, 4), which is
  // "1234".
  return d.substr(static_cast<size_t>(i - 1), static_cast<size_t>(j - i + 1));
}

// The position of the first extension keyword in a lower-cased copy of text, and the position
// after it; 0 when there is none. The keyword must be a word of letters of its own, but digits
// may touch it: "555-0100x12" and "555-0100 x12" have the extension 12 as "555-0100 x 12" has,
// while the x of "Box" or the ext of "next" is no keyword.
int FindExtensionKeyword(std::string_view text, int& after) {
  // Every keyword begins with a letter: most phone texts have none and need no search.
  if (std::none_of(text.begin(), text.end(), [](char c) { return IsLetter(static_cast<unsigned char>(c)); })) return 0;
  const std::string lower = LowerCase(text);
  const int len = static_cast<int>(lower.size());
  // The search starts at 1 because positions are 1-based; each miss moves pos forward, which is
  // what ends the loop.
  int pos = 1;
  while (pos < len) {
    const int at = pos;
    // IsLetter as the boundary test is what lets digits touch the keyword: only a letter on either
    // side makes the match part of a longer word.
    if (WordMatchForward(PhoneExtensionKeywords, lower, pos, IsLetter) == 1) {
      after = pos;
      return at;
    }
  }
  return 0;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace

int MatchExtensionKeyword(std::string_view text, int& pos) {
  // Unlike FindExtensionKeyword, a digit next to the keyword counts as part of the word here, so
  // the x of "x12" is no match.
  return WordMatchForward(PhoneExtensionKeywords, text, pos, IsLetterOrDigit);
}

std::string AppendPhoneExtension(std::string_view number, std::string_view extension) {
  std::string out(number);
  if (!extension.empty()) {
    out += " ext. ";
    out += extension;
  }
  return out;
}

void SplitPhoneExtension(std::string_view text, std::string& number, std::string& extension) {
  int after = 0;
  const int at = FindExtensionKeyword(text, after);
  // Without a keyword the text is kept untrimmed, unlike the two trimmed parts below.
  if (at == 0) {
    number = std::string(text);
    extension.clear();
    return;
  }
  // after - 1 and at - 1 turn 1-based positions into 0-based offsets. For "555-0100 x12", at is 10
  // and after is 11, so the extension is "12" and the number is "555-0100" once trimmed.
  extension = Trim(text.substr(static_cast<size_t>(after - 1)));
  number = Trim(text.substr(0, static_cast<size_t>(at - 1)));
}

char PhoneKeypadDigit(char c) {
  const unsigned char u = UpperAsciiChar(static_cast<unsigned char>(c));
  // Lower-case letters are folded to upper case first, so both cases map through the same table;
  // anything outside A..Z comes back as passed.
  if (u < 'A' || u > 'Z') return c;
  static constexpr char kKeys[] = "22233344455566677778889999";
  // kKeys has one entry per letter A to Z, indexed by the letter's offset from 'A'.
  return kKeys[u - 'A'];
}

std::string PhoneLettersToDigits(std::string_view text) {
  int after = 0;
  int at = text.size() > 1 ? FindExtensionKeyword(text, after) : 0;
  // Only characters before the keyword are converted, so the keyword's own letters stay letters.
  const size_t convert = at == 0 ? text.size() : static_cast<size_t>(at - 1);
  std::string out(text);
  for (size_t i = 0; i < convert; ++i) out[i] = PhoneKeypadDigit(out[i]);
  return out;
}

void FormatUSPhone(std::string_view text, std::string_view separator, int options,
                   std::string& result) {
  std::string converted;
  if (options & pfConvertLetters) {
    converted = PhoneLettersToDigits(text);
    // Converting first lets the last-letter search below find the extension keyword rather than a
    // spelled-out number; converted owns the text that text now views.
    text = converted;
  }
  size_t lastLetter = std::string_view::npos;
  // Everything before the last letter is the number, and the digits after it are the extension:
  // "555-1234 ext 12" splits at the t into "555-1234 ex" and "12".
  for (size_t i = text.size(); i-- > 0;) {
    if (IsLetter(static_cast<unsigned char>(text[i]))) {
      lastLetter = i;
      break;
    }
  }
  const std::string_view numberPart = lastLetter == std::string_view::npos ? text : text.substr(0, lastLetter);
  const std::string d = PhoneDigitsOnly(numberPart);
  // The count comes from numberPart only; in that example the digits 5551234 make seven.
  if (d.size() == 7) {
    result = Join({Digits(d, 1, 3), separator, Digits(d, 4, 7)});
  } else if (d.size() == 10) {
    if (options & pfAreaCodeInParens)
      result = Join({"(", Digits(d, 1, 3), ")", Digits(d, 4, 6), separator, Digits(d, 7, 10)});
    else
      result = Join({Digits(d, 1, 3), separator, Digits(d, 4, 6), separator, Digits(d, 7, 10)});
  } else {
    // Any other digit count returns the text unchanged, extension included, and the extension step
    // is skipped.
    result = std::string(text);
    return;
  }
  if (lastLetter != std::string_view::npos && !(options & pfNoExtension)) {
    const std::string ext = PhoneDigitsOnly(text.substr(lastLetter + 1));
    // A letter followed by no digits adds nothing; the example ends as "555-1234 ext. 12".
    if (!ext.empty()) result = AppendPhoneExtension(result, ext);
  }
}

void FormatUSPhoneDashed(std::string_view text, int options, std::string& result) {
  FormatUSPhone(text, "-", options, result);
}

void PhoneTextUnchanged(std::string_view text, int, std::string& result) { result = std::string(text); }

std::string PhoneDigitsOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsDigitChar(static_cast<unsigned char>(c))) out += c;
  return out;
}

std::string FormatPhoneNumber(std::string_view text) {
  if (text.size() < 6) return std::string(text);
  // Only a lower-case x splits off the suffix, which keeps the x and a space before it:
  // "5551234567x12" becomes "555-123-4567 x12".
  const size_t x = text.find('x');
  std::string suffix;
  std::string d;
  if (x != std::string_view::npos) {
    d = PhoneDigitsOnly(text.substr(0, x));
    suffix = Join({" ", text.substr(x)});
  } else {
    d = PhoneDigitsOnly(text);
  }
  const int n = static_cast<int>(d.size());
  // Fewer than six digits before the x returns the whole text, suffix included.
  if (n < 6) return std::string(text);
  auto D = [&](int i, int j) { return Digits(d, i, j); };
  auto at = [&](int i) { return d[static_cast<size_t>(i - 1)]; };
  const bool lead01 = at(1) == '0' || at(1) == '1';

  std::string f;
  // The first matching branch wins, so order matters: a 10-digit number starting with 0 or 1 skips
  // this branch and is caught lower down by the leading-0 or 1300/1800 branches.
  if (n == 10 && !lead01) {
    f = Join({D(1, 3), "-", D(4, 6), "-", D(7, 10)});
  } else if (n == 11 && at(1) == '1' && at(2) != '0' && at(2) != '1') {
    // A leading 1 is dropped: "15551234567" becomes "555-123-4567".
    f = Join({D(2, 4), "-", D(5, 7), "-", D(8, 11)});
  } else if (n == 11 && d.starts_with("61")) {
    // The first two digits become the "+61-0" prefix, so "61212345678" gives "+61-02-1234-5678".
    f = Join({"+61-0", D(3, 3), "-", D(4, 7), "-", D(8, 11)});
  } else if (n == 12 && d.starts_with("61")) {
    f = Join({"+61-0", D(4, 4), "-", D(5, 8), "-", D(9, 12)});
  } else if (n == 7 && !lead01) {
    f = Join({D(1, 3), "-", D(4, 7)});
  } else if (n == 8 && !lead01) {
    f = Join({D(1, 4), "-", D(5, 8)});
  } else if (n == 10 && at(1) == '0') {
    f = Join({D(1, 2), "-", D(3, 6), "-", D(7, 10)});
  } else if (n == 10 && (d.starts_with("1300") || d.starts_with("1800"))) {
    f = Join({D(1, 4), "-", D(5, 7), "-", D(8, 10)});
  } else if (n == 11 && (d.starts_with("011") || d.starts_with("02") || d.starts_with("08") ||
                         (d.starts_with("01") && at(4) == '1'))) {
    // An 11-digit number starting with 01 comes here only when its fourth digit is 1; otherwise
    // the next branch splits it after five digits.
    f = Join({D(1, 4), "-", D(5, 7), "-", D(8, 11)});
  } else if (n == 11 && d.starts_with("01")) {
    f = Join({D(1, 5), "-", D(6, 8), "-", D(9, 11)});
  } else if (n == 12 && d.starts_with("44")) {
    f = Join({"+44-", D(3, 6), "-", D(7, 9), "-", D(10, 12)});
  } else if (n == 13 && d.starts_with("44")) {
    f = Join({"+44-", D(3, 3), "-", D(4, 5), "-", D(6, 9), "-", D(10, 13)});
  } else if (n == 12 && d.starts_with("52")) {
    const std::string_view city = D(3, 4);
    // Only these three pairs form a two-digit group; any other takes three digits, and the middle
    // group shrinks to three.
    if (city == "55" || city == "81" || city == "33")
      f = Join({"+52-", D(3, 4), "-", D(5, 8), "-", D(9, 12)});
    else
      f = Join({"+52-", D(3, 5), "-", D(6, 8), "-", D(9, 12)});
  } else if (n == 12 && d.starts_with("330")) {
    f = Join({"+33-", D(4, 4), "-", D(5, 6), "-", D(7, 8), "-", D(9, 10), "-", D(11, 12)});
  } else if (n == 11 && d.starts_with("33")) {
    f = Join({"+33-", D(3, 3), "-", D(4, 5), "-", D(6, 7), "-", D(8, 9), "-", D(10, 11)});
  } else if ((n == 12 || n == 13) && d.starts_with("86")) {
    // Everything after the three-digit group is one group: seven digits when n is 12, eight when n
    // is 13.
    f = Join({"+86-", D(3, 5), "-", D(6, n)});
  } else if (n == 12 && d.starts_with("55")) {
    f = Join({"+55-", D(3, 4), "-", D(5, 8), "-", D(9, 12)});
  } else if (n > 7 && d.starts_with("49")) {
    // a is the 1-based start of the area code: 4 when the third digit is 0, otherwise 3.
    const int a = at(3) == '0' ? 4 : 3;
    // k is 2 to 4 for a listed code, or 5 when none is found, in which case the next five digits
    // form the area part.
    const int k = GermanAreaCodeLength(d, a);
    // At least three digits must follow the area code: with n = 10, a = 3 and k = 4 there are 10 -
    // 7 + 1 = 4. With fewer, f stays empty and the bare digits are returned.
    if (n - (a + k) + 1 >= 3) f = Join({"+49-", D(a, a + k - 1), "-", D(a + k, n)});
  }
  if (f.empty()) f = d;
  return f + suffix;
}

int GermanAreaCodeLength(std::string_view digits, int from) {
  if (from < 1 || static_cast<size_t>(from) > digits.size()) return 5;
  for (int n = 2; n <= 4; ++n) {
    // Prefixes of 2, 3 and 4 digits are tried in that order, so the shortest listed code wins; a
    // prefix cut short by the end of the digits stops the search.
    const std::string_view copy = digits.substr(static_cast<size_t>(from - 1), static_cast<size_t>(n));
    if (copy.size() != static_cast<size_t>(n)) break;
    int pos = 1;
    // The match must span the whole copy: the result n - 1 is the length minus one, and pos must
    // end at n + 1, just past the copy's last digit.
    if (MatchGermanAreaCode(copy, pos) == n - 1 && pos == n + 1) return n;
  }
  return 5;
}

int MatchGermanAreaCode(std::string_view text, int& pos) {
  return WordMatchForward(GermanAreaCodes, text, pos, IsLetterOrDigit);
}

int MatchCountryCallingCode(std::string_view text, int& pos) {
  return WordMatchForward(CountryCallingCodes, text, pos, NoWordChar);
}

int CountryCodeLengthAt(std::string_view text, int pos) {
  return WordMatchLength(CountryCallingCodes, text, pos);
}

namespace XELT {

// Inside XELT an unqualified MatchCountryCallingCode names this function and hides the global one,
// so ParseLeadingCountryCode uses the exporter's list.
int MatchCountryCallingCode(std::string_view text, int& pos) {
  return WordMatchForward(ExporterCountryCallingCodes, text, pos, IsLetterOrDigit);
}

bool ParseLeadingCountryCode(std::string_view text, int& pos, int& code, int limit) {
  const int len = static_cast<int>(text.size());
  if (limit < 1 || limit > len) limit = len;
  if (pos >= limit) return false;
  if (pos < 1) pos = 1;
  SkipBlanksForward(text, pos, limit);
  if (pos >= limit) return false;
  const unsigned char c = CharAt(text, pos);
  // A bare 1 counts only when a separator, an opening bracket or a digit follows it after blanks
  // and before limit: "1 607" gives code 1 with pos on the 6.
  if (c == '1') {
    int i = pos + 1;
    SkipBlanksForward(text, i, limit);
    const unsigned char n = CharAt(text, i);
    if (i < limit && (n == '-' || n == '.' || n == '~' || n == '/' || n == '(' || IsDigitChar(n))) {
      code = 1;
      pos = i;
      return true;
    }
    return false;
  }
  if (c == '+' && IsPhoneDigitAt(text, pos + 1)) {
    const int from = pos + 1;
    int i = from;
    while (i < limit && IsPhoneDigitAt(text, i)) ++i;
    if (i < limit) {
      int after = from;
      // With a letter-or-digit boundary the code must be the whole digit run, so "+44 20" matches
      // and "+4420" does not.
      if (MatchCountryCallingCode(text, after) > 0 && after < limit) {
        const int value = StrToIntDef(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(after - from)), 0);
        if (value > 0) {
          code = value;
          pos = i;
          return true;
        }
      }
    }
  }
  return false;
}

bool ParsePhoneCountryPrefix(std::string_view text, int& pos, int& code, int limit) {
  if (ParseLeadingCountryCode(text, pos, code, limit)) return true;
  const int len = static_cast<int>(text.size());
  if (limit < 1 || limit > len) limit = len;
  // ParseLeadingCountryCode has passed the leading blanks already.
  if (pos + 1 > limit || CharAt(text, pos) != '+' || !IsPhoneDigitAt(text, pos + 1)) return false;
  // Every code that begins with 1 is North American.
  if (CharAt(text, pos + 1) == '1') {
    code = 1;
    // This steps over the '+' and the '1', leaving pos on whatever follows the 1.
    pos += 2;
    return true;
  }
  // A code written straight into the number ("+442079460958", "+4420 7946 0958"): the codes
  // need no boundary, and none is the start of another.
  int after = pos + 1;
  // after must stay at or before limit, so at least one character after the code lies within the
  // limit.
  if (WordMatchForward(ExporterCountryCallingCodes, text, after, NoWordChar) <= 0 || after > limit) return false;
  const int value =
      StrToIntDef(text.substr(static_cast<size_t>(pos), static_cast<size_t>(after - pos - 1)), 0);
  if (value <= 0) return false;
  code = value;
  pos = after;
  return true;
}

}  // namespace XELT
