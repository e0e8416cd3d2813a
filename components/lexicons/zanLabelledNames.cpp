#include "components/lexicons/zanLabelledNames.h"

#include <algorithm>
#include <string>

#include "components/lexicons/GivenNameWords.lex.h"
#include "components/lexicons/NameLabelWords.lex.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// What one name label line gave.
enum NameLineKind : int {
  nkNothing = 0,
  nkWholeName = 1,
  nkFirstName = 2,
  nkFirstAndMiddle = 3,
  nkMiddleName = 4,
  nkLastName = 5,
};

// The parts of a name read so far in one attempt.
struct TNameParts {
  std::string First;
  std::string Middle;
  std::string Last;
};


inline bool IsLineBreakAt(std::string_view Text, int Pos) {
  return IsLineEndChar(CharAt(Text, Pos));
}

inline bool IsBlankAt(std::string_view Text, int Pos) { return IsBlankChar(CharAt(Text, Pos)); }

// Limit 0 is the whole text, and nothing beyond the text is read, whatever the caller gives.
inline int ResolveLimit(std::string_view Text, int Limit) {
  return Limit == 0 || Limit > Length(Text) ? Length(Text) : Limit;
}

inline void SkipLineBreaksBelow(std::string_view Text, int& Pos, int Limit) {
  while (Pos < Limit && IsLineBreakAt(Text, Pos)) ++Pos;
}

// Past the rest of the line and the line breaks after it, staying below Limit.
inline void SkipToNextLineBelow(std::string_view Text, int& Pos, int Limit) {
  while (Pos < Limit && !IsLineBreakAt(Text, Pos)) ++Pos;
  SkipLineBreaksBelow(Text, Pos, Limit);
}

// Where the label-line searches begin: the start position's own line when it is the start of
// the text or a line break, else the line after it. A Start after only blanks on its line
// counts as inside the line, so a segment that begins mid-line never offers a partial line.
int FirstSearchedLine(std::string_view Text, int Start, int Limit) {
  int p = Start;
  if (p <= 1 || IsLineBreakAt(Text, p)) {
    SkipLineBreaksBelow(Text, p, Limit);
  } else {
    SkipToNextLineBelow(Text, p, Limit);
  }
  return p;
}

// A capital and the letters after it, read while below Limit. False (nothing read) unless a
// capital stands at Pos below Limit.
bool ReadCapitalisedWord(std::string_view Text, int& Pos, int Limit, std::string& Word) {
  if (Pos >= Limit || !IsUpperLetter(CharAt(Text, Pos))) return false;
  const int start = Pos++;
  while (Pos < Limit && IsLetter(CharAt(Text, Pos))) ++Pos;
  Word = Copy(Text, start, Pos - start);
  return true;
}

// The ":", "=" or "-" after a label, then the blanks, line breaks and blanks up to the value,
// so that the value may stand on the label's line or on the next line that is not empty.
bool SkipNameLabelSeparator(std::string_view Text, int& Pos, int Limit) {
  SkipBlanksForward(Text, Pos, Limit);
  const unsigned char c = CharAt(Text, Pos);
  if (Pos >= Limit || (c != ':' && c != '=' && c != '-')) return false;
  ++Pos;
  SkipBlanksForward(Text, Pos, Limit);
  SkipLineBreaksBelow(Text, Pos, Limit);
  SkipBlanksForward(Text, Pos, Limit);
  return true;
}

