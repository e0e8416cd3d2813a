/*
 * Stands in for Excel's automation object: a client drives an application, its workbooks, one
 * worksheet per workbook, and ranges, fonts, borders and hyperlinks through IDispatch, and
 * everything it sets is recorded in a TBook held by shared pointer. Range, font and border objects
 * keep no data of their own; each call resolves to the book's cell map or to its row, column or
 * cell style maps. When the last owner of a visible book lets go, its destructor writes the book
 * to a new .xlsx file with libxlsxwriter, records the path or the error as the last result, and
 * hands the file to the registered opener or the shell. gLock guards the opener, the last result
 * and the book-number counter.
 */
#include "tovaconn/ExcelApplication.h"
#include "tovaconn/ExcelConstants.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/comobj.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "platform/privatetemp.h"
#include "platform/shell.h"

namespace {

// Excel's own numbers for the members, so a client that calls by identifier finds them too.
constexpr DISPID DispValue = 6, DispBold = 0x60, DispLineStyle = 0x77, DispFont = 0x92, DispAdd = 0xB5,
                 DispNumberFormat = 0xC1, DispCells = 0xEE, DispColumns = 0xF1, DispRows = 0x102,
                 DispScreenUpdating = 0x17E, DispBorders = 0x1B3, DispWorksheets = 0x1EE,
                 DispVisible = 0x22E, DispWorkbooks = 0x23C, DispHyperlinks = 0x571;

// The sheet of a current workbook.
constexpr int32_t ExcelMaxRows = 1048576, ExcelMaxColumns = 16384;
// Set_Value and Hyperlinks Add cut a cell's Windows-1252 text, one byte per character, to this
// length.
constexpr size_t ExcelMaxCellText = 32767;

// Every client error leaves as an OLE exception with E_INVALIDARG and Excel's name as its source.
[[noreturn]] void Fail(const std::string& Message) {
  throw EOleException(Message, E_INVALIDARG_HRESULT, "Microsoft Excel");
}

// What a row, a column or a cell was given; what is unset leaves the wider range's setting.
struct TStyle {
  std::optional<bool> Bold;
  std::optional<int32_t> BottomLine;
  std::optional<std::string> NumberFormat;

  // Only the fields the other style has set replace this one's. Example: a column with Bold true
  // and NumberFormat "0.00", then a row with Bold false, gives Bold false and NumberFormat "0.00".
  void Overlay(const TStyle& Other) {
    if (Other.Bold) Bold = Other.Bold;
    if (Other.BottomLine) BottomLine = Other.BottomLine;
    if (Other.NumberFormat) NumberFormat = Other.NumberFormat;
  }
};

struct TCell {
  // Converted to UTF-8 only when the book is saved.
  std::string Text;     // Windows-1252
  std::string Address;  // a hyperlink's address, empty when none
};

// Shared by the application and each of its books, so a Visible set after a book was made still
// decides whether that book is saved when it goes.
struct TAppState {
  bool Visible = false;
  bool ScreenUpdating = true;
};

using TKey = std::pair<int32_t, int32_t>;  // row and column from 1

// Styles live apart from Cells, and SaveBook writes only the cells in Cells, so a cell that was
// formatted but never given a value or link is not written; its row or column format still
// applies.
struct TBook {
  explicit TBook(std::shared_ptr<TAppState> App) : App(std::move(App)) {}
  ~TBook();
  TBook(const TBook&) = delete;
  TBook& operator=(const TBook&) = delete;

