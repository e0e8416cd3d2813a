#pragma once
// SugarCRM: the signed-in conversation with a server's SOAP service and the target's settings.
//
// The service ("sugarsoap", port "sugarsoapPort", at the site's "soap.php") is SOAP 1.1 in
// rpc/encoded style. Every operation the target calls is written here by hand: an envelope
// with typed parameters and SOAP-ENC arrays, and a reader of the answer's "return" element
// into the service's own types (namespace sugarsoap, field names as the service spells them).
//
// Sessions are process-wide, one per server address, user name and password, kept in the
// connector environment's connection cache; so is the service binding of each address. The
// password goes out only as its MD5 hash, which is as good as the password itself: neither
// ever appears in a message, an error text or a log.

#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TElement;
class TkvrHTTPRIO;
class TConnectorPasswordProperty;
class TNameValueList;

namespace sugarsoap {

// The service's types; only the fields the target sets or reads.
struct error_value {
  bool Present = false;  // the answer carried one
  std::string number;
  std::string name;
  std::string description;
};

struct user_auth {
  std::string user_name;
  std::string password;
  std::string version;
};

struct name_value {
  std::string name;
  std::string value;
};

struct field {
  std::string name;
  std::string type;
  std::string label;
  std::string required;
  std::vector<name_value> options;
};

struct entry_value {
  std::string id;
  std::string module_name;
  std::vector<name_value> name_value_list;
  // The value of the first pair of that name (exact), empty when none.
  std::string Value(const std::string& Name) const;
};

struct set_entry_result {
  std::string id;
  error_value error;
};

struct get_entry_list_result {
  int result_count = 0;
  int next_offset = 0;
  std::vector<field> field_list;
  std::vector<entry_value> entry_list;
  error_value error;
};

struct get_entry_result {
  std::vector<field> field_list;
  std::vector<entry_value> entry_list;
  error_value error;
};

struct module_list {
  std::vector<std::string> modules;
  error_value error;
};

struct module_fields {
  std::string module_name;
  std::vector<field> module_fields;
  error_value error;
};

struct contact_detail {
  std::string email_address;
  std::string name1;
  std::string name2;
  std::string association;
  std::string id;
  std::string msi_id;
  std::string type;
};

}  // namespace sugarsoap

// The binding of the service at one address on one SOAP client. It shares ownership of the
// client, so a binding kept in the cache outlives the session whose client it was made on.
// Each call raises what the client raises (a Fault, a transport failure, an answer that is no
// XML); the error_value of an answer is the caller's to check.
class TSugarCRMSoapService {
public:
  TSugarCRMSoapService(std::shared_ptr<TkvrHTTPRIO> Client, const std::string& URL);

  const std::string& URL() const { return FURL; }

  std::string get_server_version();
  sugarsoap::set_entry_result login(const sugarsoap::user_auth& user_auth, const std::string& application_name);
  std::string get_user_id(const std::string& session);
  sugarsoap::module_list get_available_modules(const std::string& session);
  sugarsoap::module_fields get_module_fields(const std::string& session, const std::string& module_name);
  sugarsoap::get_entry_list_result get_entry_list(const std::string& session, const std::string& module_name,
                                                  const std::string& query, const std::string& order_by, int offset,
                                                  const std::vector<std::string>& select_fields, int max_results,
                                                  int deleted);
  sugarsoap::set_entry_result set_entry(const std::string& session, const std::string& module_name,
                                        const std::vector<sugarsoap::name_value>& name_value_list);
  sugarsoap::get_entry_list_result search_by_module(const std::string& user_name, const std::string& password,
                                                    const std::string& search_string,
                                                    const std::vector<std::string>& modules, int offset,
                                                    int max_results);
  std::vector<sugarsoap::contact_detail> search(const std::string& user_name, const std::string& password,
                                                const std::string& name);
  sugarsoap::get_entry_result get_entry(const std::string& session, const std::string& module_name,
                                        const std::string& id, const std::vector<std::string>& select_fields);
  std::vector<sugarsoap::contact_detail> contact_by_email(const std::string& user_name, const std::string& password,
                                                          const std::string& email_address);

private:
  // Posts the operation with its parameters' XML; the parsed answer, whose "return" element
  // Result points at (null when the answer has none).
  std::unique_ptr<TElement> Call(const std::string& Operation, const std::string& Parameters, TElement*& Result);

  std::shared_ptr<TkvrHTTPRIO> FClient;
  std::string FURL;
};

// A connection-cache node holding one service binding.
class TSugarCRMSoapConnectionNode : public TObject {
public:
  std::shared_ptr<TSugarCRMSoapService> Service;
};

// One signed-in conversation. Made complete (logged in, lists read) or not at all.
class TSugarCRMSession : public TObject {
public:
  // Resolves the service, checks the server, logs in and reads the modules, the custom fields
  // and the user's export limit; raises what fails.
  TSugarCRMSession(const std::string& URL, const std::string& UserName, const std::string& Password);
  ~TSugarCRMSession() override;
  TSugarCRMSession(const TSugarCRMSession&) = delete;
  TSugarCRMSession& operator=(const TSugarCRMSession&) = delete;

