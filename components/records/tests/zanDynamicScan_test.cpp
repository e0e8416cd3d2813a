/*
 * Tests TDynamicScanner, which stores string entries with int values through Add and finds them in
 * a text at 1-based positions. MatchAt, Scan, Find and FindFrom all move or report a position by
 * reference. Table-driven cases fix the longest-match rule, word mode, how the position advances
 * on a hit and on a miss, and what happens with empty entries, zero values and out-of-range
 * positions. A final test grows the scanner with thousands of keys and one very long entry.
 */
#include "components/records/zanDynamicScan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Pairs an entry string with the value that Add stores for it.
struct Entry {
  const char* s;
  int32_t value;
};

// Adds entries in list order, so when an entry appears twice the later value replaces the earlier
// one, as the first MatchAt case expects.
TDynamicScanner Make(std::initializer_list<Entry> entries) {
  TDynamicScanner scanner;
  for (const Entry& e : entries) scanner.Add(e.s, e.value);
  return scanner;
}

}  // namespace

TEST(DynamicScanner, MatchAtFindsTheLongestEntry) {
  struct Case {
    std::vector<Entry> entries;
    std::string text;
    int pos;
    bool word;
    int32_t value;
    // Expected 1-based position after MatchAt. On a hit it is one past the match: "abc" matched
    // from 1 leaves 4.
    int posAfter;
  } cases[] = {
      {{{"ab", 5}, {"ab", 7}}, "ab", 1, false, 7, 3},  // the later value replaces
      {{{"a", 1}, {"abc", 2}}, "abd", 1, false, 1, 2},
      {{{"a", 1}, {"abc", 2}}, "abc", 1, false, 2, 4},
      {{{"ab", 1}}, "ab", 3, false, 0, 3},  // past the end: Pos stays
      {{{"ab", 1}}, "ab", 0, false, 1, 3},  // below 1 counts as 1
      {{{"ab", 1}}, "xab", 2, false, 1, 4},
      {{{"ab", 1}}, "xab", 1, false, 0, 2},  // a miss moves one character
      {{{"ab", 1}}, "abc", 1, true, 0, 4},  // word mode: past the run
      {{{"ab", 1}}, "ab-c", 1, true, 1, 3},
      {{{"-a", 1}}, "-ab", 1, true, 1, 3},  // word mode tests only the start character
      {{{"ab", 1}, {"abc", 2}}, "abc", 1, true, 2, 4},
      {{{"ab", 1}, {"abcd", 2}}, "abcde", 1, true, 0, 6},
      {{{"ab", 1}, {"abcd", 2}}, "abcd e", 1, true, 2, 5},
      {{{"Ab", 1}}, "ab", 1, false, 0, 2},  // bytes compare exactly
      {{{"\xE9t\xE9", 3}}, "\xE9t\xE9s", 1, true, 3, 4},  // 0xE9 is no letter: no word mode
      {{{"b", 1}, {"a", 2}, {"c", 3}, {"ca", 4}}, "cab", 1, false, 4, 3},
      {{{"z", 9}}, "", 1, false, 0, 1},
      {{}, "abc", 1, true, 0, 4},  // an empty scanner
      {{{"", 4}}, "a", 1, false, 0, 2},  // the empty entry is ignored
      {{{"ab", 0}}, "ab", 1, false, 0, 2},  // value 0 reports no match
      {{{"a", 1}, {"ab", 0}}, "ab", 1, false, 0, 2},
  };
  // Each case builds a fresh scanner so entries never carry over between cases. pos is copied
  // because MatchAt moves it by reference.
  for (const Case& c : cases) {
    TDynamicScanner scanner;
    for (const Entry& e : c.entries) scanner.Add(e.s, e.value);
    int pos = c.pos;
    EXPECT_EQ(scanner.MatchAt(c.text, pos, c.word), c.value) << c.text << " at " << c.pos;
    EXPECT_EQ(pos, c.posAfter) << c.text << " at " << c.pos;
  }
}

TEST(DynamicScanner, ScanWalksATextWordByWord) {
  TDynamicScanner scanner = Make({{"in", 1}, {"linkedin", 2}, {"com", 3}});
  std::string text = "www.linkedin.com/in/x";
  std::vector<std::pair<int, int32_t>> hits;
  // Scan advances pos itself on both hits and misses, so the loop has no increment. at keeps the
  // start because pos has already moved when a hit is recorded.
  for (int pos = 1; pos <= static_cast<int>(text.size());) {
    int at = pos;
    if (int32_t v = scanner.Scan(text, pos)) hits.push_back({at, v});
  }
  // Word-start matching reports the 8-character entry at 5 and "com" at 14. The "in" inside the
  // longer word at 6 and 11 is skipped, and the "in" after the slash at 18 is reported.
  EXPECT_EQ(hits, (std::vector<std::pair<int, int32_t>>{{5, 2}, {14, 3}, {18, 1}}));
}

TEST(DynamicScanner, FindReportsTheFirstPositionWithAnyMatch) {
  struct Case {
    std::vector<Entry> entries;
    std::string text;
    int start;
    bool found;
    int pos, len;
    int32_t value;
  } cases[] = {
      {{{"cd", 1}, {"bcde", 2}}, "abcde", 1, true, 2, 4, 2},
      {{{"cd", 1}, {"bcde", 2}}, "abcde", 3, true, 3, 2, 1},
      {{{"cd", 1}}, "abcde", 4, false, -7, -7, 0},  // no match: Value 0, the rest unchanged
      {{{"cd", 1}}, "", 1, false, -7, -7, -7},   // empty text: nothing changes
      {{{"cd", 1}}, "abcd", 5, false, -7, -7, -7},  // start past the end: nothing changes
      {{{"ab", 1}}, "ab", -3, true, 1, 2, 1},  // a start before the text counts from 1
  };
  for (const Case& c : cases) {
    TDynamicScanner scanner;
    for (const Entry& e : c.entries) scanner.Add(e.s, e.value);
    // The -7 sentinels show which outputs FindFrom writes. On a miss inside the text only value
    // becomes 0. With empty text or a start past the end nothing is written.
    int pos = -7, len = -7;
    int32_t value = -7;
    EXPECT_EQ(scanner.FindFrom(c.text, c.start, pos, len, value), c.found) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
    EXPECT_EQ(len, c.len) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  TDynamicScanner scanner = Make({{"de", 5}});
  int pos = 0, len = 0;
  int32_t value = 0;
  // Find searches from the first character, so "de" in "abcde" reports position 4 and length 2.
  EXPECT_TRUE(scanner.Find("abcde", pos, len, value));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(value, 5);
}

TEST(DynamicScanner, ManyAndLongEntriesGrowTheTree) {
  TDynamicScanner scanner;
  // 3000 keys that share the prefix "k", plus a 20000-character entry, make the scanner grow well
  // past a small size.
  for (int i = 1; i <= 3000; ++i) scanner.Add("k" + std::to_string(i), i);
  std::string longEntry(20000, 'x');
  scanner.Add(longEntry, 77);
  for (int i : {1, 9, 10, 999, 3000}) {
    std::string text = "k" + std::to_string(i);
    int pos = 1;
    // The text is exactly the key, so word mode ends the match at its last character. "k1" gives 1
    // even though "k10" to "k1999" extend it.
    EXPECT_EQ(scanner.MatchAt(text, pos, true), i);
  }
  int pos = 1;
  EXPECT_EQ(scanner.MatchAt(longEntry + "-", pos, true), 77);
  // 20001 is one past the long entry, pointing at the "-".
  EXPECT_EQ(pos, 20001);
}
