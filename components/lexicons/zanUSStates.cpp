#include "components/lexicons/zanUSStates.h"

#include "components/lexicons/USStateCodeWords.lex.h"
#include "components/lexicons/USStateNameWords.lex.h"
#include "components/lexicons/USStateRows.table.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

// The codes of both word lists are rows of the table; the lists are held in lower case and the
// walker folds A-Z as it reads.

bool IsUSStateName(std::string_view Word) { return WordMatchWhole(USStateNameWords, Word) != 0; }

bool IsUSStateCode(std::string_view Word) { return WordMatchWhole(USStateCodeWords, Word) != 0; }

std::string StateCodeToName(std::string_view Code) {
  if (Code.size() != 2) return {};
  const int row = WordMatchWhole(USStateCodeWords, Code);
  return row > 0 && row <= USStateRowsCount ? std::string(USStateRows[row][1]) : std::string();
}

std::string StateNameToCode(std::string_view Text) {
  if (Text.size() < 4) return {};  // no name is shorter
  // No name begins another, so the first complete name is the only one; what follows it is
  // not looked at.
  int pos = 1;
  const int row = WordMatchForward(USStateNameWords, Text, pos, IsLetterOrDigit, wmNoBoundaryRule);
  return row > 0 && row <= USStateRowsCount ? std::string(USStateRows[row][0]) : std::string();
}
