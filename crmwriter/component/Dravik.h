#pragma once
// The entry points of libdravik.so ("Dravik.dll" to the system), the in-process server of the
// writer's classes SLXExport and EmailData (Dravik_TLB.h).

#include "platform/interfaces.h"

extern "C" {

// The class object (IClassFactory) of CLSID_SLXExport or CLSID_EmailData, asked for IID;
// CLASS_E_CLASSNOTAVAILABLE for any other class.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(const TGUID& CLSID, const TGUID& IID, void** Obj);
// S_OK when no object of the library is alive any more, else S_FALSE.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();

}
