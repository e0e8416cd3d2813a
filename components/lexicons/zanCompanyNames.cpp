/*
 * One whole-word test against the compiled company list.
 */
#include "components/lexicons/zanCompanyNames.h"

#include "components/lexicons/KnownCompanies.lex.h"
#include "components/base/text/kvrWordMatcher.h"

// Nonzero means listed.
bool IsKnownCompanyName(std::string_view Text) { return WordMatchWhole(KnownCompanies, Text) != 0; }
