#pragma once
// The quick sort the exporter's record lists share. It is kept as this exact algorithm, not
// replaced by std::sort, because some callers pass comparisons that are no strict weak ordering
// (a parent-before-child rule mixed with a position rule) and rely on the order this sort gives
// them. The scans are bounded by the range, so such a comparison can never lead it outside.

#include <functional>
#include <vector>

// Compare(list, a, b): negative when the entry at a belongs before the one at b, 0 when either
// order will do, positive when it belongs after.
using TListSortCompare = std::function<int(const std::vector<void*>& List, int A, int B)>;

// Sorts List[First..Last] in place. The pivot is tracked by its index and follows the
// exchanges. The whole list is First 0 and Last Count - 1; an empty or one-entry range is left
// alone.
void QuickSortListRange(std::vector<void*>& List, int First, int Last, const TListSortCompare& Compare);
