#include "platform/regexpr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The code and position a translation or execution fault raises.
struct Fault {
  int code = 0;
  int pos = 0;
  std::string message;
};

Fault CompileFault(const std::string& expression) {
  TRegExpr re;
  re.SetExpression(expression);
  try {
    re.Compile();
  } catch (const ERegExpr& e) {
    return {e.ErrorCode, e.CompilerErrorPos, e.Message};
  }
  return {};
}

TEST(RegExpr, GroupsOfAMatchAndGroupsThatTookNoPart) {
  TRegExpr re;
  re.SetExpression("(\\d+)-(\\d+)(x)?");
  ASSERT_TRUE(re.Exec("tel 12-345 end"));
  EXPECT_EQ(re.MatchPos(0), 5);
  EXPECT_EQ(re.MatchLen(0), 6);
  EXPECT_EQ(re.Match(0), "12-345");
  EXPECT_EQ(re.Match(1), "12");
  EXPECT_EQ(re.MatchPos(2), 8);
  EXPECT_EQ(re.Match(2), "345");
  // Group 3 took no part, group 4 does not exist, 15 lies outside the groups.
  for (int idx : {3, 4, 14, 15, -1}) {
    EXPECT_EQ(re.MatchPos(idx), -1) << idx;
    EXPECT_EQ(re.MatchLen(idx), -1) << idx;
    EXPECT_EQ(re.Match(idx), "") << idx;
  }
  EXPECT_EQ(re.SubExprMatchCount(), 2);

  // A failed search forgets the last match.
  EXPECT_FALSE(re.Exec("nothing here"));
  EXPECT_EQ(re.MatchPos(0), -1);
  EXPECT_EQ(re.SubExprMatchCount(), -1);
}

