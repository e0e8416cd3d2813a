#pragma once
// A stand-in for the exporter's ContactExport1 on a test's private bus: served under the
// exporter's bus name and class id with the real member table of IContactExport1, it hands out
// the exporter's real contact-list objects, records every call it gets and answers from a
// script instead of running an export.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/CLS_ContactExport1.h"

class TAutomationBus;

struct TFakeExporterScript {
  std::string Supports = "1";        // the answer to "Supports"
  int32_t ErrorCode = 0;             // after Export
  std::string ErrorMessage;          // after Export
  std::string IsInForeground = "1";  // the answer to "IsInForeground"
  int32_t PeopleExported = 0;
  int32_t CompaniesExported = 0;
  // The target the run reports as used; below 0 the one the client set.
  int32_t ChosenTargetID = -1;
  std::string TargetString;
};

class TFakeContactExport1 : public TAutoIntfObject, public virtual XELT::IContactExport1 {
public:
  TFakeContactExport1();

  TInterfaceRef<XELT::IContactList> Get_ContactList() override;
  int32_t Get_ExportTargetID() override;
  void Set_ExportTargetID(int32_t Value) override;
  std::string Get_ExportTargetString() override;
  int32_t Get_ErrorCode() override;
  std::string Get_ErrorMessage() override;
  int32_t Get_CompaniesExported() override;
  int32_t Get_PeopleExported() override;
  std::string Get_SourceName() override;
  void Set_SourceName(std::string_view Value) override;
  void Reset() override;
  void Export() override;
  void DisableTarget(int32_t TargetID) override;
  std::string Command(std::string_view Name, std::string_view Value) override;

  TInterfaceRef<XELT::IContactList> ContactList;

private:
  int32_t FTargetID = 0;
  std::string FSourceName;
  bool FExported = false;
};

// What every fake object answers, and what they were told, shared by all of them.
struct TFakeExporter {
  TFakeExporterScript Script;
  // One line per call: "SourceName := Lumivox", "Command(Supports, LoadFromXMLString)",
  // "Export", "ErrorCode" ...; the value of "LoadFromXMLString" goes to Document instead.
  std::vector<std::string> Calls;
  std::string Document;
  // Objects made and objects freed.
  int Created = 0;
  int Destroyed = 0;
  // The contact list of the last object that handed one out (kept after the object goes).
  TInterfaceRef<XELT::IContactList> LastContactList;
  // Runs inside Export, while the client waits for it.
  std::function<void()> OnExport;

  void Reset() { *this = TFakeExporter(); }
};

TFakeExporter& FakeExporter();

// Serves the fake class on Bus: registers it as "XELT.ContactExport1" with the exporter's class
// id and takes the exporter's bus name. False when another connection owns the name.
bool ServeFakeContactExport1(TAutomationBus& Bus);
