#pragma once
// The grid of strings that CSV and tab-separated captures pass through on their way to the table
// parser: rows of cells, one column code per column (the header code the table parser found,
// 0 for none). Every row holds exactly ColumnCount cells; a missing value is the empty string.
//
// Also here: the loaders that fill a table from CSV or tab-separated text, the test that tells
// a tab table from free text, and the accent folding the parsers apply to their working text.
// Texts are single-byte Windows-1252; positions are 1-based.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"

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
  // Takes the cell at FromIndex out and puts it back at ToIndex; ignored when either index lies
  // outside the row.
  virtual void MoveCell(int32_t FromIndex, int32_t ToIndex);
  // Every cell followed by CR LF.
  std::string GetText() const;
  // Every cell blank (empty after trimming); a row without cells too.
  bool IsEmpty() const;
  // From another row: its cells.
  void Assign(const TPersistent* Source) override;

protected:
  // Into a string list: the cells, one string each.
  void AssignTo(TPersistent* Dest) const override;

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

  // Append one row per line of Text that is not blank, growing the table to its widest line;
  // shorter lines keep empty cells at the end. The CSV reader honours double quotes (a
  // quoted field may hold commas and line breaks); the tab reader has no quoting and keeps
  // every cell of a line, the empty ones at its ends too.
  void LoadFromCsvText(std::string_view Text);
  void LoadFromTabText(std::string_view Text);

private:
  std::vector<std::unique_ptr<TzanStringTableRow>> FRows;
  int32_t FColumnCount = 0;
  std::vector<int32_t> FColumnCodes;
};

// Raised by the loaders when a text would make a table of more than MaxLoadedTableCells cells
// (rows times the widest line's fields); the half-filled table is freed.
VELMORA_EXCEPTION(EStringTableTooLarge, Exception);
constexpr int64_t MaxLoadedTableCells = int64_t{1} << 24;

// The table of a CSV text or a tab-separated text; the caller owns it.
std::unique_ptr<TzanStringTable> LoadCsvTextTable(std::string_view Text);
std::unique_ptr<TzanStringTable> LoadTabbedTextTable(std::string_view Text);

// Whether Text is a tab table: every line ended by a line break holds the same positive number
// of tabs, and there is at least one such line. A run of CR and LF is one break, so blank lines
// between the rows change nothing; a last line without a break after it is not looked at.
bool IsTabSeparatedTable(std::string_view Text);

// Folds the accented Windows-1252 letters to their ASCII letters (and the right single
// quotation mark to an apostrophe) in place; every other byte, and the length, stay.
void FoldAccents(std::string& Text);

// The CSV lines of Text, appended to Lines: CR LF, CR and LF end a line outside double quotes;
// inside them nothing does, and a quote opened anywhere runs until a quote that stands before a
// comma, a line break or the end of the text.
void SplitCsvLines(std::string_view Text, std::vector<std::string>& Lines);
// The next field of a CSV line. Position stands on the separator in front of the field (0 before
// the first) and moves onto the separator after it (or past the end); false when the line has
// no further field. A field wholly in quotes loses them; in any field a doubled quote is one.
bool NextCsvField(std::string_view Line, int& Position, std::string& Field);
// The same for a tab-separated line, without any quoting.
bool NextTabField(std::string_view Line, int& Position, std::string& Field);
