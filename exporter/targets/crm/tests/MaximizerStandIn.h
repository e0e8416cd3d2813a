#pragma once
// Maximizer stood in for the tests: its installation keys in the scratch registry, workspace
// files in a temporary folder, MaConfig as a table of a SQLite data source reached by the
// SQL Server provider name, and the Pervasive database as a SQLite file.
//
// The ODBC installer is replaced while the object lives by one that records every call and, on
// an add request, makes "VelmoraDSNODBC" a SQLite data source on the stand-in's database file,
// so that the program's connection string reaches it unchanged. The database's triggers do what
// the program relies on Maximizer's database doing: a marker row "OMBREL0" gets a Client_Id of
// the database's own, each person row a Contact_Number of its Client_Id, each address an
// Address_Id of its Client_Id, and every new entry its main address row, Address_Id 0.

#include <string>
#include <tuple>
#include <vector>

#include "platform/ado/testsupport/odbcTestEnvironment.h"

namespace maximizertest {

struct TInstallerCall {
  int Request;
  std::string Driver;
  std::string Attributes;
};

class TMaximizerStandIn {
public:
  TMaximizerStandIn();
  ~TMaximizerStandIn();
  TMaximizerStandIn(const TMaximizerStandIn&) = delete;
  TMaximizerStandIn& operator=(const TMaximizerStandIn&) = delete;

  // The installation under the given Maximizer key of HKLM (the Maximizer Software one unless
  // given): "Version" (none written when Version is null) and "Installation Type" (none when
  // InstallationType is null).
  void Install(const char* Version, const char* InstallationType,
               const std::string& Key = "Software\\Maximizer Software\\Maximizer");
  // A value of "\Common\Sys" under the Maximizer Software key.
  void SetCommonSys(const std::string& Name, const std::string& Value);
  // Removes both Maximizer keys.
  void Uninstall();

  // A workspace file in the folder with that text; its path.
  std::string WriteWorkspaceFile(const std::string& Name, const std::string& Text);
  const std::string& Folder() const { return FOdbc.Folder(); }
  testsupport::TOdbcTestEnvironment& Odbc() { return FOdbc; }

  // MaConfig: a SQLite data source of that name with the table, and the provider setting that
  // makes the SQL Server provider open it. Rows are (eSection, eKey, eValue).
  void CreateMaConfig(const std::vector<std::tuple<std::string, std::string, std::string>>& Rows);

  // The Pervasive database file, with its tables and triggers; runs the statements after them.
  void CreatePervasiveDatabase(const std::vector<std::string>& More = {});
  // Rows of a query on the Pervasive database: "|" between the columns, "-" for a null.
  std::vector<std::string> Rows(const std::string& Sql);
  // Runs a statement on the Pervasive database.
  void Execute(const std::string& Sql);

  // What the installer was asked, in order; whether an add request succeeds.
  std::vector<TInstallerCall> InstallerCalls;
  bool InstallerAdds = true;

private:
  testsupport::TOdbcTestEnvironment FOdbc;
  std::string FDatabase;
};

}  // namespace maximizertest
