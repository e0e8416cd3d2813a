#pragma once
// Target 7, "RESUMate": the settings (the database file and its password) and the connector to
// RESUMate's Jet database (".rdb"), with its six tables and the user ids RESUMate hands out.
// The database is reached through the data-access layer; the file format is the provider's
// business (see README for what Linux has of it). Also the search for the database that the
// newest installed RESUMate opened last, which the page proposes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"

namespace ado {
class Connection;
class TADOTable;
}  // namespace ado

inline constexpr int32_t ResumateTargetID = 7;

// "Path" (the database file) and "P", the password, stored only when it is to be remembered.
class TResumateConfiguration : public TSimplePathConfiguration {
public:
  VELMORA_NEW_INSTANCE(TResumateConfiguration)
  void Assign(const TPersistent* Source) override;

  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

// The connection string of the database file; the path and the password are quoted as
// connection-string values, so a ";" in either stays part of it.
std::string ResumateConnectionString(const std::string& DatabasePath, const std::string& Password);

class TResumateConnector : public TTovaConnectorBase {
public:
  TResumateConnector();
  ~TResumateConnector() override;

  // Opens the database and its six tables, and asks which tables get user ids.
  void Connect() override;
  void Disconnect() override;
  void SetConfiguration(TConnectorConfiguration* Configuration) override;

  ado::TADOTable* CompanyTable() const { return Company.get(); }
  ado::TADOTable* CompanyPhoneTable() const { return CompanyPhone.get(); }
  ado::TADOTable* PersonTable() const { return Person.get(); }
  ado::TADOTable* PersonPhoneTable() const { return PersonPhone.get(); }
  ado::TADOTable* PersonMemoTable() const { return PersonMemo.get(); }
  ado::TADOTable* NextUserIdTable() const { return NextUserIds.get(); }

  // True when tblNextUserId holds a row for the table with a next id above 0.
  bool IsUserIdTable(ado::TADOTable& Table);
  // The next user id of the table, counted on in tblNextUserId; empty when the table has none.
  void NextUserId(const std::string& TableName, std::string& Id);
  void NextCompanyUserId(std::string& Id);
  void NextPersonUserId(std::string& Id);

  std::string DatabasePath;
  std::string Password;
  bool PersonUserIds = false;
  bool CompanyUserIds = false;

private:
  void OpenTable(ado::TADOTable& Table, const std::string& Name);
  // The tblNextUserId row of the table: its number, or -1 when there is no row (or no number).
  int32_t LocateNextUserId(const std::string& TableName);

  std::unique_ptr<ado::Connection> FConnection;
  std::unique_ptr<ado::TADOTable> Company;
  std::unique_ptr<ado::TADOTable> CompanyPhone;
  std::unique_ptr<ado::TADOTable> Person;
  std::unique_ptr<ado::TADOTable> PersonPhone;
  std::unique_ptr<ado::TADOTable> NextUserIds;
  std::unique_ptr<ado::TADOTable> PersonMemo;
};

// ---- the database RESUMate opened last ----

// The version of a settings key "RESUMate <n>": n as a number, with 2000 added below 1900;
// 0 without a blank or a number after it.
int32_t ResumateKeyVersion(const std::string& KeyName);
// The sort order of the keys, newest first: the second key's version minus the first's.
int32_t CompareResumateKeys(const std::string& First, const std::string& Second);
// The "Open" value of the key's "Data" subkey under the current user's VB settings; true when
// that subkey exists, also with no value.
bool ReadResumateOpenPath(const std::string& KeyName, std::string& Path);
// The path that the newest RESUMate key records; false when no key records one.
bool FindResumateDatabasePath(std::string& Path);