  std::shared_ptr<TAppState> App;
  std::string SheetName = "Sheet1";
  std::map<TKey, TCell> Cells;
  std::map<int32_t, TStyle> Rows, Columns;
  std::map<TKey, TStyle> CellStyles;
};

// ---- the opener and the last result ----------------------------------------------------------

std::mutex gLock;
// Empty until SetExcelWorkbookOpener is called; OpenWorkbook then falls back to the shell.
TExcelWorkbookOpener gOpener;
// Overwritten by each book's save, so it holds only the most recent one.
TExcelStandInResult gLastResult;

// The opener is copied under the lock and called outside it, so an opener that itself calls
// SetExcelWorkbookOpener or LastExcelStandInResult does not block on the non-recursive gLock.
void OpenWorkbook(const std::string& Path) {
  TExcelWorkbookOpener opener;
  {
    std::lock_guard<std::mutex> guard(gLock);
    opener = gOpener;
  }
  if (opener) opener(Path);
  else (void)shell::ShellOpen(Path);
}

// ---- saving ------------------------------------------------------------------------------------

std::string NextBookPath() {
  // The first number to try; numbers go on rising across books in this process, and files already
  // there are skipped. Example: with Book1 and Book2 present and next at 1, the loop returns Book3
  // and leaves next at 4.
  static int next = 1;
  const std::string folder = fileutils::IncludeTrailingPathDelimiter(privatetemp::GetPrivateTempDir()) + "Excel";
  // The folder is made before the lock is taken, so only the number search holds gLock.
  if (!fileutils::ForceDirectories(folder, 0700)) throw Exception("Cannot create the folder " + folder);
  std::lock_guard<std::mutex> guard(gLock);
  for (;; ++next) {
    const std::string path = folder + "/Book" + std::to_string(next) + ".xlsx";
    if (!fileutils::FileExists(path)) {
      ++next;
      return path;
    }
  }
}

// Only the four styles Set_LineStyle admits besides xlLineStyleNone give a border; every other
// value gives none.
uint8_t BorderOf(int32_t LineStyle) {
  switch (LineStyle) {
    case xlContinuous: return LXW_BORDER_THIN;
    case xlDash: return LXW_BORDER_DASHED;
    case xlDot: return LXW_BORDER_DOTTED;
    case xlDouble: return LXW_BORDER_DOUBLE;
    default: return LXW_BORDER_NONE;
  }
}

// One format per distinct look, made on first use; the workbook owns them.
class TFormats {
public:
  explicit TFormats(lxw_workbook* Book) : FBook(Book) {}
  // Returns nullptr for a plain, unlinked look so libxlsxwriter uses its default format. The key
  // joins the bold flag, a digit made from the border code, the link flag and the format text, so
  // cells that look alike share one format.
  lxw_format* Get(const TStyle& Style, bool Link) {
    const bool bold = Style.Bold.value_or(false);
    const uint8_t bottom = BorderOf(Style.BottomLine.value_or(xlLineStyleNone));
    const std::string number = codepage::Cp1252ToUtf8(Style.NumberFormat.value_or(""));
    if (!bold && bottom == LXW_BORDER_NONE && number.empty() && !Link) return nullptr;
    const std::string key = std::string(bold ? "B" : "-") + char('0' + bottom) + (Link ? "L" : "-") + number;
    auto it = FMade.find(key);
    if (it != FMade.end()) return it->second;
    lxw_format* f = workbook_add_format(FBook);
    if (bold) format_set_bold(f);
    if (bottom != LXW_BORDER_NONE) format_set_bottom(f, bottom);
    // "General" is the default number format and is not set; a style whose only setting is
    // "General" still gets its own empty format.
    if (!number.empty() && number != "General") format_set_num_format(f, number.c_str());
    if (Link) {
      format_set_underline(f, LXW_UNDERLINE_SINGLE);
      format_set_font_color(f, LXW_COLOR_BLUE);
    }
    FMade.emplace(key, f);
    return f;
  }

private:
  lxw_workbook* FBook;
  std::map<std::string, lxw_format*> FMade;
};

bool StartsWithAscii(const std::string& Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    char c = Text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != Prefix[i]) return false;
  }
  return true;
}

std::string WithScheme(const std::string& Address) {
  for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
    if (StartsWithAscii(Address, scheme)) return Address;
  // Excel takes a bare host name as a web address; the file format wants the scheme.
  return "http://" + Address;
}

void Check(lxw_error Error, const char* What) {
  // Turns a libxlsxwriter error into an Exception naming the step, which reaches the book's
  // destructor.
  if (Error != LXW_NO_ERROR) throw Exception(std::string(What) + ": " + lxw_strerror(Error));
}

