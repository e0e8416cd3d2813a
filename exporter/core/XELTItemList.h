#pragma once
// What the four lists of the contact input objects have in common: counted references to their
// items in insertion order, positions from 0, Delete, Clear, AddExisting and Item. A contact list
// refuses an Item past its end; the address, phone and e-mail lists answer such a probe with no
// object. A negative index fails on every list with "List index out of bounds (<index>)".
//
// AddExisting takes any object that implements the item's interface, a client's own ones too,
// but never an empty reference: a list with a hole in it would trip every later reader.
//
// A contact holds up to four of these lists and most of them hold a single item, so the first
// item sits in the list object itself and only the items after it take a vector. Like the
// class library's interface list, a list locks itself for each step (a lock of one byte) and
// releases the items it lets go of after leaving the lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "exporter/core/XELT_TLB.h"
#include "platform/automation/dispatch.h"
#include "platform/interfacelist.h"

namespace XELT {

// Past the end, Item either fails (the contact list) or gives no object (the other lists).
enum class TItemPastEnd : uint8_t { Fails, GivesNothing };

template <class IList, class IItem>
class TXELTItemList : public TAutoIntfObject, public virtual IList {
public:
  int32_t Get_Count() override {
    std::lock_guard<TByteLock> lock(FLock);
    return CountLocked();
  }
  void Delete(int32_t Index) override {
    TInterfaceRef<IItem> removed;
    std::lock_guard<TByteLock> lock(FLock);
    CheckIndexLocked(Index);
    if (Index == 0) {
      removed = std::move(FFirst);
      if (FRest && !FRest->empty()) {
        FFirst = std::move(FRest->front());
        FRest->erase(FRest->begin());
      }
    } else {
      removed = std::move((*FRest)[static_cast<size_t>(Index) - 1]);
      FRest->erase(FRest->begin() + (Index - 1));
    }
  }
  void Clear() override {
    // Released first to last, as a vector lets go of its items.
    std::unique_ptr<std::vector<TInterfaceRef<IItem>>> rest;
    TInterfaceRef<IItem> first;
    std::lock_guard<TByteLock> lock(FLock);
    first = std::move(FFirst);
    rest = std::move(FRest);
  }
  void AddExisting(TInterfaceRef<IItem> Item) override {
    if (!Item)
      throw EOleSysError("Cannot add an empty " + std::string(FItemName) + " reference to the list",
                         E_INVALIDARG_HRESULT);
    AddItem(std::move(Item));
  }
  TInterfaceRef<IItem> Item(int32_t Index) override {
    std::lock_guard<TByteLock> lock(FLock);
    if (FPastEnd == TItemPastEnd::GivesNothing && Index >= 0 && Index >= CountLocked()) return {};
    CheckIndexLocked(Index);
    return Index == 0 ? FFirst : (*FRest)[static_cast<size_t>(Index) - 1];
  }

protected:
  TXELTItemList(const TDispInterface& DispIntf, TItemPastEnd PastEnd, const char* ItemName)
      : TAutoIntfObject(DispIntf), FPastEnd(PastEnd), FItemName(ItemName) {}

  // Appends a new item and gives it back.
  template <class T>
  TInterfaceRef<IItem> Append(T* NewItem) {
    TInterfaceRef<IItem> item(NewItem);
    AddItem(item);
    return item;
  }

private:
  void AddItem(TInterfaceRef<IItem> Item) {
    std::lock_guard<TByteLock> lock(FLock);
    if (!FFirst) {
      FFirst = std::move(Item);
      return;
    }
    if (!FRest) FRest = std::make_unique<std::vector<TInterfaceRef<IItem>>>();
    FRest->push_back(std::move(Item));
  }
  // The items are never empty references, so an empty first one means an empty list.
  int32_t CountLocked() const {
    if (!FFirst) return 0;
    return 1 + (FRest ? static_cast<int32_t>(FRest->size()) : 0);
  }
  void CheckIndexLocked(int32_t Index) const {
    if (Index < 0 || Index >= CountLocked()) RaiseListIndexError(Index);
  }

  // The two small members first: they fill what the base leaves free at its end. The rest of
  // the items before the first, so that the first item goes first when the list is freed.
  mutable TByteLock FLock;
  TItemPastEnd FPastEnd;
  const char* FItemName;
  std::unique_ptr<std::vector<TInterfaceRef<IItem>>> FRest;
  TInterfaceRef<IItem> FFirst;
};

}  // namespace XELT
