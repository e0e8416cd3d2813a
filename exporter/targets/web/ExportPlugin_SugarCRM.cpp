/*
 * Runs the SugarCRM export as an XELT1 plug-in around a helper that exists only from BeginExport
 * to FinishExport. BeginExport builds the helper, links it back to the exporter and its
 * configuration, and initialises it. Execute then walks the adapter's contact list twice: type-1
 * contacts go to the helper's account export, then type-0 contacts go to its person export.
 * TSugarCRMExporter fills the base's empty hooks with the record countdown and the target's log,
 * which is created once under a lock and shared by every exporter.
 */
#include "exporter/targets/web/ExportPlugin_SugarCRM.h"

#include <mutex>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/targets/web/SugarCRMExportHelper.h"
#include "exporter/targets/web/Tova_SugarCRM.h"

namespace {

// Guards both the lazy creation and the forgetting of sugarLog, since exports may begin threaded.
std::mutex logLock;
TLogWriter* sugarLog = nullptr;  // the environment's

IXELT1Adapter_ContactRef TopLevelContact(IXELT1Adapter_ContactList* List, int32_t Index) {
  IXELT1Adapter_ContactRef contact;
  List->Item(Index, contact);
  return contact;
}

}  // namespace

void ExportPlugin_SugarCRM::TSugarCRMNameValueList::SetValue(const std::string& Name, const std::string& Value,
                                                             bool AllowEmpty) {
  SetSugarNameValue(Names, Values, Name, Value, AllowEmpty);
}

// ---- TSugarCRMExporterBase ------------------------------------------------------------------

TSugarCRMExporterBase::TSugarCRMExporterBase() = default;
TSugarCRMExporterBase::~TSugarCRMExporterBase() = default;

void TSugarCRMExporterBase::BeginExport() {
  TExportPluginBase_XELT1::BeginExport();
  Helper = std::make_unique<TSugarCRMXELTDesktopHelper>();
  Helper->Exporter = this;
  // The helper needs both back-links before Init runs; a configuration of another class stops the
  // export here.
  Helper->Configuration = dynamic_cast<TSugarCRMExportConfiguration*>(GetConfiguration());
  if (!Helper->Configuration) RaiseInvalidSettingsType();
  Helper->Init();
}

void TSugarCRMExporterBase::FinishExport() {
  // The helper goes before the base finishes, so nothing of it outlives the export.
  Helper.reset();
  TExportPluginBase_XELT1::FinishExport();
}

void TSugarCRMExporterBase::Execute() {
  Helper->RefusedAccounts.clear();
  try {
    ExportContacts();
  } catch (Exception& e) {
    // A later failure ends the export; the accounts refused before it are still named.
    const std::string refused = Helper->RefusedAccountsMessage();
    // EAbort is the cancel path and gets no list appended. The bare throw rethrows the same caught
    // object, so the extended Message reaches the caller.
    if (!refused.empty() && !dynamic_cast<EAbort*>(&e)) e.Message += "\r\n" + refused;
    throw;
  }
  // The export went on past each refused account; now the user hears of them.
  const std::string refused = Helper->RefusedAccountsMessage();
  if (!refused.empty()) {
    Log(refused);
    // A run that went through still ends in an error whenever any account was refused.
    throw ETovaConnector(refused);
  }
}

void TSugarCRMExporterBase::ExportContacts() {
  Log("**** BEGINNING EXPORT SESSION ****");
  // Remaining is written only when a limit is on; CheckExportLimit ignores it otherwise.
  Helper->LimitActive = Helper->Session->HasExportLimit;
  if (Helper->LimitActive) Helper->Remaining = Helper->Session->ExportLimit;
  RecordCounter = 0;
  ReportStage(esConnecting, false);
  IXELT1Adapter_ContactList* list = AdapterList.Get();
  // A missing or empty list skips both passes; the session is still logged as begun and finished.
  if (list && list->Count() > 0) {
    ReportStage(esExporting, true);
    // Companies with their people first; the people without a company only when that pass
    // was not cancelled.
    bool cancelled = false;
    for (int32_t i = 0; i < list->Count(); ++i) {
      IXELT1Adapter_ContactRef contact = TopLevelContact(list, i);
      // Contacts of any type other than 1 or 0 are exported by neither pass.
      if (contact->Get_ContactType() == 1) Helper->ExportAccountWithContacts(contact.Get());
      if (!CanContinue()) {
        cancelled = true;
        break;
      }
    }
    if (!cancelled) {
      for (int32_t i = 0; i < list->Count(); ++i) {
        IXELT1Adapter_ContactRef contact = TopLevelContact(list, i);
        if (contact->Get_ContactType() == 0) Helper->ExportPerson(contact.Get(), std::string(), std::string());
        if (!CanContinue()) break;
      }
    }
  }
  Log("**** EXPORT SESSION FINISHED ****");
}

// ---- TSugarCRMExporter ----------------------------------------------------------------------

void TSugarCRMExporter::CheckExportLimit() {
  if (!Helper || !Helper->LimitActive) return;
  // Pre-decrement: with a limit of 2, the first two calls leave 1 and 0 and return, and the third
  // leaves -1 and throws. So exactly the limit's number of records pass.
  if (--Helper->Remaining >= 0) return;
  const int limit = Helper->Session->ExportLimit;
  throw EExportLimitExceeded(
      "Your SugarCRM administrator has set a limit on how many records you may export per session.\r"
      "Export has been aborted after exporting " +
      std::to_string(limit) + " " + (limit == 1 ? "record" : "records") + ".");
}

void TSugarCRMExporter::InitLogging() { LogRecords = !GetSugarCRMLog()->IsMuted(); }

void TSugarCRMExporter::Log(const std::string& Text) { GetSugarCRMLog()->Log(Text); }

void TSugarCRMExporter::LogRecordStart(const std::string& Name) {
  if (LogRecords) Log("Exporting record \"" + Name + "\"");
}

void TSugarCRMExporter::LogRecordDone(const std::string& Name) {
  if (LogRecords) Log("    \"" + Name + "\" exported successfully");
}

// ---- The log --------------------------------------------------------------------------------

TLogWriter* GetSugarCRMLog() {
  std::lock_guard<std::mutex> g(logLock);
  // The settings are read only at this first creation; a changed setting takes effect only after
  // ForgetSugarCRMLog.
  if (!sugarLog) {
    const bool on = AdvSugarCRMDebugLogging();
    sugarLog = GetConnectorEnvironment().CreateLogWriter("XELT_SugarCRM", on, on && AdvSugarCRMDebugLoggingCumulative());
  }
  return sugarLog;
}

void ForgetSugarCRMLog() {
  std::lock_guard<std::mutex> g(logLock);
  // Only the pointer is dropped; the writer itself is not deleted here.
  sugarLog = nullptr;
}
