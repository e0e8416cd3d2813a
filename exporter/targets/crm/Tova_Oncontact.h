#pragma once
// Target 55, OnContact: the product's SQL Server database, reached with the Windows login of
// the running user, and the target's settings.
//
// One TOnContactDatabase stands for one open OnContact database. It is made, connected and
// loaded once per server and database for the life of the process (GetOnContactDatabase), so
// the wizard's login and a later export share it. Connecting reads the customisation file
// first, then opens the connection and loads the product's code tables into memory; those lists
// are never reloaded, only appended to by the codes created here.
//
// The login check and the rights are the product's own advisory scheme, reproduced as it has
// them: the stored password is an unsalted SHA-1 digest (Base64) of the upper-cased user code
// followed by the password, and the rights are read from user groups whose description names a
// right; the database itself enforces neither. The password is handed to CheckLogin only and is
// never stored, logged or shown here.
//
// Every value that goes into a statement is a parameter; table and column names are the
// product's. Neither the pool nor a database object has a lock: the pool is used from the main
// thread, and a database object by one thread at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/Tova_LoginConfig.h"
#include "platform/classes.h"

namespace ado {
class Connection;
class TADOTable;
class TCustomADODataSet;
}  // namespace ado
class TStringToStringHash;

inline constexpr int32_t OnContactTargetID = 55;

// ---- Country codes ----
// The OnContact target writes the country of an address as its ISO 3166-1 alpha-2 code; other
// targets turn names into codes the same way.

// The two capital letters of the code of a country index (1 to 235, see zanCountries.h); the
// empty string for any other value.
std::string CountryIndexToISOCode(int Index);
// The code of the country named at the start of Name, letter case and surrounding blanks
// aside; what follows the name is ignored unless a letter or digit joins it. Empty when no
// country is named there.
std::string CountryNameToISOCode(std::string_view Name);

// ---- Code nodes ----

// One row of a code table, kept in memory: both columns trimmed.
class TOnContactGroupCodeNode : public TObject {
public:
  TOnContactGroupCodeNode() = default;
  TOnContactGroupCodeNode(std::string ACode, std::string ADescription)
      : Description(std::move(ADescription)), Code(std::move(ACode)) {}

  std::string Description;
  std::string Code;
};

// A list code; Subgroup is empty for a top-level list, else the subgroup code under the list
// Code.
class TOnContactListCodeNode : public TOnContactGroupCodeNode {
public:
  TOnContactListCodeNode() = default;
  TOnContactListCodeNode(std::string ACode, std::string ASubgroup, std::string ADescription)
      : TOnContactGroupCodeNode(std::move(ACode), std::move(ADescription)), Subgroup(std::move(ASubgroup)) {}

  std::string Subgroup;
};

class TOnContactCampaignNode : public TOnContactGroupCodeNode {
public:
  using TOnContactGroupCodeNode::TOnContactGroupCodeNode;
};

class TOnContactSourceNode : public TOnContactGroupCodeNode {
public:
  using TOnContactGroupCodeNode::TOnContactGroupCodeNode;
};

class TOnContactCompanyTypeNode : public TOnContactGroupCodeNode {
public:
  using TOnContactGroupCodeNode::TOnContactGroupCodeNode;
};

// The kinds of code a user may create.
enum TOnContactCodeKind { ckSource = 0, ckCampaign = 1, ckListCode = 2 };

// The rights of GetUserRights, as bits.
using TOnContactRights = int32_t;
inline constexpr TOnContactRights RightExport = 1;
inline constexpr TOnContactRights RightCreateList = 2;
inline constexpr TOnContactRights RightCreateSource = 4;
inline constexpr TOnContactRights RightCreateCampaign = 8;
inline constexpr TOnContactRights AllOnContactRights = 15;

// The 16 bytes of a new GUID; tests put in a fixed sequence.
using TOnContactGuidSource = std::function<std::array<uint8_t, 16>()>;

// ---- The database ----

class TOnContactDatabase : public TComponent {
public:
  // The lists and hashes, and the connection (closed).
  TOnContactDatabase();
  ~TOnContactDatabase() override;

  // Called once, by the pool: the customisation file, then the connection (Windows login of the
  // running user), then the code tables.
  void Connect(const std::string& AServer, const std::string& ADatabaseName);

