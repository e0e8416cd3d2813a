// How the cBizOne targets find the product, its ini files and data source, connect and read
// the lookups, read the captions and decide whether their settings are complete.
#include "exporter/targets/crm/Tova_CBizOne.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CBizOneStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "platform/ado/ado.h"

namespace cbizone_settings_test {

namespace fs = std::filesystem;
using cbizonetest::TCBizOneStandIn;

// Returns the fixture folder for cBizOne, falling back to the relative "data" when
// VELMORA_TEST_DATA is unset, which gives "data/cbizone".
std::string DataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return std::string(d ? d : "data") + "/cbizone";
}

// Copies a TStringList into a vector so that EXPECT_EQ can compare and print whole lists in their
// order.
std::vector<std::string> Items(const TStringList& List) {
  std::vector<std::string> out;
  for (int i = 0; i < List.Count(); i++) out.push_back(List.Strings(i));
  return out;
}

using crmtest::Unique;

// Each test gets a fresh fixture, and SetUp stops every test in it when the SQLite ODBC driver
// library cannot be found.
class CBizOneSettings : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  }
  // FindCBizOneDSN may leave anything in dsn when it fails, so a false result is always reported
  // as "(none)" rather than as what was left behind.
  std::string FoundDSN() {
    std::string dsn = "(none)";
    return FindCBizOneDSN(dsn) ? dsn : "(none)";
  }
  TCBizOneStandIn s;
};

// The key must be exactly DSN, matched without case and with blanks around it and the equals sign.
// The name ends at the first ';'. "DSN=" counts as found with an empty name, while "DSNX", another
// key or a bare file path count as not found.
TEST(CBizOneDSNValue, ReadsTheNameAfterDSNAndItsEqualsSign) {
  struct Case {
    const char* Value;
    bool Found;
    const char* Name;
  } cases[] = {
      {"dsn = Payroll", true, "Payroll"},
      {"DSN=Payroll;UID=x", true, "Payroll"},
      {"DSN=Payroll ;UID=x", true, "Payroll "},  // the cut follows the trim
      {"  DSN\t=\tPayroll  ", true, "Payroll"},
      {"DSN=", true, ""},
      {"DSNX=Payroll", false, ""},
      {"Data Source=Payroll", false, ""},
      {"DS", false, ""},
      {"C:\\cbiz\\cbizone.mdb", false, ""},
  };
  // The name is only checked when a value was found, because nothing is expected of it otherwise.
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(ParseCBizOneDSN(c.Value, name), c.Found) << c.Value;
    if (c.Found) {
      EXPECT_EQ(name, c.Name) << c.Value;
    }
  }
}

// With nothing installed and no ini file written, there is no data source, no install folder and
// no file to list.
TEST_F(CBizOneSettings, WithoutIniFilesTheDatabaseIsAnAccessFile) {
  EXPECT_EQ(FoundDSN(), "(none)");
  EXPECT_EQ(GetCBizOneInstallFolder(), "");
  TStringList files;
  ListCBizOneIniFiles(files);
  EXPECT_EQ(files.Count(), 0);
}

// The folder counts as an installation only while cBizOne.exe is in it. The folder ends with a
// separator, since the program's path is formed by plain concatenation.
TEST_F(CBizOneSettings, TheInstallationIsFoundThroughAppPathsWhenItHoldsTheProgram) {
  const std::string folder = s.InstallCBizOne();
  EXPECT_EQ(GetCBizOneInstallFolder(), folder);
  fs::remove(folder + "cBizOne.exe");
  EXPECT_EQ(GetCBizOneInstallFolder(), "");
}

