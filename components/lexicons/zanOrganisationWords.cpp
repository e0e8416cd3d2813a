#include "components/lexicons/zanOrganisationWords.h"

#include "components/lexicons/OrganisationWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrScannerWordChars.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

constexpr int owInstitutionPrefix = 1;
constexpr int owLegalForm = 2;

bool IsOrganisationEnding(int code) { return code >= 2 && code <= 4; }

}  // namespace

int MatchOrganisationWord(std::string_view Text, int& Position) {
  return WordMatchForward(OrganisationWords, Text, Position, IsScannerWordChar);
}

// A miss at a character that is no word character steps back from the position the caller
// gave, as every backward matcher of the contact scanners does.
int MatchOrganisationWordBackward(std::string_view Text, int& Position) {
  return WordMatchBackward(OrganisationWordsBackward, Text, Position, IsScannerWordChar,
                           wmMissFromGivenPos);
}

bool LooksLikeOrganisationName(std::string_view Text) {
  const int len = static_cast<int>(Text.size());

  // An institution prefix at the very start; leading blanks are not skipped.
  int pos = 1;
  if (MatchOrganisationWord(Text, pos) == owInstitutionPrefix) return true;

  // An organisation word at the end, before a closing group of letters such as "(USA)".
  int p = len;
  SkipBlanksBackward(Text, p, 1);
  if (p > 1 && CharAt(Text, p) == ')') {
    int q = p - 1;
    while (q > 1 && IsLetter(CharAt(Text, q))) --q;
    if (q > 1 && CharAt(Text, q) == '(') {
      --q;
      SkipBlanksBackward(Text, q, 1);
      p = q;
    }
  }
  if (IsOrganisationEnding(MatchOrganisationWordBackward(Text, p))) return true;

  // A mixed-case word among the first five tokens; a blank or a punctuation mark uses up a
  // token as well, and a token at the last character is not read.
  p = 1;
  for (int calls = 0; p < len && calls < 5; ++calls) {
    int next = p;
    const int shape = ClassifyWordShapeAt(Text, p, next);
    if (next == p) next = p + 1;
    if (shape == wsMixed) return true;
    p = next;
  }
  return false;
}

bool EndsWithOrganisationWordAt(std::string_view Text, int Position) {
  int p = Position;
  return MatchOrganisationWordBackward(Text, p) == owLegalForm;
}
