#include "exporter/app/XELTProgram.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "exporter/core/InternalPrivs.h"
#include "exporter/app/XELTPendingTargets.h"
#include "exporter/app/program/XELTAutomationClasses.h"
#include "exporter/core/CLS_ContactExport2.h"
#include "exporter/core/CLS_ContactExport3.h"
#include "exporter/core/CLS_Environment.h"
#include "exporter/core/CLS_ExportBuffer.h"
#include "exporter/core/CLS_RecordJump.h"
#include "exporter/core/Normalizer.h"
#include "exporter/targets/crm/Tova_Act8.h"
#include "exporter/targets/files/Exporter_GridBase.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "platform/ado/adodbrecordset.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "platform/dbus/BusRegistration.h"
#include "platform/fileutils.h"
#include "platform/shell.h"
#include "platform/sysobjects.h"
#include "tovaconn/ExcelApplication.h"

namespace {
// A function-local static, so SetXELTTestWizard works even when it is called during another file's
// static initialisation.
std::function<void()>& TestWizardEntry() {
  static std::function<void()> entry;
  return entry;
}
std::function<void()>& SettingsEntry() {
  static std::function<void()> entry;
  return entry;
}
}  // namespace

void SetXELTTestWizard(std::function<void()> Run) { TestWizardEntry() = std::move(Run); }
void SetXELTSettingsWindow(std::function<void()> Run) { SettingsEntry() = std::move(Run); }

TXELTSwitches ReadXELTSwitches(const std::vector<std::string>& Args) {
  TXELTSwitches s;
  s.DebugMode = FindCmdLineSwitch(Args, "debugmode");
  s.TestWizard = FindCmdLineSwitch(Args, "testwizard");
  s.Config = FindCmdLineSwitch(Args, "config");
  s.RegServer = FindCmdLineSwitch(Args, "regserver");
  s.UnregServer = FindCmdLineSwitch(Args, "unregserver");
  s.Automation = FindCmdLineSwitch(Args, "automation") || FindCmdLineSwitch(Args, "embedding");
  return s;
}

std::string XELTServiceFilePath() { return BusServiceFilePath(XELTServiceName); }

bool WriteXELTServiceFile(const std::string& ExePath) {
  return WriteBusServiceFile(XELTServiceName, ExePath, "-automation");
}

bool RemoveXELTServiceFile() { return RemoveBusServiceFile(XELTServiceName); }

namespace {

// The exporter's creatable classes, whose class entries lead a client from a ProgID or a class
// id to the exporter's bus name.
struct TXELTClassEntry {
  const char* ProgID;
  TGUID CLSID;
};
const TXELTClassEntry kXELTClasses[] = {
    {"XELT.ContactExport1", XELT::CLSID_ContactExport1}, {"XELT.ContactExport2", XELT::CLSID_ContactExport2},
    {"XELT.Environment", XELT::CLSID_Environment},       {"XELT.RecordJump", XELT::CLSID_RecordJump},
    {"XELT.ExportBuffer", XELT::CLSID_ExportBuffer},     {"XELT.ContactExport3", XELT::CLSID_ContactExport3},
};

bool WriteXELTClassEntries(const std::string& ExePath, bool Register) {
  bool ok = true;
  for (const TXELTClassEntry& c : kXELTClasses) {
    // Drops the first five characters, the "XELT." prefix: "XELT.RecordJump" gives "RecordJump
    // Object".
    const std::string name = std::string(c.ProgID).substr(5) + " Object";
    // ok is on the right of &&, so every class is still attempted after one fails, and the result
    // is false if any of them failed.
    if (Register) ok = RegisterBusClass({c.ProgID, c.CLSID, name, XELTServiceName, ExePath, {}}) && ok;
    else ok = UnregisterBusClass(c.ProgID, c.CLSID) && ok;
  }
  return ok;
}

}  // namespace

