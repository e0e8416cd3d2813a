#pragma once
// Target 4, "Microsoft Excel": the chosen columns either straight into a new workbook of the
// "Excel.Application" automation class (Excel where it runs, else the stand-in in tovaconn/ that
// opens the workbook in the desktop's spreadsheet program), or into an .xls file written by
// platform/xls. Also two routines that other workbook targets use, the default workbook name of
// a run and the check that a chosen file is not held open.

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/files/ExportGridColumns.h"
#include "exporter/targets/files/Exporter_GridBase.h"
#include "platform/automation/variant.h"

class TXLSSheet;
class TXLSWorkbook;

inline constexpr int32_t ExcelTargetID = 4;

// The message of a workbook file another program holds open (two sentences, one CR between).
extern const char* const LockedWorkbookFileMessage;

class TExcelExportConfiguration : public TGridMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TExcelExportConfiguration)
  // In its relaxed form always; otherwise with stored grid settings and no file, so an export
  // straight into Excel runs without the wizard.
  bool IsComplete(bool ForReuse) const override;
  // From another Excel configuration Filename and AutoOpen, then the grid settings.
  void Assign(const TPersistent* Source) override;

  TPersistentBooleanProperty* AutoOpen = nullptr;  // true by default
  TPersistentStringProperty* Filename = nullptr;   // empty: straight into Excel

protected:
  void CreateProperties() override;
};

VELMORA_EXCEPTION(EExcelExporter, EExporter);
extern const char* const ExcelConnectErrorMessage;  // "Can't connect to MS Excel"

// TExcelFileExporter for an Excel configuration with a file name, TExcelExporter for one
// without; no class for any other configuration.
class TExcelExporterSwitch : public TExporterClassSwitch {
public:
  TExporterClass SelectExporterClass(TConnectorConfiguration* TargetConfiguration) const override;
};

// A cell's text as both exporters write it: without leading and trailing blanks and control
// characters, and at most the 32767 characters a cell holds.
std::string ExcelCellText(std::string_view Value);

// Straight into Excel through automation. The workbook is left open and unsaved in Excel.
class TExcelExporter : public TCustomGridExporterBase {
public:
  void LoadSettings() override;
  // The grid walk; Excel's screen updating is given back afterwards, also after an error.
  void Export() override;
  // Connects: the running Excel, else a new one ("Can't connect to MS Excel" when that gives
  // no object), made visible, a new workbook and its first sheet, screen updating off, and
  // every used column formatted as text so no value turns into a number or a date.
  void StartOutput() override;
  // The header row bold with a double bottom border, then the labels as a row.
  void WriteHeaderRow() override;
  // Each cell: a hyperlink when it is a web address, else its text.
  void WriteRow() override;
  // Lets go of Excel, the workbook and the sheet.
  void Cleanup() override;

  Variant Excel, Workbook, Sheet;
  int32_t Row = 1;

private:
  void RestoreScreenUpdating();
  bool FScreenUpdatingSaved = false;
  Variant FScreenUpdating;
};

// Into an .xls workbook file: one sheet, the header bold with a double bottom border, column
// widths after the longest text, then opened with its program when asked.
class TExcelFileExporter : public TCustomGridExporterBase {
public:
  TExcelFileExporter();
  ~TExcelFileExporter() override;
  // The grid settings, Filename and AutoOpen; auto-open is on without a file name.
  void LoadSettings() override;
  // The file name (a new one in the temporary folder when none is set), the locked-file check
  // (ETovaConnector) and a new workbook.
  void StartOutput() override;
  void WriteHeaderRow() override;
  // EXLSError past the 65536 rows of a sheet, before anything is saved.
  void WriteRow() override;
  // Widths clamped to one to five default widths, the file saved, and opened when asked. Also
  // after a cancelled walk, with the rows written so far.
  void FinishOutput() override;
  void Cleanup() override;

  // Today's local date, for the default file name.
  virtual std::tm Today() const;
  // The shell's "open" of the written file. A system with no program for the file says so in
  // an information box, once while the program runs; any other failure is not reported.
  virtual void OpenWorkbookFile(const std::string& Path);

  std::string Filename;
  bool AutoOpen = true;
  int32_t RowsWritten = 0;
  std::vector<int> ColumnWidths;

private:
  std::unique_ptr<TXLSWorkbook> FWorkbook;
  TXLSSheet* FSheet = nullptr;
};

// A workbook name no file has yet: Prefix (and a blank), today as "MM-DD-YYYY", optionally " N",
// and ".xls", in SubFolder ("XELT" when empty) of the program's private temporary folder,
// which is made when missing.
std::string MakeUniqueExportWorkbookName(std::string_view Prefix, std::string_view SubFolder);
// The same for the date Today.
std::string MakeUniqueExportWorkbookName(std::string_view Prefix, std::string_view SubFolder, const std::tm& Today);

// When FileName names an existing file that cannot be opened for reading, ETovaConnector with
// the locked-file message. An empty name or a missing file passes.
void CheckFileNotLocked(const std::string& FileName);
