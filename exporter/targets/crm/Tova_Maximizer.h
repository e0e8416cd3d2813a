#pragma once
// Target 17, "Maximizer": finding the Maximizer installation in the machine's registry, the
// lists of its databases, the target's settings and the connector of the Pervasive database.
//
// Maximizer keeps its data either in a Pervasive database (Maximizer 7 and 8), listed in its
// workspace files, or in SQL Server (Enterprise SQL), listed in the MaConfig database on the
// server its installation names. Both lists are read once per process and kept: a database
// added to Maximizer meanwhile shows after a restart. A list that fails to load is not kept, so
// the next request tries again.
//
// The SQL lists are kept per server and login, the password among the parts of the key; the key
// stays in memory, compared only, never shown, logged or stored.
//
// Maximizer does not run on Linux: without its registry keys GetMaximizerVersion answers false,
// the target takes the Pervasive exporter and an export says Maximizer is not installed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/automation/variant.h"

namespace ado {
class Connection;
class TADOTable;
class TField;
}  // namespace ado

inline constexpr int32_t MaximizerTargetID = 17;

// ---- The installation ---------------------------------------------------------------------

// The Maximizer key under HKEY_LOCAL_MACHINE: "Software\Maximizer Software\Maximizer", or the
// older "Software\Multiactive Software\Maximizer" when only that exists; the first when neither
// does, so that what is opened below it is not found.
void GetMaximizerRegistryKey(std::string& Key);
// The SQL Server of Maximizer's MaConfig database ("DB_SERVER" of "\Common\Sys"); Server stays as
// it was when the key cannot be opened.
void GetMaximizerDBServer(std::string& Server);
// "Version" of "\CurrentVersion" and the trimmed "Installation Type" of "\Settings" ("0" when
// it is absent); false, neither set, when "\CurrentVersion" cannot be opened.
bool ReadMaximizerInstallInfo(std::string& Version, std::string& InstallationType);
// True when Maximizer 7 or 8 is installed (IsVersion8 for 8). DatabaseKind, from the
// installation type, is 1 for Pervasive ("20", "21", "30", "31"), 2 for SQL ("40", "41", "50",
// "51"), else 0; it is set whenever the installation was found, also when the version is
// another one.
bool GetMaximizerVersion(bool& IsVersion8, uint8_t& DatabaseKind);

// ---- Database lists -----------------------------------------------------------------------

class TMaximizerDatabaseNode : public TObject {
public:
  std::string Name;
  std::string Server;
  std::string FriendlyName;  // shown in the wizard's list
  std::string DSN;           // the data source of an SQL database; empty for a Pervasive one
  bool IsSQL = false;        // read from MaConfig rather than from a workspace file
};

// The databases in the order they were found; the list owns them.
class TMaximizerDatabaseList : public TObject {
public:
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The list-index error outside 0..Count-1.
  TMaximizerDatabaseNode* Items(int Index) const;
  TMaximizerDatabaseNode* Add(std::unique_ptr<TMaximizerDatabaseNode> Node);
  // The first node of that name (letter case aside); null when none.
  TMaximizerDatabaseNode* FindByName(const std::string& Name) const;
  // The first node of that name and server (letter case aside in both); null when none.
  TMaximizerDatabaseNode* FindByNameAndServer(const std::string& Name, const std::string& Server) const;

private:
  std::vector<std::unique_ptr<TMaximizerDatabaseNode>> FItems;
};

// One kept list.
class TMaximizerPreQueryNode : public TObject {
public:
  TMaximizerDatabaseList Databases;
};

// The lists of the process. No lock: the main thread and the one list worker never use it at
// the same time (the caller that starts a worker waits for its answer).
class TMaximizerPreQueryCache : public TObject {
public:
  // The databases of the workspace files: the shared file's first, then those of the local file
  // that the shared one does not name. "Could not find list of Maximizer databases" when
  // neither file gives one.
  TMaximizerPreQueryNode* GetLocalList();
  // The databases MaConfig on Server lists, read with the login given (Windows integrated
  // security, or the SQL user and password). The connection's error when the server refuses;
  // "Could not find list of Maximizer databases" when MaConfig has no list.
  TMaximizerPreQueryNode* GetSQLList(const std::string& Server, bool UseNTSecurity, const std::string& SQLUser,
                                     const std::string& SQLPassword);
  // Forgets every list (the nodes handed out go with them).
  void Clear();

