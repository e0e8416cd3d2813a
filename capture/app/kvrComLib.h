#pragma once
// The standard enumerator of the program's automation collections, so that a script can walk
// one with a For Each loop: a collection implements IVariantCollection, and its _NewEnum
// member hands out a new TEnumVariantCollection over itself.
//
// The enumerator asks the collection for its count before every item, so items removed during
// a walk shorten it (removing the item just fetched makes the walk pass over the one that
// moves into its place). It keeps the collection, and the collection's owner object, alive for
// as long as it lives. Whatever the collection raises while it is asked passes through.

#include <cstdint>

#include "platform/automation/dispatch.h"
#include "platform/automation/enumvariant.h"

// What an enumerator needs of a collection.
class IVariantCollection : public virtual IInterface {
public:
  // The object that owns the collection's data, kept alive by the enumerator; may be null.
  virtual TInterfaceRef<IInterface> GetOwnerObject() = 0;
  virtual int32_t GetItemCount() = 0;
  // The item at a 0-based index given as a variant holding a 32-bit integer.
  virtual Variant GetItemAt(const Variant& Index) = 0;

protected:
  ~IVariantCollection() = default;
};

class TEnumVariantCollection : public TAutoIntfObject, public virtual IEnumVARIANT {
public:
  // Collection must be given.
  explicit TEnumVariantCollection(IVariantCollection* Collection);

  HRESULT Next(uint32_t Count, Variant* Items, uint32_t* Fetched) override;
  HRESULT Skip(uint32_t Count) override;
  HRESULT Reset() override;
  HRESULT Clone(TInterfaceRef<IEnumVARIANT>& Enum) override;

private:
  TInterfaceRef<IVariantCollection> FCollection;
  TInterfaceRef<IInterface> FOwner;
  int32_t FIndex = 0;
};

// A new enumerator over Collection, as a collection's _NewEnum answers it.
TInterfaceRef<IEnumVARIANT> NewCollectionEnumerator(IVariantCollection* Collection);