int RunXELT(const std::vector<std::string>& Args, const std::string& ExePath, TExporterRegistrationTable Table,
            TXELTProgramHooks& Hooks) {
  // 1. What the server framework did before the program's own start-up.
  const TXELTSwitches switches = ReadXELTSwitches(Args);
  if (switches.RegServer) {
    RegisterACTAddOnIfInstalled();
    // Short-circuit: when the service file cannot be written, the class entries are not attempted.
    if (!WriteXELTServiceFile(ExePath) || !WriteXELTClassEntries(ExePath, true)) {
      if (Hooks.ShowError) Hooks.ShowError("The automation server registration cannot be written");
      return 1;
    }
    return 0;
  }
  if (switches.UnregServer) {
    // Computed first, so the class entries are removed even when removing the service file fails;
    // the exit code is 0 only when both succeed.
    const bool entries = WriteXELTClassEntries(ExePath, false);
    return RemoveXELTServiceFile() && entries ? 0 : 1;
  }
  InitExporterFactory(Table);
  InitExporterGridBase();
  // Without Excel on this desktop its stand-in answers "Excel.Application".
  RegisterExcelStandIn();
  // The in-memory recordset answers "ADODB.Recordset", as ADO's does on Windows.
  ado::RegisterAdoRecordsetClass();

  // 2. The named object stays open for the life of the process; whether it existed is not
  // tested, so a second exporter starts normally.
  static std::unique_ptr<sysobjects::TNamedMutex> namedObject;
  try {
    // Static and created at most once per process; a throwing Create is swallowed and start-up
    // goes on without the object.
    if (!namedObject) namedObject = sysobjects::TNamedMutex::Create(XELTNamedObject);
  } catch (...) {
  }
  // 4.-5.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  LoadInternalPrivileges();
  // 6. The class objects are offered on the bus.
  const bool serve = switches.Automation || switches.DebugMode;
  bool serving = false;
  if (serve && Hooks.StartServing) serving = Hooks.StartServing(switches.Automation && !switches.DebugMode);

  // Hooks left unset fall back to the entries registered through SetXELTTestWizard and
  // SetXELTSettingsWindow; hooks that are set take precedence.
  if (!Hooks.RunTestWizard) Hooks.RunTestWizard = TestWizardEntry();
  if (!Hooks.RunSettings) Hooks.RunSettings = SettingsEntry();
  // 7.
  try {
    if (Hooks.CreateMainWindow) Hooks.CreateMainWindow();
    // Testwizard takes precedence over config; a missing wizard is an error shown through
    // ShowError, while missing settings are silently skipped.
    if (switches.TestWizard) {
      if (!Hooks.RunTestWizard)
        throw Exception("The export wizard cannot be shown: this program has no wizard window");
      Hooks.RunTestWizard();
    } else if (switches.Config) {
      if (Hooks.RunSettings) Hooks.RunSettings();
    }
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // Reached for any Exception except EAbort, which is caught above and shown nowhere; in both
    // cases start-up goes on to step 8.
    if (Hooks.ShowError) Hooks.ShowError(e.Message);
  } catch (const std::exception& e) {
    if (Hooks.ShowError) Hooks.ShowError(e.what());
  }

  // 8.
  int rc = 0;
  // A serving start whose StartServing failed, outside debug mode, skips the loop and exits with
  // 0.
  if (serve) {
    if (serving || switches.DebugMode) rc = Hooks.RunMessageLoop ? Hooks.RunMessageLoop() : 0;
  } else if (!switches.TestWizard && !switches.Config) {
    if (Hooks.ShowMessage) Hooks.ShowMessage(XELTPlainStartMessage);
  }
  // 9.
  DoneXELTNormalizer();
  ShutdownNormalizer();
  // The open Tamrin databases close with the program.
  FreeTamrinDatabases();
  // So do the open Orvant databases.
  FreeOrvantDatabases();
  // So do the pooled OnContact databases.
  FreeOnContactDatabases();
  return rc;
}
