/*
 * Implements the fake ContactExport1: every member appends a line to the shared
 * FakeExporter().Calls and answers from its Script, and the results of an export read as zero or
 * the client's own value until Export has run on that object. The bus creates objects through
 * NewFake, so Created and Destroyed follow the objects the bus makes and frees. Export runs the
 * OnExport hook before returning.
 */
#include "testing/xeltfake/FakeContactExport1.h"

#include "exporter/app/XELTProgram.h"
#include "exporter/app/program/XELTAutomationClasses.h"
#include "exporter/core/CLS_ContactList.h"
#include "platform/dbus/AutomationBus.h"

namespace {

// Counts frees in a subclass, while the base constructor counts creations.
class TCountedFake : public TFakeContactExport1 {
public:
  ~TCountedFake() override { ++FakeExporter().Destroyed; }
};

IDispatch* NewFake() { return new TCountedFake(); }

void Record(std::string Line) { FakeExporter().Calls.push_back(std::move(Line)); }

}  // namespace

TFakeExporter& FakeExporter() {
  // One state for every fake object, kept until its Reset.
  static TFakeExporter state;
  return state;
}

TFakeContactExport1::TFakeContactExport1() : TAutoIntfObject(XELT::DispIntf_IContactExport1) {
  ++FakeExporter().Created;
}

TInterfaceRef<XELT::IContactList> TFakeContactExport1::Get_ContactList() {
  Record("ContactList");
  // Made on first request and kept, so repeated gets return the same list; LastContactList keeps
  // it after the object goes.
  if (!ContactList) ContactList = TInterfaceRef<XELT::IContactList>(new XELT::TContactList());
  FakeExporter().LastContactList = ContactList;
  return ContactList;
}

int32_t TFakeContactExport1::Get_ExportTargetID() {
  Record("ExportTargetID");
  const int32_t chosen = FakeExporter().Script.ChosenTargetID;
  // Before Export the client's value; after Export with ChosenTargetID 3 it is 3, with -1 again
  // the client's value.
  return FExported && chosen >= 0 ? chosen : FTargetID;
}

void TFakeContactExport1::Set_ExportTargetID(int32_t Value) {
  Record("ExportTargetID := " + std::to_string(Value));
  FTargetID = Value;
}

std::string TFakeContactExport1::Get_ExportTargetString() {
  Record("ExportTargetString");
  return FakeExporter().Script.TargetString;
}

int32_t TFakeContactExport1::Get_ErrorCode() {
  Record("ErrorCode");
  return FExported ? FakeExporter().Script.ErrorCode : 0;
}

std::string TFakeContactExport1::Get_ErrorMessage() {
  Record("ErrorMessage");
  return FakeExporter().Script.ErrorMessage;
}

int32_t TFakeContactExport1::Get_CompaniesExported() {
  Record("CompaniesExported");
  return FExported ? FakeExporter().Script.CompaniesExported : 0;
}

int32_t TFakeContactExport1::Get_PeopleExported() {
  Record("PeopleExported");
  return FExported ? FakeExporter().Script.PeopleExported : 0;
}

std::string TFakeContactExport1::Get_SourceName() {
  Record("SourceName");
  return FSourceName;
}

void TFakeContactExport1::Set_SourceName(std::string_view Value) {
  Record("SourceName := " + std::string(Value));
  FSourceName = Value;
}

void TFakeContactExport1::Reset() { Record("Reset"); }

void TFakeContactExport1::Export() {
  Record("Export");
  FExported = true;
  if (FakeExporter().OnExport) FakeExporter().OnExport();
}

void TFakeContactExport1::DisableTarget(int32_t TargetID) { Record("DisableTarget(" + std::to_string(TargetID) + ")"); }

std::string TFakeContactExport1::Command(std::string_view Name, std::string_view Value) {
  if (Name == "LoadFromXMLString") {
    Record("Command(LoadFromXMLString)");
    // The document goes to Document; the call line carries only the command name.
    FakeExporter().Document = Value;
    return {};
  }
  Record("Command(" + std::string(Name) + ", " + std::string(Value) + ")");
  if (Name == "Supports") return FakeExporter().Script.Supports;
  if (Name == "IsInForeground") return FakeExporter().Script.IsInForeground;
  return {};
}

bool ServeFakeContactExport1(TAutomationBus& Bus) {
  // RequestName is false when another connection owns the name.
  Bus.RegisterClass("XELT.ContactExport1", XELT::CLSID_ContactExport1, &NewFake);
  return Bus.RequestName(XELTServiceName);
}
