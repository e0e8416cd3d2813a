#pragma once
// What every class the capture program serves has in common: the automation-object base with
// its connection point, the failure path of a served call, and the table of the five creatable
// classes in the order they are offered on the bus.
//
// A member that fails becomes a failed call: the code that the exception carries (an OLE
// error's), else E_UNEXPECTED; the description is the exception's message, the source the
// class's ProgID and the interface the one whose member failed. Nothing is shown in the
// program, except for the captures (the Capture class and the hub verbs), which also show a
// failed capture's message once the call has been answered.

#include <memory>
#include <span>

#include "platform/automation/connpoint.h"
#include "platform/automation/dispatch.h"

// An object of a served class. With an events interface it is a connection-point container
// with one point of the single-sink kind for it; a sink that connects is only kept, since no
// events interface has members.
class TLumivoxAutoObject : public TAutoIntfObject, public virtual IConnectionPointContainer {
 public:
  TLumivoxAutoObject(const TDispInterface& DispIntf, const char* ProgID, const TDispInterface* Events);

  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override;
  TConnectionPoint* FindConnectionPoint(const TGUID& EventsIID) override;

  const char* ProgID() const { return FProgID; }

 protected:
  void* GetInterface(const TGUID& IID) override;

 private:
  const char* FProgID;
  std::unique_ptr<TConnectionPoint> FEvents;
};

struct TLumivoxServedClass {
  const char* ProgID;
  TGUID CLSID;
  // The description of the class entry.
  const char* Description;
  IDispatch* (*Create)();
};

// Capture, ContactRecord, ContactList, Avenor, Main.
std::span<const TLumivoxServedClass> LumivoxServedClasses();

// The early-bound faces of a client's own objects that the served classes take (a contact
// record, a QA command), registered once before serving.
void RegisterLumivoxDispatchWrappers();
