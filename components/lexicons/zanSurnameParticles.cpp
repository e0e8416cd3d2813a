#include "components/lexicons/zanSurnameParticles.h"

#include "components/lexicons/SurnameParticles.lex.h"
#include "components/base/kvrWordMatcher.h"

bool MatchSurnameParticle(std::string_view Text) {
  return WordMatchWhole(SurnameParticles, Text) != 0;
}
