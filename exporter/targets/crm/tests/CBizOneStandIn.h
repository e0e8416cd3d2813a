#pragma once
// cBizOne on this machine as the tests need it: the all-users data folder pointed into a scratch
// folder (so "../cbiz" of it is the scratch folder's "cbiz"), an App Paths entry when a test
// installs the product, "cbizone.ini" files, and cBizOne databases as SQLite files with the
// tables the targets use. The Jet provider name is mapped to the SQLite ODBC driver only when a
// test asks; everything the object set up is undone when it goes.

#include <string>
#include <vector>

#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "testing/support/os_test_helpers.h"

namespace cbizonetest {

// The statements that make the four tables of a cBizOne database (SQLite dialect).
std::vector<std::string> CBizOneTableStatements();

class TCBizOneStandIn {
public:
  TCBizOneStandIn();
  ~TCBizOneStandIn();
  TCBizOneStandIn(const TCBizOneStandIn&) = delete;
  TCBizOneStandIn& operator=(const TCBizOneStandIn&) = delete;

  const std::string& Folder() const { return Odbc.Folder(); }
  // Where "../cbiz" of the all-users data folder leads.
  std::string CommonIniFolder() const { return Folder() + "/cbiz"; }

  void MapJetToSqlite();
  // A folder holding "cBizOne.exe", named by the App Paths entry; its path with a delimiter.
  std::string InstallCBizOne(const std::string& Name = "app");
  // Writes "cbizone.ini" into the folder with [General] cBizOneDatabase=Value.
  void WriteIni(const std::string& Folder, const std::string& Value);
  // A value under cBizOne's own registry key.
  void WriteSetting(const std::string& Name, const std::string& Value);

  // A new SQLite database file with the four tables, then the statements; its path.
  std::string CreateDatabase(const std::string& Name, const std::vector<std::string>& Statements = {});
  // A SQLite database reached through a data source of that name; its file's path.
  std::string CreateDataSource(const std::string& Name, const std::vector<std::string>& Statements = {});
  void Execute(const std::string& Path, const std::vector<std::string>& Statements);
  // The rows of a query on the file: "|" between the columns, "-" for a null.
  std::vector<std::string> Rows(const std::string& Path, const std::string& Sql);

  testsupport::TOdbcTestEnvironment Odbc;

private:
  ostest::ScopedEnv FDataDirs;
};

}  // namespace cbizonetest
