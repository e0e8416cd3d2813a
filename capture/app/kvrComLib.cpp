/*
 * Walks an IVariantCollection by a 0-based index, asking the collection for its count and its
 * items as it goes. Reset sets the index back to 0, and Clone starts a second enumerator at the
 * same index.
 */
#include "capture/app/kvrComLib.h"

TEnumVariantCollection::TEnumVariantCollection(IVariantCollection* Collection)
    : TAutoIntfObject(EnumVARIANTDispIntf), FCollection(Collection) {
  if (!Collection) throw EArgumentError("An enumerator needs a collection");
  FOwner = Collection->GetOwnerObject();
}

HRESULT TEnumVariantCollection::Next(uint32_t Count, Variant* Items, uint32_t* Fetched) {
  if (Count > 0 && !Items) return E_POINTER_HRESULT;
  uint32_t fetched = 0;
  while (fetched < Count && FIndex < FCollection->GetItemCount()) {
    Items[fetched] = FCollection->GetItemAt(Variant(static_cast<int>(FIndex)));
    ++fetched;
    ++FIndex;
  }
  if (Fetched) *Fetched = fetched;
  // Asking for 5 items when 3 remain fetches 3 and answers S_FALSE.
  return fetched == Count ? S_OK : S_FALSE;
}

HRESULT TEnumVariantCollection::Skip(uint32_t Count) {
  const int64_t count = FCollection->GetItemCount();
  // Summed in 64 bits, so a huge Count cannot wrap past the item count.
  if (static_cast<int64_t>(FIndex) + Count <= count) {
    FIndex += static_cast<int32_t>(Count);
    return S_OK;
  }
  FIndex = static_cast<int32_t>(count);
  return S_FALSE;
}

HRESULT TEnumVariantCollection::Reset() {
  FIndex = 0;
  return S_OK;
}

HRESULT TEnumVariantCollection::Clone(TInterfaceRef<IEnumVARIANT>& Enum) {
  auto* clone = new TEnumVariantCollection(FCollection.Get());
  // Enum takes its reference before the clone is used further.
  Enum = clone;
  clone->FIndex = FIndex;
  return S_OK;
}

TInterfaceRef<IEnumVARIANT> NewCollectionEnumerator(IVariantCollection* Collection) {
  return new TEnumVariantCollection(Collection);
}
