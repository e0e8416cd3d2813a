#pragma once
// The exporter of the SugarCRM target: a plug-in run by the plug-in wrapper. BeginExport opens
// (or reuses) the session through the mapping helper; Execute writes each company with its
// people, then the people without a company, asking after every contact whether to go on;
// FinishExport lets the helper go. The export limit a CRM administrator set on the user stops
// the export before the first record beyond it. The target's log, "XELT_SugarCRM.log" in the
// per-user data folder, is written only while "SugarCRM.Debug.Logging" is on.

#include <memory>
#include <string>

#include "components/base/containers/kvrHashMaps.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportPlugins.h"
#include "platform/classes.h"

class TLogWriter;
class TSugarCRMXELTDesktopHelper;

namespace ExportPlugin_SugarCRM {

// Two parallel lists of names and values, as a node of the custom-values table (keyed by
// module name) and as the field list of every record sent.
class TSugarCRMNameValueList : public TStringHashNode {
public:
  // Ignored for an empty name, and for an empty value unless AllowEmpty; otherwise the value
  // of an existing name (compared without case) is replaced in place, or both are appended.
  void SetValue(const std::string& Name, const std::string& Value, bool AllowEmpty);

  TStringList Names;
  TStringList Values;
};

}  // namespace ExportPlugin_SugarCRM

// The user's export limit is used up.
VELMORA_EXCEPTION(EExportLimitExceeded, ETovaConnector);

class TSugarCRMExporterBase : public TExportPluginBase_XELT1 {
public:
  TSugarCRMExporterBase();
  ~TSugarCRMExporterBase() override;

  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void FinishExport() override;
  // The record loop; then the accounts the server refused are named: in ETovaConnector after a
  // run that went through, and after the message of a failure that ended the run.
  void Execute() override;

  // ---- in the order of their slots; nothing here ----
  virtual void CheckExportLimit() {}
  virtual void InitLogging() {}
  virtual void Log(const std::string&) {}
  virtual void LogRecordStart(const std::string&) {}
  virtual void LogRecordDone(const std::string&) {}

  // From BeginExport to FinishExport.
  std::unique_ptr<TSugarCRMXELTDesktopHelper> Helper;
  int RecordCounter = 0;

private:
  void ExportContacts();
};

class TSugarCRMExporter : public TSugarCRMExporterBase {
public:
  // Counts the record down; past the limit raises EExportLimitExceeded before anything of the
  // record is sent.
  void CheckExportLimit() override;
  void InitLogging() override;
  void Log(const std::string& Text) override;
  void LogRecordStart(const std::string& Name) override;
  void LogRecordDone(const std::string& Name) override;

  bool LogRecords = false;  // the per-record lines
};

// The target's log writer, made on first use (the settings are read then) and kept by the
// connector environment until the program ends.
TLogWriter* GetSugarCRMLog();
// For tests: the next GetSugarCRMLog reads the settings again, as the first use of a new run
// of the program does.
void ForgetSugarCRMLog();
