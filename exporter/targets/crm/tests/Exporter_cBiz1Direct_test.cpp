// The cBizOne exporter on its stand-ins: a SQLite file through the Jet provider mapped to the
// SQLite driver, a SQLite database behind a data source, a PostgreSQL server behind one, and the
// data-access layer's scripted provider for the database answers SQLite cannot give.
#include "exporter/targets/crm/Exporter_cBiz1Direct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CBizOneStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "exporter/targets/web/Tova_IniOverrides.h"
#include "platform/ado/fakeprovider.h"
#include "platform/mainthread.h"
#include "platform/workercall.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pgserver.h"
#include "testing/support/missingpackage.h"

namespace cbizone_direct_test {

using cbizonetest::TCBizOneStandIn;

using Outcome = crmrecruitingrun::TExportOutcome;

using crmtest::Unique;

// 2024-03-05 14:30:15 UTC.
std::chrono::system_clock::time_point FixedTime() { return std::chrono::system_clock::from_time_t(1709649015); }

class CBizOneExport : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // tz was made before SetUp ran and has set TZ to UTC; tzset makes the C library read it again.
    // TearDown resets tz before calling tzset so that the original zone returns.
    tzset();
    // A fixed clock makes the create and edit dates the same on every run.
    SetTargetClock({[] { return FixedTime(); }, {}});
    SetOverridesIniFolder(s.Folder() + "/program");
  }
  void TearDown() override {
    SetOverridesIniFolder(std::nullopt);
    SetTargetClock({});
    tz.reset();
    tzset();
  }

  // A new Access stand-in with the statements run on it, the Jet name mapped to SQLite.
  std::string AccessDatabase(const std::vector<std::string>& Statements = {}) {
    // The provider must be mapped before the database is created. The unique name gives each case
    // of a looped test a fresh file, and path is kept for Rows.
    s.MapJetToSqlite();
    path = s.CreateDatabase(Unique("cbiz") + ".mdb", Statements);
    config->Database->Value = path;
    return path;
  }

  Outcome Run(const std::string& Sketch) {
    TExporterPtr exporter(new TCBizOneDirectExporter());
    auto* cbiz = static_cast<TCBizOneDirectExporter*>(exporter.get());
    // The exporter keeps its own RandomNumber unless the test set one.
    if (random) cbiz->RandomNumber = random;
    Outcome o;
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), Sketch, o, {.KeepGoing = keepGoing});
    return o;
  }
  std::vector<std::string> Rows(const std::string& Sql) { return s.Rows(path, Sql); }

  std::unique_ptr<ostest::ScopedEnv> tz = std::make_unique<ostest::ScopedEnv>("TZ", "UTC");
  TCBizOneStandIn s;
  std::string path;
  std::unique_ptr<TCBizOneExportConfiguration> config = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
  std::function<int32_t(int32_t, int32_t)> random;
  // Asked after each listed contact with the number of the check, from 1; unset goes on.
  std::function<bool(int)> keepGoing;
};

