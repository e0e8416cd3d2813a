/*
 * Looks up the compiled before-name list leftwards from Pos through its Backward table, with
 * IsLetterOrDigit as the word-character test.
 */
#include "capture/heuristics/zanWordsBeforeName.h"

#include "capture/heuristics/WordsBeforeName.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchWordBeforeName(std::string_view Text, int& Pos) {
  return WordMatchBackward(WordsBeforeNameBackward, Text, Pos, IsLetterOrDigit);
}
