/*
 * Exercises the in-memory table through its public interface with GoogleTest: defining fields,
 * converting values, moving the cursor, editing, bookmarks, the filter, attached tables,
 * transactions and the calls data-aware controls receive. A fixture defines four fields (Name,
 * Count, Flag, Note) on a fresh open table for each test, and helpers append rows and list the
 * names the cursor sees. Errors are compared as text through Raised, so each expectation pins both
 * the exception class and its message. The tests in the second namespace build their own tables
 * because they need other field sets, sizes or the field-clearing helper.
 */
#include "platform/memtable/memtable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/memtable/fieldclear.h"
#include "testing/support/raised.h"

namespace {

using memtable::TBookmark;
using memtable::TMemTable;
using memtable::TMemTableLink;

// The tests compare its result with the exception class and message joined by a space, and with
// "nothing" where an action is expected to raise nothing.
std::string Raised(const std::function<void()>& action) { return testsupport::Raised(action, " ", "nothing"); }

// The order matters: Fields(0) is Name and FieldDefs(3) is Note, as the definition and
// attached-table tests check.
void Define(TMemTable& table) {
  table.AddFieldDef("Name", ftString);
  table.AddFieldDef("Count", ftInteger);
  table.AddFieldDef("Flag", ftBoolean);
  table.AddFieldDef("Note", ftMemo);
}

// Flag and Note stay Null. After Post the new record is current, so a caller can read it or take
// its bookmark at once, as the bookmark tests do.
void AddRow(TMemTable& table, const std::string& name, int count = 0) {
  table.Append();
  table.FieldByName("Name").SetAsString(name);
  table.FieldByName("Count").SetAsInteger(count);
  table.Post();
}

// The names of the records the table's cursor sees, first to last (the cursor ends past them).
std::string Names(TMemTable& table) {
  std::string out;
  // First posts a pending edit, so calling this during an edit stores the edit before the names
  // are read.
  for (table.First(); !table.Eof(); table.Next()) {
    // A comma only between names, so an empty table gives "" and Fill({"a","b"}) gives "a,b".
    if (!out.empty()) out += ",";
    out += table.FieldByName("Name").AsString();
  }
  return out;
}

class MemTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    Define(table);
    table.Open();
  }
  void Fill(const std::vector<std::string>& names) {
    int n = 0;
    // Count is numbered from 1 in order, so "a" gets 1, "b" 2, "c" 3; FilterOddCounts then keeps a
    // and c.
    for (const auto& name : names) AddRow(table, name, ++n);
  }
  // Accepts the records whose Count is odd while on.
  void FilterOddCounts() {
    // Count is read through the field, which reads the record being asked about; a Null Count
    // reads as 0 and is rejected.
    table.OnFilterRecord = [](TMemTable& t, bool& accept) { accept = t.FieldByName("Count").AsInteger() % 2 == 1; };
    table.SetFiltered(true);
  }

  TMemTable table;
};

// Each call is kept as a word in order so a test can compare the whole sequence; UpdateRecord is
// not overridden and never shows up.
class RecordingLink : public TMemTableLink {
public:
  void DataSetChanged() override { Calls.push_back("changed"); }
  void RecordChanged() override { Calls.push_back("record"); }
  void DataSetScrolled() override { Calls.push_back("scrolled"); }
  std::vector<std::string> Calls;
};

// ---------------------------------------------------------------------------------------------
// Definition and values

