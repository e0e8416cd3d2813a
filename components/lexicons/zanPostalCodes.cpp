/*
 * Recognises postal codes of several countries at a 1-based position. Every format test first asks
 * for a word start and enough room before the limit, then checks its own pattern, and sets EndPos
 * (the position after the code) only on success. British areas and Australian codes come from
 * compiled lists, and the German, Swiss and Finnish forms share one checker for prefix, dash and
 * digits. FindPostalCode walks the text and tries the formats in table order.
 */
#include "components/lexicons/zanPostalCodes.h"

#include "components/lexicons/AustralianPostcodes.lex.h"
#include "components/lexicons/UKPostcodeAreas.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// A Limit of 0 means the text's length; any other value is kept as given, even beyond the text.
int LimitOf(std::string_view Text, int Limit) {
  return Limit == 0 ? static_cast<int>(Text.size()) : Limit;
}

bool IsWordStart(std::string_view Text, int Pos) {
  if (Pos <= 1) return true;
  const unsigned char before = CharAt(Text, Pos - 1);
  return IsBlankChar(before) || IsLineEndChar(before);
}

// The opening every format test shares: enough room before the limit for the shortest form
// (MinExtra characters after the first) and a word start.
bool CommonStart(std::string_view Text, int Pos, int L, int MinExtra) {
  return L >= Pos + MinExtra && IsWordStart(Text, Pos);
}

// The prefixed European forms: the prefix, a dash with at most one space on either side (or,
// where SpaceAlone, a single space in its place), then Digits digits. Nothing beyond L is
// read; the pattern must be complete within it.
bool IsPrefixedCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit,
                      std::string_view Prefix, int Digits, bool SpaceAlone) {
  const int L = LimitOf(Text, Limit);
  // MinExtra 6 fits the seven characters of the shortest forms "D-12345" and "CH-1234".
  if (!CommonStart(Text, Pos, L, 6)) return false;
  auto at = [&](int p) -> unsigned char { return p <= L ? CharAt(Text, p) : 0; };
  int q = Pos;
  for (char c : Prefix) {
    if (at(q) != static_cast<unsigned char>(c)) return false;
    ++q;
  }
  // "D - 12345" takes one space, the dash and one space, then digits at Pos+4 to Pos+8, giving
  // EndPos Pos+9. "D12345" always fails, and "D 12345" fails unless SpaceAlone.
  const bool spaceBefore = at(q) == ' ';
  if (spaceBefore) ++q;
  if (at(q) == '-') {
    ++q;
    if (at(q) == ' ') ++q;
  } else if (!(spaceBefore && SpaceAlone)) {
    return false;
  }
  for (int n = 0; n < Digits; ++n, ++q)
    if (!IsDigitChar(at(q))) return false;
  if (q <= L && IsLetterOrDigit(CharAt(Text, q))) return false;  // a further digit or a letter
  EndPos = q;
  return true;
}

}  // namespace

bool MatchUKPostcodeArea(std::string_view Text, int& Pos) {
  const int a = Pos;
  if (a < 1) return false;
  // A digit right after the first letter marks a one-letter area ("M1"); otherwise the digit must
  // follow two letters ("SW1"). The list's code must equal the number of letters looked up, and
  // Pos ends on the district's first digit.
  if (IsDigitChar(CharAt(Text, a + 1))) {
    if (WordMatchWhole(UKPostcodeAreas, Text.substr(static_cast<size_t>(a - 1), 1)) != 1)
      return false;
    Pos = a + 1;
    return true;
  }
  if (!IsDigitChar(CharAt(Text, a + 2))) return false;
  // The digit at a+2 lies inside the text, so both letters do.
  if (WordMatchWhole(UKPostcodeAreas, Text.substr(static_cast<size_t>(a - 1), 2)) != 2)
    return false;
  Pos = a + 2;
  return true;
}

int MatchAustralianPostcode(std::string_view Text, int& Pos) {
  return WordMatchForward(AustralianPostcodes, Text, Pos, IsLetterOrDigit);
}

