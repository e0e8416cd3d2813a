#include "capture/heuristics/zanOrganisationNameScan.h"

#include <algorithm>

#include "capture/heuristics/zanOrganisationKeywords.h"
#include "components/lexicons/zanFieldLabels.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

int BoundedLength(std::string_view Text) { return static_cast<int>(std::min<size_t>(Text.size(), 0x7FFFFFF0)); }

bool IsLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

// The two characters at Pos, ASCII letters compared in any case, are a and b (lower case).
bool PairAt(std::string_view Text, int Pos, char a, char b) {
  return LowerAsciiChar(CharAt(Text, Pos)) == a && LowerAsciiChar(CharAt(Text, Pos + 1)) == b;
}

// The word at Pos begins with one of the connector words a name may hold between its
// capitalised words ("Bank of the West"); only the first letters count.
bool BeginsWithConnector(std::string_view Text, int Pos) {
  for (const std::string_view w : {"and", "of", "the", "in", "for"}) {
    bool same = true;
    for (size_t i = 0; i < w.size() && same; ++i)
      same = CharAt(Text, Pos + static_cast<int>(i)) == static_cast<unsigned char>(w[i]);
    if (same) return true;
  }
  return false;
}

// ".com", ".net", ".org" or ".biz" in lower case at the period at Pos, within LineEnd.
bool DomainSuffixAt(std::string_view Text, int Pos, int LineEnd) {
  if (Pos + 3 > LineEnd) return false;
  for (const std::string_view s : {"com", "net", "org", "biz"})
    if (CharAt(Text, Pos + 1) == s[0] && CharAt(Text, Pos + 2) == s[1] && CharAt(Text, Pos + 3) == s[2])
      return true;
  return false;
}

// "Mc", "La", "Le" or "De" at Pos, exactly so written.
bool HasSurnamePrefix(std::string_view Text, int Pos) {
  const unsigned char a = CharAt(Text, Pos), b = CharAt(Text, Pos + 1);
  return (a == 'M' && b == 'c') || (a == 'L' && (b == 'a' || b == 'e')) || (a == 'D' && b == 'e');
}

// Where the sentence that holds K begins: left from K while the position is above From and the
// character before it is no line break or period.
int SentenceStart(std::string_view Text, int K, int From) {
  int s = K;
  while (s > From && !IsLineBreak(CharAt(Text, s - 1)) && CharAt(Text, s - 1) != '.') --s;
  return s;
}

