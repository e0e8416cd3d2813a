/*
 * Tests editing through TMemTableModel and selecting through TMemTableSelectionModel. The fixture
 * holds four records, "a" to "d", and a BeforePost rule that refuses NAME "refused" and otherwise
 * writes NAME plus "!" into UPPER. The columns are NAME, UPPER and one with no field.
 * SelectedNames turns each selected bookmark back into its NAME, in the order the selection model
 * reports them.
 */
#include <gtest/gtest.h>

#include <QTableView>

#include <string>
#include <vector>

#include "platform/db.h"
#include "ui/kvrMemTableModel.h"

namespace {

using memtable::TBookmark;
using memtable::TMemTable;

class MemTableEditAndSelection : public ::testing::Test {
protected:
  void SetUp() override {
    table.AddFieldDef("NAME", ftString);
    table.AddFieldDef("UPPER", ftString);
    // The rule runs on every post, including the fixture's own appends, so UPPER is always derived
    // from NAME.
    table.BeforePost = [](TMemTable& t) {
      if (t.FieldByName("NAME").AsString() == "refused") throw EDatabaseError("refused here");
      t.FieldByName("UPPER").SetAsString(t.FieldByName("NAME").AsString() + "!");
    };
    table.Open();
    for (const char* name : {"a", "b", "c", "d"}) {
      table.Append();
      table.FieldByName("NAME").SetAsString(name);
      table.Post();
    }
    // Here the table is set before the columns, the reverse of the model test's order.
    model.SetTable(&table);
    model.SetColumns({"NAME", "UPPER", ""});
  }
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> out;
    for (TBookmark mark : selection.SelectedBookmarks()) out.push_back(model.Text(model.IndexOfBookmark(mark), "NAME"));
    return out;
  }
  TMemTable table;
  TMemTableModel model{nullptr};
  TMemTableSelectionModel selection{&model};
};

TEST_F(MemTableEditAndSelection, EditsGoThroughEditAndPost) {
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  // A model not marked editable refuses setData.
  EXPECT_FALSE(model.setData(model.index(0, 0), "x"));
  model.SetEditable(true);
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);  // a column without a field

  // setData puts the table in edit, writes the field and posts, so the table ends back in browse.
  ASSERT_TRUE(model.setData(model.index(1, 0), "bee"));
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(model.Text(model.index(1, 0), "NAME"), "bee");
  // The rule before the post ran, and the row shows what it wrote.
  EXPECT_EQ(model.Text(model.index(1, 0), "UPPER"), "bee!");
  EXPECT_EQ(table.FieldByName("NAME").AsString(), "bee");

  std::string error;
  model.OnEditError = [&](const std::exception& e) { error = e.what(); };
  // The refused post reports its message through OnEditError; setData returns false, the table is
  // back in browse and the old value "c" stays.
  EXPECT_FALSE(model.setData(model.index(2, 0), "refused"));
  EXPECT_EQ(error, "refused here");
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(model.Text(model.index(2, 0), "NAME"), "c");
}

TEST_F(MemTableEditAndSelection, KeepsTheOrderOfSelectingOverReloads) {
  selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection.select(QItemSelection(model.index(1, 0), model.index(3, 0)),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The range 1 to 3 adds "b" and "d" after "c" and "a"; "c" was already selected, so it keeps its
  // earlier place.
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"c", "a", "b", "d"}));

  // Deselecting "a" removes it and leaves the others in their order.
  selection.select(model.index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"c", "b", "d"}));

  // A change to the table reloads the model; the selection and its order survive, less the
  // record that went.
  table.First();
  table.Next();
  // Deleting "b" through the table reloads the model; the selection then maps its bookmarks onto
  // the new rows.
  table.Delete();  // "b"
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(selection.selectedRows().size(), 2);

  selection.clearSelection();
  EXPECT_EQ(selection.SelectedCount(), 0);
  table.Append();
  table.FieldByName("NAME").SetAsString("e");
  table.Post();
  // A record appended after clearing the selection does not get selected.
  EXPECT_EQ(selection.SelectedCount(), 0);
}

TEST_F(MemTableEditAndSelection, FollowsAViewsClicks) {
  QTableView view;
  view.setModel(&model);
  view.setSelectionModel(&selection);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::MultiSelection);
  // Row 3 is "d" and row 1 is "b"; the selection keeps the order of the clicks, not the row order.
  view.selectRow(3);
  view.selectRow(1);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"d", "b"}));
}

}  // namespace
