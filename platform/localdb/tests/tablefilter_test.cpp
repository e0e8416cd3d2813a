// Filters of the form FIELD=value on the engine's tables and on FoxPro tables, a table kept
// open while another program writes to its file, and files that are no tables, named as such.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/localdb/localdb.h"
#include "platform/localdb/tests/OutsideWrite.h"
#include "testing/support/os_test_helpers.h"

using namespace localdb;

namespace {

// Runs f and reports how it failed: the ACE error code of an EADSDatabaseError, -1 for any other
// EDatabaseError, and 0 when nothing was thrown. Any other exception passes through to the test.
int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EADSDatabaseError& e) {
    return e.ACEErrorCode;
  } catch (const EDatabaseError&) {
    return -1;
  }
  return 0;
}

// The NAME column of the rows the table holds now, in order.
std::string Names(TAdsTable& t) {
  std::string out;
  for (t.First(); !t.Eof(); t.Next()) out += t.FieldByName("NAME").AsString() + ";";
  return out;
}

// Every test gets a fresh Items table with four rows. The fourth row sets no KIND, so no KIND=n
// filter can match it.
class TableFilter : public ::testing::Test {
protected:
  void SetUp() override {
    AdsCreateTable(dir / "Items", "", ADS_ADT, ADS_ANSI, ADS_PROPRIETARY_LOCKING, ADS_IGNORERIGHTS, 512,
                   "ID,AUTOINC,0,0;KIND,INTEGER,0,0;NAME,CHARACTER,40,0;");
    t.DatabaseName = dir.path();
    t.TableName = "Items";
    t.Open();
    t.AppendRecord({{"KIND", "0"}, {"NAME", "folder A"}});
    t.AppendRecord({{"KIND", "4"}, {"NAME", "it's"}});
    t.AppendRecord({{"KIND", "0"}, {"NAME", "folder B"}});
    t.AppendRecord({{"NAME", "no kind"}});
  }
  ostest::TempDir dir;
  TAdsTable t;
};

// The cases show what the filter accepts. Spaces around the parts and the field name's letter case
// are ignored, 4.0 equals 4, a doubled quote stands for one quote, and double quotes also delimit
// text. Text must match exactly, and an empty filter holds every row.
TEST_F(TableFilter, HoldsOnlyTheRowsWhoseFieldEqualsTheValue) {
  const struct {
    const char* filter;
    const char* rows;
  } cases[] = {
      {"KIND=0", "folder A;folder B;"},
      {" kind = 4 ", "it's;"},
      {"KIND=4.0", "it's;"},
      {"KIND=7", ""},
      {"NAME='it''s'", "it's;"},
      {"NAME=\"folder B\"", "folder B;"},
      {"NAME='folder'", ""},  // exact, not a prefix
      {"NAME='FOLDER A'", ""},  // letter case counts
      {"", "folder A;it's;folder B;no kind;"},
  };
  for (const auto& c : cases) {
    t.SetFiltered(false);
    t.SetFilter(c.filter);
    t.SetFiltered(true);
    EXPECT_EQ(Names(t), c.rows) << c.filter;
    // RecordCount must agree with the rows walked. For example, "folder A;folder B;" has two ';',
    // so two records.
    EXPECT_EQ(t.RecordCount(), static_cast<int>(std::count(c.rows, c.rows + std::strlen(c.rows), ';'))) << c.filter;
  }
  t.SetFiltered(false);
  EXPECT_EQ(Names(t), "folder A;it's;folder B;no kind;");
}

// Each malformed filter must fail as an invalid expression when filtering turns on. Filtering must
// stay off, and all four rows must stay visible.
TEST_F(TableFilter, AnotherFormIsRefusedAndLeavesTheTableAsItWas) {
  for (const char* bad : {"KIND", "KIND=", "=0", "KIND=abc", "NAME='open", "NAME='a'b'", "KIND>0", "KIND=0 AND 1"}) {
    t.SetFiltered(false);
    t.SetFilter(bad);
    EXPECT_EQ(CodeOf([&] { t.SetFiltered(true); }), AE_INVALID_EXPRESSION) << bad;
    EXPECT_FALSE(t.Filtered()) << bad;
    EXPECT_EQ(t.RecordCount(), 4) << bad;
  }
  // A well-formed filter naming an unknown field fails with a plain database error, not an ACE
  // code.
  t.SetFilter("MISSING=1");
  EXPECT_EQ(CodeOf([&] { t.SetFiltered(true); }), -1);
  EXPECT_FALSE(t.Filtered());
  EXPECT_EQ(t.RecordCount(), 4);

  t.SetFilter("KIND=0");
  t.SetFiltered(true);
  // On a filtered table, SetFilter checks the new text at once. A refused text leaves the old
  // filter and its rows in place.
  EXPECT_EQ(CodeOf([&] { t.SetFilter("KIND=x"); }), AE_INVALID_EXPRESSION);
  EXPECT_EQ(CodeOf([&] { t.SetFilter("NOPE=1"); }), -1);
  EXPECT_EQ(t.Filter(), "KIND=0");
  EXPECT_EQ(Names(t), "folder A;folder B;");
}

