#include "components/lexicons/zanEnglishSentence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SentenceCase {
  std::string text;
  int from;
  int limit;
  bool found;
  int start;
  int end;
};

TEST(EnglishSentence, FindEnglishSentence) {
  const SentenceCase cases[] = {
      // The sentence starts at the blank after the first full stop and ends after the last.
      {"Call us now. You will find us downstairs.", 1, 0, true, 13, 42},
      {"Office hours: you will need an appointment.", 1, 0, false, 0, 0},  // after a colon
      {"You will find 3 desks.", 1, 0, false, 0, 0},       // a digit is no sentence end
      {"well-known is this.", 1, 0, false, 0, 0},          // backwards a hyphen stops the run
      {"This is a well-known fact.", 1, 0, true, 1, 27},   // forwards it belongs to it
      {"Name\rYou will call us.", 1, 0, true, 6, 23},      // a CR may stand before a sentence
      {"Name\nYou will call us.", 1, 0, false, 0, 0},      // a LF may not
      {"Name\nYou will call us.", 6, 0, true, 6, 23},      // ... unless the run reaches From
      {"\nYou will call us.", 1, 0, true, 1, 19},          // From itself is never examined
      {"Island life.", 1, 0, false, 0, 0},                 // "is" runs into a letter
      {"You will find us at example.com today.", 1, 0, true, 1, 39},  // ".c" stays inside
      {"You will go.Now", 1, 0, true, 1, 13},
      {"You will call\nus.", 1, 0, false, 0, 0},           // no end before the line break
      {"You will call", 1, 0, false, 0, 0},
      {"(You will see.)", 1, 0, true, 1, 15},              // back to From, bracket and all
      {"x (You will see.)", 1, 0, true, 4, 17},            // a bracket may stand before it
      {"Yes! You will see?", 1, 0, true, 5, 19},
      {"Office hours: you will call. We are open.", 1, 0, true, 29, 42},  // the next one
      {"Call. You will.", 1, 7, false, 0, 0},              // the phrase must begin before Limit
      {"Call. You will.", 1, 8, false, 0, 0},
      {"You will.", 1, 9, true, 1, 10},                    // the end may lie at Limit
      {"You will. More text here", 1, 9, true, 1, 10},
      {"", 1, 0, false, 0, 0},
      {"   ", 1, 0, false, 0, 0},
      {"You will see.", 1, 99, true, 1, 14},               // a Limit past the text
  };
  for (const SentenceCase& c : cases) {
    int start = -1, end = -1;
    const bool found = FindEnglishSentence(c.text, start, end, c.from, c.limit);
    EXPECT_EQ(found, c.found) << c.text << " from " << c.from << " limit " << c.limit;
    if (found && c.found) {
      EXPECT_EQ(start, c.start) << c.text;
      EXPECT_EQ(end, c.end) << c.text;
    }
  }
}

// A parser-style loop claims each sentence once and leaves the rest.
TEST(EnglishSentence, RepeatedSearch) {
  const std::string text = "Jane Doe\rYou will like it. Tel: 555. We are here!\rAcme";
  std::string found;
  int from = 1;
  const int limit = static_cast<int>(text.size());
  int start = 0, end = 0;
  while (from < limit && FindEnglishSentence(text, start, end, from, limit)) {
    found += text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)) + "|";
    from = end;
  }
  EXPECT_EQ(found, "You will like it.| We are here!|");
}

}  // namespace
