#pragma once
// The early-bound face of an object that answers only late-bound calls, such as an object of
// another process reached through its dispatch face. A member that takes an interface (a
// list's AddExisting taking an IContact) calls that interface's C++ methods; for an object
// of a peer, a wrapper implements the interface by calling the object's members by their
// DISPIDs. The program that knows an interface registers its wrapper once at start-up; the bus
// transport asks for it when a peer's object is queried for that interface and the peer says
// its object has it.
//
// A wrapper is one face of the object it wraps: every other query (IInterface, IDispatch, any
// other interface) goes to the object, so identity stays the object's, and its late-bound calls
// go straight to the object too.

#include <atomic>

#include "platform/automation/dispatch.h"

// Makes the face of one interface over Object, with one count on it.
using TDispWrap = void* (*)(IDispatch& Object);

// Registers the wrapper of the interface IID; a later registration of the same IID replaces it.
void RegisterDispatchWrapper(const TGUID& IID, TDispWrap Wrap);
bool HasDispatchWrapper(const TGUID& IID);
// The face IID of Object by the registered wrapper, with one count; null when none is registered.
void* WrapDispatch(const TGUID& IID, IDispatch& Object);

// The base of a wrapper of interface I: the IInterface and IDispatch halves, and helpers for the
// interface's own methods.
template <class I>
class TDispWrapper : public virtual I {
public:
  using TInterface = I;

  explicit TDispWrapper(IDispatch& Object) : FObject(&Object) {}
  TDispWrapper(const TDispWrapper&) = delete;
  TDispWrapper& operator=(const TDispWrapper&) = delete;
  virtual ~TDispWrapper() = default;

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (IID == I::InterfaceID) {
      if (!Obj) return E_POINTER_HRESULT;
      *Obj = static_cast<I*>(this);
      _AddRef();
      return S_OK;
    }
    return FObject->QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    const int32_t count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }
  const TDispInterface* GetTypeInfo() override { return FObject->GetTypeInfo(); }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    return FObject->GetIDsOfNames(Name, DispId);
  }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override {
    return FObject->Invoke(DispId, Flags, Args, Result, ErrorInfo);
  }

  // Registers this wrapper class W (a TDispWrapper<I> made from the object) for I.
  template <class W>
  static void Register() {
    RegisterDispatchWrapper(I::InterfaceID, [](IDispatch& Object) -> void* {
      W* wrapper = new W(Object);
      wrapper->_AddRef();
      return static_cast<I*>(wrapper);
    });
  }

protected:
  // A property read, a property write and a method call of the object; failures raise as
  // DispInvoke raises them.
  Variant Get(DISPID DispId, const TDispArgs& Args = {}) {
    return DispInvoke(FObject.Get(), DispId, DISPATCH_PROPERTYGET, Args);
  }
  void Put(DISPID DispId, const Variant& Value) { DispInvoke(FObject.Get(), DispId, DISPATCH_PROPERTYPUT, {Value}); }
  Variant Call(DISPID DispId, const TDispArgs& Args = {}) {
    return DispInvoke(FObject.Get(), DispId, DISPATCH_METHOD, Args);
  }
  // An object the object answered, as interface J: null for no object; an object without J is
  // a type mismatch.
  template <class J>
  static TInterfaceRef<J> As(const Variant& Value) {
    if (Value.IsEmpty() || !Value.AsDispatch()) return {};
    TInterfaceRef<J> intf = Supports<J>(Value.AsDispatch());
    if (!intf) throw EOleSysError(OleSysErrorMessage(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
    return intf;
  }

private:
  TInterfaceRef<IDispatch> FObject;
  std::atomic<int32_t> FRefCount{0};
};
