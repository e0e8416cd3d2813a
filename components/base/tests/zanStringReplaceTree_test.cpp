/*
 * Tests TStringReplaceTree, which swaps each key found in a text for its replacement, either in
 * one left-to-right pass or in repeated passes, and TFragmentedString, a byte buffer kept in
 * chunks. ReplaceWith adds the rules in order and runs a single Replace. The cases cover the
 * longest match, a later rule for the same key, case-insensitive keys, where a repeat pass
 * resumes, and the bound on repeated growth.
 */
#include "components/base/text/zanStringReplaceTree.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using TRules = std::vector<std::pair<std::string, std::string>>;

std::string ReplaceWith(const TRules& rules, const std::string& text, bool repeat = false,
                        bool caseInsensitive = false) {
  TStringReplaceTree tree(caseInsensitive);
  for (const auto& [key, replacement] : rules) tree.Add(key, replacement);
  return tree.Replace(text, repeat);
}

}  // namespace

TEST(StringReplaceTree, SinglePassCases) {
  // Worked case "abacba": "ab" gives 1, "ac" gives 2, and at "ba" the longer key wins over "b",
  // giving 4, so the result is "124". An empty key never matches.
  struct Case { TRules rules; std::string text; std::string expected; } cases[] = {
      {{{"ab", "1"}, {"abc", "2"}}, "xabcy", "x2y"},  // the longer key wins
      {{{"ab", "1"}, {"abc", "2"}}, "xabx", "x1x"},
      {{{"ab", "1"}, {"abc", "2"}}, "xxab", "xx1"},    // a key at the very end
      {{{"ab", "1"}, {"b", "2"}}, "ab", "1"},
      {{{"abc", "1"}, {"b", "2"}}, "abd", "a2d"},      // a failed longer candidate hides nothing
      {{{"ab", "<>"}}, "abab", "<><>"},                // directly after each other
      {{{"ab", "1"}}, "no keys here", "no keys here"},
      {{{"ab", "1"}}, "", ""},
      {{}, "abc", "abc"},
      {{{"ab", "1"}, {"ab", "2"}}, "xab", "x2"},       // the second replacement wins
      {{{"", "never"}, {"a", "A"}}, "banana", "bAnAnA"},
      {{{"a", ""}}, "banana", "bnn"},
      {{{"ab", "1"}, {"ac", "2"}, {"b", "3"}, {"ba", "4"}}, "abacba", "124"},
      {{{"\xe9", "e"}, {std::string("\0", 1), "0"}}, std::string("caf\xe9\0", 5), "cafe0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceWith(c.rules, c.text), c.expected) << c.text;
}

TEST(StringReplaceTree, CaseInsensitiveTreeKeepsTheTextsOwnCase) {
  const TRules soap = {{"xmlns:SOAP-ENV", "xmlns:soap"}, {"<SOAP-ENV", "<soap"},
                       {"</SOAP-ENV", "</soap"}};
  // Keys match in any case ("</soap-env" matches "</SOAP-ENV"); unmatched text keeps its case, and
  // replacements go in as written.
  EXPECT_EQ(ReplaceWith(soap, "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"u\"><Body/></soap-env:Envelope>",
                        false, true),
            "<soap:Envelope xmlns:soap=\"u\"><Body/></soap:Envelope>");
  EXPECT_EQ(ReplaceWith({{"ABC", "XyZ"}}, "aBc ABC abc AbD", false, true), "XyZ XyZ XyZ AbD");
  // A case-sensitive tree matches the exact bytes only.
  EXPECT_EQ(ReplaceWith({{"ABC", "x"}}, "aBc ABC", false, false), "aBc x");
}

TEST(StringReplaceTree, RepeatStartsAgainBeforeTheFirstReplacement) {
  const TRules rules = {{"ab", "b"}};
  // One pass over "aab" copies the first "a" and turns "ab" into "b", giving "ab"; repeating gives
  // "b".
  EXPECT_EQ(ReplaceWith(rules, "aab", false), "ab");
  EXPECT_EQ(ReplaceWith(rules, "aab", true), "b");
  // Each pass removes one "a": xaaab, xaab, xab, xb.
  EXPECT_EQ(ReplaceWith(rules, "xaaaab", true), "xb");
  EXPECT_EQ(ReplaceWith(rules, "xyz", true), "xyz");

  TStringReplaceTree tree(false);
  tree.Add("ab", "b");
  std::string out;
  size_t resume = 99;
  // Before the first replacement the output held "a" (length 1); 1 - 2 + 1 = 0, so the next scan
  // starts where a 2-byte key could end inside the replacement. For "xxxaab" the output held
  // "xxxa", so 4 - 2 + 1 = 3.
  ASSERT_TRUE(tree.ReplacePass("aab", 3, 0, out, resume));
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(resume, 0u);  // output length 1 - longest key 2 + 1
  ASSERT_TRUE(tree.ReplacePass("xxxaab", 6, 0, out, resume));
  EXPECT_EQ(resume, 3u);
  // Bytes before the start are copied unscanned.
  ASSERT_TRUE(tree.ReplacePass("abxab", 5, 2, out, resume));
  EXPECT_EQ(out, "abxb");
  // From start 4 only "b" is scanned, no key matches, and false reports that nothing changed.
  EXPECT_FALSE(tree.ReplacePass("abxab", 5, 4, out, resume));
}

TEST(StringReplaceTree, RepeatEndsForRulesThatWouldGoOnForever) {
  // Each pass turns ab into ba and back again.
  const std::string swapped = ReplaceWith({{"ab", "ba"}, {"ba", "ab"}}, "ab", true);
  EXPECT_TRUE(swapped == "ab" || swapped == "ba") << swapped;
  // A key replaced by itself changes nothing, so the first pass ends it.
  EXPECT_EQ(ReplaceWith({{"a", "a"}}, "banana", true), "banana");
  // A replacement that contains its key grows the text each pass, up to the growth bound.
  const std::string grown = ReplaceWith({{"a", "aa"}}, "a", true);
  EXPECT_GT(grown.size(), TStringReplaceTree::MaxRepeatSlack);
  EXPECT_LE(grown.size(), 2 * (TStringReplaceTree::MaxRepeatSlack + 8));
  EXPECT_EQ(grown.find_first_not_of('a'), std::string::npos);
}

TEST(StringReplaceTree, LongKeysAndManyKeys) {
  TStringReplaceTree tree(false);
  const std::string longKey(5000, 'k');
  tree.Add(longKey, "L");
  // Keys "key0;" to "key1999;"; "key2000;" is never added and stays as it is.
  for (int i = 0; i < 2000; ++i) tree.Add("key" + std::to_string(i) + ";", std::to_string(i));
  EXPECT_EQ(tree.Replace("<" + longKey + "> key17; key1999; key2000;", false),
            "<L> 17 1999 key2000;");
  // A text one byte shorter than the long key is only a partial match reaching the end, and is
  // copied unchanged.
  EXPECT_EQ(tree.Replace(longKey.substr(1), false), longKey.substr(1));
}

TEST(FragmentedString, ChunksGrowWithoutCopying) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);

  TFragmentedString once(256);
  // A single append larger than the chunk size gets one chunk of its own size.
  once.Append(bytes.data(), 300);
  EXPECT_EQ(once.ChunkSizes(), std::vector<size_t>({300}));

  TFragmentedString twice(256);
  // 200 bytes go into a 256 chunk; the next 100 fill its last 56 and open a second 256 chunk for
  // the remaining 44.
  twice.Append(bytes.data(), 200);
  twice.AppendString(std::string_view(bytes).substr(200));
  EXPECT_EQ(twice.ChunkSizes(), std::vector<size_t>({256, 256}));
  ASSERT_EQ(twice.Total(), 300u);
  std::string flat(300, '\0');
  twice.CopyTo(flat.data());
  EXPECT_EQ(flat, bytes);

  TFragmentedString exact(4);
  exact.AppendString("abcd");
  // An empty append adds no chunk; "ef" then opens the second chunk of 4.
  exact.AppendString("");
  exact.AppendString("ef");
  EXPECT_EQ(exact.ChunkSizes(), std::vector<size_t>({4, 4}));
  std::string six(6, '\0');
  exact.CopyTo(six.data());
  EXPECT_EQ(six, "abcdef");
}
