/*
 * Drives the ADS connector's Maintain against tables in a temporary folder, with each outcome read
 * back from the files and from what the fixture records. The fixture attaches the connector to a
 * controller and collects shown errors, connect and disconnect events, status lines and progress
 * values. It also hands the connector its own table and query as utility objects. Tests declare
 * tables through Lists, seed or damage the files, run maintenance, and reopen tables through
 * `check` to inspect fields, indexes and record counts. Recent paths and the last check day are
 * read from the registry key below.
 */
#include "exporter/core/ixoDBConnectorAds.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "exporter/core/XELTTargetHooks.h"
#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Shared by every test here; maintenance writes the recent path and db_last_check under it.
constexpr char kSettings[] = "Software\\Velmora Technologies\\Exporter\\DBMaintainTest";

class MaintainTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Errors go to `shown` instead of a dialog; TearDown clears the hook so nothing writes into a
    // destroyed fixture.
    SetShowErrorHook([this](const std::string& m) { shown.push_back(m); });
    controller.SetConnector(&connector);
    controller.Path = dir.path();
    controller.RegistrySettingsPath = kSettings;
    controller.OnRequestConnect = [this](TObject*) { events.push_back("connect"); };
    controller.OnRequestDisconnect = [this](TObject*) { events.push_back("disconnect"); };
    // Empty text means a bare progress value, recorded along with whether it came off the main
    // thread. Other text is stored with the percentage appended, for example "Completed. 100",
    // which is the form Saw matches.
    controller.OnStatusUpdate = [this](TObject*, const std::string& text, int pct) {
      if (text.empty()) {
        progress.push_back(pct);
        if (std::this_thread::get_id() != mainId) offMain = true;
      } else {
        statuses.push_back(text + " " + std::to_string(pct));
      }
    };
    // The connector does its table and query work through these fixture objects, which open files
    // in the temporary folder.
    connector.OnRequestUtilityObjects = [this](TObject*, localdb::TAdsTable*& t, localdb::TAdsQuery*& q) {
      t = &table;
      q = &query;
    };
    table.DatabaseName = dir.path();
    query.DatabaseName = dir.path();
  }
  void TearDown() override { SetShowErrorHook(nullptr); }

  // Two fields and a NAME index over both; a table name can be passed so one layout serves several
  // tables.
  TixoTable* Lists(const std::string& name = "Lists") {
    TixoTable* t = controller.AddTable(name);
    t->Fields.Add(TixoField("ServerID", ftInteger));
    t->Fields.Add(TixoField("Name", ftString, 50));
    t->Indexes.Add(TixoIndex("NAME", "ServerID;Name"));
    return t;
  }
  // Rows hold ServerID i and Name "n" followed by i, so the first row's Name is "n0".
  void AddRows(const std::string& name, int n) {
    localdb::TAdsTable t;
    t.DatabaseName = dir.path();
    t.TableName = name;
    t.Open();
    for (int i = 0; i < n; ++i) t.AppendRecord({{"ServerID", std::to_string(i)}, {"Name", "n" + std::to_string(i)}});
  }
  // Closes `check` first, so the table opened by an earlier call is released before another is
  // opened.
  localdb::TAdsTable& Reopen(const std::string& name) {
    check.Close();
    check.DatabaseName = dir.path();
    check.TableName = name;
    check.Open();
    return check;
  }
  bool Saw(const std::string& status) const {
    for (const std::string& s : statuses)
      if (s == status) return true;
    return false;
  }

  ostest::TempDir dir;
  TixoDBConnectorAds connector;
  TixoDBController controller;
  localdb::TAdsTable table, check;
  localdb::TAdsQuery query;
  std::vector<std::string> shown, events, statuses;
  std::vector<int> progress;
  std::thread::id mainId = std::this_thread::get_id();
  bool offMain = false;
};

