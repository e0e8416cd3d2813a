#pragma once
// A list of counted interface references in insertion order, as the class library's
// TInterfaceList: it holds one reference to each item (an item may be null) and locks itself,
// so threads may share it. The lock is a byte wide: an export holds several of these lists for
// every contact it was handed, and each is locked only for a step on its vector. Positions run from 0; an index outside 0..Count-1 raises EListError
// "List index out of bounds (<index>)" and leaves the list unchanged.

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/classes.h"
#include "platform/interfaces.h"

// A lock of one byte for sections of a few instructions: a thread that finds it held gives up
// its turn until the holder lets go. Meets the Lockable requirements (std::lock_guard).
class TByteLock {
public:
  void lock() noexcept {
    while (FHeld.exchange(true, std::memory_order_acquire))
      while (FHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  bool try_lock() noexcept { return !FHeld.exchange(true, std::memory_order_acquire); }
  void unlock() noexcept { FHeld.store(false, std::memory_order_release); }

private:
  std::atomic<bool> FHeld{false};
};

template <class T>
class TInterfaceList {
public:
  TInterfaceList() = default;
  TInterfaceList(const TInterfaceList&) = delete;
  TInterfaceList& operator=(const TInterfaceList&) = delete;

  int Count() const {
    std::lock_guard<TByteLock> lock(FLock);
    return static_cast<int>(FItems.size());
  }
  TInterfaceRef<T> Get(int Index) const {
    std::lock_guard<TByteLock> lock(FLock);
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
  }
  // The index of the new item.
  int Add(TInterfaceRef<T> Item) {
    std::lock_guard<TByteLock> lock(FLock);
    FItems.push_back(std::move(Item));
    return static_cast<int>(FItems.size()) - 1;
  }
  int IndexOf(const T* Item) const {
    std::lock_guard<TByteLock> lock(FLock);
    for (size_t i = 0; i < FItems.size(); i++)
      if (FItems[i].Get() == Item) return static_cast<int>(i);
    return -1;
  }
  // Items are released after the lock is left: releasing one may free an object whose own
  // clean-up uses this list.
  void Delete(int Index) {
    TInterfaceRef<T> removed;
    {
      std::lock_guard<TByteLock> lock(FLock);
      CheckIndex(Index);
      removed = std::move(FItems[static_cast<size_t>(Index)]);
      FItems.erase(FItems.begin() + Index);
    }
  }
  void Clear() {
    std::vector<TInterfaceRef<T>> removed;
    {
      std::lock_guard<TByteLock> lock(FLock);
      removed.swap(FItems);
    }
  }

private:
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FItems.size())) RaiseListIndexError(Index);
  }

  mutable TByteLock FLock;
  std::vector<TInterfaceRef<T>> FItems;
};
