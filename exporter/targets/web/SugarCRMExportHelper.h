#pragma once
// SugarCRM: the contacts of one export turned into records of the server. Each company becomes
// an account ("Accounts", unless leads are made without accounts) and each person a lead,
// contact or prospect tied to its company's account by "account_id" and "account_name". At the
// standard duplicate level the server is searched first and a record found is updated instead
// of created.
//
// A refusal of an account by the server (an error_value of its set_entry) is logged and its
// people go to the fixed "Orphaned Contacts" account; the export goes on, counts the account as
// not exported, and names it to the user when it ends (RefusedAccountsMessage). Every other
// failure, of an account or a person, a search or the transport, ends the export: what was sent
// before stays sent.

#include <cstdint>
#include <string>
#include <vector>

#include "components/base/containers/kvrHashMaps.h"
#include "platform/classes.h"

class IXELT1Adapter_Address;
class IXELT1Adapter_Contact;
class TNameValueList;
class TSugarCRMExportConfiguration;
class TSugarCRMExporterBase;
class TSugarCRMSession;

namespace sugarsoap {
struct error_value;
}

namespace ExportPlugin_SugarCRM {
class TSugarCRMNameValueList;
}

// The account of the people whose own account the server refused; it is expected to exist.
inline constexpr const char* SugarOrphanedContactsAccountID = "11994477-6a70-d5bd-1517-44987070d150";

class TSugarCRMExportHelper : public TObject {
public:
  TSugarCRMExportHelper();
  ~TSugarCRMExportHelper() override;
  TSugarCRMExportHelper(const TSugarCRMExportHelper&) = delete;
  TSugarCRMExportHelper& operator=(const TSugarCRMExportHelper&) = delete;

  // ---- what the helper reports, in the order of their slots; nothing or 0 here ----
  virtual void CheckExportLimit() {}
  virtual void InitLogging() {}
  virtual void Log(const std::string&) {}
  virtual void LogRecordStart(const std::string&) {}
  virtual void LogRecordDone(const std::string&) {}
  virtual int32_t IncrementStat(int32_t) { return 0; }
  virtual void SetStat(int32_t, int32_t) {}
  virtual int NextRecordNumber() { return 0; }

  // Once Configuration is set: checks the target module (an unknown one fails before anything
  // is sent), opens or reuses the session and reads the settings of the export.
  void Init();
  void ExportAccountWithContacts(IXELT1Adapter_Contact* Company);
  // The account of the company: its id (empty without accounts; the fixed account after a
  // refusal) and its name.
  void ExportAccount(IXELT1Adapter_Contact* Company, std::string& AccountID, std::string& AccountName);
  // Both texts empty for a person without a company.
  void ExportPerson(IXELT1Adapter_Contact* Person, const std::string& AccountID, const std::string& AccountName);

  // The duplicate searches; empty when nothing matches.
  std::string FindAccount(const std::string& Name);
  std::string FindPerson(const std::string& FirstName, const std::string& LastName, const std::string& ModuleName,
                         const std::string& Kind, const std::string& AccountID);
  // Reads of existing records.
  void ReadEntryFields(const std::string& ModuleName, const std::string& ID, const TStringList& FieldNames,
                       TNameValueList& Table);
  std::string GetEntryAccountID(const std::string& ModuleName, const std::string& ID);

  static void AddAddressFields(IXELT1Adapter_Address* Address, ExportPlugin_SugarCRM::TSugarCRMNameValueList& List,
                               const std::string& Prefix);
  // ETovaConnector "Error: " + name + ". " + description for an error whose number is not "0".
  static void CheckError(const sugarsoap::error_value& Error);

  // The accounts the server refused in this export, each as its name and the refusal.
  struct TRefusedAccount {
    std::string Name;
    std::string Reason;
  };
  std::vector<TRefusedAccount> RefusedAccounts;
  // What the user is told of them; empty when there were none. One account: 'SugarCRM refused
  // the account "Acme" (Error: ...); its people were written under "Orphaned Contacts".'
  // Several: the count, then one line per account (at most ten, then how many more).
  std::string RefusedAccountsMessage() const;

  TSugarCRMExportConfiguration* Configuration = nullptr;  // not owned
  TSugarCRMSession* Session = nullptr;                     // the cache's
  std::string TargetKind;                                  // "TargetModule" upper-cased
  std::string Description;
  bool UseBilling = false;
  bool UseShipping = false;
  bool LeadsWithoutAccounts = false;
  bool MinimalDuplicateCheck = false;
  // One ExportPlugin_SugarCRM::TSugarCRMNameValueList per module name (case counts).
  THashTable CustomValues{147};
  // What is read of an existing account.
  TStringList AccountFieldNames;
  TStringList TargetListIDs;  // stays empty
  // The export-limit count-down, kept by the exporter.
  bool LimitActive = false;
  int Remaining = 0;

private:
  // The custom values of the module into the field list.
  void AddCustomValues(const std::string& ModuleName, ExportPlugin_SugarCRM::TSugarCRMNameValueList& List);
};

// The helper of the plug-in exporter: reports to it.
class TSugarCRMXELTDesktopHelper : public TSugarCRMExportHelper {
public:
  void CheckExportLimit() override;
  void InitLogging() override;
  void Log(const std::string& Text) override;
  void LogRecordStart(const std::string& Name) override;
  void LogRecordDone(const std::string& Name) override;
  int32_t IncrementStat(int32_t Kind) override;
  void SetStat(int32_t Kind, int32_t Value) override;
  int NextRecordNumber() override;

  TSugarCRMExporterBase* Exporter = nullptr;  // not owned
};
