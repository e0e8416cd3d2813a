/*
 * Checks MatchSurnameParticle, which is true only when the whole text, in any letter case, equals
 * a listed particle. The rows show that spaces must match exactly, and that neither a longer text
 * nor a text cut off inside a longer entry counts.
 */
#include "components/lexicons/zanSurnameParticles.h"

#include <gtest/gtest.h>

namespace {

TEST(SurnameParticles, WholeText) {
  const std::pair<const char*, bool> cases[] = {
      {"van der", true},
      {"VAN DER", true},
      {"Van Der", true},
      {"vAn dEr", true},
      {"de la", true},
      {"de las", true},
      {"de saint", true},
      {"von der", true},
      {"vander", true},
      {"dal", true},
      {"da", true},
      {"st", true},
      {"mac", true},
      {"Mc", true},
      {"d", false},
      {"van  der", false},          // spaces must match exactly
      {" van", false},
      {"van ", false},
      {"van der ", false},
      {"van der Berg", false},      // never a prefix of the text
      {"van d", false},             // stops inside a longer entry
      {"de l", false},
      {"vand", false},
      {"van-der", false},
      {"d\xE9", false},
      {"", false},
  };
  // The text is streamed on failure so that the failing row can be found.
  for (const auto& [text, particle] : cases) EXPECT_EQ(MatchSurnameParticle(text), particle) << text;
}

}  // namespace
