#include "capture/heuristics/zanPersonNamePlausibility.h"

#include <algorithm>
#include <climits>
#include <string>

#include "capture/heuristics/FirstNamePlaceNames.lex.h"
#include "capture/heuristics/zanWordsAfterName.h"
#include "capture/heuristics/zanWordsBeforeName.h"
#include "components/lexicons/zanOrganisationWords.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

// Codes of the words after a name.
constexpr int wanOrganisation = 1;
constexpr int wanTitlePhrase = 2;
constexpr int wanStreet = 3;

// Codes of the words before a name.
constexpr int wbnLeadIn = 1;
constexpr int wbnPreposition = 2;

// The sample person of forms and templates: a page that shows it shows no contact.
constexpr std::string_view kSampleFirstName = "john";
constexpr std::string_view kSampleLastName = "doe";

// The trailing run of capitalised words is read over at most this many characters.
constexpr int kTrailingRunLength = 64;

bool IsCompassInitial(const std::string& part) {
  return part == "N" || part == "S" || part == "E" || part == "W";
}

bool IsInstitutionWord(const std::string& l) {
  return l == "university" || l == "college" || l == "tech" || l == "institute" ||
         l == "universita" || l == "hospital";
}

bool StartsWithUpperVowel(const std::string& part) {
  if (part.empty()) return false;
  const char c = part[0];
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// The position before P moved back over blanks, not below 1.
int BlanksBackFrom(std::string_view text, int p) {
  SkipBlanksBackward(text, p, 1);
  return p;
}

// The vetoes of the name's own words, in their order.
bool HasFixedVetoWord(const TixoParserName& n, const std::string& f, const std::string& m,
                      const std::string& l, bool hasPre, bool hasSuffix) {
  if (f == "no") return true;
  if (f == "u" && m == "s" && !hasPre && !hasSuffix) return true;  // "U S" is the country
  if ((l == "ac" || l == "ed") && f.size() == 1) return true;
  if (f == "x" && l == "ray") return true;
  if (f == kSampleFirstName && l == kSampleLastName) return true;
  if (f == "san" && m == "ca") return true;
  if (f == "commander") return true;
  if (IsInstitutionWord(l)) return true;
  if (f == l && m.empty() && n.Pre.empty() && n.Post.empty() && n.Ancestor.empty()) return true;
  if (f == "little") return true;
  if (f == "an" && StartsWithUpperVowel(n.Last)) return true;
  if (f == "sie") return true;
  if ((l == "sie" || m == "sie") && EndsWithText("en", f, false)) return true;  // "Haben Sie"
  return false;
}

// Whether the text after End, up to 64 characters and never its last character, is a run of
// capitalised words, '&', commas, apostrophes and blanks that names a firm: 6 to 63 characters
// with an '&' in it, or ending on a legal form or firm word.
bool HasTrailingFirmName(std::string_view text, int textLen, int end) {
  int ampersands = 0;
  bool capital = false;
  int i = end;
  for (int seen = 0; seen < kTrailingRunLength && i < textLen; ++seen, ++i) {
    const unsigned char c = CharAt(text, i);
    if (c == '&') {
      ++ampersands;
      capital = false;
    } else if (IsUpperLetter(c)) {
      capital = true;
    } else if (capital && IsLowerLetter(c)) {
    } else if (c == ',' || c == '\'' || IsBlankChar(c)) {
      capital = false;
    } else {
      return false;  // not a run of capitalised words
    }
  }
  int last = i - 1;
  SkipBlanksBackward(text, last, end);
  const int d = last - end;
  return d > 5 && d < kTrailingRunLength && (ampersands > 0 || EndsWithOrganisationWordAt(text, last));
}

}  // namespace

bool HasCommaAfterFirstWord(std::string_view Text, int From, int To) {
  enum { BeforeWord, InWord, AfterWord } state = BeforeWord;
  const long long last = std::min<long long>(static_cast<long long>(To) - 1, Text.size());
  for (long long i = From < 1 ? 1 : From; i <= last; ++i) {
    const unsigned char c = CharAt(Text, i);
    switch (state) {
      case BeforeWord:
        if (IsLetter(c)) state = InWord;
        break;
      case InWord:
        if (c == ',') return true;
        if (IsBlankChar(c))
          state = AfterWord;
        else if (!IsLetter(c))
          return false;
        break;
      case AfterWord:
        if (c == ',') return true;
        if (!IsBlankChar(c)) return false;
        break;
    }
  }
  return false;
}