// Maintain reports the first missing event, in the order connect, disconnect, utility objects.
// Each pass supplies the event just named so the next one surfaces. No table file exists
// afterwards, so the checks come before any table work.
TEST_F(MaintainTest, MissingEventsAreNamedInOrder) {
  controller.OnRequestConnect = nullptr;
  controller.OnRequestDisconnect = nullptr;
  connector.OnRequestUtilityObjects = nullptr;
  const char* expected[] = {"RequestConnect is required for this operation",
                            "RequestDisconnect is required for this operation",
                            "RequestUtilityObjects is required for this operation"};
  for (int step = 0; step < 3; ++step) {
    try {
      connector.Maintain(false, false);
      FAIL();
    } catch (const EixoDBError& e) {
      EXPECT_EQ(e.Message, expected[step]);
    }
    if (step == 0) controller.OnRequestConnect = [](TObject*) {};
    if (step == 1) controller.OnRequestDisconnect = [](TObject*) {};
  }
  EXPECT_TRUE(fileutils::DirectoryExists(dir.path()));
  EXPECT_FALSE(fileutils::FileExists(dir / "Lists.adt"));
}

// Two disconnects and then one connect are expected, with progress ending at 100 on the main
// thread. A new controller on the same key sees the folder as its most recent path.
TEST_F(MaintainTest, MissingTableIsCreatedThenReindexedAndTheDatabaseReconnected) {
  Lists();
  EXPECT_TRUE(connector.Maintain(false, false));
  EXPECT_TRUE(shown.empty()) << shown.front();
  localdb::TAdsTable& t = Reopen("Lists");
  EXPECT_EQ(t.FieldDefs().size(), 2u);
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  EXPECT_TRUE(Saw("Reindexing table \"Lists\" 0"));
  EXPECT_TRUE(Saw("Connecting to database... 0"));
  EXPECT_EQ(statuses.back(), "Completed. 100");
  EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "disconnect", "connect"}));
  // The progress of the worker arrived on this (the main) thread.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_FALSE(offMain);
  TixoDBController recent;
  recent.RegistrySettingsPath = kSettings;
  EXPECT_EQ(recent.RecentPaths().front(), dir.path());
}

// A definition that matches the file leaves the table unmodified. Adding a memo field and widening
// Name to 80 makes Maintain modify the table while keeping its three rows in place.
TEST_F(MaintainTest, MatchingFieldsChangeNothingAndANewFieldIsAddedWithTheRowsKept) {
  TixoTable* def = Lists();
  ASSERT_TRUE(controller.CreateTables());
  AddRows("Lists", 3);
  connector.Maintain(false, true);
  EXPECT_FALSE(Saw("Modifying table \"Lists\" 0"));
  EXPECT_FALSE(Saw("Reindexing table \"Lists\" 0"));  // check only

  def->Fields.Add(TixoField("Description", ftMemo));
  def->Fields.Items(1)->Size = 80;
  connector.Maintain(false, true);
  EXPECT_TRUE(Saw("Modifying table \"Lists\" 0"));
  EXPECT_TRUE(shown.empty()) << shown.front();
  localdb::TAdsTable& t = Reopen("Lists");
  ASSERT_EQ(t.FieldDefs().size(), 3u);
  EXPECT_EQ(t.FieldDefs()[1].Size, 80);
  EXPECT_EQ(t.FieldDefs()[2].DataType, ftMemo);
  EXPECT_EQ(t.RecordCount(), 3);
  t.First();
  EXPECT_EQ(t.FieldByName("Name").AsString(), "n0");
}

// Dropping the index through SQLite makes a plain open fail with AE_INDEX_CORRUPT; Maintain must
// rebuild NAME and keep all five rows.
TEST_F(MaintainTest, DamagedIndexIsRebuilt) {
  Lists();
  ASSERT_TRUE(controller.CreateTables());
  AddRows("Lists", 5);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "Lists.adt").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP INDEX adt_idx_name", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  {
    localdb::TAdsTable t;
    t.DatabaseName = dir.path();
    t.TableName = "Lists";
    try {
      t.Open();
      FAIL();
    } catch (const localdb::EADSDatabaseError& e) {
      EXPECT_EQ(e.ACEErrorCode, localdb::AE_INDEX_CORRUPT);
    }
  }
  connector.Maintain(false, false);
  EXPECT_TRUE(shown.empty()) << shown.front();
  localdb::TAdsTable& t = Reopen("Lists");
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  EXPECT_EQ(t.IndexDefs()[0].Name, "NAME");
  EXPECT_EQ(t.RecordCount(), 5);
}

