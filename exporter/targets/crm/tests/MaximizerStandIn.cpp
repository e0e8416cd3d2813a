/*
 * Builds a test double of a CRM installation from registry keys, an ODBC installer hook and a
 * SQLite database file in the test environment's folder. The constructor swaps in an installer
 * callback that logs every request into InstallerCalls. While InstallerAdds is set, an add request
 * also registers "VelmoraDSNODBC" on that same file. CreatePervasiveDatabase must run before
 * Execute or Rows, because it registers the setup data source they connect to. Each of those calls
 * opens its own connection. CreateMaConfig uses a separate data source and does not depend on the
 * database file. The destructor restores the default installer and deletes the registry keys the
 * class writes by default.
 */
#include "MaximizerStandIn.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "platform/ado/ado.h"
#include "platform/ado/odbcinstaller.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/registry.h"

namespace maximizertest {

namespace {

// Registry key under which CreateMaConfig marks the SQLOLEDB provider as "Catalog DSN"; the
// destructor deletes the whole key.
const char kProvidersKey[] = "Software\\Velmora Technologies\\Database Providers";
// Data source name that setup and query calls use for the database file, kept apart from the name
// the installer hook adds, so setup works whether or not an add request was ever made.
const char kSetupSource[] = "MaximizerStandInSetup";

// A phone column and its label column for each of the four phones.
std::string PhoneColumns() {
  // Each pass appends two columns with a leading comma, e.g. i = 1 gives ",Phone_1
  // VARCHAR(40),Phone_1_Extension VARCHAR(10)", so eight columns in all can follow a table's last
  // fixed column.
  std::string s;
  for (int i = 1; i <= 4; i++)
    s += ",Phone_" + std::to_string(i) + " VARCHAR(40),Phone_" + std::to_string(i) + "_Extension VARCHAR(10)";
  return s;
}

std::vector<std::string> PervasiveSchema() {
  std::vector<std::string> s = {
      "CREATE TABLE COMPANY(Row_Id INTEGER PRIMARY KEY AUTOINCREMENT,Client_Id VARCHAR(20),"
      "Contact_Number INTEGER DEFAULT 0,Company_Name VARCHAR(80),Address_Id INTEGER" +
          PhoneColumns() + ")",
      "CREATE TABLE PEOPLE(Row_Id INTEGER PRIMARY KEY AUTOINCREMENT,Client_Id VARCHAR(20),Contact_Number INTEGER,"
      "Last_Name VARCHAR(40),First_Name VARCHAR(40),Initial VARCHAR(20),Mr_Ms VARCHAR(20),Title VARCHAR(80),"
      "Salutation VARCHAR(40),Address_Id INTEGER" +
          PhoneColumns() + ")",
      "CREATE TABLE ADDRESS(Row_Id INTEGER PRIMARY KEY AUTOINCREMENT,Client_Id VARCHAR(20),Address_Id INTEGER,"
      "Name VARCHAR(40),Address_Line_1 VARCHAR(80),Address_Line_2 VARCHAR(80),City VARCHAR(40),"
      "State_Province VARCHAR(40),Country VARCHAR(40),Zip_Code VARCHAR(20))",
  };
  // Two tables per prefix, e.g. "A_E_MAIL_ADDRESS" with column "A_E_mail_Address", so four tables
  // in all.
  for (const char* version : {"A", "U"}) {
    const std::string v = version;
    s.push_back("CREATE TABLE " + v + "_E_MAIL_ADDRESS(Row_Id INTEGER PRIMARY KEY AUTOINCREMENT,Client_Id VARCHAR(20),"
                "Contact_Number INTEGER," + v + "_E_mail_Address VARCHAR(120))");
    s.push_back("CREATE TABLE " + v + "_WEB_SITE(Row_Id INTEGER PRIMARY KEY AUTOINCREMENT,Client_Id VARCHAR(20),"
                "Contact_Number INTEGER," + v + "_Web_site VARCHAR(120))");
  }
  // A new company is a new entry: its main address row.
  s.push_back("CREATE TRIGGER company_entry AFTER INSERT ON COMPANY BEGIN "
              "INSERT INTO ADDRESS(Client_Id,Address_Id) VALUES (NEW.Client_Id,0); END");
  // A person without a company is a new entry of its own, with a key of the database's.
  s.push_back("CREATE TRIGGER lone_person AFTER INSERT ON PEOPLE WHEN NEW.Last_Name = 'OMBREL0' BEGIN "
              "UPDATE PEOPLE SET Client_Id = printf('DB%06d', NEW.Row_Id), Contact_Number = 0 "
              "WHERE Row_Id = NEW.Row_Id; "
              "INSERT INTO ADDRESS(Client_Id,Address_Id) VALUES (printf('DB%06d', NEW.Row_Id),0); END");
  // A person of a company: the next number of the entry, the company itself being 0.
  s.push_back("CREATE TRIGGER company_person AFTER INSERT ON PEOPLE WHEN NEW.Last_Name IS NOT 'OMBREL0' BEGIN "
              "UPDATE PEOPLE SET Contact_Number = (SELECT COALESCE(MAX(Contact_Number),0)+1 FROM PEOPLE "
              "WHERE Client_Id = NEW.Client_Id AND Row_Id <> NEW.Row_Id) WHERE Row_Id = NEW.Row_Id; END");
  // Fires only for rows inserted with a null Address_Id; the other triggers insert 0 explicitly
  // and are left alone. MAX skips the new row's null, so a Client_Id holding only address 0 gets 1
  // next, then 2.
  s.push_back("CREATE TRIGGER address_number AFTER INSERT ON ADDRESS WHEN NEW.Address_Id IS NULL BEGIN "
              "UPDATE ADDRESS SET Address_Id = (SELECT COALESCE(MAX(Address_Id),0)+1 FROM ADDRESS "
              "WHERE Client_Id = NEW.Client_Id) WHERE Row_Id = NEW.Row_Id; END");
  return s;
}

}  // namespace

// FDatabase reads FOdbc.Folder() here, which works because FOdbc is declared before FDatabase and
// so is built first.
TMaximizerStandIn::TMaximizerStandIn() : FDatabase(FOdbc.Folder() + "/pervasive.sqlite") {
  // The callback captures this, so the destructor clears it before anything else is torn down.
  ado::SetDataSourceInstaller([this](int request, const std::string& driver, const std::string& attributes) {
    InstallerCalls.push_back({request, driver, attributes});
    // Remove requests always go to the real configuration call with the SQLite3 driver, whatever
    // driver was asked for, and always report success.
    if (request == ado::odbcRemoveDsn) {
      ado::OdbcConfigDataSource(request, "SQLite3", attributes);
      return true;
    }
    // Any other request kind, or an add while InstallerAdds is false, reports failure and changes
    // nothing beyond the log.
    if (request != ado::odbcAddDsn || !InstallerAdds) return false;
    FOdbc.AddDataSource("VelmoraDSNODBC", "SQLite3", {{"Database", FDatabase}, {"Timeout", "5000"}});
    return true;
  });
}

TMaximizerStandIn::~TMaximizerStandIn() {
  ado::SetDataSourceInstaller({});
  Uninstall();
  TRegistry reg;
  reg.DeleteKey(kProvidersKey);
  reg.DeleteKey("Software\\Opus");
}

// Install: values are written only when their pointer is non-null.
void TMaximizerStandIn::Install(const char* Version, const char* InstallationType, const std::string& Key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.OpenKey(Key + "\\CurrentVersion", true);
  if (Version) reg.WriteString("Version", Version);
  reg.OpenKey("\\" + Key + "\\Settings", true);
  if (InstallationType) reg.WriteString("Installation Type", InstallationType);
}

// Always writes under the default key path, even when Install was given another Key.
void TMaximizerStandIn::SetCommonSys(const std::string& Name, const std::string& Value) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.OpenKey("Software\\Maximizer Software\\Maximizer\\Common\\Sys", true);
  reg.WriteString(Name, Value);
}