TEST(MemTableDefinition, RefusesWhatATableCannotHold) {
  TMemTable table;
  table.AddFieldDef("Name", ftString);
  // The duplicate check ignores case, and the message quotes the name as given, not the one
  // already defined.
  EXPECT_EQ(Raised([&] { table.AddFieldDef("NAME", ftMemo); }), "EDatabaseError Duplicate field name 'NAME'");
  EXPECT_EQ(Raised([&] { table.AddFieldDef("", ftString); }), "EDatabaseError Field name missing");
  // A date-time column is not among the types the table accepts.
  EXPECT_EQ(Raised([&] { table.AddFieldDef("When", ftDateTime); }),
            "EDatabaseError Field 'When' is of a type an in-memory table cannot hold");
  // Moving the cursor needs an open table, while adding a definition needs a closed one.
  EXPECT_EQ(Raised([&] { table.First(); }), "EDatabaseError Cannot perform this operation on a closed dataset");
  table.Open();
  EXPECT_EQ(Raised([&] { table.AddFieldDef("Other", ftString); }),
            "EDatabaseError Cannot perform this operation on an open dataset");
  EXPECT_EQ(Raised([&] { table.FieldByName("Fax"); }), "EDatabaseError Field 'Fax' not found");
  // The lookup ignores case and returns the very field object Fields(0) gives.
  EXPECT_EQ(&table.FieldByName("name"), &table.Fields(0));
  EXPECT_EQ(table.Fields(0).DataType(), ftString);
}

TEST_F(MemTableTest, ValuesAreConvertedToTheFieldTypeWhenStored) {
  table.Append();
  EXPECT_EQ(table.State(), dsInsert);
  EXPECT_TRUE(table.FieldByName("Name").IsNull());
  // An integer stored in a text field becomes text, so after Post its Value is varOleStr.
  table.FieldByName("Name").SetValue(Variant(42));
  // Surrounding spaces do not stop the conversion to 17.
  table.FieldByName("Count").SetAsString(" 17 ");
  table.FieldByName("Flag").SetAsBoolean(true);
  // The memo keeps line breaks, a tab and a non-ASCII byte exactly as given.
  table.FieldByName("Note").SetAsString("line 1\r\nline 2\t\x80");
  // The conversion fails at once in SetValue, so Count keeps 17 and the insert can still be
  // posted.
  EXPECT_THROW(table.FieldByName("Count").SetAsString("many"), EVariantTypeCastError);
  table.Post();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.FieldByName("Name").Value().VarType(), varOleStr);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "42");
  EXPECT_EQ(table.FieldByName("Count").AsInteger(), 17);
  EXPECT_TRUE(table.FieldByName("Flag").AsBoolean());
  EXPECT_EQ(table.FieldByName("Note").AsString(), "line 1\r\nline 2\t\x80");

  table.Edit();
  // An empty text is stored as Null even in a memo, and reads back as Null before Post.
  table.FieldByName("Note").SetAsString("");
  EXPECT_TRUE(table.FieldByName("Note").IsNull());
  table.FieldByName("Name").Clear();
  // A default Variant in a boolean field reads back as false after Post.
  table.FieldByName("Flag").SetValue(Variant());
  table.Post();
  EXPECT_TRUE(table.FieldByName("Name").IsNull());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "");
  EXPECT_FALSE(table.FieldByName("Flag").AsBoolean());
  // After Post the table is in browse state, so both setting a value and posting again raise.
  EXPECT_EQ(Raised([&] { table.FieldByName("Name").SetAsString("x"); }),
            "EDatabaseError Dataset not in edit or insert mode");
  EXPECT_EQ(Raised([&] { table.Post(); }), "EDatabaseError Dataset not in edit or insert mode");
}

// ---------------------------------------------------------------------------------------------
// Cursor and editing

TEST_F(MemTableTest, CursorWalksTheRecordsWithTheLibrarysEndFlags) {
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecNo(), 0);
  table.Next();
  table.Prior();
  // On an empty open table both end flags are set, and Next and Prior leave them so.
  EXPECT_TRUE(table.Eof() && table.Bof());

  Fill({"a", "b", "c"});
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.RecNo(), 3);  // a posted record is current
  table.First();
  EXPECT_TRUE(table.Bof());
  EXPECT_FALSE(table.Eof());
  table.Next();
  EXPECT_FALSE(table.Bof());
  EXPECT_EQ(table.RecNo(), 2);
  table.Last();
  // Last sets Eof while staying on "c", and the following Next neither moves nor changes the value
  // read.
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  table.Next();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  table.Prior();
  table.Prior();
  table.Prior();
  // From "c" two Priors reach "a"; the third finds no earlier record and sets Bof.
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.FieldByName("Name").AsString(), "a");
  EXPECT_EQ(Names(table), "a,b,c");
}

