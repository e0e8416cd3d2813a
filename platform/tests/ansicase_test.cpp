/*
 * Tests the code-page case functions: AnsiUpperCase capitalises only bytes that are lower-case
 * letters, and AnsiSameText compares whole texts through that mapping.
 */
#include "platform/ansicase.h"

#include <gtest/gtest.h>

TEST(AnsiCase, UpperCasesTheLettersOfTheCodePage) {
  EXPECT_EQ(AnsiUpperCase("abz\xE0\xE9\xFE\x9A\x9C\x9E\xFF"), "ABZ\xC0\xC9\xDE\x8A\x8C\x8E\x9F");
  // Not letters, or letters without a capital: unchanged.
  EXPECT_EQ(AnsiUpperCase("1_@[\xF7\xDF\xB5\x80\xC9"), "1_@[\xF7\xDF\xB5\x80\xC9");
}

TEST(AnsiCase, SameTextIgnoresCase) {
  EXPECT_TRUE(AnsiSameText("Soci\xE9t\xE9", "SOCI\xC9T\xC9"));
  // Texts of different lengths never match.
  EXPECT_FALSE(AnsiSameText("ab", "abc"));
  EXPECT_FALSE(AnsiSameText("a", "b"));
}