// Mode 1 packs tables. A table whose name holds CACHE, and one marked ClearOnCheck, end up empty,
// while Lists keeps its four rows.
TEST_F(MaintainTest, CompactPacksAndEmptiesCacheTablesInAnyCase) {
  Lists("Lists");
  Lists("ListCACHEdata");
  TixoTable* cleared = Lists("Cleared");
  cleared->ClearOnCheck = true;
  ASSERT_TRUE(controller.CreateTables());
  for (const char* name : {"Lists", "ListCACHEdata", "Cleared"}) AddRows(name, 4);
  controller.Maintain(1, false);
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_TRUE(Saw("Packing table \"Lists\" 0"));
  EXPECT_TRUE(Saw("Packing table \"ListCACHEdata\" 0"));
  EXPECT_EQ(Reopen("Lists").RecordCount(), 4);
  EXPECT_EQ(Reopen("ListCACHEdata").RecordCount(), 0);
  EXPECT_EQ(Reopen("Cleared").RecordCount(), 0);
}

// A password table is refused with a message and no file. A file that is not a table raises an
// error shown with its class and code. The Plain table is still built, and the run still
// completes.
TEST_F(MaintainTest, FailuresOfOneTableAreShownAndTheOthersGoOn) {
  TixoTable* secret = Lists("Secret");
  secret->Password = "pw";
  Lists("Plain");
  std::ofstream(dir / "Broken.adt") << "no table";
  Lists("Broken");
  controller.Maintain(0, false);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "[Secret]:Encrypted tables are not supported by this database layer");
  EXPECT_EQ(shown[1].rfind("EADSDatabaseError/7008: ", 0), 0u) << shown[1];
  EXPECT_FALSE(fileutils::FileExists(dir / "Secret.adt"));
  EXPECT_EQ(Reopen("Plain").IndexDefs().size(), 1u);
  EXPECT_EQ(statuses.back(), "Completed. 100");
}

// The stored value counts days from 30 December 1899, so 30 December 1899 is 0 and 1 January 1900
// is 2; it is written as a decimal string.
TEST_F(MaintainTest, LastCheckIsTodaysDayNumber) {
  Lists();
  connector.Maintain(false, true);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  year_month_day today{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                       day(static_cast<unsigned>(local.tm_mday))};
  long expected = (sys_days(today) - sys_days(year(1899) / December / 30)).count();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, false));
  EXPECT_EQ(reg.ReadString("db_last_check"), std::to_string(expected));
}

// Each field becomes name, type word, size and 0, ended by ';'. A type with no word, such as
// ftGuid here, leaves the word empty. The alter and create words for small integers differ.
TEST(TixoDBConnectorAds, FieldDefinitionsUseTheCreationWords) {
  TixoTable t("T");
  t.Fields.Add(TixoField("ID", ftAutoInc, 1));
  t.Fields.Add(TixoField("Name", ftString, 128));
  t.Fields.Add(TixoField("When", ftTimeStamp));
  t.Fields.Add(TixoField("Odd", ftGuid));
  EXPECT_EQ(TixoDBConnectorAds::BuildFieldDefinitions(t), "ID,AUTOINC,1,0;Name,CHARACTER,128,0;When,TIMESTAMP,0,0;Odd,,0,0;");
  EXPECT_EQ(TixoDBConnectorAds::AlterTypeWord(ftSmallint), "SHORT");
  EXPECT_EQ(TixoDBConnectorAds::CreateTypeWord(ftSmallint), "SHORTINT");
}

// With no hooks set a form call throws. The management hook receives the controller the connector
// is attached to. ChooseDataFolder still throws because its hook is null, and SetDBFormHooks({})
// resets the hooks for later tests.
TEST(TixoDBConnectorAds, FormsAreReachedThroughTheirHooks) {
  TixoDBConnectorAds conn;
  TixoDBController c;
  c.SetConnector(&conn);
  EXPECT_THROW(conn.ShowManagementForm(), EixoDBError);
  TixoDBController* seen = nullptr;
  SetDBFormHooks({[&](TixoDBController& x) { seen = &x; }, nullptr, nullptr});
  conn.ShowManagementForm();
  EXPECT_EQ(seen, &c);
  EXPECT_THROW(conn.ChooseDataFolder(), EixoDBError);
  SetDBFormHooks({});
}

}  // namespace
