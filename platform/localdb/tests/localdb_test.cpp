/*
 * Tests of the SQLite-backed table layer, run against table files in a temporary folder. The
 * fixture creates tables from field lists, opens tables and queries on that folder, and turns the
 * layer's database error into its code. The tests cover creation and field kinds, refused
 * definitions, missing and foreign files, ALTER TABLE, indexes and a damaged index, pack, reindex,
 * emptying with progress, queries, and Windows-1252 text stored as UTF-8. Tables are either closed
 * before the file is read or changed from outside, or checked within one open table.
 */
#include "platform/localdb/localdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "platform/fileutils.h"
#include "platform/localdb/tests/OutsideWrite.h"
#include "testing/support/os_test_helpers.h"

using namespace localdb;

namespace {

class LocalDbTest : public ::testing::Test {
protected:
  void Create(const std::string& name, const std::string& fields) {
    // The path has no ".adt"; AdsCreateTable accepts it with or without the extension.
    AdsCreateTable(dir / name, "new", ADS_ADT, ADS_ANSI, ADS_PROPRIETARY_LOCKING, ADS_IGNORERIGHTS, 512, fields);
  }
  void OpenTable(TAdsTable& t, const std::string& name) {
    t.DatabaseName = dir.path();
    t.TableName = name + ".adt";
    t.Open();
  }
  void OpenQuery(TAdsQuery& q, const std::string& sql) {
    q.DatabaseName = dir.path();
    q.SQL = sql;
    q.Open();
  }
  // Returns 0 when f raises nothing, and the code of an EADSDatabaseError otherwise; any other
  // exception, such as FieldByName's EDatabaseError, escapes to the test.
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
  // Five fields, with the trailing ";" accepted; the AUTOINC field numbers the rows 1, 2, ...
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
  // Field names match in any letter case, and the value's double and single quotes reach the file
  // unchanged.
  t.AppendRecord({{"name", "Ann \"Quote\" O'Neil"}, {"Age", "41"}});
  t.AppendRecord({{"Name", "Bob"}});
  ASSERT_EQ(t.RecordCount(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "Ann \"Quote\" O'Neil");
  EXPECT_EQ(t.FieldByName("Age").AsInteger(), 41);
  t.Next();
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 2);
  // The second row gave no Age, so the field stays null rather than 0.
  EXPECT_TRUE(t.FieldByName("Age").IsNull());
  EXPECT_THROW(t.FieldByName("Missing"), EDatabaseError);
}

TEST_F(LocalDbTest, BadDefinitionsAreRefusedWithoutLeavingAFile) {
  // In order: a kind the layer does not know, a CHARACTER field of length 0, two names differing
  // only in letter case, and an empty list.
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
  // Only a non-zero code is checked for an existing file.
  EXPECT_NE(Code([&] { Create("Twice", "A,INTEGER,0,0;"); }), 0);
}

TEST_F(LocalDbTest, MissingTableIs5004AndForeignFileIsNoTable) {
  TAdsTable t;
  // The same component is reused after a failed Open.
  EXPECT_EQ(Code([&] { OpenTable(t, "Nothing"); }), AE_TABLE_NOT_FOUND);
  // A plain text file under the table's name is read as no table (7008), not as a missing one.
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
    // The block closes the table before the ALTER TABLE rebuilds the file; the index file name
    // "Lists.adi" is ignored.
    t.AddIndex("Lists.adi", "NAME", "ServerID;Name", ADS_COMPOUND);
    t.AppendRecord({{"ServerID", "7"}, {"Name", "First"}});
  }
  TAdsQuery q;
  q.DatabaseName = dir.path();
  // One statement both adds a column and widens Name from 10 to 50; the double blank after the
  // table name is accepted.
  q.SQL = "alter table Lists  add column \"Type\" CHAR(25) alter column \"Name\" \"Name\" CHAR(50)";
  q.ExecSQL();
  TAdsTable t;
  OpenTable(t, "Lists");
  ASSERT_EQ(t.FieldDefs().size(), 3u);
  EXPECT_EQ(t.FieldDefs()[1].Size, 50);
  // The added column comes last, after the two original fields.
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
  // INTEGER to CHAR(5): the stored 7 reads back as the text "7".
  q.ExecSQL();
  // Adding an existing field, DROP, altering a missing field, the unknown word NUMBER and a
  // missing table each raise; the field count checked afterwards shows nothing changed.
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
  // Unique over UPPER(B), so "one" and "ONE" give the same key and the second append at 509 is
  // refused.
  t.AddIndex("", "UB", "UPPER(B)", ADS_COMPOUND | ADS_UNIQUE | ADS_DESCENDING);
  EXPECT_EQ(Code([&] { t.AddIndex("", "BAD", "A;C", ADS_COMPOUND); }), AE_INVALID_EXPRESSION);
  // The expression is checked against the fields, so text that is no field name never reaches
  // SQLite.
  EXPECT_EQ(Code([&] { t.AddIndex("", "X", "A); DROP TABLE Idx; --", ADS_COMPOUND); }), AE_INVALID_EXPRESSION);
  t.AppendRecord({{"B", "one"}});
  EXPECT_THROW(t.AppendRecord({{"B", "ONE"}}), EADSDatabaseError);
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  // The two refused indexes left no definition behind.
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
  ASSERT_NO_FATAL_FAILURE(localdbtest::RunOutsideTheLayer(
      dir / "Dmg.adt",
      "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '(\"B\")', "
      "'(\"A\")') WHERE name = 'adt_idx_bidx'; PRAGMA writable_schema = OFF;"));
  TAdsTable t;
  // The stored definition now indexes A while the entries hold B's values, so Open reports 7017.
  EXPECT_EQ(Code([&] { OpenTable(t, "Dmg"); }), AE_INDEX_CORRUPT);
  // Drops every index and its definition; the 20 rows stay, and the table opens again.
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
  // Records each percentage and returns true, so the operation goes on.
  t.SetProgressCallback([&](int p) { seen.push_back(p); return true; });
  t.Reindex();
  // RunWithProgress reports 0 before the statement and 100 after it.
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  t.EmptyTable();
  EXPECT_EQ(t.RecordCount(), 0);
  seen.clear();
  t.PackTable();
  EXPECT_EQ(seen.back(), 100);
  // Returning false asks the operation to stop, which raises 5206.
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
  // The query finds Servers as a table of the folder because the statement names it; the table was
  // closed first.
  OpenQuery(q, "SELECT Name FROM Servers WHERE ID = 1");
  ASSERT_EQ(q.RecordCount(), 1);
  // The column name is found in another letter case.
  EXPECT_EQ(q.FieldByName("name").AsString(), "alpha");
}