  std::shared_ptr<TkvrHTTPRIO> SoapClient;
  std::string ServerAddress;  // as the caller passed it
  std::string WebAddress;     // the site's "index.php", base of record links
  std::string UserName;
  std::string Password;
  std::string PasswordHash;  // upper-case MD5 hex of the password; sent in its place
  std::shared_ptr<TSugarCRMSoapService> Service;
  bool IsVersion5OrLater = false;
  std::string SessionID;
  std::string UserID;
  // Modules that can receive people, as the server spells them, in its order.
  TStringList Modules;
  // "module:field|label" per usable custom field, the accounts' first.
  TStringList CustomFieldDefs;
  bool HasExportLimit = false;
  int ExportLimit = 0;

  void LoadModulesAndFields();
  void LoadExportLimit();
};

// The value for the name in two parallel lists of names and values: ignored for an empty name,
// and for an empty value unless AllowEmpty; otherwise the value of an existing name (compared
// without case) is replaced in place, or both are appended.
void SetSugarNameValue(TStringList& Names, TStringList& Values, const std::string& Name, const std::string& Value,
                       bool AllowEmpty);

namespace Tova_SugarCRM {

// Two parallel lists of names and values.
class TSugarCRMNameValueList : public TPersistent {
public:
  // Ignored for an empty name, and for an empty value unless AllowEmpty; otherwise the value
  // of an existing name (compared without case) is replaced, or both are appended.
  void SetValue(const std::string& Name, const std::string& Value, bool AllowEmpty);

  TStringList Names;
  TStringList Values;
};

}  // namespace Tova_SugarCRM

// The service address to try first and the one to try after it (empty when none), from what
// the user typed.
void ResolveSugarSoapURL(const std::string& Text, std::string& Primary, std::string& Alternative);
// The binding at the resolved address on Client, once the server answered as SugarCRM does;
// raises ETovaConnector otherwise.
std::shared_ptr<TSugarCRMSoapService> ConnectSugarSoap(const std::string& URL, std::shared_ptr<TkvrHTTPRIO> Client);
// ConnectSugarSoap with the binding cached per server address.
std::shared_ptr<TSugarCRMSoapService> GetSugarSoapService(const std::string& URL, std::shared_ptr<TkvrHTTPRIO> Client);
// The cached session of the three texts, made on first use; the cache owns it. A creation that
// raises caches nothing.
TSugarCRMSession* GetSugarCRMSession(const std::string& URL, const std::string& UserName, const std::string& Password);
// GetSugarCRMSession, for the connection test.
void TestSugarCRMLogin(const std::string& URL, const std::string& UserName, const std::string& Password);
// Raises ETovaConnector "Error: " + name + ". " + description when the error's number is not
// "0"; an answer without an error is no error.
void CheckSugarError(const sugarsoap::error_value& Error);
// "set_entry" with one name_value per position of Names (a missing value is empty); nothing is
// sent, and null returned, when Names is empty. The caller checks the result's error.
std::unique_ptr<sugarsoap::set_entry_result> SugarSetEntry(TSugarCRMSession& Session, const std::string& ModuleName,
                                                           const TStringList& Names, const TStringList& Values);
// "LEADS", "CONTACTS" or "PROSPECTS", ignoring case.
bool IsSupportedSugarModule(const std::string& ModuleName);
// The returned fields of a record into List, each pair through its SetValue.
void NameValueArrayToList(const std::vector<sugarsoap::name_value>& Array, TNameValueList& List);

// The web address of a typed server address: its folder's "index.php".
std::string SugarWebAddress(const std::string& URL);

// ---- Settings ---------------------------------------------------------------------------------

class TSugarCRMConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSugarCRMConfiguration)
  // URL, U and P from another SugarCRM configuration; else the base copy.
  void Assign(const TPersistent* Source) override;
  // Record jumps are offered when the stored settings may be reused.
  int JumpMode() const override { return 2; }

  TPersistentStringProperty* URL = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

class TSugarCRMExportConfiguration : public TSugarCRMConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSugarCRMExportConfiguration)
  // Remembered password; then reusable; then nothing the page must ask again; then a server
  // that accepts the login (its session is cached).
  bool IsComplete(bool ForReuse) const override;
  // IsComplete signs in to check the stored login.
  bool IsCompleteSignsIn() const override { return true; }
  // The eight export settings from another export configuration, then the base copy.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* TargetModule = nullptr;
  TPersistentStringBoolProperty* BatchDescription = nullptr;
  TPersistentStringProperty* CompanyAddressTarget = nullptr;
  TPersistentStringListProperty* CustomFields = nullptr;
  TPersistentBooleanProperty* RememberCustomFieldSetup = nullptr;
  TPersistentStringBoolProperty* TargetListID = nullptr;
  TPersistentStringProperty* LeadCreate = nullptr;
  TPersistentStringProperty* DuplicateCheckLevel = nullptr;

protected:
  void CreateProperties() override;
};

// 1 "Minimal", anything else "Standard".
std::string DuplicateCheckLevelToText(int Level);
// The text, trimmed and upper-cased, is "MINIMAL".
bool IsMinimalDuplicateCheck(const std::string& Text);
