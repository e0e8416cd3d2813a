/*
 * Two backward matchers, one over the contact-label list and one over the compass-word list, each
 * passed to the shared backward walker with letters and digits as the boundary class.
 */
#include "components/lexicons/zanLabelAndCompassWords.h"

#include "components/lexicons/CompassWords.lex.h"
#include "components/lexicons/ContactWordLabels.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchContactLabelBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(ContactWordLabelsBackward, Text, Pos, IsLetterOrDigit);
}

int MatchCompassWordBackward(std::string_view Text, int& Pos) {
  return WordMatchBackward(CompassWordsBackward, Text, Pos, IsLetterOrDigit);
}
