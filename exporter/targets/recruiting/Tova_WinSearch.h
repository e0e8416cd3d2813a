#pragma once
// Target 57, WinSearch Desktop: the settings, and the product's SQL Server database as the
// exporter and the wizard pages see it.
//
// One TWinSearchDatabase stands for one open WinSearch database, logged in with a SQL Server
// login. It is made, connected and loaded once per server, database and login for the life of
// the process (GetWinSearchDatabase), so the wizard's login and later exports share it.
// Connecting reads the code lists, the honorifics and the required user-defined fields once;
// the tables the exporter writes are opened whole on first use and stay open, so an export
// sees the rows of earlier exports of the same run.
//
// Every value that goes into a statement is a parameter; the statements of the loaders are
// fixed texts. Neither the cache nor a database object has a lock: the cache is used from the
// main thread, and a database object by one thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/Tova_LoginConfig.h"
#include "platform/classes.h"

namespace ado {
class Connection;
class TADOTable;
}  // namespace ado
class TStringToStringHash;
class TStringEnum;

inline constexpr int32_t WinSearchTargetID = 57;

// ---- Duplicate actions ----
// The values of DuplicateAction: add a further row, keep the stored one, or overwrite it.
extern TStringEnum* seWinSearchDupNone;
extern TStringEnum* seWinSearchDupSkip;
extern TStringEnum* seWinSearchDupOverwrite;
// Registers "None", "Skip" and "Overwrite" (again whenever settings are made, since a test may
// have freed the register).
void RegisterWinSearchDuplicateActions();

// ---- Nodes ----

// One entry of a code list: the value stored in the WinSearch column and the text the wizard
// shows for it.
class TWinSearchCodeNode : public TObject {
public:
  TWinSearchCodeNode() = default;
  TWinSearchCodeNode(std::string ACode, std::string ADisplay) : Code(std::move(ACode)), Display(std::move(ADisplay)) {}
  std::string Code;
  std::string Display;
};
using TWinSearchCodeList = std::vector<std::unique_ptr<TWinSearchCodeNode>>;

class TWinSearchDefaultValuesNode : public TObject {};

// The values a staff member's new people get when the contact says nothing; a record made
// without a database row holds empty text and zeros.
class TWinSearchDefaultPersonValues : public TWinSearchDefaultValuesNode {
public:
  std::string Relocate;
  double Travel = 0;
  int32_t Verified = 0;
  int32_t ContactOk = 0;
};

// A user-defined field that WinSearch requires, with its default value.
class TWinSearchUDFDefaultNode : public TWinSearchDefaultValuesNode {
public:
  std::string DefaultText;
  double DefaultFloat = 0;
  double DefaultDate = 0;
  double DefaultDecimal = 0;
  int32_t DataType = 0;  // 1 date, 2 decimal, 3 float, any other text
  int32_t Category = 0;  // 0: every person category
  double Id = 0;         // the UDFCONTROL row
};
using TWinSearchUDFList = std::vector<std::unique_ptr<TWinSearchUDFDefaultNode>>;

// ---- The database ----

class TWinSearchDatabase : public TComponent {
public:
  TWinSearchDatabase();
  ~TWinSearchDatabase() override;

  // The connection without login prompt, on the SQL Server login; then the code lists and the
  // required user-defined fields. Any failure passes.
  void Connect(const std::string& Server, const std::string& DatabaseName, const std::string& User,
               const std::string& Password);
  void LoadCodeLists();
  void LoadRequiredUDFs();

  // The table of that name, opened whole on first use and kept; a failed open keeps nothing,
  // so a later call tries again.
  ado::TADOTable* OpenTable(const std::string& Name);
  ado::TADOTable* CompanyTable();
  ado::TADOTable* CompanyIdTable();
  ado::TADOTable* PersonsTable();
  ado::TADOTable* PersonsIdTable();
  ado::TADOTable* EmailAddressesTable();
  ado::TADOTable* PhoneNumbersTable();
  ado::TADOTable* CallerIdLookupTable();
  ado::TADOTable* UDFDataTable();
  ado::TADOTable* ResTextTable();
  ado::TADOTable* ReplicIdTable();
  ado::TADOTable* DefaultPersonDataTable();

  // The next value of a one-row counter table (column ID), written back at once; an empty
  // table starts at 1000.
  int32_t NextCounterValue(ado::TADOTable* Table);
  int32_t NextCompanyId();
  int32_t NextPersonId();
  int32_t NextReplicationId();