  // Whether the password is the user's: the stored digest, trimmed, against the digest of the
  // upper-cased user code and the password; an empty password matches only an empty stored
  // value. A wrong user or password is only false; database errors pass.
  bool CheckLogin(const std::string& UserCode, const std::string& Password);
  // The user's rights from the product's groups: all four when none of the groups exists or the
  // user is an administrator; a prohibit group always wins, an allow group admits only its
  // members, a right with neither group is granted.
  TOnContactRights GetUserRights(const std::string& UserCode);

  // The data tables, each opened whole on first use and kept open.
  ado::TADOTable* CompanyTable();
  ado::TADOTable* CompanyAddressTable();
  ado::TADOTable* CompanyCampaignTable();
  ado::TADOTable* CompanyEmailTable();
  ado::TADOTable* CompanyListTable();
  ado::TADOTable* CompanyNoteTable();
  ado::TADOTable* CompanyPhoneTable();
  ado::TADOTable* CompanySourceTable();
  ado::TADOTable* CompanyUrlTable();
  ado::TADOTable* CompanyUserTable();
  ado::TADOTable* ContactTable();
  ado::TADOTable* ContactAddressTable();
  ado::TADOTable* ContactCampaignTable();
  ado::TADOTable* ContactCompanyTable();
  ado::TADOTable* ContactEmailTable();
  ado::TADOTable* ContactListTable();
  ado::TADOTable* ContactNoteTable();
  ado::TADOTable* ContactPhoneTable();
  ado::TADOTable* ContactSourceTable();
  ado::TADOTable* ContactUserTable();

  // A new id for the column IdField of the open DataSet that none of its rows holds: a GUID in
  // Base64, upper-cased, with every character other than a letter or digit made "0", cut or
  // padded with "0" to the column's size.
  std::string NewRecordId(ado::TCustomADODataSet* DataSet, const std::string& IdField);
  // Whether a new contact-to-company link is the contact's primary one: always.
  bool IsPrimaryCompanyLink(const std::string& CompanyId);
  // Raises ETovaConnector with the message; every error of this class itself goes through it.
  [[noreturn]] void RaiseError(const std::string& Message);

  // The loaders, run by Connect in this order.
  void LoadCodeLists();
  void LoadLookupLists();
  void LoadUsers();

  // The code nodes, from 0; an index out of range is the list-index error.
  int SourceCount() const { return static_cast<int>(SourceNodes.size()); }
  TOnContactSourceNode* Source(int Index) const;
  int CampaignCount() const { return static_cast<int>(CampaignNodes.size()); }
  TOnContactCampaignNode* Campaign(int Index) const;
  int CompanyTypeCount() const { return static_cast<int>(CompanyTypeNodes.size()); }
  TOnContactCompanyTypeNode* CompanyType(int Index) const;
  int ListCodeCount() const { return static_cast<int>(ListCodeNodes.size()); }
  TOnContactListCodeNode* ListCode(int Index) const;
  // A list's own description; for a subgroup "Parent (Own)" when its parent list is loaded with
  // a description, else its own.
  std::string ListCodeDescription(int Index) const;
  // The longest code a user may type for a new code of the kind.
  int GetCodeMaxLength(TOnContactCodeKind Kind) const;

  // Nodes compare their codes exactly; the lists of codes ignore letter case.
  bool SourceExists(const std::string& Code) const;
  bool CampaignExists(const std::string& Code) const;
  bool CompanyTypeExists(const std::string& Code) const;
  bool ListCodeExists(const std::string& Code, const std::string& Subgroup) const;
  bool PhoneTypeExists(const std::string& Code) const;
  bool SalutationExists(const std::string& Code) const;
  bool TimeZoneExists(const std::string& Code) const;
  bool JobFunctionExists(const std::string& Code) const;

  // The active job function stored for exactly this user code; empty when none.
  std::string JobFunctionOfUser(const std::string& UserCode) const;
  // The country code to write for a country name: its ISO code, the database's own code in
  // place of "US"; empty for a name that is not recognised.
  std::string CountryCodeFor(const std::string& CountryName) const;
  // The time zone of an address from the product's zip and county tables; empty when it has
  // none or an address part is empty. LookupTimeZone remembers the addresses without one.
  std::string LookupTimeZone(const std::string& Zip, const std::string& State, const std::string& Country);
  std::string QueryTimeZone(const std::string& Zip, const std::string& State, const std::string& Country);