bool KeywordPass(std::string_view Text, int& Start, int& End, int From, int Limit) {
  int P = From;
  while (P <= Limit) {
    const int K = P;  // the blank or punctuation before the word, where this step began
    SkipBlanksForward(Text, P, Limit);
    const int Code = MatchOrganisationKeyword(Text, P);
    if (P > Limit + 1) return false;  // the word runs past the stretch
    int n = 0;
    switch (Code) {
      case okSchoolLeadIn:
      case okAssociationLeadIn:
        if (ExtendOrgNameRight(Text, P, End, Limit, n)) {
          Start = K;
          const int S0 = SentenceStart(Text, K, From);
          int S1 = 0;
          if (S0 < K && ExtendOrgNameLeft(Text, K, S1, S0, 0)) Start = S1;
          return true;
        }
        break;

      case okCompanyEnding:
      case okSchoolEnding:
      case okMedicalFacility:
      case okAssociationEnding: {
        // A further ending right after this one joins the name ("Corp, Ltd", "Hospital &
        // Clinic"); a TAB stops the skip.
        int Q = P;
        SkipCharsWhileForward(Text, Q, IsSpaceOrComma, Limit);
        if (Q <= Limit) {
          // A further word joins only when it ends within the stretch.
          const int next = MatchOrganisationKeyword(Text, Q);
          if (next == okCompanyEnding || next == okGroupWord || next == okMedicalFacility) {
            if (Q <= Limit + 1) P = Q;
          } else if (next == okConjunction) {
            SkipBlanksForward(Text, Q, Limit);
            if (Q < Limit) {
              const int third = MatchOrganisationKeyword(Text, Q);
              if ((third == okGroupWord || third == okMedicalFacility) && Q <= Limit + 1) P = Q;
            }
          }
        }
        End = P;
        if (ExtendOrgNameLeft(Text, K, Start, From, 0)) {
          Q = P;
          SkipBlanksForward(Text, Q, Limit);
          if (Q < Limit && !IsLineBreak(CharAt(Text, P))) ExtendOrgNameRight(Text, Q, End, Limit, n);
          return true;
        }
        // "Ace Hospital of Tarsen": the name goes on after "of", from the Start the left run
        // left behind.
        Q = P;
        SkipBlanksForward(Text, Q, Limit);
        if (Q + 3 < Limit && PairAt(Text, Q, 'o', 'f') && CharAt(Text, Q + 2) == ' ' &&
            ExtendOrgNameRight(Text, Q, End, Limit, n))
          return true;
        break;
      }

      case okBusinessWord:
      case okGroupWord: {
        int Q = P;
        if (P != Limit + 1) {
          SkipBlanksForward(Text, Q, Limit);
          // "and" or "&" and a further business word: "Kelso Consulting and Software".
          if (Q + 6 < Limit) {
            int R = 0;
            if (PairAt(Text, Q, 'a', 'n') && LowerAsciiChar(CharAt(Text, Q + 2)) == 'd' &&
                IsBlankChar(CharAt(Text, Q + 3)))
              R = Q + 4;
            else if (CharAt(Text, Q) == '&' && IsBlankChar(CharAt(Text, Q + 1)))
              R = Q + 2;
            if (R != 0 && MatchOrganisationKeyword(Text, R) == okBusinessWord && R <= Limit + 1) {
              Q = R;
              SkipBlanksForward(Text, Q, Limit);
            }
          }
          // "of" or "-" and a short name: "Kelso Consulting of Tarsen".
          if (Q + 4 < Limit) {
            int R = 0;
            if (PairAt(Text, Q, 'o', 'f') && IsBlankChar(CharAt(Text, Q + 2)))
              R = Q + 3;
            else if (CharAt(Text, Q) == '-' && IsBlankChar(CharAt(Text, Q + 1)))
              R = Q + 2;
            int e = R, words = 0;
            if (R != 0 && ExtendOrgNameRight(Text, R, e, Limit, words) && words <= 2) {
              Q = e;
              SkipBlanksForward(Text, Q, Limit);
            }
          }
          // A comma and a company ending: "Kelso Consulting, Inc.".
          if (Q < Limit) {
            if (CharAt(Text, Q) == ',') {
              ++Q;
              SkipBlanksForward(Text, Q, Limit);
            }
            int R = Q;
            if (MatchOrganisationKeyword(Text, R) == okCompanyEnding && R <= Limit + 1) {
              Q = R;
              SkipBlanksForward(Text, Q, Limit);
            }
          }
        }
        // The name must end its line or the stretch.
        if (Q < Limit && !IsLineBreak(CharAt(Text, Q))) break;
        P = Q;
        End = Q;
        const int S0 = SentenceStart(Text, K, From);
        int S1 = 0;
        if (S0 < K && ExtendOrgNameLeft(Text, K, S1, S0, 3)) {
          Start = S1;
          return true;
        }
        break;
      }

      default:  // a miss, a field of study, a conjunction or a region
        break;
    }
  }
  return false;
}

bool WordShapePass(std::string_view Text, int& Start, int& End, int From, int Limit) {
  int P = From;
  while (P <= Limit) {
    SkipBlanksForward(Text, P, Limit);
    const int W = P;
    int E = W;
    int Shape = ClassifyWordShapeAt(Text, W, E);
    const int Len = E - W;
    // "McTavish", "LaSalle", "DeVito": a surname with its prefix, not a company.
    if (Shape == wsMixed && Len > 2 && IsUpperLetter(CharAt(Text, W + 2)) &&
        HasSurnamePrefix(Text, W))
      Shape = wsCapitalised;
    if (Len == 0) E = W + 1;

    // A word in mixed case that something of the stretch follows: "ZipLoom now".
    if (Shape == wsMixed && Len > 2 && E <= Limit && CharAt(Text, E) != '.') {
      Start = W;
      int e = E, n = 0;
      End = ExtendOrgNameRight(Text, E, e, Limit, n) ? e : E;
      int S1 = 0;
      if (ExtendOrgNameLeft(Text, W - 1, S1, From, 2)) Start = S1;
      return true;
    }

    // A short word of capitals and a capitalised word: "QRV Global", "QRV-led".
    if (Shape == wsCapital && E < Limit &&
        ((Len >= 2 && CharAt(Text, E) == '-') || (Len == 3 && CharAt(Text, E) == ' '))) {
      const bool hyphen = CharAt(Text, E) == '-';
      Start = W;
      int E2 = E + 1;
      const int Shape2 = ClassifyWordShapeAt(Text, E + 1, E2);
      if (E2 <= Limit && CharAt(Text, E2) != '.' &&
          (Shape2 == wsCapitalised || Shape2 == wsMixed || (hyphen && Shape2 == wsLower))) {
        int e = E2, n = 0;
        End = ExtendOrgNameRight(Text, E2, e, Limit, n) ? e : E2;
        if (n < 3) return true;
      }
      E = E2;
    }
    P = E;
  }
  return false;
}

