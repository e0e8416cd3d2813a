/*
 * Tests the template filler, which writes a text built from literal pieces and bracketed field
 * references into one column, and the blank test it uses to skip fields that already hold text.
 * The fixture builds a three-column memory table and a name list that maps "First" and "Last" to
 * two of its fields. It also hands the filler a lookup callback that counts its calls. Each test
 * appends rows, fills the Title column through Fill and reads the column back in table order with
 * Titles.
 */
#include "capture/app/FieldExpressions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memtable/memtable.h"

namespace {

// A table of three columns; references may name "First" and "Last" (and "*", the target).
class FieldExpressionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The fields are defined before Open, and the name list takes their addresses only afterwards;
    // Lookup hands those same pointers back as the list's objects.
    for (const char* name : {"FirstName", "LastName", "Title"}) table.AddFieldDef(name, ftString);
    table.Open();
    names.AddObject("First", &table.FieldByName("FirstName"));
    names.AddObject("Last", &table.FieldByName("LastName"));
  }
  void AddRow(const std::string& first, const std::string& last, const std::string& title) {
    table.Append();
    table.FieldByName("FirstName").SetAsString(first);
    table.FieldByName("LastName").SetAsString(last);
    table.FieldByName("Title").SetAsString(title);
    table.Post();
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (table.First(); !table.Eof(); table.Next()) titles.push_back(table.FieldByName("Title").AsString());
    return titles;
  }
  void Fill(const std::string& Template, bool OnlyBlank, const std::vector<std::string>& Bookmarks = {},
            bool SelectedOnly = false) {
    // Title is always the target and the fixture's counter is the user data; with no bookmarks and
    // SelectedOnly false, every record of the table is filled.
    FillRecords(table, table.FieldByName("Title"), OnlyBlank, Template, &names, Lookup, &lookups, Bookmarks,
                SelectedOnly);
  }

  // Answers a name the list holds, letter case ignored; counts its calls through the user data.
  static memtable::TField* Lookup(void* UserData, memtable::TMemTable&, const std::string& Name,
                                  const TStringList* Names) {
    // UserData is the address of the fixture's lookups counter, so every resolved name adds one,
    // which the chain test checks.
    ++*static_cast<int*>(UserData);
    const int index = Names->IndexOf(Name);
    // A name not in the list gives nullptr, and the cases below show such a reference vanishing
    // from the output.
    return index < 0 ? nullptr : static_cast<memtable::TField*>(Names->Objects(index));
  }

  memtable::TMemTable table;
  TStringList names;
  int lookups = 0;
};

TEST_F(FieldExpressionTest, TemplatesAgainstOneRecord) {
  struct Case {
    const char* Template;
    const char* First;
    const char* Expected;
  };
  const Case cases[] = {
      {"<First> <Last>", "Ann", "Ann Ode"},
      {"<First> <Last>", "", " Ode"},             // no first name: a leading blank
      {"Sales lead", "Ann", "Sales lead"},        // no reference
      {"<*>, retired", "Ann", "CTO, retired"},    // the field's own value
      {"Dear <First", "Ann", "Dear First"},       // unclosed: the name stays, the "<" goes
      {"a > b <Last>", "Ann", "a > b Ode"},       // ">" outside a reference
      {"<  fIRST >.<LAST>", "Ann", "Ann.Ode"},    // case and blanks inside brackets
      {"<Nickname>!<>< >", "Ann", "!"},           // unknown, empty and blank references vanish
      {"<<First>>", "Ann", ">"},                  // "<" inside a name is part of it
      {"", "Ann", ""},
  };
  for (const Case& c : cases) {
    // The table is emptied for each case, so Titles yields exactly the one record just added.
    table.EmptyTable();
    AddRow(c.First, "Ode", "CTO");
    // OnlyBlank is false, so the old title "CTO" is replaced; "<*>" still reads it first, giving
    // "CTO, retired".
    Fill(c.Template, false);
    EXPECT_EQ(Titles(), (std::vector<std::string>{c.Expected})) << c.Template;
  }
}

TEST_F(FieldExpressionTest, TheChainHoldsOnlyNonEmptyPieces) {
  // Built directly to inspect the chain: "Bogus" resolves to nothing and leaves no piece, and the
  // trailing unclosed "<" adds nothing either, so three pieces remain.
  TFieldExpression expression(table, "x<First><Bogus>y<", &names, Lookup, &lookups, &table.FieldByName("Title"));
  std::vector<std::string> pieces;
  for (const TFieldExpressionNode* node = expression.First(); node; node = node->Next)
    pieces.push_back(node->IsLiteral ? "'" + node->Text + "'" : node->Field->FieldName());
  EXPECT_EQ(pieces, (std::vector<std::string>{"'x'", "FirstName", "'y'"}));
  EXPECT_EQ(lookups, 2);  // "*" needs no lookup; each other name one
}

TEST_F(FieldExpressionTest, OnlyBlankFillsEmptyAndWhiteFieldsOnly) {
  AddRow("Ann", "Ode", "");
  AddRow("Bo", "Berg", "\t");
  AddRow("Cy", "Lund", " \t ");
  AddRow("Di", "Moe", "x");
  // With OnlyBlank set, the empty, tab-only and blank-and-tab titles count as blank and take the
  // last name, while "x" is kept; the second fill overwrites all four.
  Fill("<Last>", true);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Ode", "Berg", "Lund", "x"}));
  Fill("<Last>", false);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Ode", "Berg", "Lund", "Moe"}));
}

TEST_F(FieldExpressionTest, SelectedRecordsAreTreatedInBookmarkOrder) {
  std::vector<std::string> marks;
  for (const char* first : {"A", "B", "C"}) {
    AddRow(first, "", "");
    marks.push_back(table.GetBookmarkStr());
  }
  // Each record appends its own first name to a running text in the order treated.
  Fill("<*><First>", false, {marks[2], marks[0]}, true);
  // Record B is not among the bookmarks, so it stays empty; A and C each start from an empty title
  // and end with their own first name.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "", "C"}));
}

TEST_F(FieldExpressionTest, AFailingPostEndsTheFillAndKeepsWhatWasWritten) {
  for (const char* first : {"A", "B", "C"}) AddRow(first, "", "");
  // The hook refuses the second record, so the fill gets past A and stops at B.
  table.BeforePost = [](memtable::TMemTable& t) {
    if (t.FieldByName("FirstName").AsString() == "B") throw EDatabaseError("refused");
  };
  EXPECT_THROW(Fill("<First>!", false), EDatabaseError);
  table.BeforePost = nullptr;
  // After the exception the table is back in browse state: A keeps "A!", B's edit is gone and C
  // was never reached.
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"A!", "", ""}));
}

TEST(IsFieldBlank, EmptyBlanksAndTabs) {
  memtable::TMemTable table;
  table.AddFieldDef("F", ftString);
  table.Open();
  table.Append();
  // Spaces and tabs in any mix count as blank, a newline does not, and any visible letter makes
  // the field non-blank.
  for (const auto& [text, blank] : std::vector<std::pair<std::string, bool>>{
           {"", true}, {" ", true}, {"\t", true}, {" \t", true}, {"a", false}, {" a ", false}, {"\n", false}}) {
    table.FieldByName("F").SetAsString(text);
    EXPECT_EQ(IsFieldBlank(table.FieldByName("F")), blank) << "[" << text << "]";
  }
}

}  // namespace
