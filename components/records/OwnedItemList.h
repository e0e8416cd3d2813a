#pragma once
// The pointer-list operations that the owning lists of the records share (the parser's contact
// and result lists, the capture contact list), over a vector of owned items. Index errors are
// the pointer list's. An item is freed only once the vector no longer holds it, so an item
// that owns the very list (a contact holding its parent's list) cannot pull it away mid-call.

#include <memory>
#include <utility>
#include <vector>

#include "platform/classes.h"

namespace OwnedItems {

template <class T>
void CheckIndex(const std::vector<std::unique_ptr<T>>& Items, int Index) {
  if (Index < 0 || Index >= static_cast<int>(Items.size())) RaiseListIndexError(Index);
}

template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& Items, int Index) {
  CheckIndex(Items, Index);
  return Items[static_cast<size_t>(Index)].get();
}

// An Index equal to the count appends; otherwise the old item is freed after the new one is in
// place.
template <class T>
void SetItemAt(std::vector<std::unique_ptr<T>>& Items, int Index, std::unique_ptr<T> Item) {
  if (Index == static_cast<int>(Items.size())) {
    Items.push_back(std::move(Item));
    return;
  }
  CheckIndex(Items, Index);
  std::unique_ptr<T> old = std::exchange(Items[static_cast<size_t>(Index)], std::move(Item));
}

// Index may be the count, which appends.
template <class T>
void InsertAt(std::vector<std::unique_ptr<T>>& Items, int Index, std::unique_ptr<T> Item) {
  if (Index < 0 || Index > static_cast<int>(Items.size())) RaiseListIndexError(Index);
  Items.insert(Items.begin() + Index, std::move(Item));
}

template <class T>
void DeleteAt(std::vector<std::unique_ptr<T>>& Items, int Index) {
  CheckIndex(Items, Index);
  std::unique_ptr<T> item = std::move(Items[static_cast<size_t>(Index)]);
  Items.erase(Items.begin() + Index);
}

template <class T>
void ExchangeAt(std::vector<std::unique_ptr<T>>& Items, int Index1, int Index2) {
  CheckIndex(Items, Index1);
  CheckIndex(Items, Index2);
  std::swap(Items[static_cast<size_t>(Index1)], Items[static_cast<size_t>(Index2)]);
}

// By identity; -1 when absent.
template <class T>
int IndexIn(const std::vector<std::unique_ptr<T>>& Items, const T* Item) {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].get() == Item) return static_cast<int>(i);
  return -1;
}

template <class T>
void MoveAt(std::vector<std::unique_ptr<T>>& Items, int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(Items, CurIndex);
  CheckIndex(Items, NewIndex);
  std::unique_ptr<T> item = std::move(Items[static_cast<size_t>(CurIndex)]);
  Items.erase(Items.begin() + CurIndex);
  Items.insert(Items.begin() + NewIndex, std::move(item));
}

}  // namespace OwnedItems
