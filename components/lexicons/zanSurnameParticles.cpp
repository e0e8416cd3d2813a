/*
 * Answers whether the whole text is an entry of the compiled surname-particle list.
 */
#include "components/lexicons/zanSurnameParticles.h"

#include "components/lexicons/SurnameParticles.lex.h"
#include "components/base/text/kvrWordMatcher.h"

bool MatchSurnameParticle(std::string_view Text) {
  return WordMatchWhole(SurnameParticles, Text) != 0;
}
