#pragma once
// The grid of strings that CSV and tab-separated captures pass through on their way to the table
// parser: rows of cells, one column code per column (the header code the table parser found,
// 0 for none).
//
// Here so far: the grid itself. The CSV and tab loaders and the tab-table test are not built
// yet: a loaded table has no rows, and no text counts as a tab table.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

class TzanStringTableRow : public TPersistent {
public:
  explicit TzanStringTableRow(int32_t CellCount = 0);

  // Drops cells from the end or appends empty ones until there are N.
  void SetCount(int32_t N);
  int32_t GetCellCount() const { return static_cast<int32_t>(FCells.size()); }
  // Empty outside the row.
  std::string GetCell(int32_t Index) const;
  // Ignored outside the row.
  void SetCell(int32_t Index, std::string_view Text);
  void DeleteCell(int32_t Index);
  // Every cell blank (empty after trimming); a row without cells too.
  bool IsEmpty() const;
  void Assign(const TPersistent* Source) override;

private:
  std::vector<std::string> FCells;
};

class TzanStringTable : public TPersistent {
public:
  explicit TzanStringTable(int32_t ColumnCount = 0);
  ~TzanStringTable() override;
  TzanStringTable(const TzanStringTable&) = delete;
  TzanStringTable& operator=(const TzanStringTable&) = delete;

  // Deletes every row and zeroes the column codes; the column count stays.
  void Clear();
  void ClearColumnCodes();
  int32_t ColumnCount() const { return FColumnCount; }
  void SetColumnCount(int32_t N);
  TzanStringTableRow* AddRow();
  int32_t GetRowCount() const { return static_cast<int32_t>(FRows.size()); }
  // Null outside the table.
  TzanStringTableRow* GetRow(int32_t Index) const;
  void DeleteRow(int32_t Index);
  // Empty outside the table; writes outside it are ignored.
  std::string GetCell(int32_t Row, int32_t Column) const;
  void SetCell(int32_t Row, int32_t Column, std::string_view Text);
  int32_t GetColumnCode(int32_t Column) const;
  void SetColumnCode(int32_t Column, int32_t Code);
  void DeleteColumn(int32_t Column);
  // The number of rows (columns) deleted because all their cells are blank.
  int DeleteEmptyRows();
  int DeleteEmptyColumns();
  // From another table: its rows, cells and column codes.
  void Assign(const TPersistent* Source) override;

private:
  std::vector<std::unique_ptr<TzanStringTableRow>> FRows;
  int32_t FColumnCount = 0;
  std::vector<int32_t> FColumnCodes;
};

// The table of a CSV text or a tab-separated text; the caller owns it.
std::unique_ptr<TzanStringTable> LoadCsvTextTable(std::string_view Text);
std::unique_ptr<TzanStringTable> LoadTabbedTextTable(std::string_view Text);
// Whether the lines of Text hold the same positive number of tabs.
bool IsTabSeparatedTable(std::string_view Text);
