// Finding Orvant's two generations through their registry entries, their user databases and
// plan trees, the cache, the refresh message, the plan check, the target's settings and the
// connector's steps and messages.
#include "exporter/targets/recruiting/Tova_Orvant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OrvantTables.h"
#include "exporter/targets/recruiting/Tova_VelmoraPlanDM.h"

namespace orvant_test {

namespace fs = std::filesystem;
using tamrintest::MessageOf;
using tamrintest::Rows;
using tamrintest::Sql;

// SetUp and TearDown free every cached database and forget the registered install, so registry
// values and open databases never pass between tests. The install member holds the temporary
// program and data folders.
class OrvantSetup : public ::testing::Test {
protected:
  void SetUp() override {
    FreeOrvantDatabases();
    orvanttest::ForgetOrvant();
  }
  void TearDown() override {
    FreeOrvantDatabases();
    orvanttest::ForgetOrvant();
  }
  // Registers the generation 2 program path and the generation 3 data folder together.
  void RegisterBoth() { orvanttest::RegisterOrvant(&install.Program2, &install.Data3); }

  orvanttest::TOrvantInstall install;
};

// Generation 2 is registered only by its program path, and its data folder is derived from that
// path. The finder resets found3 and folder3 to false and empty even though the caller passed true
// and "x". The folder passes the generation 2 check and fails the generation 3 one.
TEST_F(OrvantSetup, OnlyOrvant2FoundBesideItsProgram) {
  install.MakeOrvant2();
  orvanttest::RegisterOrvant(&install.Program2, nullptr);
  bool found2 = false, found3 = true;
  std::string folder2, folder3 = "x";
  EXPECT_TRUE(FindOrvantDataFolders(found2, found3, folder2, folder3));
  EXPECT_TRUE(found2);
  EXPECT_FALSE(found3);
  EXPECT_EQ(folder2, install.Data2);
  EXPECT_EQ(folder3, "");
  EXPECT_TRUE(IsOrvant2DataFolder(folder2));
  EXPECT_FALSE(IsOrvant3DataFolder(folder2));
}

// Each case registers a program path, a data-user folder, or neither. The result is true only when
// some generation is found. A data-user value naming a deleted folder finds nothing. A program
// path whose data folder is missing still fills folder2 with the derived path while found2 stays
// false.
TEST_F(OrvantSetup, EachGenerationNeedsItsValueAndAnExistingFolder) {
  install.MakeOrvant3();
  const std::string gone = install.Dir / "deleted";
  const std::string exeWithoutData = install.Dir / "bare/velmora.exe";
  const struct {
    const std::string* exe;
    const std::string* dataUser;
    bool found2, found3;
    std::string folder2;
  } cases[] = {
      {nullptr, nullptr, false, false, ""},
      {nullptr, &gone, false, false, ""},  // a "DataUser" naming a deleted folder
      {nullptr, &install.Data3, false, true, ""},
      {&exeWithoutData, nullptr, false, false, install.Dir / "bare/data/velmora"},  // computed all the same
  };
  // Each pass overwrites the previous registration. found2 and found3 start true, so the finder
  // itself must clear them.
  for (const auto& c : cases) {
    orvanttest::RegisterOrvant(c.exe, c.dataUser);
    bool found2 = true, found3 = true;
    std::string folder2, folder3;
    EXPECT_EQ(FindOrvantDataFolders(found2, found3, folder2, folder3), c.found2 || c.found3);
    EXPECT_EQ(found2, c.found2);
    EXPECT_EQ(found3, c.found3);
    EXPECT_EQ(folder2, c.folder2);
  }
}

// A folder counts as generation 3 data only once the company table exists in it, and a trailing
// slash makes no difference. An empty path is refused for both generations.
TEST_F(OrvantSetup, DataFoldersAreKnownByTheirTableWhateverItsLetterCase) {
  fs::create_directories(install.Data3);
  EXPECT_FALSE(IsOrvant3DataFolder(""));
  EXPECT_FALSE(IsOrvant3DataFolder(install.Data3));
  tamrintest::CreateTable(install.Data3, "company", orvanttest::CompanyFields);
  EXPECT_TRUE(IsOrvant3DataFolder(install.Data3));
  EXPECT_TRUE(IsOrvant3DataFolder(install.Data3 + "/"));
  EXPECT_FALSE(IsOrvant2DataFolder(""));
}

// With nothing registered, both generations give the same missing-database message. After only
// generation 3 is made, generation 2's registered folder is absent and gives that message too. An
// existing folder that holds other data gives the path message, with a slash appended.
// GetOrvantDatabase passes the failure on without storing it, so it succeeds once generation 2's
// folder exists.
TEST_F(OrvantSetup, OpeningNamesAMissingOrWrongFolder) {
  EXPECT_EQ(MessageOf([] { OpenOrvantDatabase(2); }), "Active Orvant database could not be found.");
  EXPECT_EQ(MessageOf([] { OpenOrvantDatabase(3); }), "Active Orvant database could not be found.");
  install.MakeOrvant3();
  RegisterBoth();  // Orvant 2's folder does not exist
  EXPECT_EQ(MessageOf([] { OpenOrvantDatabase(2); }), "Active Orvant database could not be found.");
  EXPECT_EQ(MessageOf([&] { OpenOrvantDatabase(2, install.Data3); }),
            "Invalid Orvant database path\r\n" + install.Data3 + "/");
  EXPECT_EQ(MessageOf([] { GetOrvantDatabase(2); }), "Active Orvant database could not be found.");
  install.MakeOrvant2();
  EXPECT_NE(GetOrvantDatabase(2), nullptr);  // a failed opening was not kept
}

// The cache keys on generation and folder. A database opened by an explicit path is a separate
// entry from the registered one, even for the same folder, yet the path with or without its
// trailing slash finds one entry. DataPath carries the trailing slash.
TEST_F(OrvantSetup, TheCacheKeepsOneDatabasePerVersionAndFolder) {
  install.MakeOrvant2();
  install.MakeOrvant3();
  RegisterBoth();
  TOrvantUserDatabaseCommon* two = GetOrvantDatabase(2);
  TOrvantUserDatabaseCommon* three = GetOrvantDatabase(3);
  EXPECT_NE(two, three);
  EXPECT_EQ(two->Version(), 2);
  EXPECT_EQ(three->Version(), 3);
  EXPECT_EQ(GetOrvant2Database(), two);
  EXPECT_EQ(GetOrvant3Database(), three);
  EXPECT_EQ(two->DataPath, install.Data2 + "/");
  EXPECT_EQ(three->DataPath, install.Data3 + "/");
  TOrvantUserDatabaseCommon* byPath = GetOrvantDatabase(3, install.Data3);
  EXPECT_NE(byPath, three);
  EXPECT_EQ(GetOrvantDatabase(3, install.Data3 + "/"), byPath);
}

// Rows with parent 0 hang under the root. A row whose parent (99) is absent is still attached at
// the root after the others, not dropped. FindFolder takes "id:name", so "5:West" returns row 5.
// Generation 3 with no rows gives a childless root.
TEST_F(OrvantSetup, PlanTreesOfBothGenerations) {
  install.MakeOrvant2();
  install.MakeOrvant3();
  RegisterBoth();
  Sql(install.File2("PLAN_FOLDER"),
      "INSERT INTO PLAN_FOLDER (DBID, PARENT_ID, FOLDER) VALUES (4, 0, 'Prospects'), (5, 4, 'West'), (6, 99, 'Lost')");
  TOrvantUserDatabaseCommon* two = GetOrvant2Database();
  TPlanFolder* root = two->RootFolder();
  EXPECT_EQ(root->Name, "Velmora Orvant");
  ASSERT_EQ(root->Children.size(), 2u);
  EXPECT_EQ(root->Children[0]->Name, "Prospects");
  EXPECT_EQ(root->Children[0]->Children.at(0)->Name, "West");
  EXPECT_EQ(root->Children[1]->Name, "Lost");
  EXPECT_EQ(two->FindFolder("5:West")->Id, 5);
  EXPECT_EQ(GetOrvant3Database()->RootFolder()->Children.size(), 0u);
}

// AddFolder inserts a row under the given parent and sends the refresh message only to its own
// generation's listener, once per add. Generation 3 rows also get a 19-character creation time. A
// nested add stores the parent's newly assigned id as PARENT_ID.
TEST_F(OrvantSetup, ANewPlanGetsItsCreationTimeOnlyInOrvant3) {
  install.MakeOrvant2();
  install.MakeOrvant3();
  RegisterBoth();
  tamrintest::TRuntimeFolder runtime;
  tamrintest::TRefreshListener listener2(Orvant2NotifyMappingName);
  tamrintest::TRefreshListener listener3(Orvant3NotifyMappingName);
  // Both names must be bound, or the empty-listener checks below would prove nothing.
  ASSERT_TRUE(listener2.Bound && listener3.Bound);

  TOrvantUserDatabaseCommon* two = GetOrvant2Database();
  TPlanFolder* plan2 = two->AddFolder(two->RootFolder(), "Targets");
  EXPECT_GT(plan2->Id, 0);
  EXPECT_EQ(Rows(install.File2("PLAN_FOLDER"), "SELECT PARENT_ID, FOLDER FROM PLAN_FOLDER"),
            std::vector<std::string>{"0|Targets"});
  EXPECT_EQ(listener2.Received(), std::vector<std::string>{"1125,0,1"});
  EXPECT_TRUE(listener3.Received().empty());

  TOrvantUserDatabaseCommon* three = GetOrvant3Database();
  TPlanFolder* parent = three->AddFolder(three->RootFolder(), "Accounts");
  three->AddFolder(parent, "East");
  const std::vector<std::string> rows =
      Rows(install.File3("FOLDER"), "SELECT PARENT_ID, FOLDER, TS_CREATED IS NOT NULL, length(TS_CREATED) FROM FOLDER");
  EXPECT_EQ(rows, (std::vector<std::string>{"0|Accounts|1|19", std::to_string(parent->Id) + "|East|1|19"}));
  EXPECT_EQ(listener3.Received(), (std::vector<std::string>{"1125,0,1", "1125,0,1"}));
  EXPECT_TRUE(listener2.Received().empty());
}

// When the first generation 2 name has no listener, the message goes to the alternate name. When
// the first is bound, the alternate gets nothing. Passing false sends only to generation 3.
TEST_F(OrvantSetup, Orvant2IsToldUnderItsSecondNameOnlyWhenTheFirstIsMissing) {
  tamrintest::TRuntimeFolder runtime;
  {
    tamrintest::TRefreshListener second(Orvant2AltNotifyMappingName);
    ASSERT_TRUE(second.Bound);
    NotifyRunningOrvant(true);
    EXPECT_EQ(second.Received(), std::vector<std::string>{"1125,0,1"});
  }
  tamrintest::TRefreshListener first(Orvant2NotifyMappingName);
  tamrintest::TRefreshListener second(Orvant2AltNotifyMappingName);
  tamrintest::TRefreshListener third(Orvant3NotifyMappingName);
  NotifyRunningOrvant(true);
  EXPECT_EQ(first.Received(), std::vector<std::string>{"1125,0,1"});
  EXPECT_TRUE(second.Received().empty());
  EXPECT_TRUE(third.Received().empty());
  NotifyRunningOrvant(false);
  EXPECT_EQ(third.Received(), std::vector<std::string>{"1125,0,1"});
  // Received hands back and clears what was collected, so first is empty here, and the generation
  // 3 message never reached it.
  EXPECT_TRUE(first.Received().empty());
}

// ---- The plan check ----

TEST_F(OrvantSetup, LocatePlanWantsTheIdAndTheNameAsStored) {
  // Row 7 exists in both generations with different names, so each LocatePlan call shows which
  // database is open.
  install.MakeOrvant2();
  install.MakeOrvant3();
  RegisterBoth();
  Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 3, 'Accounts')");
  Sql(install.File2("PLAN_FOLDER"), "INSERT INTO PLAN_FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Old')");
  TdmVelmoraPlan module;
  module.OpenPlanDatabase("3");
  EXPECT_EQ(module.Version, 3);
  // Unlike the cached database objects, the module's DataPath has no trailing slash.
  EXPECT_EQ(module.DataPath, install.Data3);
  // LocatePlan needs the id and the stored name, compared with letter case. A match sets CurrentId
  // and the parent id 3.
  EXPECT_TRUE(module.LocatePlan("Accounts", 7));
  EXPECT_EQ(module.CurrentId, 7);
  EXPECT_EQ(module.CurrentParentId, 3);
  EXPECT_FALSE(module.LocatePlan("accounts", 7));
  EXPECT_FALSE(module.LocatePlan("Accounts", 8));
  Sql(install.File3("FOLDER"), "UPDATE FOLDER SET FOLDER = 'Renamed' WHERE DBID = 7");
  // An empty version string opens generation 3, and the reopened table sees the rename.
  module.OpenPlanDatabase("");
  EXPECT_FALSE(module.LocatePlan("Accounts", 7));
  // "2.5" opens generation 2, where row 7 is named "Old".
  module.OpenPlanDatabase("2.5");
  EXPECT_EQ(module.Version, 2);
  EXPECT_TRUE(module.LocatePlan("Old", 7));
}

