/*
 * Tests the main data module's record commands. They search text within a field (plain, whole
 * words, matching case or by regular expression) and search the grid one record at a time or
 * select every match. They fill a column from a template, build the list of names a template may
 * use, copy parsed context text into the name, address and other fields, and shift a column by one
 * record. A fake grid maps row indexes to table bookmarks and records each focus, selection and
 * update count. The shared fixture supplies the data module, its table, the form and the row
 * helpers.
 */
#include "capture/app/MainDMRecordCommands.h"

#include <gtest/gtest.h>

#include "capture/app/tests/MainDMShell.h"
#include "capture/parser/preprocessor/FindSupport.h"
#include "components/records/CustomFields.h"
#include "components/base/text/kvrRegExpr.h"
#include "components/base/text/kvrStrUtils.h"

namespace maindmtest {
namespace {

// The grid in table order; it records every record it was asked to focus.
class TFakeSearchGrid : public IGridSearchView {
public:
  // The bookmarks are taken once, in table order, so the fake grid must be built after the rows
  // have been added.
  explicit TFakeSearchGrid(memtable::TMemTable& Table) : FTable(Table) {
    for (FTable.First(); !FTable.Eof(); FTable.Next()) Marks.push_back(FTable.GetBookmarkStr());
  }
  int32_t GetRecordCount() override { return static_cast<int32_t>(Marks.size()); }
  int32_t GetFocusedRecordIndex() override { return Focused; }
  void FocusRecord(int32_t Index) override {
    Focused = Index;
    Visits.push_back(Index);
    // A negative index only records the visit; any other index moves the table's cursor, so
    // reading the table shows the focused record.
    if (Index >= 0) FTable.SetBookmarkStr(Marks.at(static_cast<size_t>(Index)));
  }
  void ClearSelection() override { Selected.clear(); }
  void SelectFocusedRecord() override { Selected.push_back(Focused); }
  // The counter lets tests check that begin and end calls balance, even after the search throws.
  void BeginUpdate() override { ++Updating; }
  void EndUpdate() override { --Updating; }