// What the file holds, by SQLite's own reading: "typeof:bytes in hex" of one column's values.
std::vector<std::string> StoredValues(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // EXPECT rather than ASSERT: gtest's ASSERT macros only work in functions returning void.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::vector<std::string> out;
  static const char hex[] = "0123456789ABCDEF";
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":";
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(st, 1));
    for (int i = 0; i < sqlite3_column_bytes(st, 1); ++i) (v += hex[bytes[i] >> 4]) += hex[bytes[i] & 15];
    out.push_back(v);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Text crosses into SQLite as UTF-8, so that any reader of the file can decode it, and comes
// back as the program's Windows-1252; the bytes of a raw field stay as they are, and text that
// another writer stored as bytes of its own (no UTF-8) comes back unchanged.
TEST_F(LocalDbTest, TextIsUtf8InTheFileAndWindows1252InTheProgram) {
  // The table name has a Windows-1252 letter; the file name is converted by ToSystemName at 603,
  // and inside the file the table's name is spelled in UTF-8 bytes.
  Create("Caf\xE9s", "Name,CHARACTER,40,0;Note,MEMO,0,0;Raw,RAW,8,0;");
  struct Case {
    std::string Name, Note, Raw;
    const char* StoredName;  // typeof and bytes of Name in the file
  } cases[] = {
      {"Caf\xE9 M\xFCller", "\x80 5", std::string("\xE9\x00\xFF", 3), "text:436166C3A9204DC3BC6C6C6572"},
      {"plain", "", "", "text:706C61696E"},
      {"\x93quoted\x94", "Stra\xDF" "e", "\x80", "text:E2809C71756F746564E2809D"},
  };
  TAdsTable t;
  OpenTable(t, "Caf\xE9s");
  // Raw carries an embedded zero byte, so it is built with an explicit length of 3.
  for (const Case& c : cases) t.AppendRecord({{"Name", c.Name}, {"Note", c.Note}, {"Raw", c.Raw}});
  t.Close();
  const std::string file = fileutils::ToSystemName(dir / "Caf\xE9s.adt");
  std::vector<std::string> names = StoredValues(file, "SELECT typeof(Name), Name FROM \"Caf\xC3\xA9s\" ORDER BY rowid");
  // One stored Name for each of the three cases, in rowid order.
  ASSERT_EQ(names.size(), std::size(cases));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], cases[i].StoredName) << i;
  EXPECT_EQ(StoredValues(file, "SELECT typeof(Raw), Raw FROM \"Caf\xC3\xA9s\" ORDER BY rowid")[0], "blob:E900FF");

  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // An outside writer's UTF-8, and bytes stored by one that did not convert.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO \"Caf\xC3\xA9s\" (Name) VALUES ('Se\xC3\xB1or \xE2\x82\xAC'), "
                               "(CAST(X'5A6FEB' AS TEXT))", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  OpenTable(t, "Caf\xE9s");
  // The three appended rows plus the two written from outside.
  ASSERT_EQ(t.RecordCount(), 5);
  // After Open the cursor is on the first row and rows come back in the order they were written.
  for (const Case& c : cases) {
    EXPECT_EQ(t.FieldByName("Name").AsString(), c.Name);
    EXPECT_EQ(t.FieldByName("Note").AsString(), c.Note);
    EXPECT_EQ(t.FieldByName("Raw").AsString(), c.Raw);
    t.Next();
  }
  EXPECT_EQ(t.FieldByName("Name").AsString(), "Se\xF1or \x80");
  t.Next();
  EXPECT_EQ(t.FieldByName("Name").AsString(), "Zo\xEB");
  // Letter case of Windows-1252 text is ignored in a lookup, and an edit is stored as UTF-8 too.
  ASSERT_TRUE(t.Locate("Name", {"CAF\xC9 M\xDCLLER"}, loCaseInsensitive));
  t.Edit();
  t.FieldByName("Note").SetAsString("\xBD price");
  t.Post();
  t.Close();
  EXPECT_EQ(StoredValues(file, "SELECT typeof(Note), Note FROM \"Caf\xC3\xA9s\" WHERE rowid = 1")[0],
            "text:C2BD207072696365");
  // A statement's own text goes the same way.
  TAdsQuery q;
  // The statement's Windows-1252 table name and value are converted to UTF-8, so the value matches
  // the Note stored at 634.
  OpenQuery(q, "SELECT Name FROM \"Caf\xE9s\" WHERE Note = '\xBD price'");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Name").AsString(), "Caf\xE9 M\xFCller");
}

TEST_F(LocalDbTest, EncryptionIsRefusedClearly) {
  Create("Secret", "A,INTEGER,0,0;");
  TAdsTable t;
  OpenTable(t, "Secret");
  EXPECT_EQ(Code([&] { t.SetPassword("pw"); }), AE_NOT_SUPPORTED);
  EXPECT_EQ(Code([&] { t.EncryptTable(); }), AE_NOT_SUPPORTED);
  // An empty password is accepted; only a non-empty one, or EncryptTable, raises 5073.
  EXPECT_NO_THROW(t.SetPassword(""));
}

}  // namespace
