#pragma once
// An address row object as a list item: the row's DRV_ properties, Add and clear answered by
// member name, as the writer addresses whatever item is current. Members the row does not
// have are unknown names, so a phone or e-mail member on an address item fails the call.

#include <memory>
#include <string_view>

#include "crmwriter/rows/AddressData.h"
#include "platform/automation/dispatch.h"

namespace Dravik {

class TAddressItem : public IDispatch {
public:
  TAddressItem() : FRow(std::make_unique<AddressData>()) {}
  TAddressItem(const TAddressItem&) = delete;
  TAddressItem& operator=(const TAddressItem&) = delete;
  virtual ~TAddressItem() = default;

  AddressData& Row() { return *FRow; }

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override;

  const TDispInterface* GetTypeInfo() override { return nullptr; }
  // "Add" and "clear", and "DRV_" with a column of ADDRESS.
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override;
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override;

private:
  std::unique_ptr<AddressData> FRow;
  int32_t FRefCount = 0;
};

}  // namespace Dravik