// Written to a fresh name beside the file and renamed into place, so a failed save leaves no
// half-written workbook under the name that is opened.
void SaveBook(const TBook& B, const std::string& Path) {
  // Nothing is written to this name until workbook_close.
  const std::string temp = Path + ".part";
  lxw_workbook* book = workbook_new(temp.c_str());
  if (!book) throw Exception("Cannot create the workbook " + Path);
  lxw_worksheet* sheet = workbook_add_worksheet(book, codepage::Cp1252ToUtf8(B.SheetName).c_str());
  TFormats formats(book);
  // Row and column formats are set first, so their cells that hold no text show the format too.
  for (const auto& [row, style] : B.Rows)
    Check(worksheet_set_row(sheet, static_cast<lxw_row_t>(row - 1), LXW_DEF_ROW_HEIGHT, formats.Get(style, false)),
          "Row format");
  for (const auto& [col, style] : B.Columns) {
    const auto c = static_cast<lxw_col_t>(col - 1);
    Check(worksheet_set_column(sheet, c, c, LXW_DEF_COL_WIDTH, formats.Get(style, false)), "Column format");
  }
  // Cells come in map order, row by row and left to right within a row.
  for (const auto& [key, cell] : B.Cells) {
    // A cell's own setting over its row's over its column's, as Excel shows them.
    TStyle style;
    if (auto c = B.Columns.find(key.second); c != B.Columns.end()) style.Overlay(c->second);
    if (auto r = B.Rows.find(key.first); r != B.Rows.end()) style.Overlay(r->second);
    if (auto s = B.CellStyles.find(key); s != B.CellStyles.end()) style.Overlay(s->second);
    const auto row = static_cast<lxw_row_t>(key.first - 1);
    const auto col = static_cast<lxw_col_t>(key.second - 1);
    const std::string text = codepage::Cp1252ToUtf8(cell.Text);
    // When the link write fails the loop falls through and writes the cell as plain text with its
    // unlinked format.
    if (!cell.Address.empty()) {
      const std::string url = codepage::Cp1252ToUtf8(WithScheme(cell.Address));
      // A link the format cannot hold (too long, too many on the sheet) stays as its text.
      if (worksheet_write_url_opt(sheet, row, col, url.c_str(), formats.Get(style, true), text.c_str(), nullptr) ==
          LXW_NO_ERROR)
        continue;
    }
    // Always a text cell: the text never becomes a formula or a number.
    Check(worksheet_write_string(sheet, row, col, text.c_str(), formats.Get(style, false)), "Cell");
  }
  // workbook_close is where the file is written; on failure the partial file is removed before the
  // error is thrown.
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    Check(closed, "Saving the workbook");
  }
  if (std::rename(temp.c_str(), Path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw Exception("Cannot save the workbook " + Path);
  }
}

// A book that was never made visible is dropped unsaved. Errors are caught here because a
// destructor must not throw; the result is recorded before the file is opened, so an opener that
// asks for it sees this book's path.
TBook::~TBook() {
  if (!App->Visible) return;
  TExcelStandInResult result;
  try {
    result.Path = NextBookPath();
    SaveBook(*this, result.Path);
  } catch (const std::exception& e) {
    result.Error = e.what();
    result.Path.clear();
    std::fprintf(stderr, "The workbook cannot be saved: %s\n", e.what());
  }
  {
    std::lock_guard<std::mutex> guard(gLock);
    gLastResult = result;
  }
  if (!result.Path.empty()) {
    try {
      OpenWorkbook(result.Path);
    } catch (...) {
      // The workbook is saved; the user can open it.
    }
  }
}

// ---- the objects -------------------------------------------------------------------------------

class TExcelFont;
class TExcelBorder;

// A row range keeps Col at 0 and a column range keeps Row at 0.
enum class TRangeKind { Cell, Row, Column };

