/*
 * Whole-text lookup in the compiled non-person list; any nonzero code is true.
 */
#include "components/lexicons/zanNonPersonNouns.h"

#include "components/lexicons/NonPersonNouns.lex.h"
#include "components/base/text/kvrWordMatcher.h"

bool IsNonPersonProperNoun(std::string_view Text) {
  return WordMatchWhole(NonPersonNouns, Text) != 0;
}
