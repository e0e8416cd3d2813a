/*
 * Lays the held cells out as labelled lines, writes them to a file in the program's private
 * temporary folder and has the shell open it. StartOutput resets the cells, FinishOutput turns
 * them into lines, and SaveLines joins them with CRLF, writes the file and calls ShowResults.
 */
#include "exporter/targets/files/Exporter_Notepad.h"

#include "components/base/process/kvrSysUtils.h"
#include "platform/fileutils.h"
#include "platform/privatetemp.h"
#include "platform/stream.h"

void TNotepadExporter::LoadSettings() {
  // Any other configuration type leaves the header flag, the company flag and the layout as they
  // were.
  auto* settings = dynamic_cast<TNotepadExportConfiguration*>(TargetConfiguration);
  if (!settings) return;
  WriteHeaders = settings->ExportHeaders->Value;
  ExportCompanies = settings->ExportCompanies->Value;
  SetLayoutText(settings->GridLayout->Value);
}

void TNotepadExporter::StartOutput() {
  CellStore.clear();
  ColumnWidths.assign(static_cast<size_t>(Columns ? Columns->Count() : 0), 0);
}

void TNotepadExporter::WriteHeaderRow() {}

std::string TNotepadExporter::FormatCell(std::string_view Value) {
  // Each of the three characters becomes one space, so the length stays the same: "a\r\nb" gives
  // "a  b".
  std::string flat(Value);
  for (char& c : flat)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return flat;
}

void TNotepadExporter::FinishOutput() {
  const size_t columns = static_cast<size_t>(Columns ? Columns->Count() : 0);
  size_t longest = 0;
  for (size_t i = 0; i < columns; ++i) longest = std::max(longest, Columns->Items(static_cast<int32_t>(i))->Label.size());
  Prefixes.assign(columns, std::string());
  if (WriteHeaders && longest > 0) {
    for (size_t i = 0; i < columns; ++i) {
      std::string prefix = Columns->Items(static_cast<int32_t>(i))->Label + ":";
      // The label plus colon is at most longest + 1 long, so at least one space is appended: with
      // labels "Email" and "Zip", longest is 5 and the prefixes are "Email: " and "Zip:   ", both
      // 7 wide.
      prefix.append(longest + 2 - prefix.size(), ' ');
      Prefixes[i] = std::move(prefix);
    }
  }
  std::vector<std::string> lines;
  // CellStore holds the cells record after record, so cell i belongs to column i % columns; with
  // no columns no lines are made, but the empty file is still written.
  for (size_t i = 0; columns > 0 && i < CellStore.size(); ++i) {
    const size_t column = i % columns;
    std::string line = Prefixes[column] + CellStore[i];
    // A line is empty only when both the prefix and the cell are empty, so empty cells are dropped
    // only when no labels are shown.
    if (!line.empty()) lines.push_back(std::move(line));
    if (column + 1 == columns) lines.emplace_back();
  }
  SaveLines(lines);
}

void TNotepadExporter::SaveLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& line : Lines) {
    text += line;
    text += "\r\n";
  }
  // The private folder, not the shared temporary one: the file holds the user's contacts and
  // nobody else may read it or plant a link under its name.
  std::string folder;
  try {
    // The folder is fetched first only so that the error can name the full path; if fetching it
    // fails, the message holds the bare file name.
    folder = privatetemp::GetPrivateTempDir();
    ResultsPath = privatetemp::WritePrivateTempFile(NotepadResultsFileName, text);
  } catch (const Exception& e) {
    const std::string path = fileutils::IncludeTrailingPathDelimiter(folder) + NotepadResultsFileName;
    throw EFCreateError("Cannot create file \"" + path + "\". " + e.Message);
  }
  ShowResults(ResultsPath);
}

void TNotepadExporter::ShowResults(const std::string& Path) {
  try {
    ShellOpen(Path);
  } catch (const Exception&) {
    // Not reported: the file is written, the user can open it.
  }
}
