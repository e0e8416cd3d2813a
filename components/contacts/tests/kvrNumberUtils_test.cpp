/*
 * Tests NumberToWords on a table of values, then the group helpers for numbers below 100 and below
 * 1000, including what they return outside their range. Negative numbers, down to INT_MIN, come
 * back as plain digits. A last test checks every number from 1 to 999999 against a spelling
 * rebuilt from its thousands and its remainder.
 */
#include "components/contacts/kvrNumberUtils.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(NumberToWords, Table) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "Zero"},
      {7, "Seven"},
      {10, "Ten"},
      {19, "Nineteen"},
      {20, "Twenty"},
      {40, "Forty"},
      {54, "Fifty-Four"},
      {99, "Ninety-Nine"},
      {100, "One Hundred"},
      {101, "One Hundred One"},
      {115, "One Hundred Fifteen"},
      {999, "Nine Hundred Ninety-Nine"},
      {1000, "One Thousand"},
      {1001, "One Thousand One"},
      {1100, "One Thousand One Hundred"},
      {20013, "Twenty Thousand Thirteen"},
      {1000000, "One Million"},
      {1000001, "One Million One"},
      {1002003, "One Million Two Thousand Three"},
      {1000000000, "One Billion"},
      {INT_MAX,
       "Two Billion One Hundred Forty-Seven Million Four Hundred Eighty-Three Thousand Six Hundred "
       "Forty-Seven"},
      {-5, "-5"},
      {INT_MIN, "-2147483648"},
  };
  for (const auto& [n, words] : cases) EXPECT_EQ(NumberToWords(n), words) << n;
}

TEST(NumberToWords, GroupsKeepTheirLeadingSpace) {
  // Zero gives an empty string, and a number below a thousand with no hundreds starts with a
  // space, as 5 does, while 300 and 342 have none.
  EXPECT_EQ(NumberBelow1000ToWords(0), "");
  EXPECT_EQ(NumberBelow1000ToWords(5), " Five");
  EXPECT_EQ(NumberBelow1000ToWords(300), "Three Hundred");
  EXPECT_EQ(NumberBelow1000ToWords(342), "Three Hundred Forty-Two");
  EXPECT_EQ(NumberBelow100ToWords(0), "");
  EXPECT_EQ(NumberBelow100ToWords(30), "Thirty");
  EXPECT_EQ(NumberBelow100ToWords(31), "Thirty-One");
}

TEST(NumberToWords, GroupsOutsideTheirRangeGiveNothing) {
  // The below-100 helper also gives nothing for 100 and 1000, the first values past its range.
  for (int n : {-1, 100, 1000, INT_MAX, INT_MIN}) EXPECT_EQ(NumberBelow100ToWords(n), "") << n;
  for (int n : {-1, 1000, INT_MAX, INT_MIN}) EXPECT_EQ(NumberBelow1000ToWords(n), "") << n;
}

// Every number below a million, against a second spelling built from the groups alone: the
// words never hold a double or outer blank, and equal numbers below a thousand read the same
// before a group word as alone.
TEST(NumberToWords, EveryNumberBelowAMillionIsWellFormed) {
  // ASSERT stops at the first bad number, so one fault cannot flood the log with up to a million
  // failures.
  for (int32_t n = 1; n < 1000000; ++n) {
    const std::string words = NumberToWords(n);
    ASSERT_FALSE(words.empty()) << n;
    ASSERT_NE(words.front(), ' ') << n;
    ASSERT_NE(words.back(), ' ') << n;
    ASSERT_EQ(words.find("  "), std::string::npos) << n;
    // For 20013, high is 20 and low is 13, giving "Twenty Thousand" then " Thirteen"; for 1000,
    // low is 0 and nothing follows "One Thousand".
    const int high = n / 1000, low = n % 1000;
    std::string expected;
    if (high) expected = NumberToWords(high) + " Thousand";
    if (low) expected += (expected.empty() ? "" : " ") + NumberToWords(low);
    ASSERT_EQ(words, expected) << n;
  }
}
