/*
 * Checks QuickSortListRange against std::sort on lists of integers stored as pointer values, using
 * helpers that convert between the two forms. A second test gives the sort a comparison that
 * answers at random and checks only that each original entry is still there exactly once.
 */
#include "components/contacts/kvrListSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<void*> Entries(const std::vector<intptr_t>& values) {
  std::vector<void*> out;
  for (intptr_t v : values) out.push_back(reinterpret_cast<void*>(v));
  return out;
}

std::vector<intptr_t> Values(const std::vector<void*>& list) {
  std::vector<intptr_t> out;
  for (void* p : list) out.push_back(reinterpret_cast<intptr_t>(p));
  return out;
}

// The comparison receives the list and two indices, not two entries, and returns -1, 0 or 1 by
// comparing the stored integers.
int ByValue(const std::vector<void*>& list, int a, int b) {
  intptr_t x = reinterpret_cast<intptr_t>(list[a]), y = reinterpret_cast<intptr_t>(list[b]);
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST(ListSort, SortsRangesInPlace) {
  std::mt19937 random(7);
  // With n == 0 the range runs from 0 to -1, which is empty; values below 50 make duplicates
  // certain at the larger sizes.
  for (int n : {0, 1, 2, 3, 10, 100, 1000}) {
    std::vector<intptr_t> values(n);
    for (intptr_t& v : values) v = static_cast<intptr_t>(random() % 50);
    std::vector<void*> list = Entries(values);
    QuickSortListRange(list, 0, n - 1, ByValue);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(list), values) << n;
  }
  // Only the range moves.
  std::vector<void*> list = Entries({9, 5, 4, 3, 0});
  // Indices 1 to 3 hold 5, 4, 3 and become 3, 4, 5, while the 9 and the 0 outside the range stay
  // put.
  QuickSortListRange(list, 1, 3, ByValue);
  EXPECT_EQ(Values(list), (std::vector<intptr_t>{9, 3, 4, 5, 0}));
}

TEST(ListSort, AComparisonWithoutAConsistentOrderStillEndsWithEveryEntry) {
  // Answers that contradict each other (a > b and b > a) must neither run the scans past the
  // range nor lose or repeat an entry.
  std::mt19937 random(11);
  for (int n : {2, 5, 50, 500}) {
    std::vector<intptr_t> values(n);
    for (int i = 0; i < n; ++i) values[i] = i;
    std::vector<void*> list = Entries(values);
    QuickSortListRange(list, 0, n - 1, [&](const std::vector<void*>&, int, int) {
      return static_cast<int>(random() % 3) - 1;
    });
    // Sorting the result and matching it against 0..n-1 proves the list is a permutation, whatever
    // order the random answers left.
    std::vector<intptr_t> sorted = Values(list);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, values) << n;
  }
}

}  // namespace
