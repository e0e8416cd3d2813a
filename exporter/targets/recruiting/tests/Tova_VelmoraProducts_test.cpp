// The products' folder tree, its references and new folders, on a Tamrin SEARCH table made by
// the test, and the refresh message to a running product.
#include "exporter/targets/recruiting/Tova_VelmoraProducts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TamrinTables.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"

namespace velmoraproducts_test {

using tamrintest::Rows;
using tamrintest::Sql;

// The tree below a folder: "Name(child,child)", a folder without children by its name alone.
std::string Describe(const TPlanFolder* Folder) {
  // An empty name is shown as '' so it stays visible in the string.
  std::string out = Folder->Name.empty() ? "''" : Folder->Name;
  if (Folder->Children.empty()) return out;
  out += "(";
  // Children are listed in vector order and described recursively. For example, Accounts with
  // three children gives "Accounts(West,'',East)".
  for (size_t i = 0; i < Folder->Children.size(); ++i) out += (i ? "," : "") + Describe(Folder->Children[i]);
  return out + ")";
}

// Each test gets a fresh data folder with the Tamrin tables. TearDown frees the cache, so no
// database opened on one test's folder is kept for the next test.
class FolderTree : public ::testing::Test {
protected:
  void SetUp() override { tamrintest::CreateTamrinTables(data.path()); }
  void TearDown() override { FreeTamrinDatabases(); }
  // The SEARCH file, which Sql and Rows read and write directly, outside the database object.
  std::string SearchFile() const { return data / "SEARCH.adt"; }
  // Rows with the DBIDs given: (DBID, PARENT_ID, LABEL, SEARCH_TYPE).
  void AddRows(const std::string& Values) {
    // Each value tuple must supply CAT_ID as its fifth item, after the four listed in the comment
    // above.
    Sql(SearchFile(), "INSERT INTO SEARCH (DBID, PARENT_ID, LABEL, SEARCH_TYPE, CAT_ID) VALUES " + Values);
  }
  // This goes through the cache, so repeated calls within a test share one database object and its
  // tree.
  TTamrinDatabase& Database() { return *GetTamrinDatabase(data.path()); }

  tamrintest::TRuntimeFolder runtime;
  ostest::TempDir data;
};

TEST_F(FolderTree, AFolderTableWithoutFolderRowsIsTheRootAlone) {
  // Both rows have SEARCH_TYPE 4, which makes them searches rather than folders.
  AddRows("(1, 0, 'Company: Acme', 4, 0), (2, 0, 'Company: Bolt', 4, 0)");
  TTamrinDatabase& db = Database();
  TPlanFolder* root = db.RootFolder();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name, "Tamrin");
  EXPECT_TRUE(root->IsRoot);
  EXPECT_EQ(root->Id, 0);
  EXPECT_EQ(root->Parent, nullptr);
  EXPECT_TRUE(root->Children.empty());
  // Folders() counts the root, so a tree with no folder rows has a size of 1.
  EXPECT_EQ(db.Folders().size(), 1u);
  EXPECT_EQ(TVelmoraProductDatabaseWithFolders::FolderReference(root), "0");
  // A null folder gets the same reference as the root.
  EXPECT_EQ(TVelmoraProductDatabaseWithFolders::FolderReference(nullptr), "0");
  // Reading the folders leaves the table showing every row.
  EXPECT_FALSE(db.SearchTable()->Filtered());
  // Two records show that no filter stays on SEARCH after the folders are read.
  EXPECT_EQ(db.SearchTable()->RecordCount(), 2);
}

