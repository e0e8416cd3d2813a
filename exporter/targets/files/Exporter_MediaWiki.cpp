/*
 * Builds the "MediaWiki Table" text: a table start line, a "|-" line before each row, one line per
 * cell ("!" for the header, "|" for data), and "|-" and "|}" at the end. The lines collect in a
 * string list from StartOutput on. FinishOutput joins them with CR LF and either writes them to a
 * text file or puts them on the clipboard. BeginExport fixes the link columns once, from which
 * column labels are wrapped in double brackets, and WriteRow reads them by cell position.
 */
#include "exporter/targets/files/Exporter_MediaWiki.h"

#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/ExportClipboard.h"
#include "platform/clipboard.h"

// ---- TMediaWikiTableExportConfiguration ---------------------------------------------------------

void TMediaWikiTableExportConfiguration::CreateProperties() {
  TGridMappedExportConfiguration::CreateProperties();
  CreateProperty(Filename, "Filename");
  CreateProperty(AutoOpen, "AutoOpen");
  CreateProperty(Destination, "Destination");
  CreateProperty(Sortable, "Sortable");
}

void TMediaWikiTableExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TMediaWikiTableExportConfiguration*>(Source)) {
    Filename->Value = other->Filename->Value;
    AutoOpen->Value = other->AutoOpen->Value;
    Destination->Value = other->Destination->Value;
    Sortable->Value = other->Sortable->Value;
  }
  TGridMappedExportConfiguration::Assign(Source);
}

// ---- the markup ---------------------------------------------------------------------------------

namespace {

bool IsWrappedLink(std::string_view Text) {
  const std::string t = Trim(Text);
  // The label is trimmed first. Four characters is the shortest match, "[[]]", and " [[Web]] "
  // also counts.
  return t.size() >= 4 && t.compare(0, 2, "[[") == 0 && t.compare(t.size() - 2, 2, "]]") == 0;
}

// The characters that mean markup inside a cell, as references; "-" and "+" only where they
// would follow the cell mark.
std::string EscapeWikiMarkup(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    switch (c) {
      case '|': out += "&#124;"; break;
      case '!': out += "&#33;"; break;
      case '{': out += "&#123;"; break;
      case '}': out += "&#125;"; break;
      // Only index 0 is escaped: "-5" becomes "&#45;5", while "a-b" stays as it is.
      case '-': out += i == 0 ? "&#45;" : "-"; break;
      case '+': out += i == 0 ? "&#43;" : "+"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace

std::string MediaWikiTableStart(bool Sortable) {
  return std::string("{| class=\"") + (Sortable ? "wikitable sortable" : "wikitable") +
         "\" style=\"text-align: center; font-size: 85%; width: 100%; table-layout: fixed;\"";
}

std::string MediaWikiCellText(std::string_view Value, bool Link) {
  // A value that is already wrapped is left as it is instead of being wrapped twice.
  if (Link && IsWrappedLink(Value)) Link = false;
  std::string text(Value);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  text = EscapeWikiMarkup(CollapseBlanks(text));
  // An empty value stays empty instead of becoming "[[]]".
  if (Link && !text.empty()) text = "[[" + text + "]]";
  return text;
}

// ---- TMediaWikiTableExporter ---------------------------------------------------------------------

void TMediaWikiTableExporter::BeginExport() {
  TCustomGridExporterBase::BeginExport();
  // The table always has its header row, whatever the grid's header setting says.
  WriteHeaders = true;
  Lines = std::make_unique<TStringList>();
  LinkColumns.clear();
  // This must follow the base step, which builds Columns.
  for (int32_t i = 0; Columns && i < Columns->Count(); ++i) LinkColumns.push_back(IsWrappedLink(Columns->Items(i)->Label));
}

void TMediaWikiTableExporter::Cleanup() {
  Lines.reset();
  TCustomGridExporterBase::Cleanup();
}

void TMediaWikiTableExporter::LoadSettings() {
  auto* settings = dynamic_cast<TMediaWikiTableExportConfiguration*>(TargetConfiguration);
  if (!settings) return;
  WriteHeaders = settings->ExportHeaders->Value;
  ExportCompanies = settings->ExportCompanies->Value;
  SetLayoutText(settings->GridLayout->Value);
  Filename = settings->Filename->Value;
  AutoOpen = settings->AutoOpen->Value;
  Sortable = settings->Sortable->Value;
  ToTextFile = settings->Destination->Value != nullptr && settings->Destination->Value == seDestinationTextFile;
}

void TMediaWikiTableExporter::StartOutput() {
  if (!Lines) Lines = std::make_unique<TStringList>();
  Lines->Clear();
  Lines->Add(MediaWikiTableStart(Sortable));
}

void TMediaWikiTableExporter::WriteHeaderRow() {
  Lines->Add("|-");
  for (int32_t i = 0; Columns && i < Columns->Count(); ++i) {
    const std::string text = MediaWikiCellText(Columns->Items(i)->Label, false);
    // An empty label gives a bare "!" with no trailing space; WriteRow does the same with "|".
    Lines->Add(text.empty() ? "!" : "! " + text);
  }
}

void TMediaWikiTableExporter::WriteRow() {
  Lines->Add("|-");
  for (size_t i = 0; i < Cells.size(); ++i) {
    // A cell past the end of LinkColumns is written as plain text.
    const std::string text = MediaWikiCellText(Cells[i], i < LinkColumns.size() && LinkColumns[i]);
    Lines->Add(text.empty() ? "|" : "| " + text);
  }
}

void TMediaWikiTableExporter::FinishOutput() {
  Lines->Add("|-");
  Lines->Add("|}");
  std::string text;
  for (int32_t i = 0; i < Lines->Count(); ++i) {
    text += Lines->Strings(i);
    text += "\r\n";
  }
  // Only a Destination of "Text File" writes the file; every other value, none included, goes to
  // the clipboard as plain text only.
  if (!ToTextFile) {
    PutTextsOnClipboard({{std::string(clipboard::FormatText), text}});
    return;
  }
  SaveTextFile(Filename, text);
  // A failing open is not the export's failure.
  if (AutoOpen) ShellOpenResult(Filename);
}
