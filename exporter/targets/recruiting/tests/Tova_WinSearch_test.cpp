// The WinSearch Desktop settings, the database object and its cache, on a SQLite stand-in of the
// product's database and, for the exact statements, on the recording provider.
#include "exporter/targets/recruiting/Tova_WinSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WinSearchStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ado/fakeprovider.h"
#include "platform/registry.h"

namespace {

using winsearchtest::TWinSearchStandIn;

// Fills the server, the database, U and P, with Remember on. These are the values the completeness
// and Assign tests start from.
std::unique_ptr<TWinSearchExportConfiguration> WinSearchSettings() {
  auto settings = TPersistentConfiguration::Create<TWinSearchExportConfiguration>();
  settings->Server->Value = "SQL1";
  settings->DatabaseName->Value = "WS";
  settings->U->Value = "ANN";
  settings->P->Password = "pw";
  settings->P->Remember = true;
  return settings;
}

TEST(WinSearchSettings, CompletenessNeedsTheLoginRememberedAndTheCategoriesKept) {
  auto settings = WinSearchSettings();
  // DuplicateAction starts as "Skip".
  EXPECT_EQ(settings->DuplicateAction->GetAsString(), "Skip");
  EXPECT_FALSE(settings->IsComplete(false)) << "RememberCategories is off: the wizard runs";
  EXPECT_TRUE(settings->IsComplete(true));
  settings->RememberCategories->Value = true;
  EXPECT_TRUE(settings->IsComplete(false));

  // Each case breaks one condition of otherwise complete settings. IsComplete(false) then fails
  // while IsComplete(true) still holds. Values made only of blanks count as empty.
  struct {
    const char* What;
    void (*Change)(TWinSearchExportConfiguration&);
  } const cases[] = {
      {"blank server", [](TWinSearchExportConfiguration& s) { s.Server->Value = " \t"; }},
      {"blank database", [](TWinSearchExportConfiguration& s) { s.DatabaseName->Value = ""; }},
      {"blank user", [](TWinSearchExportConfiguration& s) { s.U->Value = "  "; }},
      {"password not remembered", [](TWinSearchExportConfiguration& s) { s.P->Remember = false; }},
  };
  for (const auto& c : cases) {
    auto changed = WinSearchSettings();
    changed->RememberCategories->Value = true;
    c.Change(*changed);
    EXPECT_FALSE(changed->IsComplete(false)) << c.What;
    EXPECT_TRUE(changed->IsComplete(true)) << c.What;
  }
  // A plain configuration with nothing set follows the same pattern: it is complete only when
  // asked with true.
  auto empty = TPersistentConfiguration::Create<TWinSearchConfiguration>();
  EXPECT_TRUE(empty->IsComplete(true));
  EXPECT_FALSE(empty->IsComplete(false));
}

TEST(WinSearchSettings, AssignCopiesEveryLevel) {
  auto source = WinSearchSettings();
  source->RememberCategories->Value = true;
  source->PersonSource->Value = "Web";
  source->CompanyStatus->Value = "A";
  source->PersonCategory->Value = "3";
  source->PersonClass->Value = "C";
  source->PersonStatus->Value = "S";
  source->DuplicateAction->SetAsString("Overwrite");
  auto target = TPersistentConfiguration::Create<TWinSearchExportConfiguration>();
  target->Assign(source.get());
  EXPECT_EQ(target->Server->Value, "SQL1");
  EXPECT_EQ(target->DatabaseName->Value, "WS");
  EXPECT_EQ(target->U->Value, "ANN");
  EXPECT_EQ(target->P->Password, "pw");
  EXPECT_TRUE(target->P->Remember);
  EXPECT_TRUE(target->RememberCategories->Value);
  EXPECT_EQ(target->PersonSource->Value, "Web");
  EXPECT_EQ(target->CompanyStatus->Value, "A");
  EXPECT_EQ(target->PersonCategory->Value, "3");
  EXPECT_EQ(target->PersonClass->Value, "C");
  EXPECT_EQ(target->PersonStatus->Value, "S");
  EXPECT_EQ(target->DuplicateAction->GetAsString(), "Overwrite");
  // A server-only configuration takes the server and database of an export configuration.
  auto plain = TPersistentConfiguration::Create<TWinSearchConfiguration>();
  // Assigning an export configuration to a plain one still copies the server.
  plain->Assign(source.get());
  EXPECT_EQ(plain->Server->Value, "SQL1");
}

TEST(WinSearchClientSettings, TheLastDatabaseOrElseDatabase1) {
  const char* key = "Software\\Relational Systems\\WinSearch";
  std::string server = "x", database = "x", user = "x";
  {
    TRegistry reg;
    // The key is deleted first, so the test starts with no client settings.
    reg.DeleteKey(key);
  }
  EXPECT_FALSE(ReadWinSearchClientSettings(server, database, user));
  // On failure, all three out-parameters are cleared.
  EXPECT_EQ(server + database + user, "");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("Server", "WSSRV");
    reg.WriteString("Database1", "WinSearch1");
  }
  // With no LastDatabase value, the database comes from "Database1", and the user is empty without
  // "Username".
  ASSERT_TRUE(ReadWinSearchClientSettings(server, database, user));
  EXPECT_EQ(server, "WSSRV");
  EXPECT_EQ(database, "WinSearch1");
  EXPECT_EQ(user, "");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, false));
    reg.WriteString("LastDatabase", "WinSearch2");
    reg.WriteString("Username", "ann");
  }
  ASSERT_TRUE(ReadWinSearchServerSettings(server, database));
  // "LastDatabase" takes precedence over "Database1".
  EXPECT_EQ(database, "WinSearch2");
  ASSERT_TRUE(ReadWinSearchClientSettings(server, database, user));
  EXPECT_EQ(user, "ann");
  TRegistry reg;
  // The key is removed again so later tests find no client settings.
  reg.DeleteKey(key);
}