// Also called by the destructor, so values written by Install or SetCommonSys under these keys do
// not survive the object.
void TMaximizerStandIn::Uninstall() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey("Software\\Maximizer Software");
  reg.DeleteKey("Software\\Multiactive Software");
}

// Binary mode keeps the line endings of Text byte for byte; an existing file of that name is
// overwritten.
std::string TMaximizerStandIn::WriteWorkspaceFile(const std::string& Name, const std::string& Text) {
  const std::string path = Folder() + "/" + Name;
  std::ofstream(path, std::ios::binary) << Text;
  return path;
}

void TMaximizerStandIn::CreateMaConfig(const std::vector<std::tuple<std::string, std::string, std::string>>& Rows) {
  FOdbc.AddSqliteDataSource("MaConfig");
  {
    TRegistry reg;
    reg.OpenKey(std::string(kProvidersKey) + "\\SQLOLEDB", true);
    reg.WriteString("Kind", "Catalog DSN");
  }
  ado::Connection c;
  // The connection reaches the table through the ODBC provider, by the data source name added just
  // above.
  c.Open("Provider=MSDASQL.1;Data Source=MaConfig");
  c.Execute("CREATE TABLE MaConfig(eSection VARCHAR(80),eKey VARCHAR(80),eValue VARCHAR(255))");
  for (const auto& [section, key, value] : Rows) {
    ado::Command insert;
    insert.SetActiveConnection(&c);
    insert.SetCommandText("INSERT INTO MaConfig(eSection,eKey,eValue) VALUES (?,?,?)");
    // Each string becomes a varchar input parameter sized to its length with a floor of 1, e.g. ""
    // gives 1 and "Path" gives 4.
    for (const std::string* v : {&section, &key, &value})
      insert.Parameters().Append(insert.CreateParameter("", ado::adVarChar, ado::adParamInput,
                                                        std::max<int32_t>(1, static_cast<int32_t>(v->size())),
                                                        Variant(*v)));
    insert.Execute();
  }
  c.Close();
}

void TMaximizerStandIn::CreatePervasiveDatabase(const std::vector<std::string>& More) {
  // The schema runs before More, so statements in More already see the triggers, e.g. inserting a
  // COMPANY also creates its address row 0.
  FOdbc.AddDataSource(kSetupSource, "SQLite3", {{"Database", FDatabase}, {"Timeout", "5000"}});
  for (const std::string& s : PervasiveSchema()) Execute(s);
  for (const std::string& s : More) Execute(s);
}

// A fresh connection per call; nothing stays open between statements.
void TMaximizerStandIn::Execute(const std::string& Sql) {
  ado::Connection c;
  c.Open(std::string("Provider=MSDASQL.1;Data Source=") + kSetupSource);
  c.Execute(Sql);
  c.Close();
}

std::vector<std::string> TMaximizerStandIn::Rows(const std::string& Sql) {
  return testsupport::AdoQueryRows(std::string("Provider=MSDASQL.1;Data Source=") + kSetupSource, Sql);
}

}  // namespace maximizertest