// The files are visited in the order of their full paths: the installation's "app" folder
// sorts before the shared "cbiz" one, which is looked at first.
TEST_F(CBizOneSettings, TheFileWhosePathSortsFirstWins) {
  // The installation goes in "app", so its path sorts before the shared "cbiz" folder.
  const std::string install = s.InstallCBizOne("app");
  s.WriteIni(s.CommonIniFolder(), "DSN=Shared");
  s.WriteIni(install, "DSN=Installed;UID=x");
  TStringList files;
  ListCBizOneIniFiles(files);
  EXPECT_EQ(Items(files), (std::vector<std::string>{install + "cbizone.ini", s.CommonIniFolder() + "/cbizone.ini"}));
  EXPECT_EQ(FoundDSN(), "Installed");
  // A value that names no data source hands over to the next file.
  s.WriteIni(install, "DSNX=Installed");
  EXPECT_EQ(FoundDSN(), "Shared");
  s.WriteIni(install, "Data Source=Installed");
  s.WriteIni(s.CommonIniFolder(), "C:\\cbiz\\cBizOne.mdb");
  // Neither file now names a data source, so the search fails as a whole.
  EXPECT_EQ(FoundDSN(), "(none)");
}

// The installation is placed inside the shared ini folder, so one path reaches the list by both
// routes and must appear only once.
TEST_F(CBizOneSettings, AFolderThatIsBothInstallationAndSharedFolderIsListedOnce) {
  fs::create_directories(s.CommonIniFolder());
  s.InstallCBizOne("cbiz");
  s.WriteIni(s.CommonIniFolder(), "dsn = Payroll");
  TStringList files;
  ListCBizOneIniFiles(files);
  EXPECT_EQ(Items(files), std::vector<std::string>{s.CommonIniFolder() + "/cbizone.ini"});
  EXPECT_EQ(FoundDSN(), "Payroll");
}

// Plain values go in unquoted. A value with a trailing blank, ';' or '"' is wrapped in double
// quotes with inner quotes doubled, so "p;w\"d" becomes "\"p;w\"\"d\"". The Access string always
// quotes its Data Source.
TEST(CBizOneConnectionStrings, EveryValueStaysInItsPlace) {
  EXPECT_EQ(CBizOneDSNConnectionString("Payroll", "ann", "secret"), "DSN=Payroll;UID=ann;PWD=secret");
  EXPECT_EQ(CBizOneDSNConnectionString("Payroll ", "a;b", "p;w\"d"), "DSN=\"Payroll \";UID=\"a;b\";PWD=\"p;w\"\"d\"");
  EXPECT_EQ(CBizOneAccessConnectionString("/data/My;cBiz.mdb"),
            "Provider = Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/My;cBiz.mdb\";Persist Security Info = False;"
            "User ID=Admin");
  // Parsing the quoted string gives back each original value, trailing blank and ';' included.
  const ado::TConnectionString parsed(CBizOneDSNConnectionString("Payroll ", "a;b", "p;w\"d"));
  EXPECT_EQ(parsed.Value("DSN"), "Payroll ");
  EXPECT_EQ(parsed.Value("UID"), "a;b");
  EXPECT_EQ(parsed.Value("PWD"), "p;w\"d");
}

