/*
 * Sets up cBizOne on this machine for the tests: registry keys, an App Paths entry, "cbizone.ini"
 * files and SQLite databases reached through ADO and the SQLite ODBC driver. The constructor
 * points XDG_DATA_DIRS at the scratch folder's "share", and the destructor deletes the three
 * registry keys the other methods write. CreateDatabase and CreateDataSource differ only in where
 * the file comes from. Both run the four table statements first and then the caller's own, through
 * Execute. Execute and Rows open a connection on the file path itself, so a plain database file
 * needs no data source.
 */
#include "CBizOneStandIn.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/ado/ado.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/registry.h"

namespace cbizonetest {

namespace {

// The destructor deletes this whole key, so the Jet mapping MapJetToSqlite writes below it goes
// with it.
const char kProvidersKey[] = "Software\\Velmora Technologies\\Database Providers";
// A machine-wide key whose default value InstallCBizOne sets to the path of the executable.
const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\cBizOne.exe";
// WriteSetting writes under its "General" subkey.
const char kSettingsKey[] = "Software\\VB and VBA Program Settings\\cBizOne";

// The person columns both tables share.
const char kPersonColumns[] =
    "Title VARCHAR(20), FirstName VARCHAR(50), MiddleName VARCHAR(50), LastName VARCHAR(50), "
    "Suffix VARCHAR(20), DisplayName VARCHAR(150), CompanyName VARCHAR(100), JobTitle VARCHAR(100), "
    "Address1 VARCHAR(100), Address2 VARCHAR(100), City VARCHAR(50), State VARCHAR(50), ZipCode VARCHAR(20), "
    "Country VARCHAR(50), MobilePhone VARCHAR(40), HomePhone VARCHAR(40), EMail1 VARCHAR(100), "
    "EMail2 VARCHAR(100), LinkToIntID VARCHAR(20), CreateDate TIMESTAMP DEFAULT '2001-02-03 04:05:06', "
    "EditDate TIMESTAMP DEFAULT '2001-02-03 04:05:06', UserField1 VARCHAR(50), UserField2 VARCHAR(50), "
    "UserField3 VARCHAR(50), UserField4 VARCHAR(50), Notes VARCHAR(2000), Categories VARCHAR(200), "
    "Groups VARCHAR(200), Owners VARCHAR(200), UserIDs VARCHAR(200), Private BIT DEFAULT 0";

// The file path goes straight into the driver's Database property, so the SQLite file is opened
// without any registered data source.
std::string OdbcFileConnectionString(const std::string& Path) {
  return "Provider=MSDASQL;Extended Properties='DRIVER={SQLite3};Database=" + Path + "'";
}

}  // namespace

// Contacts and Consultants each begin with their own id column, share kPersonColumns, then add
// columns of their own. Counters and Lookup are two plain text columns each.
std::vector<std::string> CBizOneTableStatements() {
  return {
      std::string("CREATE TABLE Contacts (ContactIntID VARCHAR(20), ") + kPersonColumns +
          ", Department VARCHAR(50), DirectPhone VARCHAR(40), CompanyFax VARCHAR(40), WebPage VARCHAR(200), "
          "ContactGUID VARCHAR(30))",
      std::string("CREATE TABLE Consultants (ConsIntID VARCHAR(20), ConsultantID VARCHAR(80), ") + kPersonColumns +
          ", WorkPhone VARCHAR(40), Fax VARCHAR(40))",
      "CREATE TABLE Counters (TableName VARCHAR(50), CurCount VARCHAR(20))",
      "CREATE TABLE Lookup (LookupFieldName VARCHAR(100), LookupValue VARCHAR(100))",
  };
}

// Odbc is declared before FDataDirs, so it is built first and its Folder() exists here. The
// "share" folder is created so that the data folder's "../cbiz" resolves to CommonIniFolder.
TCBizOneStandIn::TCBizOneStandIn() : FDataDirs("XDG_DATA_DIRS", Odbc.Folder() + "/share") {
  std::filesystem::create_directories(Folder() + "/share");
}

// Each deletion undoes one writer: MapJetToSqlite, WriteSetting, InstallCBizOne.
TCBizOneStandIn::~TCBizOneStandIn() {
  TRegistry reg;
  reg.DeleteKey(kProvidersKey);
  reg.DeleteKey(kSettingsKey);
  // App Paths lives under HKEY_LOCAL_MACHINE, so a second TRegistry with that root is needed; reg
  // keeps its default root.
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  machine.DeleteKey(kAppPathsKey);
}

// Opening with true creates the subkey when absent. If it cannot be opened, the call throws before
// either value is written.
void TCBizOneStandIn::MapJetToSqlite() {
  TRegistry reg;
  if (!reg.OpenKey(std::string(kProvidersKey) + "\\Microsoft.Jet.OLEDB.4.0", true))
    throw std::runtime_error("cannot write the provider setting");
  reg.WriteString("Kind", "File");
  reg.WriteString("Driver", "SQLite3");
}

// With the default Name "app" this gives "<scratch>/app/", trailing slash included. The executable
// holds only placeholder text.
std::string TCBizOneStandIn::InstallCBizOne(const std::string& Name) {
  const std::string folder = Folder() + "/" + Name + "/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "cBizOne.exe") << "stand-in";
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!machine.OpenKey(kAppPathsKey, true)) throw std::runtime_error("cannot write the App Paths entry");
  // The empty value name writes the key's default value.
  machine.WriteString("", folder + "cBizOne.exe");
  return folder;
}

// For Value "x.db" the file holds "[General]\r\ncBizOneDatabase=x.db\r\n". Any earlier file is
// overwritten.
void TCBizOneStandIn::WriteIni(const std::string& Folder, const std::string& Value) {
  std::filesystem::create_directories(Folder);
  std::ofstream(Folder + "/cbizone.ini") << "[General]\r\ncBizOneDatabase=" << Value << "\r\n";
}

void TCBizOneStandIn::WriteSetting(const std::string& Name, const std::string& Value) {
  TRegistry reg;
  if (!reg.OpenKey(std::string(kSettingsKey) + "\\General", true)) throw std::runtime_error("cannot write a setting");
  reg.WriteString(Name, Value);
}

// The tables are made before the caller's statements, so those can insert into them.
std::string TCBizOneStandIn::CreateDatabase(const std::string& Name, const std::vector<std::string>& Statements) {
  const std::string path = Folder() + "/" + Name;
  std::vector<std::string> all = CBizOneTableStatements();
  all.insert(all.end(), Statements.begin(), Statements.end());
  Execute(path, all);
  return path;
}

// The file is the one Odbc made for the data source; it is filled the same way as CreateDatabase.
std::string TCBizOneStandIn::CreateDataSource(const std::string& Name, const std::vector<std::string>& Statements) {
  const std::string path = Odbc.AddSqliteDataSource(Name);
  std::vector<std::string> all = CBizOneTableStatements();
  all.insert(all.end(), Statements.begin(), Statements.end());
  Execute(path, all);
  return path;
}

// Statements run in order on one connection. One that throws ends the loop and skips Close.
void TCBizOneStandIn::Execute(const std::string& Path, const std::vector<std::string>& Statements) {
  ado::Connection c;
  c.Open(OdbcFileConnectionString(Path));
  for (const std::string& s : Statements) c.Execute(s);
  c.Close();
}

// Each call opens its own connection on the file.
std::vector<std::string> TCBizOneStandIn::Rows(const std::string& Path, const std::string& Sql) {
  return testsupport::AdoQueryRows(OdbcFileConnectionString(Path), Sql);
}

}  // namespace cbizonetest
