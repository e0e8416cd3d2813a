/*
 * Tests the regular expression wrapper. It compiles an expression set with SetExpression, runs
 * Exec against input and reads groups by number, with 1-based positions. Faults are raised as
 * ERegExpr, whose message comes from ErrorMsg, and compile faults also get a position appended.
 * EscapeRegExprText is checked by building an expression from escaped text and matching it.
 */
#include "components/base/text/kvrRegExpr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the message of the ERegExpr that Compile raises, or an empty string when the expression
// compiles.
std::string CompileMessage(const std::string& expression) {
  TkvrRegExpr re;
  re.SetExpression(expression);
  try {
    re.Compile();
  } catch (const ERegExpr& e) {
    return e.Message;
  }
  return "";
}

// The exporter's use: one expression with three groups, compiled once, searched with the
// default options (letter case matters).
TEST(kvrRegExpr, CompilesAnExpressionAndReadsItsGroups) {
  TkvrRegExpr re;
  re.SetExpression(
      "length of the '([^']+)' attribute of the '([^']+)' entity exceeded the maximum allowed "
      "length of '([0-9]+)'");
  re.Compile();
  const std::string fault =
      "Error: The length of the 'lastname' attribute of the 'contact' entity exceeded the "
      "maximum allowed length of '50'.";
  ASSERT_TRUE(re.Exec(fault));
  EXPECT_EQ(re.Match(1), "lastname");
  EXPECT_EQ(re.Match(2), "contact");
  EXPECT_EQ(re.Match(3), "50");
  // Positions count from 1: the group starts after the 26 characters of "Error: The length of the
  // '", at 27.
  EXPECT_EQ(re.MatchPos(1), 27);
  EXPECT_EQ(re.MatchLen(3), 2);
  // A group number beyond the three groups reads as empty.
  EXPECT_EQ(re.Match(4), "");
  // Letter case matters by default, so the upper-case text does not match.
  EXPECT_FALSE(re.Exec("LENGTH OF THE 'lastname' ATTRIBUTE OF THE 'contact' ENTITY EXCEEDED THE "
                       "MAXIMUM ALLOWED LENGTH OF '50'"));
}

TEST(kvrRegExpr, MessagesOfFaultCodes) {
  TkvrRegExpr re;
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "No errors"},
      {100, "Regular expression error: Null Argument"},
      {103, "Regular expression error: Unmatched ()"},
      {104, "Regular expression error: Unmatched ()"},
      {110, "Regular expression error: Parse Atom Trailing \\"},
      {112, "Regular expression error: Hex Code After \\x Is Too Big"},
      {128, "Regular expression error: LinePairedSeparator must contain two different chars or no "
            "chars at all"},
      {1005, "Regular expression error: No Input String Specified"},
      {1015, "Regular expression error: Loop Without LoopEntry !"},
      {2000, "Regular expression error: Bad p-code imported"},
      {1100, "Regular expression error: Match Limit Exceeded"},
      {1013, "Regular expression error: Unknown error"},
      {117, "Regular expression error: Unknown error"},
      {199, "Regular expression error: Unknown error"},
      {-1, "Regular expression error: Unknown error"},
  };
  // Codes outside the known set, such as 117, 199, 1013 and -1, give Unknown error, and 103 and
  // 104 share one text.
  for (const auto& c : cases) EXPECT_EQ(re.ErrorMsg(c.code), c.text) << c.code;
}

TEST(kvrRegExpr, TranslationFaultsEndWithTheirPosition) {
  // The position is 1-based and can fall one past the end, as in (abc, where the missing ) would
  // stand at 5.
  EXPECT_EQ(CompileMessage("abcd)"), "Regular expression error: Unmatched () (pos 5)");
  EXPECT_EQ(CompileMessage("(abc"), "Regular expression error: Unmatched () (pos 5)");
  EXPECT_EQ(CompileMessage("[abc"), "Regular expression error: Unmatched [] (pos 5)");
  EXPECT_EQ(CompileMessage("x{5,1}"), "Regular expression error: BRACE Min Param Greater then Max (pos 6)");
  // The lookbehind is refused with the generic text, at position 2, the opening parenthesis.
  EXPECT_EQ(CompileMessage("a(?<=x+)"), "Regular expression error: Unknown error (pos 2)");
}

TEST(kvrRegExpr, RunTimeFaultsHaveNoPosition) {
  TkvrRegExpr re;
  re.SetExpression("a");
  try {
    // ExecPos without any input string raises at run time, and its message has no position suffix.
    re.ExecPos(1);
    FAIL() << "executed without input";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "Regular expression error: No Input String Specified");
    EXPECT_STREQ(e.ClassName(), "ERegExpr");
  }
}

TEST(kvrRegExpr, EscapedTextMatchesItselfLiterally) {
  EXPECT_EQ(EscapeRegExprText("a.b*(x)"), "a\\.b\\*\\(x\\)");
  EXPECT_EQ(EscapeRegExprText(""), "");
  // Characters that are not metacharacters, such as -, / and the space, pass through unescaped.
  EXPECT_EQ(EscapeRegExprText("a-b/c d"), "a-b/c d");
  EXPECT_EQ(EscapeRegExprText("$()*+.?[\\]^{|}"), "\\$\\(\\)\\*\\+\\.\\?\\[\\\\\\]\\^\\{\\|\\}");

  // Every byte but NUL, escaped, matches itself and only itself.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  TkvrRegExpr re;
  re.SetExpression(EscapeRegExprText(all));
  ASSERT_TRUE(re.Exec("<" + all + ">"));
  // The match starts after the leading < at 1-based position 2 and spans all 255 bytes.
  EXPECT_EQ(re.MatchPos(0), 2);
  EXPECT_EQ(re.MatchLen(0), 255);
  re.SetExpression(EscapeRegExprText("a.b*(x)"));
  // Once escaped, . and * no longer act as wildcard and repeat, so only the exact text matches.
  EXPECT_FALSE(re.Exec("aXbbb(x)"));
  EXPECT_TRUE(re.Exec("see a.b*(x) here"));
}

}  // namespace
