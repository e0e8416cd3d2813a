/*
 * Exercises the zanStrAdv string utilities through gtest. These are a replacer that queues
 * (position, length, text) edits on a source string and merges them into one result, a growing
 * string builder, an MD5 hex helper, a millisecond tick count, the main-thread message pump and
 * subsequence stripping. The replacer cases run as one parameterised test over a table, and the
 * other checks stand alone. Positions in the table are 1-based, and a negative position counts
 * back from the end.
 */
#include "components/records/zanStrAdv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mainthread.h"

namespace {

// One queued edit: a 1-based position (negative counts from the end, so -1 is the last character),
// the number of characters to replace, and the new text.
struct TReplacement {
  int Position;
  int Length;
  const char* Text;
};

struct TReplacerCase {
  const char* Source;
  std::vector<TReplacement> Replacements;
  const char* Expected;
};

// gtest finds this through argument lookup, so a failing case prints its source and edits rather
// than raw bytes.
void PrintTo(const TReplacerCase& c, std::ostream* os) {
  *os << '"' << c.Source << "\" ->";
  for (const TReplacement& r : c.Replacements)
    *os << " (" << r.Position << ", " << r.Length << ", \"" << r.Text << "\")";
}

class ReplacerCases : public ::testing::TestWithParam<TReplacerCase> {};

TEST_P(ReplacerCases, GivesTheExpectedText) {
  const TReplacerCase& c = GetParam();
  TzanStringReplacer replacer(c.Source);
  for (const TReplacement& r : c.Replacements) replacer.AddReplacement(r.Position, r.Length, r.Text);
  EXPECT_EQ(replacer.GetResult(), c.Expected);
  // The merged queue stays and gives the same text again.
  EXPECT_EQ(replacer.GetResult(), c.Expected);
  // Building the result must leave the source string itself unchanged.
  EXPECT_EQ(replacer.Source(), c.Source);
}

// Tracing the second and third cases: in "abcdef", (2, 2, "X") replaces "bc", giving "aXdef", and
// (-1, 1, "Z") then takes the last character "f". In the last case the huge length reaches past
// the end without overflowing, and (3, 1, "Y") falls inside that span, so its text is appended.
INSTANTIATE_TEST_SUITE_P(
    zanStrAdv, ReplacerCases,
    ::testing::Values(
        TReplacerCase{"abcdef", {}, "abcdef"},
        TReplacerCase{"abcdef", {{2, 2, "X"}}, "aXdef"},
        TReplacerCase{"abcdef", {{2, 2, "X"}, {-1, 1, "Z"}}, "aXdeZ"},
        // The same place twice: queuing order, one character replaced.
        TReplacerCase{"abcdef", {{3, 1, "A"}, {3, 1, "B"}}, "abABdef"},
        // Queued in reverse order of position: sorted first.
        TReplacerCase{"abcdef", {{5, 1, "E"}, {1, 1, "A"}}, "AbcdEf"},
        // Touching spans merge.
        TReplacerCase{"abcd", {{1, 2, "X"}, {3, 1, "Y"}}, "XYd"},
        // A span inside another adds its text and keeps the outer end.
        TReplacerCase{"abcdef", {{2, 4, "X"}, {3, 1, "Y"}}, "aXYf"},
        // An overlap that runs further extends the first span.
        TReplacerCase{"abcdefgh", {{2, 2, "X"}, {3, 3, "Y"}}, "aXYfgh"},
        // A chain: the second merge reaches from the grown end.
        TReplacerCase{"abcdefgh", {{1, 2, "1"}, {3, 2, "2"}, {5, 1, "3"}}, "123fgh"},
        TReplacerCase{"abcdef", {{2, 3, ""}}, "aef"},
        TReplacerCase{"abc", {{0, 0, "Q"}}, "Qbc"},
        TReplacerCase{"abc", {{10, 1, "Q"}}, "abcQ"},
        TReplacerCase{"abc", {{3, 5, "Q"}}, "abQ"},
        // Far before the start counts as the first character.
        TReplacerCase{"abc", {{-10, 1, "Q"}}, "Qbc"},
        TReplacerCase{"abc", {{-3, 1, "Q"}, {-2, 1, "R"}}, "QRc"},
        TReplacerCase{"", {{1, 1, "Q"}}, "Q"},
        TReplacerCase{"", {{-1, 1, "Q"}, {5, 1, "R"}}, "QR"},
        TReplacerCase{"abc", {{2, 0x7FFFFFFF, "Z"}, {3, 1, "Y"}}, "aZY"}));

// Nodes are numbered in queuing order before the result is built. GetResult then sorts the two
// touching spans (1..2 and 3) and merges them into one node of length 3, whose text joins both in
// position order.
TEST(zanStrAdv, ReplacerNumbersAndMergesItsNodes) {
  TzanStringReplacer replacer("abcd");
  replacer.AddReplacement(3, 1, "Y");
  replacer.AddReplacement(1, 2, "X");
  EXPECT_EQ(replacer.GetNode(0)->Id, 0);
  EXPECT_EQ(replacer.GetNode(1)->Id, 1);
  EXPECT_EQ(replacer.GetResult(), "XYd");
  ASSERT_EQ(replacer.NodeCount(), 1);
  EXPECT_EQ(replacer.GetNode(0)->Length, 3);
  EXPECT_EQ(replacer.GetNode(0)->Text, "XY");
}

// A refused add must leave the queue empty.
TEST(zanStrAdv, ReplacerRefusesNegativeLength) {
  TzanStringReplacer replacer("abc");
  EXPECT_THROW(replacer.AddReplacement(1, -1, "x"), EStringReplacerError);
  EXPECT_EQ(replacer.NodeCount(), 0);
}

// The first growth jumps straight to 256 bytes, and after that the capacity doubles only when the
// next byte would not fit. Here 256 bytes fill it exactly, the 257th byte gives 512, and asking
// for 513 gives 1024.
TEST(zanStrAdv, BuilderGrowsInPowersOfTwo) {
  TzanStringBuilder b;
  EXPECT_EQ(b.GetElementSize(), 1);
  EXPECT_EQ(b.GetCapacity(), 0);
  EXPECT_EQ(b.GetString(), "");
  b.Append("0123456789");
  EXPECT_EQ(b.GetCapacity(), 256);
  b.Append(std::string(246, 'x'));
  EXPECT_EQ(b.GetLength(), 256);
  EXPECT_EQ(b.GetCapacity(), 256);
  b.AppendChar('!');
  EXPECT_EQ(b.GetCapacity(), 512);
  EXPECT_EQ(b.GetString(), "0123456789" + std::string(246, 'x') + "!");
  b.EnsureCapacity(512);
  EXPECT_EQ(b.GetCapacity(), 512);
  b.EnsureCapacity(513);
  EXPECT_EQ(b.GetCapacity(), 1024);
  EXPECT_EQ(b.GetLength(), 257);  // contents kept across the resize
  b.Clear();
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.GetCapacity(), 1024);
  EXPECT_EQ(b.GetString(), "");
}

