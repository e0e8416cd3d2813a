#pragma once
// A list of counted interface references in insertion order, as the class library's
// TInterfaceList: it holds one reference to each item (an item may be null) and locks itself,
// so threads may share it. Positions run from 0; an index outside 0..Count-1 raises EListError
// "List index out of bounds (<index>)" and leaves the list unchanged.

#include <mutex>
#include <utility>
#include <vector>

#include "platform/classes.h"
#include "platform/interfaces.h"

template <class T>
class TInterfaceList {
public:
  TInterfaceList() = default;
  TInterfaceList(const TInterfaceList&) = delete;
  TInterfaceList& operator=(const TInterfaceList&) = delete;

  int Count() const {
    std::lock_guard<std::mutex> lock(FLock);
    return static_cast<int>(FItems.size());
  }
  TInterfaceRef<T> Get(int Index) const {
    std::lock_guard<std::mutex> lock(FLock);
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
  }
  // The index of the new item.
  int Add(TInterfaceRef<T> Item) {
    std::lock_guard<std::mutex> lock(FLock);
    FItems.push_back(std::move(Item));
    return static_cast<int>(FItems.size()) - 1;
  }
  int IndexOf(const T* Item) const {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = 0; i < FItems.size(); i++)
      if (FItems[i].Get() == Item) return static_cast<int>(i);
    return -1;
  }
  // Items are released after the lock is left: releasing one may free an object whose own
  // clean-up uses this list.
  void Delete(int Index) {
    TInterfaceRef<T> removed;
    {
      std::lock_guard<std::mutex> lock(FLock);
      CheckIndex(Index);
      removed = std::move(FItems[static_cast<size_t>(Index)]);
      FItems.erase(FItems.begin() + Index);
    }
  }
  void Clear() {
    std::vector<TInterfaceRef<T>> removed;
    {
      std::lock_guard<std::mutex> lock(FLock);
      removed.swap(FItems);
    }
  }

private:
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FItems.size())) RaiseListIndexError(Index);
  }

  mutable std::mutex FLock;
  std::vector<TInterfaceRef<T>> FItems;
};
