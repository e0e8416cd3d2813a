#include "capture/parser/table/zanStringTable.h"

#include <gtest/gtest.h>

#include "platform/exception.h"

namespace {

TzanStringTable& Fill(TzanStringTable& table, std::initializer_list<std::initializer_list<const char*>> rows) {
  for (const auto& cells : rows) {
    TzanStringTableRow* row = table.AddRow();
    int c = 0;
    for (const char* cell : cells) row->SetCell(c++, cell);
  }
  return table;
}

TEST(StringTable, EveryRowHoldsTheColumnCount) {
  TzanStringTable table(2);
  Fill(table, {{"a", "b"}, {"c", "d"}});
  table.SetColumnCount(3);
  EXPECT_EQ(table.GetRow(0)->GetCellCount(), 3);
  EXPECT_EQ(table.GetCell(1, 2), "");
  table.SetColumnCode(2, 14);
  EXPECT_EQ(table.GetColumnCode(2), 14);
  table.SetColumnCount(1);
  EXPECT_EQ(table.GetRow(1)->GetCellCount(), 1);
  EXPECT_EQ(table.GetCell(1, 0), "c");
  // Outside the table: nothing read, nothing written.
  EXPECT_EQ(table.GetCell(5, 0), "");
  EXPECT_EQ(table.GetCell(0, 7), "");
  table.SetCell(0, 7, "x");
  EXPECT_EQ(table.GetRow(9), nullptr);
  EXPECT_EQ(table.GetColumnCode(4), 0);
}

TEST(StringTable, EmptyRowsAndColumnsGo) {
  TzanStringTable table(4);
  Fill(table, {{"a", " ", "", "b"}, {" \t", "", "\r\n", " "}, {"c", "", " ", "d"}});
  table.SetColumnCode(3, 7);
  EXPECT_EQ(table.DeleteEmptyRows(), 1);
  EXPECT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.DeleteEmptyColumns(), 2);
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.GetCell(1, 1), "d");
  EXPECT_EQ(table.GetColumnCode(1), 7);

  // Without rows every column is empty.
  TzanStringTable bare(3);
  EXPECT_EQ(bare.DeleteEmptyColumns(), 3);
  EXPECT_EQ(bare.ColumnCount(), 0);
}

TEST(StringTable, AssignCopiesRowsAndCodes) {
  TzanStringTable source(2);
  Fill(source, {{"a", "b"}, {"c", "d"}});
  source.SetColumnCode(0, 8);
  TzanStringTable copy(5);
  Fill(copy, {{"x"}});
  copy.Assign(&source);
  EXPECT_EQ(copy.ColumnCount(), 2);
  EXPECT_EQ(copy.GetRowCount(), 2);
  EXPECT_EQ(copy.GetCell(1, 1), "d");
  EXPECT_EQ(copy.GetColumnCode(0), 8);
  source.SetCell(0, 0, "changed");
  EXPECT_EQ(copy.GetCell(0, 0), "a");
  TzanStringTableRow row;
  EXPECT_THROW(copy.Assign(&row), EConvertError);
}

}  // namespace
