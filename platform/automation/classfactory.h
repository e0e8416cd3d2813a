#pragma once
// In-process servers: a library that serves automation classes exports DllGetClassObject,
// which hands out the class object (IClassFactory) of a class identifier, and DllCanUnloadNow,
// which tells whether any object of the library is still alive. A client loads the library
// through platform/dynlib, asks for the class object and creates instances from it.
//
// Only interface pointers cross the library boundary, and every late-bound call answers an
// HRESULT with its error information (idispatch.h), so no exception ever leaves a library.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/automation/dispatch.h"

// {00000001-0000-0000-C000-000000000046}
inline constexpr TGUID IID_IClassFactory = {0x00000001u, 0x0000u, 0x0000u,
                                            {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

class IClassFactory : public virtual IInterface {
public:
  static constexpr const TGUID& InterfaceID = IID_IClassFactory;

  // A new object of the class, asked for its interface IID: S_OK with Obj set (one reference),
  // E_NOINTERFACE when it has no such interface, E_UNEXPECTED when it cannot be made.
  virtual HRESULT CreateInstance(const TGUID& IID, void** Obj) = 0;

protected:
  ~IClassFactory() = default;
};

// The class object of one automation class: it makes the object with Create (which may raise;
// the failure becomes E_UNEXPECTED) and answers the query. The object lives while referenced.
class TAutoObjectFactory : public IClassFactory {
public:
  using TCreate = IDispatch* (*)();
  explicit TAutoObjectFactory(TCreate Create) : FCreate(Create) {}
  TAutoObjectFactory(const TAutoObjectFactory&) = delete;
  TAutoObjectFactory& operator=(const TAutoObjectFactory&) = delete;
  virtual ~TAutoObjectFactory() = default;

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  HRESULT CreateInstance(const TGUID& IID, void** Obj) override;

private:
  TCreate FCreate;
  std::atomic<int32_t> FRefCount{0};
};

// The entry points of an in-process server, as the library exports them (extern "C").
using TDllGetClassObject = HRESULT (*)(const TGUID& CLSID, const TGUID& IID, void** Obj);
using TDllCanUnloadNow = HRESULT (*)();

// The client's side: a new object of CLSID from the loaded library Module (a dynlib handle),
// as its IDispatch. Raises EOleSysError with REGDB_E_CLASSNOTREG when the library has no
// DllGetClassObject, with the code of the failure when the class object or the instance
// cannot be had.
TInterfaceRef<IDispatch> CreateInProcObject(void* Module, const TGUID& CLSID);