  // New codes: false (and nothing written) for an empty code or, for sources and campaigns, an
  // empty description. An existing source or campaign code raises; an existing list code, a
  // subgroup without its parent list and any database error give false.
  bool CreateSource(const std::string& Code, const std::string& Description, const std::string& UserCode);
  bool CreateCampaign(const std::string& Code, const std::string& Description, const std::string& UserCode);
  bool CreateListCode(const std::string& Code, const std::string& Subgroup, const std::string& Description);

  // Sets CorporateMode from the customisation file of the advanced setting
  // "Oncontact.Customization.ConfigFile"; a named file that does not exist raises.
  void LoadCustomization();

  std::unique_ptr<ado::Connection> Connection;
  std::vector<std::unique_ptr<TOnContactCampaignNode>> CampaignNodes;
  std::vector<std::unique_ptr<TOnContactSourceNode>> SourceNodes;
  std::vector<std::unique_ptr<TOnContactCompanyTypeNode>> CompanyTypeNodes;
  std::vector<std::unique_ptr<TOnContactListCodeNode>> ListCodeNodes;
  // The active users; look-ups ignore letter case.
  TStringList UserCodes;
  std::string Server;
  std::string DatabaseName;
  TStringList PhoneTypes;
  TStringList Salutations;
  TStringList TimeZones;
  TStringList JobFunctions;
  // Made on first use: the addresses without a time zone, as a single space.
  std::unique_ptr<TStringToStringHash> TimeZoneCache;
  std::unique_ptr<TStringToStringHash> UserJobFunctions;
  // The database's own country code for the United States; empty when it has none.
  std::string UnitedStatesCode;
  bool CorporateMode = false;
  // Where NewRecordId takes its GUIDs; unset, the system makes them.
  TOnContactGuidSource GuidSource;

private:
  enum { TableSlotCount = 20 };
  ado::TADOTable* GetTable(int Slot, const char* TableName);
  std::array<std::unique_ptr<ado::TADOTable>, TableSlotCount> FTables;
};

// The connected database object of the server and database, made on the first call; the same
// object for names that differ only in letter case. The pool owns it. A failure to create or
// connect passes to the caller and leaves nothing behind, so the next call tries again.
TOnContactDatabase* GetOnContactDatabase(const std::string& Server, const std::string& DatabaseName);
// Frees every pooled object and the pool; at program end.
void FreeOnContactDatabases();

// ---- Settings ----

// The server and database.
class TOnContactConfiguration : public TServerDatabaseConfigurationOf<TOnContactConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TOnContactConfiguration)
};

// And the OnContact login: U holds the user code.
class TOnContactAuthenticatedConfiguration : public TServerLoginConfigurationOf<TOnContactConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TOnContactAuthenticatedConfiguration)
};

// And the codes and users attached to every exported record. ListCodes entries are a list code
// or a list code, ":" and a subgroup code; every selection is separated by ";".
class TOnContactExportConfiguration : public TOnContactAuthenticatedConfiguration {
public:
  VELMORA_NEW_INSTANCE(TOnContactExportConfiguration)
  // From an export configuration: the four selections (texts and flags), CompanyType and
  // PrimaryUser; then the login, server and database.
  void Assign(const TPersistent* Source) override;
  // The login test; then, unless for reuse, no selection that holds text without its remember
  // flag.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringBoolProperty* ListCodes = nullptr;
  TPersistentStringBoolProperty* Sources = nullptr;
  TPersistentStringBoolProperty* Campaigns = nullptr;
  TPersistentStringBoolProperty* Users = nullptr;
  TPersistentStringProperty* CompanyType = nullptr;
  TPersistentStringProperty* PrimaryUser = nullptr;

protected:
  void CreateProperties() override;
};

// The OnContact folder: the per-user environment value ONCDIR (HKEY_CURRENT_USER
// "Environment") of an existing folder, with a trailing delimiter; false when it is unset or the
// folder is missing.
bool GetOnContactDirectory(std::string& Dir);
// The server and database of the local OnContact profile ("oncontact.cfg" in that folder); false,
// with both empty, when either is missing or the file cannot be read.
bool ReadOnContactProfile(std::string& Server, std::string& Database);
// One line of the customisation file: "GLOBAL.key=value" or "DATABASE.name.key=value" (every
// part trimmed, the key may hold dots); false for any other line.
bool ParseCustomizationLine(const std::string& Line, bool& IsGlobal, std::string& Database, std::string& Key,
                            std::string& Value);
