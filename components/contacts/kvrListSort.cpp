#include "components/contacts/kvrListSort.h"

#include <utility>

void QuickSortListRange(std::vector<void*>& List, int First, int Last, const TListSortCompare& Compare) {
  if (First < 0 || Last >= static_cast<int>(List.size())) return;
  int l = First;
  while (l < Last) {
    int i = l;
    int j = Last;
    int p = l + (Last - l) / 2;
    do {
      while (i < Last && Compare(List, i, p) < 0) ++i;
      while (j > l && Compare(List, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(List[i], List[j]);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSortListRange(List, l, j, Compare);
    l = i;
  }
}
