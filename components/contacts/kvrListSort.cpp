/*
 * Sorts a range of entries that are known only by index, through a caller's compare and exchange
 * functions, with the scanning scheme of the classic quick sort. QuickSortListRange adapts this to
 * a vector of pointers by capturing the list in both functions.
 */
#include "components/contacts/kvrListSort.h"

#include <utility>

void QuickSortIndexRange(int First, int Last, const std::function<int(int A, int B)>& Compare,
                         const std::function<void(int A, int B)>& Exchange) {
  int l = First;
  int r = Last;
  while (l < r) {
    int i = l;
    int j = r;
    // The middle index, written so that l + r cannot overflow.
    int p = l + (r - l) / 2;
    do {
      while (i < r && Compare(i, p) < 0) ++i;
      while (j > l && Compare(j, p) > 0) --j;
      if (i <= j) {
        if (i != j) Exchange(i, j);
        // Compare looks at positions, not values, so when the pivot's entry is swapped its index
        // follows it to the other side.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are sorted independently, so the order they are taken in changes nothing.
    if (j - l < r - i) {
      if (l < j) QuickSortIndexRange(l, j, Compare, Exchange);
      l = i;
    } else {
      if (i < r) QuickSortIndexRange(i, r, Compare, Exchange);
      r = j;
    }
  }
}

void QuickSortListRange(std::vector<void*>& List, int First, int Last, const TPointerListCompare& Compare) {
  // A range reaching outside the list is left alone. First equal to Last, or after it, never
  // enters the sort's loop.
  if (First < 0 || Last >= static_cast<int>(List.size())) return;
  QuickSortIndexRange(
      First, Last, [&](int A, int B) { return Compare(List, A, B); },
      [&](int A, int B) { std::swap(List[A], List[B]); });
}
