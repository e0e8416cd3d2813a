/*
 * Matches country names at Pos; Pos is passed by value, so the caller's position never moves.
 */
#include "capture/lexicons/zanCountryNames.h"

#include "capture/lexicons/CountryNames.lex.h"
#include "components/base/kvrWordMatcher.h"

int MatchCountryNameAt(std::string_view Text, int Pos) {
  return WordMatchLength(CountryNames, Text, Pos);
}