bool FieldLabelPass(std::string_view Text, std::string_view LowerText, int& Start, int& End,
                    int From, int Limit) {
  int P = From;
  while (P <= Limit) {
    SkipBlanksForward(Text, P, Limit);
    const int Code = MatchFieldLabelAt(LowerText, P, true);
    if (Code == flOrganisationName && P < Limit) {
      SkipBlanksForward(Text, P, Limit);
      if (P < Limit) {
        Start = P;
        int n = 0;
        if (ExtendOrgNameRight(Text, P, End, Limit, n)) return true;
        ++P;
      }
      continue;
    }
    // After any other label the search goes on right behind it, where the next label may
    // begin ("Address: Company: Acme"); only a miss steps on by one.
    if (Code == flNone) ++P;
  }
  return false;
}

}  // namespace

bool IsSpaceOrComma(unsigned char Ch) { return Ch == ' ' || Ch == ','; }

bool HasCapitalNearStart(std::string_view Text, int Pos, int Limit) {
  const auto upper = [&](int p) { return IsUpperLetter(CharAt(Text, p)); };
  const auto digit = [&](int p) { return IsDigitChar(CharAt(Text, p)); };
  const auto letter = [&](int p) { return IsLetter(CharAt(Text, p)); };
  return upper(Pos) || (Pos < Limit && upper(Pos + 1)) || (Pos + 1 < Limit && upper(Pos + 2)) ||
         (Pos < Limit && digit(Pos) && letter(Pos + 1)) ||
         (Pos + 1 < Limit && digit(Pos) && digit(Pos + 1) && letter(Pos + 2));
}

bool EndsWithBasedOrAbout(std::string_view Text, int Pos) {
  if (Pos < 5) return false;
  const unsigned char first = UpperAsciiChar(CharAt(Text, Pos - 4));
  const auto restIs = [&](std::string_view rest) {
    for (int i = 0; i < 4; ++i)
      if (CharAt(Text, Pos - 3 + i) != static_cast<unsigned char>(rest[static_cast<size_t>(i)])) return false;
    return true;
  };
  return (first == 'B' && restIs("ased")) || (first == 'A' && restIs("bout"));
}

bool ExtendOrgNameRight(std::string_view Text, int From, int& EndPos, int Limit, int& WordCount) {
  WordCount = 0;
  // The line portion holds From itself, also when From is a line break or lies beyond Limit.
  // Beyond the text every position reads as no character, so the portion need not run past it.
  const int len = BoundedLength(Text);
  int LineEnd = From;
  while (LineEnd < Limit && LineEnd < len && !IsLineBreak(CharAt(Text, LineEnd + 1))) ++LineEnd;

  int P = From;
  SkipBlanksForward(Text, P, LineEnd);
  int Blanks = P - From;
  if (Blanks > 2) return false;

  bool inWord = false;
  int LowerRun = 0, Parens = 0;
  for (; P <= LineEnd; ++P) {
    const unsigned char c = CharAt(Text, P);
    if (c == '(') ++Parens;
    if (!inWord) {
      if (IsBlankChar(c)) {
        if (++Blanks > 2) break;
        continue;
      }
      Blanks = 0;
      if (IsUpperLetter(c) || (IsDigitChar(c) && IsUpperLetter(CharAt(Text, P + 1)))) {
        inWord = true;
        LowerRun = 0;
      } else if (IsLowerLetter(CharAt(Text, P + 1))) {
        inWord = true;
        if (++LowerRun > 1) break;  // two lower-case words in a row end the name
      }
      continue;
    }
    if (IsLetter(c) || (c == '.' && DomainSuffixAt(Text, P, LineEnd))) continue;
    // The character that ends a word is not examined again.
    inWord = false;
    if (LowerRun == 0) {
      EndPos = P;
      ++WordCount;
    }
  }
  if (inWord && LowerRun == 0) {  // the line portion ends inside a capitalised word
    ++WordCount;
    EndPos = LineEnd + 1;
  }
  if (WordCount == 0) return false;
  if (Parens > 0 && EndPos <= LineEnd && CharAt(Text, EndPos) == ')') ++EndPos;
  return true;
}

