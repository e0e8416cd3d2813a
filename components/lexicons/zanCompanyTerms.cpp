/*
 * Three forward matchers, each passing its own compiled list to the shared walker with letters and
 * digits as word characters.
 */
#include "components/lexicons/zanCompanyTerms.h"

#include "components/lexicons/CompanyConnectors.lex.h"
#include "components/lexicons/CompanyKeywords.lex.h"
#include "components/lexicons/IndustryTerms.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

// The walker moves Pos on a hit and on a miss alike.
int MatchIndustryTerm(std::string_view Text, int& Pos) {
  return WordMatchForward(IndustryTerms, Text, Pos, IsLetterOrDigit);
}

int MatchCompanyConnector(std::string_view Text, int& Pos) {
  return WordMatchForward(CompanyConnectors, Text, Pos, IsLetterOrDigit);
}

int MatchCompanyKeyword(std::string_view Text, int& Pos) {
  return WordMatchForward(CompanyKeywords, Text, Pos, IsLetterOrDigit);
}
