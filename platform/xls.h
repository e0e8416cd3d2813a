#pragma once
// The .xls workbook writer: text cells with a bold font and a bottom border, named sheets and
// column widths, saved as BIFF8 records in an OLE2 compound file that Excel, LibreOffice and
// xlrd open. Only what the exporters use of a spreadsheet pack is here; nothing reads .xls.
//
// Texts are Windows-1252 like every other text of the program; the file stores them as the
// Unicode characters they stand for. Rows and columns count from 0. Rows are held as 32-bit
// numbers so that a caller going past the format's 65,536 rows gets an error instead of a
// number that wraps onto the first rows.

#include "platform/exception.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

VELMORA_EXCEPTION(EXLSError, Exception);

// The rows and columns one sheet of the format holds.
constexpr std::int64_t XLSMaxRows = 65536;
constexpr int XLSMaxColumns = 256;
// The longest text a cell holds.
constexpr std::size_t XLSMaxCellText = 32767;
// The default column width in pixels (at 96 dots per inch), the unit of SetColumnWidth.
constexpr int XLSDefaultColumnWidth = 64;

// Line styles of a cell border, by their numbers in the format.
enum TXLSLineStyle : int {
  xlsLineNone = 0,
  xlsLineThin = 1,
  xlsLineMedium = 2,
  xlsLineDashed = 3,
  xlsLineDotted = 4,
  xlsLineThick = 5,
  xlsLineDouble = 6,
};

// Colours of a border: 0 is the automatic colour, 1 black.
enum TXLSColor : int {
  xlsColorAutomatic = 0,
  xlsColorBlack = 1,
};

class TXLSCell {
public:
  const std::string& AsString() const { return FValue; }
  // EXLSError for a text longer than XLSMaxCellText characters.
  void SetAsString(const std::string& Value);

  bool FontBold = false;
  void SetBorderBottom(TXLSLineStyle Style, TXLSColor Color);
  TXLSLineStyle BorderBottomStyle() const { return FBorderBottomStyle; }
  TXLSColor BorderBottomColor() const { return FBorderBottomColor; }

private:
  std::string FValue;
  TXLSLineStyle FBorderBottomStyle = xlsLineNone;
  TXLSColor FBorderBottomColor = xlsColorAutomatic;
};

class TXLSWorkbook;

class TXLSSheet {
public:
  const std::string& Name() const { return FName; }
  // EXLSError for a name the format refuses (empty, over 31 characters, one of : \ / ? * [ ])
  // or one another sheet of the workbook has.
  void SetName(const std::string& Name);

  // The cell at Row and Col, created empty when missing. EXLSError beyond the format's rows or
  // columns.
  TXLSCell& Cell(std::int64_t Row, int Col);
  // The cell when it exists, else nullptr.
  const TXLSCell* FindCell(std::int64_t Row, int Col) const;

  // Widths in pixels; a column never set has XLSDefaultColumnWidth.
  void SetColumnWidth(int Col, int Pixels);
  int ColumnWidth(int Col) const;

private:
  friend class TXLSWorkbook;
  TXLSSheet(TXLSWorkbook* Owner, std::string Name) : FOwner(Owner), FName(std::move(Name)) {}

  TXLSWorkbook* FOwner;
  std::string FName;
  // Row-major, so the records come out in the order the format wants.
  std::map<std::pair<std::uint32_t, std::uint16_t>, TXLSCell> FCells;
  std::map<int, int> FWidths;
};

class TXLSWorkbook {
public:
  // A new workbook has one empty sheet, "Sheet1".
  TXLSWorkbook();
  ~TXLSWorkbook();
  TXLSWorkbook(const TXLSWorkbook&) = delete;
  TXLSWorkbook& operator=(const TXLSWorkbook&) = delete;

  int SheetCount() const { return static_cast<int>(FSheets.size()); }
  // EXLSError for an index out of range.
  TXLSSheet& Sheet(int Index);
  // Appends a sheet with that name (refused as SetName refuses it).
  TXLSSheet& AddSheet(const std::string& Name);

  // The workbook as the bytes of an .xls file.
  std::string SaveToString() const;
  // Writes the file through a temporary name beside it and renames it into place, so an old
  // file stays whole when the write fails. EXLSError on failure.
  void SaveToFile(const std::string& FileName) const;

private:
  friend class TXLSSheet;
  void CheckSheetName(const std::string& Name, const TXLSSheet* Except) const;

  std::vector<std::unique_ptr<TXLSSheet>> FSheets;
};
