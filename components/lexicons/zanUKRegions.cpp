/*
 * Binds the UK region word lists to the shared forward and backward word matchers, with letters
 * and digits bounding a word.
 */
#include "components/lexicons/zanUKRegions.h"

#include "components/lexicons/UKRegionNames.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchUKRegionName(std::string_view Text, int& Pos) {
  return WordMatchForward(UKRegionNames, Text, Pos, IsLetterOrDigit);
}

int MatchUKRegionNameBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(UKRegionNamesBackward, Text, Pos, IsLetterOrDigit, wmMissFromGivenPos);
}
