#include "components/lexicons/zanCityStateZip.h"

#include <algorithm>

#include "components/lexicons/CityNameWords.lex.h"
#include "components/lexicons/zanZipCodeScan.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/text/zanContactStateScan.h"

namespace {

constexpr int kKnownCityPrefixWord = 1;
constexpr int kKnownCityName = 2;

// The cell is worked on behind six spaces, so that a code at its very start lies where the
// code finder looks.
constexpr std::string_view kCellPadding = "      ";
constexpr int kCellPaddingLength = static_cast<int>(kCellPadding.size());

inline bool IsLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

inline int TextLength(std::string_view text) {
  return static_cast<int>(std::min<size_t>(text.size(), 0x7FFFFFF0));
}

// The first letter of a word of one to three letters, beginning with a capital, that ends
// just before the full stop at dot and lies at or after low: a word written short ("St.",
// "Ft.", "Mt."). 0 for none.
int ShortWordBeforeDot(std::string_view text, int dot, int low) {
  int w = dot - 1;
  while (w >= low && w >= 1 && IsLetter(CharAt(text, w))) --w;
  ++w;
  const int letters = dot - w;
  if (letters < 1 || letters > 3 || !IsUpperLetter(CharAt(text, w))) return 0;
  return w;
}

// The city of a line, read back from before the separator of its state; before is the last
// character ahead of that separator. True with cityStart and city set.
bool ReadCityBefore(std::string_view text, int before, int lineStart, int& cityStart,
                    std::string& city) {
  auto take = [&](int first) {
    cityStart = first;
    city = Trim(Copy(text, first, before - first + 1));
    return true;
  };
  // The letters of the word that ends at p: p moves to its first letter, not below lineStart.
  auto backOverLetters = [&](int& p) {
    while (p > lineStart && IsLetter(CharAt(text, p - 1))) --p;
  };
  auto beginsLine = [&](int first) { return first == lineStart || IsLineBreak(CharAt(text, first - 1)); };

  int p = before;
  SkipBlanksBackward(text, p, lineStart);

  // A known multi-word city, taken when nothing but blanks stands before it on its line. The
  // stretch bounds every step back, the word lists' too: a city that begins before it is
  // no part of this stretch.
  int k = p;
  if (MatchCityNameBackward(text, k) == kKnownCityName && k + 1 >= lineStart) {
    const int first = k + 1;
    SkipBlanksBackward(text, k, lineStart);
    if (k <= lineStart || IsLineBreak(CharAt(text, k))) return take(first);
  }

  // One word that begins its line.
  if (p <= lineStart || !IsLetter(CharAt(text, p))) return false;
  backOverLetters(p);
  if (beginsLine(p)) return take(p);

  // Two words.
  --p;
  if (p <= lineStart) return false;
  SkipBlanksBackward(text, p, lineStart);
  // A first word written short ("St. Louis") is part of the name, not the end of it.
  if (CharAt(text, p) == '.') {
    const int w = ShortWordBeforeDot(text, p, lineStart);
    if (w != 0 && beginsLine(w)) return take(w);
  }
  if (p <= lineStart || !IsLetter(CharAt(text, p))) return false;
  backOverLetters(p);
  if (beginsLine(p)) return take(p);

  // A beginning word such as "San" or "Fort" and the two words after it.
  --p;
  SkipBlanksBackward(text, p, lineStart);
  if (p <= lineStart) return false;
  if (MatchCityNameBackward(text, p) == kKnownCityPrefixWord && p + 1 >= lineStart &&
      (p <= lineStart || IsLineBreak(CharAt(text, p))))
    return take(p + 1);
  return false;
}

}  // namespace

bool ParseCityStateZipLine(std::string_view Text, int& CityStart, int& StateEnd,
                           TCityCluster& Cluster, int LineStart, int Limit) {
  Cluster = TCityCluster{};
  // Nothing lies beyond the text: a stretch that claims more ends with it.
  const int limit = std::min(Limit, TextLength(Text));
  int j = std::max(LineStart, 1);
  while (true) {
    int next = j + 1;
    const unsigned char separator = CharAt(Text, j);
    if (separator == ',' || separator == ' ') {
      const int before = j - 1;
      ++j;
      SkipBlanksForward(Text, j, limit);
      next = j;
      if (j > limit) return false;
      if (ScanStateAndCountry(Text, j, limit, Cluster.State, Cluster.Country)) {
        // The state must end the line.
        if (separator == ',') StateEnd = j;
        int after = j;
        SkipBlanksForward(Text, after, limit);
        if (after >= limit || IsLineBreak(CharAt(Text, after))) {
          StateEnd = j;
          if (ReadCityBefore(Text, before, LineStart, CityStart, Cluster.City)) return true;
        }
      }
    }
    // A separator at the limit itself is never tested.
    if (next >= limit) return false;
    j = next;
  }
}

