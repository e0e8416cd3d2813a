/*
 * Tests folder checks and the controller's own bookkeeping: the recent-folder list kept in the
 * registry, the Connect event, copying of table definitions, two-way connector links and table
 * creation on disk. The helpers read and reset the DBRecent subkey under a test-only settings key,
 * so every recent-path test starts from a known list.
 */
#include "exporter/core/ixoDBController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "exporter/core/ixoDBConnectorAds.h"
#include "exporter/core/ixoFileUtils.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

constexpr char kDBControllerSettings[] = "Software\\Velmora Technologies\\Exporter\\DBTest";

// Pairs come back in the order the registry lists them; a missing key gives an empty list.
std::vector<std::pair<std::string, std::string>> RecentValues() {
  TRegistry reg;
  std::vector<std::pair<std::string, std::string>> out;
  if (!reg.OpenKey(std::string(kDBControllerSettings) + "\\DBRecent", false)) return out;
  for (const std::string& name : reg.GetValueNames()) out.emplace_back(name, reg.ReadString(name));
  return out;
}

// Deletes the whole settings key first, so only the given folders remain, named "00", "01" and so
// on.
void WriteRecent(const std::vector<std::string>& folders) {
  TRegistry reg;
  reg.DeleteKey(kDBControllerSettings);
  ASSERT_TRUE(reg.OpenKey(std::string(kDBControllerSettings) + "\\DBRecent", true));
  for (size_t i = 0; i < folders.size(); ++i) reg.WriteString("0" + std::to_string(i), folders[i]);
}

// The probe must leave an existing file untouched and no file of its own behind.
TEST(IsDirectoryWritable, LeavesTheFolderAsItWas) {
  ostest::TempDir dir;
  std::ofstream(dir / "test.txt") << "keep me";
  EXPECT_TRUE(IsDirectoryWritable(dir.path(), false));
  std::ifstream in(dir / "test.txt");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
  // Nothing is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);

  // Without the create flag a missing folder counts as not writable; with it the whole chain is
  // made.
  EXPECT_FALSE(IsDirectoryWritable(dir / "new/sub", false));
  EXPECT_TRUE(IsDirectoryWritable(dir / "new/sub", true));
  EXPECT_TRUE(fileutils::DirectoryExists(dir / "new/sub"));
  // Under a file no folder can be made.
  EXPECT_FALSE(IsDirectoryWritable(dir / "test.txt/sub", true));
  // Only for non-root users, who are bound by the mode; permissions are restored so the temporary
  // folder can be removed.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod((dir / "new/sub").c_str(), 0555), 0);
    EXPECT_FALSE(IsDirectoryWritable(dir / "new/sub", true));
    chmod((dir / "new/sub").c_str(), 0755);
  }
}

// A path already listed swaps places with the first entry. With ten stored, a new path goes first
// and the tenth (/f9) is dropped, keeping names 00 to 09.
TEST(TixoDBController, AddRecentPathMovesSwapsAndKeepsTen) {
  TixoDBController c;
  c.RegistrySettingsPath = kDBControllerSettings;
  WriteRecent({"/a", "/b", "/c"});
  c.AddRecentPath("/c");  // third swaps with the first, the second stays
  EXPECT_EQ(RecentValues(), (std::vector<std::pair<std::string, std::string>>{{"00", "/c"}, {"01", "/b"}, {"02", "/a"}}));
  c.AddRecentPath("/c");  // already first: unchanged
  EXPECT_EQ(c.RecentPaths(), (std::vector<std::string>{"/c", "/b", "/a"}));

  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("/f" + std::to_string(i));
  WriteRecent(ten);
  c.AddRecentPath("/eleventh");
  std::vector<std::string> expected{"/eleventh"};
  expected.insert(expected.end(), ten.begin(), ten.begin() + 9);
  EXPECT_EQ(c.RecentPaths(), expected);
  auto values = RecentValues();
  ASSERT_EQ(values.size(), 10u);
  EXPECT_EQ(values.front().first, "00");
  EXPECT_EQ(values.back().first, "09");
  EXPECT_EQ(values.back().second, "/f8");
}

// Connect without an event still records the path but skips the call. With the event set, it
// receives the controller as sender, and the newest path comes first.
TEST(TixoDBController, ConnectFiresTheEventAndRemembersThePath) {
  TixoDBController c;
  c.RegistrySettingsPath = kDBControllerSettings;
  WriteRecent({});
  c.Path = "/data/one";
  c.Connect();  // no event set: skipped
  int connects = 0;
  c.OnRequestConnect = [&](TObject* sender) {
    EXPECT_EQ(sender, &c);
    ++connects;
  };
  c.Path = "/data/two";
  c.Connect();
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(c.RecentPaths(), (std::vector<std::string>{"/data/two", "/data/one"}));

  // A controller with no settings key stores nothing, so `c` keeps its two entries.
  TixoDBController quiet;  // no settings key: nothing is stored
  quiet.Path = "/x";
  quiet.Connect();
  EXPECT_EQ(c.RecentPaths().size(), 2u);
}

// SetTables copies fields, indexes and flags, and points the copies at the receiving controller.
// Attaching a connector links both ways, so moving it to `b` detaches `a`.
TEST(TixoDBController, TablesAreCopiedAndConnectorsAttachBothWays) {
  TixoDBController a, b;
  TixoTable* t = a.AddTable("T");
  t->Fields.Add(TixoField("F", ftString, 10));
  t->Indexes.Add(TixoIndex("I", "F", true, true));
  t->ClearOnCheck = true;
  b.SetTables(a.Tables());
  ASSERT_EQ(b.Tables().Count(), 1);
  EXPECT_EQ(b.Tables().Items(0)->Controller, &b);
  EXPECT_EQ(b.Tables().Items(0)->Fields.Items(0)->Size, 10);
  EXPECT_TRUE(b.Tables().Items(0)->Indexes.Items(0)->Unique);
  EXPECT_TRUE(b.Tables().Items(0)->ClearOnCheck);

  TixoDBConnectorAds conn;
  a.SetConnector(&conn);
  EXPECT_EQ(conn.Controller(), &a);
  conn.SetController(&b);
  EXPECT_EQ(a.Connector(), nullptr);
  EXPECT_EQ(b.Connector(), &conn);
  b.SetConnector(nullptr);
  EXPECT_EQ(conn.Controller(), nullptr);
}

// A path below a file cannot be made and creation fails. Missing nested folders are created, after
// which the table file exists and the connector sees the database as present and writable.
TEST(TixoDBController, CreateTablesRefusesAFolderThatCannotBeMade) {
  ostest::TempDir dir;
  std::ofstream(dir / "file") << "x";
  TixoDBConnectorAds conn;
  TixoDBController c;
  c.SetConnector(&conn);
  c.AddTable("T")->Fields.Add(TixoField("F", ftInteger));
  c.Path = dir / "file/db";
  EXPECT_FALSE(c.CreateTables());
  c.Path = dir / "made/here";
  EXPECT_TRUE(c.CreateTables());
  EXPECT_TRUE(fileutils::FileExists(dir / "made/here/T.adt"));
  EXPECT_TRUE(conn.DatabaseExists());
  EXPECT_TRUE(conn.CanWriteLocation());
}

}  // namespace
