#include "components/lexicons/zanMonthStateNames.h"

#include "components/lexicons/MonthNames.lex.h"
#include "components/lexicons/USStateNameWords.lex.h"
#include "components/base/text/kvrWordMatcher.h"

bool IsMonthName(std::string_view Text) { return WordMatchWhole(MonthNames, Text) != 0; }

// The state names of the US state table (their codes are rows there; a length answer ignores
// them). The list folds A-Z as the walker reads, so no lower-cased copy is made.
int MatchUSStateNamePrefix(std::string_view Text) {
  return WordMatchLength(USStateNameWords, Text, 1);
}
