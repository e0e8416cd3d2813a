/*
 * A single forward matcher over the compiled English phrase list, with letters and digits marking
 * word boundaries.
 */
#include "components/lexicons/zanEnglishPhrases.h"

#include "components/lexicons/EnglishPhrases.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchEnglishPhrase(std::string_view Text, int& Pos) {
  return WordMatchForward(EnglishPhrases, Text, Pos, IsLetterOrDigit);
}
