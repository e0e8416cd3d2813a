/*
 * Recognises title words the term lexicon lacks, by two tests that both return title flag bits.
 * The suffix test reads the lower-cased copy backwards from the word's last letter. The acronym
 * test reads tokens outward from the word with two small state machines: first rightwards, and
 * leftwards only when the right side found nothing. Each context reader skips blanks, classifies
 * one token and moves Pos only when the token counts, so a rejected token ends that walk.
 */
#include "components/lexicons/zanTitleWordTests.h"

#include "components/lexicons/ShortCommonWords.lex.h"
#include "components/lexicons/TitleSuffixes.lex.h"
#include "components/lexicons/zanTitleTerms.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

inline int TextLength(std::string_view s) { return static_cast<int>(s.size()); }

// The context kind of a word from its case class and length.
int ContextKindOf(int Shape, int Length) {
  // A capitalised or mixed-case word is name-like at any length, so "Manager" and "McKay" both
  // give tcNameLike.
  if (Shape == wsCapitalised || Shape == wsMixed) return tcNameLike;
  // All capitals count as an acronym only at 2 to 4 letters: "CEO" gives tcAcronym, while a
  // five-letter "EMEAX" gives tcOther.
  if (Shape == wsCapital && Length >= 2 && Length <= 4) return tcAcronym;
  return tcOther;
}

}  // namespace

int MatchTitleSuffixBackward(std::string_view Text, int& Pos) {
  // Endings, not words: nothing before them is tested. A miss steps from the position given.
  return WordMatchBackward(TitleSuffixesBackward, Text, Pos, IsLetterOrDigit,
                           wmNoBoundaryRule | wmMissFromGivenPos);
}

int MatchShortCommonWord(std::string_view Text, int& Pos) {
  return WordMatchForward(ShortCommonWords, Text, Pos, IsLetterOrDigit);
}

int ClassifyTitleWordSuffix(std::string_view LowerText, int Start, int Length) {
  if (Length < 6) return 0;
  // The last letter is computed in 64 bits so that a Start near the int limit cannot wrap; a last
  // letter beyond the text, or one not after Start, rejects the word.
  const long long last = static_cast<long long>(Start) + Length - 1;
  if (last < 1 || Start >= last || last > TextLength(LowerText)) return 0;
  int pos = static_cast<int>(last);
  // Example: "biology" at 1 with length 7 gives last 7; the ending "ology" leaves pos on 2, not
  // below Start, and tsField yields TitleFlagQualifier.
  const int code = MatchTitleSuffixBackward(LowerText, pos);
  if (code == 0 || pos < Start) return 0;  // the ending must leave a letter of the word
  switch (code) {
    case tsRoleNoun: return TitleFlagHead;
    case tsField: return TitleFlagQualifier;
    case tsFieldAdjective: return TitleFlagQualifier | TitleFlagNotLast;
    default: return 0;  // ends like a field but is none
  }
}

int WordCaseBefore(std::string_view Text, int& Pos) {
  int i = Pos;
  while (i >= 1 && IsLetter(CharAt(Text, i))) --i;
  Pos = i;
  return ClassifyWordShape(Text, i + 1);
}

int ReadWordCase(std::string_view Text, int& Pos) {
  int end;
  const int shape = ClassifyWordShapeAt(Text, Pos, end);
  Pos = end;
  return shape;
}

int ReadTitleContextRight(std::string_view Text, int& Pos) {
  const int len = TextLength(Text);
  // A Pos past the text, before or after skipping blanks, reads as no token.
  if (Pos > len) return tcOther;
  SkipBlanks(Text, Pos);
  if (Pos > len) return tcOther;
  const unsigned char c = CharAt(Text, Pos);
  if (c == '/') {
    ++Pos;
    // Blanks after the slash are skipped only while still inside the text.
    if (Pos < len) SkipBlanks(Text, Pos);
    return tcSlash;
  }
  // A digit, comma or other non-letter gives tcOther and leaves Pos on it.
  if (!IsLetter(c)) return tcOther;
  int end;
  const int shape = ClassifyWordShapeAt(Text, Pos, end);
  const int kind = ContextKindOf(shape, end - Pos);
  // A word that gives tcOther leaves Pos at its start, and the caller's state machine then fails.
  if (kind != tcOther) {
    Pos = end;
    if (end < len) SkipBlanks(Text, Pos);
  }
  return kind;
}