TEST_F(MemTableTest, EditingCancellingAndMovingPostsOrDropsTheBuffer) {
  Fill({"a", "b"});
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("A");
  EXPECT_EQ(table.FieldByName("Name").AsString(), "A");
  // Cancel drops the buffer, so the field reads the stored "a" again.
  table.Cancel();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "a");
  // Moving posts a pending edit, as the class library does.
  table.Edit();
  table.FieldByName("Name").SetAsString("A");
  // Next posts the pending "A" before moving, which Names then shows.
  table.Next();
  EXPECT_EQ(Names(table), "A,b");
  // Append then Cancel leaves nothing behind.
  table.Append();
  table.FieldByName("Name").SetAsString("x");
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 2);

  TMemTable empty;
  Define(empty);
  empty.Open();
  // Edit on an empty table starts an insert rather than raising.
  empty.Edit();
  EXPECT_EQ(empty.State(), dsInsert);
}

TEST_F(MemTableTest, DeleteMovesToTheNextRecordOrThePreviousAfterTheLast) {
  Fill({"a", "b", "c"});
  table.First();
  table.Next();
  // With a,b,c and the cursor on b, Delete goes to the next record c; deleting c, the last, goes
  // back to a.
  table.Delete();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  table.Delete();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "a");
  table.Append();
  // Deleting while inserting cancels the new record and returns to browse with "a" untouched.
  table.Delete();  // cancels the new record
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(Names(table), "a");
  table.First();
  table.Delete();
  EXPECT_TRUE(table.IsEmpty());
  // Delete on an empty table raises instead of doing nothing.
  EXPECT_EQ(Raised([&] { table.Delete(); }), "EDatabaseError Cannot perform this operation on an empty dataset");
}

TEST_F(MemTableTest, InsertAddsBeforeTheCurrentRecordAndRecNoMovesByNumber) {
  // On an empty table Insert has no current record, so "b" goes at the end; Fill then adds "d"
  // after it.
  table.Insert();  // an empty table: at the end
  table.FieldByName("Name").SetAsString("b");
  table.Post();
  Fill({"d"});
  table.First();
  table.Insert();
  table.FieldByName("Name").SetAsString("a");
  // Inserted before b, "a" becomes record 1 and is current after Post.
  table.Post();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "a");
  EXPECT_EQ(table.RecNo(), 1);
  table.SetRecNo(3);
  table.Insert();
  table.FieldByName("Name").SetAsString("c");
  // SetRecNo(3) stands on "d", so "c" goes before it and is record 3: a,b,c,d.
  table.Post();
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(Names(table), "a,b,c,d");
  // A cancelled insert leaves nothing; numbers outside the table do not move the cursor.
  table.SetRecNo(2);
  table.Insert();
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 4);
  for (int outside : {0, 5, -1}) {
    table.SetRecNo(outside);
    // RecNo stays 2, so the cancelled insert returned the cursor to "b" and out-of-range numbers
    // left it there.
    EXPECT_EQ(table.RecNo(), 2) << outside;
  }
}

