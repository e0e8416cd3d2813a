#include "exporter/app/program/XELTAutomationClasses.h"

#include "exporter/core/CLS_ContactExport1.h"
#include "platform/dbus/AutomationBus.h"

namespace {
IDispatch* NewContactExport1() { return new TContactExport1(); }
}  // namespace

void RegisterXELTClasses(TAutomationBus& Bus) {
  Bus.RegisterClass("XELT.ContactExport1", XELT::CLSID_ContactExport1, &NewContactExport1);
}