TEST(WinSearchCodes, MatchCodeTrimsAndIgnoresLetterCaseAndClampKeepsTheCategoryInRange) {
  TWinSearchCodeList list;
  list.push_back(std::make_unique<TWinSearchCodeNode>("Act", "Act (Active)"));
  list.push_back(std::make_unique<TWinSearchCodeNode>("PLC", "PLC (Placed)"));
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"  aCT ", "Act"}, {"plc", "PLC"}, {"PL", ""}, {"", ""}, {"Gone", ""}};
  for (const auto& c : cases) {
    std::string value = c.In;
    TWinSearchDatabase::MatchCode(list, value);
    EXPECT_EQ(value, c.Out) << "'" << c.In << "'";
  }
  // Categories below 1 become 1 and those above 6 become 6. Values in between are kept.
  for (const auto& [in, out] : std::vector<std::pair<int, int>>{{-3, 1}, {0, 1}, {1, 1}, {4, 4}, {6, 6}, {9, 6}}) {
    int32_t category = in;
    TWinSearchDatabase::ClampPersonCategory(category);
    EXPECT_EQ(category, out) << in;
  }
}

class WinSearchStandInDatabase : public ::testing::Test {
protected:
  void SetUp() override {
    // Setup fails, and does not skip, when the SQLite ODBC driver is missing.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    standIn = std::make_unique<TWinSearchStandIn>(odbc);
  }
  void TearDown() override { FreeWinSearchDatabases(); }
  // Every call goes through the cache, so the calls in one test share one connection and its
  // loaded lists.
  TWinSearchDatabase* Database() { return GetWinSearchDatabase("SQL1", standIn->DataSource(), "ANN", "pw"); }

  testsupport::TOdbcTestEnvironment odbc;
  std::unique_ptr<TWinSearchStandIn> standIn;
};

