#include "components/lexicons/zanFieldLabels.h"

#include <algorithm>

#include "components/lexicons/FieldLabelWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {


inline bool IsSeparator(unsigned char c) { return c == '-' || c == ':' || c == '='; }

// Whether only blanks stand before Pos on its line (Pos 1 begins the text).
bool BeginsLine(std::string_view Text, int Pos) {
  for (int i = std::min(Pos, Length(Text) + 1) - 1; i >= 1; --i) {
    const unsigned char c = CharAt(Text, i);
    if (IsLineEndChar(c)) return true;
    if (!IsBlankChar(c)) return false;
  }
  return true;
}

// Past the rest of the line and the line breaks after it, staying below Limit.
void SkipToNextLineStart(std::string_view Text, int& Pos, int Limit) {
  while (Pos < Limit && !IsLineEndChar(CharAt(Text, Pos))) ++Pos;
  while (Pos < Limit && IsLineEndChar(CharAt(Text, Pos))) ++Pos;
}

}  // namespace

int MatchFieldLabelForward(std::string_view Text, int& Pos) {
  return WordMatchForward(FieldLabelWords, Text, Pos, IsLetterOrDigit);
}

// A miss at a character that is no letter or digit steps back from the position the caller
// gave, as every backward matcher of the contact scanners does.
int MatchFieldLabelBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(FieldLabelWordsBackward, Text, Pos, IsLetterOrDigit,
                           wmMissFromGivenPos);
}

int MatchFieldLabelAt(std::string_view Text, int& Pos, bool RequireSeparator) {
  const int len = Length(Text);
  if (Pos > len) return flNone;
  const bool atLineStart = BeginsLine(Text, Pos);
  int p = Pos;
  SkipBlanks(Text, p);
  if (p > len) return flNone;
  const int code = MatchFieldLabelForward(Text, p);
  if (code == flNone || p > len) return flNone;
  SkipBlanks(Text, p);
  if (p > len) return flNone;
  if (IsSeparator(CharAt(Text, p))) {
    ++p;
    SkipBlanks(Text, p);
    Pos = p;
    return code;
  }
  if (RequireSeparator || !atLineStart) return flNone;
  Pos = p;
  return code;
}

int MatchFieldLabelBefore(std::string_view Text, int& Pos, bool RequireSeparator) {
  int p = Pos;
  SkipBlanksBackward(Text, p, 1);
  if (p <= 1) return flNone;
  const bool separated = IsSeparator(CharAt(Text, p));
  if (separated) {
    --p;
    SkipBlanksBackward(Text, p, 1);
  } else if (RequireSeparator) {
    return flNone;
  }
  if (p <= 1) return flNone;
  const int code = MatchFieldLabelBackward(Text, p);
  if (code == flNone) return flNone;
  if (!separated) {
    // Without a separator the label must begin its line.
    SkipBlanksBackward(Text, p, 1);
    if (p != 0 && !IsLineEndChar(CharAt(Text, p))) return flNone;
  }
  Pos = p;
  return code;
}

bool FindLabelledField(std::string_view Text, int Limit, int Start, int& LabelStart,
                       int& LabelEnd, int& ValueStart, int& ValueEnd, int& Code) {
  const int len = Length(Text);
  // Nothing beyond the text is read, whatever limit the caller gives.
  if (Limit == 0 || Limit > len) Limit = len;
  Start = std::max(Start, 1);
  if (Start >= Limit) return false;

  int s = Start;
  if (IsLineEndChar(CharAt(Text, s)) || s <= 1 || BeginsLine(Text, s)) {
    while (s < Limit && IsLineEndChar(CharAt(Text, s))) ++s;
  } else {
    ++s;
    SkipToNextLineStart(Text, s, Limit);
  }

  while (s < Limit) {
    SkipBlanksForward(Text, s, Limit);
    if (s >= Limit) return false;
    LabelStart = s;
    Code = MatchFieldLabelForward(Text, s);
    if (Code != flNone) {
      LabelEnd = s;
      SkipBlanksForward(Text, LabelEnd, Limit);
      // A label without a separator makes no labelled field: the line counts as unlabelled.
      if (LabelEnd <= Limit && IsSeparator(CharAt(Text, LabelEnd))) {
        ++LabelEnd;
        SkipBlanksForward(Text, LabelEnd, Limit);
        ValueStart = LabelEnd;
        if (ValueStart >= Limit) return false;
        if (IsLineEndChar(CharAt(Text, ValueStart))) {
          while (ValueStart < Limit && IsLineEndChar(CharAt(Text, ValueStart))) ++ValueStart;
          if (ValueStart >= Limit) return false;
        }
        ValueEnd = ValueStart + 1;
        while (ValueEnd <= Limit && !IsLineEndChar(CharAt(Text, ValueEnd))) ++ValueEnd;
        for (int i = ValueStart; i < ValueEnd; ++i)
          if (IsLetterOrDigit(CharAt(Text, i))) return true;
      }
    }
    SkipToNextLineStart(Text, s, Limit);
  }
  return false;
}
