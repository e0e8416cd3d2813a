/*
 * Implements both ends of the class-object protocol. TAutoObjectFactory hands out objects built by
 * its creation function, and CreateInProcObject fetches a library's class object and asks it for
 * an IDispatch instance. Each successful query on the factory adds one reference.
 */
#include "platform/automation/classfactory.h"

#include "platform/dynlib.h"

// Obj is cleared first, so a failed query leaves it null, and the count rises only when an
// interface was found.
HRESULT TAutoObjectFactory::QueryInterface(const TGUID& IID, void** Obj) {
  if (!Obj) return E_POINTER_HRESULT;
  *Obj = nullptr;
  if (IID == IID_IInterface) *Obj = static_cast<IInterface*>(this);
  else if (IID == IID_IClassFactory) *Obj = static_cast<IClassFactory*>(this);
  if (!*Obj) return E_NOINTERFACE;
  _AddRef();
  return S_OK;
}

int32_t TAutoObjectFactory::_AddRef() { return FRefCount.fetch_add(1) + 1; }

int32_t TAutoObjectFactory::_Release() {
  // The count starts at 0, so the first query brings it to 1 and the matching release deletes the
  // factory.
  const int32_t count = FRefCount.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

HRESULT TAutoObjectFactory::CreateInstance(const TGUID& IID, void** Obj) {
  if (!Obj) return E_POINTER_HRESULT;
  *Obj = nullptr;
  IDispatch* object = nullptr;
  // No exception leaves CreateInstance: any failure of FCreate, whether a throw or a null result,
  // becomes E_UNEXPECTED.
  try {
    object = FCreate();
  } catch (...) {
    return E_UNEXPECTED_HRESULT;
  }
  if (!object) return E_UNEXPECTED_HRESULT;
  // The reference holds the new object until the query has counted its own.
  TInterfaceRef<IDispatch> keep(object);
  return object->QueryInterface(IID, Obj);
}

TInterfaceRef<IDispatch> CreateInProcObject(void* Module, const TGUID& CLSID) {
  auto getClassObject = reinterpret_cast<TDllGetClassObject>(dynlib::GetProcAddress(Module, "DllGetClassObject"));
  if (!getClassObject) throw EOleSysError(OleSysErrorMessage(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
  void* found = nullptr;
  HRESULT hr = getClassObject(CLSID, IID_IClassFactory, &found);
  if (hr != S_OK || !found) throw EOleSysError(OleSysErrorMessage(hr), hr);
  IClassFactory* factory = static_cast<IClassFactory*>(found);
  TInterfaceRef<IClassFactory> factoryRef(factory);
  static_cast<IInterface*>(factory)->_Release();  // the query's own count
  void* object = nullptr;
  hr = factory->CreateInstance(IID_IDispatch, &object);
  if (hr != S_OK || !object) throw EOleSysError(OleSysErrorMessage(hr), hr);
  IDispatch* dispatch = static_cast<IDispatch*>(object);
  TInterfaceRef<IDispatch> ref(dispatch);
  // As with the class object, the count that CreateInstance added is dropped, leaving the
  // reference that ref holds.
  static_cast<IInterface*>(dispatch)->_Release();
  return ref;
}