// The value of a "Name" line: an initial or a capitalised first word ended by a blank, then a
// capitalised last name, or a middle initial and a last name. A third word after a full second
// word is left alone: the second word is the last name.
bool ReadFullNameValue(std::string_view Text, int& Pos, int Limit, TNameParts& Parts) {
  enum {
    sFirstCapital,
    sAfterFirstCapital,
    sInFirstWord,
    sSecondWord,
    sAfterSecondCapital,
    sLastName,
    sSecondLetterOfLastName,
    sInLastName,
  } state = sFirstCapital;

  SkipBlanksForward(Text, Pos, Limit);
  int wordStart = Pos;
  // Over the blanks after the character just handled, so that the next step sees a non-blank.
  auto skipBlanks = [&] {
    while (Pos + 1 < Limit && IsBlankAt(Text, Pos + 1)) ++Pos;
  };
  for (; Pos <= Limit; ++Pos) {
    const unsigned char c = CharAt(Text, Pos);
    const bool blank = IsBlankChar(c);
    switch (state) {
      case sFirstCapital:
        if (!IsUpperLetter(c)) return false;
        wordStart = Pos;
        state = sAfterFirstCapital;
        break;
      case sAfterFirstCapital:
        if (IsLetter(c)) {
          state = sInFirstWord;
        } else if (c == '.' || blank) {
          Parts.First = Copy(Text, wordStart, 1);
          skipBlanks();
          state = sSecondWord;
        } else {
          return false;
        }
        break;
      case sInFirstWord:
        if (IsLetter(c)) break;
        if (!blank) return false;
        Parts.First = Copy(Text, wordStart, Pos - wordStart);
        skipBlanks();
        state = sSecondWord;
        break;
      case sSecondWord:
        if (!IsUpperLetter(c)) return false;
        wordStart = Pos;
        state = sAfterSecondCapital;
        break;
      case sAfterSecondCapital:
        if (IsLetter(c)) {
          state = sInLastName;  // the second word is the last name
        } else if (c == '.' || blank) {
          Parts.Middle = Copy(Text, wordStart, 1);
          skipBlanks();
          state = sLastName;
        } else {
          return false;
        }
        break;
      case sLastName:
        if (IsLowerLetter(c)) return false;
        wordStart = Pos;
        state = sSecondLetterOfLastName;
        break;
      case sSecondLetterOfLastName:
        if (!IsLetter(c)) return false;
        state = sInLastName;
        break;
      case sInLastName:
        if (IsLetter(c)) break;
        if (!blank && c != '.' && !IsLineEndChar(c)) return false;
        Parts.Last = Copy(Text, wordStart, Pos - wordStart);
        return true;
    }
  }
  return false;
}

// One label line from its first character: what it gave, and Pos at the start of the next
// line. A part is set as soon as its word is read. On a first- or middle-name line the
// character after the last word stands below Limit; a last- or whole-name line may end at it.
int ReadNameLabelLine(std::string_view Text, int& Pos, int Limit, TNameParts& Parts) {
  int kind = nkNothing;
  SkipBlanksForward(Text, Pos, Limit);
  const int code = MatchNameLabel(Text, Pos);
  if (code != nlNone && SkipNameLabelSeparator(Text, Pos, Limit)) {
    // A line break, not beyond Limit, after the blanks that follow the value.
    auto endsLine = [&] {
      SkipBlanksForward(Text, Pos, Limit);
      return Pos <= Limit && IsLineBreakAt(Text, Pos);
    };
    auto skipFullStop = [&] {
      if (Pos < Limit && CharAt(Text, Pos) == '.') ++Pos;
    };
    switch (code) {
      case nlFirstName:
        if (ReadCapitalisedWord(Text, Pos, Limit, Parts.First) && Pos < Limit) {
          SkipBlanksForward(Text, Pos, Limit);
          if (Pos >= Limit) break;
          if (IsLineBreakAt(Text, Pos)) {
            kind = nkFirstName;
          } else if (ReadCapitalisedWord(Text, Pos, Limit, Parts.Middle) && Pos < Limit) {
            skipFullStop();
            if (endsLine()) kind = nkFirstAndMiddle;
          }
        }
        break;
      case nlLastName:
        if (ReadCapitalisedWord(Text, Pos, Limit, Parts.Last) && endsLine())
          kind = nkLastName;
        break;
      case nlMiddleName:
        if (ReadCapitalisedWord(Text, Pos, Limit, Parts.Middle) && Pos < Limit) {
          skipFullStop();
          if (endsLine()) kind = nkMiddleName;
        }
        break;
      case nlWholeName:
        if (ReadFullNameValue(Text, Pos, Limit, Parts)) kind = nkWholeName;
        break;
    }
  }
  while (Pos <= Limit && !IsLineBreakAt(Text, Pos)) ++Pos;
  while (Pos <= Limit && IsLineBreakAt(Text, Pos)) ++Pos;
  return kind;
}