// Ids count on from the table's Counters row, and that row ends holding the last id given out.
TEST_F(CBizOneExport, RecordIdsComeFromTheCountersTable) {
  struct Case {
    const char* What;
    std::vector<std::string> Setup;
    std::vector<std::string> Ids, Counters;
  } cases[] = {
      {"the count goes on and the row holds the last id",
       {"INSERT INTO Counters VALUES ('Contacts', 'CN00000041'), ('Consultants', 'CS00000500')"},
       {"CN00000042", "CN00000043"},
       {"Consultants|CS00000500", "Contacts|CN00000043"}},
      {"without a row the first id is 1 and a row is appended",
       {"INSERT INTO Counters VALUES ('contacts', 'CN00000041')"},
       {"CN00000001", "CN00000002"},
       {"Contacts|CN00000002", "contacts|CN00000041"}},
      {"a prefix of the count replaces the table's",
       {"INSERT INTO Counters VALUES ('Contacts', 'AB-9')"},
       {"AB-00000010", "AB-00000011"},
       {"Contacts|AB-00000011"}},
      {"a count without trailing digits takes a random number and stays",
       {"INSERT INTO Counters VALUES ('Contacts', 'XYZ')"},
       {"XYZ00012345", "XYZ00012346"},
       {"Contacts|XYZ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    int32_t next = 12345;
    // Every call is checked for the bounds 1 and 99999998; next starts at 12345.
    random = [&](int32_t low, int32_t high) {
      EXPECT_EQ(low, 1);
      EXPECT_EQ(high, 99999998);
      return next++;
    };
    AccessDatabase(c.Setup);
    const Outcome o = Run("person Ann Lee\nperson Bo Ek\n");
    ASSERT_EQ(o.Error, "");
    EXPECT_EQ(o.People, 2);
    EXPECT_EQ(Rows("SELECT ContactIntID FROM Contacts ORDER BY rowid"), c.Ids);
    EXPECT_EQ(Rows("SELECT TableName, CurCount FROM Counters ORDER BY TableName"), c.Counters);
  }
}

// The company's Website gives it a placeholder row, which comes before Ann's row.
TEST_F(CBizOneExport, APersonRowTakesTheColumnRules) {
  AccessDatabase({"INSERT INTO Counters VALUES ('Contacts', 'CN00000041')"});
  const Outcome o =
      Run("company Acme\n"
          "  Website: acme.example\n"
          "  person Ann Lee\n"
          "    NamePrefix: Dr.\n"
          "    MiddleName: Beth\n"
          "    NameSuffix: PhD\n"
          "    Title: Buyer\n"
          "    Department: Sales\n"
          "    Address: 1 High St | Floor 2 | Leeds | WY | LS1 | UK\n"
          "    Address: 9 Other Rd |  | York | NY | Y01 | UK\n"
          "    Email: ann@acme.example\n"
          "    Email: second@acme.example\n"
          "    Email: third@acme.example\n"
          "    Phone: 4 | 555 0001\n"
          "    Phone: 3 | 555 0002\n"
          "    Phone: 0 | 555 0003\n"
          "    Phone: 1 | 555 0004\n"
          "    Phone: 2 | 555 0005\n"
          "    Phone: 6 | 555 0006\n"
          "    Phone: 1 | 555 0007\n"
          "    User1: one\n"
          "    User4: four\n"
          "    Notes: a note\n"
          "person Bo Ek\n"
          "  CompanyName: Own Co\n"
          "  Website: bo.example\n");
  ASSERT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 2);
  // The company's web site is a detail of its own: it gets its placeholder row.
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(
      Rows("SELECT ContactIntID, Title, FirstName, MiddleName, LastName, Suffix, DisplayName, CompanyName, "
           "Department, JobTitle, Address1, Address2, City, State, ZipCode, Country FROM Contacts ORDER BY rowid"),
      (std::vector<std::string>{"CN00000042|-|Contact|-|-|-|Contact|Acme|||-|-|-|-|-|-",
                                "CN00000043|Dr.|Ann|Beth|Lee|PhD|Dr. Ann Beth Lee PhD|Acme|Sales|Buyer|1 High St|"
                                "Floor 2|Leeds|WY|LS1|UK",
                                "CN00000044||Bo||Ek||Bo Ek|Own Co|||-|-|-|-|-|-"}));
  EXPECT_EQ(Rows("SELECT DirectPhone, CompanyFax, MobilePhone, HomePhone, EMail1, EMail2, WebPage, LinkToIntID, "
                 "UserField1, UserField2, UserField4, Notes, length(ContactGUID) FROM Contacts ORDER BY rowid"),
            (std::vector<std::string>{"||||-|-|acme.example|-|||||20",
                                      "555 0002|555 0004|555 0005|555 0006|ann@acme.example|second@acme.example|"
                                      "acme.example|-|one||four|a note|20",
                                      "||||-|-|bo.example|-|||||20"}));
  // Each row has a 20-character ContactGUID, and all three are different.
  EXPECT_EQ(Rows("SELECT COUNT(DISTINCT ContactGUID) FROM Contacts"), std::vector<std::string>{"3"});
}

TEST_F(CBizOneExport, AConsultantGetsItsConsultantID) {
  // With the Consultants table, rows go there and Contacts stays empty.
  config->TargetTable->Value = "Consultants";
  struct Case {
    const char* Counter;
    const char* Sketch;
    const char* Row;
  } cases[] = {
      {"CS00000006", "person John Smith\n  Phone: 3 | 555 0100\n  Phone: 1 | 555 0101\n",
       "CS00000007|John S 7|John|Smith|555 0100|555 0101"},
      {"CS", "person Mary\n", "CS00004711|Mary  4711|Mary|||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Counter);
    int calls = 0;
    random = [&](int32_t low, int32_t high) {
      // The count without digits asks first for the id, then for the consultant number.
      ++calls;
      EXPECT_EQ(low, 1);
      EXPECT_EQ(high, calls == 1 ? 99999998 : 999999);
      return calls == 1 ? 4711 : 33;
    };
    AccessDatabase({std::string("INSERT INTO Counters VALUES ('Consultants', '") + c.Counter + "')"});
    ASSERT_EQ(Run(c.Sketch).Error, "");
    EXPECT_EQ(Rows("SELECT ConsIntID, ConsultantID, FirstName, LastName, WorkPhone, Fax FROM Consultants"),
              std::vector<std::string>{c.Row});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Contacts"), std::vector<std::string>{"0"});
  }
}

// A placeholder row counts as an exported company.
TEST_F(CBizOneExport, CompaniesGetAPlaceholderRowWhenDue) {
  struct Case {
    const char* What;
    const char* Sketch;
    std::vector<std::string> Rows;
    int Companies, People;
  } cases[] = {
      {"a company with people and no details of its own",
       "company Acme\n  person Ann Lee\n  person Bo Ek\n",
       {"Ann|Lee|Ann Lee|Acme", "Bo|Ek|Bo Ek|Acme"},
       0,
       2},
      {"a company with details",
       "company Acme\n  Phone: 0 | 555 0100\n  person Ann Lee\n  person Bo Ek\n",
       {"Contact|-|Contact|Acme", "Ann|Lee|Ann Lee|Acme", "Bo|Ek|Bo Ek|Acme"},
       1,
       2},
      {"a reference-only company with details",
       "company Acme\n  ReferenceOnly: yes\n  Phone: 0 | 555 0100\n  person Ann Lee\n",
       {"Ann|Lee|Ann Lee|Acme"},
       0,
       1},
      {"a company without people", "company Acme\n", {"Contact|-|Contact|Acme"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    AccessDatabase();
    const Outcome o = Run(c.Sketch);
    ASSERT_EQ(o.Error, "");
    EXPECT_EQ(Rows("SELECT FirstName, LastName, DisplayName, CompanyName FROM Contacts ORDER BY rowid"), c.Rows);
    EXPECT_EQ(o.Companies, c.Companies);
    EXPECT_EQ(o.People, c.People);
  }
}

// Only values present in the Lookup rows for Contacts are kept, in the order the settings give
// them.
TEST_F(CBizOneExport, CategoriesGroupsAndOwnersAreFilteredByTheLookups) {
  AccessDatabase(
      {"INSERT INTO Lookup VALUES ('Contacts.Categories', 'Hot'), ('Consultants.Categories', 'Nurses'), "
       "('Contacts.Groups', 'East'), ('Contacts.Groups', 'West'), ('Contacts.Owners', 'Ann')"});
  // 'Hot' is kept; 'Nurses' belongs to the Consultants table and 'Gone' has no lookup row, so both
  // are dropped.
  config->Categories->Value = "Contacts.Hot,Consultants.Nurses,Contacts.Gone";
  // Blanks around table and value are trimmed and the table is matched without regard to case; the
  // value keeps its case as written ("west"). Empty entries, an entry with no value and an entry
  // with no table are dropped.
  config->Groups->Value = " contacts . west , ,Contacts.East,Contacts,.East";
  config->Owners->Value = "Contacts.Bo";
  ASSERT_EQ(Run("person Ann Lee\n").Error, "");
  // The owner 'Bo' has no lookup row, so Owners stays empty; without MakePrivate, UserIDs is
  // ",Admin," and Private is False.
  EXPECT_EQ(Rows("SELECT Categories, Groups, Owners, UserIDs, Private FROM Contacts"),
            std::vector<std::string>{"Hot|west,East||,Admin,|False"});
}

TEST_F(CBizOneExport, PrivateRowsBelongToTheCBizOneUser) {
  s.WriteSetting("UserName", "Ann");
  AccessDatabase();
  config->MakePrivate->Value = true;
  ASSERT_EQ(Run("person Ann Lee\n").Error, "");
  EXPECT_EQ(Rows("SELECT UserIDs, Private FROM Contacts"), std::vector<std::string>{",Ann,|True"});
}

// Without the overrides file, or with the workaround set to "no", the dates come from the fixed
// clock. With " Yes " (trimmed, any case) the database sets them itself.
TEST_F(CBizOneExport, TheWorkaroundLeavesTheDatesToTheDatabase) {
  struct Case {
    const char* Overrides;  // nullptr: no overrides file
    const char* Dates;
  } cases[] = {
      {nullptr, "2024-03-05 14:30:15"},
      {"[cBizOne]\nFractionalTruncationWorkaround=no\n", "2024-03-05 14:30:15"},
      {"[cBizOne]\nFractionalTruncationWorkaround= Yes \n", "2001-02-03 04:05:06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Overrides ? c.Overrides : "no file");
    std::filesystem::create_directories(s.Folder() + "/program");
    // The file is removed first so that a previous case's overrides do not linger.
    std::filesystem::remove(s.Folder() + "/program/XELT_Overrides.ini");
    if (c.Overrides) std::ofstream(s.Folder() + "/program/XELT_Overrides.ini") << c.Overrides;
    AccessDatabase();
    ASSERT_EQ(Run("person Ann Lee\n").Error, "");
    EXPECT_EQ(Rows("SELECT substr(CreateDate, 1, 19), substr(EditDate, 1, 19) FROM Contacts"),
              std::vector<std::string>{std::string(c.Dates) + "|" + c.Dates});
  }
}

// The Access stand-in says what Jet says when an id is taken.
const char kJetDuplicateTrigger[] =
    "CREATE TRIGGER UniqueContactIntID BEFORE INSERT ON Contacts "
    "WHEN EXISTS (SELECT 1 FROM Contacts WHERE ContactIntID = NEW.ContactIntID) BEGIN "
    "SELECT RAISE(ABORT, 'The changes you requested to the table were not successful because they would create "
    "duplicate values in the index, primary key, or relationship.'); END";

// With 42, 43 and 44 taken, the insert is retried with the next id until 45 succeeds, and the
// counter row follows it.
TEST_F(CBizOneExport, ATakenIdIsRetriedWithTheNextUpToTenAttempts) {
  std::string taken = "INSERT INTO Contacts (ContactIntID) VALUES ('CN00000042'), ('CN00000043'), ('CN00000044')";
  AccessDatabase({kJetDuplicateTrigger, "INSERT INTO Counters VALUES ('Contacts', 'CN00000041')", taken});
  ASSERT_EQ(Run("person Ann Lee\n").Error, "");
  EXPECT_EQ(Rows("SELECT ContactIntID FROM Contacts WHERE FirstName = 'Ann'"), std::vector<std::string>{"CN00000045"});
  EXPECT_EQ(Rows("SELECT CurCount FROM Counters"), std::vector<std::string>{"CN00000045"});

  // Ten taken ids in a row: the tenth failure passes on.
  std::string ten = "INSERT INTO Contacts (ContactIntID) VALUES ('CN00000042')";
  // Adds 43 to 51 to the 42 above: ten taken ids.
  for (int id = 43; id <= 51; id++) ten += ", ('CN000000" + std::to_string(id) + "')";
  // All ten attempts, 42 to 51, fail. The tenth error ends the export with the insert checkpoint,
  // yet the counter row has still moved on to 51.
  AccessDatabase({kJetDuplicateTrigger, "INSERT INTO Counters VALUES ('Contacts', 'CN00000041')", ten});
  const Outcome o = Run("person Ann Lee\n");
  EXPECT_NE(o.Error.find("duplicate values in the index"), std::string::npos) << o.Error;
  EXPECT_NE(o.Error.find("\r\nCheckpoint: Inserting person"), std::string::npos) << o.Error;
  EXPECT_EQ(o.People, 0);
  EXPECT_EQ(Rows("SELECT CurCount FROM Counters"), std::vector<std::string>{"CN00000051"});
}

// Rows already inserted stay, the refused third ends the export and the fourth is never tried; the
// error ends with the insert checkpoint.
TEST_F(CBizOneExport, ARefusedRowEndsTheExportAndKeepsTheRowsBeforeIt) {
  AccessDatabase(
      {"CREATE TRIGGER RefuseThird BEFORE INSERT ON Contacts WHEN NEW.LastName = 'Three' BEGIN "
       "SELECT RAISE(ABORT, 'Row refused by the stand-in'); END"});
  const Outcome o = Run("person Ann One\nperson Bo Two\nperson Cy Three\nperson Di Four\n");
  EXPECT_NE(o.Error.find("Row refused by the stand-in"), std::string::npos) << o.Error;
  EXPECT_EQ(o.Error.substr(o.Error.size() - std::string("\r\nCheckpoint: Inserting person").size()),
            "\r\nCheckpoint: Inserting person");
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(Rows("SELECT ContactIntID, FirstName FROM Contacts ORDER BY rowid"),
            (std::vector<std::string>{"CN00000001|Ann", "CN00000002|Bo"}));
}

TEST_F(CBizOneExport, ACancelEndsTheWalkAfterTheCurrentListedContact) {
  AccessDatabase();
  // Check 1 comes after Ann and goes on; check 2 comes after the company Acme and stops. The
  // company's people Bo and Cy are still exported, but Di is not.
  keepGoing = [](int check) { return check < 2; };
  const Outcome o = Run("person Ann One\ncompany Acme\n  person Bo Two\n  person Cy Three\nperson Di Four\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 3);
  EXPECT_EQ(Rows("SELECT FirstName FROM Contacts ORDER BY rowid"), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
}

TEST_F(CBizOneExport, FailuresNameTheStepTheExportWasAt) {
  // Without the Jet provider the Access road cannot connect.
  path = s.CreateDatabase(Unique("noprovider") + ".mdb");
  config->Database->Value = path;
  EXPECT_EQ(Run("person Ann Lee\n").Error,
            "Could not connect to cBizOne database: Provider cannot be found. It may not be properly installed."
            "\r\nCheckpoint: Connecting");
  // A required column missing from the table stops the export before any row.
  s.MapJetToSqlite();
  // A missing required column fails at the field set-up, before any row is written.
  path = s.CreateDatabase(Unique("nocolumn") + ".mdb", {"ALTER TABLE Contacts DROP COLUMN Department"});
  config->Database->Value = path;
  const Outcome o = Run("person Ann Lee\n");
  EXPECT_EQ(o.Error, "Field 'Department' not found\r\nCheckpoint: Init fields");
  EXPECT_EQ(o.People, 0);
}

TEST_F(CBizOneExport, ThroughADataSourceTheLoginIsTheSettingsOne) {
  const std::string dsn = Unique("CBizSQL");
  path = s.CreateDataSource(dsn, {"INSERT INTO Lookup VALUES ('Contacts.Owners', 'Ann')"});
  // The DSN line in the common ini file takes over the connection, so the configured .mdb path is
  // ignored and the login comes from SU and SP.
  s.WriteIni(s.CommonIniFolder(), "DSN = " + dsn + ";Trusted_Connection=No");
  config->Database->Value = "/nowhere/ignored.mdb";
  config->SU->Value = Unique("sqluser");
  config->SP->Password = "pw";
  config->Owners->Value = "Contacts.Ann";
  ASSERT_EQ(Run("company Acme\n  person Ann Lee\n").Error, "");
  EXPECT_EQ(Rows("SELECT ContactIntID, FirstName, CompanyName, Owners FROM Contacts"),
            std::vector<std::string>{"CN00000001|Ann|Acme|Ann"});
}

// The scripted provider stands in for the Jet engine where the database must time out or say
// "duplicate key" with the integrity class, as SQL Server behind a data source does.
class CBizOneScriptedExport : public CBizOneExport {
protected:
  // Replies registered here serve every case: an empty Lookup, a Counters row at CN00000041 and
  // the Contacts columns, all text. contactsReply is kept so that each case can queue it after its
  // failures. The database file is never created; the fake provider answers for it.
  void SetUp() override {
    CBizOneExport::SetUp();
    using ado::adVarChar;
    fake->ReplyTo("SELECT * FROM Lookup",
                  ado::TFakeReply::Rows({{"LookupFieldName", adVarChar, 100}, {"LookupValue", adVarChar, 100}}, {}));
    std::vector<ado::TColumnInfo> columns;
    for (const char* name :
         {"ContactIntID", "Title",      "FirstName",   "MiddleName", "LastName",    "Suffix",    "DisplayName",
          "CompanyName",  "Department", "JobTitle",    "Address1",   "Address2",    "City",      "State",
          "ZipCode",      "Country",    "DirectPhone", "CompanyFax", "MobilePhone", "HomePhone", "EMail1",
          "EMail2",       "WebPage",    "LinkToIntID", "CreateDate", "EditDate",    "Notes",     "ContactGUID"})
      columns.push_back({name, adVarChar, 100});
    contactsReply = ado::TFakeReply::Rows(columns, {});
    fake->ReplyTo("SELECT * FROM Counters",
                  ado::TFakeReply::Rows({{"TableName", adVarChar, 50}, {"CurCount", adVarChar, 20}},
                                        {{Variant("Contacts"), Variant("CN00000041")}}));
    config->Database->Value = s.Folder() + "/" + Unique("scripted") + ".mdb";
  }
  // Collects the ContactIntID parameter of every INSERT INTO Contacts the fake saw, failed
  // attempts included, in statement order.
  std::vector<std::string> InsertedIds() {
    std::vector<std::string> ids;
    for (const ado::TFakeStatement& st : fake->Statements())
      if (st.Text.rfind("INSERT INTO Contacts", 0) == 0)
        for (const ado::TParameterValue& p : st.Parameters)
          if (p.Name == "ContactIntID") ids.push_back(p.Value.AsString());
    return ids;
  }

  std::shared_ptr<ado::TFakeProvider> fake = std::make_shared<ado::TFakeProvider>();
  // Declared after fake, so the provider exists when it is registered under the provider name for
  // the fixture's lifetime.
  ado::TFakeProviderRegistration registration{"Microsoft.Jet.OLEDB.4.0", fake};
  ado::TFakeReply contactsReply;
};

// A time-out is recognised by its text in any case, or by a class such as HYT00. The third
// time-out ends the export, reporting its attempt number; any other failure ends it at attempt 1.
TEST_F(CBizOneScriptedExport, OpeningThePersonTableIsTriedThreeTimesOnATimeOut) {
  struct Case {
    const char* What;
    std::vector<ado::TFakeReply> Failures;
    std::string Error;  // empty: the table opens after the failures
  } cases[] = {
      {"Jet's text", {ado::TFakeReply::Error("Timeout expired"), ado::TFakeReply::Error("timeout expired")}, ""},
      {"the time-out class", {ado::TFakeReply::Error("Query timeout", "HYT00")}, ""},
      {"three time-outs",
       {ado::TFakeReply::Error("Timeout expired"), ado::TFakeReply::Error("Timeout expired"),
        ado::TFakeReply::Error("Timeout expired", "HYT01")},
       "Timeout expired\r\nCheckpoint: Opening table: Contacts\r\nDuring attempt: 3"},
      {"another failure",
       {ado::TFakeReply::Error("Disk I/O error")},
       "Disk I/O error\r\nCheckpoint: Opening table: Contacts\r\nDuring attempt: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    config->Database->Value = s.Folder() + "/" + Unique("timeouts") + ".mdb";
    for (const ado::TFakeReply& failure : c.Failures) fake->ReplyTo("SELECT * FROM Contacts", failure, true);
    if (c.Error.empty()) fake->ReplyTo("SELECT * FROM Contacts", contactsReply, true);
    EXPECT_EQ(Run("person Ann Lee\n").Error, c.Error);
  }
}

// A duplicate key of class 23000 and then of 23505 each lead to a retry with the next id, so three
// ids are tried and the third is stored.
TEST_F(CBizOneScriptedExport, ADuplicateKeyOfTheIntegrityClassIsRetried) {
  fake->ReplyTo("SELECT * FROM Contacts", contactsReply);
  fake->ReplyWhen([](const ado::TFakeStatement& st) { return st.Text.rfind("INSERT INTO Contacts", 0) == 0; },
                  ado::TFakeReply::Error("Violation of PRIMARY KEY constraint: duplicate key", "23000"), true);
  fake->ReplyWhen([](const ado::TFakeStatement& st) { return st.Text.rfind("INSERT INTO Contacts", 0) == 0; },
                  ado::TFakeReply::Error("Cannot insert duplicate key row", "23505"), true);
  ASSERT_EQ(Run("person Ann Lee\n").Error, "");
  EXPECT_EQ(InsertedIds(), (std::vector<std::string>{"CN00000042", "CN00000043", "CN00000044"}));
}

// An export of the person Ann Lee, logged in to the data source as "ann" with Password.
struct TDataSourceRun {
  // The members below are initialised before this body runs. Tree outlives the adapter list built
  // from it because both belong to this object.
  explicit TDataSourceRun(const std::string& Password) {
    Config->SU->Value = "ann";
    Config->SP->Password = Password;
    RegisterTovaContactFields();
    contactsketch::Fill("person Ann Lee\n", Tree);
    Exporter->TargetConfiguration = Config.get();
    Exporter->SetAdapterList(BuildAdapterContactList(Tree).Get());
  }
  std::unique_ptr<TCBizOneExportConfiguration> Config = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
  TTovaContactTree Tree;
  TExporterPtr Exporter{new TCBizOneDirectExporter()};
};

// A PostgreSQL server behind the data source: the password with ";" and "}" must reach it whole.
TEST(CBizOneOnPostgres, ThePasswordReachesTheServerWhole) {
  if (testsupport::TPostgresServer::BinDir().empty())
    VELMORA_SKIP_WITHOUT_PACKAGE("postgresql", "no PostgreSQL server programs");
  TCBizOneStandIn s;
  testsupport::TPostgresServer server;
  server.Start();
  std::string tables;
  for (std::string statement : cbizonetest::CBizOneTableStatements()) {
    // "BIT DEFAULT 0" is 13 characters, replaced with a type PostgreSQL accepts until no
    // occurrence remains.
    for (size_t at; (at = statement.find("BIT DEFAULT 0")) != std::string::npos;)
      statement.replace(at, 13, "INTEGER DEFAULT 0");
    tables += statement + ";";
  }
  // The role's password holds ";" and "}", characters that a connection string must quote.
  server.Execute("postgres", "CREATE DATABASE cbiz; CREATE ROLE ann LOGIN PASSWORD 'p;w}d';");
  // The primary key and the existing CN00000042 make the first insert fail with a duplicate key.
  server.Execute("cbiz", tables +
                             "ALTER TABLE Contacts ADD PRIMARY KEY (ContactIntID);"
                             "INSERT INTO Counters VALUES ('Contacts', 'CN00000041');"
                             "INSERT INTO Contacts (ContactIntID) VALUES ('CN00000042');"
                             "GRANT ALL ON ALL TABLES IN SCHEMA public TO ann;");
  s.Odbc.AddPostgresDataSource("CBizPG", server, "cbiz");
  s.WriteIni(s.CommonIniFolder(), "DSN=CBizPG");
  TDataSourceRun run("p;w}d");
  TExporterPtr& exporter = run.Exporter;
  // Begin, stage and clean-up run in turn on this thread, with no stage thread.
  exporter->RunBeginExport();
  exporter->RunExportStage();
  exporter->RunCleanup();
  // The taken id: PostgreSQL's "duplicate key" of the integrity class is retried.
  EXPECT_EQ(server.Query("cbiz", "SELECT contactintid, firstname FROM contacts ORDER BY contactintid"),
            "CN00000042|\nCN00000043|Ann\n");
  EXPECT_EQ(server.Query("cbiz", "SELECT curcount FROM counters"), "CN00000043\n");
}

// A data source whose server takes the connection and never answers: BeginExport runs on a
// worker, as the export run starts it, while the main thread answers another thread's calls
// within a second each; the login's own time-out ends the wait with the connection's message.
TEST(CBizOneOnASilentServer, BeginExportWaitsOnAWorkerUntilTheLoginTimesOut) {
  if (testsupport::TOdbcTestEnvironment::DriverLibrary("psqlodbca.so").empty())
    VELMORA_SKIP_WITHOUT_PACKAGE("odbc-postgresql", "no PostgreSQL ODBC driver");
  // The test must start on the main thread, because the main thread keeps serving the other
  // thread's calls while the worker waits.
  ASSERT_TRUE(mainthread::IsMainThread());
  TCBizOneStandIn s;
  s.Odbc.AddSilentDataSource("CBizSilent");
  s.WriteIni(s.CommonIniFolder(), "DSN=CBizSilent");
  TDataSourceRun run("secret");
  TExporterPtr& exporter = run.Exporter;
  ASSERT_TRUE(exporter->CanBeginThreaded());

  // Another thread hands the main thread a call every 100 ms, as the bus does for a client, and
  // keeps the longest time an answer took.
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::atomic<long long> longestMs{0};
  std::atomic<bool> otherEnded{false};
  // mainthread::Send blocks until the main thread runs the call, so its duration measures how
  // quickly the main thread answers. Each round starts 100 ms after the previous one.
  std::thread other([&] {
    while (!stop) {
      const auto start = std::chrono::steady_clock::now();
      mainthread::Send([&] { answered++; });
      const long long took =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (took > longestMs) longestMs = took;
      std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
    }
    otherEnded = true;
    mainthread::Post([] {});  // wakes the wait below
  });
  std::string error;
  bool onWorker = false;
  const auto start = std::chrono::steady_clock::now();
  try {
    // The worker's exception reaches this thread and is caught below; answered shows the main
    // thread kept serving calls meanwhile.
    workercall::Run([&] {
      onWorker = !mainthread::IsMainThread();
      exporter->RunBeginExport();
    });
  } catch (const Exception& e) {
    error = e.Message;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  // Its last call may still wait for the main thread: served until the thread has ended.
  while (!otherEnded) {
    mainthread::WaitForPending(50);
    mainthread::ProcessPending();
  }
  other.join();
  exporter->RunCleanup();

  EXPECT_TRUE(onWorker);
  EXPECT_EQ(error.rfind("Could not connect to cBizOne database: ", 0), 0u) << error;
  EXPECT_NE(error.find("timeout expired"), std::string::npos) << error;
  EXPECT_NE(error.find("\r\nCheckpoint: Connecting"), std::string::npos) << error;
  EXPECT_EQ(exporter->PeopleExported, 0);
  // The login waited its time-out of a minute, and the main thread answered all along.
  EXPECT_GE(took, std::chrono::seconds(50));
  EXPECT_GE(answered, 100);
  EXPECT_LT(longestMs, 1000);
}

}  // namespace cbizone_direct_test
