#pragma once
// Target 38, SalesLogix: the settings, the wrapper of the writer component SLXExport (served in
// process by libdravik.so), the routines that read and check the writer's "|"-joined lists,
// the process-wide caches of those lists, and the connector that turns records, phones,
// e-mails and addresses into writer calls and the writer's reports into ETovaConnector.
//
// The writer reports problems of call order, names and look-ups through LastErrorText and
// returns normally; after each call the connector reads that text and raises it, except the
// report of several accounts of one name ("More than ..."), which it only clears. A failing
// call of the component itself is an automation error (EOleException), kept apart from a
// component that cannot be created at all (EOleSysError).
//
// Cache keys hold the password: they stay in memory and never reach a log, a message or an
// error text.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/dispatch.h"

inline constexpr int32_t SalesLogixTargetID = 38;

// ---- the component ------------------------------------------------------------------------

// Makes a new SLXExport object. The default loads the writer library and asks it for the
// class; tests hand in objects of their own.
using TSLXExportCreator = std::function<TInterfaceRef<IDispatch>()>;
// Installs a creator (an empty one restores the default) and answers the one installed before.
TSLXExportCreator SetSLXExportCreator(TSLXExportCreator Creator);
// The library the default creator loads: "dravik.dll" (libdravik.so through the library search
// path) unless changed; a name with a folder is loaded from that folder.
void SetSLXExportLibrary(const std::string& FileName);
// A new SLXExport of the library. A library that cannot be loaded, or that does not serve the
// class, raises EOleSysError (REGDB_E_CLASSNOTREG, or the code of the class object's failure).
TInterfaceRef<IDispatch> CreateSLXExportObject(const std::string& LibraryName);

// The late-bound wrapper of _SLXExport. The object is made at the first member call, not when
// the wrapper is made, and released when the wrapper is freed. A member that fails raises
// EOleException with the component's description and result code; a component that cannot be
// made raises what its creation raised.
class TSLXExport {
public:
  TSLXExport() = default;
  TSLXExport(const TSLXExport&) = delete;
  TSLXExport& operator=(const TSLXExport&) = delete;
  ~TSLXExport() = default;

  std::string GetSlxConnections();
  std::string LastErrorText();
  int32_t LastErrorCode();
  void LastErrorClear();
  int16_t BeginExport(const std::string& UserName, const std::string& Password, const std::string& Connection);
  int16_t EndExport();
  std::string GetAccountID(const std::string& AccountName);
  std::string NewRecord(const std::string& AccountID, const std::string& AccountManager, const std::string& Owner,
                        const std::string& Group);
  std::string PostRecord();
  void SetValue(const std::string& Name, const std::string& Value);
  void BeginList(const std::string& ListType);
  void EndList();
  void NewListItem();
  std::string PostListItem();
  void SetListValue(const std::string& Name, const Variant& Value);
  std::string GetSLXOwners();
  std::string GetSLXAccMgrs();
  std::string GetAdHocGroups();

  bool Bound() const { return static_cast<bool>(FIntf); }

private:
  IDispatch* Intf();
  Variant Call(std::string_view Name, const TDispArgs& Args = {});
  Variant Get(std::string_view Name);

  TInterfaceRef<IDispatch> FIntf;
};

// ---- settings -----------------------------------------------------------------------------

class TSalesLogixExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSalesLogixExportConfiguration)
  // From another SalesLogix configuration: every property in order; else the base assignment.
  void Assign(const TPersistent* Source) override;
  // False without a remembered password; Quick: true then. Otherwise the user name and
  // connection must not be blank, the connection must be listed, and the stored group, owner
  // and account manager must be in the database's lists (read through the cache).
  bool IsComplete(bool Quick) const override;
  // IsComplete signs in to load the lists the stored choices are checked against.
  bool IsCompleteSignsIn() const override { return true; }

  TPersistentStringProperty* ConnectionName = nullptr;
  TPersistentStringProperty* GroupName = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* RecordOwner = nullptr;
  TPersistentStringProperty* AccountManager = nullptr;

protected:
  void CreateProperties() override;
};

// ---- lists --------------------------------------------------------------------------------

using TSlxList = std::vector<std::string>;

// Appends the connection aliases (trimmed, empty ones left out) to Strings. The aliases are
// read from the writer once per run; false, and nothing kept, when that read failed with an
// automation error. Any other failure (no component) passes to the caller.
bool GetSlxConnectionList(TSlxList& Strings);
// Whether Name is one of the aliases, ignoring case; false on any failure.
bool IsKnownConnection(const std::string& Name);
// The comparable part of an owner or account-manager entry: without a leading "*", and of an
// entry with ":" only what follows the first ":".
std::string StripListMarks(const std::string& Entry);
// Whether the stored choices are in the database's current lists (ignoring case); an empty
// group passes, an empty owner or account manager does not. False on any failure.
bool ValidateSelections(const std::string& User, const std::string& Password, const std::string& Connection,
                        const std::string& GroupName, const std::string& RecordOwner,
                        const std::string& AccountManager);

// The lists of one login, each piece of the writer's list trimmed, empty pieces left out.
class TSalesLogixPreQueryNode : public TObject {
public:
  TSlxList Groups;
  TSlxList Owners;
  TSlxList AccountManagers;
};

