#include "components/lexicons/zanZipCodeScan.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "components/lexicons/StateOrProvinceNames.lex.h"
#include "components/lexicons/ZipPrefixes.table.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

enum TZipPrefixColumn { zcState, zcPrefixes };

constexpr int kZipPrefixCount = 1000;

// Reads the three-digit prefix at s[i..i+2] and moves i past it; -1 for anything else.
consteval int ReadPrefix(std::string_view s, size_t& i) {
  if (i + 3 > s.size()) return -1;
  int value = 0;
  for (size_t k = 0; k < 3; ++k, ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

// The row of the prefix table that owns each prefix, 0 for none. Built by the compiler from
// the rows, which it refuses to build from when a range is malformed, runs backwards or gives
// a prefix a second owner.
consteval std::array<uint8_t, kZipPrefixCount> BuildZipPrefixRows() {
  static_assert(ZipPrefixesCount < 256, "row numbers are stored in one byte");
  std::array<uint8_t, kZipPrefixCount> rows{};
  for (int row = 1; row <= ZipPrefixesCount; ++row) {
    const std::string_view list = ZipPrefixes[row][zcPrefixes];
    size_t i = 0;
    while (true) {
      const int first = ReadPrefix(list, i);
      int last = first;
      if (i < list.size() && list[i] == '-') {
        ++i;
        last = ReadPrefix(list, i);
      }
      if (first < 0 || last < first) throw "malformed ZIP prefix range";
      for (int prefix = first; prefix <= last; ++prefix) {
        if (rows[static_cast<size_t>(prefix)] != 0) throw "a ZIP prefix is listed twice";
        rows[static_cast<size_t>(prefix)] = static_cast<uint8_t>(row);
      }
      if (i == list.size()) break;
      if (list.substr(i, 2) != ", ") throw "ZIP prefix ranges are separated by \", \"";
      i += 2;
    }
  }
  return rows;
}

constexpr std::array<uint8_t, kZipPrefixCount> kZipPrefixRows = BuildZipPrefixRows();

// Moves q back over blanks down to position 1 (it may reach 0).
inline void BackOverBlanks(std::string_view text, int& q) { SkipBlanksBackward(text, q, 1); }

// Whether the characters that end at pos, upper-cased, read word; false when pos is too close
// to the start.
bool UpperWordEndsAt(std::string_view text, int pos, std::string_view word) {
  const int n = static_cast<int>(word.size());
  if (pos < n) return false;
  for (int k = 0; k < n; ++k)
    if (UpperAsciiChar(CharAt(text, pos - n + 1 + k)) != static_cast<unsigned char>(word[static_cast<size_t>(k)]))
      return false;
  return true;
}

inline bool IsLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

// A Canadian postal code whose digit stands at d (its first letter at d - 1), within l: its
// end, or 0 when the code is malformed, runs on into a letter or digit, or has no state or
// province before it.
int CanadianCodeEnd(std::string_view text, int d, int l) {
  auto at = [&](int p) { return CharAt(text, p); };
  int e;
  if (d + 5 <= l && (at(d + 2) == ' ' || at(d + 2) == '-') && IsDigitChar(at(d + 3)) &&
      IsUpperLetter(at(d + 4)) && IsDigitChar(at(d + 5))) {
    e = d + 6;  // "K1A 0B1", "K1A-0B1"
  } else if (IsDigitChar(at(d + 2)) && IsUpperLetter(at(d + 3)) && IsDigitChar(at(d + 4))) {
    e = d + 5;  // "K1A0B1"
  } else {
    return 0;
  }
  if (e <= l && IsLetterOrDigit(at(e))) return 0;

  // What stands before the code: blanks and commas, "Canada" and its comma, one line break
  // (CR LF counts as one), a closing bracket; then the state or province.
  int q = d - 2;
  BackOverBlanks(text, q);
  SkipCommasBackward(text, q, 1);
  BackOverBlanks(text, q);
  if (q > 7 && UpperWordEndsAt(text, q, "CANADA")) {
    q -= 6;
    BackOverBlanks(text, q);
    if (q > 1 && at(q) == ',') {
      --q;
      BackOverBlanks(text, q);
    }
  }
  if (q > 1 && IsLineBreak(at(q))) {
    --q;
    if (q > 1 && IsLineBreak(at(q))) --q;
    BackOverBlanks(text, q);
  }
  if (q > 1 && at(q) == ')') {
    --q;
    BackOverBlanks(text, q);
  }
  return MatchStateOrProvinceBackward(text, q) > 0 ? e : 0;
}

}  // namespace

std::string StateFromZipCode(std::string_view Zip) {
  std::string result;
  if (Zip.size() < 4) return result;
  int prefix = 0;
  for (int k = 1; k <= 3; ++k) {
    const unsigned char c = CharAt(Zip, k);
    if (!IsDigitChar(c)) return result;
    prefix = prefix * 10 + (c - '0');
  }
  const int row = kZipPrefixRows[static_cast<size_t>(prefix)];
  if (row != 0) result = ZipPrefixes[row][zcState];
  return result;
}

bool FindStateAndZip(std::string_view Text, int& StartPos, int& EndPos, int FromPos, int Limit) {
  const int length = static_cast<int>(std::min<size_t>(Text.size(), 0x7FFFFFF0));
  // The region never reaches past the text, whatever the caller passes.
  const int l = Limit == 0 ? length : std::min(Limit, length);
  auto at = [&](int p) { return CharAt(Text, p); };
  int p = std::max(FromPos, 1);
  while (p <= l) {
    while (p <= l && !IsDigitChar(at(p))) ++p;
    const int d = p;
    if (d + 4 > l) return false;  // no code of five characters fits any more
    // A code this close to the start is never reported (callers pad short pieces).
    if (d > 6) {
      if (IsUpperLetter(at(d - 1)) && IsUpperLetter(at(d + 1))) {
        if (const int e = CanadianCodeEnd(Text, d, l); e != 0) {
          StartPos = d - 1;
          EndPos = e;
          return true;
        }
      } else if (IsDigitChar(at(d + 1)) && IsDigitChar(at(d + 2)) && IsDigitChar(at(d + 3)) &&
                 IsDigitChar(at(d + 4)) && !IsLetterOrDigit(at(d - 1)) &&
                 (d + 5 > l || !IsLetterOrDigit(at(d + 5)))) {
        StartPos = d;
        EndPos = d + 5;
        // ZIP+4; only a digit after the four digits keeps them out.
        const int e = d + 5;
        if (e + 4 <= l && at(e) == '-' && IsDigitChar(at(e + 1)) && IsDigitChar(at(e + 2)) &&
            IsDigitChar(at(e + 3)) && IsDigitChar(at(e + 4)) && (e + 5 > l || !IsDigitChar(at(e + 5))))
          EndPos = e + 5;
        bool accepted = true;
        // "PO Box 12345": a box number.
        int q = StartPos - 1;
        BackOverBlanks(Text, q);
        if (q >= 4 && UpperWordEndsAt(Text, q, "BOX") && IsBlankChar(at(q - 3))) accepted = false;
        // "FIN-00100": a Finnish postal code.
        q = StartPos - 1;
        BackOverBlanks(Text, q);
        if (q >= 3) {
          if (at(q) == '-') --q;
          BackOverBlanks(Text, q);
          if (q >= 3 && at(q - 2) == 'F' && at(q - 1) == 'I' && at(q) == 'N' &&
              (q == 3 || !IsLetterOrDigit(at(q - 3))))
            accepted = false;
        }
        if (accepted) return true;
      }
    }
    p = d + 1;
  }
  return false;
}

int MatchStateOrProvinceBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(StateOrProvinceNamesBackward, Text, Pos, IsLetterOrDigit,
                           wmMissFromGivenPos);
}

void SkipCommasBackward(std::string_view Text, int& Pos, int Limit) {
  while (Pos >= Limit && CharAt(Text, Pos) == ',') --Pos;
}
