/*
 * Exports a grid of contacts to Excel in one of two ways, chosen by TExcelExporterSwitch:
 * automating a running or new Excel when no file name is set, or writing an .xls file directly
 * when one is. The grid base class drives both through the same calls: StartOutput,
 * WriteHeaderRow, one WriteRow per filled Cells list, and Cleanup, plus FinishOutput for the file
 * writer. The automation exporter turns screen updating off while writing and restores it on
 * success or failure. The file exporter tracks column widths from the text and sizes the columns
 * when it saves.
 */
#include "exporter/targets/files/Exporter_Excel.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "components/lexicons/zanWebDomains.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "tovaconn/ExcelConstants.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "platform/fileutils.h"
#include "platform/privatetemp.h"
#include "platform/shell.h"
#include "platform/xls.h"

// Shown when an existing workbook cannot be opened or written, which usually means Excel holds it
// open.
const char* const LockedWorkbookFileMessage =
    "Cannot open file, as another process may have it locked.\r"
    "If you have the file (with the name you have chosen) open in Excel, close it and try again, or "
    "choose a different filename.";

const char* const ExcelConnectErrorMessage = "Can't connect to MS Excel";

namespace {

constexpr const char* ExcelProgID = "Excel.Application";
// Pixels per character of a column's longest text.
constexpr int PixelsPerCharacter = 7;

}  // namespace

void TExcelExportConfiguration::CreateProperties() {
  TGridMappedExportConfiguration::CreateProperties();
  CreateProperty(AutoOpen, "AutoOpen");
  // New configurations open the workbook after export unless the user turns it off.
  AutoOpen->Value = true;
  CreateProperty(Filename, "Filename");
}

bool TExcelExportConfiguration::IsComplete(bool ForReuse) const {
  if (ForReuse) return true;
  return AutoUseSettings->Value && Filename->Value.empty();
}

void TExcelExportConfiguration::Assign(const TPersistent* Source) {
  // The Excel-specific fields are copied only from another Excel configuration; the base class
  // copies the rest in every case.
  if (auto* other = dynamic_cast<const TExcelExportConfiguration*>(Source)) {
    Filename->Value = other->Filename->Value;
    AutoOpen->Value = other->AutoOpen->Value;
  }
  TGridMappedExportConfiguration::Assign(Source);
}

std::string MakeUniqueExportWorkbookName(std::string_view Prefix, std::string_view SubFolder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return MakeUniqueExportWorkbookName(Prefix, SubFolder, local);
}

std::string MakeUniqueExportWorkbookName(std::string_view Prefix, std::string_view SubFolder, const std::tm& Today) {
  // The private folder rather than the shared one: the workbook holds the user's contacts.
  const std::string folder = fileutils::IncludeTrailingPathDelimiter(privatetemp::GetPrivateTempDir()) +
                             (SubFolder.empty() ? std::string("XELT") : std::string(SubFolder));
  // The folder is created private to the user (0700).
  fileutils::ForceDirectories(folder, 0700);
  const std::string base = fileutils::IncludeTrailingPathDelimiter(folder) + std::string(Prefix) +
                           (Prefix.empty() ? "" : " ");
  char date[32];
  // The date is month-day-year with two, two and four digits.
  std::snprintf(date, sizeof date, "%.2d-%.2d-%.4d", Today.tm_mon + 1, Today.tm_mday, Today.tm_year + 1900);
  std::string name = base + date + ".xls";
  // When the name is taken, " 1", " 2" and so on are tried before ".xls" until a free one is
  // found.
  for (int n = 1; fileutils::FileExists(name); ++n) name = base + date + " " + std::to_string(n) + ".xls";
  return name;
}

void CheckFileNotLocked(const std::string& FileName) {
  // An empty or absent name has nothing to lock, so it passes.
  if (FileName.empty() || !fileutils::FileExists(FileName)) return;
  // Failing to open the file for reading is taken as a lock and reported with the locked-file
  // message.
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ETovaConnector(LockedWorkbookFileMessage);
  ::close(fd);
}

// ---- exporters ---------------------------------------------------------------------------------

TExporterClass TExcelExporterSwitch::SelectExporterClass(TConnectorConfiguration* TargetConfiguration) const {
  auto* config = dynamic_cast<TExcelExportConfiguration*>(TargetConfiguration);
  // A configuration that is not Excel's selects no exporter.
  if (!config) return {};
  if (!config->Filename->Value.empty()) return ExporterClassOf<TExcelFileExporter>();
  return ExporterClassOf<TExcelExporter>();
}

