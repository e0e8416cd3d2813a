/*
 * Checks that the user database gets its ProspectLists and Servers tables, and that each table is
 * made only when it is missing. Modification times show whether a table file was rewritten. Also
 * checks that the user data folder comes from the registry. When no folder is stored, it comes
 * from a default under XDG_DATA_HOME, which is then written back.
 */
#include "exporter/core/UserData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Registry key holding the stored UserData folder; the tests delete it so each starts without a
// stored path.
constexpr char kPaths[] = "Software\\Velmora Technologies\\Exporter\\Paths";

// Uses EXPECT rather than ASSERT because the helper returns a value.
struct timespec ModTime(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return st.st_mtim;
}

// Both seconds and nanoseconds must match for a file to count as untouched.
bool Same(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

TEST(EnsureUserDatabase, CreatesOnlyTheMissingTables) {
  ostest::TempDir dir;
  EnsureUserDatabase(dir.path());
  ASSERT_TRUE(fileutils::FileExists(dir / "ProspectLists.adt"));
  ASSERT_TRUE(fileutils::FileExists(dir / "Servers.adt"));
  {
    localdb::TAdsTable t;
    t.DatabaseName = dir.path();
    t.TableName = "ProspectLists";
    t.Open();
    ASSERT_EQ(t.FieldDefs().size(), 7u);
    EXPECT_EQ(t.FieldDefs()[6].DataType, ftMemo);
    ASSERT_EQ(t.IndexDefs().size(), 1u);
    EXPECT_EQ(t.IndexDefs()[0].Expression, "ServerID;Name");
    t.AppendRecord({{"Name", "kept"}});
    localdb::TAdsTable s;
    s.DatabaseName = dir.path();
    s.TableName = "Servers";
    s.Open();
    EXPECT_EQ(s.FieldDefs()[0].DataType, ftAutoInc);
    EXPECT_EQ(s.FieldDefs()[1].Size, 128);
  }
  auto lists = ModTime(dir / "ProspectLists.adt");
  auto servers = ModTime(dir / "Servers.adt");
  // A second call with both tables present must leave both files untouched.
  EnsureUserDatabase(dir.path());
  EXPECT_TRUE(Same(lists, ModTime(dir / "ProspectLists.adt")));
  EXPECT_TRUE(Same(servers, ModTime(dir / "Servers.adt")));

  // With only Servers gone, only Servers is made again, and ProspectLists keeps the record added
  // above.
  std::remove((dir / "Servers.adt").c_str());
  EnsureUserDatabase(dir.path());
  EXPECT_TRUE(fileutils::FileExists(dir / "Servers.adt"));
  EXPECT_TRUE(Same(lists, ModTime(dir / "ProspectLists.adt")));
  localdb::TAdsTable t;
  t.DatabaseName = dir.path();
  t.TableName = "ProspectLists";
  t.Open();
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST(UserDataFolder, DefaultIsWrittenBackAndAStoredFolderWins) {
  ostest::TempDir dir;
  ostest::ScopedEnv data("XDG_DATA_HOME", dir.path());
  TRegistry reg;
  reg.DeleteKey(kPaths);
  std::string folder = GetExporterUserDataFolder();
  EXPECT_EQ(folder, dir / "Velmora Technologies/Exporter");
  EXPECT_TRUE(fileutils::DirectoryExists(folder));
  ASSERT_TRUE(reg.OpenKey(kPaths, false));
  EXPECT_EQ(reg.ReadString("UserData"), folder);

  // A stored folder wins over the default and is created when it does not exist. The SugarCRM
  // folder sits inside it, ends with a slash and gets both tables.
  reg.WriteString("UserData", dir / "mine");
  EXPECT_EQ(GetExporterUserDataFolder(), dir / "mine");
  EXPECT_TRUE(fileutils::DirectoryExists(dir / "mine"));
  std::string sugar = GetSugarCRMDataFolder();
  EXPECT_EQ(sugar, dir / "mine/SugarCRM/");
  EXPECT_TRUE(fileutils::FileExists(sugar + "ProspectLists.adt"));
  EXPECT_TRUE(fileutils::FileExists(sugar + "Servers.adt"));
  // Removes the stored path so later tests start from the default.
  reg.DeleteKey(kPaths);
}

}  // namespace
