// The Gopher target on a SQLite file standing in for the Access database: the provider name
// of the connection strings is mapped to the SQLite ODBC driver by the data-access layer's
// provider setting, as no Access engine exists here.
#include "exporter/targets/files/Tova_Gopher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/files/tests/JetOnSqlite.h"
#include "platform/ado/ado.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "testing/support/leasedfile.h"
#include "testing/support/servedrun.h"

using namespace filetargets;

namespace {

// Each test gets a fresh Gopher configuration and the folder of the ODBC test environment; lastID
// holds the LastID of the most recent export that succeeded.
class GopherTarget : public ::testing::Test {
protected:
  void SetUp() override {
    // Stops each test at the start with a readable message when the SQLite ODBC driver library
    // cannot be found, rather than letting every export fail later.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    config = TPersistentConfiguration::Create<TGopherExportConfiguration>();
  }
  // Undoes any MapJetToSqlite so the next test starts unmapped; the test that expects "Provider
  // cannot be found" depends on a test not calling MapJetToSqlite being left without the mapping.
  void TearDown() override { jetonsqlite::ForgetProviderSettings(); }
  void MapJetToSqlite() { jetonsqlite::MapJetToSqlite(); }
  // The message of the export's failure; empty when it ran.
  std::string Export(const std::string& Path, const std::string& Sketch) {
    // The path is set before the exporter is built, so RunExport sees the file chosen for this
    // call.
    config->ImportFilePath->Value = Path;
    TGopherExporter exporter;
    try {
      RunExport(exporter, config.get(), Sketch);
    } catch (const std::exception& e) {
      return e.what();
    }
    // Reached only when RunExport did not throw, so a failed export leaves lastID at the value of
    // the previous successful one.
    lastID = exporter.LastID;
    return "";
  }
  // The rows of a table, "|" between the columns, "-" for no value.
  std::vector<std::string> Rows(const std::string& Path, const std::string& Sql) {
    // Reads through the same Gopher connection string as the exporter, so it needs MapJetToSqlite
    // to have been called in the test.
    return testsupport::AdoQueryRows(GopherConnectionString(Path), Sql);
  }

