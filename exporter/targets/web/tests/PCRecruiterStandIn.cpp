/*
 * Lets the target's Jet connection string open a SQLite file by writing a provider mapping into
 * the registry. It creates database files in the ODBC test environment's scratch folder and reads
 * query rows back from them. CreateDatabase and Rows set the mapping only for their own duration
 * when it is not already there, so a mapping set by MapJetToSqlite stays until the destructor
 * removes the whole providers key.
 */
#include "PCRecruiterStandIn.h"

#include <memory>

#include "exporter/targets/web/Tova_PCRecruiter.h"
#include "platform/ado/ado.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/registry.h"

namespace pcrecruitertest {

namespace {
// The registry key the data-access layer reads provider mappings from; the destructor deletes this
// whole key, not just the Jet subkey.
const char kPCRProvidersKey[] = "Software\\Velmora Technologies\\Database Providers";
}

const char* const CompaniesTableSql =
    "CREATE TABLE Companies(Company_Id INTEGER PRIMARY KEY AUTOINCREMENT,Company_Name VARCHAR(80),"
    "Address_1 VARCHAR(80),Address_2 VARCHAR(80),City VARCHAR(40),State VARCHAR(20),Zip VARCHAR(20),"
    "Country VARCHAR(40),Email_Address VARCHAR(120),Phone VARCHAR(30),Fax VARCHAR(30))";

const char* const CandidatesTableSql =
    "CREATE TABLE Candidates(Candidate_Id INTEGER PRIMARY KEY AUTOINCREMENT,Salute VARCHAR(20),"
    "First_Name VARCHAR(40),Middle_Init VARCHAR(40),Last_Name VARCHAR(40),Title VARCHAR(80),Company_Id INTEGER,"
    "Address VARCHAR(80),Address2 VARCHAR(80),City VARCHAR(40),State VARCHAR(20),Zip VARCHAR(20),"
    "Email_Address VARCHAR(120),Date_Entered DATETIME,Phone_1 VARCHAR(30),Extension VARCHAR(10),"
    "Fax_Phone VARCHAR(30),Car_Phone VARCHAR(30),Work_Phone VARCHAR(30),Pager_Phone VARCHAR(30))";

TPCRecruiterStandIn::TPCRecruiterStandIn() = default;

TPCRecruiterStandIn::~TPCRecruiterStandIn() {
  TRegistry reg;
  reg.DeleteKey(kPCRProvidersKey);
}

void TPCRecruiterStandIn::MapJetToSqlite() {
  TRegistry reg;
  // Opens the Jet provider's subkey, creating it when absent, and marks it as a file database
  // served by the SQLite3 driver.
  reg.OpenKey(std::string(kPCRProvidersKey) + "\\Microsoft.Jet.OLEDB.4.0", true);
  reg.WriteString("Kind", "File");
  reg.WriteString("Driver", "SQLite3");
}

std::string TPCRecruiterStandIn::CreateDatabase(const std::string& Name, const std::vector<std::string>& Statements) {
  const std::string path = Folder() + "/" + Name;
  // The file is made by the SQLite driver itself, whatever the provider setting says now.
  TRegistry reg;
  // Whether a mapping was already present decides if it is removed afterwards, so a mapping the
  // test set itself is left in place.
  const bool mapped = reg.KeyExists(std::string(kPCRProvidersKey) + "\\Microsoft.Jet.OLEDB.4.0");
  if (!mapped) MapJetToSqlite();
  {
    // The inner scope closes the connection before the temporary mapping is deleted.
    ado::Connection c;
    c.Open(PCRecruiterConnectionString(path));
    const std::vector<std::string> statements =
        Statements.empty() ? std::vector<std::string>{CompaniesTableSql, CandidatesTableSql} : Statements;
    for (const std::string& s : statements) c.Execute(s);
    c.Close();
  }
  if (!mapped) reg.DeleteKey(kPCRProvidersKey);
  return path;
}

std::vector<std::string> TPCRecruiterStandIn::Rows(const std::string& Path, const std::string& Sql) {
  TRegistry reg;
  const bool mapped = reg.KeyExists(std::string(kPCRProvidersKey) + "\\Microsoft.Jet.OLEDB.4.0");
  if (!mapped) MapJetToSqlite();
  // Rows come back formatted by the support helper, with the same temporary mapping as
  // CreateDatabase.
  std::vector<std::string> out = testsupport::AdoQueryRows(PCRecruiterConnectionString(Path), Sql);
  if (!mapped) reg.DeleteKey(kPCRProvidersKey);
  return out;
}

}  // namespace pcrecruitertest
