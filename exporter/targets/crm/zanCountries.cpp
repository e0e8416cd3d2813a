/*
 * Finds which country name starts at a text position by passing the name table to the shared
 * forward word matcher.
 */
#include "exporter/targets/crm/zanCountries.h"

#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "exporter/targets/crm/CountryIndexNames.lex.h"

int MatchCountryName(std::string_view Text, int& Pos) {
  return WordMatchForward(CountryIndexNames, Text, Pos, IsWordChar);
}