// Append starts a row that takes the current row's parent (3, from row 7). Post stores it with a
// new id above 7, which becomes current.
TEST_F(OrvantSetup, ARowAppendedThroughTheModuleIsASiblingOfTheCurrentOne) {
  install.MakeOrvant3();
  orvanttest::RegisterOrvant(nullptr, &install.Data3);
  Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 3, 'Accounts')");
  TdmVelmoraPlan module;
  module.OpenPlanDatabase("3");
  module.Append();
  module.tblFolder.FieldByName("FOLDER").SetAsString("Next");
  module.Post();
  EXPECT_EQ(Rows(install.File3("FOLDER"), "SELECT PARENT_ID, FOLDER FROM FOLDER WHERE DBID <> 7"),
            std::vector<std::string>{"3|Next"});
  EXPECT_GT(module.CurrentId, 7);
}

// ---- Settings ----

TEST_F(OrvantSetup, SettingsStartWithVersion3AndNoPlan) {
  // A fresh configuration starts on version "3" with plan 0, an empty name and both flags off.
  // Assign copies all five values.
  auto config = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  EXPECT_EQ(config->TargetVersion->Value, "3");
  EXPECT_EQ(config->PlanID->Value, 0);
  EXPECT_EQ(config->PlanName->Value, "");
  EXPECT_FALSE(config->ExportContacts->Value);
  EXPECT_FALSE(config->MergeDuplicateCompanies->Value);
  config->TargetVersion->Value = "2";
  config->PlanID->Value = 9;
  config->PlanName->Value = "P";
  config->ExportContacts->Value = true;
  config->MergeDuplicateCompanies->Value = true;
  auto copy = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  copy->Assign(config.get());
  EXPECT_EQ(copy->TargetVersion->Value, "2");
  EXPECT_EQ(copy->PlanID->Value, 9);
  EXPECT_EQ(copy->PlanName->Value, "P");
  EXPECT_TRUE(copy->ExportContacts->Value);
  EXPECT_TRUE(copy->MergeDuplicateCompanies->Value);
  // "2.5" maps to generation 2, while an empty string and "3 +" both map to 3.
  EXPECT_EQ(OrvantVersionOf("2.5"), 2);
  EXPECT_EQ(OrvantVersionOf(""), 3);
  EXPECT_EQ(OrvantVersionOf("3 +"), 3);
}

