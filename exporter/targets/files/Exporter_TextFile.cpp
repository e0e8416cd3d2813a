/*
 * Writes the grid exporter's rows as a text file in one of two ways, chosen by HoldsCells. When
 * cells are not held, StoreRow appends each formatted row to a writer created on the first row and
 * flushes it past the writer's buffer size, and FinishOutput finishes that writer. When cells are
 * held, StoreRow keeps every cell in CellStore and tracks each column's widest cell, and
 * FinishOutput pads and cuts them into lines for SaveLines. StartOutput must run first, as it sets
 * the separator and the column count that both paths use.
 */
#include "exporter/targets/files/Exporter_TextFile.h"

#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/zanCSV.h"

// ---- TTextFileExportConfiguration -------------------------------------------------------------

void TTextFileExportConfiguration::CreateProperties() {
  TGridMappedExportConfiguration::CreateProperties();
  CreateProperty(Filename, "Filename");
  CreateProperty(Delimiter, "Delimiter");
  // Set after the property is made, so a new configuration starts with a comma delimiter.
  Delimiter->Value = ",";
  CreateProperty(Mode, "Mode");
  CreateProperty(FixedWidth, "FixedWidth");
}

void TTextFileExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TTextFileExportConfiguration*>(Source)) {
    Filename->Value = other->Filename->Value;
    Delimiter->Value = other->Delimiter->Value;
    Mode->Value = other->Mode->Value;
    FixedWidth->Value = other->FixedWidth->Value;
  }
  // The grid settings are copied from any source, the text settings only from another text
  // configuration.
  TGridMappedExportConfiguration::Assign(Source);
}

// ---- TTextFileExporter ------------------------------------------------------------------------

TTextFileExporter::TTextFileExporter() = default;
TTextFileExporter::~TTextFileExporter() = default;

void TTextFileExporter::BeginExport() {
  TCustomGridExporterBase::BeginExport();
  CellStore.clear();
}

void TTextFileExporter::Cleanup() {
  FFile.reset();
  TCustomGridExporterBase::Cleanup();
}

void TTextFileExporter::LoadSettings() {
  auto* settings = dynamic_cast<TTextFileExportConfiguration*>(TargetConfiguration);
  if (!settings) return;
  WriteHeaders = settings->ExportHeaders->Value;
  ExportCompanies = settings->ExportCompanies->Value;
  SetLayoutText(settings->GridLayout->Value);
  Filename = settings->Filename->Value;
  FixedWidth = settings->FixedWidth->Value;
  Mode = settings->Mode->Value;
  Delimiter = settings->Delimiter->Value;
}

void TTextFileExporter::StartOutput() {
  CellStore.clear();
  // Nothing is created until the first piece is written.
  FFile = HoldsCells() ? nullptr : std::make_unique<TTextFileWriter>(Filename);
  Separator.clear();
  switch (Mode) {
    case 0: Separator = " "; break;
    case 1: Separator = "\t"; break;
    // An empty delimiter falls back to a space, which also turns quoting off in FormatCell.
    case 2: Separator = Delimiter.empty() ? " " : Delimiter; break;
    default: break;  // any other mode runs the cells together
  }
  // One zero width per column. With no columns the vector is empty, so no rows reach the file.
  ColumnWidths.assign(static_cast<size_t>(Columns ? Columns->Count() : 0), 0);
}

std::string TTextFileExporter::FormatCell(std::string_view Value) {
  std::string flat(Value);
  for (char& c : flat)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  if (Separator == "\t" || Separator == " ") return flat;
  // Judged on the value as given, so a line break still makes the cell quoted.
  if (!CSVValueNeedsQuotes(Value, Separator)) return flat;
  std::string out;
  // The flattened text is what gets quoted, so a line break inside a quoted cell comes out as a
  // space.
  AppendCSVValue(out, flat, Separator, true);
  return out;
}

void TTextFileExporter::StoreRow(const std::vector<std::string>& Row) {
  if (!HoldsCells()) {
    // A row has a cell per column, so each one is a line, as FinishOutput would cut it.
    if (ColumnWidths.empty()) return;
    if (!FFile) FFile = std::make_unique<TTextFileWriter>(Filename);
    std::string& text = FFile->Text;
    for (size_t i = 0; i < Row.size(); ++i) {
      if (i > 0) text += Separator;
      text += FormatCell(Row[i]);
    }
    text += "\r\n";
    // Flushing waits until the text passes BufferSize, and the file name is checked just before
    // each flush.
    if (text.size() > TTextFileWriter::BufferSize) {
      CheckTextFileName(Filename);
      FFile->Flush();
    }
    return;
  }
  for (size_t i = 0; i < Row.size(); ++i) {
    std::string cell = FormatCell(Row[i]);
    // A cell wider than its column's current width raises that width; cells beyond the column
    // count are stored but widen nothing.
    if (i < ColumnWidths.size() && cell.size() > ColumnWidths[i]) ColumnWidths[i] = cell.size();
    CellStore.push_back(std::move(cell));
  }
}

void TTextFileExporter::WriteHeaderRow() {
  std::vector<std::string> labels;
  for (int32_t i = 0; Columns && i < Columns->Count(); ++i) labels.push_back(Columns->Items(i)->Label);
  StoreRow(labels);
}

void TTextFileExporter::WriteRow() { StoreRow(Cells); }

void TTextFileExporter::FinishOutput() {
  if (!HoldsCells()) {
    // The file is let go once written, also when writing fails.
    std::unique_ptr<TTextFileWriter> file = std::move(FFile);
    // When no row was written, the writer is created here, so Finish still runs for an export
    // without rows.
    if (!file) file = std::make_unique<TTextFileWriter>(Filename);
    CheckTextFileName(Filename);
    file->Finish();
    return;
  }
  std::vector<std::string> lines;
  const size_t columns = ColumnWidths.size();
  if (columns > 0) {
    std::string line;
    for (size_t i = 0; i < CellStore.size(); ++i) {
      // Cells are cut by position: with 3 columns, cells 0 to 2 form the first line and cell 3
      // starts the second.
      const size_t column = i % columns;
      // Each cell is let go as it joins its line.
      std::string cell = std::move(CellStore[i]);
      CellStore[i] = std::string();
      // Padding goes on every cell, the last of a line included, so lines end in blanks up to the
      // last column's width.
      if (FixedWidth && cell.size() < ColumnWidths[column]) cell.append(ColumnWidths[column] - cell.size(), ' ');
      line += cell;
      if (column + 1 < columns) {
        line += Separator;
      } else {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
    // A short final row still becomes a line, ending in the separator after its last cell.
    if (CellStore.size() % columns != 0) lines.push_back(std::move(line));
  }
  // Assigning a new vector frees the store's memory, not only its contents.
  CellStore = std::vector<std::string>();
  SaveLines(lines);
}

void TTextFileExporter::SaveLines(const std::vector<std::string>& Lines) {
  std::string text;
  size_t size = 0;
  for (const std::string& line : Lines) size += line.size() + 2;
  text.reserve(size);
  for (const std::string& line : Lines) {
    text += line;
    text += "\r\n";
  }
  SaveTextFile(Filename, text);
}