  testsupport::TOdbcTestEnvironment odbc;
  std::unique_ptr<TGopherExportConfiguration> config;
  int32_t lastID = 0;
};

// The extension test ignores case (".MDB" and "GO4VELMORA.MDB" pass), any name other than .mdb is
// refused, and Go4Data.mdb is refused with its own message; a refused name must leave no file
// behind.
TEST_F(GopherTarget, FileNamesOfAnotherKindAndGophersOwnFilesAreRefused) {
  MapJetToSqlite();
  struct Case {
    std::string Name, Error;
  } cases[] = {
      {"Contacts.accdb", "Gopher exporter error: illegal filename (Contacts.accdb).\r\nFile must be of type .mdb."},
      {"Contacts", "Gopher exporter error: illegal filename (Contacts).\r\nFile must be of type .mdb."},
      {"Go4Data.mdb",
       "To protect your Gopher data, exporting to the file you selected (Go4Data.mdb) is not allowed.\r\n"
       "The export has been aborted.\r\n\r\nIt is strongly recommended you export to Go4Velmora.mdb instead."},
      {"Contacts.MDB", ""},
      {"GO4VELMORA.MDB", ""},
  };
  for (const Case& c : cases) {
    // The "sub" folder does not exist yet, so each accepted case also shows the missing folder
    // being made on the way to the file.
    const std::string path = odbc.Folder() + "/sub/" + c.Name;
    EXPECT_EQ(Export(path, "person Ann Lee\n"), c.Error) << c.Name;
    EXPECT_EQ(fileutils::FileExists(path), c.Error.empty()) << c.Name;
  }
}

// No MapJetToSqlite here, so the provider of the connection string has no driver and creating the
// file fails; the configuration then stays incomplete because the file is still missing.
TEST_F(GopherTarget, WithoutTheAccessEngineTheDatabaseCannotBeCreated) {
  const std::string path = odbc.Folder() + "/Go4Velmora.mdb";
  EXPECT_EQ(Export(path, "person Ann Lee\n"),
            "Error creating " + path + "\r\nProvider cannot be found. It may not be properly installed.");
  EXPECT_FALSE(fileutils::FileExists(path));
  EXPECT_FALSE(config->IsComplete(false));
}

// The path has two missing folder levels; after the export creates the file both IsComplete checks
// hold, and the three tables appear in their creation order with no company rows for a person-only
// sketch.
TEST_F(GopherTarget, ANewFileGetsTheThreeTablesAndASecondExportContinuesTheIds) {
  MapJetToSqlite();
  const std::string path = odbc.Folder() + "/Go4/mdb/Go4Velmora.mdb";
  ASSERT_EQ(Export(path, "person Ann Lee\nperson Bo Ek\n"), "");
  EXPECT_TRUE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_EQ(Rows(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
            (std::vector<std::string>{"CompanyContacts", "CompanyInformation", "CompanyLinks"}));
  EXPECT_EQ(Rows(path, "SELECT COUNT(*) FROM CompanyInformation"), std::vector<std::string>{"0"});
  // An existing file is used as it is: its rows stay and the Ids go on after the highest.
  ado::Connection c;
  c.Open(GopherConnectionString(path));
  c.Execute("INSERT INTO CompanyContacts (Id, LastName) VALUES (7, 'Kept')");
  c.Close();
  ASSERT_EQ(Export(path, "person Cy Dee\n"), "");
  EXPECT_EQ(lastID, 8);
  EXPECT_EQ(Rows(path, "SELECT Id, FirstName, LastName FROM CompanyContacts ORDER BY Id"),
            (std::vector<std::string>{"1|Ann|Lee", "2|Bo|Ek", "7|-|Kept", "8|Cy|Dee"}));
}

// BeginExport opens the database on a worker, as the export run starts it, while the main
// thread answers another thread's calls; another program holds the file until the test lets
// the open go on, and the rows then follow those already there.
TEST_F(GopherTarget, AHeldFileIsOpenedOnAWorkerWhileTheMainThreadServes) {
  MapJetToSqlite();
  const std::string path = odbc.Folder() + "/Go4Velmora.mdb";
  // The first export creates the file and writes Ann as Id 1, so the held file already exists when
  // the lease is taken.
  ASSERT_EQ(Export(path, "person Ann Lee\n"), "");
  // The contact tree and adapter list are built by hand because RunExport would run every stage on
  // this thread; only the begin stage is meant to go to the worker.
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill("person Bo Ek\n", tree);
  TGopherExporter exporter;
  exporter.TargetConfiguration = config.get();
  exporter.SetAdapterList(BuildAdapterContactList(tree).Get());
  ASSERT_TRUE(exporter.CanBeginThreaded());
  // The lease is taken after CanBeginThreaded is checked and only once the file exists; on file
  // systems without leases the test is skipped, not failed.
  testsupport::TLeasedFile held(path);
  if (!held.Held()) GTEST_SKIP() << "this file system offers no file leases";
  // RunWhileTheMainThreadServes is given the begin stage to run on the worker, the held file's
  // Waited check and its Release, so the open stays blocked until the lease is let go.
  const testsupport::TServedRun run = testsupport::RunWhileTheMainThreadServes(
      [&] { exporter.RunBeginExport(); }, [&] { return held.Waited(); }, [&] { held.Release(); });
  testsupport::ExpectServedWhileWaiting(run);
  ASSERT_EQ(run.Error, "");
  // The export and cleanup stages run on this thread after the worker's open, and Bo follows the
  // existing row as Id 2.
  exporter.RunExportStage();
  exporter.RunCleanup();
  EXPECT_EQ(Rows(path, "SELECT Id, FirstName, LastName FROM CompanyContacts ORDER BY Id"),
            (std::vector<std::string>{"1|Ann|Lee", "2|Bo|Ek"}));
}

// An existing file that lacks tables of the layout (an empty file already makes the settings
// complete) gets them, and keeps what it holds.
TEST_F(GopherTarget, AnExistingFileGetsTheTablesItLacks) {
  MapJetToSqlite();
  struct Case {
    const char* What;
    const char* Setup;  // statements run on the file first; none: an empty file
    std::vector<std::string> Rows;
  } cases[] = {
      {"an empty file", nullptr, {"1|Ann|Lee"}},
      {"only the contacts table",
       "CREATE TABLE CompanyContacts(Id INTEGER,Company VARCHAR(60),URL VARCHAR(250),Email VARCHAR(250),"
       "FirstName VARCHAR(50),MiddleInitial VARCHAR(2),LastName VARCHAR(50),Title VARCHAR(80),Phone VARCHAR(25),"
       "State VARCHAR(2),Zip VARCHAR(10),City VARCHAR(50),StreetAddress VARCHAR(100));"
       "INSERT INTO CompanyContacts (Id, LastName) VALUES (4, 'Kept')",
       {"4|-|Kept", "5|Ann|Lee"}},
      {"only the other two", "CREATE TABLE CompanyInformation(Id INTEGER);CREATE TABLE CompanyLinks(Id INTEGER)",
       {"1|Ann|Lee"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = odbc.Folder() + "/file" + std::to_string(++n) + "/Go4Velmora.mdb";
    fs::create_directories(fs::path(path).parent_path());
    // A zero-byte file is opened by SQLite as an empty database, so the exporter must add all
    // three tables to it.
    ostest::WriteFile(path, "");
    if (c.Setup) {
      ado::Connection setup;
      setup.Open(GopherConnectionString(path));
      std::string statements = c.Setup;
      // Setup is split on ';' and each piece runs as its own Execute; the last piece has no
      // trailing ';', so end falls back to the string's size.
      for (size_t start = 0; start < statements.size();) {
        size_t end = statements.find(';', start);
        if (end == std::string::npos) end = statements.size();
        setup.Execute(statements.substr(start, end - start));
        start = end + 1;
      }
      setup.Close();
    }
    config->ImportFilePath->Value = path;
    // With the file present, even empty, the settings count as complete.
    EXPECT_TRUE(config->IsComplete(false)) << "the file exists: no page";
    ASSERT_EQ(Export(path, "person Ann Lee\n"), "");
    EXPECT_EQ(Rows(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"CompanyContacts", "CompanyInformation", "CompanyLinks"}));
    // In the contacts-only case the kept row has Id 4, so Ann gets 5; in the other cases the
    // contacts table is new and Ann is Id 1.
    EXPECT_EQ(Rows(path, "SELECT Id, FirstName, LastName FROM CompanyContacts ORDER BY Id"), c.Rows);
  }
}

// The row rules: which contact gets a row and what each column receives.
TEST_F(GopherTarget, RowsFollowTheColumnRules) {
  MapJetToSqlite();
  const std::string path = odbc.Folder() + "/Go4Velmora.mdb";
  // Covers a company with two addresses and phones of types 1 and 3, a person under it with a
  // middle name, two emails and three phones, a person with only a middle name, a reference-only
  // company and a top-level person with a company name of their own.
  const std::string sketch =
      "company Acme\n"
      "  Website: acme.example\n"
      "  Title: HQ\n"
      "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 | UK\n"
      "  Address: 9 Other Rd |  | York | NY | Y01 | UK\n"
      "  Phone: 1 | 555 0001\n"
      "  Phone: 3 | 555 0002\n"
      "  person Ann Lee\n"
      "    MiddleName: Beth\n"
      "    Email: ann@acme.example\n"
      "    Email: second@acme.example\n"
      "    Phone: 2 | 555 0003\n"
      "    Phone: 3 | 555 0004 x 12\n"
      "    Phone: 6 | 555 0005\n"
      "  person\n"
      "    MiddleName: Only\n"
      "company Ghost Inc\n"
      "  ReferenceOnly: yes\n"
      "  person Bo Ek\n"
      "person Cy Dee\n"
      "  CompanyName: Own Co\n"
      "  Phone: 1 | 555 0006\n"
      "  Phone: 2 | 555 0007\n"
      "  Address: 5 Lane |  | Bath | SO | BA1 | UK\n";
  ASSERT_EQ(Export(path, sketch), "");
  // Read from the expected rows: the company row takes the first address (lines joined by ", ")
  // and the type-3 phone; people under a company take its name, take no address, and get "" rather
  // than "-" in URL and Title; only the first email and the middle name's first letter are kept;
  // the reference-only company gets no row but its person does, with its name; Cy's own company
  // name and his type-1 and type-2 phones leave their columns empty or unset.
  EXPECT_EQ(Rows(path,
                 "SELECT Id, Company, URL, Email, FirstName, MiddleInitial, LastName, Title, Phone, State, Zip, City, "
                 "StreetAddress FROM CompanyContacts ORDER BY Id"),
            (std::vector<std::string>{
                "1|Acme|acme.example|-|-|-|-|HQ|555 0002|WY|LS1|Leeds|1 High St, Floor 2",
                "2|Acme||ann@acme.example|Ann|B|Lee||555 0004 x 12|-|-|-|-",
                "3|Acme||-|-|O|-||-|-|-|-|-",  // the company's name is enough for a row
                "4|Ghost Inc||-|Bo|-|Ek||-|-|-|-|-",
                "5|||-|Cy|-|Dee||-|SO|BA1|Bath|5 Lane",
            }));
}

TEST_F(GopherTarget, APersonWithoutNamesOrCompanyGetsNoRowAndTheStopEndsTheWalk) {
  MapJetToSqlite();
  const std::string path = odbc.Folder() + "/Go4Velmora.mdb";
  // The person with only a middle name and no company is skipped, so Ann takes Id 1.
  ASSERT_EQ(Export(path, "person\n  MiddleName: Only\nperson Ann Lee\n"), "");
  EXPECT_EQ(Rows(path, "SELECT Id, FirstName FROM CompanyContacts"), std::vector<std::string>{"1|Ann"});

  config->ImportFilePath->Value = path;
  TGopherExporter exporter;
  // Stopping at the first check still leaves the first contact written, so one person is exported
  // and Bo gets Id 2 while Cy is never reached.
  exporter.OnContinue = [](TObject*, bool& Continue) { Continue = false; };
  RunExport(exporter, config.get(), "person Bo Ek\nperson Cy Dee\n");
  EXPECT_EQ(exporter.PeopleExported, 1);
  EXPECT_EQ(Rows(path, "SELECT Id, FirstName FROM CompanyContacts ORDER BY Id"),
            (std::vector<std::string>{"1|Ann", "2|Bo"}));
}

}  // namespace
