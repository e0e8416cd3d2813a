#pragma once
// The .xls workbook writer: text cells with a bold or larger font, horizontal alignment, wrapped
// text, a bottom border and hyperlinks; merged ranges, named sheets and column widths, saved as BIFF8 records in an OLE2 compound file that Excel, LibreOffice and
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

// Horizontal alignment of a cell's text, by its number in the format.
enum TXLSHorizontalAlignment : int {
  xlsHAlignGeneral = 0,
  xlsHAlignLeft = 1,
  xlsHAlignCenter = 2,
  xlsHAlignRight = 3,
};

// The longest hyperlink address a cell takes (one record holds it).
constexpr std::size_t XLSMaxHyperlinkAddress = 4000;
// The font height of a cell that sets none, in points.
constexpr double XLSDefaultFontHeight = 10;

class TXLSCell {
public:
  const std::string& AsString() const { return FValue; }
  // EXLSError for a text longer than XLSMaxCellText characters.
  void SetAsString(const std::string& Value);

  bool FontBold = false;
  void SetBorderBottom(TXLSLineStyle Style, TXLSColor Color);
  TXLSLineStyle BorderBottomStyle() const { return FBorderBottomStyle; }
  TXLSColor BorderBottomColor() const { return FBorderBottomColor; }

  // In points, in steps of 1/20; EXLSError outside 1 to 409.
  void SetFontHeight(double Points);
  double FontHeight() const { return FFontHeightTwips / 20.0; }
  TXLSHorizontalAlignment HorizontalAlignment = xlsHAlignGeneral;
  bool WrapText = false;

  // Makes the cell a link to Address, shown with the underlined link-coloured font; an empty
  // address removes the link. EXLSError for one longer than XLSMaxHyperlinkAddress.
  void SetHyperlink(const std::string& Address);
  const std::string& Hyperlink() const { return FHyperlink; }

private:
  friend class TXLSWorkbook;
  std::string FValue;
  std::string FHyperlink;
  int FFontHeightTwips = 200;
  TXLSLineStyle FBorderBottomStyle = xlsLineNone;
  TXLSColor FBorderBottomColor = xlsColorAutomatic;
};

class TXLSWorkbook;
class TXLSSheet;

// A rectangle of cells of one sheet, from an A1 reference ("B2" or "A1:G1").
class TXLSRange {
public:
  std::int64_t FirstRow = 0, LastRow = 0;
  int FirstCol = 0, LastCol = 0;

  // Joins the cells into one (the format shows the first cell's content over the whole range).
  void Merge();
  // Sets each cell of the range, making the missing ones.
  void SetAsString(const std::string& Value);
  void SetFontHeight(double Points);
  void SetHorizontalAlignment(TXLSHorizontalAlignment Alignment);

private:
  friend class TXLSSheet;
  TXLSSheet* FSheet = nullptr;
};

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

  // The range of an A1 reference; EXLSError for one that does not read or lies beyond the
  // format's rows or columns.
  TXLSRange Range(const std::string& Reference);
  // The merged ranges in the order they were merged; a range overlapping one merged before is
  // refused with EXLSError.
  const std::vector<TXLSRange>& MergedRanges() const { return FMerged; }

  // Widths in pixels; a column never set has XLSDefaultColumnWidth.
  void SetColumnWidth(int Col, int Pixels);
  int ColumnWidth(int Col) const;
  // Widths in characters of the default font's digits (up to 255).
  void SetColumnWidthChars(int Col, double Characters);
  double ColumnWidthChars(int Col) const;

private:
  friend class TXLSWorkbook;
  TXLSSheet(TXLSWorkbook* Owner, std::string Name) : FOwner(Owner), FName(std::move(Name)) {}

  TXLSWorkbook* FOwner;
  std::string FName;
  // Row-major, so the records come out in the order the format wants.
  std::map<std::pair<std::uint32_t, std::uint16_t>, TXLSCell> FCells;
  // In the format's unit, 1/256 of a character.
  std::map<int, unsigned> FWidths;
  std::vector<TXLSRange> FMerged;
  friend class TXLSRange;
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