// Each row's key is "Table.List". Both parts are trimmed and matched without case, so "
// consultants . owners " lands in Consultants' Owners. Values are trimmed and blank ones dropped.
// A key with an unknown table or list, an empty part or no dot is ignored, and "Hot" and "hot" are
// both kept.
TEST_F(CBizOneSettings, TheLookupsKeepTheValuesOfThePersonTablesLists) {
  s.MapJetToSqlite();
  const std::string path = s.CreateDatabase(
      Unique("lookups") + ".mdb",
      {"INSERT INTO Lookup VALUES ('Contacts.Categories', '  Hot  '), ('Companies.Groups', 'Elsewhere'), "
       "('.Groups', 'NoTable'), ('Contacts.Groups', '   '), (' consultants . owners ', 'Ann'), "
       "('Contacts.Colors', 'Red'), ('Contacts.', 'NoList'), ('ContactsGroups', 'NoDot'), "
       "('contacts.categories', 'hot'), ('Contacts.Owners', 'Bo')"});
  TCBizOneDatabase* db = GetCBizOneDatabase(path, "", "");
  ASSERT_NE(db, nullptr);
  // A connection opened from a database file has no data source name.
  EXPECT_EQ(db->DSN, "");
  EXPECT_EQ(Items(db->ContactsGroups.Categories), (std::vector<std::string>{"Hot", "hot"}));
  EXPECT_EQ(Items(db->ContactsGroups.Groups), std::vector<std::string>{});
  EXPECT_EQ(Items(db->ContactsGroups.Owners), std::vector<std::string>{"Bo"});
  EXPECT_EQ(Items(db->ConsultantsGroups.Owners), std::vector<std::string>{"Ann"});
  // The table name is matched without case, and a table with no group lists, such as Companies,
  // gives null.
  EXPECT_EQ(db->GroupListOf("contacts"), &db->ContactsGroups);
  EXPECT_EQ(db->GroupListOf("CONSULTANTS"), &db->ConsultantsGroups);
  EXPECT_EQ(db->GroupListOf("Companies"), nullptr);

  // The same values reuse the open connection and the lookups read the first time.
  s.Execute(path, {"INSERT INTO Lookup VALUES ('Contacts.Groups', 'Later')"});
  // The same path and login return the same object, and the row inserted after the first read is
  // not seen.
  EXPECT_EQ(GetCBizOneDatabase(path, "", ""), db);
  EXPECT_EQ(db->ContactsGroups.Groups.Count(), 0);
}

// With no Jet provider mapped, the connection error comes through ETovaConnector behind a fixed
// prefix. No connection object is kept, so the later calls try again.
TEST_F(CBizOneSettings, AFailedConnectionIsNotKept) {
  const std::string path = s.CreateDatabase(Unique("noprovider") + ".mdb");
  try {
    GetCBizOneDatabase(path, "", "");
    FAIL() << "connected without a Jet provider";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message,
              "Could not connect to cBizOne database: Provider cannot be found. It may not be properly installed.");
  }
  // Without its Lookup table a database cannot be used either; once it has one it can.
  s.MapJetToSqlite();
  s.Execute(path, {"DROP TABLE Lookup"});
  // A missing Lookup table, or one lacking the value column, makes the call throw.
  EXPECT_THROW(GetCBizOneDatabase(path, "", ""), std::exception);
  s.Execute(path, {"CREATE TABLE Lookup (LookupFieldName VARCHAR(100))"});
  EXPECT_THROW(GetCBizOneDatabase(path, "", ""), std::exception);
  s.Execute(path, {"DROP TABLE Lookup", cbizonetest::CBizOneTableStatements()[3],
                   "INSERT INTO Lookup VALUES ('Contacts.Groups', 'Nurses')"});
  TCBizOneDatabase* db = GetCBizOneDatabase(path, "", "");
  EXPECT_EQ(Items(db->ContactsGroups.Groups), std::vector<std::string>{"Nurses"});
}

TEST_F(CBizOneSettings, ADataSourceOfTheIniFileIsUsedWithTheLogin) {
  const std::string dsn = Unique("CBizDSN");
  const std::string file = s.CreateDataSource(dsn, {"INSERT INTO Lookup VALUES ('Consultants.Groups', 'Nurses')"});
  s.WriteIni(s.CommonIniFolder(), "DSN=" + dsn + ";UID=ignored");
  // No database file is passed, so the data source named in the shared ini file is used.
  TCBizOneDatabase* db = GetCBizOneDatabase("", Unique("user"), "pw");
  EXPECT_EQ(db->DSN, dsn);
  EXPECT_EQ(Items(db->ConsultantsGroups.Groups), std::vector<std::string>{"Nurses"});
}