TEST_F(TableFilter, APostedRowIsCurrentWithItsNumberAndFilteringOffShowsIt) {
  t.SetFilter("KIND=0");
  t.SetFiltered(true);
  t.Insert();
  t.FieldByName("KIND").SetAsInteger(0);
  t.FieldByName("NAME").SetAsString("folder C");
  t.Post();
  // The fixture's four rows took the numbers before it, so the new row's AUTOINC ID is expected to
  // be 5. The row stays current after Post.
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 5);
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "folder C");
  // The inserted row shows up after the rows that were there, not at the cursor.
  EXPECT_EQ(Names(t), "folder A;folder B;folder C;");
  // Turning the filter off posts a pending edit first.
  ASSERT_TRUE(t.Locate("NAME", {"folder A"}));
  // Setting KIND to 4 would drop this row from the KIND=0 filter. Turning the filter off must post
  // that edit, not discard it.
  t.Edit();
  t.FieldByName("KIND").SetAsInteger(4);
  t.SetFiltered(false);
  EXPECT_EQ(t.State(), dsBrowse);
  ASSERT_TRUE(t.Locate("KIND;NAME", {"4", "folder A"}));
}

TEST_F(TableFilter, AFilterSetBeforeOpeningAppliesWhenTheTableOpens) {
  TAdsTable other;
  other.DatabaseName = dir.path();
  // The name is in lower case and carries the extension, unlike the fixture's "Items". The same
  // file is expected to open.
  other.TableName = "items.adt";
  other.SetFilter("KIND=4");
  other.SetFiltered(true);
  other.Open();
  EXPECT_EQ(Names(other), "it's;");
}

TEST_F(TableFilter, LocateSeesWhatAnotherProgramWroteToTheFile) {
  ASSERT_FALSE(t.Locate("NAME", {"written outside"}));
  // The helper changes the table file directly, adding a row and changing an existing one, while t
  // stays open.
  ASSERT_NO_FATAL_FAILURE(localdbtest::RunOutsideTheLayer(
      dir / "Items.adt",
      "INSERT INTO Items (KIND, NAME) VALUES (9, 'written outside');"
      "UPDATE Items SET KIND = 5 WHERE NAME = 'it''s'"));
  ASSERT_TRUE(t.Locate("NAME", {"written outside"}));
  EXPECT_EQ(t.FieldByName("KIND").AsInteger(), 9);
  ASSERT_TRUE(t.Locate("NAME", {"it's"}));
  EXPECT_EQ(t.FieldByName("KIND").AsInteger(), 5);
  // An edit of that row keeps what the other program wrote in the fields it does not touch.
  t.Edit();
  t.FieldByName("NAME").SetAsString("its");
  t.Post();
  EXPECT_EQ(t.FieldByName("KIND").AsInteger(), 5);
}

// Opening either file must fail with AE_TABLE_CORRUPT, and the message must carry the file's full
// path. The foreign file must not be changed by the attempt.
TEST(NoTable, AFileThatIsNoTableOfOursIsNamedInTheError) {
  ostest::TempDir dir;
  // Another program's table file, and a SQLite file holding the layer's bookkeeping but no data.
  // The literal is split after the NUL: "\x00ADT" would read as the one escape \x00AD.
  const std::string kForeignTable("\x03\x00\x10\x00" "ADT table\x1a", 14);
  ostest::WriteFile(dir / "JOB.adt", kForeignTable);
  ASSERT_NO_FATAL_FAILURE(localdbtest::RunOutsideTheLayer(
      dir / "Empty.adt",
      "CREATE TABLE adt_meta_fields (pos INTEGER, name TEXT, word TEXT, size INTEGER);"
      "CREATE TABLE adt_meta_indexes (tag TEXT, expression TEXT, options INTEGER)"));
  // "job" is written in lower case while the file on disk is JOB.adt.
  for (const char* name : {"job", "Empty"}) {
    TAdsTable t;
    t.DatabaseName = dir.path();
    t.TableName = name;
    try {
      t.Open();
      ADD_FAILURE() << name;
    } catch (const EADSDatabaseError& e) {
      EXPECT_EQ(e.ACEErrorCode, AE_TABLE_CORRUPT) << name;
      // The directory followed by '/' appears only if the message holds the full path of the file.
      EXPECT_NE(e.Message.find(dir.path() + "/"), std::string::npos) << e.Message;
    }
  }
  EXPECT_EQ(ostest::ReadFile(dir / "JOB.adt"), kForeignTable);
}

// The table is written with shapelib and then opened as a FoxPro table. The same FIELD=value
// filter must select the two rows whose QTY is 3.
TEST(TableFilterDbf, FoxProTablesAreFilteredToo) {
  ostest::TempDir dir;
  const std::string path = dir / "parts.dbf";
  DBFHandle h = DBFCreate(path.c_str());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "NAME", FTString, 10, 0);
  DBFAddField(h, "QTY", FTInteger, 5, 0);
  const char* names[] = {"bolt", "nut", "washer"};
  const int qty[] = {3, 5, 3};
  for (int r = 0; r < 3; ++r) {
    DBFWriteStringAttribute(h, r, 0, names[r]);
    DBFWriteIntegerAttribute(h, r, 1, qty[r]);
  }
  DBFClose(h);
  TAdsTable t;
  t.DatabaseName = dir.path();
  t.TableName = "parts.dbf";
  t.TableType = ttAdsCDX;
  t.Open();
  t.SetFilter("QTY=3");
  t.SetFiltered(true);
  EXPECT_EQ(Names(t), "bolt;washer;");
  t.SetFiltered(false);
  EXPECT_EQ(Names(t), "bolt;nut;washer;");
}

}  // namespace