TEST_F(WinSearchStandInDatabase, CodeListsHonorificsAndRequiredFieldsAreReadAtConnect) {
  // The rows go in before the first connect, because the lists are read at connect.
  standIn->Execute(R"(
INSERT INTO APPSTAT VALUES ('PLC', 'Placed');
INSERT INTO APPSTAT VALUES ('ACT', 'Active');
INSERT INTO REFSRC VALUES ('2', 'Web');
INSERT INTO REFSRC VALUES ('1', 'Referral');
INSERT INTO COMSTATUS VALUES ('C', 'Client');
INSERT INTO HONORIFICS VALUES ('MR', 'Mister');
INSERT INTO HONORIFICS VALUES ('DR1', 'Doctor');
INSERT INTO HONORIFICS VALUES ('DR2', 'DOCTOR');
INSERT INTO HONORIFICS VALUES ('', 'Nobody');
INSERT INTO UDFCONTROL VALUES (7, '$PER$', 2, 3, NULL, 2.5, 0, NULL, 1);
INSERT INTO UDFCONTROL VALUES (8, '$COM$', 0, 9, 'n/a', 0, 0, NULL, 1);
INSERT INTO UDFCONTROL VALUES (9, '$COM$', 0, 9, 'optional', 0, 0, NULL, 0);
INSERT INTO UDFCONTROL VALUES (10, '$XYZ$', 0, 9, 'other', 0, 0, NULL, 1);
)");
  TWinSearchDatabase* db = Database();
  ASSERT_EQ(db->PersonStatuses.size(), 2u);
  // Statuses are ordered by code, ACT before PLC, and shown as "code (description)".
  EXPECT_EQ(db->PersonStatuses[0]->Code, "ACT");
  EXPECT_EQ(db->PersonStatuses[0]->Display, "ACT (Active)");
  ASSERT_EQ(db->PersonSources.size(), 2u);
  // Sources are read by description only, ordered by description, so both Code and Display hold
  // the description.
  EXPECT_EQ(db->PersonSources[0]->Code, "Referral");
  EXPECT_EQ(db->PersonSources[0]->Display, "Referral");
  // No rows were inserted for categories, and the statement list below has no query for them, yet
  // six are present.
  ASSERT_EQ(db->PersonCategories.size(), 6u);
  EXPECT_EQ(db->PersonCategories[1]->Code, "2");
  EXPECT_EQ(db->PersonCategories[1]->Display, "Perm Applicant");
  EXPECT_EQ(db->CompanyStatuses.size(), 1u);
  // The later of two descriptions that differ only in letter case wins for both.
  EXPECT_EQ(db->LookupHonorific(" doctor "), "DR2");
  EXPECT_EQ(db->LookupHonorific("Doctor"), "DR2");
  EXPECT_EQ(db->LookupHonorific("MISTER"), "MR");
  EXPECT_EQ(db->LookupHonorific("Nobody"), "") << "a row without code is left out";
  // Only required rows whose entity type is $PER$ or $COM$ are kept. Row 9 is not required, and
  // row 10 has another type.
  ASSERT_EQ(db->PersonUDFs.size(), 1u);
  EXPECT_EQ(db->PersonUDFs[0]->Id, 7);
  EXPECT_EQ(db->PersonUDFs[0]->Category, 2);
  EXPECT_EQ(db->PersonUDFs[0]->DefaultFloat, 2.5);
  ASSERT_EQ(db->CompanyUDFs.size(), 1u);
  EXPECT_EQ(db->CompanyUDFs[0]->DefaultText, "n/a");
}

TEST_F(WinSearchStandInDatabase, AnEmptyCounterTableStartsAt1000) {
  TWinSearchDatabase* db = Database();
  // An empty counter table starts at 1000. Each call stores the id it hands out, so the table
  // holds 1001 after two calls.
  EXPECT_EQ(db->NextCompanyId(), 1000);
  EXPECT_EQ(db->NextCompanyId(), 1001);
  EXPECT_EQ(standIn->Rows("SELECT ID FROM COMPANY_ID"), std::vector<std::string>{"1001"});
  standIn->Execute("INSERT INTO PERSONS_ID VALUES (41)");
  // With 41 stored, the next id is 42, and 42 is written back.
  EXPECT_EQ(db->NextPersonId(), 42);
  EXPECT_EQ(standIn->Rows("SELECT ID FROM PERSONS_ID"), std::vector<std::string>{"42"});
}

