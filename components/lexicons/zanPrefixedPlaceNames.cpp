/*
 * Looks up prefixed place names backward from Pos in the reversed list; letters and digits form
 * words.
 */
#include "components/lexicons/zanPrefixedPlaceNames.h"

#include "components/lexicons/PrefixedPlaceNames.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchPrefixedPlaceNameBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(PrefixedPlaceNamesBackward, Text, Pos, IsLetterOrDigit);
}
