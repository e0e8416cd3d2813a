#include "capture/parser/extractor/zanStateNameBackward.h"

#include "components/base/StateForms.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchStateNameBackward(std::string_view text, int& pos) {
  // A miss on a character that is no letter or digit steps back from the position the caller
  // gave, beyond the end included.
  return WordMatchBackward(StateFormsBackward, text, pos, IsLetterOrDigit, wmMissFromGivenPos);
}
