#include "capture/parser/titles/zanTitleParser.h"

#include <algorithm>
#include <cstring>

#include "components/lexicons/zanTitleTerms.h"
#include "components/lexicons/zanTitleWordTests.h"
#include "capture/parser/extractor/ixoParser.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

TTitleTermMatcher TitleTermMatcher = MatchTitleTermAt;

namespace {


bool IsLetterAt(std::string_view s, int i) {
  const unsigned char c = CharAt(s, i);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigitAt(std::string_view s, int i) {
  const unsigned char c = CharAt(s, i);
  return c >= '0' && c <= '9';
}
bool IsLetterOrDigitAt(std::string_view s, int i) { return IsLetterAt(s, i) || IsDigitAt(s, i); }

constexpr int kNoun = 0x0100;
constexpr int kNotFirst = 0x0010;
constexpr int kNotLast = 0x0020;
constexpr int kProperCase = 0x0040;
constexpr int kUpperCase = 0x0080;
constexpr int kOfWord = 0x4000;
constexpr int kModifier = 0x0200;
constexpr int kField = 0x0800;

// Next state by state and word class (noun, modifier, department, field, region, connector,
// "of", agent noun); -1: no transition.
constexpr int kTransitions[12][8] = {
    {7, 1, 8, 2, 11, -1, -1, 2},   {7, 1, 1, 1, 1, -1, -1, 7},    {7, 1, 8, 8, 11, 3, 4, 7},
    {-1, -1, 8, 8, -1, -1, -1, -1}, {7, -1, 10, 10, 10, -1, -1, 7}, {-1, -1, 8, 8, 8, -1, -1, -1},
    {7, 1, 10, 10, 10, -1, -1, 7},  {7, 9, 10, 10, 10, 6, 4, 7},    {7, 1, 8, 8, 8, 5, -1, 7},
    {-1, 9, 10, 10, 10, -1, 4, -1}, {7, 10, 10, 10, 10, 6, -1, 7},  {7, 1, 8, 2, 11, -1, -1, 7}};
// Accepting states by mode: the modes differ only in state 8 (a business area alone).
constexpr bool kAccepting[2][12] = {{false, false, false, false, false, false, false, true, true, true, true, false},
                                    {false, false, false, false, false, false, false, true, false, true, true, false}};

// Characters a title may run over: letters, digits, TAB, space, & ' ( ) , - / and the soft
// hyphen. Anything else breaks a title off.
bool IsHardBreak(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
  if (c == 173) return false;
  return c == 0 || std::strchr("\t &'(),-/", c) == nullptr;
}

}  // namespace

int ClassifyTitleWord(std::string_view Text, std::string_view LowerText, int Pos, int& Len) {
  Len = 0;
  int flags = TitleTermMatcher(LowerText, Pos, Len);
  if (flags != 0) return flags;
  const std::string_view L = LowerText;
  const int limit = std::min(Pos + 32, Length(L));
  bool wordEnds = false;
  if (IsLetterAt(L, Pos)) {
    int j = Pos;
    while (j <= limit && IsLetterAt(L, j)) ++j;
    // The word must end within the reading limit: a letter after it would still be this word.
    if (!IsLetterAt(L, j)) {
      wordEnds = true;
      Len = j - Pos;
      flags = ClassifyTitleWordSuffix(L, Pos, Len);
    }
  }
  if (flags == 0 && Len >= 2 && Len <= 4) flags = IsTitleAcronymInContext(Text, L, Pos, Len);
  if (flags == 0 && wordEnds && Len > 4 && CharAt(L, Pos + Len - 1) == 's') {
    // A plural: its singular's classes, but a plural role noun only qualifies a title.
    const std::string singular = std::string(L.substr(static_cast<size_t>(Pos - 1), static_cast<size_t>(Len - 1))) + " ";
    int singularLen = 0;
    flags = TitleTermMatcher(singular, 1, singularLen);
    if (flags & kNoun) flags = (flags & ~kNoun) | kField;
  }
  return flags;
}

bool MatchesTermCase(std::string_view Text, int Start, int Len, bool ProperCase, bool UpperCase) {
  if (!ProperCase && !UpperCase) return true;
  const int last = Start + Len - 1;
  if (UpperCase && !ProperCase) {
    for (int i = Start; i <= last; ++i) {
      const unsigned char c = CharAt(Text, i);
      if (c >= 'a' && c <= 'z') return false;
    }
    return true;
  }
  for (int i = Start; i <= last; ++i) {
    if (!IsLetterAt(Text, i)) continue;
    const bool wordStart = i == Start || !IsLetterAt(Text, i - 1);
    const unsigned char c = CharAt(Text, i);
    const bool lower = c >= 'a' && c <= 'z';
    if (wordStart && lower) return false;
    if (!UpperCase && !wordStart && !lower) return false;
  }
  return true;
}

void ScanTitleWords(std::string_view T, std::string_view L, TTitleWordList& List, int Start, int End) {
  int i = Start;
  bool atWordStart = true;
  int gap = 0;
  int lastFlags = 0;
  bool afterComma = false;
  while (i <= End) {
    int flags = 0;
    int length = 0;
    if (atWordStart) flags = ClassifyTitleWord(T, L, i, length);
    const int wordStart = i;
    const unsigned char c = CharAt(T, i);
    atWordStart = !IsLetterOrDigitAt(T, i);
    if (atWordStart) ++gap;
    // A title may go on over a line break after "Vice President," or after "of".
    if (IsHardBreak(c) && !(c == 7 && afterComma)) gap = 10;
    afterComma = c == ',' || (flags & kOfWord) != 0;
    // A term that runs on into a letter is only the start of a longer word.
    if (flags > 0 && IsLetterAt(T, i + length)) flags = 0;
    if (flags == 0) ++i;
    bool accepted = flags > 0 && MatchesTermCase(T, wordStart, length, flags & kProperCase, flags & kUpperCase);
    // "Engineer I", not the pronoun at the start of a sentence.
    if (accepted && length == 1 && CharAt(T, wordStart) == 'I')
      accepted = wordStart - 2 >= Start && CharAt(T, wordStart - 1) == ' ' && IsLetterAt(T, wordStart - 2);
    if (!accepted && !List.empty() && (List.back().Flags & kNoun) && IsDigitAt(T, wordStart)) {
      // "Engineer 2": a digit after a role noun is a rank.
      const unsigned char next = CharAt(T, wordStart + 1);
      if (wordStart + 1 > End || next == '\t' || next == '\n' || next == '\r' || next == ' ' || next == ',') {
        accepted = true;
        flags = kModifier;
        length = 1;
      }
    }
    if (accepted && (flags & kNoun) && wordStart + length + 3 < End &&
        L.substr(static_cast<size_t>(wordStart + length - 1), 3) == "'s ") {
      // "Director's Assistant" reads as one title when a role noun follows the possessive.
      int nextLength = 0;
      if (ClassifyTitleWord(T, L, wordStart + length + 3, nextLength) & kNoun) length += 2;
    }
    if (accepted) {
      List.push_back({wordStart, length, flags});
      i = wordStart + length;
      gap = 0;
      lastFlags = flags;
    } else if (lastFlags > 0 && (gap > 4 || IsLetterOrDigitAt(T, wordStart))) {
      List.push_back({wordStart, 1, 0});
      lastFlags = flags;
    }
    // A term whose case does not fit is passed over like any other character.
    if (i <= wordStart) i = wordStart + 1;
  }
}

void BuildTitleWordList(std::string_view Text, TTitleWordList& List) {
  // Room past the end, so that the lexicon may look beyond the last word.
  const std::string lower = LowerCase(Text) + std::string(100, ' ');
  ScanTitleWords(Text, lower, List, 1, Length(Text));
}

// ---- The robot ----

int TTitleParserRobot::PathEnd(int Depth, int State) {
  // The last accepted word reachable from Depth in State; -1 when none. LongestTitlePath(d, s,
  // b) is max(b, PathEnd(d, s)), so each (depth, state) of one search start is walked once.
  if (Depth - FStart > 15 || Depth >= static_cast<int>(FList->size())) return -1;
  int& memo = FMemo[Depth - FStart][State];
  if (memo != -2) return memo;
  const int c = (*FList)[static_cast<size_t>(Depth)].Flags;
  int result = -1;
  if (c > 0) {
    for (int k = 0; k < 8; ++k) {
      if (!(c & (kNoun << k))) continue;
      const int next = kTransitions[State][k];
      if (next < 0) continue;
      if (kAccepting[FMode][next] && !(c & kNotLast)) result = std::max(result, Depth);
      result = std::max(result, PathEnd(Depth + 1, next));
    }
  }
  memo = result;
  return result;
}

int TTitleParserRobot::LongestTitlePath(int Depth, int State, int Best) {
  std::fill(&FMemo[0][0], &FMemo[0][0] + 16 * 12, -2);
  return std::max(Best, PathEnd(Depth, State));
}

bool TTitleParserRobot::Run(std::string_view Text, TTitleWordList& List, TStringList* Strings, int Mode, int& Pos,
                            int& Len, bool StopAtFirst) {
  FList = &List;
  FMode = Mode == 0 ? 0 : 1;
  List.push_back({});
  bool result = false;
  int k = 0;
  const int count = static_cast<int>(List.size());
  while (k < count) {
    FStart = k;
    const int best = (List[static_cast<size_t>(k)].Flags & kNotFirst) ? -1 : LongestTitlePath(k, 0, -1);
    if (best < 0) {
      ++k;
      continue;
    }
    const int a = List[static_cast<size_t>(k)].Position;
    const TTitleWord& last = List[static_cast<size_t>(best)];
    k = best + 1;
    int len = last.Position + last.Length - a;
    if (len <= 0) continue;
    ExtendTitleOverParen(Text, a, len);
    result = true;
    Pos = a;
    Len = len;
    if (Strings) Strings->AddObject(Copy(Text, a, len), ObjectFromInt(a));
    if (StopAtFirst) break;
  }
  FList = nullptr;
  return result;
}

bool RunTitleRobot(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, TStringList* Strings,
                   int Mode, int& Pos, int& Len, bool StopAtFirst) {
  return Robot.Run(Text, List, Strings, Mode, Pos, Len, StopAtFirst);
}

bool FindFirstTitle(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, int Mode, int& Pos,
                    int& Len) {
  return RunTitleRobot(Robot, Text, List, nullptr, Mode, Pos, Len, true);
}

bool FindLastTitle(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, int Mode, int& Pos,
                   int& Len) {
  return RunTitleRobot(Robot, Text, List, nullptr, Mode, Pos, Len, false);
}

bool CollectTitles(TTitleParserRobot& Robot, std::string_view Text, TTitleWordList& List, TStringList& Strings,
                   int Mode) {
  int pos = 0, len = 0;
  return RunTitleRobot(Robot, Text, List, &Strings, Mode, pos, len, false);
}

void ExtendTitleOverParen(std::string_view Text, int Pos, int& Len) {
  const int e = Pos + Len;
  if (e > Length(Text)) return;
  bool open = false;
  for (int i = e - 1; i >= Pos + 1; --i) {
    const unsigned char c = CharAt(Text, i);
    if (c == ')') break;
    if (c == '(') {
      open = true;
      break;
    }
  }
  if (!open) return;
  if (CharAt(Text, e) == ')') Len += 1;
  else if (CharAt(Text, e) == ' ' && CharAt(Text, e + 1) == ')' && e + 1 < Length(Text)) Len += 2;
}

// ---- Entry points ----

void ExtractTitles(std::string_view Text, TStringList& Strings) {
  TTitleWordList list;
  BuildTitleWordList(Text, list);
  TTitleParserRobot robot;
  CollectTitles(robot, Text, list, Strings, 1);
}

bool MatchJobTitleAt(std::string_view Text, int& Pos, int& End) {
  TTitleWordList list;
  BuildTitleWordList(Text, list);
  TTitleParserRobot robot;
  int len = 0;
  if (!FindFirstTitle(robot, Text, list, 1, Pos, len)) return false;
  End = Pos + len;
  return true;
}

bool MatchJobTitleInRange(std::string_view Text, std::string_view LowerText, int Start, int End, int& Pos,
                          int& TitleEnd) {
  TTitleWordList list;
  ScanTitleWords(Text, LowerText, list, Start, End);
  TTitleParserRobot robot;
  int len = 0;
  if (!FindFirstTitle(robot, Text, list, 1, Pos, len)) return false;
  TitleEnd = Pos + len;
  return true;
}

bool IsWholeJobTitle(std::string_view Text) {
  int pos = 0, end = 0;
  return MatchJobTitleAt(Text, pos, end) && pos == 1 && Length(Text) - end < 3;
}