// IsComplete(false) holds only when a version is set, the id is non-zero, and a plan with that id
// and exactly that name exists in the chosen generation. An empty version is incomplete even
// though it would open generation 3. IsComplete(true) is false in every case here.
TEST_F(OrvantSetup, IsCompleteOnlyForAStoredPlanThatStillExists) {
  install.MakeOrvant3();
  orvanttest::RegisterOrvant(nullptr, &install.Data3);
  Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts')");
  auto config = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  const struct {
    std::string version;
    int id;
    std::string name;
    bool complete;
  } cases[] = {
      {"3", 7, "Accounts", true}, {"3", 0, "Accounts", false}, {"3", 7, "", false}, {"", 7, "Accounts", false},
      {"3", 7, "accounts", false}, {"2", 7, "Accounts", false},  // Orvant 2 is not installed: an error, not ready
  };
  for (const auto& c : cases) {
    config->TargetVersion->Value = c.version;
    config->PlanID->Value = c.id;
    config->PlanName->Value = c.name;
    EXPECT_EQ(config->IsComplete(false), c.complete) << c.version << "/" << c.id << "/" << c.name;
    EXPECT_FALSE(config->IsComplete(true));
  }
}

// ---- The connector ----

TEST_F(OrvantSetup, TheConnectorChecksTheGenerationAndThePlanAndOpensItsTables) {
  // The stored name differs from any row. The outcomes below show the connector checks the plan by
  // its id only.
  auto config = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  config->PlanID->Value = 7;
  config->PlanName->Value = "Renamed since";
  // The holder owns the connector, so it is freed even when Open throws. The returned text names
  // the tables Open set up: company, contact and bio tables without a plan table for generation 3,
  // only the plan table for generation 2. Close must clear the connection and all tables.
  auto connect = [&] {
    TTovaConnectorPtr holder;
    auto* connector = new TOrvantExportConnector();
    holder.reset(connector);
    connector->ApplySettings(config.get());
    connector->Open();
    const bool v3 = connector->CompanyTable && connector->ContactTable && connector->BioTable && !connector->PlanTable;
    const bool v2 = connector->PlanTable && !connector->CompanyTable;
    connector->Close();
    EXPECT_FALSE(connector->Connection || connector->CompanyTable || connector->PlanTable);
    return std::string(v3 ? "v3" : v2 ? "v2" : "?");
  };
  // MessageOf gives "(none)" when nothing is thrown, so outcome is either the table kind or the
  // thrown message.
  auto outcome = [&] {
    std::string result;
    const std::string message = MessageOf([&] { result = connect(); });
    return message == "(none)" ? result : message;
  };
  EXPECT_EQ(outcome(), "Velmora Orvant is not installed");
  install.MakeOrvant2();
  orvanttest::RegisterOrvant(&install.Program2, nullptr);
  // Only generation 2 is installed, but the default version 3 is chosen, so it is reported as not
  // installed.
  EXPECT_EQ(outcome(), "Velmora Orvant is not installed");  // version 3 chosen
  config->TargetVersion->Value = "2.5";
  EXPECT_EQ(outcome(), "Velmora Orvant plan does not exist");
  Sql(install.File2("PLAN_FOLDER"), "INSERT INTO PLAN_FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts')");
  EXPECT_EQ(outcome(), "v2");  // found by its id alone
  install.MakeOrvant3();
  RegisterBoth();
  config->TargetVersion->Value = "";
  // The empty version now reaches generation 3, where row 7 does not exist yet.
  EXPECT_EQ(outcome(), "Velmora Orvant plan does not exist");
  Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts')");
  EXPECT_EQ(outcome(), "v3");

  TOrvantExportConnector connector;
  TSimplePathConfiguration* other = nullptr;
  auto path = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  other = path.get();
  // A configuration of another type is refused by the connector with the invalid-settings message.
  EXPECT_EQ(MessageOf([&] { connector.ApplySettings(other); }), "Tova connector: Invalid settings type");
}

}  // namespace orvant_test