// Holds the book by shared pointer, so the book stays alive while any range, font or border of it
// is held by a client.
class TExcelRange : public TAutoIntfObject {
public:
  TExcelRange(std::shared_ptr<TBook> Book, TRangeKind Kind, int32_t Row, int32_t Col);
  Variant Get_Value();
  void Set_Value(Variant Value);
  // An unset format reads back as "General", the same value SaveBook treats as no format.
  Variant Get_NumberFormat() { return Style().NumberFormat ? Variant(*Style().NumberFormat) : Variant("General"); }
  void Set_NumberFormat(std::string_view Value) { Style().NumberFormat = std::string(Value); }
  TInterfaceRef<IDispatch> Get_Font();
  TInterfaceRef<IDispatch> Get_Borders(int32_t Index);

  // operator[] makes an empty entry on first access, so even reading a property adds a style; an
  // empty style produces no format when saved.
  TStyle& Style() {
    switch (Kind) {
      case TRangeKind::Row: return Book->Rows[Row];
      case TRangeKind::Column: return Book->Columns[Col];
      default: return Book->CellStyles[{Row, Col}];
    }
  }

  std::shared_ptr<TBook> Book;
  TRangeKind Kind;
  int32_t Row, Col;
};

// Writes go through the range to the book's style map at the time of the call, never to a copy.
class TExcelFont : public TAutoIntfObject {
public:
  explicit TExcelFont(TInterfaceRef<TExcelRange> Range);
  bool Get_Bold() { return FRange->Style().Bold.value_or(false); }
  void Set_Bold(bool Value) { FRange->Style().Bold = Value; }

private:
  TInterfaceRef<TExcelRange> FRange;
};

// Stands for the bottom edge only; Get_Borders hands one out for xlEdgeBottom alone.
class TExcelBorder : public TAutoIntfObject {
public:
  explicit TExcelBorder(TInterfaceRef<TExcelRange> Range);
  int32_t Get_LineStyle() { return FRange->Style().BottomLine.value_or(xlLineStyleNone); }
  // Any value outside the five styles is refused, and the stored style is left as it was.
  void Set_LineStyle(int32_t Value) {
    if (Value != xlContinuous && Value != xlDash && Value != xlDot && Value != xlDouble && Value != xlLineStyleNone)
      Fail("Unable to set the LineStyle property of the Border class");
    FRange->Style().BottomLine = Value;
  }

private:
  TInterfaceRef<TExcelRange> FRange;
};

class TExcelHyperlinks : public TAutoIntfObject {
public:
  explicit TExcelHyperlinks(std::shared_ptr<TBook> Book);
  // Anchor: a cell of this sheet. The cell shows the address when it is empty, as in Excel.
  void Add(Variant Anchor, std::string_view Address);

private:
  std::shared_ptr<TBook> FBook;
};

// Every getter checks the bounds first and then makes a new range object; two calls for one cell
// give two objects over the same entry.
class TExcelWorksheet : public TAutoIntfObject {
public:
  explicit TExcelWorksheet(std::shared_ptr<TBook> Book);
  std::string Get_Name() { return FBook->SheetName; }
  TInterfaceRef<IDispatch> Get_Cells(int32_t Row, int32_t Col) {
    CheckRow(Row);
    CheckColumn(Col);
    return TInterfaceRef<IDispatch>(new TExcelRange(FBook, TRangeKind::Cell, Row, Col));
  }
  // Cells(row, column) := value, the client's short form of Cells(row, column).Value := value.
  void Set_Cells(int32_t Row, int32_t Col, Variant Value) {
    CheckRow(Row);
    CheckColumn(Col);
    TInterfaceRef<TExcelRange> cell(new TExcelRange(FBook, TRangeKind::Cell, Row, Col));
    cell->Set_Value(std::move(Value));
  }
  TInterfaceRef<IDispatch> Get_Rows(int32_t Row) {
    CheckRow(Row);
    return TInterfaceRef<IDispatch>(new TExcelRange(FBook, TRangeKind::Row, Row, 0));
  }
  TInterfaceRef<IDispatch> Get_Columns(int32_t Col) {
    CheckColumn(Col);
    return TInterfaceRef<IDispatch>(new TExcelRange(FBook, TRangeKind::Column, 0, Col));
  }
  TInterfaceRef<IDispatch> Get_Hyperlinks() { return TInterfaceRef<IDispatch>(new TExcelHyperlinks(FBook)); }

private:
  static void CheckRow(int32_t Row) {
    if (Row < 1 || Row > ExcelMaxRows) Fail("Row " + std::to_string(Row) + " is outside the sheet");
  }
  static void CheckColumn(int32_t Col) {
    if (Col < 1 || Col > ExcelMaxColumns) Fail("Column " + std::to_string(Col) + " is outside the sheet");
  }
  std::shared_ptr<TBook> FBook;
};