// The rest of a loose name line after its given name and blanks, from Pos: a capitalised last
// name of two letters or more (or an initial and one), further capitalised words whose second
// letter is lower case, and nothing but blanks up to the line break. True: Parts hold the
// middle and last names, and Pos the line break that ends the name (or the position after
// Limit, when a complete word runs up to it). False: Pos on the character that failed.
bool ReadLooseNameRest(std::string_view Text, int& Pos, int Limit, TNameParts& Parts) {
  enum {
    sSecondWord,
    sAfterCapital,
    sInWord,
    sAfterWord,
    sAfterInitial,
    sWordAfterInitial,
  } state = sSecondWord;
  int wordStart = Pos;
  bool found = false;
  bool failed = false;
  for (; Pos <= Limit && !found && !failed; ++Pos) {
    const unsigned char c = CharAt(Text, Pos);
    switch (state) {
      case sSecondWord:
        if (IsUpperLetter(c)) {
          wordStart = Pos;
          state = sAfterCapital;
        } else {
          failed = true;
        }
        break;
      case sAfterCapital:
        if (IsLetter(c)) {
          state = sInWord;
        } else if (IsBlankChar(c) || c == '.') {
          Parts.Middle = Copy(Text, wordStart, 1);
          while (Pos + 1 < Limit && IsBlankAt(Text, Pos + 1)) ++Pos;
          state = sAfterInitial;
        } else {
          failed = true;
        }
        break;
      case sInWord:
        if (IsLetter(c)) break;
        if (IsBlankChar(c)) {
          Parts.Last = Copy(Text, wordStart, Pos - wordStart);
          while (Pos + 1 <= Limit && IsBlankAt(Text, Pos + 1)) ++Pos;
          state = sAfterWord;
        } else if (IsLineEndChar(c)) {
          Parts.Last = Copy(Text, wordStart, Pos - wordStart);
          found = true;
        } else {
          failed = true;
        }
        break;
      case sAfterWord:
        if (IsLineEndChar(c)) {
          found = true;
        } else if (IsUpperLetter(c) && Pos < Limit && IsLowerLetter(CharAt(Text, Pos + 1))) {
          // A further word: the one before it becomes the middle name.
          Parts.Middle = Parts.Last;
          Parts.Last.clear();
          wordStart = Pos;
          state = sInWord;
        } else {
          failed = true;
        }
        break;
      case sAfterInitial:
        if (IsUpperLetter(c)) {
          wordStart = Pos;
          state = sWordAfterInitial;
        } else {
          failed = true;
        }
        break;
      case sWordAfterInitial:
        if (IsLetter(c)) {
          state = sInWord;
        } else {
          failed = true;
        }
        break;
    }
  }
  if (found) --Pos;  // back on the line break that ended the name
  if (failed) --Pos;  // back on the character that ended the attempt
  // Running past the limit after a complete word ends the name as well.
  return found || (!failed && state == sAfterWord);
}

}  // namespace

int MatchNameLabel(std::string_view Text, int& Pos) {
  return WordMatchForward(NameLabelWords, Text, Pos, IsLetterOrDigit);
}

int MatchGivenName(std::string_view Text, int& Pos) {
  return WordMatchForward(GivenNameWords, Text, Pos, IsLetterOrDigit);
}