std::string ExcelCellText(std::string_view Value) {
  std::string text = Trim(Value);
  // The trimmed text is cut to XLSMaxCellText bytes, the most a cell takes.
  if (text.size() > XLSMaxCellText) text.resize(XLSMaxCellText);
  return text;
}

// ---- TExcelExporter ----------------------------------------------------------------------------

void TExcelExporter::LoadSettings() {
  auto* settings = dynamic_cast<TExcelExportConfiguration*>(TargetConfiguration);
  if (!settings) return;
  WriteHeaders = settings->ExportHeaders->Value;
  ExportCompanies = settings->ExportCompanies->Value;
  SetLayoutText(settings->GridLayout->Value);
}

void TExcelExporter::Export() {
  // Screen updating is restored on both paths; a failure while restoring after an error is
  // swallowed and the original error is rethrown.
  try {
    TCustomGridExporterBase::Export();
  } catch (...) {
    try {
      RestoreScreenUpdating();
    } catch (...) {
      // The first error is the one to report.
    }
    throw;
  }
  RestoreScreenUpdating();
}

void TExcelExporter::RestoreScreenUpdating() {
  if (!FScreenUpdatingSaved || !Excel.AsDispatch()) return;
  // The flag is cleared first, so the saved value is put back at most once per StartOutput.
  FScreenUpdatingSaved = false;
  DispPut(Excel.AsDispatch(), "ScreenUpdating", FScreenUpdating);
}

void TExcelExporter::StartOutput() {
  TInterfaceRef<IDispatch> app;
  try {
    // A running Excel is reused; only when none is found is a new one created.
    app = GetActiveOleObject(ExcelProgID);
  } catch (const EOleError&) {
    // None runs: start one. Its own error (no such class) is the one reported.
    app = CreateOleObject(ExcelProgID);
  }
  if (!app) throw EExcelExporter(ExcelConnectErrorMessage);
  Excel = Variant::Dispatch(app.Get());
  DispPut(Excel.AsDispatch(), "Visible", true);
  Variant workbooks = DispGet(Excel.AsDispatch(), "Workbooks");
  Workbook = DispCall(workbooks.AsDispatch(), "Add");
  if (Workbook.VarType() != varDispatch || !Workbook.AsDispatch()) throw EExcelExporter(ExcelConnectErrorMessage);
  Sheet = DispGet(Workbook.AsDispatch(), "Worksheets", {1});
  if (Sheet.VarType() != varDispatch || !Sheet.AsDispatch()) throw EExcelExporter(ExcelConnectErrorMessage);
  Row = 1;
  // The current setting is saved before being turned off, so RestoreScreenUpdating can put it
  // back.
  FScreenUpdating = DispGet(Excel.AsDispatch(), "ScreenUpdating");
  FScreenUpdatingSaved = true;
  DispPut(Excel.AsDispatch(), "ScreenUpdating", false);
  const int32_t count = Columns ? Columns->Count() : 0;
  for (int32_t col = 1; col <= count; ++col) {
    Variant column = DispGet(Sheet.AsDispatch(), "Columns", {static_cast<int>(col)});
    // Every mapped column gets the text format "@", so Excel stores values such as zip codes as
    // typed instead of converting them to numbers.
    DispPut(column.AsDispatch(), "NumberFormat", "@");
  }
}

void TExcelExporter::WriteHeaderRow() {
  Variant header = DispGet(Sheet.AsDispatch(), "Rows", {static_cast<int>(Row)});
  Variant font = DispGet(header.AsDispatch(), "Font");
  DispPut(font.AsDispatch(), "Bold", true);
  Variant border = DispGet(header.AsDispatch(), "Borders", {static_cast<int>(xlEdgeBottom)});
  DispPut(border.AsDispatch(), "LineStyle", static_cast<int>(xlDouble));
  Cells.clear();
  const int32_t count = Columns ? Columns->Count() : 0;
  for (int32_t i = 0; i < count; ++i) Cells.push_back(Columns->Items(i)->Label);
  WriteRow();
}

void TExcelExporter::WriteRow() {
  IDispatch* sheet = Sheet.AsDispatch();
  for (size_t i = 0; i < Cells.size(); ++i) {
    const std::string text = ExcelCellText(Cells[i]);
    const int col = static_cast<int>(i) + 1;
    // Web addresses become clickable hyperlinks on the cell; all other text is put as the cell's
    // value.
    if (IsWebAddress(text, false)) {
      Variant links = DispGet(sheet, "Hyperlinks");
      DispCall(links.AsDispatch(), "Add", {DispGet(sheet, "Cells", {static_cast<int>(Row), col}), text});
    } else {
      DispInvoke(sheet, "Cells", DISPATCH_PROPERTYPUT, {static_cast<int>(Row), col, text});
    }
  }
  // Row advances and Cells empties, ready for the next row.
  ++Row;
  Cells.clear();
}

