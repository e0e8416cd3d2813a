#include "components/lexicons/zanPrefixedPlaceNames.h"

#include "components/lexicons/PrefixedPlaceNames.lex.h"
#include "components/base/kvrCharClass.h"
#include "components/base/kvrWordMatcher.h"

int MatchPrefixedPlaceNameBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(PrefixedPlaceNamesBackward, Text, Pos, IsLetterOrDigit);
}
