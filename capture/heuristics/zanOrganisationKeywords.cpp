/*
 * Passes the organisation keyword table and the organisation scanner's word characters to the
 * shared forward word matcher.
 */
#include "capture/heuristics/zanOrganisationKeywords.h"

#include "capture/heuristics/OrganisationKeywords.lex.h"
#include "components/base/text/kvrScannerWordChars.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchOrganisationKeyword(std::string_view Text, int& Pos) {
  return WordMatchForward(OrganisationKeywords, Text, Pos, IsOrgScanWordChar);
}
