#include "platform/localdb/localdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "platform/fileutils.h"
#include "testing/support/os_test_helpers.h"

using namespace localdb;

namespace {

class LocalDbTest : public ::testing::Test {
protected:
  void Create(const std::string& name, const std::string& fields) {
    AdsCreateTable(dir / name, "new", ADS_ADT, ADS_ANSI, ADS_PROPRIETARY_LOCKING, ADS_IGNORERIGHTS, 512, fields);
  }
  void OpenTable(TAdsTable& t, const std::string& name) {
    t.DatabaseName = dir.path();
    t.TableName = name + ".adt";
    t.Open();
  }
  int Code(const std::function<void()>& f) {
    try {
      f();
    } catch (const EADSDatabaseError& e) {
      return e.ACEErrorCode;
    }
    return 0;
  }
  ostest::TempDir dir;
};

TEST_F(LocalDbTest, CreatedTableReadsBackItsFieldsAndRows) {
  Create("People", "ID,AUTOINC,1,0;Name,CHARACTER,50,0;Age,SHORTINT,0,0;Note,MEMO,0,0;Paid,CURDOUBLE,0,0;");
  EXPECT_EQ(TableFiles(dir.path(), "People"), std::vector<std::string>{dir / "People.adt"});
  TAdsTable t;
  OpenTable(t, "People");
  ASSERT_EQ(t.FieldDefs().size(), 5u);
  EXPECT_EQ(t.FieldDefs()[0].DataType, ftAutoInc);
  EXPECT_EQ(t.FieldDefs()[1].DataType, ftString);
  EXPECT_EQ(t.FieldDefs()[1].Size, 50);
  EXPECT_EQ(t.FieldDefs()[1].TypeWord, "CHAR");
  EXPECT_EQ(t.FieldDefs()[2].DataType, ftSmallint);
  EXPECT_EQ(t.FieldDefs()[3].DataType, ftMemo);
  EXPECT_EQ(t.FieldDefs()[4].DataType, ftCurrency);
  t.AppendRecord({{"name", "Ann \"Quote\" O'Neil"}, {"Age", "41"}});
  t.AppendRecord({{"Name", "Bob"}});
  ASSERT_EQ(t.RecordCount(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "Ann \"Quote\" O'Neil");
  EXPECT_EQ(t.FieldByName("Age").AsInteger(), 41);
  t.Next();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 2);
  EXPECT_TRUE(t.FieldByName("Age").IsNull());
  EXPECT_THROW(t.FieldByName("Missing"), EDatabaseError);
}

TEST_F(LocalDbTest, BadDefinitionsAreRefusedWithoutLeavingAFile) {
  struct Case { const char* fields; int code; } cases[] = {
      {"Name,VARCHAR,10,0;", AE_INVALID_FIELD},
      {"Name,CHARACTER,0,0;", AE_INVALID_FIELD},
      {"A,INTEGER,0,0;a,INTEGER,0,0;", AE_INVALID_FIELD},
      {"", AE_INVALID_FIELD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code([&] { Create("Bad", c.fields); }), c.code) << c.fields;
    EXPECT_FALSE(fileutils::FileExists(dir / "Bad.adt")) << c.fields;
  }
  Create("Twice", "A,INTEGER,0,0;");
  EXPECT_NE(Code([&] { Create("Twice", "A,INTEGER,0,0;"); }), 0);
}

TEST_F(LocalDbTest, MissingTableIs5004AndForeignFileIsNoTable) {
  TAdsTable t;
  EXPECT_EQ(Code([&] { OpenTable(t, "Nothing"); }), AE_TABLE_NOT_FOUND);
  std::ofstream(dir / "Text.adt") << "not a database";
  EXPECT_EQ(Code([&] { OpenTable(t, "Text"); }), AE_TABLE_CORRUPT);
  TAdsConnection c;
  c.ConnectPath = dir / "none";
  EXPECT_EQ(Code([&] { c.Connect(); }), AE_FOLDER_NOT_FOUND);
}

TEST_F(LocalDbTest, AlterAddsAndChangesColumnsKeepingRowsAndIndexes) {
  Create("Lists", "ServerID,INTEGER,0,0;Name,CHARACTER,10,0;");
  {
    TAdsTable t;
    OpenTable(t, "Lists");
    t.AddIndex("Lists.adi", "NAME", "ServerID;Name", ADS_COMPOUND);
    t.AppendRecord({{"ServerID", "7"}, {"Name", "First"}});
  }
  TAdsQuery q;
  q.DatabaseName = dir.path();
  q.SQL = "alter table Lists  add column \"Type\" CHAR(25) alter column \"Name\" \"Name\" CHAR(50)";
  q.ExecSQL();
  TAdsTable t;
  OpenTable(t, "Lists");
  ASSERT_EQ(t.FieldDefs().size(), 3u);
  EXPECT_EQ(t.FieldDefs()[1].Size, 50);
  EXPECT_EQ(t.FieldDefs()[2].Name, "Type");
  EXPECT_EQ(t.FieldDefs()[2].Size, 25);
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  EXPECT_EQ(t.IndexDefs()[0].Expression, "ServerID;Name");
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName("Name").AsString(), "First");
  EXPECT_EQ(t.FieldByName("ServerID").AsInteger(), 7);
  EXPECT_TRUE(t.FieldByName("Type").IsNull());
  t.Close();