TEST_F(FolderTree, RowsHangUnderTheirParentOrTheRootAndReferencesResolve) {
  // 20 names a missing parent, 99; 21 names itself; 22 hangs under 21; and 30 is a search.
  AddRows(
      "(17, 0, 'Accounts', 0, 0), (30, 17, 'Company: Acme', 4, 0), (18, 17, 'West', 0, 0), (19, 17, '', 0, 0),"
      "(20, 99, 'Orphan', 0, 0), (21, 21, 'Self', 0, 0), (22, 21, 'Under self', 0, 0), (23, 0, 'Zeta', 0, 0),"
      "(24, 17, 'East', 0, 0)");
  TTamrinDatabase& db = Database();
  // The orphan 20 hangs under the root. The self-parented 21 and its child 22 appear nowhere under
  // the root.
  EXPECT_EQ(Describe(db.RootFolder()), "Tamrin(Accounts(West,'',East),Orphan,Zeta)");
  TPlanFolder* self = db.FindFolderById(21);
  ASSERT_NE(self, nullptr);
  // A folder that is its own parent gets no Parent link, but it still keeps its children.
  EXPECT_EQ(self->Parent, nullptr);
  EXPECT_EQ(Describe(self), "Self(Under self)");
  EXPECT_EQ(db.FindFolderById(20)->Parent, db.RootFolder());
  // The orphan keeps its stored ParentId of 99 even though its Parent is the root.
  EXPECT_EQ(db.FindFolderById(20)->ParentId, 99);
  EXPECT_EQ(db.FindFolderById(30), nullptr);  // a search is no folder
  // Nine folders are the root plus rows 17 to 24; search row 30 is not counted.
  EXPECT_EQ(db.Folders().size(), 9u);

  // A reference resolves only when its id is a folder and any name after the colon matches
  // exactly, with letter case counting. Blanks around the id and name are allowed. Anything else,
  // such as "17:accounts", "99", "30" or "-5", falls back to the root (id 0) and never to null.
  const struct {
    const char* reference;
    int id;
  } cases[] = {
      {"", 0},           {"abc", 0},         {"0", 0},          {" 17 : Accounts ", 17}, {"17", 17},
      {"17:Accounts", 17}, {"17:OldName", 0}, {"17:accounts", 0}, {"18:West", 18},        {"19", 19},
      {"19:", 19},       {"99", 0},          {"30", 0},         {"21:Self", 21},         {"-5", 0},
  };
  for (const auto& c : cases) {
    TPlanFolder* folder = db.FindFolder(c.reference);
    ASSERT_NE(folder, nullptr) << c.reference;
    EXPECT_EQ(folder->Id, c.id) << "'" << c.reference << "'";
  }
  // A folder with a name is referenced as "id:name". The unnamed folder 19 is referenced by its id
  // alone.
  EXPECT_EQ(TVelmoraProductDatabaseWithFolders::FolderReference(db.FindFolderById(17)), "17:Accounts");
  EXPECT_EQ(TVelmoraProductDatabaseWithFolders::FolderReference(db.FindFolderById(19)), "19");
}

TEST_F(FolderTree, AFolderNamedWithOuterBlanksFindsItselfByItsReference) {
  AddRows("(17, 0, ' West ', 0, 0), (18, 0, ' ', 0, 0)");
  TTamrinDatabase& db = Database();
  // Before RootFolder() the tree is unread, so the lookup by id finds nothing.
  EXPECT_EQ(db.FindFolderById(17), nullptr);  // the tree is read on first use, not by id
  db.RootFolder();
  for (int id : {17, 18}) {
    TPlanFolder* folder = db.FindFolderById(id);
    const std::string reference = TVelmoraProductDatabaseWithFolders::FolderReference(folder);
    EXPECT_EQ(db.FindFolder(reference), folder) << "'" << reference << "'";
  }
  // The reference keeps the outer blanks of the name.
  EXPECT_EQ(TVelmoraProductDatabaseWithFolders::FolderReference(db.FindFolderById(17)), "17: West ");
  // A partial name does not match, so the reference falls back to the root.
  EXPECT_TRUE(db.FindFolder("17:Wes")->IsRoot);
}

TEST_F(FolderTree, AReferenceStoredBeforeARenameResolvesToTheRoot) {
  AddRows("(17, 0, 'Accounts', 0, 0)");
  const std::string stored = TVelmoraProductDatabaseWithFolders::FolderReference(Database().FindFolder("17"));
  EXPECT_EQ(stored, "17:Accounts");
  // The cache is freed before the UPDATE, so the next Database() call reads the renamed row.
  FreeTamrinDatabases();
  Sql(SearchFile(), "UPDATE SEARCH SET LABEL = 'Clients' WHERE DBID = 17");
  // The stored name no longer matches, so the reference falls back to the root, while the bare id
  // still finds the folder under its new name.
  EXPECT_TRUE(Database().FindFolder(stored)->IsRoot);
  EXPECT_EQ(Database().FindFolder("17")->Name, "Clients");
}

TEST_F(FolderTree, AddFolderStoresTheRowLinksItAtOnceAndTellsTamrin) {
  AddRows("(17, 0, 'Accounts', 0, 0)");
  tamrintest::TRefreshListener listener;
  // On a failure, the streamed Path shows which socket the listener could not bind.
  ASSERT_TRUE(listener.Bound) << listener.Path;
  TTamrinDatabase& db = Database();
  TPlanFolder* root = db.RootFolder();
  TPlanFolder* top = db.AddFolder(root, "New top");
  // Adding the folder sends exactly one message to the listener.
  EXPECT_EQ(listener.Received(), std::vector<std::string>{"1125,0,1"});
  ASSERT_NE(top, nullptr);
  // New ids continue from the highest DBID: 17 gives 18, and then 19 for the next folder.
  EXPECT_EQ(top->Id, 18);
  EXPECT_EQ(top->ParentId, 0);
  EXPECT_EQ(top->Parent, root);
  EXPECT_EQ(Describe(root), "Tamrin(Accounts,New top)");
  EXPECT_EQ(db.FindFolderById(18), top);
  TPlanFolder* sub = db.AddFolder(db.FindFolderById(17), "Sub");
  EXPECT_EQ(sub->ParentId, 17);
  EXPECT_EQ(Describe(root), "Tamrin(Accounts(Sub),New top)");
  EXPECT_EQ(db.FindFolder("19:Sub"), sub);
  // The stored rows have CAT_ID 0 and SEARCH_TYPE 0, and PARENT_ID holds the parent's id, with 0
  // for the root.
  EXPECT_EQ(Rows(SearchFile(), "SELECT DBID, CAT_ID, PARENT_ID, LABEL, SEARCH_TYPE FROM SEARCH ORDER BY DBID"),
            (std::vector<std::string>{"17|0|0|Accounts|0", "18|0|0|New top|0", "19|0|17|Sub|0"}));
  // The same object serves the next request, and its tree holds the new folders.
  EXPECT_EQ(GetTamrinDatabase(data.path())->FindFolderById(19), sub);
}

