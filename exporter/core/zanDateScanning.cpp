/*
 * Finds the first date in a text and gives its form number, its 1-based start and end, and the
 * month, day and year. ScanDateForm tries each start position from left to right and calls TryAt
 * at each. TryAt runs the enabled forms in a fixed order through TDateReader, a small value type
 * whose copies let an attempt go back to a shared point. DateFormMask turns forms off.
 * ScanDateInRange adds a century to two-digit years, and ScanDate scans the whole text.
 */
#include "exporter/core/zanDateScanning.h"

#include <algorithm>
#include <climits>

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"
#include "platform/ansicase.h"
#include "exporter/core/DateMonthNames.lex.h"

namespace {

// Form n is bit n, so bits 1 to 13 are the forms and bit 0 is unused.
constexpr unsigned FormBit(int form) { return 1u << form; }

inline bool IsDigitAt(std::string_view t, int p) {
  const unsigned char c = CharAt(t, p);
  return c >= '0' && c <= '9';
}

inline int DigitAt(std::string_view t, int p) { return CharAt(t, p) - '0'; }

// Where a token ends: the end of the range, or a character that is neither letter nor digit.
inline bool EndsToken(std::string_view t, int p) {
  // A position past the end of the cut text ends a token, so a date may end at the range's last
  // character.
  return p > static_cast<int>(t.size()) || !IsLetterOrDigit(CharAt(t, p));
}

// The reading state of one attempt: the text cut at the end of the range, the position of the
// next token and the date's separator once one has been read. Attempts that share leading
// tokens copy the state after them and go on from the copy.
struct TDateReader {
  std::string_view Text;
  int Pos;
  char Separator = 0;

  void SkipBlanks() {
    while (CharAt(Text, Pos) == ' ' || CharAt(Text, Pos) == '\t') ++Pos;
  }

  // A day is 1 to 31 in one or two digits. A digit just before it rejects it, so a number is never
  // read from its middle. "05" gives 5 and "00" fails. "45" fails because the 5 after the 4 does
  // not end the token.
  bool Day(int& day) {
    SkipBlanks();
    int p = Pos;
    if (!IsDigitAt(Text, p) || IsDigitAt(Text, p - 1)) return false;
    const int d1 = DigitAt(Text, p);
    if (d1 == 0) {
      if (!IsDigitAt(Text, p + 1) || DigitAt(Text, p + 1) == 0) return false;
      day = DigitAt(Text, p + 1);
      p += 2;
    } else if (d1 <= 3 && IsDigitAt(Text, p + 1)) {
      day = d1 * 10 + DigitAt(Text, p + 1);
      if (day >= 32) return false;
      p += 2;
    } else {
      day = d1;
      p += 1;
    }
    // An ordinal suffix: 1st, 2nd, 3rd, 4th, in any case, whatever the number.
    const unsigned char a = AsciiLowerChar(CharAt(Text, p)), b = AsciiLowerChar(CharAt(Text, p + 1));
    // The suffix is taken whatever the number, so "1th" reads as day 1.
    if ((a == 's' && b == 't') || (a == 'n' && b == 'd') || (a == 'r' && b == 'd') ||
        (a == 't' && b == 'h'))
      p += 2;
    if (!EndsToken(Text, p)) return false;
    Pos = p;
    return true;
  }

  // Reads 1 to 12. "13" reads as 1 and then fails, because the 3 does not end the token.
  bool MonthNumber(int& month) {
    SkipBlanks();
    int p = Pos;
    if (!IsDigitAt(Text, p) || IsDigitAt(Text, p - 1)) return false;
    const int d1 = DigitAt(Text, p);
    const bool second = IsDigitAt(Text, p + 1);
    if (d1 == 0) {
      if (!second || DigitAt(Text, p + 1) == 0) return false;
      month = DigitAt(Text, p + 1);
      p += 2;
    } else if (d1 == 1 && second && DigitAt(Text, p + 1) <= 2) {
      month = 10 + DigitAt(Text, p + 1);
      p += 2;
    } else {
      month = d1;
      p += 1;
    }
    if (!EndsToken(Text, p)) return false;
    Pos = p;
    return true;
  }

  bool MonthName(int& month) {
    SkipBlanks();
    int p = Pos;
    // MatchMonthName moves its position even when nothing matches, so it works on a copy and Pos
    // moves only on success.
    const int m = MatchMonthName(Text, p);
    if (m == 0) return false;
    month = m;
    Pos = p;
    return true;
  }

  // Reads exactly count digits followed by a token end, so "20051" is no four-digit year. Unlike
  // Day and MonthNumber, it does not look at the character before: in "12345-01-02" a year is read
  // from position 2.
  bool Digits(int count, int& value) {
    SkipBlanks();
    int v = 0;
    for (int k = 0; k < count; ++k) {
      if (!IsDigitAt(Text, Pos + k)) return false;
      v = v * 10 + DigitAt(Text, Pos + k);
    }
    if (!EndsToken(Text, Pos + count)) return false;
    value = v;
    Pos += count;
    return true;
  }
  bool Year4(int& year) { return Digits(4, year); }
  bool Year2(int& year) { return Digits(2, year); }

