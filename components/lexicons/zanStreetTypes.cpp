#include "components/lexicons/zanStreetTypes.h"

#include "components/lexicons/StreetTypeWords.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchStreetType(std::string_view Text, int& Pos) {
  return WordMatchForward(StreetTypeWords, Text, Pos, IsLetterOrDigit);
}

// A miss at a character that is no letter or digit steps back from the position the caller
// gave, as every backward matcher of the contact scanners does.
int MatchStreetTypeBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(StreetTypeWordsBackward, Text, Pos, IsLetterOrDigit, wmMissFromGivenPos);
}