// The lists per user name (upper-cased), password and connection, read once per run. A failed
// read caches nothing.
class TSalesLogixPreQueryCache : public TObject {
public:
  // The node of the login; read from the writer on a miss. A failure of the read passes on.
  TSalesLogixPreQueryNode* GetNode(const std::string& User, const std::string& Password,
                                   const std::string& Connection);
  // Reads the three lists of the login into Node, on a writer of its own. A refused login
  // raises ETovaConnector with the writer's text.
  void Fill(const std::string& User, const std::string& Password, const std::string& Connection,
            TSalesLogixPreQueryNode& Node);
  void Clear();
  int Count() const;

  // The key of a login: the user name upper-cased (a to z), the password and the connection.
  static std::string Key(const std::string& User, const std::string& Password, const std::string& Connection);

private:
  mutable std::recursive_mutex FLock;
  std::map<std::string, std::unique_ptr<TSalesLogixPreQueryNode>> FNodes;
};

TSalesLogixPreQueryCache& GetSalesLogixPreQueryCache();
// Replaces the three lists with copies of the login's cached (or freshly read) lists; true.
bool LoadPreQueryLists(const std::string& User, const std::string& Password, const std::string& Connection,
                       TSlxList& Groups, TSlxList& Owners, TSlxList& AccountManagers);
// Forgets the aliases read and every cached login, as at the start of a run.
void ResetSalesLogixCaches();

// ---- the connector ------------------------------------------------------------------------

// The name sent as a phone's "Type": 1 "Fax", 2 "Cell", 3 "Work", 4 "Pager", 5 "Voice Mail",
// 6 "Home", anything else "Main".
std::string SalesLogixPhoneTypeName(int32_t PhoneType);

class TSalesLogixExportConnector : public TTovaConnectorBase {
public:
  // Copies the six settings; another class raises the invalid-settings error.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // Makes the writer wrapper; the component is bound by its first call.
  void Connect() override;
  // Frees the wrapper, which releases the component.
  void Disconnect() override;

  void BeginExport();
  void EndExport();
  // The first account of the name, empty when none; the writer's report is left for the next
  // check.
  std::string GetAccountID(const std::string& CompanyName);
  void NewRecord(const std::string& AccountID);
  // The id of the account the record was posted to.
  std::string PostRecord();
  // Nothing at all for an empty value.
  void SetField(const std::string& Name, const std::string& Value);
  void SetPrefix(const std::string& Value) { SetField("Prefix", Value); }
  void SetFirstName(const std::string& Value);
  void SetMiddleName(const std::string& Value) { SetField("MiddleName", Value); }
  void SetLastName(const std::string& Value);
  void SetSuffix(const std::string& Value) { SetField("Suffix", Value); }
  void SetTitle(const std::string& Value) { SetField("Title", Value); }
  void SetDepartment(const std::string& Value) { SetField("Department", Value); }
  void SetCompany(const std::string& Value) { SetField("Company", Value); }
  void SetNotes(const std::string& Value) { SetField("Notes", Value); }
  void SetSiccode(const std::string& Value) { SetField("Siccode", Value); }
  void SetBiography(const std::string& Value) { SetField("Biography", Value); }
  void SetWebsite(const std::string& Value) { SetField("Website", Value); }
  void SetAddress(const std::string& Address1, const std::string& Address2, const std::string& Address3,
                  const std::string& Address4, const std::string& City, const std::string& State,
                  const std::string& PostalCode, const std::string& County, const std::string& Country);

  void BeginList(const std::string& ListName);
  void BeginPhoneList() { BeginList("Phone"); }
  void BeginEmailList() { BeginList("Email"); }
  void BeginAddressList() { BeginList("Address"); }
  void EndList();
  void EndPhoneList() { EndList(); }
  void EndEmailList() { EndList(); }
  void EndAddressList() { EndList(); }
  void NewItem();
  // Nothing at all for an empty value.
  void SetItemField(const std::string& Name, const std::string& Value);
  void PostItem();
  // Only phones the record can store are sent: a record without a person is its account's own,
  // which has no cell, pager or home phone.
  void AddPhone(const std::string& Number, const std::string& Extension, int32_t PhoneType);
  // Only e-mails the record can store are sent: three for a person, one for an account's own
  // record.
  void AddEmail(const std::string& Address);
  void AddAddress(const std::string& Description, const std::string& Address1, const std::string& Address2,
                  const std::string& Address3, const std::string& Address4, const std::string& City,
                  const std::string& State, const std::string& PostalCode, const std::string& County,
                  const std::string& Country);

  // Raises the writer's report, unless it is the "More than" one, which is cleared.
  void CheckError();

  TSLXExport& WriterObject();

  std::string U;
  std::string GroupName;
  std::string ConnectionName;
  std::string P;
  std::string RecordOwner;
  std::string AccountManager;
  std::unique_ptr<TSLXExport> Writer;

  // The items of one record that the writer can store.
  static constexpr int MaxPersonEmails = 3;
  static constexpr int MaxAccountEmails = 1;

private:
  // The record has a first or last name, so the writer makes a contact of it.
  bool FRecordHasPerson = false;
  int FEmailsSent = 0;
};