bool FindLabelledName(std::string_view Text, int Limit, int Start, TixoParserName& Name,
                      int& NameStart, int& NameEnd) {
  Limit = ResolveLimit(Text, Limit);
  Start = std::max(Start, 1);
  if (Start >= Limit) return false;
  Name.Pre.clear();
  Name.Post.clear();

  int p = FirstSearchedLine(Text, Start, Limit);
  while (p < Limit) {
    TNameParts parts;
    const int attemptStart = p;
    int end = 0;  // the position after the name's last line; 0 while no pattern is complete
    const int first = ReadNameLabelLine(Text, p, Limit, parts);
    const int nextAttempt = p;
    // A further line of the pattern, read only while below the limit.
    auto readLine = [&] {
      return p < Limit ? ReadNameLabelLine(Text, p, Limit, parts) : nkNothing;
    };
    switch (first) {
      case nkWholeName:
        end = p;
        break;
      case nkFirstName: {
        const int second = readLine();
        if (second == nkLastName) {
          end = p;
        } else if (second == nkMiddleName && readLine() == nkLastName) {
          end = p;
        }
        break;
      }
      case nkFirstAndMiddle:
        if (readLine() == nkLastName) end = p;
        break;
      case nkLastName: {
        const int second = readLine();
        if (second == nkFirstAndMiddle) {
          end = p;
        } else if (second == nkFirstName) {
          end = p;
          // An optional middle-name line; any other line is no part of the name, and whatever
          // it read is dropped with it.
          TNameParts third = parts;
          int q = p;
          if (q < Limit && ReadNameLabelLine(Text, q, Limit, third) == nkMiddleName) {
            parts.Middle = third.Middle;
            end = q;
          }
        }
        break;
      }
    }
    if (end != 0) {
      Name.First = parts.First;
      Name.Middle = parts.Middle;
      Name.Last = parts.Last;
      NameStart = attemptStart;
      NameEnd = end;
      return true;
    }
    p = nextAttempt;
  }
  return false;
}

bool FindLooseName(std::string_view Text, int Limit, int Start, TixoParserName& Name,
                   int& NameStart, int& NameEnd) {
  Limit = ResolveLimit(Text, Limit);
  Start = std::max(Start, 1);
  if (Start >= Limit) return false;

  int p = Start;
  if (IsLineBreakAt(Text, p)) {
    SkipLineBreaksBelow(Text, p, Limit);
  } else {
    // Only a position with nothing but blanks before it on its line can begin a name line.
    for (int i = p - 1; i >= 1 && !IsLineBreakAt(Text, i); --i)
      if (!IsBlankAt(Text, i)) return false;
  }

  while (p < Limit) {
    TNameParts parts;
    SkipBlanksForward(Text, p, Limit);
    const int nameStart = p;
    int q = p;
    if (p < Limit && MatchGivenName(Text, q) != 0) {
      parts.First = Copy(Text, p, q - p);
      p = q;
      SkipBlanksForward(Text, p, Limit);
      if (ReadLooseNameRest(Text, p, Limit, parts)) {
        Name.Pre.clear();
        Name.First = parts.First;
        Name.Middle = parts.Middle;
        Name.Last = parts.Last;
        Name.Post.clear();
        NameStart = nameStart;
        NameEnd = p;
        return true;
      }
    }
    SkipToNextLineBelow(Text, p, Limit);
  }
  return false;
}

bool ScanNameWordRun(std::string_view Text, int Limit, int Start, int& RunStart, int& RunLength,
                     int& LineLength) {
  // Longer runs before a colon are prose or data, not a label.
  constexpr int kMaxRunLength = 31;
  Limit = ResolveLimit(Text, Limit);
  Start = std::max(Start, 1);
  if (Start >= Limit) return false;

  int p = FirstSearchedLine(Text, Start, Limit);
  while (p < Limit) {
    if (IsLetter(CharAt(Text, p))) {
      int q = p + 1;
      while (q < Limit && (IsLetter(CharAt(Text, q)) || CharAt(Text, q) == ' ')) ++q;
      if (q < Limit && q - p <= kMaxRunLength && CharAt(Text, q) == ':') {
        int e = q + 1;
        while (e < Limit && !IsLineBreakAt(Text, e)) ++e;
        // The line must end below the limit; a last line cut by it ends the search.
        if (e >= Limit) return false;
        RunStart = p;
        RunLength = q - p;
        LineLength = e - p;
        return true;
      }
      p = q;
    }
    SkipToNextLineBelow(Text, p, Limit);
  }
  return false;
}

bool FindNameWordRun(std::string_view Text, int Limit, int Start, int& RunStart, int& ColonPos,
                     int& LineEnd) {
  int runLength = 0;
  int lineLength = 0;
  if (!ScanNameWordRun(Text, Limit, Start, RunStart, runLength, lineLength)) return false;
  ColonPos = RunStart + runLength;
  LineEnd = RunStart + lineLength;
  return true;
}