bool ExtendOrgNameLeft(std::string_view Text, int Pos, int& StartPos, int LeftLimit,
                       int MaxWords) {
  const int Origin = Pos;
  StartPos = Pos;
  // Beyond the text nothing can start a word, so the walk would stop at once.
  if (Pos > BoundedLength(Text)) return false;
  int LineStart = Pos;
  while (LineStart > LeftLimit && !IsLineBreak(CharAt(Text, LineStart - 1))) --LineStart;
  SkipBlanksBackward(Text, Pos, LineStart);

  enum { stBefore, stInWord, stBetween } state = stBefore;
  int Words = 0, Caps = 0, Lowers = 0, ConnectorRun = 0, Blanks = 0;
  while (Pos >= LineStart) {
    const unsigned char c = CharAt(Text, Pos);
    if (state == stInWord) {
      if (IsUpperLetter(c)) {
        ++Caps;
      } else if (IsLowerLetter(c)) {
        ++Lowers;
      } else if ((c == '.' || c == '-') && IsLetter(CharAt(Text, Pos - 1)) &&
                 IsLetter(CharAt(Text, Pos + 1))) {
      } else if (IsDigitChar(c) && IsUpperLetter(CharAt(Text, Pos + 1))) {
      } else {
        // The word begins at Pos + 1; the character that ends it is not examined again.
        const unsigned char first = CharAt(Text, Pos + 1);
        if (IsUpperLetter(first) || (IsDigitChar(first) && Caps > 0) || (Caps > 0 && Lowers > 0))
          StartPos = Pos + 1;
        state = stBetween;
        if (Caps > 0) {
          ConnectorRun = 0;
        } else {
          ++ConnectorRun;
          if (!BeginsWithConnector(Text, Pos + 1)) return false;
        }
        if (ConnectorRun > 2) return false;
        ++Words;
      }
      --Pos;
      continue;
    }

    if (state == stBetween) {
      if (IsBlankChar(c)) {
        if (++Blanks > 2) break;
        --Pos;
        continue;
      }
      Blanks = 0;
      if (EndsWithBasedOrAbout(Text, Pos)) break;  // "Boston based Acme Corp"
    }
    // A word starts. A possessive "'s" is read with the word before it ("Tarsen's"), so that
    // test comes before the plain letter tests.
    if ((c == 's' || c == 'S') && Pos > 1 && CharAt(Text, Pos - 1) == '\'') {
      Caps = 0;
      Lowers = 1;
      state = stInWord;
      Pos -= 2;
      continue;
    }
    if (IsUpperLetter(c) || IsLowerLetter(c)) {
      Caps = IsUpperLetter(c) ? 1 : 0;
      Lowers = 1 - Caps;
      state = stInWord;
      --Pos;
      continue;
    }
    const bool passOver = state == stBefore ? (IsBlankChar(c) || c == '.' || c == ',')
                                            : (c == '.' || c == ',' || c == '&');
    if (!passOver) break;
    --Pos;
  }

  const bool endedInWord = state == stInWord;
  // A word open at the line start counts only as the first word, and only with a capital.
  if (endedInWord && Words == 0 && Caps > 0) Words = 1;
  if ((MaxWords > 0 && Words > MaxWords) || Words == 0) return false;
  if (endedInWord && HasCapitalNearStart(Text, LineStart, BoundedLength(Text))) StartPos = LineStart;
  const int D = Origin - StartPos;
  if (D > 3) return true;
  if (D <= 2) return false;
  return IsUpperLetter(CharAt(Text, StartPos)) && IsUpperLetter(CharAt(Text, StartPos + 1));
}

bool FindOrganisationName(std::string_view Text, std::string_view LowerText, int& Start,
                          int& End, int From, int Limit) {
  // Every pass advances through the matchers, which stand still beyond the text: a stretch
  // reaching past it is cut, so that no pass can loop there.
  Limit = std::min(Limit, BoundedLength(Text));
  From = std::max(From, 1);
  if (From > Limit) return false;
  return KeywordPass(Text, Start, End, From, Limit) || WordShapePass(Text, Start, End, From, Limit) ||
         FieldLabelPass(Text, LowerText, Start, End, From, Limit);
}