TEST_F(WinSearchStandInDatabase, DefaultPersonValuesFallBackToSysadmThenToEmptyOnes) {
  {
    TWinSearchDatabase* db = Database();
    // With no rows at all, BOB gets an empty record, which the next checks show is SYSADM's
    // record.
    TWinSearchDefaultPersonValues* none = db->GetDefaultPersonValues("BOB");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Relocate, "");
    EXPECT_EQ(none->Travel, 0);
    EXPECT_EQ(none->Verified, 0);
    EXPECT_EQ(none->ContactOk, 0);
    EXPECT_EQ(db->GetDefaultPersonValues("bob"), none) << "the cache ignores letter case";
    EXPECT_EQ(db->GetDefaultPersonValues("SYSADM"), none) << "both are the empty record made for SYSADM";
  }
  // Freeing the cache drops the records built above, so the rows inserted next are read.
  FreeWinSearchDatabases();
  standIn->Execute(R"(
INSERT INTO DFLTPERDATA VALUES ('SYSADM', 'No', 0.25, 1, 0);
INSERT INTO DFLTPERDATA VALUES ('ANN', 'Yes', 0.75, 0, 1);
)");
  TWinSearchDatabase* db = Database();
  TWinSearchDefaultPersonValues* ann = db->GetDefaultPersonValues("ANN");
  EXPECT_EQ(ann->Relocate, "Yes");
  EXPECT_EQ(ann->Travel, 0.75);
  EXPECT_EQ(ann->Verified, 1);
  EXPECT_EQ(ann->ContactOk, 0);
  // The row's name matches exactly: "ann" is another staff member, who gets SYSADM's values.
  FreeWinSearchDatabases();
  db = Database();
  TWinSearchDefaultPersonValues* lower = db->GetDefaultPersonValues("ann");
  EXPECT_EQ(lower->Relocate, "No");
  EXPECT_EQ(lower, db->GetDefaultPersonValues("SYSADM"));
}

TEST_F(WinSearchStandInDatabase, ATableThatCannotBeOpenedIsTriedAgain) {
  TWinSearchDatabase* db = Database();
  standIn->Execute("DROP TABLE RESTEXT");
  // Opening the dropped table throws, and the failure is not remembered.
  EXPECT_THROW(db->ResTextTable(), std::exception);
  standIn->Execute("CREATE TABLE RESTEXT (ID INTEGER PRIMARY KEY, RESTEXT TEXT)");
  // Once the table exists again, the next request opens it.
  ado::TADOTable* table = db->ResTextTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(db->ResTextTable(), table) << "kept once open";
}

// ---- The cache and the statements, on the recording provider ----

class WinSearchStatements : public ::testing::Test {
protected:
  void SetUp() override {
    // The registration routes the provider name to the recording provider for the life of the
    // fixture.
    registration = std::make_unique<ado::TFakeProviderRegistration>("SQLOLEDB.1", fake);
    // The loaders' statements answer with their columns and no rows.
    const ado::TColumnInfo val{"VAL", ado::adVarChar, 10}, desc{"VAL_DESC", ado::adVarChar, 60};
    // rfind(prefix, 0) == 0 is a starts-with test. It matches every "select VAL, VAL_DESC" loader
    // at once.
    fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.rfind("select VAL, VAL_DESC", 0) == 0; },
                    ado::TFakeReply::Rows({val, desc}, {}));
    fake->ReplyTo("select VAL_DESC from REFSRC order by VAL_DESC", ado::TFakeReply::Rows({desc}, {}));
    fake->ReplyWhen([](const ado::TFakeStatement& s) { return s.Text.rfind("select ID, ENTITYTYPE", 0) == 0; },
                    ado::TFakeReply::Rows({{"ID", ado::adInteger, 4},
                                           {"ENTITYTYPE", ado::adVarChar, 5},
                                           {"CATEGORY", ado::adInteger, 4},
                                           {"DATATYPE", ado::adInteger, 4},
                                           {"DEFAULTVALUE", ado::adVarChar, 60},
                                           {"DEFAULTFLOAT", ado::adDouble, 8},
                                           {"DEFAULTDECIMAL", ado::adDouble, 8},
                                           {"DEFAULTDATE", ado::adDBTimeStamp, 16}},
                                          {}));
  }
  void TearDown() override { FreeWinSearchDatabases(); }

  std::shared_ptr<ado::TFakeProvider> fake = std::make_shared<ado::TFakeProvider>();
  std::unique_ptr<ado::TFakeProviderRegistration> registration;
};

