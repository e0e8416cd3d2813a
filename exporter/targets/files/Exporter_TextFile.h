#pragma once
// Target 5, "Text/CSV File": the chosen columns of every exported company and person as lines
// of text, the cells separated by one space, a TAB or a delimiter of the user's choice,
// optionally padded to the width of their column, with a header line of the column labels.
//
// With a delimiter other than a space or a TAB the file is CSV: a cell holding the delimiter,
// a double quote, a CR or an LF is put in double quotes with its double quotes doubled, so a
// CSV reader gets every cell back whole. Space and TAB separated files are not CSV and are
// never quoted. CR, LF and TAB inside a cell become spaces in every mode.
//
// With fixed widths every cell is held until the end, as the widths need the whole export, and
// the file is written in one piece; otherwise each row goes to the file at once (a few hundred
// KB at a time) and is let go. Either way the file is written to a temporary file beside it,
// then renamed over it, so a failed export leaves the old file as it was.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/targets/files/Exporter_GridBase.h"

class TTextFileWriter;

inline constexpr int32_t TextFileTargetID = 5;

class TTextFileExportConfiguration : public TGridMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TTextFileExportConfiguration)
  // Only in its relaxed form: the page is always shown before an export.
  bool IsComplete(bool ForReuse) const override { return ForReuse; }
  // From another text configuration its four settings, then the grid settings.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Filename = nullptr;
  TPersistentStringProperty* Delimiter = nullptr;  // "," by default; used in mode 2
  TPersistentIntegerProperty* Mode = nullptr;      // 0 space, 1 TAB, 2 Delimiter
  TPersistentBooleanProperty* FixedWidth = nullptr;

protected:
  void CreateProperties() override;
};

class TTextFileExporter : public TCustomGridExporterBase {
public:
  TTextFileExporter();
  ~TTextFileExporter() override;

  void BeginExport() override;
  // Lets go of a file not finished: the old one stays.
  void Cleanup() override;
  void LoadSettings() override;
  void StartOutput() override;
  void WriteHeaderRow() override;
  void WriteRow() override;
  // Cuts the stored cells into lines (padded under FixedWidth) and hands them to SaveLines.
  void FinishOutput() override;

  // The cell as written: quoted when the file is CSV and the cell needs it, CR, LF and TAB
  // made spaces.
  virtual std::string FormatCell(std::string_view Value);
  // Writes the lines, each followed by CR LF, to Filename (through a temporary file).
  virtual void SaveLines(const std::vector<std::string>& Lines);

  // The formatted cells, while HoldsCells answers true.
  std::vector<std::string> CellStore;
  std::vector<size_t> ColumnWidths;
  std::string Separator;
  std::string Filename;
  bool FixedWidth = false;
  int32_t Mode = 0;
  std::string Delimiter = ",";

protected:
  // Whether the cells are kept in CellStore for FinishOutput: with fixed widths.
  virtual bool HoldsCells() const { return FixedWidth; }
  // The row's cells formatted, into CellStore or, when the cells are not held, as a line of
  // the file's text.
  void StoreRow(const std::vector<std::string>& Row);

private:
  // The file being written, when the cells are not held.
  std::unique_ptr<TTextFileWriter> FFile;
};
