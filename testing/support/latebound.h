#pragma once
// An automation object seen as a client in another process sees it: the C++ interfaces of the
// real object are hidden. Queries answer IInterface, IDispatch and the early-bound faces of the
// real object's interface that have a registered dispatch wrapper (each a wrapper around this
// object); it has no type table of its own, and every late-bound call reaches the real object.
// An object a call hands out is hidden the same way.

#include <cstdint>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "platform/automation/dispwrapper.h"

namespace testsupport {

class TLateBound : public IDispatch {
public:
  explicit TLateBound(IDispatch* Inner) : FInner(Inner) {}
  virtual ~TLateBound() = default;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    *Obj = nullptr;
    if (IID == IID_IInterface) *Obj = static_cast<IInterface*>(this);
    else if (IID == IID_IDispatch) *Obj = static_cast<IDispatch*>(this);
    else if (const TDispInterface* table = FInner->GetTypeInfo(); table && table->Includes(IID)) {
      *Obj = WrapDispatch(IID, *this);
      return *Obj ? S_OK : E_NOINTERFACE;
    }
    if (!*Obj) return E_NOINTERFACE;
    _AddRef();
    return S_OK;
  }
  int32_t _AddRef() override { return ++FCount; }
  int32_t _Release() override {
    const int32_t count = --FCount;
    if (count == 0) delete this;
    return count;
  }
  const TDispInterface* GetTypeInfo() override { return nullptr; }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override { return FInner->GetIDsOfNames(Name, DispId); }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override {
    const HRESULT hr = FInner->Invoke(DispId, Flags, Args, Result, ErrorInfo);
    if (hr == S_OK && Result && Result->VarType() == varDispatch && Result->AsDispatch())
      *Result = Variant::Dispatch(new TLateBound(Result->AsDispatch()));
    return hr;
  }

private:
  TInterfaceRef<IDispatch> FInner;
  int32_t FCount = 0;
};

}  // namespace testsupport
