#include "components/lexicons/zanEnglishPhrases.h"

#include <gtest/gtest.h>

namespace {

struct EnglishPhrasesPhraseCase {
  const char* text;
  int pos;
  int code;
  int posAfter;
};

TEST(EnglishPhrases, Match) {
  const EnglishPhrasesPhraseCase cases[] = {
      {"and then", 1, 1, 9},
      {"and the x", 1, 1, 8},
      {"and thenx", 1, 0, 4},        // neither "and then" nor "and the" ends on a boundary
      {"you have", 1, 1, 9},
      {"You have", 1, 0, 4},         // no capitalised form
      {"You will", 1, 1, 9},
      {"Don't go", 1, 1, 6},
      {"is.", 1, 1, 3},
      {"island", 1, 0, 7},
      {"xis", 2, 1, 4},              // the character before is not looked at
      {"do nothing", 1, 0, 3},
      {"was", 1, 1, 4},
      {"", 1, 0, 1},
      {"was", 4, 0, 4},
      {" was", 1, 0, 2},
      {"-was", 1, 0, 2},
      {"\xE9was", 1, 0, 2},
      {"ab\xE9" "c d", 1, 0, 3},     // a byte above 127 ends the run
  };
  for (const EnglishPhrasesPhraseCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchEnglishPhrase(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " @" << c.pos;
  }
}

}  // namespace
