/*
 * Implements the shared base of the served objects and the table of creatable classes. Invoke
 * passes each call to the automation base and adds the class's ProgID to a failure. The events
 * point is created only when an events interface is given, and FindConnectionPoint and
 * GetInterface both depend on it. The table pairs each ProgID and class ID with a factory, and
 * registration walks it.
 */
#include "capture/app/automation/LumivoxServer.h"

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/CLS_Avenor.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/CLS_ContactList.h"
#include "capture/app/automation/CLS_ContactRecord.h"
#include "capture/app/automation/CLS_Main.h"
#include "capture/app/automation/QASupport.h"

TLumivoxAutoObject::TLumivoxAutoObject(const TDispInterface& DispIntf, const char* ProgID, const TDispInterface* Events)
    : TAutoIntfObject(DispIntf), FProgID(ProgID) {
  // With no events interface, FEvents stays null and the object is no connection-point container.
  if (Events) FEvents = std::make_unique<TConnectionPoint>(Events->IID);
}

HRESULT TLumivoxAutoObject::Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                                   TOleErrorInfo* ErrorInfo) {
  const HRESULT hr = TAutoIntfObject::Invoke(DispId, Flags, Args, Result, ErrorInfo);
  // A failure of a member names this class as its source unless it named one of its own.
  if (hr == DISP_E_EXCEPTION && ErrorInfo && ErrorInfo->Source.empty()) ErrorInfo->Source = FProgID;
  return hr;
}

// Only the one events IID finds the point. Any other IID, or an object without events, gets null.
TConnectionPoint* TLumivoxAutoObject::FindConnectionPoint(const TGUID& EventsIID) {
  return FEvents && FEvents->ConnectionInterface() == EventsIID ? FEvents.get() : nullptr;
}

// The container interface is offered only with an events point; every other IID is left to the
// base.
void* TLumivoxAutoObject::GetInterface(const TGUID& IID) {
  if (FEvents && IID == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return TAutoIntfObject::GetInterface(IID);
}

namespace {

// Each factory returns a new object that the caller takes over.
IDispatch* NewCapture() { return new TCapture(); }
IDispatch* NewContactRecord() { return new TContactRecord(); }
IDispatch* NewContactList() { return new TContactList(); }
IDispatch* NewAvenor() { return new TAvenor(); }
IDispatch* NewMain() { return new TMain(); }

// The order here is the order of registration and of creation by table. Main's own constructor
// passes the same ProgID, "Lumivox.Main", that its entry here uses.
const TLumivoxServedClass kServedClasses[] = {
    {"Lumivox.Capture", Lumivox::CLSID_Capture, "Capture Object", &NewCapture},
    {"Lumivox.ContactRecord", Lumivox::CLSID_ContactRecord, "ContactRecord Object", &NewContactRecord},
    {"Lumivox.ContactList", Lumivox::CLSID_ContactList, "ContactList Object", &NewContactList},
    {"Lumivox.Avenor", Lumivox::CLSID_Avenor, "Avenor Object", &NewAvenor},
    {"Lumivox.Main", Lumivox::CLSID_Main, "Main Object", &NewMain},
};

}  // namespace

// A view of the static array, so it stays valid for the whole run.
std::span<const TLumivoxServedClass> LumivoxServedClasses() { return kServedClasses; }

void RegisterLumivoxDispatchWrappers() {
  RegisterContactRecordWrapper();
  RegisterQACommandWrapper();
}