  // At most one space, then the character the test accepts.
  template <class Test>
  bool SeparatorChar(Test accept) {
    // "5 -Mar- 2005" passes, while "5  -Mar" with two spaces fails at the separator.
    const int p = CharAt(Text, Pos) == ' ' ? Pos + 1 : Pos;
    const char c = static_cast<char>(CharAt(Text, p));
    if (c == 0 || !accept(c)) return false;
    Pos = p + 1;
    return true;
  }
  bool Sep() {
    return SeparatorChar([this](char c) {
      if (c != '.' && c != '-' && c != '/') return false;
      // The first separator read is kept; SameSep then demands it, so both separators of a full
      // date match.
      Separator = c;
      return true;
    });
  }
  bool SameSep() {
    return SeparatorChar([this](char c) { return c == Separator; });
  }
  bool SameSepOrComma() {
    return SeparatorChar([this](char c) { return c == Separator || c == ','; });
  }
  // Skips blanks and one comma; the year token that follows skips blanks again.
  void OptComma() {
    SkipBlanks();
    if (CharAt(Text, Pos) == ',') ++Pos;
  }
};

struct TDateFound {
  // End is the position just after the last token read.
  int Form = 0, Month = 0, Day = 0, Year = 0, End = 0;
};

// Every attempt at one start position, in their order; Form 0 when none succeeds.
TDateFound TryAt(std::string_view t, int p, unsigned mask) {
  auto on = [mask](int form) { return (mask & FormBit(form)) != 0; };
  auto found = [](int form, int month, int day, int year, int end) {
    return TDateFound{form, month, day, year, end};
  };
  int d = 0, m = 0, y = 0;

  // Day-first attempts, in order: day, separator, month name, same separator and year (forms 1,
  // 2); then day, month number and year (form 3); then day and month name joined by blanks, with a
  // year (form 1) or without one (form 13).
  if (mask & (FormBit(1) | FormBit(2) | FormBit(3) | FormBit(13))) {
    TDateReader r{t, p};
    if (r.Day(d)) {
      const TDateReader afterDay = r;
      if (r.Sep()) {
        const TDateReader afterSep = r;
        if (r.MonthName(m) && r.SameSep()) {
          const TDateReader beforeYear = r;
          if (on(1) && r.Year4(y)) return found(1, m, d, y, r.Pos);
          r = beforeYear;
          if (on(2) && r.Year2(y)) return found(2, m, d, y, r.Pos);
        }
        r = afterSep;
        // Requiring a day over 12 leaves "05.06.2005" to the month-first form 4 below.
        if (on(3) && d > 12 && r.MonthNumber(m) && r.SameSepOrComma() && r.Year4(y))
          return found(3, m, d, y, r.Pos);
      }
      r = afterDay;
      if (r.MonthName(m)) {
        const TDateReader afterName = r;
        if (on(1)) {
          r.OptComma();
          if (r.Year4(y)) return found(1, m, d, y, r.Pos);
        }
        // Form 13 ends just after the month name, whatever follows it.
        if (on(13)) return found(13, m, d, 0, afterName.Pos);
      }
    }
  }

  // Month-number attempts: "12/25/2005" is form 4 and "12/25/05" is form 5. When no day and year
  // follow, "12/2005" is form 11.
  if (mask & (FormBit(4) | FormBit(5) | FormBit(11))) {
    TDateReader r{t, p};
    if (r.MonthNumber(m) && r.Sep()) {
      const TDateReader afterSep = r;
      if (r.Day(d) && r.SameSepOrComma()) {
        const TDateReader beforeYear = r;
        if (on(4) && r.Year4(y)) return found(4, m, d, y, r.Pos);
        r = beforeYear;
        if (on(5) && r.Year2(y)) return found(5, m, d, y, r.Pos);
      }
      r = afterSep;
      // In "32/1/2005" no day reads at position 1. At position 4, "2005" is no day either, so the
      // text reads as month 1, year 2005.
      if (on(11) && r.Year4(y)) return found(11, m, 0, y, r.Pos);
    }
  }

  // Month-name-first attempts with a separator come before those with only blanks after the name.
  if (mask & (FormBit(6) | FormBit(7) | FormBit(10) | FormBit(12))) {
    TDateReader r{t, p};
    if (r.MonthName(m)) {
      const TDateReader afterName = r;
      if (r.Sep()) {
        const TDateReader afterSep = r;
        if (r.Day(d)) {
          const TDateReader afterDay = r;
          if (r.SameSepOrComma()) {
            const TDateReader beforeYear = r;
            if (on(6) && r.Year4(y)) return found(6, m, d, y, r.Pos);
            r = beforeYear;
            if (on(7) && r.Year2(y)) return found(7, m, d, y, r.Pos);
          }
          // Form 12 ends right after the day: "March 5, then" ends at 8.
          if (on(12)) return found(12, m, d, 0, afterDay.Pos);
        }
        r = afterSep;
        if (on(10) && r.Year4(y)) return found(10, m, 0, y, r.Pos);
      }
      r = afterName;
      // "March 2005": the year follows the name with only a blank between.
      if (on(10) && r.Year4(y)) return found(10, m, 0, y, r.Pos);
      r = afterName;
      // "March 5th, 2005" gives form 6, and "March 5, 05" gives form 7.
      if (r.Day(d)) {
        const TDateReader afterDay = r;
        if (on(6)) {
          r.OptComma();
          if (r.Year4(y)) return found(6, m, d, y, r.Pos);
        }
        r = afterDay;
        if (on(7)) {
          r.OptComma();
          if (r.Year2(y)) return found(7, m, d, y, r.Pos);
        }
        if (on(12)) return found(12, m, d, 0, afterDay.Pos);
      }
    }
  }

  // Year-first attempts: "2005-12-25" is form 8 and "2005-Mar-05" is form 9. The day comes last,
  // so its end is the date's end.
  if (mask & (FormBit(8) | FormBit(9))) {
    TDateReader r{t, p};
    if (r.Year4(y) && r.Sep()) {
      const TDateReader afterSep = r;
      if (on(9) && r.MonthName(m) && r.SameSep() && r.Day(d)) return found(9, m, d, y, r.Pos);
      r = afterSep;
      if (on(8) && r.MonthNumber(m) && r.SameSep() && r.Day(d)) return found(8, m, d, y, r.Pos);
    }
  }
  return TDateFound{};
}

inline int TextLength(std::string_view text) {
  // INT_MAX - 1 keeps the scan loop's ++p past the last position within int.
  return text.size() < static_cast<size_t>(INT_MAX) ? static_cast<int>(text.size()) : INT_MAX - 1;
}

}  // namespace