bool SplitCityStateZipCell(std::string_view Cell, std::string& City, std::string& State,
                           std::string& Zip, std::string& Country, int& RestEnd, int& CityEnd) {
  std::string t;
  t.reserve(kCellPadding.size() + Cell.size());
  t.append(kCellPadding).append(Cell);
  const int n = TextLength(t);
  bool stateFound = false, cityFound = false, zipFound = false;
  int r = n;
  City.clear();
  State.clear();
  Zip.clear();
  Country.clear();
  // Positions go back to the caller's cell.
  auto finish = [&](bool result) {
    RestEnd -= kCellPaddingLength;
    CityEnd -= kCellPaddingLength;
    return result;
  };

  // The code, and a state and a country written after it.
  int s = 0, e = 0;
  if (FindStateAndZip(t, s, e, 1, 0)) {
    int p = e;
    if (p <= n) SkipCellSeparators(t, p);
    if (p < n) {
      int q = p;
      if (ScanStateAndCountry(t, q, n + 1, State, Country)) {
        stateFound = true;
        if (q <= n) SkipCellSeparators(t, q);
        p = q;
      }
    }
    if (p < n) {
      int q = p;
      if (ScanCountryNameAfterComma(t, q, n + 1, Country)) {
        if (q <= n) SkipCellSeparators(t, q);
        p = q;
      }
    }
    // The code is the cell's ZIP code only when nothing else follows it.
    if (p > n) {
      zipFound = true;
      Zip = FormatCanadianPostalCode(Copy(t, s, e - s));
      r = s - 1;
      SkipBlanksBackward(t, r, 1);
      RestEnd = std::max(r, 1);
      if (r < 1) return finish(true);
    }
  }

  // The state before the code (or at the end of the cell).
  int p = r;
  if (zipFound && CharAt(t, p) == ',') --p;
  SkipBlanksBackward(t, p, 1);
  if (!stateFound && ScanStateAndCountryBackward(t, p, 0, State, Country)) {
    stateFound = true;
    if (p >= 1) SkipBlanksBackward(t, p, 1);
    r = p;
    RestEnd = std::max(r, 1);
    if (r < 1) return finish(true);
  }

  // The city before the state: letters, with blanks and apostrophes inside.
  p = r;
  if (stateFound && CharAt(t, p) == ',') --p;
  SkipBlanksBackward(t, p, 1);
  if (p > 1 && IsLetter(CharAt(t, p))) {
    CityEnd = p;
    int first = p;
    for (int i = p - 1; i >= 1; --i) {
      const unsigned char c = CharAt(t, i);
      if (IsLetter(c)) {
        first = i;
      } else if (IsBlankChar(c) || c == '\'') {
        continue;
      } else if (c == '-' && IsLetter(CharAt(t, i - 1)) && IsLetter(CharAt(t, i + 1))) {
        continue;  // "Winston-Salem" is one name
      } else {
        // A first word written short ("St. Louis") belongs to the city; a full stop anywhere
        // else, a digit, a comma or any other hyphen ends it.
        if (c == '.') {
          const int w = ShortWordBeforeDot(t, i, 1);
          int before = w - 1;
          SkipBlanksBackward(t, before, 1);
          const unsigned char b = CharAt(t, before);
          if (w != 0 && !IsLetter(b) && b != '\'') first = w;
        }
        break;
      }
    }
    if (CityEnd > first) {
      City = Copy(t, first, CityEnd - first + 1);
      cityFound = true;
      int q = first - 1;
      SkipBlanksBackward(t, q, 1);
      RestEnd = std::max(q, 1);
    }
  }
  return finish(stateFound || cityFound || zipFound);
}

int MatchCityNameBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(CityNameWordsBackward, Text, Pos, IsLetterOrDigit, wmMissFromGivenPos);
}

std::string FormatCanadianPostalCode(std::string_view Code) {
  const int length = TextLength(Code);
  if (length < 2 || !IsUpperLetter(CharAt(Code, 1))) return std::string(Code);
  return Copy(Code, 1, 3) + " " + Copy(Code, length - 2, 3);
}

bool IsCellSeparator(unsigned char Ch) {
  switch (Ch) {
    case '\t': case '\n': case '\r': case ' ': case ',': case '.': case ';':
      return true;
    default:
      return false;
  }
}

void SkipCellSeparators(std::string_view Text, int& Pos) {
  const int length = TextLength(Text);
  while (Pos >= 1 && Pos <= length && IsCellSeparator(CharAt(Text, Pos))) ++Pos;
}