bool IsUKPostcodeAt(std::string_view Text, int Pos, int& EndPos, int Limit) {
  const int L = LimitOf(Text, Limit);
  if (!CommonStart(Text, Pos, L, 5)) return false;
  int P = Pos;
  if (!MatchUKPostcodeArea(Text, P)) return false;
  // The rest of the district: nothing, or one capital or digit; then exactly one space.
  int i;
  // For "SW1A 1AA", P is on '1', P+1 'A' passes as the district's extra character and P+2 is the
  // space. i then lands on the inward '1', giving EndPos Pos+8.
  if (CharAt(Text, P + 1) == ' ') {
    i = P + 2;
  } else {
    const unsigned char c = CharAt(Text, P + 1);
    if (!(IsUpperLetter(c) || IsDigitChar(c)) || CharAt(Text, P + 2) != ' ') return false;
    i = P + 3;
  }
  if (L < i + 2) return false;
  if (!IsDigitChar(CharAt(Text, i)) || !IsUpperLetter(CharAt(Text, i + 1)) ||
      !IsUpperLetter(CharAt(Text, i + 2)))
    return false;
  if (i + 3 <= L && !IsNotLetter(CharAt(Text, i + 3))) return false;
  EndPos = i + 3;
  return true;
}

bool IsGermanPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit) {
  return IsPrefixedCodeAt(Text, Pos, EndPos, Limit, "D", 5, false);
}

bool IsSwissPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit) {
  return IsPrefixedCodeAt(Text, Pos, EndPos, Limit, "CH", 4, false);
}

bool IsFinnishPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit) {
  return IsPrefixedCodeAt(Text, Pos, EndPos, Limit, "FIN", 5, true);
}

bool IsAustralianPostcodeAt(std::string_view Text, int Pos, int& EndPos, int Limit) {
  const int L = LimitOf(Text, Limit);
  if (!CommonStart(Text, Pos, L, 2)) return false;
  int P = Pos;
  // Only code 1 counts; EndPos is wherever the matcher's longest entry and word-boundary rule left
  // P.
  if (MatchAustralianPostcode(Text, P) != 1) return false;
  EndPos = P;
  return true;
}

bool IsCanadianPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit) {
  const int L = LimitOf(Text, Limit);
  if (!CommonStart(Text, Pos, L, 5)) return false;
  if (!IsUpperLetter(CharAt(Text, Pos)) || !IsDigitChar(CharAt(Text, Pos + 1)) ||
      !IsUpperLetter(CharAt(Text, Pos + 2)))
    return false;
  // The spaced form is tried only if L leaves room for seven characters: "K1A 0B1" gives s = 1 and
  // EndPos Pos+7. Without that room, the space at Pos+3 fails the digit test.
  const int s = L >= Pos + 6 && CharAt(Text, Pos + 3) == ' ' ? 1 : 0;
  if (!IsDigitChar(CharAt(Text, Pos + 3 + s)) || !IsUpperLetter(CharAt(Text, Pos + 4 + s)) ||
      !IsDigitChar(CharAt(Text, Pos + 5 + s)))
    return false;
  if (Pos + 6 + s <= L && IsLetterOrDigit(CharAt(Text, Pos + 6 + s))) return false;
  EndPos = Pos + 6 + s;
  return true;
}

bool FindPostalCode(std::string_view Text, int& StartPos, int& EndPos, int& Format, int FromPos,
                    int Limit) {
  using TFormatTest = bool (*)(std::string_view, int, int&, int);
  // kTests is indexed by the format code itself, so its order must follow the codes from
  // pcfBritish to pcfAustralian; the Canadian test is not in it.
  static constexpr TFormatTest kTests[] = {IsUKPostcodeAt, IsGermanPostalCodeAt,
                                           IsSwissPostalCodeAt, IsFinnishPostalCodeAt,
                                           IsAustralianPostcodeAt};
  const int L = LimitOf(Text, Limit);
  // Only a letter or digit at a word start is tried, against each format in table order. The first
  // success wins, and the tests get the raw Limit.
  for (int p = FromPos; p <= L; ++p) {
    if (!IsLetterOrDigit(CharAt(Text, p)) || !IsWordStart(Text, p)) continue;
    for (int format = pcfBritish; format <= pcfAustralian; ++format) {
      int end = 0;
      if (kTests[format](Text, p, end, Limit)) {
        StartPos = p;
        EndPos = end;
        Format = format;
        return true;
      }
    }
  }
  return false;
}