void TExcelExporter::Cleanup() {
  TCustomGridExporterBase::Cleanup();
  // The sheet first, the application last, as references to Excel are given back.
  Sheet = Variant();
  Workbook = Variant();
  Excel = Variant();
  FScreenUpdatingSaved = false;
}

// ---- TExcelFileExporter ------------------------------------------------------------------------

TExcelFileExporter::TExcelFileExporter() = default;
TExcelFileExporter::~TExcelFileExporter() = default;

void TExcelFileExporter::LoadSettings() {
  auto* settings = dynamic_cast<TExcelExportConfiguration*>(TargetConfiguration);
  if (!settings) return;
  WriteHeaders = settings->ExportHeaders->Value;
  ExportCompanies = settings->ExportCompanies->Value;
  SetLayoutText(settings->GridLayout->Value);
  Filename = settings->Filename->Value;
  // Without a chosen file name the workbook lands in a generated temp path, so it is always
  // opened.
  AutoOpen = settings->AutoOpen->Value || Filename.empty();
}

std::tm TExcelFileExporter::Today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void TExcelFileExporter::StartOutput() {
  if (Filename.empty())
    Filename = MakeUniqueExportWorkbookName(SourceName + (SourceName.empty() ? "" : " ") + "Export", "XELT", Today());
  if (!IsFileWritable(Filename)) throw ETovaConnector(LockedWorkbookFileMessage);
  FWorkbook = std::make_unique<TXLSWorkbook>();
  // Rows are written into the workbook's first sheet.
  FSheet = &FWorkbook->Sheet(0);
  RowsWritten = 0;
  ColumnWidths.assign(static_cast<size_t>(Columns ? Columns->Count() : 0), 0);
}

void TExcelFileExporter::WriteHeaderRow() {
  Cells.clear();
  const int32_t count = Columns ? Columns->Count() : 0;
  for (int32_t i = 0; i < count; ++i) Cells.push_back(Columns->Items(i)->Label);
  // The row index is taken before WriteRow advances it, so the bold and double-bottom-border
  // styling lands on the header row.
  const int64_t row = RowsWritten;
  const size_t written = Cells.size();
  WriteRow();
  for (size_t i = 0; i < written; ++i) {
    TXLSCell& cell = FSheet->Cell(row, static_cast<int>(i));
    cell.FontBold = true;
    cell.SetBorderBottom(xlsLineDouble, xlsColorBlack);
  }
}

void TExcelFileExporter::WriteRow() {
  for (size_t i = 0; i < Cells.size(); ++i) {
    const std::string text = ExcelCellText(Cells[i]);
    FSheet->Cell(RowsWritten, static_cast<int>(i)).SetAsString(text);
    if (i >= ColumnWidths.size()) ColumnWidths.resize(i + 1, 0);
    // Widths are estimated at 7 pixels per character of the final cell text; for example, a
    // 12-character value asks for 84 pixels, and each column keeps its largest.
    const int width = static_cast<int>(text.size()) * PixelsPerCharacter;
    if (width > ColumnWidths[i]) ColumnWidths[i] = width;
  }
  ++RowsWritten;
  Cells.clear();
}

void TExcelFileExporter::FinishOutput() {
  if (!FWorkbook) return;
  for (size_t i = 0; i < ColumnWidths.size(); ++i)
    FSheet->SetColumnWidth(static_cast<int>(i),
                           std::clamp(ColumnWidths[i], XLSDefaultColumnWidth, 5 * XLSDefaultColumnWidth));
  // The file is written only here, after all rows; nothing reaches disk before FinishOutput.
  FWorkbook->SaveToFile(Filename);
  if (AutoOpen) OpenWorkbookFile(Filename);
}

void TExcelFileExporter::OpenWorkbookFile(const std::string& Path) {
  // Other failures are not reported: the file is written, the user can open it.
  if (ShellOpenResult(Path) != shell::SE_ERR_NOASSOC) return;
  static std::atomic<bool> told{false};
  // The notice is shown once per process, however many exports hit it.
  if (told.exchange(true)) return;
  ShowInformationBox("No program is installed that opens \"" + Path +
                     "\". The file is written; open it with a program that reads Excel workbooks.");
}

void TExcelFileExporter::Cleanup() {
  TCustomGridExporterBase::Cleanup();
  // The sheet pointer belongs to the workbook, so it is cleared before the workbook is freed.
  FSheet = nullptr;
  FWorkbook.reset();
}