TEST_F(FolderTree, ARefusedFolderRowLeavesTheTreeAndTheTableUsable) {
  AddRows("(17, 0, 'Accounts', 0, 0)");
  {
    // The table is opened directly and closed at the end of the block, before the database object
    // opens SEARCH.
    localdb::TAdsTable t;
    t.DatabaseName = data.path();
    t.TableName = "SEARCH";
    t.Open();
    // A unique index on LABEL makes a second "Accounts" row fail on insert.
    t.AddIndex("", "LABEL", "LABEL", localdb::ADS_UNIQUE);
  }
  TTamrinDatabase& db = Database();
  TPlanFolder* root = db.RootFolder();
  // The rejected insert throws, yet the tree, the folder count and the table's browse state are
  // unchanged afterwards.
  EXPECT_THROW(db.AddFolder(root, "Accounts"), localdb::EADSDatabaseError);
  EXPECT_EQ(Describe(root), "Tamrin(Accounts)");
  EXPECT_EQ(db.Folders().size(), 2u);
  EXPECT_EQ(db.SearchTable()->State(), dsBrowse);
  // A later add with a distinct label succeeds on the same table.
  TPlanFolder* other = db.AddFolder(root, "Other");
  EXPECT_EQ(other->Name, "Other");
  EXPECT_EQ(Describe(root), "Tamrin(Accounts,Other)");
}

TEST_F(FolderTree, AddingAFolderWithoutARunningTamrinStillSucceeds) {
  // No listener at all, then a file of the socket's name that is not a socket, then a link to a
  // listener's socket: none of them is a running Tamrin.
  TTamrinDatabase& db = Database();
  // With nothing listening, the notice reports false, and adding a folder still returns the new
  // folder.
  EXPECT_FALSE(NotifyRunningProduct(TamrinNotifyMappingName));
  EXPECT_NE(db.AddFolder(db.RootFolder(), "First"), nullptr);

  const std::string path = ProductNotifySocketPath(TamrinNotifyMappingName);
  ASSERT_FALSE(path.empty());
  // A plain file at the socket path is refused and left with its contents.
  ostest::WriteFile(path, "not a socket");
  EXPECT_FALSE(NotifyRunningProduct(TamrinNotifyMappingName));
  EXPECT_NE(db.AddFolder(db.RootFolder(), "Second"), nullptr);
  EXPECT_EQ(ostest::ReadFile(path), "not a socket");
  unlink(path.c_str());

  tamrintest::TRefreshListener elsewhere("some_other_product");
  ASSERT_TRUE(elsewhere.Bound);
  // A link to another product's socket is refused, and that listener receives nothing.
  ASSERT_EQ(symlink(elsewhere.Path.c_str(), path.c_str()), 0);
  EXPECT_FALSE(NotifyRunningProduct(TamrinNotifyMappingName));
  EXPECT_NE(db.AddFolder(db.RootFolder(), "Third"), nullptr);
  EXPECT_TRUE(elsewhere.Received().empty());
  unlink(path.c_str());
  EXPECT_EQ(Describe(db.RootFolder()), "Tamrin(First,Second,Third)");
}

TEST(ProductNotify, TheSocketLivesInTheRuntimeFolderUnderTheMappingName) {
  tamrintest::TRuntimeFolder runtime;
  // The socket path is the runtime folder, then "velmora/", then the mapping name.
  EXPECT_EQ(ProductNotifySocketPath(TamrinNotifyMappingName), runtime.Dir / "velmora/_zkg_jb_heazko17637_");
  // Names that are empty, are dot entries, or contain a slash give an empty path.
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) EXPECT_EQ(ProductNotifySocketPath(bad), "") << bad;
  // A 200-character name also gives an empty path.
  EXPECT_EQ(ProductNotifySocketPath(std::string(200, 'n')), "");
  tamrintest::TRefreshListener listener;
  ASSERT_TRUE(listener.Bound);
  EXPECT_TRUE(NotifyRunningProduct(TamrinNotifyMappingName));
  // NotifyRunningTamrin sends the same message as NotifyRunningProduct called with Tamrin's
  // mapping name.
  NotifyRunningTamrin();
  EXPECT_EQ(listener.Received(), (std::vector<std::string>{"1125,0,1", "1125,0,1"}));
}

}  // namespace velmoraproducts_test