  // The staff member's DFLTPERDATA row (exact name); none when there is none.
  std::unique_ptr<TWinSearchDefaultPersonValues> LoadDefaultPersonValues(const std::string& Staff);
  // The staff member's values, else those of "SYSADM", else empty ones; never null, owned here,
  // and remembered under the name whatever its letter case.
  TWinSearchDefaultPersonValues* GetDefaultPersonValues(const std::string& Staff);

  // The code of the list equal to the trimmed value, letter case aside, as the list spells it;
  // empty when none is.
  static void MatchCode(const TWinSearchCodeList& List, std::string& Value);
  // MatchCode against the list, for a value that is not empty.
  void ValidatePersonStatus(std::string& Value) const;
  void ValidatePersonClass(std::string& Value) const;
  void ValidateCompanyStatus(std::string& Value) const;
  void ValidateMaritalStatus(std::string& Value) const;
  void ValidateCitizenship(std::string& Value) const;
  // 1 to 6.
  static void ClampPersonCategory(int32_t& Category);
  // The honorific code of the trimmed prefix, letter case aside; empty when there is none.
  std::string LookupHonorific(const std::string& Prefix) const;

  std::unique_ptr<ado::Connection> Connection;
  TWinSearchCodeList PersonStatuses;
  TWinSearchCodeList PersonCategories;
  TWinSearchCodeList PersonClasses;
  TWinSearchCodeList PersonSources;
  TWinSearchCodeList CompanyStatuses;
  TWinSearchCodeList MaritalStatuses;
  TWinSearchCodeList Citizenships;
  // The upper-cased honorific description to its code.
  std::unique_ptr<TStringToStringHash> Honorifics;
  TWinSearchUDFList CompanyUDFs;
  TWinSearchUDFList PersonUDFs;

private:
  std::vector<std::unique_ptr<TWinSearchDefaultPersonValues>> FDefaultValues;
  // Upper-cased staff name to its values (several names may share one record).
  std::map<std::string, TWinSearchDefaultPersonValues*> FDefaultValuesByStaff;
  // Upper-cased table name to the open table.
  std::map<std::string, std::unique_ptr<ado::TADOTable>> FTables;
};

// The connected database of the server, database and login, made and cached on the first call.
// Server, database and user compare without regard to letter case, the password exactly.
// A failed connect caches nothing and passes. Callers pass the user name upper-cased.
TWinSearchDatabase* GetWinSearchDatabase(const std::string& Server, const std::string& DatabaseName,
                                         const std::string& User, const std::string& Password);
// Frees every cached database; at program end and between tests.
void FreeWinSearchDatabases();

// The message of a failed connect, as the exporter and the wizard show it.
std::string WinSearchConnectError(const std::string& Server, const std::string& Message);

// ---- Settings ----

// The server and database.
class TWinSearchConfiguration : public TServerDatabaseConfigurationOf<TWinSearchConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TWinSearchConfiguration)
};

// And the SQL Server login (the wizard stores the user upper-cased).
class TWinSearchAuthenticatedConfiguration : public TServerLoginConfigurationOf<TWinSearchConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TWinSearchAuthenticatedConfiguration)
};

// And the codes of every record written and the duplicate action.
class TWinSearchExportConfiguration : public TWinSearchAuthenticatedConfiguration {
public:
  VELMORA_NEW_INSTANCE(TWinSearchExportConfiguration)
  void Assign(const TPersistent* Source) override;
  // The login test; then, unless for reuse, RememberCategories.
  bool IsComplete(bool ForReuse) const override;

  TPersistentBooleanProperty* RememberCategories = nullptr;
  TPersistentStringProperty* PersonSource = nullptr;
  TPersistentStringProperty* CompanyStatus = nullptr;
  TPersistentStringProperty* PersonCategory = nullptr;
  TPersistentStringProperty* PersonClass = nullptr;
  TPersistentStringProperty* PersonStatus = nullptr;
  TPersistentStringEnumProperty* DuplicateAction = nullptr;  // "Skip" at first

protected:
  void CreateProperties() override;
};

// ---- The WinSearch client's own settings ----

// From the current user's key "Software\Relational Systems\WinSearch": "Server", "LastDatabase"
// (or "Database1" when that is missing) and "Username"; false, all empty, without the key.
bool ReadWinSearchClientSettings(std::string& Server, std::string& Database, std::string& User);
bool ReadWinSearchServerSettings(std::string& Server, std::string& Database);