  // The key an SQL list is kept under: server and user name compared without regard to case,
  // the password exactly.
  static std::string SQLListKey(const std::string& Server, bool UseNTSecurity, const std::string& SQLUser,
                                const std::string& SQLPassword);

private:
  std::unique_ptr<TMaximizerPreQueryNode> FLocal;
  std::vector<std::pair<std::string, std::unique_ptr<TMaximizerPreQueryNode>>> FSQLNodes;
};

// The one cache of the process, made on first use, freed when the program ends.
TMaximizerPreQueryCache& MaximizerPreQueryCache();
TMaximizerPreQueryNode* GetMaximizerLocalDatabases();
TMaximizerPreQueryNode* GetMaximizerSQLDatabases(const std::string& Server, bool UseNTSecurity,
                                                 const std::string& SQLUser, const std::string& SQLPassword);

// The connection string of MaConfig on the server; values quoted where they need it.
std::string MaximizerConfigConnectionString(const std::string& Server, bool UseNTSecurity,
                                            const std::string& SQLUser, const std::string& SQLPassword);

// The answer of a list worker, called on the worker's thread: the list on success, else null
// and the reason.
using TMaximizerPreQueryDone =
    std::function<void(bool Success, TMaximizerPreQueryNode* List, const std::string& Message)>;

// Reads one SQL list on a thread of its own through the process's cache, calls OnDone and frees
// itself. Every failure, whatever its kind, ends in OnDone with its message.
class TMaximizerRPQThread : public TObject {
public:
  TMaximizerRPQThread() = default;
  // Runs the thread; the object belongs to it from then on.
  void Start();

  std::string Server;
  bool UseNTSecurity = true;
  std::string SQLUser;
  std::string SQLPassword;
  TMaximizerPreQueryDone OnDone;

private:
  void Execute();
};

// Starts a worker with these values and returns at once.
void StartMaximizerPreQueryThread(const std::string& Server, bool UseNTSecurity, const std::string& SQLUser,
                                  const std::string& SQLPassword, TMaximizerPreQueryDone OnDone);

// ---- Settings -----------------------------------------------------------------------------

class TMaximizerConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TMaximizerConfiguration)
  // From another Maximizer configuration: the seven settings, each password with its remember
  // flag; anything else as the base.
  void Assign(const TPersistent* Source) override;
  // Both need a remembered Maximizer password, a user name, an installation, for Enterprise SQL a
  // SQL login (integrated, or a user with a remembered password) and a server, and a database.
  // Without ForReuse the database must also be in the current list; any failure reading the
  // list answers false.
  bool IsComplete(bool ForReuse) const override;
  // IsComplete asks the database server for its databases.
  bool IsCompleteSignsIn() const override { return true; }

  TPersistentStringProperty* DatabaseName = nullptr;
  TPersistentStringProperty* DatabaseServer = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentBooleanProperty* UseNTSecurity = nullptr;  // true by default
  TPersistentStringProperty* SU = nullptr;
  TConnectorPasswordProperty* SP = nullptr;

protected:
  void CreateProperties() override;
};

// ---- The Pervasive database ---------------------------------------------------------------

// The program's own data source of the chosen database, and its driver.
inline constexpr const char* MaximizerDataSourceName = "VelmoraDSNODBC";
inline constexpr const char* MaximizerOdbcDriver = "Maximizer ODBC Driver";
// The key under HKEY_CURRENT_USER where the driver looks the data source up.
inline constexpr const char* MaximizerAliasKey = "\\Software\\Opus\\DirectAccess\\Configuration\\Aliases\\VelmoraDSNODBC";

// The installer's attribute block of the data source on the database folder.
std::string MaximizerDataSourceAttributes(const std::string& DataDirectory);
// The connection string of the data source: the user name, "MASTER" when it is empty, and the
// password only when there is one; values quoted where they need it.
std::string MaximizerPervasiveConnectionString(const std::string& User, const std::string& Password);

