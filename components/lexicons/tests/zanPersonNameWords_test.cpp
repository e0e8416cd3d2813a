/*
 * Tests the person-name word entry points in two ways. The first test runs each matcher and word
 * test beside the name operation it is meant to equal, over one table of texts and start
 * positions, and compares the results and the moved positions. The second test checks the three
 * word tests against a table of expected answers. That table covers letter case, periods, spaces
 * inside a credential, length and bytes above 127.
 */
#include "components/lexicons/zanPersonNameWords.h"

#include <gtest/gtest.h>

#include "components/records/kvrNameOps.h"

namespace {

// The entry points answer exactly as the name operations they hand over to: code and position
// for the matchers, the Boolean for the word tests.
TEST(PersonNameWords, AnswerAsTheNameOperations) {
  // Each text comes with the start position given to every matcher. Starts such as 0 for "rev", or
  // 9 for the four-letter "prof", probe positions outside the text.
  const std::pair<const char*, int> texts[] = {
      {"dr. smith", 1},  {"dr smith", 1},   {"drs", 1},      {"x sgt.", 3},   {"prof", 9},
      {"mrs.", 4},       {"x mr", 4},       {"ms", 2},       {"", 1},         {"phd", 1},
      {"ph.d., md", 1},  {"ph. d", 1},      {"jr.", 1},      {"esq", 1},      {"iii", 1},
      {"rd, csp", 1},    {"m.d.x", 1},      {"smith, jr", 8}, {"  ", 2},      {"rev", 0},
  };
  for (const auto& [text, pos] : texts) {
    // Both calls in a pair start from the same copy of the position, so a matcher that moves a
    // different distance shows up as p1 differing from p2.
    int p1 = pos, p2 = pos;
    EXPECT_EQ(MatchHonorificAt(text, p1), MatchHonorificWordAt(text, p2)) << text << " @" << pos;
    EXPECT_EQ(p1, p2) << text << " @" << pos;
    // The matchers move the position through the reference, so both copies are reset before each
    // following pair.
    p1 = pos, p2 = pos;
    EXPECT_EQ(MatchHonorificBefore(text, p1), MatchHonorificWordBackward(text, p2)) << text;
    EXPECT_EQ(p1, p2) << text << " @" << pos;
    p1 = pos, p2 = pos;
    EXPECT_EQ(MatchCredentialAt(text, p1), MatchCredentialWordAt(text, p2)) << text;
    EXPECT_EQ(p1, p2) << text << " @" << pos;
    // The word tests take no position, so the position paired with each text plays no part in
    // these three checks.
    EXPECT_EQ(IsNamePrefixWord(text), IsHonorificWord(text)) << text;
    EXPECT_EQ(IsNameCredentialWord(text), IsCredentialWord(text)) << text;
    EXPECT_EQ(IsNameSuffixWord(text), IsGenerationSuffixWord(text)) << text;
  }
}

// There is one expected answer per word test, because a word may belong to more than one list, as
// "ms" does.
struct WordCase {
  const char* word;
  bool prefix, credential, suffix;
};

TEST(PersonNameWords, WordTests) {
  const WordCase cases[] = {
      {"", false, false, false},
      {"dr", true, false, false},
      {"DR", true, false, false},
      {"Dr", true, false, false},
      {"dr.", false, false, false},
      {"drx", false, false, false},
      {"mrs.", false, false, false},
      {"reverand", true, false, false},
      {"REVERAND", true, false, false},
      {"reverands", false, false, false},     // more than 8 characters
      {"ms", true, true, false},              // both an honorific and a credential
      {"phd", false, true, false},
      {"PhD", false, true, false},
      {"ph.d.", false, true, false},
      {"Ph. D.", false, true, false},
      {"ph d", false, true, false},
      {"PH D", false, true, false},
      {"ph.d.,", false, false, false},
      {"esq", false, false, false},           // suffixes are no credentials
      {"jr.", false, false, false},
      {"v", false, false, true},
      {"IV", false, false, true},
      {"iii", false, false, true},
      {"Jr", false, false, true},
      {"sr", false, false, true},
      {"i", false, false, false},
      {"vii", false, false, false},
      {"viii", false, false, false},
      {"iiii", false, false, false},
      {"sr.", false, false, false},
      {"dr\xE9", false, false, false},        // a byte above 127 is no letter
  };
  // All three tests are checked for every word, so a word wrongly accepted by another list fails
  // too.
  for (const WordCase& c : cases) {
    EXPECT_EQ(IsNamePrefixWord(c.word), c.prefix) << c.word;
    EXPECT_EQ(IsNameCredentialWord(c.word), c.credential) << c.word;
    EXPECT_EQ(IsNameSuffixWord(c.word), c.suffix) << c.word;
  }
}

}  // namespace
