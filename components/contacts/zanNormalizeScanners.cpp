/*
 * Wraps the generic word matcher around each fixed word list of the field normalisers. Each
 * function passes its list, the text and the position to WordMatchForward. The one exception is
 * company words read backward, which go to WordMatchBackward. Every call uses IsLetterOrDigit to
 * decide which characters make up a word.
 */
#include "components/contacts/zanNormalizeScanners.h"

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/contacts/NormalizerCityWords.lex.h"
#include "components/contacts/NormalizerCompanyWords.lex.h"
#include "components/contacts/NormalizerJobTitleCaseWords.lex.h"
#include "components/contacts/NormalizerJobTitleOrderWords.lex.h"
#include "components/contacts/NormalizerJobTitleWords.lex.h"
#include "components/contacts/NormalizerStreetWords.lex.h"

int MatchCompanyWordForward(std::string_view Text, int& Position) {
  return WordMatchForward(NormalizerCompanyWords, Text, Position, IsLetterOrDigit);
}

// Reads its own backward list, NormalizerCompanyWordsBackward, not the forward one.
int MatchCompanyWordBackward(std::string_view Text, int& Position) {
  return WordMatchBackward(NormalizerCompanyWordsBackward, Text, Position, IsLetterOrDigit);
}

int MatchCityWord(std::string_view Text, int& Position) {
  return WordMatchForward(NormalizerCityWords, Text, Position, IsLetterOrDigit);
}

int MatchStreetToken(std::string_view Text, int& Position) {
  return WordMatchForward(NormalizerStreetWords, Text, Position, IsLetterOrDigit);
}

int MatchJobTitleToken(std::string_view Text, int& Position) {
  return WordMatchForward(NormalizerJobTitleWords, Text, Position, IsLetterOrDigit);
}

int MatchJobTitleOrderToken(std::string_view Text, int& Position) {
  return WordMatchForward(NormalizerJobTitleOrderWords, Text, Position, IsLetterOrDigit);
}

int MatchJobTitleCaseWord(std::string_view Text, int& Position) {
  return WordMatchForward(NormalizerJobTitleCaseWords, Text, Position, IsLetterOrDigit);
}