int MatchStateOrProvinceName(std::string_view Word, int& Pos) {
  return WordMatchForward(FirstNamePlaceNames, Word, Pos, IsLetterOrDigit);
}

bool IsPlausiblePersonName(TixoParserName& Candidate, std::string_view Text,
                           std::string_view LowerText, int Start, int Len, bool LineStartOnly) {
  const int textLen = Text.size() < static_cast<size_t>(INT_MAX) ? static_cast<int>(Text.size())
                                                                  : INT_MAX - 1;
  auto at = [&](long long i) { return CharAt(Text, i); };
  auto lowerAt = [&](long long i) { return CharAt(LowerText, i); };

  // A candidate that must begin its line.
  if (LineStartOnly && Start > 2) {
    const int q = BlanksBackFrom(Text, Start - 1);
    if (q > 1 && !IsLineEndChar(at(q))) return false;
  }

  bool result = true;
  if (!Candidate.First.empty() && IsLowerLetter(static_cast<unsigned char>(Candidate.First[0])))
    result = false;

  // A span that does not lie inside the text has nothing around it to test. A span that ends
  // on the text's last character is tested like any other: its name parts and the words
  // before it can still show that it is no person.
  const long long spanEnd = static_cast<long long>(Start) + Len;
  if (Start < 1 || Len < 0 || spanEnd > static_cast<long long>(textLen) + 1) return result;
  const int End = static_cast<int>(spanEnd);

  // A span that ends with a line break.
  {
    int q = End - 1;
    SkipBlanksBackward(Text, q, Start);
    if (q >= 1 && IsLineEndChar(at(q))) return result;
  }

  // Whether the candidate starts a line: it starts the text, or follows a line end or a colon,
  // or a list number such as "12." that does.
  bool lineStart = true;
  if (Start - 1 >= 1) {
    int q = BlanksBackFrom(Text, Start - 1);
    const int q0 = q;
    if (q > 1 && at(q) == '.') {
      q = BlanksBackFrom(Text, q - 1);
      if (q >= 1 && IsDigitChar(at(q))) {
        while (q > 0 && IsDigitChar(at(q))) --q;
        q = BlanksBackFrom(Text, q);
      } else {
        q = q0;
      }
    }
    lineStart = q < 1 || at(q) == ':' || IsLineEndChar(at(q));
  }

  // "O" and "Neil" are one family name.
  if (Candidate.Last == "O" && !Candidate.Ancestor.empty()) {
    Candidate.Last = "O'" + Candidate.Ancestor;
    Candidate.Ancestor.clear();
  }
  if (Candidate.Last.size() < 2) result = false;

  const bool hasPre = !Candidate.Pre.empty();
  const bool hasSuffix = !Candidate.Post.empty() || !Candidate.Ancestor.empty();
  const std::string f = LowerCase(Candidate.First);
  const std::string m = LowerCase(Candidate.Middle);
  const std::string l = LowerCase(Candidate.Last);
  if (HasFixedVetoWord(Candidate, f, m, l, hasPre, hasSuffix)) return false;

  // The last non-blank character before the name, or 0.
  int p = Start - 1;
  if (p >= 1) SkipBlanksBackward(Text, p, 1);

  // A house number before "N Main" or "Smith Hall".
  if (p > 0 && IsDigitChar(at(p)) && (IsCompassInitial(Candidate.First) || Candidate.Last == "Hall"))
    return false;
  // An initial after another one, as in "J. R Smith".
  if (p > 1 && Candidate.First.size() == 1 && at(p) == '.' && IsUpperLetter(at(p - 1)))
    return false;
  if (p > 0) {
    if (IsLetterOrDigit(at(Start - 1))) return false;  // the span starts inside a word
    if (p >= 3 && at(p - 2) == 'S' && at(p - 1) == 't' && at(p) == '.') return false;
  }

  // A building: "Smith House" (but not a Mr House).
  if (Len > 5 && Candidate.Post.empty() && Candidate.Ancestor.empty() && Candidate.Last != "House" &&
      MatchCharsAt5(Text, End - 5, 'H', 'o', 'u', 's', 'e'))
    return false;

  // The word after the name.
  {
    int q = End;
    SkipBlanks(Text, q);
    switch (MatchWordAfterName(Text, q)) {
      case wanOrganisation:
        return false;
      case wanTitlePhrase:
        if (Start - 1 > 1) {
          q = BlanksBackFrom(Text, Start - 1);
          if (q > 1 && IsLetter(at(q))) return false;
        }
        break;
      case wanStreet:
        if (IsCompassInitial(Candidate.First)) return false;
        if (Start - 1 > 1) {
          q = BlanksBackFrom(Text, Start - 1);
          if (q >= 1 && IsDigitChar(at(q))) return false;
        }
        break;
      default:
        break;
    }
  }

  const bool commaForm = HasCommaAfterFirstWord(Text, Start, End);

  // "Austin, Texas".
  if (commaForm) {
    int pos = 1;
    if (MatchStateOrProvinceName(f, pos) == 1) return false;
  }

  // The word before the name.
  {
    int q = Start - 1;
    SkipBlanksBackward(Text, q, 1);
    const int code = MatchWordBeforeName(Text, q);
    if (code == wbnLeadIn || (code == wbnPreposition && commaForm)) return false;
  }

  if (commaForm) {
    // "Baker, Smith & Jones", "Baker, Smith and Jones": a list of family names.
    int q = End;
    SkipBlanksForward(Text, q, textLen);
    if (q < textLen) {
      if (at(q) == ',') {
        ++q;
        SkipBlanksForward(Text, q, textLen);
      }
      if (q < textLen && at(q) == '&') return false;
      if (q + 3 < textLen && lowerAt(q) == 'a' && lowerAt(q + 1) == 'n' && lowerAt(q + 2) == 'd' &&
          IsBlankChar(lowerAt(q + 3)))
        return false;
    }
    // "Paris, Berlin, London": one item of a list of capitalised words.
    q = BlanksBackFrom(Text, Start - 1);
    if (q > 1 && at(q) == ',') {
      q = BlanksBackFrom(Text, q - 1);
      if (q > 1 && IsLetter(at(q))) {
        const int wordEnd = q;
        while (q > 1 && IsLetter(at(q - 1))) --q;
        if (q == 1) return false;
        if (q < wordEnd && IsUpperLetter(at(q)) && (IsBlankChar(at(q - 1)) || IsLineEndChar(at(q - 1))))
          return false;
      }
    }
  }

  // "Mary Jones & Baker Co".
  if (HasTrailingFirmName(Text, textLen, End)) return false;

  // An initial joined by "&" to a single capital, as in "A & J Smith".
  if (!commaForm && Candidate.First.size() == 1) {
    if (Start - 1 < 1) return result;
    int q = BlanksBackFrom(Text, Start - 1);
    if (q > 1 && at(q) == '&') {
      q = BlanksBackFrom(Text, q - 1);
      if (q >= 1 && IsUpperLetter(at(q)) && (q - 1 < 1 || !IsLetter(at(q - 1)))) return false;
    }
  }

  if (lineStart && !commaForm && End < textLen) {
    // "John Smith Associates, Inc." alone on its line.
    int q = End;
    SkipBlanksForward(Text, q, textLen);
    while (q < textLen && IsLetter(at(q))) ++q;
    SkipBlanksForward(Text, q, textLen);
    if (q < textLen && at(q) == ',') {
      ++q;
      SkipBlanksForward(Text, q, textLen);
    }
    if (q + 1 < textLen && lowerAt(q) == 'i' && lowerAt(q + 1) == 'n' && lowerAt(q + 2) == 'c') {
      q += 3;
      if (q <= textLen && at(q) == '.') ++q;
      SkipBlanksForward(Text, q, textLen);
      if (q > textLen || IsLineEndChar(at(q))) result = false;
    }

    // "John Smith Inc.", "John Smith Consulting" starting a line.
    q = End;
    SkipBlanksForward(Text, q, textLen);
    if (q < textLen) {
      const int code = MatchOrganisationWord(Text, q);
      if (code >= 2 && code <= 4) result = false;
    }
  }
  return result;
}
