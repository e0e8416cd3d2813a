/*
 * Tests TMemTableModel, a Qt item model over a TMemTable. It shows columns named by field,
 * supports an optional sort field and group field, follows the table's filter, and posts edits
 * back to the table. The fixture builds a four-record table whose filter handler keeps records
 * with KEEP set. Names reads the NAME of the record at each row under a parent. The tests also
 * check that reading leaves the table's cursor where it was and that changes to the table reach
 * the model.
 */
#include "ui/kvrMemTableModel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyledItemDelegate>

#include <string>
#include <tuple>
#include <vector>

namespace {

using memtable::TMemTable;

class MemTableModel : public ::testing::Test {
protected:
  void SetUp() override {
    table.AddFieldDef("NAME", ftString);
    table.AddFieldDef("GROUP", ftString);
    table.AddFieldDef("KEEP", ftBoolean);
    // The handler only takes effect once the table is filtered, which the tests switch on later.
    table.OnFilterRecord = [](TMemTable& t, bool& accept) { accept = t.FieldByName("KEEP").AsBoolean(); };
    table.Open();
    for (auto [name, group, keep] : std::vector<std::tuple<const char*, const char*, bool>>{
             {"delta", "b", true}, {"alpha", "b", true}, {"charlie", "a", false}, {"bravo", "a", true}}) {
      table.Append();
      table.FieldByName("NAME").SetAsString(name);
      table.FieldByName("GROUP").SetAsString(group);
      table.FieldByName("KEEP").SetAsBoolean(keep);
      table.Post();
    }
  }
  std::vector<std::string> Names(const QModelIndex& parent = {}) {
    std::vector<std::string> out;
    // Text reads a named field of the record behind an index, whether or not that field is one of
    // the model's columns.
    for (int r = 0; r < model.rowCount(parent); ++r) out.push_back(model.Text(model.index(r, 0, parent), "NAME"));
    return out;
  }
  TMemTable table;
  TMemTableModel model{nullptr};
};

TEST_F(MemTableModel, SortsGroupsAndFollowsTheTable) {
  model.SetColumns({"NAME", ""});
  model.SetTable(&table);
  // Without a sort field, rows follow the order in which the records were appended.
  EXPECT_EQ(Names(), (std::vector<std::string>{"delta", "alpha", "charlie", "bravo"}));
  model.SetSortField("NAME");
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "alpha");
  // The "" column names no field, so its data is invalid.
  EXPECT_FALSE(model.data(model.index(0, 1)).isValid());

  table.SetFiltered(true);  // the model hears of it
  // "charlie" has KEEP false, so the filter drops it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "bravo", "delta"}));

  // Grouping makes the distinct GROUP values the top rows, sorted "a" then "b", with the matching
  // records as their children, still sorted by NAME.
  model.SetGroupField("GROUP");
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_TRUE(model.IsGroupRow(model.index(0, 0)));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "a");
  EXPECT_EQ(Names(model.index(0, 0)), std::vector<std::string>{"bravo"});
  EXPECT_EQ(Names(model.index(1, 0)), (std::vector<std::string>{"alpha", "delta"}));
  QModelIndex delta = model.index(1, 0, model.index(1, 0));
  EXPECT_EQ(model.parent(delta), model.index(1, 0));
  // A record's bookmark leads back to the same index under its group.
  EXPECT_EQ(model.IndexOfBookmark(model.BookmarkOf(delta)), delta);
  EXPECT_EQ(model.Text(model.index(0, 0), "NAME"), "");  // a group row has no record
  EXPECT_FALSE(model.BookmarkOf(model.index(0, 0)));
  // FirstRecordIndex skips group row "a" and lands on its first child, "bravo".
  EXPECT_EQ(model.Text(model.FirstRecordIndex(), "NAME"), "bravo");
  // An unknown field name reads as 0 instead of failing.
  EXPECT_EQ(model.Integer(delta, "MISSING"), 0);
}

TEST_F(MemTableModel, KeepsTheTablesCursorWhileReading) {
  table.First();
  table.Next();
  memtable::TBookmark second = table.GetBookmark();
  model.SetColumns({"NAME"});
  model.SetTable(&table);
  // Building the model reads every record, yet the table's cursor is back on the second record.
  EXPECT_EQ(table.GetBookmark(), second);
  table.Edit();
  table.FieldByName("NAME").SetAsString("aardvark");
  table.Post();
  model.SetSortField("NAME");
  // An edit made after SetTable shows once the model resorts, and "aardvark" sorts first.
  EXPECT_EQ(Names().front(), "aardvark");
  model.SetTable(nullptr);
  // With no table, the model has no rows.
  EXPECT_EQ(model.rowCount(), 0);
}

// A cell's editor opens on the text the cell shows, and what it hands back is posted.
TEST_F(MemTableModel, ACellsEditorStartsFromItsText) {
  model.SetColumns({"NAME"});
  model.SetTable(&table);
  model.SetEditable(true);
  QStyledItemDelegate delegate;
  QLineEdit editor;
  // In append order, row 1 holds "alpha".
  const QModelIndex alpha = model.index(1, 0);
  ASSERT_EQ(model.data(alpha).toString(), "alpha");
  EXPECT_EQ(model.data(alpha, Qt::EditRole).toString(), "alpha");
  delegate.setEditorData(&editor, alpha);
  EXPECT_EQ(editor.text(), "alpha");
  // Left without a change, the cell keeps its value.
  delegate.setModelData(&editor, &model, alpha);
  EXPECT_EQ(model.data(alpha).toString(), "alpha");
  editor.setText("alpha one");
  delegate.setModelData(&editor, &model, alpha);
  table.First();
  // "alpha" was the second record appended, so First then Next reaches it to check the posted
  // value.
  table.Next();
  EXPECT_EQ(table.FieldByName("NAME").AsString(), "alpha one");
}

}  // namespace
