#pragma once
// A table of calls of one position matcher and what each must answer, for the tests of the
// address and header lists.
#include <gtest/gtest.h>

#include <span>
#include <string_view>

struct TWordMatcherCase {
  const char* text;
  int pos;    // passed in
  int code;   // answered
  int after;  // the position afterwards
};

using TWordMatcher = int (*)(std::string_view, int&);

inline void ExpectWordMatcherCases(TWordMatcher match, std::span<const TWordMatcherCase> cases) {
  for (const TWordMatcherCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(match(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.after) << c.text << " @" << c.pos;
  }
}