class TExcelWorkbook : public TAutoIntfObject {
public:
  explicit TExcelWorkbook(std::shared_ptr<TBook> Book);
  // The book has exactly one sheet, so only index 1 is accepted.
  TInterfaceRef<IDispatch> Get_Worksheets(int32_t Index) {
    if (Index != 1) Fail("Worksheet " + std::to_string(Index) + " does not exist");
    return TInterfaceRef<IDispatch>(new TExcelWorksheet(FBook));
  }

private:
  std::shared_ptr<TBook> FBook;
};

// FBooks keeps every book made here alive as long as the application, so no book is saved before
// the application is released.
class TExcelApp : public TAutoIntfObject {
public:
  TExcelApp();
  bool Get_Visible() { return FState->Visible; }
  void Set_Visible(bool Value) { FState->Visible = Value; }
  bool Get_ScreenUpdating() { return FState->ScreenUpdating; }
  void Set_ScreenUpdating(bool Value) { FState->ScreenUpdating = Value; }
  TInterfaceRef<IDispatch> Get_Workbooks();

  // A new workbook, kept open by the application until it goes.
  TInterfaceRef<IDispatch> AddWorkbook() {
    auto book = std::make_shared<TBook>(FState);
    FBooks.push_back(book);
    return TInterfaceRef<IDispatch>(new TExcelWorkbook(book));
  }

private:
  // The same state object is handed to each new book.
  std::shared_ptr<TAppState> FState = std::make_shared<TAppState>();
  std::vector<std::shared_ptr<TBook>> FBooks;
};

class TExcelWorkbooks : public TAutoIntfObject {
public:
  explicit TExcelWorkbooks(TInterfaceRef<TExcelApp> App);
  TInterfaceRef<IDispatch> Add() { return FApp->AddWorkbook(); }

private:
  TInterfaceRef<TExcelApp> FApp;
};

// ---- member tables -----------------------------------------------------------------------------

constexpr TGUID IID_ExcelApplication = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x01}};
constexpr TGUID IID_ExcelWorkbooks = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x02}};
constexpr TGUID IID_ExcelWorkbook = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x03}};
constexpr TGUID IID_ExcelWorksheet = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x04}};
constexpr TGUID IID_ExcelRange = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x05}};
constexpr TGUID IID_ExcelFont = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x06}};
constexpr TGUID IID_ExcelBorder = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x07}};
constexpr TGUID IID_ExcelHyperlinks = {0x8A6D2E01u, 0x3F4Bu, 0x4C1Au, {0x9E, 0x51, 0x20, 0x7B, 0x6C, 0x01, 0xA1, 0x08}};

// Each getter and setter of a property share one name and identifier; each interface record ties
// its table to an IID and to DispCast of the class.
const TDispMember kApplicationMembers[] = {
    DispGet<&TExcelApp::Get_Visible>("Visible", DispVisible),
    DispPut<&TExcelApp::Set_Visible>("Visible", DispVisible),
    DispGet<&TExcelApp::Get_ScreenUpdating>("ScreenUpdating", DispScreenUpdating),
    DispPut<&TExcelApp::Set_ScreenUpdating>("ScreenUpdating", DispScreenUpdating),
    DispGet<&TExcelApp::Get_Workbooks>("Workbooks", DispWorkbooks),
};
const TDispInterface kApplicationIntf = {"_Application", IID_ExcelApplication, nullptr, kApplicationMembers,
                                         &DispCast<TExcelApp>};

