// The SalesLogix writer library libdravik.so: the in-process server of the classes SLXExport
// and EmailData. Its two entry points are all it exports.

#include "crmwriter/component/Dravik.h"

#include "crmwriter/component/DravikObjects.h"
#include "crmwriter/component/EmailData.h"
#include "crmwriter/component/SLXExport.h"
#include "platform/automation/classfactory.h"

namespace {

IDispatch* NewSLXExport() { return new Dravik::SLXExport(); }
IDispatch* NewEmailData() { return new Dravik::EmailData(); }

}  // namespace

extern "C" {

HRESULT DllGetClassObject(const TGUID& CLSID, const TGUID& IID, void** Obj) {
  if (!Obj) return E_POINTER_HRESULT;
  *Obj = nullptr;
  TAutoObjectFactory::TCreate create = nullptr;
  if (CLSID == Dravik::CLSID_SLXExport) create = &NewSLXExport;
  else if (CLSID == Dravik::CLSID_EmailData) create = &NewEmailData;
  if (!create) return CLASS_E_CLASSNOTAVAILABLE;
  TInterfaceRef<IClassFactory> factory(new TAutoObjectFactory(create));
  return factory->QueryInterface(IID, Obj);
}

HRESULT DllCanUnloadNow() { return Dravik::DravikObjectCount() == 0 ? S_OK : S_FALSE; }

}
