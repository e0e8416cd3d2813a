#include "capture/parser/extractor/zanStateNameBackward.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/codepage.h"

namespace {

struct MatchCase {
  const char* text;
  int pos;
  int row;
  int posOut;
};

TEST(StateNameBackward, Contract) {
  const MatchCase cases[] = {
      {"Austin, TX", 10, 44, 8},   // the position of the blank before "TX"
      {"Austin, Tx", 10, 44, 8},
      {"Austin, Tex.", 12, 44, 8},
      {"Austin, tx", 10, 0, 8},    // exact case only; the miss skips the run
      {"MEXICO", 6, 109, 0},
      {"Mexico", 6, 109, 0},
      {"XTX", 3, 0, 0},            // preceded by a letter: no form
      {"TX", 0, 0, 0},
      {"TX", -3, 0, -3},
      {"", 1, 0, 1},
      {"TX,", 3, 0, 2},            // a comma: one back
      {"TX,", 5, 0, 4},            // ... from the position given, beyond the end too
      {"Austin, TX", 25, 44, 8},   // a hit beyond the end reads from the end
      {"N. Carolina", 11, 34, 0},
      {"in N.Y.", 7, 33, 3},
      {"in N.Y", 6, 33, 3},
      {"xAl.", 4, 1, 1},           // ends in a period: the boundary test does not apply
      {"Baja California Sur", 19, 75, 0},  // the longest form wins
      {"Baja California", 15, 74, 0},
      {"in Qu\xE9" "bec", 9, 70, 3},
      {"United States", 13, 104, 0},
      {"Washington D.C.", 15, 9, 11},
      {"Nova Scotia", 4, 0, 0},    // "Nova" alone is no form
  };
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchStateNameBackward(c.text, pos), c.row) << c.text << " at " << c.pos;
    EXPECT_EQ(pos, c.posOut) << c.text << " at " << c.pos;
  }
}

// Every form of the state table, read from its last character, gives its row.
TEST(StateNameBackward, EveryFormGivesItsRow) {
  std::ifstream in(STATE_FORMS_FILE);
  ASSERT_TRUE(in) << STATE_FORMS_FILE;
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    const std::string form = codepage::Utf8ToCp1252(line.substr(0, tab));
    const int row = std::stoi(line.substr(tab + 1));
    ++count;
    int pos = static_cast<int>(form.size());
    EXPECT_EQ(MatchStateNameBackward(form, pos), row) << form;
    EXPECT_EQ(pos, 0) << form;
    const std::string inText = "x, " + form + " y";
    pos = static_cast<int>(form.size()) + 3;
    EXPECT_EQ(MatchStateNameBackward(inText, pos), row) << form;
    EXPECT_EQ(pos, 3) << form;
  }
  EXPECT_EQ(count, 587);
}

}  // namespace