// An empty append allocates nothing. A NUL byte and a non-ASCII byte are kept as they are, and
// AppendLine ends each line with CR LF, so the expected text is 1 + 2 + 4 + 2 + 2 = 11 bytes.
TEST(zanStrAdv, BuilderAppends) {
  TzanStringBuilder b;
  b.Append("");
  EXPECT_EQ(b.GetCapacity(), 0);
  b.AppendChar('\0');
  b.Append("a\xE9");
  b.AppendLine("line");
  b.AppendLine("");
  EXPECT_EQ(b.GetString(), std::string("\0a\xE9line\r\n\r\n", 11));
  b.Clear();
  b.Append("again");
  EXPECT_EQ(b.GetString(), "again");
}

// The expected digests are uppercase hex, 32 characters for the 16 digest bytes.
TEST(zanStrAdv, MD5Hex) {
  EXPECT_EQ(MD5HexOfString(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(MD5HexOfString("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(MD5HexOfString("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
}

// The unsigned subtraction stays right across a wrap of the counter. Checking for 15 rather than
// 20 leaves room for a coarse timer.
TEST(zanStrAdv, TickCountMoves) {
  uint32_t start = CurrentTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(static_cast<uint32_t>(CurrentTickCount() - start), 15u);
}

// Joining before the pump runs makes sure the call posted from the other thread is already queued,
// so both calls run on this thread and ran reaches 2.
TEST(zanStrAdv, ProcessPendingMessagesRunsQueuedCalls) {
  int ran = 0;
  mainthread::Post([&] { ++ran; });
  std::thread other([&] { mainthread::Post([&] { ++ran; }); });
  other.join();
  ProcessPendingMessages();
  EXPECT_EQ(ran, 2);
}

// Each pattern character removes at most one occurrence, so "aaa" less "a" is "aa". The expected
// results follow pattern order: with "cab", only the "c" is removed from "abc".
TEST(zanStrAdv, StripSubsequence) {
  struct {
    const char* Text;
    const char* Pattern;
    const char* Expected;
  } cases[] = {
      {"a-b-c", "--", "abc"}, {"abc", "", "abc"},   {"", "abc", ""},
      {"abc", "abc", ""},     {"abc", "cab", "ab"}, {"aaa", "a", "aa"},
      {"a-b", "-x-", "ab"},   {"xyz", "q", "xyz"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StripSubsequence(c.Text, c.Pattern), c.Expected) << c.Text << " / " << c.Pattern;
}

}  // namespace