  std::vector<std::string> Marks;
  std::vector<int32_t> Visits, Selected;
  int32_t Focused = -1;
  int Updating = 0;

private:
  memtable::TMemTable& FTable;
};

class RecordCommandsTest : public MainDMTest {
protected:
  void AddTitles(const std::vector<std::string>& Titles) {
    for (const std::string& title : Titles) AddRow({{"Title", title}});
  }
  TFindParameters Plain(const std::string& Text, uint8_t Options = 0) {
    TFindParameters p;
    p.TypedText = Text;
    p.Options = Options;
    // As the search expects, the search text is upper-cased unless case must match, and TypedText
    // keeps the original.
    p.SearchText = (Options & fpMatchCase) ? Text : UpperCase(Text);
    return p;
  }
  std::vector<memtable::TField*> TitleOnly() { return {&Table().FieldByName("Title")}; }
};

// ---- finding text ----

TEST_F(RecordCommandsTest, FindInTextPlainAndWholeWord) {
  struct Case {
    const char* Text;
    const char* Find;
    uint8_t Options;
    int Position;
  };
  const Case cases[] = {
      {"Sales Director", "direct", 0, 7},
      {"Sales Director", "direct", fpWholeWords, 0},
      {"Co-founder", "co", fpWholeWords, 1},  // a hyphen ends the word
      {"Deco", "co", fpWholeWords, 0},
      {"Sales Director", "director", fpMatchCase, 0},
      {"Sales Director", "Director", fpMatchCase | fpWholeWords, 7},
      {"", "x", 0, 0},
  };
  for (const Case& c : cases) {
    int pos = -1, len = -1;
    // The search starts at position 1 and positions count from 1, so "direct" lies at 7 in "Sales
    // Director"; whole words reject "direct" inside "Director" and "co" inside "Deco".
    const bool found = FindInText(c.Text, Plain(c.Find, c.Options), 1, pos, len);
    EXPECT_EQ(found, c.Position > 0) << c.Text << " / " << c.Find;
    // pos starts at -1, so a miss is shown to set it to 0.
    EXPECT_EQ(pos, c.Position) << c.Text << " / " << c.Find;
    if (found) {
      EXPECT_EQ(len, static_cast<int>(std::string(c.Find).size()));
    }
  }
}

TEST_F(RecordCommandsTest, FindInTextRegularExpressionSkipsMatchesInsideWords) {
  TkvrRegExpr re;
  re.SetModifierI(true);
  re.SetExpression("ma[a-z]+");
  re.Compile();
  TFindParameters p;
  p.RegExpr = &re;
  p.Options = fpRegularExpression;
  int pos = 0, len = 0;
  // The i modifier lets "man" inside "Roman" match at 3; whole words then skip it and take
  // "Manager" at 7, seven letters long.
  ASSERT_TRUE(FindInText("Roman Manager", p, 1, pos, len));
  EXPECT_EQ(pos, 3);  // "man" inside Roman
  p.Options |= fpWholeWords;
  ASSERT_TRUE(FindInText("Roman Manager", p, 1, pos, len));
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(len, 7);
  EXPECT_FALSE(FindInText("Roman", p, 1, pos, len));
  EXPECT_FALSE(FindInText("", p, 1, pos, len));
}

// ---- the grid search ----

TEST_F(RecordCommandsTest, FindOneWithoutAMatchVisitsEveryRecordOnceAndRestoresTheFocus) {
  AddTitles({"A", "B", "C", "D", "E"});
  TFakeSearchGrid grid(Table());
  grid.FocusRecord(1);
  grid.Visits.clear();
  TFindState state;
  // The search starts at row 3 and walks 3, 4, then wraps to 0, 1 and 2, so each record is
  // searched once; LastRow -1 marks that nothing was found.
  EXPECT_FALSE(SearchGridRecords(*dm, grid, Plain("zzz"), state, TitleOnly(), 3));
  // The first visit is the move to the start, the last the return of the focus.
  EXPECT_EQ(grid.Visits, (std::vector<int32_t>{3, 3, 4, 0, 1, 2, 1}));
  EXPECT_EQ(grid.Focused, 1);
  EXPECT_EQ(state.LastRow, -1);
  // Busy and Updating back at zero show that the form's busy state and the grid's update calls
  // were balanced.
  EXPECT_EQ(form.Busy, 0);
  EXPECT_EQ(grid.Updating, 0);
}

TEST_F(RecordCommandsTest, FindOneWrapsRoundInBothDirections) {
  AddTitles({"CEO", "CTO", "CFO"});
  TFakeSearchGrid grid(Table());
  TFindState state;
  memtable::TField* hit = nullptr;
  // Forward from the last record wraps to the first.
  ASSERT_TRUE(SearchGridRecords(*dm, grid, Plain("ceo"), state, TitleOnly(), 2, &hit));
  EXPECT_EQ(state.LastRow, 0);
  EXPECT_EQ(hit, &Table().FieldByName("Title"));
  EXPECT_EQ(grid.Selected, (std::vector<int32_t>{0}));
  EXPECT_EQ(Table().FieldByName("Title").AsString(), "CEO");
  // Backward from the first wraps to the last.
  TFindParameters up = Plain("cfo");
  up.Upwards = true;
  // Searching upward from row 0, CEO misses and the search wraps to the last row, CFO.
  ASSERT_TRUE(SearchGridRecords(*dm, grid, up, state, TitleOnly(), 0));
  EXPECT_EQ(state.LastRow, 2);
  EXPECT_EQ(grid.Focused, 2);
}

TEST_F(RecordCommandsTest, FindAllSelectsEveryMatchAndFocusesTheFirstInSearchOrder) {
  AddTitles({"Sales", "Engineer", "Sales lead", "Clerk", "Head of sales"});
  TFakeSearchGrid grid(Table());
  TFindParameters p = Plain("sales");
  p.SelectAll = true;
  TFindState state;
  // From row 3 the search order is 3, 4, 0, 1, 2, so the matches are selected as 4, 0, 2 and the
  // focus goes to 4, the first of them.
  ASSERT_TRUE(SearchGridRecords(*dm, grid, p, state, TitleOnly(), 3));
  EXPECT_EQ(grid.Selected, (std::vector<int32_t>{4, 0, 2}));
  EXPECT_EQ(grid.Focused, 4);
  // Nothing found: no selection and the focus back where it was.
  grid.FocusRecord(1);
  p = Plain("zzz");
  p.SelectAll = true;
  // With SelectAll and no match, the selection is cleared and the focus returns to row 1.
  EXPECT_FALSE(SearchGridRecords(*dm, grid, p, state, TitleOnly(), 3));
  EXPECT_TRUE(grid.Selected.empty());
  EXPECT_EQ(grid.Focused, 1);
}

TEST_F(RecordCommandsTest, RecordMatchesGivesTheFirstFieldWithAHit) {
  AddRow({{"Title", "Manager"}, {"Company", "Acme Management"}});
  std::vector<memtable::TField*> fields = {&Table().FieldByName("Company"), &Table().FieldByName("Title")};
  // The result is an index into the given field list: "MANAG" already hits Company at 0, while
  // whole-word "manager" misses "Management" and hits Title at 1.
  EXPECT_EQ(RecordMatches(Plain("manag"), fields), 0);
  EXPECT_EQ(RecordMatches(Plain("manager", fpWholeWords), fields), 1);
  EXPECT_EQ(RecordMatches(Plain("zzz"), fields), -1);
}

// An expression that runs away stops the whole search with the expression's error; the window
// and the table are given back.
TEST_F(RecordCommandsTest, RunawayExpressionEndsTheSearchAndRestoresTheState) {
  // Forty a's followed by "!" make "(a+)+$" backtrack explosively; the test expects the search to
  // throw.
  AddTitles({"ok", std::string(40, 'a') + "!"});
  TkvrRegExpr re;
  re.SetExpression("(a+)+$");
  re.Compile();
  TFindParameters p;
  p.RegExpr = &re;
  p.Options = fpRegularExpression;
  TFakeSearchGrid grid(Table());
  TFindState state;
  EXPECT_ANY_THROW(SearchGridRecords(*dm, grid, p, state, TitleOnly(), 0));
  EXPECT_EQ(form.Busy, 0);
  EXPECT_EQ(grid.Updating, 0);
  EXPECT_EQ(state.LastRow, -1);
}

TEST_F(RecordCommandsTest, EmptyGridFindsNothing) {
  TFakeSearchGrid grid(Table());
  TFindState state;
  // With no records the search returns false and still leaves the form's busy count balanced.
  EXPECT_FALSE(SearchGridRecords(*dm, grid, Plain("a"), state, TitleOnly(), 0));
  EXPECT_EQ(form.Busy, 0);
}

// ---- fill ----

TEST_F(RecordCommandsTest, FillOnlyBlankAlsoFillsBlanksAndTabs) {
  AddTitles({"", " \t ", "Boss"});
  // The arguments after the template are SelectedOnly, then OnlyBlank; the blank-and-tab title
  // counts as blank, while "Boss" is kept.
  FillField(*dm, Table().FieldByName("Title"), "Staff", false, true);
  EXPECT_EQ(Column("Title"), (std::vector<std::string>{"Staff", "Staff", "Boss"}));
  FillField(*dm, Table().FieldByName("Title"), "All", false, false);
  EXPECT_EQ(Column("Title"), (std::vector<std::string>{"All", "All", "All"}));
}

TEST_F(RecordCommandsTest, FillTemplateUsesNamesAndShortNames) {
  AddRow({{"FirstName", "Ann"}, {"LastName", "Ode"}, {"State", "NY"}, {"Title", "CEO"}});
  // Full and short names both resolve ("First", "LastName", "st"); "<*>" reads the empty Company
  // itself and "Nowhere" vanishes, giving "Ann Ode, NY (|)CEO".
  FillField(*dm, Table().FieldByName("Company"), "<First> <LastName>, <st> (<*>|<Nowhere>)<Title>", false, false);
  EXPECT_EQ(Column("Company"), (std::vector<std::string>{"Ann Ode, NY (|)CEO"}));
}

TEST_F(RecordCommandsTest, FillNamesCustomSlotsInUseOnly) {
  // The slot columns are set up first; slot 2 is named and marked in use, so its given name and
  // its numbered forms all map to CustomSlot_2, while unused slot 3 gets no names.
  dm->SetupCustomSlotColumns();
  TCustomFieldSlot* slot = dm->GetCustomFields()->GetSlot(2);
  slot->SetName("Budget");
  slot->Use(true);
  TStringList names;
  BuildFillNameList(*dm, names);
  for (const char* name : {"Budget", "custom2", "Custom_2", "FIRST", "Address", "Title"})
    EXPECT_GE(names.IndexOf(name), 0) << name;
  EXPECT_LT(names.IndexOf("Custom3"), 0);
  EXPECT_EQ(names.Objects(names.IndexOf("Custom_2")), &Table().FieldByName("CustomSlot_2"));
  EXPECT_EQ(names.Objects(names.IndexOf("Address")), &Table().FieldByName("Address1"));
}

TEST_F(RecordCommandsTest, FillSelectedOnlyTouchesTheSelection) {
  AddTitles({"a", "b"});
  // AddRow returns the new record's bookmark, which becomes the form grid's only selection.
  const std::string third = AddRow({{"Title", "c"}});
  form.Grid.Selected = {third};
  // With SelectedOnly true, only the third record is filled.
  FillField(*dm, Table().FieldByName("Title"), "x", true, false);
  EXPECT_EQ(Column("Title"), (std::vector<std::string>{"a", "b", "x"}));
}

// ---- copies from the context and the column shift ----

TEST_F(RecordCommandsTest, CopyToNameAddressAndField) {
  AddRow({{"Title", "old"}});
  // The full name is split across the five name fields with trailing periods dropped, and the
  // record is posted, leaving the table in browse state.
  CopyToName(*dm, "Dr. John Q. Public Jr.");
  EXPECT_EQ(Table().State(), dsBrowse);
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "John");
  EXPECT_EQ(Table().FieldByName("LastName").AsString(), "Public");
  EXPECT_EQ(Table().FieldByName("Prefix").AsString(), "Dr");
  EXPECT_EQ(Table().FieldByName("MiddleName").AsString(), "Q");
  EXPECT_EQ(Table().FieldByName("Suffix").AsString(), "Jr");
  // The first two CRLF lines go to Address1 and Address2; a later one-line address empties
  // Address2.
  CopyToAddress(*dm, "12 Main St\r\nSuite 4\r\nOslo");
  EXPECT_EQ(Table().FieldByName("Address1").AsString(), "12 Main St");
  EXPECT_EQ(Table().FieldByName("Address2").AsString(), "Suite 4");
  CopyToAddress(*dm, "1 Way");
  EXPECT_EQ(Table().FieldByName("Address2").AsString(), "");
  CopyToField(*dm, "Head of sales", Table().FieldByName("Title"));
  EXPECT_EQ(Column("Title"), (std::vector<std::string>{"Head of sales"}));
}

TEST_F(RecordCommandsTest, ShiftColumnMovesValuesOneRecord) {
  AddTitles({"A", "B", "C"});
  Table().First();
  Table().Next();
  // With the cursor on record 2, a shift of 1 moves the whole column down one record: record 1
  // becomes empty and C falls off the end; the cursor stays on record 2.
  ShiftColumn(*dm, Table().FieldByName("Title"), 1);
  EXPECT_EQ(Column("Title"), (std::vector<std::string>{"", "A", "B"}));
  EXPECT_EQ(Table().RecNo(), 2);
  // Shifting by -1 moves the column back up, so the last record becomes empty.
  ShiftColumn(*dm, Table().FieldByName("Title"), -1);
  EXPECT_EQ(Column("Title"), (std::vector<std::string>{"A", "B", ""}));
}

}  // namespace
}  // namespace maindmtest
