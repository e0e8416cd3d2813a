/*
 * Length lookup in the compiled country list.
 */
#include "components/lexicons/zanCountryNames.h"

#include "components/lexicons/CountryNames.lex.h"
#include "components/base/text/kvrWordMatcher.h"

// Pos is taken by value, so nothing here moves it.
int MatchCountryNameAt(std::string_view Text, int Pos) {
  return WordMatchLength(CountryNames, Text, Pos);
}
