/*
 * Tests of first-name equivalence and of the nickname pair matcher. AreFirstNamesEquivalent
 * compares case-insensitively on A-Z. It sets kind to 0 for equal names, to 1 when the first is
 * the full form of the second, and to 2 for the reverse. MatcherPositions runs MatchNicknamePair
 * through the shared table. EveryKey ties the keys of NicknamePairKeys.txt to both functions.
 */
#include "capture/heuristics/zanNicknames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "capture/heuristics/tests/heuristicsTestSupport.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

struct TPairCase {
  std::string A;
  std::string B;
  bool Equivalent;
  int Kind;
};

TEST(Nicknames, Equivalence) {
  const TPairCase cases[] = {
      {"Bill", "William", true, 2},
      {"William", "Bill", true, 1},
      {"BILL", "william", true, 2},
      {"Bill", "bill", true, 0},
      {"Bill", "Bill", true, 0},
      {"Jack", "John", true, 2},  // same length: no padding
      {"John", "Jack", true, 1},
      {"Billy", "Bill", true, 2},  // the nickname longer than its full form
      {"Bill", "Billy", true, 1},
      {"Billy", "William", true, 2},
      {"Wm", "William", true, 2},
      {"Robert", "Robt", true, 1},
      {"Charles", "Charlie", true, 1},
      {"Peggy", "Margaret", true, 2},
      {"Peggy", "Peg", true, 1},
      {"Bill", "Will", false, 0},  // two nicknames of one name: no chaining
      {"Peg", "Margaret", false, 0},
      {"Bill", "Williams", false, 0},
      {"Bill", "Willia", false, 0},
      {"Bil", "William", false, 0},
      {"", "Bill", false, 0},
      {"Bill", "", false, 0},
      {"", "", false, 0},
      {" Bill", "Bill", false, 0},  // nothing is trimmed
      {"Bill.", "William", false, 0},
      {"Bill*", "William", false, 0},  // an asterisk is no padding
      {"William", "bill***", false, 0},
      {"Bill*", "bill*", true, 0},
      {"\xC9mile", "\xE9mile", false, 0},  // only A-Z are lowered
      {"\xE9mile", "\xE9MILE", true, 0},
  };
  for (const TPairCase& c : cases) {
    // Kind starts at 7, so every case proves that the call writes it.
    int kind = 7;
    EXPECT_EQ(AreFirstNamesEquivalent(c.A, c.B, kind), c.Equivalent) << c.A << " / " << c.B;
    EXPECT_EQ(kind, c.Kind) << c.A << " / " << c.B;
  }
  int kind = 1;
  AreFirstNamesEquivalent("Bill", "Will", kind);
  EXPECT_EQ(kind, 0);  // written on every path
  kind = 2;
  AreFirstNamesEquivalent("Tom", "Tom", kind);
  EXPECT_EQ(kind, 0);
}

TEST(Nicknames, MatcherPositions) {
  const TMatchCase cases[] = {
      {"bill***william", 1, 2, 15},
      {"williambill***", 1, 1, 15},
      {"BILL***WILLIAM", 1, 0, 5},  // only lower case; the miss stops at the first asterisk
      {"bill**willia", 1, 0, 5},
      {"jackjohn", 1, 2, 9},
      {"jackjohnx", 1, 0, 10},
      {"jackjohn x", 1, 2, 9},
      {"*bill", 1, 0, 2},
      {"", 1, 0, 1},
      {"jackjohn", 9, 0, 9},
  };
  ExpectMatches(MatchNicknamePair, cases);
}

// Every key of the table is present both ways and names a pair that the equivalence test
// accepts with the right kind; no key begins another.
TEST(Nicknames, EveryKey) {
  const auto entries = ReadHeuristicsData("NicknamePairKeys.txt");
  ASSERT_EQ(entries.size(), 564u);
  std::map<std::string, int> keys;
  std::set<std::string> fulls, nicks;
  for (const TLexiconEntry& e : entries) {
    ASSERT_EQ(e.Text.size() % 2, 0u) << e.Text;
    EXPECT_TRUE(keys.emplace(e.Text, e.Code).second) << e.Text;
    const size_t half = e.Text.size() / 2;
    std::string first = e.Text.substr(0, half), second = e.Text.substr(half);
    // Trailing asterisks are stripped from each half. At least one half must fill its length
    // (656), so padding only evens out the lengths.
    first.erase(first.find_last_not_of('*') + 1);
    second.erase(second.find_last_not_of('*') + 1);
    EXPECT_TRUE(first.size() == half || second.size() == half) << e.Text;
    (e.Code == 1 ? fulls : nicks).insert(first);
    int kind = 0;
    // The first half is raised to upper case, so the check also proves that the test ignores case.
    EXPECT_TRUE(AreFirstNamesEquivalent(UpperCase(first), second, kind)) << e.Text;
    EXPECT_EQ(kind, e.Code) << e.Text;
    int pos = 1;
    EXPECT_EQ(MatchNicknamePair(e.Text, pos), e.Code) << e.Text;
    EXPECT_EQ(pos, static_cast<int>(e.Text.size()) + 1) << e.Text;
  }
  EXPECT_EQ(fulls.size(), 178u);
  EXPECT_EQ(nicks.size(), 186u);
  for (const auto& [key, code] : keys) {
    const size_t half = key.size() / 2;
    // Swapping the halves must give a key of the other kind: 3 - 1 = 2 and 3 - 2 = 1.
    const std::string swapped = key.substr(half) + key.substr(0, half);
    ASSERT_TRUE(keys.count(swapped)) << key;
    EXPECT_EQ(keys.at(swapped), 3 - code) << key;
    // The keys are sorted, so any keys that begin with this one come right after it. Checking the
    // next key is enough.
    auto next = keys.upper_bound(key);
    if (next != keys.end()) {
      EXPECT_NE(next->first.rfind(key, 0), 0u) << key << " begins " << next->first;
    }
  }
}

}  // namespace