// The columns of the five tables the exporter writes, looked up when the tables open.
struct TMaximizerCompanyFields {
  ado::TField* Client_Id = nullptr;
  ado::TField* Contact_Number = nullptr;
  ado::TField* Company_Name = nullptr;
  ado::TField* Address_Id = nullptr;
  ado::TField* Phone[4] = {};           // Phone_1 to Phone_4
  ado::TField* PhoneExtension[4] = {};  // Phone_1_Extension to Phone_4_Extension
};
struct TMaximizerPeopleFields {
  ado::TField* Client_Id = nullptr;
  ado::TField* Contact_Number = nullptr;
  ado::TField* Last_Name = nullptr;
  ado::TField* First_Name = nullptr;
  ado::TField* Initial = nullptr;
  ado::TField* Mr_Ms = nullptr;
  ado::TField* Title = nullptr;
  ado::TField* Salutation = nullptr;
  ado::TField* Address_Id = nullptr;
  ado::TField* Phone[4] = {};
  ado::TField* PhoneExtension[4] = {};
};
struct TMaximizerAddressFields {
  ado::TField* Client_Id = nullptr;
  ado::TField* Address_Id = nullptr;
  ado::TField* Name = nullptr;
  ado::TField* Address_Line_1 = nullptr;
  ado::TField* Address_Line_2 = nullptr;
  ado::TField* City = nullptr;
  ado::TField* State_Province = nullptr;
  ado::TField* Country = nullptr;
  ado::TField* Zip_Code = nullptr;
};
// The e-mail and web tables: the entry, the person and the one value column.
struct TMaximizerDetailFields {
  ado::TField* Client_Id = nullptr;
  ado::TField* Contact_Number = nullptr;
  ado::TField* Value = nullptr;
};

// The settings both connectors take from their configuration.
struct TMaximizerConnectorSettings {
  std::string DatabaseName, DatabaseServer, U, P, SU, SP;
  bool UseNTSecurity = true;
  // Only a TMaximizerConfiguration: its seven settings.
  void TakeSettings(TConnectorConfiguration* Configuration);
};

class TMaximizerPervasiveConnector : public TTovaConnectorBase, public TMaximizerConnectorSettings {
public:
  TMaximizerPervasiveConnector();
  ~TMaximizerPervasiveConnector() override;

  // Only a TMaximizerConfiguration: its seven settings.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // "Maximizer 7 or 8 is not installed on this machine." without an installation; else makes the
  // data source, connects and opens COMPANY, ADDRESS, PEOPLE and the e-mail and web tables of
  // the version, and looks their columns up (a missing one fails the connection).
  void Connect() override;
  // Forgets the columns and frees the tables and the connection.
  void Disconnect() override;

  // (Re)creates the program's data source on the database of that name in the shared workspace
  // file, through the ODBC installer, and the driver's alias key.
  void CreateDataSource(const std::string& Name);
  std::unique_ptr<ado::TADOTable> OpenTable(const std::string& Name);
  void BindFields();
  void ReleaseFields();
  // Closes and opens the table (it reads the rows again) and looks its columns up again.
  void RefreshTable(ado::TADOTable& Table);

  // From GetMaximizerVersion.
  bool IsVersion8 = false;
  uint8_t DatabaseKind = 0;

  std::unique_ptr<ado::Connection> Connection;
  std::unique_ptr<ado::TADOTable> CompanyTable, AddressTable, PeopleTable, EmailTable, WebTable;
  TMaximizerCompanyFields CompanyFields;
  TMaximizerPeopleFields PeopleFields;
  TMaximizerAddressFields AddressFields;
  TMaximizerDetailFields EmailFields, WebFields;

  // The e-mail and web tables and their value columns for the version.
  const char* EmailTableName() const;
  const char* EmailColumnName() const;
  const char* WebTableName() const;
  const char* WebColumnName() const;
};

// ---- Maximizer Enterprise SQL -------------------------------------------------------------

// The ProgID of Maximizer's automation library, and the search argument its data objects take.
inline constexpr const char* MaximizerHostProgID = "MaAccess.Host";
inline constexpr int32_t MaximizerSearchAll = 65280;

// Maximizer Enterprise SQL through Maximizer's own automation library: a host object logs in to
// the chosen database's data source and makes the four data objects the exporter fills. On
// Linux no such library is registered, and connecting says so.
class TMaximizerSQLConnector : public TTovaConnectorBase, public TMaximizerConnectorSettings {
public:
  TMaximizerSQLConnector();
  ~TMaximizerSQLConnector() override;

  // Only a TMaximizerConfiguration: its seven settings.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // Finds the database in the server's list, makes the host, logs in and makes People, Company,
  // Address and Detail; a failed login or object releases what was made.
  void Connect() override;
  // Releases People, Company, Address, the host and Detail, in this order.
  void Disconnect() override;

  // The server of MaConfig, and the data source of the chosen database.
  std::string SQLServer;
  std::string DSN;
  // The automation objects, and the key the login gave.
  Variant Host, People, Company, Address, Detail;
  Variant LoginKey;

private:
  void ReleaseObjects();
};
