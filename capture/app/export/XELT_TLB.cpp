#include "capture/app/export/XELT_TLB.h"

#include "exporter/app/XELTProgram.h"
#include "exporter/app/program/XELTAutomationClasses.h"
#include "platform/automation/guid.h"
#include "platform/dbus/AutomationBus.h"

namespace {

TAutomationBus* gClientBus = nullptr;

}  // namespace

void SetXELTClientBus(TAutomationBus* Bus) { gClientBus = Bus; }

TAutomationBus& XELTClientBus() {
  if (gClientBus) return *gClientBus;
  // Kept to the end of the process: the bus's connection must not go down after the
  // application object in the exit sequence.
  static TAutomationBus* sessionBus = new TAutomationBus();
  return *sessionBus;
}

TInterfaceRef<IDispatch> CoContactExport1::Create() {
  return XELTClientBus().CreateObject(XELTServiceName, GUIDToString(XELT::CLSID_ContactExport1));
}