unsigned DateFormMask(uint8_t flags) {
  unsigned mask = DateFormMaskAll;
  // Clears forms 4, 5, 8 and 11.
  if (flags & dsNoMonthFirstNumeric) mask &= ~0x0930u;
  // Clears forms 2, 5 and 7.
  if (flags & dsNoTwoDigitYears) mask &= ~0x00A4u;
  // Clears forms 10 to 13.
  if (flags & dsNoPartialDates) mask &= ~0x3C00u;
  return mask;
}

int ScanDateForm(std::string_view text, int& startPos, int& endPos, int& month, int& day, int& year,
                 int fromPos, int toPos, unsigned formMask) {
  // The date fields are zeroed on every call; startPos and endPos are written only when a date is
  // found.
  month = day = year = 0;
  const int last = std::min(toPos, TextLength(text));
  if (last < 1 || (formMask & DateFormMaskAll) == 0) return 0;
  // Cutting the text keeps every token inside the range. "on 5 March 2005" cut at 10 gives form 13
  // from 4 to 11.
  const std::string_view t = text.substr(0, static_cast<size_t>(last));
  // A fromPos below 1 starts at 1, and the first position with any success wins.
  for (int p = std::max(fromPos, 1); p <= last; ++p) {
    const TDateFound f = TryAt(t, p, formMask);
    if (f.Form == 0) continue;
    // Every attempt starts with a token that skips the blanks at p first.
    int start = p;
    while (CharAt(t, start) == ' ' || CharAt(t, start) == '\t') ++start;
    startPos = start;
    endPos = f.End;
    month = f.Month;
    day = f.Day;
    year = f.Year;
    return f.Form;
  }
  return 0;
}

bool ScanDateInRange(std::string_view text, int& startPos, int& endPos, int& month, int& day,
                     int& year, int fromPos, int toPos, uint8_t flags) {
  const int form =
      ScanDateForm(text, startPos, endPos, month, day, year, fromPos, toPos, DateFormMask(flags));
  // 05 becomes 2005, 69 becomes 2069 and 70 becomes 1970.
  if (form == 2 || form == 5 || form == 7) year += year < 70 ? 2000 : 1900;
  return form != 0;
}

bool ScanDate(std::string_view text, int& startPos, int& endPos, int& month, int& day, int& year,
              uint8_t flags) {
  return ScanDateInRange(text, startPos, endPos, month, day, year, 1, TextLength(text), flags);
}

int MatchMonthName(std::string_view text, int& pos) {
  // The word must end at a character that is neither letter nor digit, so "Marching" gives 0.
  return WordMatchForward(DateMonthNames, text, pos, IsLetterOrDigit);
}
