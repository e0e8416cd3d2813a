#pragma once
// What the four lists of the contact input objects have in common: counted references to their
// items in insertion order, positions from 0, Delete, Clear, AddExisting and Item. A contact list
// refuses an Item past its end; the address, phone and e-mail lists answer such a probe with no
// object. A negative index fails on every list with "List index out of bounds (<index>)".
//
// AddExisting takes any object that implements the item's interface, a client's own ones too,
// but never an empty reference: a list with a hole in it would trip every later reader.

#include <string>

#include "exporter/core/XELT_TLB.h"
#include "platform/automation/dispatch.h"
#include "platform/interfacelist.h"

namespace XELT {

// Past the end, Item either fails (the contact list) or gives no object (the other lists).
enum class TItemPastEnd { Fails, GivesNothing };

template <class IList, class IItem>
class TXELTItemList : public TAutoIntfObject, public virtual IList {
public:
  int32_t Get_Count() override { return FItems.Count(); }
  void Delete(int32_t Index) override { FItems.Delete(Index); }
  void Clear() override { FItems.Clear(); }
  void AddExisting(TInterfaceRef<IItem> Item) override {
    if (!Item)
      throw EOleSysError("Cannot add an empty " + std::string(FItemName) + " reference to the list",
                         E_INVALIDARG_HRESULT);
    FItems.Add(std::move(Item));
  }
  TInterfaceRef<IItem> Item(int32_t Index) override {
    if (FPastEnd == TItemPastEnd::GivesNothing && Index >= 0 && Index >= FItems.Count()) return {};
    return FItems.Get(Index);
  }

protected:
  TXELTItemList(const TDispInterface& DispIntf, TItemPastEnd PastEnd, const char* ItemName)
      : TAutoIntfObject(DispIntf), FPastEnd(PastEnd), FItemName(ItemName) {}

  // Appends a new item and gives it back.
  template <class T>
  TInterfaceRef<IItem> Append(T* NewItem) {
    TInterfaceRef<IItem> item(NewItem);
    FItems.Add(item);
    return item;
  }

private:
  TInterfaceList<IItem> FItems;
  TItemPastEnd FPastEnd;
  const char* FItemName;
};

}  // namespace XELT