int ReadTitleContextLeft(std::string_view Text, std::string_view LowerText, int& Pos) {
  int p = Pos;
  // p lands on the last non-blank before Pos, and every test below looks at p and the characters
  // before it.
  SkipBlanksBackward(Text, p, 1);
  // " of" in any case, with a space before it.
  if (p > 2 && CharAt(LowerText, p - 2) == ' ' && CharAt(LowerText, p - 1) == 'o' &&
      CharAt(LowerText, p) == 'f') {
    // Example "Head of QA" with QA at 9: p is 7 ('f'), the space at 5 marks a connector, and Pos
    // ends on 4, the 'd' of "Head".
    Pos = p - 2;
    SkipBlanksBackward(Text, Pos, 1);
    return tcConnector;
  }
  const unsigned char c = CharAt(Text, p);
  // A separator at position 1 is not taken, since no word could stand before it.
  if (p > 1 && (c == '/' || c == ',' || c == '-')) {
    Pos = p - 1;
    SkipBlanksBackward(Text, Pos, 1);
    return c == '/' ? tcSlash : tcConnector;
  }
  if (p <= 1 || !IsLetter(c)) return tcOther;
  int q = p;
  const int shape = WordCaseBefore(Text, q);
  // p - q is the word's length, because q ends on the character before its first letter.
  const int kind = ContextKindOf(shape, p - q);
  if (kind != tcOther) {
    Pos = q;
    if (q > 1) SkipBlanksBackward(Text, Pos, 1);
  }
  return kind;
}

int IsTitleAcronymInContext(std::string_view Text, std::string_view LowerText, int Start,
                            int Length) {
  if (Length < 2 || Length > 4) return 0;
  // The sum is taken in 64 bits; the word may end at the last character, so Start + Length may be
  // at most one past the text.
  if (static_cast<long long>(Start) + Length > static_cast<long long>(TextLength(Text)) + 1)
    return 0;
  int pos = Start;
  if (ReadWordCase(Text, pos) != wsCapital) return 0;
  // ReadWordCase moved pos, and the common-word test must start at the same first letter.
  pos = Start;
  if (MatchShortCommonWord(LowerText, pos) != 0) return 0;  // THE, AND, WITH, YOUR ...

  const int len = TextLength(Text);
  bool found = false;

  // Right: a name-like word, or "/" then an acronym then a name-like word.
  enum { R0, R1, R2, RFailed } right = R0;
  pos = Start + Length;
  // The walk ends on a match, on a failed pattern, or at the end of the text; an acronym that ends
  // the text leaves nothing to read here.
  while (pos <= len && right != RFailed && !found) {
    const int kind = ReadTitleContextRight(Text, pos);
    switch (right) {
      case R0:
        // Example "QA/ HR Manager": the slash moves to R1, "HR" to R2, and "Manager" gives a
        // match.
        if (kind == tcNameLike)
          found = true;
        else
          right = kind == tcSlash ? R1 : RFailed;
        break;
      case R1: right = kind == tcAcronym ? R2 : RFailed; break;
      case R2:
        if (kind == tcNameLike)
          found = true;
        else
          right = RFailed;
        break;
      default: break;
    }
  }

  // Left: a name-like word, directly or before a connector; or an acronym and "/" before it,
  // with or without a connector in front of the acronym.
  enum { L0, L1, L2, L3, LFailed } left = L0;
  pos = Start - 1;
  // The left walk stops at position 1, since no token could stand before it.
  while (!found && pos > 1 && left != LFailed) {
    const int kind = ReadTitleContextLeft(Text, LowerText, pos);
    switch (left) {
      case L0:
        if (kind == tcNameLike)
          found = true;
        else
          left = kind == tcConnector ? L1 : kind == tcSlash ? L2 : LFailed;
        break;
      case L1:
        if (kind == tcNameLike)
          found = true;
        else
          left = LFailed;
        break;
      case L2: left = kind == tcAcronym ? L3 : LFailed; break;
      case L3:
        if (kind == tcNameLike)
          found = true;
        else
          left = kind == tcConnector ? L1 : LFailed;
        break;
      default: break;
    }
  }
  // Only the qualifier bit is ever returned; an acronym in context never marks a head.
  return found ? TitleFlagQualifier : 0;
}
