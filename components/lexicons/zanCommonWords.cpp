/*
 * Two whole-word tests, each asking the shared matcher about its own compiled list.
 */
#include "components/lexicons/zanCommonWords.h"

#include "components/lexicons/CommonWords100.lex.h"
#include "components/lexicons/CommonWords1000.lex.h"
#include "components/base/text/kvrWordMatcher.h"

// Any nonzero list code counts as membership.
bool IsCommonWord100(std::string_view Word) { return WordMatchWhole(CommonWords100, Word) != 0; }

bool IsCommonWord1000(std::string_view Word) { return WordMatchWhole(CommonWords1000, Word) != 0; }