TEST_F(WinSearchStatements, TheCacheReusesALoginInOtherLetterCaseButNotAnotherPassword) {
  // The cache key ignores the letter case of the server, database and login name, but not of the
  // fourth argument.
  TWinSearchDatabase* first = GetWinSearchDatabase("Srv1", "WS", "ANN", "Secret");
  EXPECT_EQ(GetWinSearchDatabase("SRV1", "ws", "ann", "Secret"), first);
  EXPECT_EQ(fake->Connects().size(), 1u);
  TWinSearchDatabase* other = GetWinSearchDatabase("Srv1", "WS", "ANN", "secret");
  EXPECT_NE(other, first);
  EXPECT_EQ(fake->Connects().size(), 2u);
  // The original key still returns the first object after a second entry was added.
  EXPECT_EQ(GetWinSearchDatabase("Srv1", "WS", "ANN", "Secret"), first);
}

TEST_F(WinSearchStatements, ConnectingNamesTheLoginAndRunsTheFixedStatements) {
  TWinSearchDatabase* db = GetWinSearchDatabase("Srv;1", "W\"S", "ANN", "pa;ss");
  // The connection is made without a login prompt.
  EXPECT_FALSE(db->Connection->LoginPrompt());
  EXPECT_EQ(db->Connection->ConnectionString(),
            "Provider=SQLOLEDB.1;Initial Catalog=\"W\"\"S\";Data Source=\"Srv;1\";User ID=ANN;Password=\"pa;ss\"");
  // Every value is quoted: the ";" of the server and of the password start no new keys.
  ASSERT_EQ(fake->Connects().size(), 1u);
  EXPECT_EQ(fake->Connects()[0],
            "Provider=SQLOLEDB.1;Initial Catalog=\"W\"\"S\";Data Source=\"Srv;1\";User ID=ANN;Password=********");
  // Connecting runs these eight statements, in this order.
  EXPECT_EQ(ado::FormatStatements(fake->Statements()),
            "select VAL, VAL_DESC from APPSTAT order by VAL\n"
            "select VAL, VAL_DESC from PERCLASS order by VAL\n"
            "select VAL_DESC from REFSRC order by VAL_DESC\n"
            "select VAL, VAL_DESC from COMSTATUS order by VAL\n"
            "select VAL, VAL_DESC from MARITALSTATUS order by VAL\n"
            "select VAL, VAL_DESC from CITIZENSHIP order by VAL\n"
            "select VAL, VAL_DESC from HONORIFICS\n"
            "select ID, ENTITYTYPE, CATEGORY, DATATYPE, DEFAULTVALUE, DEFAULTFLOAT, DEFAULTDECIMAL, DEFAULTDATE "
            "from UDFCONTROL where REQUIRED = 1\n");
}

TEST_F(WinSearchStatements, AFailedConnectCachesNothing) {
  // The failed connect throws, and the next call connects again, making two connects in all.
  fake->FailNextConnect({{E_FAIL_HRESULT, "Login failed for user 'ANN'.", "28000", 18456, ""}});
  EXPECT_THROW(GetWinSearchDatabase("Srv1", "WS", "ANN", "pw"), std::exception);
  TWinSearchDatabase* db = GetWinSearchDatabase("Srv1", "WS", "ANN", "pw");
  EXPECT_NE(db, nullptr);
  EXPECT_EQ(fake->Connects().size(), 2u);
}

}  // namespace