// Kind 0 filters by Categories, 1 by Groups and 2 by Owners. A value is kept when its list holds
// it without regard to case, keeping the value's own spelling and order, so an empty list drops
// everything.
TEST(CBizOneLookupFilter, KeepsOnlyListedValuesInTheirOrder) {
  TCBizGroupList groups;
  groups.Categories.Add("Hot");
  groups.Categories.Add("Warm");
  groups.Owners.Add("Ann");
  struct Case {
    int Kind;
    std::vector<std::string> Values, Kept;
  } cases[] = {
      {0, {"Gone", "warm", "HOT", "Cold"}, {"warm", "HOT"}},
      {1, {"Hot"}, {}},
      {2, {"ann", "Bo"}, {"ann"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const std::string& v : c.Values) list.Add(v);
    FilterByLookup(&groups, c.Kind, list);
    EXPECT_EQ(Items(list), c.Kept) << c.Kind;
  }
  TStringList list;
  list.Add("Hot");
  // With no group lists at all, every value is dropped.
  FilterByLookup(nullptr, 0, list);
  EXPECT_EQ(list.Count(), 0);
}

// A readable customization file renames both tables. A broken or missing one leaves the default
// captions, and index 7, which names no table, gets the Contacts caption.
TEST_F(CBizOneSettings, CaptionsComeFromTheProductsCustomizationFile) {
  const std::string install = s.InstallCBizOne();
  const std::string customize = install + "cbizData/Customize";
  fs::create_directories(customize);
  struct Case {
    const char* Fixture;
    const char* Contacts;
    const char* Consultants;
  } cases[] = {
      {"cbizone.xml", "People", "Candidates"},
      {"cbizone-broken.xml", "Contacts", "Consultants"},
      {nullptr, "Contacts", "Consultants"},
  };
  for (const Case& c : cases) {
    // copy_file fails on an existing target by default, so the previous case's file must go first.
    fs::remove(customize + "/cbizone.xml");
    if (c.Fixture) fs::copy_file(DataDir() + "/" + c.Fixture, customize + "/cbizone.xml");
    TCBizMetaData data;
    data.Load(install);
    EXPECT_EQ(data.Caption(0), c.Contacts) << (c.Fixture ? c.Fixture : "no file");
    EXPECT_EQ(data.Caption(1), c.Consultants) << (c.Fixture ? c.Fixture : "no file");
    EXPECT_EQ(data.Caption(7), c.Contacts);
  }
  // Without an installation nothing is read.
  TCBizMetaData none;
  // An empty installation folder reads nothing and keeps the default captions.
  none.Load("");
  EXPECT_EQ(none.Caption(1), "Consultants");
}

// Names are trimmed and matched without case. An empty or unknown name gives index 0, and the
// out-of-range index 5 gives the prefix "CN".
TEST(CBizOneTables, NamesAndPrefixesByIndex) {
  struct Case {
    const char* Name;
    int Index;
  } cases[] = {{"Contacts", 0}, {" consultants ", 1}, {"CONSULTANTS", 1}, {"", 0}, {"Companies", 0}};
  for (const Case& c : cases) EXPECT_EQ(TargetTableIndex(c.Name), c.Index) << c.Name;
  EXPECT_EQ(TargetTableName(1), "Consultants");
  EXPECT_EQ(TargetTableName(0), "Contacts");
  EXPECT_EQ(TargetTablePrefix(1), "CS");
  EXPECT_EQ(TargetTablePrefix(5), "CN");
}

// Settings saved while cBizOne used an Access file no longer do once a data source appears.
TEST_F(CBizOneSettings, CompletenessFollowsTheKindOfDatabaseTheSettingsWereSavedFor) {
  auto config = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
  const std::string path = s.CreateDatabase(Unique("complete") + ".mdb");
  config->Database->Value = path;
  // DatabaseType is only filled by BeforeSave, so unsaved settings are never complete.
  EXPECT_FALSE(config->IsComplete(false)) << "never saved";
  config->BeforeSave();
  EXPECT_EQ(config->DatabaseType->Value, "Access");
  EXPECT_TRUE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  // Only the full check notices that the file is gone. The reusable check, IsComplete(true), still
  // passes.
  config->Database->Value = path + ".missing";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  config->Database->Value = path;

  // The settings were saved as "Access", so a data source appearing in the ini file makes them
  // incomplete both ways.
  s.WriteIni(s.CommonIniFolder(), "DSN=Payroll");
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_FALSE(config->IsComplete(true));
  config->BeforeSave();
  EXPECT_EQ(config->DatabaseType->Value, "SQL");
  struct Case {
    const char* User;
    bool Remember;
    bool Complete, Reusable;
  } cases[] = {{"ann", true, true, true}, {" ", true, false, true}, {"ann", false, false, false}};
  for (const Case& c : cases) {
    config->SU->Value = c.User;
    config->SP->Remember = c.Remember;
    EXPECT_EQ(config->IsComplete(false), c.Complete) << c.User << c.Remember;
    EXPECT_EQ(config->IsComplete(true), c.Reusable) << c.User << c.Remember;
  }
  config->DatabaseType->Value = "sql";
  config->SP->Remember = true;
  EXPECT_TRUE(config->IsComplete(true)) << "the type compares without case";
}

TEST(CBizOneConfigurations, AssignCopiesWhatTheSourceHas) {
  auto source = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
  source->Database->Value = "/data/cbiz.mdb";
  source->SU->Value = "ann";
  source->SP->Password = "pw";
  source->SP->Remember = true;
  source->Server->Value = "srv";
  source->SQLDatabase->Value = "cbiz";
  source->DatabaseType->Value = "SQL";
  source->TargetTable->Value = "Consultants";
  source->Categories->Value = "Consultants.Nurses";
  source->Groups->Value = "Consultants.A";
  source->Owners->Value = "Consultants.Bo";
  source->MakePrivate->Value = true;
  auto copy = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
  copy->Assign(source.get());
  EXPECT_EQ(copy->Database->Value, "/data/cbiz.mdb");
  EXPECT_EQ(copy->SP->Password, "pw");
  EXPECT_TRUE(copy->SP->Remember);
  EXPECT_EQ(copy->SQLDatabase->Value, "cbiz");
  EXPECT_EQ(copy->DatabaseType->Value, "SQL");
  EXPECT_EQ(copy->TargetTable->Value, "Consultants");
  EXPECT_EQ(copy->Owners->Value, "Consultants.Bo");
  EXPECT_TRUE(copy->MakePrivate->Value);

  // From the connection settings alone the export settings stay.
  auto connection = TPersistentConfiguration::Create<TCBizOneConfiguration>();
  // A connection configuration takes the connection part of an export one. Assigning it back
  // changes the login but leaves export fields such as Categories as they were.
  connection->Assign(source.get());
  connection->SU->Value = "bo";
  copy->Assign(connection.get());
  EXPECT_EQ(copy->SU->Value, "bo");
  EXPECT_EQ(copy->Categories->Value, "Consultants.Nurses");

  auto csv = TPersistentConfiguration::Create<TCBizOneCSVExportConfiguration>();
  csv->Filename->Value = "/tmp/out.csv";
  csv->IncludeHeaderLine->Value = true;
  auto csvCopy = TPersistentConfiguration::Create<TCBizOneCSVExportConfiguration>();
  csvCopy->Assign(csv.get());
  EXPECT_EQ(csvCopy->Filename->Value, "/tmp/out.csv");
  EXPECT_TRUE(csvCopy->IncludeHeaderLine->Value);
  // Copying only the filename and header flag leaves the CSV settings incomplete.
  EXPECT_FALSE(csvCopy->IsComplete(false));
  // A CSV configuration refuses a source of the export configuration's type.
  EXPECT_THROW(csvCopy->Assign(source.get()), std::exception);
}

TEST_F(CBizOneSettings, TheProductsOwnUserSettings) {
  // With no settings written, the user name is "Admin" and the login name is empty. An unknown
  // setting also reads as empty.
  EXPECT_EQ(GetCBizOneUserName(), "Admin");
  EXPECT_EQ(GetCBizOneLoginName(), "");
  s.WriteSetting("UserName", "Ann");
  s.WriteSetting("SSUN", "ann.sql");
  EXPECT_EQ(GetCBizOneUserName(), "Ann");
  EXPECT_EQ(GetCBizOneLoginName(), "ann.sql");
  EXPECT_EQ(ReadCBizOneSetting("Missing"), "");
}

}  // namespace cbizone_settings_test
