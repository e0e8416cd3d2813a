/*
 * Byte-level text helpers in the style of the Delphi run-time: positions are 1-based, 0 (or -1 for
 * array indexes) means not found, and most limits are cut to the text rather than rejected. The
 * searches funnel into FindWithin, which bounds std::string_view::find by a first and a last
 * position. The skip helpers share SkipFwd and SkipBack, which move an int position in place and
 * stop at the first refused byte. Splitting walks the text once and hands each piece to
 * HandOverPiece for unescaping, trimming and casing; JoinArray applies the matching flags when
 * joining. No function keeps state of its own; the word, blank, letter and case tests read
 * character tables defined elsewhere.
 */
#include "components/base/text/kvrStrUtils.h"

#include "platform/http.h"

#include <algorithm>
#include <cstdint>

namespace {

// Position arithmetic runs in 64 bits so that limits near INT_MAX or INT_MIN never overflow.
using P = long long;

inline P Len(std::string_view s) { return static_cast<P>(s.size()); }

// The byte at a 1-based position the caller has checked to lie inside the text.
inline unsigned char At(std::string_view s, P pos) {
  return static_cast<unsigned char>(s[static_cast<size_t>(pos - 1)]);
}

inline bool IsWordByte(unsigned char c) { return WordChars[c] != 0; }
inline bool IsBlankByte(unsigned char c) { return BlankChars[c] != 0; }
// Trimming treats every byte up to the space as blank, control bytes included, independently of
// BlankChars.
inline bool IsTrimByte(unsigned char c) { return c <= 0x20; }

void UpperInPlace(std::string& s) {
  for (char& c : s) c = static_cast<char>(UpperAsciiChar(static_cast<unsigned char>(c)));
}

void LowerInPlace(std::string& s) {
  for (char& c : s) c = static_cast<char>(LowerAsciiChar(static_cast<unsigned char>(c)));
}

// First occurrence of sub that starts at or after first and ends at or before last; the range
// is cut to the text first.
int FindWithin(std::string_view sub, std::string_view s, P first, P last) {
  // An empty sub is never found. Example: sub "ab", s "xabab", first 3, last 5: find starts at
  // index 2 and hits index 3, so 4 is returned; the match at 2 lies before first.
  if (sub.empty()) return 0;
  first = std::max<P>(first, 1);
  last = std::min<P>(last, Len(s));
  // This also rejects ranges that are empty or inverted after cutting, including a first past the
  // end of the text.
  if (last - first + 1 < Len(sub)) return 0;
  // Cutting the view at last keeps a match from running past it, so the whole of sub must fit
  // inside the range.
  const size_t p = s.substr(0, static_cast<size_t>(last)).find(sub, static_cast<size_t>(first - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

bool EqualIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToUpperChar(static_cast<unsigned char>(a[i])) != ToUpperChar(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool EqualCase(std::string_view a, std::string_view b, bool caseSensitive) {
  return caseSensitive ? a == b : EqualIgnoreCase(a, b);
}

bool MatchBytesAt(std::string_view s, int pos, std::initializer_list<char> bytes) {
  const P n = static_cast<P>(bytes.size());
  // The whole byte list must fit between pos and the end of the text; the 64-bit sum keeps a pos
  // near INT_MAX from wrapping.
  if (pos < 1 || pos + n - 1 > Len(s)) return false;
  return s.substr(static_cast<size_t>(pos - 1), bytes.size()) ==
         std::string_view(bytes.begin(), bytes.size());
}

// Forward skipper: moves pos while it is at most limit (cut to the text) and test accepts.
template <class Test>
inline void SkipFwd(std::string_view s, int& pos, P limit, Test test) {
  // A pos below 1 is left as it is. Otherwise pos ends on the first refused byte, or one past the
  // last allowed byte: with limit 5 and every byte accepted from 1, it becomes 6. A pos already
  // past the end stays unchanged, since the loop never runs.
  if (pos < 1) return;
  const P last = std::min<P>(limit, Len(s));
  P p = pos;
  while (p <= last && test(At(s, p))) ++p;
  pos = static_cast<int>(p);
}

// Backward skipper: moves pos while it is at least limit (cut to the text) and test accepts.
template <class Test>
inline void SkipBack(std::string_view s, int& pos, P limit, Test test) {
  // Mirror of SkipFwd. A pos past the end is left as it is. Otherwise the result is the first
  // refused byte going left, or one before the first allowed byte, which can be 0.
  if (pos > Len(s)) return;
  const P first = std::max<P>(limit, 1);
  P p = pos;
  while (p >= first && test(At(s, p))) --p;
  pos = static_cast<int>(p);
}

// Drops the backslash of every backslash-x pair, left to right, pairs not overlapping.
void DropBackslashBefore(std::string& p, char x) {
  // Compacts in place with a write index that never passes the read index. Example with x ',':
  // "a\,b" becomes "a,b", while a backslash before any other byte, or at the very end, is kept.
  size_t out = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\' && i + 1 < p.size() && p[i + 1] == x) ++i;
    p[out++] = p[i];
  }
  p.resize(out);
}

void HandOverPiece(std::string_view piece, char delim, int flags, std::vector<std::string>& list) {
  std::string p;
  // The unescaping path is taken only when the piece holds a backslash. Delimiter escapes are
  // dropped first, then doubled backslashes become one: "a\,b" gives "a,b" and "a\\b" gives "a\b".
  if ((flags & sfBackslashEscapes) && piece.find('\\') != std::string_view::npos) {
    // Unescaping comes before trimming: an escaped byte is still trimmed like any other.
    p.assign(piece);
    DropBackslashBefore(p, delim);
    DropBackslashBefore(p, '\\');
    if (flags & sfTrim) p.assign(TrimView(std::string_view(p)));
  } else {
    p.assign((flags & sfTrim) ? TrimView(piece) : piece);
  }
  if (p.empty() && !(flags & sfKeepEmpty)) return;
  // When both casing flags are set, upper case wins; casing runs after the empty check, so it
  // never decides whether a piece is kept.
  if (flags & sfUpperCase)
    UpperInPlace(p);
  else if (flags & sfLowerCase)
    LowerInPlace(p);
  list.push_back(std::move(p));
}

void AssignSide(std::string& side, std::string_view text, int flags) {
  // Same trim-then-case order as HandOverPiece, with upper case winning, but with no unescaping
  // and no empty check.
  side.assign((flags & sfTrim) ? TrimView(text) : text);
  if (flags & sfUpperCase)
    UpperInPlace(side);
  else if (flags & sfLowerCase)
    LowerInPlace(side);
}

}  // namespace

// ---- Delphi run-time text helpers ----

std::string Copy(std::string_view s, int index, int count) {
  // An index below 1 is taken as 1 without shortening count: Copy("abcdef", 0, 2) gives "ab". The
  // count is cut at the end: Copy("abcdef", 3, 10) gives "cdef".
  const P i = std::max<P>(index, 1);
  if (count <= 0 || i > Len(s)) return {};
  const P n = std::min<P>(count, Len(s) - i + 1);
  return std::string(s.substr(static_cast<size_t>(i - 1), static_cast<size_t>(n)));
}

int Pos(std::string_view sub, std::string_view s, int offset) {
  // An offset below 1 finds nothing rather than searching from the start.
  if (offset < 1) return 0;
  return FindWithin(sub, s, offset, Len(s));
}

void Delete(std::string& s, int index, int count) {
  // An index outside 1 to the length, or a count of 0 or less, leaves s unchanged; a count running
  // past the end deletes up to the end.
  if (index < 1 || index > Len(s) || count <= 0) return;
  const P n = std::min<P>(count, Len(s) - index + 1);
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(n));
}

void Insert(std::string_view sub, std::string& s, int index) {
  // The index is clamped, so 0 or less prepends and anything past length+1 appends.
  const P i = std::clamp<P>(index, 1, Len(s) + 1);
  s.insert(static_cast<size_t>(i - 1), sub.data(), sub.size());
}

std::string_view TrimView(std::string_view s) {
  // Returns a view into s, so it must not outlive the text it was cut from; an all-blank text
  // gives an empty view.
  size_t b = 0, e = s.size();
  while (b < e && IsTrimByte(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && IsTrimByte(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  UpperInPlace(r);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  LowerInPlace(r);
  return r;
}

bool SameText(std::string_view a, std::string_view b) { return EqualIgnoreCase(a, b); }

int HexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int StrToIntDef(std::string_view s, int def) {
  // Only spaces are skipped in front. Any other byte that is not a digit, trailing spaces
  // included, gives def.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  // The hex marks accepted are "$", a bare "x" or "X", and "0x" or "0X", each after the optional
  // sign. An empty text, a lone sign, or a mark with no digits after it gives def.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return def;
  // Hexadecimal takes the full 32 bits and wraps, as the Delphi run-time does; decimal must
  // fit an Integer.
  const uint64_t max = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = hex ? HexDigitValue(static_cast<unsigned char>(s[i]))
                      : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return def;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // The check after each digit keeps v far inside 64 bits, since v is at most max times 16 plus
    // 15 when it fails.
    if (v > max) return def;
  }
  // Negation wraps in 64 bits and the cast keeps the low 32 bits: "-2147483648" gives v =
  // 0x80000000 and so INT_MIN, and "$FFFFFFFF" gives -1.
  const uint32_t bits = static_cast<uint32_t>(negative ? (0 - v) : v);
  return static_cast<int>(static_cast<int32_t>(bits));
}

// ---- Searching ----

int LastPosUpTo(std::string_view sub, std::string_view s, int endPos) {
  if (sub.empty()) return 0;
  // endPos 0 means the whole text, and a negative endPos counts back from the end. With s "abcab",
  // sub "ab" and endPos -2, the window is "abca", so 1 is returned rather than 4.
  P e = endPos == 0 ? Len(s) : endPos < 0 ? Len(s) + 1 + endPos : std::min<P>(endPos, Len(s));
  // This also catches the negative window left by an endPos further back than the text is long.
  if (e < Len(sub)) return 0;
  const size_t p = s.substr(0, static_cast<size_t>(e)).rfind(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

// On success start is the first byte after the start marker and len the bytes up to the end
// marker. A missing start marker sets start to 0; a missing end marker leaves start at the
// start marker and len untouched. fromPos below 1 searches from the first byte.
bool FindBetweenMarkers(std::string_view startMarker, std::string_view endMarker,
                        std::string_view s, int& start, int& len, int fromPos) {
  // Example: s "a[xy]b" with markers "[" and "]": the start marker is at 2, inner is 3 and the end
  // marker is at 5, so start becomes 3 and len 2. An empty marker is never found.
  start = FindWithin(startMarker, s, fromPos, Len(s));
  if (start == 0) return false;
  const P inner = static_cast<P>(start) + Len(startMarker);
  const int e = FindWithin(endMarker, s, inner, Len(s));
  if (e == 0) return false;
  start = static_cast<int>(inner);
  len = static_cast<int>(e - inner);
  return true;
}

int FindTextOpt(std::string_view sub, std::string_view s, int options, int startPos, int endPos) {
  const P n = Len(s), m = Len(sub);
  // An empty text or sub, or a sub longer than the text, finds nothing.
  if (n == 0 || m == 0 || m > n) return 0;
  // A negative startPos counts back from the end, so with n 10, startPos -3 starts at 8. startPos
  // 0 finds nothing, whereas endPos 0 means the end of the text.
  P from = startPos < 0 ? n + 1 + startPos : startPos;
  P to = endPos == 0 ? n : endPos < 0 ? n + 1 + endPos : std::min<P>(endPos, n);
  if (from < 1 || from > n || to < 1) return 0;
  const bool ignoreCase = options & foIgnoreCase;
  // foWholeWord asks for both boundary tests, foWordStart only for the byte before, and foWordEnd
  // only for the byte after.
  const bool wantBefore = options & (foWholeWord | foWordStart);
  const bool wantAfter = options & (foWholeWord | foWordEnd);
  const std::string_view window = s.substr(0, static_cast<size_t>(to));
  // Each candidate must fit inside the window ending at to, but the boundary tests read s itself,
  // so a word byte just past to still rejects a match under foWordEnd.
  for (P p = from; p <= to - m + 1; ++p) {
    if (!ignoreCase) {
      // Exact matches: let find jump to the next candidate.
      const size_t q = window.find(sub, static_cast<size_t>(p - 1));
      // After a boundary test rejects a jumped-to candidate, the loop's ++p moves on by a single
      // byte, so overlapping candidates are still tried.
      if (q == std::string_view::npos) return 0;
      p = static_cast<P>(q) + 1;
    } else if (!EqualIgnoreCase(window.substr(static_cast<size_t>(p - 1), static_cast<size_t>(m)), sub)) {
      continue;
    }
    if (wantBefore && p > 1 && IsWordByte(At(s, p - 1))) continue;
    if (wantAfter && p + m <= n && IsWordByte(At(s, p + m))) continue;
    return static_cast<int>(p);
  }
  return 0;
}

int PosWholeWord(std::string_view sub, std::string_view s, int fromPos) {
  const P m = Len(sub);
  // Walks every exact occurrence from fromPos, resuming one byte after the previous one, so
  // overlapping occurrences are tried. The start and the end of the text count as boundaries, and
  // an empty sub finds nothing.
  for (P p = FindWithin(sub, s, fromPos, Len(s)); p != 0; p = FindWithin(sub, s, p + 1, Len(s))) {
    const bool before = p == 1 || !IsWordByte(At(s, p - 1));
    const bool after = p + m > Len(s) || !IsWordByte(At(s, p + m));
    if (before && after) return static_cast<int>(p);
  }
  return 0;
}

int PosInRange(std::string_view sub, std::string_view s, int start, int count) {
  if (count <= 0) return 0;
  // The range is start to start+count-1, and the match must end inside it: start 3, count 4
  // searches bytes 3 to 6.
  return FindWithin(sub, s, start, static_cast<P>(start) + count - 1);
}

int PosOutsideRange(std::string_view sub, std::string_view s, int exclStart, int exclLen) {
  // A 0 in either argument disables the excluded range. A match must lie wholly before exclStart
  // or begin at or after its end, so one straddling the range is skipped: exclStart 5, exclLen 3
  // searches 1 to 4, then 8 to the end.
  if (exclStart == 0 || exclLen == 0) return FindWithin(sub, s, 1, Len(s));
  if (const int p = FindWithin(sub, s, 1, static_cast<P>(exclStart) - 1)) return p;
  return FindWithin(sub, s, static_cast<P>(exclStart) + exclLen, Len(s));
}

int IndexOfTextInArray(std::string_view s, std::span<const std::string> values) {
  // Only s is trimmed, not the values. The first case-insensitive match wins among duplicates, and
  // -1 means none.
  const std::string_view t = TrimView(s);
  for (size_t i = 0; i < values.size(); ++i)
    if (EqualIgnoreCase(values[i], t)) return static_cast<int>(i);
  return -1;
}

// ---- Moving a position ----

void SkipBlanks(std::string_view s, int& pos) { SkipFwd(s, pos, Len(s), IsBlankByte); }

void SkipBlanksForward(std::string_view s, int& pos, int limit) {
  SkipFwd(s, pos, limit, IsBlankByte);
}

void SkipBlanksBackward(std::string_view s, int& pos, int limit) {
  SkipBack(s, pos, limit, IsBlankByte);
}

void SkipWordCharsForward(std::string_view s, int& pos, int limit) {
  SkipFwd(s, pos, limit, LookupWordChar);
}

void SkipWordCharsBackward(std::string_view s, int& pos, int limit) {
  SkipBack(s, pos, limit, LookupWordChar);
}

void SkipNonWordCharsForward(std::string_view s, int& pos, int limit) {
  SkipFwd(s, pos, limit, [](unsigned char c) { return !LookupWordChar(c); });
}

void SkipCharsWhile(std::string_view s, int& pos, TCharTest test) {
  SkipFwd(s, pos, Len(s), test);
}

void SkipCharsWhileForward(std::string_view s, int& pos, TCharTest test, int limit) {
  SkipFwd(s, pos, limit, test);
}

void SkipCharsWhileBackward(std::string_view s, int& pos, TCharTest test, int limit) {
  SkipBack(s, pos, limit, test);
}

void SkipToLineEnd(std::string_view s, int& pos, int limit) {
  // Leaves pos on the CR or LF itself, or one past the cut limit when there is none.
  SkipFwd(s, pos, limit, [](unsigned char c) { return c != '\r' && c != '\n'; });
}

void SkipToNextLine(std::string_view s, int& pos, int limit) {
  if (pos < 1) return;
  const P last = std::min<P>(limit, Len(s));
  P p = pos;
  while (p <= last && At(s, p) != '\r' && At(s, p) != '\n') ++p;
  if (p <= last) {
    const bool cr = At(s, p) == '\r';
    ++p;
    if (cr && p <= last && At(s, p) == '\n') ++p;
  }
  pos = static_cast<int>(p);
}

// ---- Runs and word shapes ----

namespace {

// The run scanner behind FindWordRun and FindAlnumRun: joins accepts a byte after a refused
// apostrophe.
template <class Test, class Joins>
bool FindRun(Test test, Joins joins, std::string_view s, int pos, int& start, int& len, int limit) {
  // limit 0 means the whole text. The run begins at the first accepted byte at or after pos.
  const P last = limit == 0 ? Len(s) : std::min<P>(limit, Len(s));
  P p = std::max<P>(pos, 1);
  while (p <= last && !test(At(s, p))) ++p;
  if (p > last) return false;
  const P first = p;
  while (p <= last) {
    const unsigned char c = At(s, p);
    if (test(c))
      ++p;
    else if (c == '\'' && p < last && joins(At(s, p + 1)))
      p += 2;
    else
      break;
  }
  start = static_cast<int>(first);
  len = static_cast<int>(p - first);
  return true;
}

}  // namespace

bool FindWordRun(TCharTest test, std::string_view s, int pos, int& start, int& len, int limit) {
  return FindRun(test, test, s, pos, start, len, limit);
}

bool FindAlnumRun(std::string_view s, int pos, int& start, int& len, int limit) {
  // Runs are of word bytes, and an apostrophe joins only when a letter follows it, so a digit
  // after an apostrophe ends the run.
  return FindRun(IsWordByte, [](unsigned char c) { return LetterChars[c] != 0; }, s, pos, start,
                 len, limit);
}

bool FindAlnumRunBackward(std::string_view s, int pos, int& start, int& len, int limit) {
  // No apostrophe joining here. From pos, cut to the text, it steps left over non-word bytes, then
  // over the run. start and len stay untouched when no word byte lies between limit and pos.
  const P first = std::max<P>(limit, 1);
  P p = std::min<P>(pos, Len(s));
  while (p >= first && !IsWordByte(At(s, p))) --p;
  if (p < first) return false;
  const P end = p;
  while (p >= first && IsWordByte(At(s, p))) --p;
  start = static_cast<int>(p + 1);
  len = static_cast<int>(end - p);
  return true;
}

int ClassifyWordShapeAt(std::string_view s, int pos, int& endPos) {
  int state = wsNone;
  P p = pos;
  // A pos below 1 gives wsNone with endPos equal to pos. Otherwise endPos is the first byte not
  // taken, or length+1.
  if (p >= 1) {
    for (; p <= Len(s); ++p) {
      const unsigned char c = At(s, p);
      const bool capital = UpperChars[c], small = LowerChars[c], digit = DigitChars[c];
      int next = -1;  // -1 stops the scan at p
      // A digit moves any state to wsDigits, and letters after it keep wsDigits. "McDonald" goes
      // Capital, Capitalised, then Mixed at the D. "ABC-12" stays Capital through the C, and the
      // hyphen before a digit turns it to Digits, so endPos is 7.
      if (digit) {
        next = wsDigits;
      } else if (capital || small) {
        switch (state) {
          case wsNone: next = capital ? wsCapital : wsLower; break;
          case wsLower: next = capital ? wsMixed : wsLower; break;
          case wsCapital: next = capital ? wsCapital : wsCapitalised; break;
          case wsCapitalised: next = capital ? wsMixed : wsCapitalised; break;
          default: next = state; break;  // Mixed and Digits keep their state
        }
      } else if (state == wsCapital && c == '-' && p < Len(s) && DigitChars[At(s, p + 1)]) {
        next = wsDigits;
      } else if (state == wsDigits && c == '\'') {
        next = wsDigits;
      }
      if (next < 0) break;
      state = next;
    }
  }
  endPos = static_cast<int>(p);
  return state;
}

int ClassifyWordShape(std::string_view s, int pos) {
  int endPos;
  return ClassifyWordShapeAt(s, pos, endPos);
}

// ---- Fixed bytes at a position ----

bool MatchCharsAt3(std::string_view s, int pos, char c1, char c2, char c3) {
  return MatchBytesAt(s, pos, {c1, c2, c3});
}

bool MatchCharsAt5(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5) {
  return MatchBytesAt(s, pos, {c1, c2, c3, c4, c5});
}

bool MatchCharsAt6(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5,
                   char c6) {
  return MatchBytesAt(s, pos, {c1, c2, c3, c4, c5, c6});
}

bool MatchCharsAt7(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5,
                   char c6, char c7) {
  return MatchBytesAt(s, pos, {c1, c2, c3, c4, c5, c6, c7});
}

bool MatchCharsAt8(std::string_view s, int pos, char c1, char c2, char c3, char c4, char c5,
                   char c6, char c7, char c8) {
  return MatchBytesAt(s, pos, {c1, c2, c3, c4, c5, c6, c7, c8});
}

bool MatchCharsAt7IgnoreCase(std::string_view s, int pos, char c1, char c2, char c3, char c4,
                             char c5, char c6, char c7) {
  // Seven bytes from pos must fit in the text, the last one at pos plus 6.
  if (pos < 1 || static_cast<P>(pos) + 6 > Len(s)) return false;
  const char want[] = {c1, c2, c3, c4, c5, c6, c7};
  return EqualIgnoreCase(s.substr(static_cast<size_t>(pos - 1), 7), std::string_view(want, 7));
}

// ---- Prefixes and suffixes ----

bool StartsWithText(std::string_view prefix, std::string_view s, bool caseSensitive) {
  // An empty prefix never matches, so EnsurePrefix with one returns s as it was, and RemovePrefix
  // and CutPrefix change nothing.
  if (prefix.empty() || prefix.size() > s.size()) return false;
  return EqualCase(s.substr(0, prefix.size()), prefix, caseSensitive);
}

bool EndsWithText(std::string_view suffix, std::string_view s, bool caseSensitive) {
  if (suffix.empty() || suffix.size() > s.size()) return false;
  return EqualCase(s.substr(s.size() - suffix.size()), suffix, caseSensitive);
}

std::string EnsurePrefix(std::string_view prefix, std::string_view s, bool caseSensitive) {
  if (StartsWithText(prefix, s, caseSensitive)) return std::string(s);
  std::string r;
  r.reserve(prefix.size() + s.size());
  r.append(prefix).append(s);
  return r;
}

std::string RemovePrefix(std::string_view prefix, std::string_view s, bool caseSensitive) {
  if (StartsWithText(prefix, s, caseSensitive)) return std::string(s.substr(prefix.size()));
  return std::string(s);
}

std::string EnsureSuffix(std::string_view suffix, std::string_view s, bool caseSensitive) {
  if (EndsWithText(suffix, s, caseSensitive)) return std::string(s);
  std::string r;
  r.reserve(s.size() + suffix.size());
  r.append(s).append(suffix);
  return r;
}

std::string RemoveSuffix(std::string_view suffix, std::string_view s, bool caseSensitive) {
  if (EndsWithText(suffix, s, caseSensitive))
    return std::string(s.substr(0, s.size() - suffix.size()));
  return std::string(s);
}

bool CutPrefix(std::string_view prefix, std::string& s, bool caseSensitive) {
  if (!StartsWithText(prefix, s, caseSensitive)) return false;
  s.erase(0, prefix.size());
  return true;
}

// ---- Blanks ----

bool IsBlank(std::string_view s) {
  // An empty text counts as blank.
  for (char c : s)
    if (!IsBlankByte(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsNotBlank(std::string_view s) { return !IsBlank(s); }

std::string CollapseBlanks(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  // Blanks before the first word and after the last are dropped, and each inner run becomes one
  // space: with spaces as blanks, "  a   b  " gives "a b".
  enum { BeforeFirstWord, InWord, InBlanks } state = BeforeFirstWord;
  for (char c : s) {
    if (IsBlankByte(static_cast<unsigned char>(c))) {
      if (state == InWord) state = InBlanks;
      continue;
    }
    if (state == InBlanks) r += ' ';
    r += c;
    state = InWord;
  }
  return r;
}

// ---- Quoting and escaping ----

std::string QuoteString(std::string_view s, char q) {
  std::string r;
  // Each q inside is doubled and the whole is wrapped in q: "it's" with an apostrophe as q gives
  // 'it''s'.
  r.reserve(s.size() + static_cast<size_t>(std::count(s.begin(), s.end(), q)) + 2);
  r += q;
  for (char c : s) {
    if (c == q) r += q;
    r += c;
  }
  r += q;
  return r;
}

// A quoted string opens at pos (which must lie before the last byte) with q; a doubled q stands
// for one q. On success pos moves past the closing q. value is cleared in every case first.
bool ExtractQuotedAt(std::string_view s, int& pos, std::string& value, char q) {
  value.clear();
  // The opening quote must not be the last byte, since no room would be left for a closing one.
  if (pos < 1 || pos >= Len(s) || s[static_cast<size_t>(pos - 1)] != q) return false;
  // Find the closing quote before building anything, so a failure allocates nothing.
  size_t i = static_cast<size_t>(pos);  // 0-based index of the byte after the opening quote
  size_t doubled = 0;
  // Example: "'a''b'x" from pos 1: the doubled quote at 3 and 4 is passed over, and the closing
  // quote is at 6, so value becomes a'b and pos moves to 7, the x. A text ending inside the quotes
  // fails with pos unchanged.
  for (;; ++i) {
    if (i >= s.size()) return false;
    if (s[i] != q) continue;
    if (i + 1 < s.size() && s[i + 1] == q) {
      ++doubled;
      ++i;
      continue;
    }
    break;
  }
  const size_t open = static_cast<size_t>(pos);
  value.reserve(i - open - doubled);
  for (size_t j = open; j < i; ++j) {
    value += s[j];
    // Skipping the second byte of each doubled q keeps one; every q before i is part of a pair, as
    // the search above guarantees.
    if (s[j] == q) ++j;
  }
  pos = static_cast<int>(i + 2);
  return true;
}

std::string EscapeChars(std::string_view s, char c, char esc) {
  size_t extra = 0;
  // Both c and the escape byte itself are escaped: with c ',' and a backslash as esc, "a,b\" gives
  // "a\,b\\". With nothing to escape, the text is copied as it stands.
  for (char b : s) extra += (b == c || b == esc);
  if (extra == 0) return std::string(s);
  std::string r;
  r.reserve(s.size() + extra);
  for (char b : s) {
    if (b == c || b == esc) r += esc;
    r += b;
  }
  return r;
}

std::string EscapeMatchingChars(std::string_view s, TCharTest test, char esc) {
  // A byte is escaped when test accepts it or it is esc itself, so esc need not be in the test's
  // set: "1.5" with the regular-expression test gives "1\.5".
  auto needs = [&](char b) { return b == esc || test(static_cast<unsigned char>(b)); };
  size_t extra = 0;
  for (char b : s) extra += needs(b);
  std::string r;
  r.reserve(s.size() + extra);
  for (char b : s) {
    if (needs(b)) r += esc;
    r += b;
  }
  return r;
}

// One form encoding for the whole system: the HTTP layer's, which builds form bodies with it.
bool IsURLEscapeChar(unsigned char b) { return http::IsURLEscapeChar(b); }

std::string URLEncode(std::string_view s) { return http::URLEncode(s); }

std::string ServerOfURL(std::string_view URL) {
  std::string_view server = URL;
  if (std::size_t scheme = server.find("://"); scheme != std::string_view::npos) server.remove_prefix(scheme + 3);
  server = server.substr(0, server.find_first_of("/?#"));
  if (std::size_t at = server.rfind('@'); at != std::string_view::npos) server.remove_prefix(at + 1);
  return std::string(server);
}

std::string URLDecode(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '%') {
      r += s[i++];
      continue;
    }
    // The escape takes up to two bytes after the "%"; all of them must be hex digits.
    const size_t n = std::min<size_t>(2, s.size() - i - 1);
    int value = n > 0 ? 0 : -1;
    for (size_t k = 1; k <= n && value >= 0; ++k) {
      const int d = HexDigitValue(static_cast<unsigned char>(s[i + k]));
      value = d < 0 ? -1 : value * 16 + d;
    }
    if (value >= 1) r += static_cast<char>(value);
    i += 1 + n;
  }
  return r;
}

// ---- Splitting and joining ----

// Pieces open at the first byte that is no delimiter; with sfBackslashEscapes a backslash makes
// the byte after it ordinary. Two delimiters in a row (or one at the start) give an empty piece
// only under sfKeepEmpty; a trailing delimiter gives none. Each piece is unescaped, trimmed,
// dropped when empty (unless sfKeepEmpty) and cased, in that order.
void SplitIntoStrings(std::string_view s, char delim, std::vector<std::string>& list, int flags) {
  // Example with sfBackslashEscapes, sfTrim and ',': "a\,b, ,c" gives "a,b" and "c". With
  // sfKeepEmpty as well, it gives "a,b", "" and "c".
  const bool escapes = flags & sfBackslashEscapes;
  size_t open = std::string_view::npos;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (escapes && c == '\\') {
      if (open == std::string_view::npos) open = i;
      // A backslash takes the byte after it into the piece whatever that byte is, so an escaped
      // delimiter does not split. A backslash at the very end stays in the last piece.
      i += 2;
      continue;
    }
    if (c == delim) {
      if (open != std::string_view::npos) {
        HandOverPiece(s.substr(open, i - open), delim, flags, list);
        open = std::string_view::npos;
      } else if (flags & sfKeepEmpty) {
        HandOverPiece({}, delim, flags, list);
      }
      ++i;
      continue;
    }
    if (open == std::string_view::npos) open = i;
    ++i;
  }
  if (open != std::string_view::npos) HandOverPiece(s.substr(open), delim, flags, list);
}

std::vector<std::string> SplitToList(std::string_view s, char delim, int flags) {
  std::vector<std::string> list;
  SplitIntoStrings(s, delim, list, flags);
  return list;
}

std::string JoinArray(std::span<const std::string> values, std::string_view separator, int flags) {
  size_t size = 0;
  // The reserve counts one separator per item, one more than is used, and serves only as a size
  // hint.
  for (const std::string& v : values) size += v.size() + separator.size();
  std::string r;
  r.reserve(size);
  bool any = false;
  for (const std::string& v : values) {
    const std::string_view item = (flags & jfTrim) ? TrimView(v) : std::string_view(v);
    if ((flags & jfSkipEmpty) && item.empty()) continue;  // casing never empties an item
    if (any) r.append(separator);
    any = true;
    const size_t at = r.size();
    r.append(item);
    // Casing runs only over the item just appended, never over a separator, and upper case wins
    // when both flags are set. Example: " a ", "" and "B" with ", ", jfTrim, jfSkipEmpty and
    // jfLowerCase give "a, b".
    for (size_t k = at; k < r.size(); ++k) {
      const unsigned char b = static_cast<unsigned char>(r[k]);
      if (flags & jfUpperCase)
        r[k] = static_cast<char>(UpperAsciiChar(b));
      else if (flags & jfLowerCase)
        r[k] = static_cast<char>(LowerAsciiChar(b));
    }
  }
  return r;
}

std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator,
                        int flags) {
  return JoinArray(list, separator, flags);
}

// Without c in s, left and right keep their values and the answer is false. Otherwise both are
// assigned, and the answer is whether both are non-empty (always true under sfKeepEmpty).
bool SplitAtFirst(std::string_view s, char c, std::string& left, std::string& right, int flags) {
  // Splits at the first c only: "k=v=w" at '=' gives "k" and "v=w".
  const size_t p = s.find(c);
  if (p == std::string_view::npos) return false;
  AssignSide(left, s.substr(0, p), flags);
  AssignSide(right, s.substr(p + 1), flags);
  return (flags & sfKeepEmpty) || (!left.empty() && !right.empty());
}

std::string CopyBefore(std::string_view s, int pos) {
  // With pos on the separator, both helpers leave it out: in "key=val" with pos 4, CopyBefore
  // gives "key" and CopyAfter gives "val".
  return pos <= 1 ? std::string() : Copy(s, 1, pos - 1);
}

std::string CopyAfter(std::string_view s, int pos) {
  // A pos of 0 or less returns the whole text, and a pos at or past the last byte gives an empty
  // text.
  const P from = std::max<P>(static_cast<P>(pos) + 1, 1);
  if (from > Len(s)) return {};
  return std::string(s.substr(static_cast<size_t>(from - 1)));
}

// ---- Identifiers, versions and defaults ----

void SetStrLength(int length, std::string& s) { s.resize(length > 0 ? static_cast<size_t>(length) : 0); }

bool IsByteOrderMark(std::string_view s) {
  // True only when the whole text equals one of the three byte sequences; a mark followed by more
  // bytes does not count.
  return s == "\xEF\xBB\xBF" || s == "\xFE\xFF" || s == "\xFF\xFE";
}

std::string ExtractHexDigits(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    // Keeps only the hex digits, upper-cased: "1a-2B" gives "1A2B".
    const unsigned char u = UpperAsciiChar(static_cast<unsigned char>(c));
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')) r += static_cast<char>(u);
  }
  return r;
}

bool SameHexDigits(std::string_view a, std::string_view b) {
  const std::string ha = ExtractHexDigits(a);
  // A text with no hex digits never matches, even against another such text: "ab-cd" and "ABCD"
  // match, but two empty texts do not.
  return !ha.empty() && ha == ExtractHexDigits(b);
}

// Parts are split at the full stop, trimmed, empty inner parts kept; the first four count, as
// integers (anything else is 0). Positive means b is the newer version.
int CompareVersions(std::string_view a, std::string_view b) {
  // Example: "1.2" against "1.10" compares 1 with 1, then 2 with 10, and returns 1. "1..3" reads
  // as 1, 0, 3; a part that is not a number counts as 0, and parts past the fourth are ignored.
  const std::vector<std::string> pa = SplitToList(a, '.', sfTrim | sfKeepEmpty);
  const std::vector<std::string> pb = SplitToList(b, '.', sfTrim | sfKeepEmpty);
  for (size_t i = 0; i < 4; ++i) {
    const int va = i < pa.size() ? StrToIntDef(pa[i], 0) : 0;
    const int vb = i < pb.size() ? StrToIntDef(pb[i], 0) : 0;
    if (va != vb) return vb > va ? 1 : -1;
  }
  return 0;
}

std::string FirstNonEmpty(std::string_view s1, std::string_view s2, std::string_view s3,
                          std::string_view s4, std::string_view s5, std::string_view s6) {
  // Returns the first of s1 to s5 that is not empty, or else s6 as it is, which may itself be
  // empty.
  for (std::string_view v : {s1, s2, s3, s4, s5})
    if (!v.empty()) return std::string(v);
  return std::string(s6);
}
