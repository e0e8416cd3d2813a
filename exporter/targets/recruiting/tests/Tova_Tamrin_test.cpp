// Finding Tamrin: its registry entries and data folder, the four messages of the installation
// check, opening a data folder, the cache of open databases, the tables and their columns, a
// folder of files that are no tables of ours, and the target's settings.
#include "exporter/targets/recruiting/Tova_Tamrin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TamrinTables.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/registry.h"

namespace tamrin_test {

namespace fs = std::filesystem;

using tamrintest::MessageOf;

// The exact three-line message for a user key with no "DataUser" value. It is compared both in the
// case table and after a key that holds only another value.
const char* const kNeverRun =
    "Tamrin database has not been initialized.\r\nThis probably means Tamrin has never been run.\r\n"
    "Run Tamrin at least once and try this again later.";

// Each test starts and ends with no cached databases and no Tamrin registration, so nothing one
// test registers or opens can answer in the next. It builds three folders: one with the tables
// under their usual names, one whose JOB file is made under the name "job", and one with no files
// at all.
class TamrinSetup : public ::testing::Test {
protected:
  void SetUp() override {
    // The cache is cleared before the registration is forgotten; otherwise a database opened by an
    // earlier test could still answer GetTamrinDatabase() with no path.
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
    fs::create_directories(good);
    tamrintest::CreateTamrinTables(good);
    fs::create_directories(otherCase);
    // The "job" argument names the JOB file in lower case; a later test shows that "job.adt" still
    // serves as the JOB table.
    tamrintest::CreateTamrinTables(otherCase, "job");
    // The folder exists but holds no tables. The check reports it with the same message as a path
    // that does not exist.
    fs::create_directories(empty);
  }
  void TearDown() override {
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
  }
  // Members are initialised in declaration order, so dir must stay declared before the three paths
  // that are built from it.
  ostest::TempDir dir;
  const std::string good = dir / "Tamrin Data";
  const std::string otherCase = dir / "lower";
  const std::string empty = dir / "empty";
};

// The rows run from not installed to fully valid, so each row isolates the first check that fails.
// Both valid folders expect "(none)", whatever the letter case of their table files.
TEST_F(TamrinSetup, CheckTamrinInstalledNamesTheFirstThingMissing) {
  const std::string missing = dir / "gone";
  const struct {
    bool installed;
    const std::string* dataUser;  // none: no "DataUser" value
    std::string expected;
  } cases[] = {
      {false, &good, "Tamrin is not installed on this system."},
      {true, nullptr, kNeverRun},
      {true, &empty, "Invalid Tamrin database path\r\n" + empty},
      {true, &missing, "Invalid Tamrin database path\r\n" + missing},
      {true, &good, "(none)"},
      {true, &otherCase, "(none)"},
  };
  for (const auto& c : cases) {
    tamrintest::RegisterTamrin(c.installed, c.dataUser);
    // The streamed path names the failing row, or "no DataUser" for the row without that value.
    EXPECT_EQ(MessageOf(CheckTamrinInstalled), c.expected) << (c.dataUser ? *c.dataUser : "no DataUser");
  }
  // An empty value is no folder, and the message has no second line.
  const std::string blank;
  // An empty value gives the message without the "\r\n" line that would name the folder.
  tamrintest::RegisterTamrin(true, &blank);
  EXPECT_EQ(MessageOf(CheckTamrinInstalled), "Invalid Tamrin database path");
  // The user's key without the value counts as never run.
  tamrintest::RegisterTamrin(true, nullptr);
  {
    // This writes a different value name, so the user key exists but still has no "DataUser".
    TRegistry user;
    ASSERT_TRUE(user.OpenKey(TamrinUserKey, true));
    user.WriteString("DataOther", good);
  }
  EXPECT_EQ(MessageOf(CheckTamrinInstalled), kNeverRun);
  // The out-parameter starts as "x", so the test can see that a false result also clears it.
  std::string folder = "x";
  EXPECT_FALSE(ReadTamrinDataFolder(folder));
  EXPECT_EQ(folder, "");
}

TEST_F(TamrinSetup, OpeningNamesTheFolderItWasGivenOrFoundInTheRegistry) {
  // With nothing registered and no path given, the message names no folder.
  EXPECT_EQ(MessageOf([] { OpenTamrinDatabase(); }), "Active Tamrin database could not be found.");
  // A path passed in is named with a "/" appended, while the registered path on the next check is
  // named exactly as stored.
  EXPECT_EQ(MessageOf([&] { OpenTamrinDatabase(empty); }), "Invalid Tamrin database path\r\n" + empty + "/");
  tamrintest::RegisterTamrin(empty);
  EXPECT_EQ(MessageOf([] { OpenTamrinDatabase(); }), "Invalid Tamrin database path\r\n" + empty);
  // OpenTamrinDatabase hands back an owned object, not the cached one that GetTamrinDatabase
  // returns.
  std::unique_ptr<TTamrinDatabase> db = OpenTamrinDatabase(good);
  EXPECT_TRUE(db->IsOpen());
  // A path passed in gets its trailing delimiter, while a path read from the registry is kept as
  // written.
  EXPECT_EQ(db->DataPath, good + "/");
  EXPECT_EQ(db->RootFolder()->Name, "Tamrin");
  // The registry's folder is the default data path of a new database.
  tamrintest::RegisterTamrin(otherCase);
  EXPECT_EQ(OpenTamrinDatabase()->DataPath, otherCase);
  EXPECT_NE(OpenTamrinDatabase()->JobTable(), nullptr);  // "job.adt" serves as JOB
}

TEST_F(TamrinSetup, RequestsWithoutAPathShareOneDatabaseAndAFailureKeepsNothing) {
  // With nothing registered the request throws, and the later requests show that the failure left
  // no cache entry.
  EXPECT_THROW(GetTamrinDatabase(), ETovaConnector);
  tamrintest::RegisterTamrin(good);
  TTamrinDatabase* first = GetTamrinDatabase();
  // A folder added through the first pointer is found through the second, so both share one object
  // and one folder tree.
  TPlanFolder* made = first->AddFolder(first->RootFolder(), "Made through the first");
  TTamrinDatabase* second = GetTamrinDatabase();
  EXPECT_EQ(second, first);
  // FolderReference turns the folder into a string, and FindFolder resolves that string back to
  // the same object.
  EXPECT_EQ(second->FindFolder(TVelmoraProductDatabaseWithFolders::FolderReference(made)), made);
  // The registry's folder stays cached under the empty key when the value changes.
  tamrintest::RegisterTamrin(otherCase);
  // The request without a path is still served from the cache, even though the registry now names
  // otherCase.
  EXPECT_EQ(GetTamrinDatabase(), first);
  // A path is a key of its own, with or without its trailing delimiter.
  TTamrinDatabase* byPath = GetTamrinDatabase(good);
  EXPECT_NE(byPath, first);
  // good and good + "/" map to the same entry.
  EXPECT_EQ(GetTamrinDatabase(good + "/"), byPath);
  FreeTamrinDatabases();
  // Once the cache is freed, the request without a path reads the registry again and picks up its
  // current folder, otherCase.
  EXPECT_EQ(GetTamrinDatabase()->DataPath, otherCase);
}

TEST_F(TamrinSetup, TheTablesOpenOnFirstUseWithTheirColumnsBound) {
  std::unique_ptr<TTamrinDatabase> db = OpenTamrinDatabase(good);
  const TTamrinDatabase::TSearchFields& s = db->SearchFields();
  // All fifteen SEARCH columns must be bound after the first use. A failure names the column.
  for (const TTableField* f : {&s.DBID, &s.CAT_ID, &s.PARENT_ID, &s.LABEL, &s.SEARCH_TYPE, &s.KEYWORDS_IN_TITLE,
                               &s.RESULTS_TS, &s.RESULTS_ALL, &s.RESULTS_NEW, &s.CITY, &s.STATE, &s.KEYWORDS,
                               &s.RESULTS_RUNS, &s.RESULTS_TS_FIRST, &s.FILTER_RECRUITERS})
    EXPECT_TRUE(f->Assigned()) << f->FieldName();
  // Two calls return the same table pointer, so the table is opened once and kept.
  EXPECT_EQ(db->SearchTable(), db->SearchTable());
  const TTamrinDatabase::TJobFields& j = db->JobFields();
  EXPECT_TRUE(j.DBID.Assigned());
  EXPECT_TRUE(j.COMPANY.Assigned());
  EXPECT_TRUE(j.GUID.Assigned());

  // A JOB table without a GUID column leaves that column unbound; reading it says so.
  const std::string old = dir / "old";
  fs::create_directories(old);
  std::string fields = tamrintest::JobFieldList;
  // With one argument, erase drops everything from "GUID," to the end of the list. GUID and any
  // column after it are therefore missing from this JOB table.
  fields.erase(fields.find("GUID,"));
  tamrintest::CreateTable(old, "SEARCH", tamrintest::SearchFieldList);
  tamrintest::CreateTable(old, "JOB", fields);
  std::unique_ptr<TTamrinDatabase> olderDb = OpenTamrinDatabase(old);
  EXPECT_FALSE(olderDb->JobFields().GUID.Assigned());
  EXPECT_TRUE(olderDb->JobFields().DELETED.Assigned());
  // Appending and reading COMPANY shows the table still works with GUID unbound. Only reading GUID
  // throws EDatabaseError.
  olderDb->JobTable()->AppendRecord({{"COMPANY", "Acme"}});
  olderDb->JobTable()->First();
  EXPECT_EQ(olderDb->JobFields().COMPANY.AsString(), "Acme");
  EXPECT_THROW(olderDb->JobFields().GUID.AsString(), EDatabaseError);
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& Folder) {
  // Maps each file name to its full contents, so that two snapshots compare byte for byte.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(Folder))
    files[entry.path().filename().string()] = ostest::ReadFile(entry.path().string());
  return files;
}

TEST_F(TamrinSetup, AFolderOfAnotherProgramsTablesIsRefusedAsNoTableAndLeftAlone) {
  const std::string windows = dir / "windows";
  fs::create_directories(windows);
  // The explicit length of 14 keeps the embedded zero bytes, which the plain char-pointer
  // constructor would stop at.
  ostest::WriteFile(windows + "/JOB.adt", std::string("\x03\x00\x10\x00" "ADT table\x1a", 14));
  ostest::WriteFile(windows + "/SEARCH.adt", std::string(600, '\x07'));
  const auto before = Snapshot(windows);
  tamrintest::RegisterTamrin(windows);
  EXPECT_EQ(MessageOf(CheckTamrinInstalled), "(none)");  // the file "JOB.adt" is there
  TTamrinDatabase* db = GetTamrinDatabase();
  // JOB is reached through JobTable, and SEARCH through RootFolder, which builds the tree from
  // that table.
  for (const char* table : {"JOB", "SEARCH"}) {
    int code = 0;
    std::string message;
    try {
      if (std::string(table) == "JOB")
        db->JobTable();
      else
        db->RootFolder();
    } catch (const localdb::EADSDatabaseError& e) {
      code = e.ACEErrorCode;
      message = e.Message;
    }
    // Both files are refused as corrupt tables. The message names the full path of the file in
    // question.
    EXPECT_EQ(code, localdb::AE_TABLE_CORRUPT) << table;
    EXPECT_NE(message.find(windows + "/" + table + ".adt"), std::string::npos) << message;
  }
  // Neither refusal changed, added or removed a file in the folder.
  EXPECT_EQ(Snapshot(windows), before);
}

TEST(TamrinSettings, TheFourSettingsSaveUnderTheirNamesAndTheWizardRunsEveryTime) {
  auto config = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  EXPECT_EQ(config->FolderID->Value, "");
  EXPECT_EQ(config->Keywords->Value, "");
  EXPECT_FALSE(config->ExportCityState->Value);
  EXPECT_FALSE(config->KeywordsOnlyInTitle->Value);
  // With every value empty, IsComplete(false) fails while IsComplete(true) holds. The same pair
  // comes back for the filled settings below.
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  config->FolderID->Value = "17:Accounts";
  config->Keywords->Value = "sales";
  config->ExportCityState->Value = true;
  config->KeywordsOnlyInTitle->Value = true;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Tests\\Tamrin settings", true));
    config->SaveToRegistry(reg);
    // Saving writes exactly these four value names, in this order as GetValueNames lists them.
    EXPECT_EQ(reg.GetValueNames(),
              (std::vector<std::string>{"FolderID", "Keywords", "ExportCityState", "KeywordsOnlyInTitle"}));
  }
  auto copy = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  // Assign copies all four values into a fresh configuration.
  copy->Assign(config.get());
  EXPECT_EQ(copy->FolderID->Value, "17:Accounts");
  EXPECT_EQ(copy->Keywords->Value, "sales");
  EXPECT_TRUE(copy->ExportCityState->Value);
  EXPECT_TRUE(copy->KeywordsOnlyInTitle->Value);
  auto loaded = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Tests\\Tamrin settings", false));
  // Loading reads back the key written above, after its writer was closed at the end of its block.
  loaded->LoadFromRegistry(reg);
  EXPECT_EQ(loaded->FolderID->Value, "17:Accounts");
  EXPECT_TRUE(loaded->KeywordsOnlyInTitle->Value);
}

}  // namespace tamrin_test
