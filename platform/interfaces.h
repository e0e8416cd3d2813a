#pragma once
// The root interface of objects whose lifetime follows the references held to them, as COM's
// IUnknown: a query for another interface of the same object and a reference count that frees
// the object on the last release. Records handed out through interfaces implement it, and the
// automation layer builds on it. An interface reference (TInterfaceRef) holds one count for as
// long as it lives, as an interface variable of the old language did.

#include <cstdint>
#include <utility>

#include "platform/exception.h"

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

struct TGUID {
  uint32_t D1;
  uint16_t D2;
  uint16_t D3;
  uint8_t D4[8];

  friend bool operator==(const TGUID&, const TGUID&) = default;
};

// {00000000-0000-0000-C000-000000000046}, the identity of IInterface (IUnknown).
inline constexpr TGUID IID_IInterface = {0x00000000u, 0x0000u, 0x0000u,
                                         {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};

class IInterface {
public:
  // S_OK with Obj set to the interface IID names when the object has it; else E_NOINTERFACE
  // with Obj null. A successful query counts as a new reference.
  virtual HRESULT QueryInterface(const TGUID& IID, void** Obj) = 0;
  // The count after the change. Release frees the object when the count reaches 0.
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

protected:
  // Objects are freed by their last release, never through the interface.
  ~IInterface() = default;
};

// Freeing an object while references to it remain: the run-time error of an invalid pointer
// operation.
class EInvalidPointer : public Exception {
public:
  EInvalidPointer() : Exception("Invalid pointer operation") {}
  using Exception::Exception;
  const char* ClassName() const override { return "EInvalidPointer"; }
};

// An object asked for an interface it does not have, where the caller cannot go on without it.
class EIntfCastError : public Exception {
public:
  EIntfCastError() : Exception("Interface not supported") {}
  using Exception::Exception;
  const char* ClassName() const override { return "EIntfCastError"; }
};

// One counted reference to an object of T (IInterface or a class that implements it). Copies
// add a reference, destruction and reassignment release theirs; null holds nothing.
template <class T>
class TInterfaceRef {
public:
  TInterfaceRef() = default;
  // Takes a new reference to Object (null is allowed).
  // Converts implicitly, as an object assigned to an interface variable did.
  TInterfaceRef(T* Object) : FObject(Object) {
    if (FObject) Counted()->_AddRef();
  }
  TInterfaceRef(const TInterfaceRef& Other) : TInterfaceRef(Other.FObject) {}
  TInterfaceRef(TInterfaceRef&& Other) noexcept : FObject(std::exchange(Other.FObject, nullptr)) {}
  ~TInterfaceRef() { Reset(); }

  TInterfaceRef& operator=(TInterfaceRef Other) noexcept {
    std::swap(FObject, Other.FObject);
    return *this;
  }

  // Releases the reference held, if any.
  void Reset() {
    if (T* object = std::exchange(FObject, nullptr)) static_cast<IInterface*>(object)->_Release();
  }

  T* Get() const { return FObject; }
  T* operator->() const { return FObject; }
  T& operator*() const { return *FObject; }
  explicit operator bool() const { return FObject != nullptr; }

private:
  IInterface* Counted() const { return static_cast<IInterface*>(FObject); }

  T* FObject = nullptr;
};
