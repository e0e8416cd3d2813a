#include "components/lexicons/zanNonPersonNouns.h"

#include "components/lexicons/NonPersonNouns.lex.h"
#include "components/base/kvrWordMatcher.h"

bool IsNonPersonProperNoun(std::string_view Text) {
  return WordMatchWhole(NonPersonNouns, Text) != 0;
}
