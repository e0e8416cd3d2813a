#include "components/lexicons/zanStreetSuffixes.h"

#include "components/lexicons/StreetSuffixWords.lex.h"
#include "components/lexicons/UnitDesignatorWords.lex.h"
#include "components/base/text/kvrWordMatcher.h"

namespace {

bool HasCapital(std::string_view Text) {
  for (const char c : Text)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

}  // namespace

// Both lists are held in lower case and the walker folds A-Z as it reads, so the prefix
// routines need no lower-cased copy. IsStreetSuffix compares exactly; since no entry holds a
// capital, that is the folded lookup of a word without one.
bool IsStreetSuffix(std::string_view Word) {
  return !HasCapital(Word) && WordMatchWhole(StreetSuffixWords, Word) != 0;
}

int MatchStreetSuffixPrefix(std::string_view Text) {
  return WordMatchLength(StreetSuffixWords, Text);
}

int MatchUnitDesignatorPrefix(std::string_view Text) {
  return WordMatchLength(UnitDesignatorWords, Text);
}
