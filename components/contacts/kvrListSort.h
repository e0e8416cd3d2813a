#pragma once
// The quick sort the record and token lists share. It is kept as this exact algorithm, not
// replaced by std::sort, because some callers pass comparisons that are no strict weak ordering
// (a parent-before-child rule mixed with a position rule) and rely on the order this sort gives
// them. The scans are bounded by the range, so such a comparison can never lead it outside.

#include <functional>
#include <vector>

// The sort over indexes: Compare(a, b) is negative when the entry at a belongs before the one at
// b, 0 when either order will do, positive when after; Exchange(a, b) swaps two entries. The
// pivot is tracked by its index and follows the exchanges. First..Last must lie in the list;
// only indexes within it are ever asked about. The smaller part is sorted by recursion and the
// larger by the loop, so the depth stays logarithmic.
void QuickSortIndexRange(int First, int Last, const std::function<int(int A, int B)>& Compare,
                         const std::function<void(int A, int B)>& Exchange);

// Compare(list, a, b) as above, given the list.
using TPointerListCompare = std::function<int(const std::vector<void*>& List, int A, int B)>;

// Sorts List[First..Last] in place. The whole list is First 0 and Last Count - 1; an empty or
// one-entry range, or one reaching outside the list, is left alone.
void QuickSortListRange(std::vector<void*>& List, int First, int Last, const TPointerListCompare& Compare);