TEST_F(MemTableTest, BookmarksFollowTheirRecordThroughOtherChanges) {
  Fill({"a", "b", "c"});
  table.First();
  table.Next();
  const TBookmark b = table.GetBookmark();
  table.First();
  table.Delete();
  // Deleting "a" and appending "d" move "b" from second to first place, yet its mark still finds
  // it.
  AddRow(table, "d");
  ASSERT_TRUE(table.BookmarkValid(b));
  table.GotoBookmark(b);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "b");
  EXPECT_FALSE(table.Bof() || table.Eof());
  table.Delete();
  EXPECT_FALSE(table.BookmarkValid(b));
  // Once its record is deleted a mark is no longer valid and going to it raises.
  EXPECT_EQ(Raised([&] { table.GotoBookmark(b); }), "EDatabaseError Record not found");
  // The empty mark, which an empty table gives, does nothing.
  table.GotoBookmark(TBookmark{});
  table.EmptyTable();
  // After EmptyTable there is no current record, so the mark is the empty one.
  EXPECT_FALSE(table.GetBookmark());
}

// Marks are looked up between appends and deletes, so the look-up must stay right whether it
// was built before an append, or a delete moved the records after the deleted one.
TEST_F(MemTableTest, EveryMarkFindsItsRecordAcrossAppendsAndDeletes) {
  std::vector<std::pair<std::string, TBookmark>> marks;
  auto mark = [&](const std::string& name) {
    AddRow(table, name);
    marks.emplace_back(name, table.GetBookmark());
  };
  auto check = [&](const std::string& when) {
    for (const auto& [name, bookmark] : marks) {
      ASSERT_TRUE(table.BookmarkValid(bookmark)) << name << " " << when;
      table.GotoBookmark(bookmark);
      EXPECT_EQ(table.FieldByName("Name").AsString(), name) << when;
    }
  };
  for (const char* name : {"a", "b", "c", "d"}) mark(name);
  check("after the first appends");
  // Appended after the look-up was used, so the check covers a mark newer than the look-up.
  mark("e");  // appended while the look-up is current
  check("after an append");
  table.GotoBookmark(marks[1].second);
  // Deleting "b" shifts c, d and e down by one; their marks must still find them.
  table.Delete();
  const TBookmark gone = marks[1].second;
  marks.erase(marks.begin() + 1);
  mark("f");
  check("after a delete and an append");
  EXPECT_FALSE(table.BookmarkValid(gone));
  EXPECT_EQ(Names(table), "a,c,d,e,f");
}

TEST_F(MemTableTest, BeforePostCanRefuseARecordAndAfterScrollHearsEveryMove) {
  int scrolls = 0;
  table.AfterScroll = [&](TMemTable&) { ++scrolls; };
  table.BeforePost = [](TMemTable& t) {
    // Raising keeps the insert pending; setting Flag works here because the table is still in edit
    // or insert state.
    if (t.FieldByName("Name").AsString().empty()) throw EDatabaseError("Name is required");
    t.FieldByName("Flag").SetAsBoolean(true);
  };
  table.Append();
  EXPECT_EQ(Raised([&] { table.Post(); }), "EDatabaseError Name is required");
  EXPECT_EQ(table.State(), dsInsert);
  table.FieldByName("Name").SetAsString("a");
  table.Post();
  EXPECT_TRUE(table.FieldByName("Flag").AsBoolean());
  AddRow(table, "b");
  scrolls = 0;
  table.First();
  table.Next();
  table.Next();  // already on the last record: no move
  table.Last();
  // The 3 come from First, the first Next and Last; the Next on the last record adds none, while
  // Last counts although the cursor already stood on "b".
  EXPECT_EQ(scrolls, 3);
}

TEST_F(MemTableTest, AfterPostSeesTheStoredRecordAndARefusedPostDoesNotReachIt) {
  std::vector<std::string> posted;
  table.AfterPost = [&](TMemTable& t) {
    // AfterPost runs once the record is stored, in browse state.
    EXPECT_EQ(t.State(), dsBrowse);
    posted.push_back(t.FieldByName("Name").AsString());
  };
  table.BeforePost = [](TMemTable& t) {
    if (t.FieldByName("Name").AsString() == "refused") throw EDatabaseError("refused");
  };
  AddRow(table, "a");
  AddRow(table, "b");
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("a2");
  table.Post();
  table.Edit();
  table.FieldByName("Name").SetAsString("refused");
  // A refused post never reaches AfterPost, so "refused" is absent from the list.
  EXPECT_THROW(table.Post(), EDatabaseError);
  table.Cancel();
  EXPECT_EQ(posted, (std::vector<std::string>{"a", "b", "a2"}));
}

