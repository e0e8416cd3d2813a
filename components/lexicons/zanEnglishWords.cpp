/*
 * Whole-word lookup in the compiled English word list; any nonzero code counts.
 */
#include "components/lexicons/zanEnglishWords.h"

#include "components/lexicons/EnglishWords.lex.h"
#include "components/base/text/kvrWordMatcher.h"

bool IsCommonEnglishWord(std::string_view Word) { return WordMatchWhole(EnglishWords, Word) != 0; }