const TDispMember kWorkbooksMembers[] = {DispMethod<&TExcelWorkbooks::Add>("Add", DispAdd)};
const TDispInterface kWorkbooksIntf = {"Workbooks", IID_ExcelWorkbooks, nullptr, kWorkbooksMembers,
                                       &DispCast<TExcelWorkbooks>};

const TDispMember kWorkbookMembers[] = {DispGet<&TExcelWorkbook::Get_Worksheets>("Worksheets", DispWorksheets)};
const TDispInterface kWorkbookIntf = {"_Workbook", IID_ExcelWorkbook, nullptr, kWorkbookMembers,
                                      &DispCast<TExcelWorkbook>};

const TDispMember kWorksheetMembers[] = {
    DispGet<&TExcelWorksheet::Get_Name>("Name", 0x6E),
    DispGet<&TExcelWorksheet::Get_Cells>("Cells", DispCells),
    DispPut<&TExcelWorksheet::Set_Cells>("Cells", DispCells),
    DispGet<&TExcelWorksheet::Get_Rows>("Rows", DispRows),
    DispGet<&TExcelWorksheet::Get_Columns>("Columns", DispColumns),
    DispGet<&TExcelWorksheet::Get_Hyperlinks>("Hyperlinks", DispHyperlinks),
};
const TDispInterface kWorksheetIntf = {"_Worksheet", IID_ExcelWorksheet, nullptr, kWorksheetMembers,
                                       &DispCast<TExcelWorksheet>};

const TDispMember kRangeMembers[] = {
    DispGet<&TExcelRange::Get_Value>("Value", DispValue),
    DispPut<&TExcelRange::Set_Value>("Value", DispValue),
    DispGet<&TExcelRange::Get_NumberFormat>("NumberFormat", DispNumberFormat),
    DispPut<&TExcelRange::Set_NumberFormat>("NumberFormat", DispNumberFormat),
    DispGet<&TExcelRange::Get_Font>("Font", DispFont),
    DispGet<&TExcelRange::Get_Borders>("Borders", DispBorders),
};
const TDispInterface kRangeIntf = {"Range", IID_ExcelRange, nullptr, kRangeMembers, &DispCast<TExcelRange>};

const TDispMember kFontMembers[] = {
    DispGet<&TExcelFont::Get_Bold>("Bold", DispBold),
    DispPut<&TExcelFont::Set_Bold>("Bold", DispBold),
};
const TDispInterface kFontIntf = {"Font", IID_ExcelFont, nullptr, kFontMembers, &DispCast<TExcelFont>};

const TDispMember kBorderMembers[] = {
    DispGet<&TExcelBorder::Get_LineStyle>("LineStyle", DispLineStyle),
    DispPut<&TExcelBorder::Set_LineStyle>("LineStyle", DispLineStyle),
};
const TDispInterface kBorderIntf = {"Border", IID_ExcelBorder, nullptr, kBorderMembers, &DispCast<TExcelBorder>};

const TDispMember kHyperlinksMembers[] = {DispMethod<&TExcelHyperlinks::Add>("Add", DispAdd)};
const TDispInterface kHyperlinksIntf = {"Hyperlinks", IID_ExcelHyperlinks, nullptr, kHyperlinksMembers,
                                        &DispCast<TExcelHyperlinks>};

// ---- the members -------------------------------------------------------------------------------

TExcelApp::TExcelApp() : TAutoIntfObject(kApplicationIntf) {}
// Each call makes a new collection that holds a reference to this application, keeping it alive
// while the collection is held.
TInterfaceRef<IDispatch> TExcelApp::Get_Workbooks() {
  return TInterfaceRef<IDispatch>(new TExcelWorkbooks(TInterfaceRef<TExcelApp>(this)));
}
TExcelWorkbooks::TExcelWorkbooks(TInterfaceRef<TExcelApp> App) : TAutoIntfObject(kWorkbooksIntf), FApp(std::move(App)) {}
TExcelWorkbook::TExcelWorkbook(std::shared_ptr<TBook> Book) : TAutoIntfObject(kWorkbookIntf), FBook(std::move(Book)) {}
TExcelWorksheet::TExcelWorksheet(std::shared_ptr<TBook> Book)
    : TAutoIntfObject(kWorksheetIntf), FBook(std::move(Book)) {}
