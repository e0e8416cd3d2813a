/*
 * True when all of Text is a surname particle; any nonzero code counts.
 */
#include "capture/lexicons/zanSurnameParticles.h"

#include "capture/lexicons/SurnameParticles.lex.h"
#include "components/base/kvrWordMatcher.h"

bool MatchSurnameParticle(std::string_view Text) {
  return WordMatchWhole(SurnameParticles, Text) != 0;
}