  // A kind change converts the values; bad statements change nothing.
  q.SQL = "alter table Lists alter column \"ServerID\" \"ServerID\" CHAR(5)";
  q.ExecSQL();
  for (const char* bad : {"alter table Lists add column \"Name\" CHAR(5)", "alter table Lists drop \"Name\"",
                          "alter table Lists alter column \"Nope\" \"Nope\" INTEGER",
                          "alter table Lists add column \"X\" NUMBER", "alter table Nothing add column \"X\" MEMO"})
    EXPECT_THROW((q.SQL = bad, q.ExecSQL()), EADSDatabaseError) << bad;
  OpenTable(t, "Lists");
  EXPECT_EQ(t.FieldDefs()[0].DataType, ftString);
  EXPECT_EQ(t.FieldDefs().size(), 3u);
  EXPECT_EQ(t.FieldByName("ServerID").AsString(), "7");
}

TEST_F(LocalDbTest, IndexesAreUniqueDescendingAndCheckedAgainstTheFields) {
  Create("Idx", "A,INTEGER,0,0;B,CHARACTER,20,0;");
  TAdsTable t;
  OpenTable(t, "Idx");
  t.AddIndex("", "UB", "UPPER(B)", ADS_COMPOUND | ADS_UNIQUE | ADS_DESCENDING);
  EXPECT_EQ(Code([&] { t.AddIndex("", "BAD", "A;C", ADS_COMPOUND); }), AE_INVALID_EXPRESSION);
  EXPECT_EQ(Code([&] { t.AddIndex("", "X", "A); DROP TABLE Idx; --", ADS_COMPOUND); }), AE_INVALID_EXPRESSION);
  t.AppendRecord({{"B", "one"}});
  EXPECT_THROW(t.AppendRecord({{"B", "ONE"}}), EADSDatabaseError);
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  EXPECT_EQ(t.IndexDefs()[0].Options, ADS_COMPOUND | ADS_UNIQUE | ADS_DESCENDING);
}

TEST_F(LocalDbTest, DamagedIndexIs7017UntilTheIndexFileIsDeleted) {
  Create("Dmg", "A,INTEGER,0,0;B,CHARACTER,20,0;");
  {
    TAdsTable t;
    OpenTable(t, "Dmg");
    t.AddIndex("", "BIDX", "B", ADS_COMPOUND);
    for (int i = 0; i < 20; ++i) t.AppendRecord({{"A", std::to_string(i)}, {"B", "v" + std::to_string(i)}});
  }
  // Point the stored index at another column: its entries no longer match the rows.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "Dmg.adt").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '(\"B\")', "
                         "'(\"A\")') WHERE name = 'adt_idx_bidx'; PRAGMA writable_schema = OFF;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  TAdsTable t;
  EXPECT_EQ(Code([&] { OpenTable(t, "Dmg"); }), AE_INDEX_CORRUPT);
  DeleteIndexFile(dir / "Dmg.adt");
  OpenTable(t, "Dmg");
  EXPECT_TRUE(t.IndexDefs().empty());
  EXPECT_EQ(t.RecordCount(), 20);
}

TEST_F(LocalDbTest, PackReindexEmptyAndProgress) {
  Create("Big", "A,INTEGER,0,0;B,MEMO,0,0;");
  TAdsTable t;
  OpenTable(t, "Big");
  t.AddIndex("", "A", "A", ADS_COMPOUND);
  for (int i = 0; i < 50; ++i) t.AppendRecord({{"A", std::to_string(i)}, {"B", std::string(2000, 'x')}});
  std::vector<int> seen;
  t.SetProgressCallback([&](int p) { seen.push_back(p); return true; });
  t.Reindex();
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  t.EmptyTable();
  EXPECT_EQ(t.RecordCount(), 0);
  seen.clear();
  t.PackTable();
  EXPECT_EQ(seen.back(), 100);
  t.SetProgressCallback([](int) { return false; });
  EXPECT_EQ(Code([&] { t.PackTable(); }), AE_OPERATION_CANCELLED);
}

TEST_F(LocalDbTest, QueryReadsTheTablesItNames) {
  Create("Servers", "ID,AUTOINC,1,0;Name,CHARACTER,128,0;");
  TAdsTable t;
  OpenTable(t, "Servers");
  t.AppendRecord({{"Name", "alpha"}});
  t.Close();
  TAdsQuery q;
  q.DatabaseName = dir.path();
  q.SQL = "SELECT Name FROM Servers WHERE ID = 1";
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("name").AsString(), "alpha");
}

TEST_F(LocalDbTest, EncryptionIsRefusedClearly) {
  Create("Secret", "A,INTEGER,0,0;");
  TAdsTable t;
  OpenTable(t, "Secret");
  EXPECT_EQ(Code([&] { t.SetPassword("pw"); }), AE_NOT_SUPPORTED);
  EXPECT_EQ(Code([&] { t.EncryptTable(); }), AE_NOT_SUPPORTED);
  EXPECT_NO_THROW(t.SetPassword(""));
}

}  // namespace
