#include "components/lexicons/zanStreetAddressLines.h"

#include "components/lexicons/AddressBuildingWords.lex.h"
#include "components/lexicons/AddressKeywordWords.lex.h"
#include "components/lexicons/AddressNumberWords.lex.h"
#include "components/lexicons/AddressUnitWords.lex.h"
#include "components/lexicons/zanFieldLabels.h"
#include "components/lexicons/zanStreetTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {


// A line of nothing but digits, blanks and the punctuation of written telephone numbers, with
// at least seven digits: a local number or longer. The leading-number test below would take
// "555-1234" for a house number and street.
bool IsTelephoneNumberLine(std::string_view Line) {
  int digits = 0;
  for (const char ch : Line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsDigitChar(c))
      ++digits;
    else if (!IsBlankChar(c) && c != '-' && c != '.' && c != '(' && c != ')' && c != '+' &&
             c != '/')
      return false;
  }
  return digits >= 7;
}

}  // namespace

int MatchAddressKeyword(std::string_view Text, int& Pos) {
  return WordMatchForward(AddressKeywordWords, Text, Pos, IsLetterOrDigit);
}

// The backward matchers step back from the position the caller gave on a miss at a character
// that is no letter or digit, as every backward matcher of the contact scanners does.
int MatchBuildingWordBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(AddressBuildingWordsBackward, Text, Pos, IsLetterOrDigit,
                           wmMissFromGivenPos);
}

int MatchNumberWord(std::string_view Text, int& Pos) {
  return WordMatchForward(AddressNumberWords, Text, Pos, IsLetterOrDigit);
}

int MatchNumberWordBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(AddressNumberWordsBackward, Text, Pos, IsLetterOrDigit,
                           wmMissFromGivenPos);
}

int MatchUnitDesignatorBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(AddressUnitWordsBackward, Text, Pos, IsLetterOrDigit,
                           wmMissFromGivenPos);
}

bool StartsWithNumberWord(std::string_view Text) {
  int p = 1;
  return MatchNumberWord(Text, p) > 0;
}

bool HasStreetTypeWord(std::string_view Text) {
  int p = Length(Text);
  while (p > 1) {
    SkipBlanksBackward(Text, p, 1);
    // Each miss moves p back by a word or a character, so the loop ends.
    if (p > 1 && MatchStreetTypeBackward(Text, p) > 0) return true;
  }
  return false;
}

bool ParseStreetAddressLine(std::string& Line, int Options) {
  if (!Line.empty() && Line[0] == ',') Line[0] = ' ';
  Line = CollapseBlanks(Line);
  if (Line.size() >= 2 && Line.back() == ',') Line.pop_back();
  const int n = Length(Line);
  const std::string lower = LowerCase(Line);
  auto at = [&Line](int i) { return CharAt(Line, i); };

  if (n < 5) return false;
  int m = n;
  SkipBlanksBackward(Line, m, 1);
  if (m < 5) return false;

  // The label of another field, with a separator or nothing after it.
  int p = 1;
  const int label = MatchFieldLabelForward(lower, p);
  if (label != flNone && label != flStreetAddress) {
    SkipBlanksForward(lower, p, n);
    if (p > n || at(p) == ':' || at(p) == '-' || at(p) == '=') return false;
  }

  if (IsTelephoneNumberLine(Line)) return false;

  // A leading number not followed by '.' before the last character.
  if (IsDigitChar(at(1))) {
    p = 1;
    while (p <= n && IsDigitChar(at(p))) ++p;
    if (p < n && at(p) != '.') return true;
  }

  // A digit in the first word, the word going on from there to before the last character.
  p = 1;
  while (p < n && IsLetterOrDigit(at(p))) {
    if (IsDigitChar(at(p))) {
      while (p < n && IsLetterOrDigit(at(p))) ++p;
      if (p < n && at(p) != '.') return true;
      break;
    }
    ++p;
  }

  // Box, route, suite and campus words; or an address label, after which the rest is the line.
  p = 1;
  const int keyword = MatchAddressKeyword(lower, p);
  if (keyword == 2) {
    std::string rest = Trim(Copy(Line, p, n - p + 1));
    if (!rest.empty()) {
      Line = std::move(rest);
      return true;
    }
  } else if (keyword == 1) {
    return true;
  }

  p = n;
  if (MatchBuildingWordBackward(lower, p) == 1) return true;

  // "N. 5th Ave"
  if (IsUpperLetter(at(1)) && at(2) == '.' && at(3) == ' ' && IsDigitChar(at(4))) return true;

  const bool streetType = HasStreetTypeWord(lower);
  if (streetType && StartsWithNumberWord(lower)) return true;

  if ((Options & AcceptEndingWords) != 0 && m >= 10) {
    if (MatchCharsAt6(lower, m - 5, ' ', 'h', 'o', 'u', 's', 'e') ||
        MatchCharsAt5(lower, m - 4, ' ', 'r', 'o', 'a', 'd') ||
        MatchCharsAt5(lower, m - 4, ' ', 'p', 'a', 'r', 'k') ||
        MatchCharsAt7(lower, m - 6, ' ', 's', 't', 'r', 'e', 'e', 't') ||
        MatchCharsAt8(lower, m - 7, ' ', 'g', 'a', 'r', 'd', 'e', 'n', 's'))
      return true;
  }

  // A unit word before the number that ends the line ("Room 12", "Main St Apt 2").
  if (IsDigitChar(at(n))) {
    p = n;
    while (p > 1 && IsDigitChar(at(p))) --p;
    SkipBlanksBackward(Line, p, 1);
    if (MatchUnitDesignatorBackward(Line, p) > 0) return true;
  }

  // A unit word before a code of digits, capitals and hyphens ("Bldg. C", "Ste 2-B").
  if (IsDigitChar(at(n)) || IsUpperLetter(at(n))) {
    p = n - 1;
    while (p > 1 && (IsDigitChar(at(p)) || IsUpperLetter(at(p)) || at(p) == '-')) --p;
    if (p > 1) {
      SkipBlanksBackward(Line, p, 1);
      if (MatchUnitDesignatorBackward(Line, p) > 0) return true;
    }
  }

  // A street and a number after a comma ("Main Street, 45").
  if (streetType) {
    int k = Pos(",", Line);
    if (k > 0) {
      ++k;
      if (k < n) {
        SkipBlanks(Line, k);
        if (IsDigitChar(at(k))) return true;
      }
    }
  }

  p = n;
  if (MatchNumberWordBackward(lower, p) > 0) return true;

  // A house number with a letter at the end ("Kerkstraat 12a", "Hauptstrasse 12 B").
  if (n > 10 && IsUpperLetter(at(1)) && IsLetter(at(n)) &&
      (IsDigitChar(at(n - 1)) || (at(n - 1) == ' ' && IsDigitChar(at(n - 2)))))
    return true;

  return false;
}

bool IsStreetAddressLine(std::string& Line) {
  return ParseStreetAddressLine(Line, AcceptEndingWords);
}
