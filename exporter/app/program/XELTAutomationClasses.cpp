/*
 * Registers six creatable classes with the automation bus, each under its "XELT."-prefixed name
 * and its CLSID, with a factory function the bus calls to make an instance.
 */
#include "exporter/app/program/XELTAutomationClasses.h"

#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/CLS_ContactExport2.h"
#include "exporter/core/CLS_ContactExport3.h"
#include "exporter/core/CLS_Environment.h"
#include "exporter/core/CLS_ExportBuffer.h"
#include "exporter/core/CLS_RecordJump.h"
#include "platform/dbus/AutomationBus.h"

namespace {
// Each factory builds a new object per call, so two clients creating the same class get separate
// objects.
IDispatch* NewContactExport1() { return new TContactExport1(); }
IDispatch* NewContactExport2() { return new TContactExport2(); }
IDispatch* NewEnvironment() { return new TEnvironment(); }
IDispatch* NewRecordJump() { return new TRecordJump(); }
IDispatch* NewExportBuffer() { return new TExportBuffer(); }
IDispatch* NewContactExport3() { return new TContactExport3(); }
}  // namespace

// XELTMain calls this before requesting the bus name, so a client that finds the name can create
// every class.
void RegisterXELTClasses(TAutomationBus& Bus) {
  Bus.RegisterClass("XELT.ContactExport1", XELT::CLSID_ContactExport1, &NewContactExport1);
  Bus.RegisterClass("XELT.ContactExport2", XELT::CLSID_ContactExport2, &NewContactExport2);
  Bus.RegisterClass("XELT.Environment", XELT::CLSID_Environment, &NewEnvironment);
  Bus.RegisterClass("XELT.RecordJump", XELT::CLSID_RecordJump, &NewRecordJump);
  Bus.RegisterClass("XELT.ExportBuffer", XELT::CLSID_ExportBuffer, &NewExportBuffer);
  Bus.RegisterClass("XELT.ContactExport3", XELT::CLSID_ContactExport3, &NewContactExport3);
}