TExcelRange::TExcelRange(std::shared_ptr<TBook> ABook, TRangeKind AKind, int32_t ARow, int32_t ACol)
    : TAutoIntfObject(kRangeIntf), Book(std::move(ABook)), Kind(AKind), Row(ARow), Col(ACol) {}
TExcelFont::TExcelFont(TInterfaceRef<TExcelRange> Range) : TAutoIntfObject(kFontIntf), FRange(std::move(Range)) {}
TExcelBorder::TExcelBorder(TInterfaceRef<TExcelRange> Range) : TAutoIntfObject(kBorderIntf), FRange(std::move(Range)) {}
TExcelHyperlinks::TExcelHyperlinks(std::shared_ptr<TBook> Book)
    : TAutoIntfObject(kHyperlinksIntf), FBook(std::move(Book)) {}

// A cell never given a value reads as an empty Variant, not as empty text.
Variant TExcelRange::Get_Value() {
  if (Kind != TRangeKind::Cell) Fail("Only a cell has a value here");
  const auto it = Book->Cells.find({Row, Col});
  return it == Book->Cells.end() ? Variant() : Variant(it->second.Text);
}

// Example: "'02134" is stored as "02134", while "02134" sent as a number would already have lost
// its zero in VarToStr.
void TExcelRange::Set_Value(Variant Value) {
  if (Kind != TRangeKind::Cell) Fail("Only a cell takes a value here");
  // Any value is kept as its text; Excel holds no longer text in a cell. A leading "'" is
  // Excel's mark of a text entry, not part of the value: clients send "'02134" to keep the zero.
  std::string text = VarToStr(Value);
  if (!text.empty() && text[0] == '\'') text.erase(0, 1);
  // Text over the limit is cut, not refused.
  if (text.size() > ExcelMaxCellText) text.resize(ExcelMaxCellText);
  Book->Cells[{Row, Col}].Text = std::move(text);
}

TInterfaceRef<IDispatch> TExcelRange::Get_Font() {
  return TInterfaceRef<IDispatch>(new TExcelFont(TInterfaceRef<TExcelRange>(this)));
}

TInterfaceRef<IDispatch> TExcelRange::Get_Borders(int32_t Index) {
  if (Index != xlEdgeBottom) Fail("Only the bottom edge of a range has a border here");
  return TInterfaceRef<IDispatch>(new TExcelBorder(TInterfaceRef<TExcelRange>(this)));
}

void TExcelHyperlinks::Add(Variant Anchor, std::string_view Address) {
  auto* range = dynamic_cast<TExcelRange*>(Anchor.VarType() == varDispatch ? Anchor.AsDispatch() : nullptr);
  if (!range || range->Kind != TRangeKind::Cell || range->Book != FBook)
    Fail("The anchor of a hyperlink is a cell of its sheet");
  if (Address.empty()) Fail("A hyperlink needs an address");
  TCell& cell = FBook->Cells[{range->Row, range->Col}];
  cell.Address = std::string(Address);
  // Text already in the cell is kept; a second Add on the same cell replaces only the address.
  if (cell.Text.empty()) cell.Text = cell.Address.substr(0, ExcelMaxCellText);
}

}  // namespace

// Each call makes a separate application with its own state and books.
TInterfaceRef<IDispatch> NewExcelStandInApplication() { return TInterfaceRef<IDispatch>(new TExcelApp()); }

void RegisterExcelStandIn() { RegisterOleClass(ExcelApplicationProgID, &NewExcelStandInApplication); }

// Replaces any earlier opener; an empty one brings back the shell fallback.
void SetExcelWorkbookOpener(TExcelWorkbookOpener Opener) {
  std::lock_guard<std::mutex> guard(gLock);
  gOpener = std::move(Opener);
}

// Returns a copy taken under the lock, so a book saved afterwards cannot change it.
TExcelStandInResult LastExcelStandInResult() {
  std::lock_guard<std::mutex> guard(gLock);
  return gLastResult;
}
