#pragma once
// Targets 23 "cBizOne" and 12 "cBizOne CSV": the settings of both, how cBizOne's installation,
// its "cbizone.ini" files and the data source they name are found, the shared connection to the
// cBizOne database with the lookup values of its two person tables, the table captions of
// "cbizone.xml" and the values of cBizOne's own registry key.
//
// cBizOne keeps its data in an Access file or behind an ODBC data source named in a
// "cbizone.ini". The data source road works through unixODBC; the Access road needs the Jet
// provider, which Linux lacks (see README), so it fails as a missing provider does unless the
// provider name is mapped to another file database.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

namespace ado {
class Connection;
}

inline constexpr int32_t CBizOneTargetID = 23;
inline constexpr int32_t CBizOneCSVTargetID = 12;

// The two person tables: 0 "Contacts" (record ids "CN..."), 1 "Consultants" ("CS...").
// TargetTableIndex trims the name and compares it without case; anything else is 0.
int TargetTableIndex(std::string_view Name);
// "Consultants" for 1, else "Contacts".
std::string TargetTableName(int Index);
// "CS" for 1, else "CN".
std::string TargetTablePrefix(int Index);

// The connection to the database: "Database" is the Access file, "SU" and "SP" the data
// source's login; "Server" and "SQLDatabase" are kept for the wizard only; "DatabaseType"
// ("Access" or "SQL") is what the machine's cBizOne used when the settings were saved.
class TCBizOneConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCBizOneConfiguration)
  // False when the machine's cBizOne has switched between Access and a data source since the
  // settings were saved. Otherwise, for reuse: Access always, a data source with a remembered
  // password; for an export without the wizard: the Access file exists, or the password is
  // remembered and the user name is not blank.
  bool IsComplete(bool ForReuse) const override;
  // The six connection settings from another cBizOne configuration; else the base assignment.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Database = nullptr;
  TPersistentStringProperty* SU = nullptr;
  TConnectorPasswordProperty* SP = nullptr;
  TPersistentStringProperty* Server = nullptr;
  TPersistentStringProperty* SQLDatabase = nullptr;
  TPersistentStringProperty* DatabaseType = nullptr;

  // "DatabaseType" from what the machine uses now; runs before every save.
  void BeforeSave() override;

protected:
  void CreateProperties() override;
};

// What every exported row gets: the table ("Contacts" or "Consultants"), the comma-separated
// keys "Table.Value" of its categories, groups and owners, and the private mark.
class TCBizOneExportConfiguration : public TCBizOneConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCBizOneExportConfiguration)
  // The five export settings from another export configuration, then the connection settings.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* TargetTable = nullptr;
  TPersistentStringProperty* Categories = nullptr;
  TPersistentStringProperty* Groups = nullptr;
  TPersistentStringProperty* Owners = nullptr;
  TPersistentBooleanProperty* MakePrivate = nullptr;

protected:
  void CreateProperties() override;
};

// Target 12: the import file and whether it starts with the column names. Never complete, so
// every export shows its page.
class TCBizOneCSVExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCBizOneCSVExportConfiguration)
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Filename = nullptr;
  TPersistentBooleanProperty* IncludeHeaderLine = nullptr;

protected:
  void CreateProperties() override;
};

// ---- the installation and its ini files ----

// The folder holding "cBizOne.exe", with a trailing delimiter: "cBiz", then "cBizOne" under the
// program files, then the folder of cBizOne's App Paths entry; empty when none holds it.
std::string GetCBizOneInstallFolder();
// The folder of the default value of HKLM "...\App Paths\cBizOne.exe", with a delimiter; empty
// without that entry.
std::string GetCBizOneAppPathsFolder();
// The "cbizone.ini" files that exist, sorted by full path without case, each once: beside the
// all-users application data ("../cbiz" from it) and in the installation folder.
void ListCBizOneIniFiles(TStringList& List);
// The data source that the first of those files configures in [General] "cBizOneDatabase"
// (a value "DSN = name;..."); false when none does, which means an Access database.
bool FindCBizOneDSN(std::string& DSN);
// The reading of one such value: true with the name when it names a data source.
bool ParseCBizOneDSN(std::string_view Value, std::string& DSN);

// The connection strings: a data source with its login, or the Access file. Every value is
// quoted as a connection-string value, so a ";" in a path or password stays in its value.
std::string CBizOneDSNConnectionString(const std::string& DSN, const std::string& UserName,
                                       const std::string& Password);
std::string CBizOneAccessConnectionString(const std::string& Path);

// ---- lookups ----

// The lookup values of one person table: 0 Categories, 1 Groups, 2 Owners, each in the order of
// the Lookup rows, duplicates kept, searched without case.
class TCBizGroupList : public TObject {
public:
  TCBizGroupList();
  // Kinds outside 0..2 give the categories.
  TStringList& List(int Kind);
  const TStringList& List(int Kind) const;
  void Clear();

  TStringList Categories;
  TStringList Groups;
  TStringList Owners;
};

// Removes from List every value that Groups does not hold in the list of the kind; the others
// keep their order. Without a group list nothing is held.
void FilterByLookup(const TCBizGroupList* Groups, int Kind, TStringList& List);

// One open connection to a cBizOne database, with the lookup values read when it opened.
class TCBizOneDatabase : public TObject {
public:
  TCBizOneDatabase();
  ~TCBizOneDatabase() override;

  // Connects (time-outs 75 s for commands, 60 s for the connection) to the data source of the
  // ini files when there is one, else to the Access file; then reads the lookups. A failure to
  // open raises ETovaConnector "Could not connect to cBizOne database: <reason>"; a missing
  // Lookup table or column fails with the database layer's message.
  void Connect();
  // Reads every row of the open connection's "Lookup" table into the lists.
  void LoadLookups();
  // The lists of "CONTACTS" or "CONSULTANTS" (upper-cased); none for other names.
  TCBizGroupList* GroupListOf(std::string_view TableName);

  ado::Connection* Connection() const { return FConnection.get(); }

  std::string DatabasePath;
  std::string UserName;
  std::string Password;
  // The data source found when it connected; empty for Access.
  std::string DSN;
  TCBizGroupList ContactsGroups;
  TCBizGroupList ConsultantsGroups;

private:
  std::unique_ptr<ado::Connection> FConnection;
};

// The process-wide open database for these values, connected on first use under the connector
// environment's lock; a failed connection is not kept, so the next call tries again. Access:
// the path with an empty login; a data source: an empty path with its login.
TCBizOneDatabase* GetCBizOneDatabase(const std::string& Path, const std::string& UserName, const std::string& Password);

// ---- captions and cBizOne's own settings ----

// The captions of the two person tables: "Contacts" and "Consultants" unless cBizOne's
// "cbizData/Customize/cbizone.xml" names them otherwise.
class TCBizMetaData : public TObject {
public:
  // Index 1 the Consultants caption, any other the Contacts caption.
  std::string Caption(int Index) const;
  // Reads the file under the installation folder; without a folder, a file or with a broken
  // one the captions found so far stay.
  void Load(const std::string& InstallFolder);

  std::string ContactsCaption = "Contacts";
  std::string ConsultantsCaption = "Consultants";
};

// The process-wide captions, read once.
TCBizMetaData* GetCBizOneMetaData();

// A value of HKCU "Software\VB and VBA Program Settings\cBizOne\General"; empty when missing.
std::string ReadCBizOneSetting(const std::string& Name);
// "UserName", or "Admin" when that is empty.
std::string GetCBizOneUserName();
// "SSUN".
std::string GetCBizOneLoginName();