TEST(RegExpr, ExecutesFromAPosition) {
  TRegExpr re;
  re.SetExpression("ab");
  re.SetInputString("ab ab ab");
  const struct {
    int offset;
    bool found;
    int pos;
  } cases[] = {{1, true, 1}, {2, true, 4}, {4, true, 4}, {5, true, 7}, {8, false, -1},
               {9, false, -1}, {50, false, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(re.ExecPos(c.offset), c.found) << c.offset;
    EXPECT_EQ(re.MatchPos(0), c.pos) << c.offset;
  }
  // An empty match at the very end of the text is found from the position after the text.
  re.SetExpression("$");
  EXPECT_TRUE(re.ExecPos(9));
  EXPECT_EQ(re.MatchPos(0), 9);
  EXPECT_EQ(re.MatchLen(0), 0);
  // Searching from a later position does not make it the start of the text.
  re.SetExpression("^ab");
  EXPECT_FALSE(re.ExecPos(4));
}

TEST(RegExpr, ModifiersAndLineEnds) {
  TRegExpr re;
  EXPECT_FALSE(re.ModifierI());
  EXPECT_TRUE(re.ModifierR());
  EXPECT_TRUE(re.ModifierS());
  EXPECT_FALSE(re.ModifierM());

  const std::string text = "one\r\ntwo\rthree\nfour";
  re.SetExpression("^t\\w+$");
  EXPECT_FALSE(re.Exec(text));
  re.SetModifierM(true);  // takes effect at the next execution
  for (const auto& [from, word] : {std::pair{1, "two"}, {7, "three"}}) {
    ASSERT_TRUE(re.ExecPos(from)) << from;
    EXPECT_EQ(re.Match(0), word);
  }
  // "$" also before the line break of every kind of line end, never between CR and LF.
  re.SetExpression("e$");
  ASSERT_TRUE(re.ExecPos(1));
  EXPECT_EQ(re.MatchPos(0), 3);
  ASSERT_TRUE(re.ExecPos(4));
  EXPECT_EQ(re.MatchPos(0), 14);

  // Without m, "$" is the end of the text only, also with a line break at the end.
  re.SetModifierM(false);
  re.SetExpression("x$");
  EXPECT_FALSE(re.Exec("x\n"));
  EXPECT_TRUE(re.Exec("a\nx"));

  // s: "." matches CR and LF, or neither.
  re.SetExpression("e.t");
  EXPECT_TRUE(re.Exec("one\rtwo"));
  re.SetModifierS(false);
  EXPECT_FALSE(re.Exec("one\rtwo"));
  EXPECT_FALSE(re.Exec("one\ntwo"));

  // i: ASCII letters only; bytes above 127 compare exactly.
  re.SetExpression("caf\xE9");
  EXPECT_FALSE(re.Exec("CAF\xC9"));
  re.SetModifierI(true);
  EXPECT_FALSE(re.Exec("CAF\xC9"));
  EXPECT_TRUE(re.Exec("CAF\xE9"));
  // Every byte is one character: "." matches a byte above 127 alone, which is no UTF-8.
  re.SetExpression("^.$");
  EXPECT_TRUE(re.Exec("\xE9"));
  EXPECT_FALSE(re.Exec("\xC3\xA9"));
}

TEST(RegExpr, TranslatesOnFirstUseAndAgainAfterAChange) {
  TRegExpr re;
  re.SetExpression("(unclosed");  // accepted as text
  re.SetInputString("unclosed");
  EXPECT_THROW(re.ExecPos(1), ERegExpr);
  EXPECT_THROW(re.ExecPos(1), ERegExpr);  // still faulty, still raised
  re.SetExpression("(closed)");
  EXPECT_TRUE(re.Exec("it is closed"));
  EXPECT_EQ(re.Match(1), "closed");
}

TEST(RegExpr, TranslationFaultsCarryTheirCodeAndPosition) {
  const struct {
    const char* expression;
    int code;
    int pos;
  } cases[] = {
      {"abcd)", reeCompParseRegUnmatchedBrackets2, 5},
      {"(abcd", reeCompParseRegUnmatchedBrackets, 6},
      {"a[bc", reeUnmatchedSqBrackets, 5},
      {"*a", reeQPSBFollowsNothing, 1},
      {"a{3,2}", reeBracesMinParamGreaterMax, 6},
      {"ab\\", reeTrailingBackSlash, 4},
      {"[z-a]", reeInvalidRange, 4},
      {"\\", reeTrailingBackSlash, 2},
      {"a\\\\\\", reeTrailingBackSlash, 5},
      {"(?#note", reeUnclosedComment, 8},
      {"(?r)a", reeUrecognizedModifier, 3},
      {"\\5(a)", reeCompUnsupported, 2},
      // Fifteen groups are one too many; the fault stands at the fifteenth.
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)", reeCompParseRegTooManyBrackets, 43},
      {"(?:x)[(]\\((a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(?<last>o)", reeCompParseRegTooManyBrackets, 53},
  };
  for (const auto& c : cases) {
    const Fault f = CompileFault(c.expression);
    EXPECT_EQ(f.code, c.code) << c.expression;
    EXPECT_EQ(f.pos, c.pos) << c.expression;
    EXPECT_NE(f.message.find(" (pos " + std::to_string(c.pos) + ")"), std::string::npos)
        << c.expression << ": " << f.message;
  }
  // Fourteen groups are fine, and a backslash before a letter without meaning is the letter.
  EXPECT_EQ(CompileFault("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)").code, 0);
  TRegExpr re;
  re.SetExpression("\\y\\u");
  EXPECT_TRUE(re.Exec("xyu"));
  re.SetExpression("a\\\\");  // an escaped backslash at the end is no trailing one
  EXPECT_TRUE(re.Exec("a\\"));
}

TEST(RegExpr, ExecutionFaultsHaveNoPosition) {
  TRegExpr re;
  try {
    re.SetExpression("a");
    re.ExecPos(1);
    FAIL() << "executed without input";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reeNoInputStringSpecified);
    EXPECT_EQ(e.CompilerErrorPos, 0);
    EXPECT_EQ(e.Message.find("(pos"), std::string::npos);
  }
  re.SetInputString("");
  EXPECT_FALSE(re.ExecPos(1));  // an empty input is an input
  try {
    re.ExecPos(0);
    FAIL();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reeOffsetMustBeGreaterThen0);
  }
  TRegExpr empty;
  try {
    empty.Exec("text");
    FAIL();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reeNoExpression);
  }
}

// Nested repetition that fails at the end backtracks exponentially; the step limit ends it.
TEST(RegExpr, RunawayMatchStopsAtTheLimit) {
  TRegExpr re;
  re.SetExpression("(a+)+$");
  const auto started = std::chrono::steady_clock::now();
  try {
    re.Exec(std::string(40, 'a') + "!");
    FAIL() << "no limit";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.ErrorCode, reeMatchLimit);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // The same object goes on working.
  EXPECT_TRUE(re.Exec("aaa"));
}

}  // namespace
