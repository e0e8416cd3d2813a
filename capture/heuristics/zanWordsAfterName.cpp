/*
 * Looks up the compiled after-name word list forward at Pos, with IsLetterOrDigit as the
 * word-character test.
 */
#include "capture/heuristics/zanWordsAfterName.h"

#include "capture/heuristics/WordsAfterName.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchWordAfterName(std::string_view Text, int& Pos) {
  return WordMatchForward(WordsAfterName, Text, Pos, IsLetterOrDigit);
}