// ---------------------------------------------------------------------------------------------
// Filter

TEST_F(MemTableTest, FilterRoutineReadsTheRecordItIsAskedAbout) {
  Fill({"a", "b", "c", "d", "e"});
  std::vector<std::string> asked;
  table.OnFilterRecord = [&](TMemTable& t, bool& accept) {
    EXPECT_EQ(t.State(), dsFilter);
    asked.push_back(t.FieldByName("Name").AsString());
    accept = t.FieldByName("Count").AsInteger() % 2 == 1;
  };
  table.SetFiltered(true);
  // Switching the filter on asks only about "a", the first record it needs; the others are asked
  // when the cursor reaches them.
  EXPECT_EQ(asked, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Names(table), "a,c,e");
  EXPECT_EQ(table.RecordCount(), 3);
  table.Last();
  // RecNo counts only visible records, so "e" is number 3 of a,c,e.
  EXPECT_EQ(table.RecNo(), 3);
  // Outside the routine the state is browse again.
  EXPECT_EQ(table.State(), dsBrowse);
  table.SetFiltered(false);
  EXPECT_EQ(table.RecordCount(), 5);
}

TEST_F(MemTableTest, RecordsTheFilterDropsLeaveTheCursor) {
  Fill({"a", "b", "c"});
  FilterOddCounts();
  // A posted record that the filter hides is stored but not shown: the cursor goes to the
  // nearest record it shows.
  AddRow(table, "d", 4);
  // "d" with Count 4 is stored but hidden, so the cursor goes to the nearest visible record, "c".
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  table.First();
  table.Edit();
  table.FieldByName("Count").SetAsInteger(2);
  // "a" with Count 2 no longer passes, so after Post the cursor moves to "c" and only "c" is
  // visible.
  table.Post();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  EXPECT_EQ(Names(table), "c");
  // New rules take effect on Refresh; the cursor stays while its record still passes, else
  // goes to the nearest one after it.
  table.OnFilterRecord = [](TMemTable& t, bool& accept) { accept = t.FieldByName("Name").AsString() != "b"; };
  // With the rule "not b", "c" still passes and the cursor stays on it; "a" and "d" become visible
  // again.
  table.Refresh();
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  EXPECT_EQ(Names(table), "a,c,d");
  table.First();
  const TBookmark a = table.GetBookmark();
  table.OnFilterRecord = [](TMemTable& t, bool& accept) { accept = t.FieldByName("Name").AsString() != "a"; };
  table.Refresh();
  // "a" is now hidden, so the cursor goes to the nearest record after it, "b".
  EXPECT_EQ(table.FieldByName("Name").AsString(), "b");
  // A mark is valid only for records the filter lets this table see.
  EXPECT_FALSE(table.BookmarkValid(a));
  EXPECT_EQ(Raised([&] { table.GotoBookmark(a); }), "EDatabaseError Record not found");
  // Emptying a filtered table deletes the hidden records too.
  table.EmptyTable();
  table.SetFiltered(false);
  // Turning the filter off after EmptyTable shows nothing, so the hidden records went too.
  EXPECT_TRUE(table.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Attached tables

TEST_F(MemTableTest, AttachedTableReadsEveryRecordWithoutMovingTheMastersCursor) {
  Fill({"a", "b", "c"});
  FilterOddCounts();
  // With the odd-count filter on, the master sees a,c; Last puts it on "c", its record 2.
  table.Last();
  TMemTable reader;
  // A table attached to itself is refused.
  EXPECT_EQ(Raised([&] { reader.SetAttachedTo(&reader); }), "EDatabaseError Circular datalinks are not allowed");
  reader.SetAttachedTo(&table);
  reader.Open();
  EXPECT_EQ(reader.FieldCount(), 4);
  EXPECT_EQ(reader.FieldDefs(3).Name, "Note");
  // The reader takes the master's field definitions but not its filter, so it sees all three
  // records.
  EXPECT_EQ(Names(reader), "a,b,c");  // its own filter is off
  EXPECT_EQ(table.FieldByName("Name").AsString(), "c");
  // Opening and walking the reader left the master's cursor on "c".
  EXPECT_EQ(table.RecNo(), 2);

  // What one table posts, the other sees.
  reader.Last();
  reader.Edit();
  reader.FieldByName("Name").SetAsString("C");
  reader.Post();
  AddRow(reader, "e", 5);
  // The master's cursor stays on the renamed record, and "e" (Count 5) passes its odd filter.
  EXPECT_EQ(table.FieldByName("Name").AsString(), "C");
  EXPECT_EQ(Names(table), "a,C,e");
  // A table whose record is deleted elsewhere goes to the nearest one.
  table.Last();
  reader.Last();
  reader.Delete();
  // The master stood on "e", which the reader deleted, so it moves to the nearest visible record,
  // "C".
  EXPECT_EQ(table.FieldByName("Name").AsString(), "C");
  reader.EmptyTable();
  EXPECT_TRUE(table.IsEmpty());
  // Emptying through the reader empties the master and leaves it at Eof.
  EXPECT_TRUE(table.Eof());
}

TEST_F(MemTableTest, AttachedTableNeedsAnOpenMasterAndKeepsTheRecordsWhenItCloses) {
  TMemTable reader;
  reader.SetAttachedTo(&table);
  table.Close();
  // An attached table can open only while its master is open.
  EXPECT_EQ(Raised([&] { reader.Open(); }), "EDatabaseError Cannot perform this operation on a closed dataset");
  table.Open();
  Fill({"a", "b"});
  reader.Open();
  table.Close();
  // Closing the master does not take the records from the reader that still shares them.
  EXPECT_EQ(Names(reader), "a,b");
  table.Open();
  // Reopened, the master starts with records of its own and no longer shares the reader's.
  EXPECT_TRUE(table.IsEmpty());
}

TEST_F(MemTableTest, AnEditOfARecordDeletedElsewhereCannotBePosted) {
  Fill({"a", "b"});
  TMemTable other;
  other.SetAttachedTo(&table);
  other.Open();
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("A");
  other.First();
  other.Delete();
  // The record the edit started from was deleted by the other table, so Post raises.
  EXPECT_EQ(Raised([&] { table.Post(); }), "EDatabaseError Record not found");
  table.Cancel();
  // Cancel drops the edit; only "b" remains.
  EXPECT_EQ(Names(table), "b");
}

// ---------------------------------------------------------------------------------------------
// Transactions

TEST_F(MemTableTest, RollbackBringsBackTheRecordsAsTheyWere) {
  Fill({"a", "b", "c"});
  table.First();
  const TBookmark a = table.GetBookmark();
  table.StartTransaction();
  EXPECT_TRUE(table.InTransaction());
  // Only one transaction at a time on the shared records.
  EXPECT_EQ(Raised([&] { table.StartTransaction(); }), "EDatabaseError A transaction is already active");
  table.Edit();
  table.FieldByName("Name").SetAsString("changed");
  table.Post();
  table.EmptyTable();
  AddRow(table, "x");
  TMemTable other;
  other.SetAttachedTo(&table);
  // The attached table opens on the records as changed inside the transaction.
  other.Open();
  other.Append();  // a pending insert elsewhere ends with the rollback
  table.Rollback();
  EXPECT_FALSE(table.InTransaction());
  // Rollback cancelled the other table's pending insert.
  EXPECT_EQ(other.State(), dsBrowse);
  EXPECT_EQ(Names(table), "a,b,c");
  EXPECT_EQ(Names(other), "a,b,c");
  table.GotoBookmark(a);
  // A mark taken before the transaction finds its record again after the rollback.
  EXPECT_EQ(table.FieldByName("Name").AsString(), "a");
  EXPECT_EQ(Raised([&] { table.Rollback(); }), "EDatabaseError No transaction is active");
  EXPECT_EQ(Raised([&] { table.Commit(); }), "EDatabaseError No transaction is active");

  table.StartTransaction();
  table.EmptyTable();
  // Commit keeps the emptied records instead of restoring them.
  table.Commit();
  EXPECT_TRUE(table.IsEmpty());
}

TEST_F(MemTableTest, StartingATransactionPostsAPendingEdit) {
  Fill({"a"});
  table.Edit();
  table.FieldByName("Name").SetAsString("A");
  // StartTransaction posts the pending "A" first, so the rollback restores "A", not "a".
  table.StartTransaction();
  table.Rollback();
  EXPECT_EQ(Names(table), "A");
}

// ---------------------------------------------------------------------------------------------
// Controls

TEST_F(MemTableTest, DisabledControlsHearOfTheirMissedChangesOnceWhenEnabledAgain) {
  RecordingLink link;
  table.AddLink(&link);
  AddRow(table, "a");
  AddRow(table, "b");
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("A");
  table.Post();
  // Each AddRow gives "changed", First gives "scrolled" and the edit's Post gives "record";
  // Append, Edit and setting values add none of these.
  EXPECT_EQ(link.Calls, (std::vector<std::string>{"changed", "changed", "scrolled", "record"}));

  link.Calls.clear();
  table.DisableControls();
  // Disabling nests: two disables need two enables.
  table.DisableControls();
  AddRow(table, "c");
  table.Next();
  table.EnableControls();
  // One enable leaves the count at one, so nothing is delivered yet.
  EXPECT_TRUE(link.Calls.empty());
  EXPECT_TRUE(table.ControlsDisabled());
  table.EnableControls();
  // The append and the move while disabled arrive as a single "changed".
  EXPECT_EQ(link.Calls, (std::vector<std::string>{"changed"}));
  table.EnableControls();  // one too many changes nothing
  EXPECT_FALSE(table.ControlsDisabled());

  // A table on the same records tells the controls of its own table.
  link.Calls.clear();
  TMemTable other;
  other.SetAttachedTo(&table);
  other.Open();
  AddRow(other, "d");
  // A change posted through an attached table reaches the master's links.
  EXPECT_EQ(link.Calls, (std::vector<std::string>{"changed"}));
  table.RemoveLink(&link);
  // After RemoveLink the link hears nothing more, so the count stays at 1.
  AddRow(other, "e");
  EXPECT_EQ(link.Calls.size(), 1u);
}

}  // namespace

namespace {

// The table numbers new records itself, once, and the numbers go on after deletions.
TEST(MemTableAutoInc, NumbersNewRecordsWhenFirstPosted) {
  TMemTable table;
  table.AddFieldDef("DBID", ftAutoInc);
  table.AddFieldDef("Name", ftString, 20);
  table.AddFieldDef("Count", ftInteger);
  table.Open();
  EXPECT_EQ(table.FieldByName("Name").Size(), 20);
  // Name keeps its declared size 20; DBID was given none and reports 0.
  EXPECT_EQ(table.FieldByName("DBID").Size(), 0);
  for (const char* name : {"a", "b", "c"}) AddRow(table, name);
  table.First();
  table.Delete();
  // With a=1, b=2, c=3 and "a" deleted, "d" gets 4: numbers go on rather than reusing 1.
  AddRow(table, "d");
  // Editing keeps the number.
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("b2");
  table.Post();
  std::string ids;
  for (table.First(); !table.Eof(); table.Next())
    ids += table.FieldByName("Name").AsString() + "=" + table.FieldByName("DBID").AsString() + " ";
  // Editing "b" kept its number 2.
  EXPECT_EQ(ids, "b2=2 c=3 d=4 ");
}

// A text column keeps a value longer than its declared size whole.
TEST(MemTableSize, LongTextIsStoredWhole) {
  TMemTable table;
  table.AddFieldDef("Name", ftString, 4);
  table.AddFieldDef("Count", ftInteger);
  table.Open();
  AddRow(table, "much longer than four");
  // The declared size 4 does not cut the stored text.
  EXPECT_EQ(table.FieldByName("Name").AsString(), "much longer than four");
}

// An empty text clears a number field, as it does a text field.
TEST(MemTableEmptyText, ClearsFieldsOfEveryType) {
  TMemTable table;
  Define(table);
  table.Open();
  AddRow(table, "a", 5);
  table.Edit();
  // An empty text clears an integer and a boolean field just as a text field.
  table.FieldByName("Count").SetAsString("");
  table.FieldByName("Flag").SetAsString("");
  table.Post();
  EXPECT_TRUE(table.FieldByName("Count").IsNull());
  EXPECT_TRUE(table.FieldByName("Flag").IsNull());
  table.Edit();
  // Any exception passes here; only the absence of one fails.
  EXPECT_NE(Raised([&] { table.FieldByName("Count").SetAsString("x"); }), "nothing");
  table.Cancel();
}

// Only the records that hold a value are edited; every record comes out without one.
TEST(MemTableClearField, ClearsEveryRecordThatHoldsAValue) {
  TMemTable table;
  Define(table);
  table.Open();
  AddRow(table, "a", 5);
  AddRow(table, "b", 0);
  AddRow(table, "c", 7);
  table.First();
  table.Next();
  table.Edit();
  table.FieldByName("Count").Clear();
  // Clearing b's Count beforehand leaves it without a value for the helper to skip.
  table.Post();
  std::vector<std::string> posted;
  // Set after the setup posts so only the helper's posts are recorded.
  table.AfterPost = [&](TMemTable& t) { posted.push_back(t.FieldByName("Name").AsString()); };
  memtable::ClearFieldInEveryRecord(table, table.FieldByName("Count"));
  // Only "a" and "c" held a value, so only they were posted.
  EXPECT_EQ(posted, (std::vector<std::string>{"a", "c"}));
  // The helper leaves the cursor past the last record.
  EXPECT_TRUE(table.Eof());
  for (table.First(); !table.Eof(); table.Next()) EXPECT_TRUE(table.FieldByName("Count").IsNull());
  EXPECT_EQ(Names(table), "a,b,c");
}

TEST(MemTableBookmarkStr, TextMarksRoundTripAndForeignTextsFail) {
  TMemTable table;
  Define(table);
  table.Open();
  // An empty table has no current record, so its mark text is empty.
  EXPECT_EQ(table.GetBookmarkStr(), "");
  for (const char* name : {"a", "b", "c"}) AddRow(table, name);
  table.First();
  table.Next();
  const std::string second = table.GetBookmarkStr();
  EXPECT_FALSE(second.empty());
  table.Last();
  table.SetBookmarkStr(second);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "b");
  // Only the empty text is taken as the empty mark and does nothing.
  table.SetBookmarkStr("");  // nothing
  EXPECT_EQ(table.FieldByName("Name").AsString(), "b");
  // Each of these texts raises the same error rather than acting as the empty mark, and the cursor
  // stays on "b".
  for (const char* bad : {"0", "x1", "99999999999999999999999", "12a", "-1", "777"})
    EXPECT_EQ(Raised([&] { table.SetBookmarkStr(bad); }), "EDatabaseError Record not found") << bad;
  EXPECT_EQ(table.FieldByName("Name").AsString(), "b");
}

}  // namespace
