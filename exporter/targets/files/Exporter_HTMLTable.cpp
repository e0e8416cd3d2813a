/*
 * Builds the "HTML Table" target's markup: a style block, the table start tag, one TR per row with
 * TH or TD cells, then the end tag. Rows go either into a file writer's text, which is flushed
 * each time it grows past the writer's buffer size, or into Buffer. FinishOutput puts Buffer on
 * the clipboard both as the Windows HTML format and as plain text. StartOutput picks the
 * destination from ToClipboard, so LoadSettings must run before it. FinishOutput lets go of the
 * writer in every case, and only a finished writer puts its file in place.
 */
#include "exporter/targets/files/Exporter_HTMLTable.h"

#include <initializer_list>
#include <vector>

#include "components/base/codecs/zanStreamUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/ExportClipboard.h"
#include "platform/clipboard.h"

// ---- THTMLTableExportConfiguration -------------------------------------------------------------

void THTMLTableExportConfiguration::CreateProperties() {
  TGridMappedExportConfiguration::CreateProperties();
  CreateProperty(Filename, "Filename");
  CreateProperty(AutoOpen, "AutoOpen");
  CreateProperty(Destination, "Destination");
}

void THTMLTableExportConfiguration::Assign(const TPersistent* Source) {
  // Settings are copied only from another HTML table configuration; every source, of this type or
  // not, then goes through the grid base's Assign.
  if (auto* other = dynamic_cast<const THTMLTableExportConfiguration*>(Source)) {
    Filename->Value = other->Filename->Value;
    AutoOpen->Value = other->AutoOpen->Value;
    Destination->Value = other->Destination->Value;
  }
  TGridMappedExportConfiguration::Assign(Source);
}

// ---- the markup ---------------------------------------------------------------------------------

namespace {

// Each markup line is Tabs tab characters of indent, then the text, then CR LF.
void AddLine(std::string& Out, int Tabs, std::string_view Text) {
  Out.append(static_cast<size_t>(Tabs), '\t');
  Out += Text;
  Out += "\r\n";
}

// One rule of the style sheet: the selector and its declarations, a line each.
void AddStyleRule(std::string& Out, std::string_view Selector, std::initializer_list<std::string_view> Declarations) {
  AddLine(Out, 1, std::string(Selector) + " {");
  for (std::string_view declaration : Declarations) AddLine(Out, 2, declaration);
  AddLine(Out, 1, "}");
}

void AddCellStyle(std::string& Out, std::string_view Selector) {
  // th and td get the same declarations, placed under the table's class so that the rules reach
  // only this table's cells.
  AddStyleRule(Out, std::string("table.velmora-exported ") + std::string(Selector),
               {"border-width: 1px 1px 1px 1px;", "padding: 1px 1px 1px 1px;", "border-style: inset inset inset inset;",
                "border-color: white white white white;", "background-color: white;",
                "-moz-border-radius: 0px 0px 0px 0px;"});
}

bool StartsWithNoCase(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    char c = Text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != Prefix[i]) return false;
  }
  return true;
}

// Pads to Width digits with leading zeros and never cuts: 81 at width 6 becomes "000081", while
// 1000033 keeps its seven digits.
std::string ZeroPadded(size_t Value, int Width) {
  std::string digits = std::to_string(Value);
  if (digits.size() < static_cast<size_t>(Width)) digits.insert(0, static_cast<size_t>(Width) - digits.size(), '0');
  return digits;
}

}  // namespace

std::string HTMLTableStart() {
  std::string out;
  AddLine(out, 0, "<STYLE type=\"text/css\">");
  AddStyleRule(out, "table.velmora-exported",
               {"border-width: 1px 1px 1px 1px;", "border-spacing: 2px;", "border-style: solid solid solid solid;",
                "border-color: gray gray gray gray;", "border-collapse: separate;", "background-color: white;"});
  AddLine(out, 0, "");
  AddCellStyle(out, "th");
  AddLine(out, 0, "");
  AddCellStyle(out, "td");
  AddLine(out, 0, "</STYLE>");
  AddLine(out, 0, "");
  AddLine(out, 0, "<TABLE class=\"velmora-exported\">");
  return out;
}

std::string HTMLTableCell(std::string_view Text) {
  // An empty cell gets a non-breaking space instead of nothing.
  if (Text.empty()) return "&nbsp;";
  const std::string encoded = EncodeXMLText(Text);
  // The link test runs on the raw text, but the encoded text serves as both the link target and
  // its label.
  if (StartsWithNoCase(Text, "http:") || StartsWithNoCase(Text, "https:"))
    return "<A href=\"" + encoded + "\">" + encoded + "</A>";
  return encoded;
}

std::string BuildHTMLClipboardText(std::string_view Fragment) {
  // Six digits carry texts below a million bytes, so the header is 81 bytes and the fragment
  // starts right after it. A longer text needs more digits: the header grows with them, and
  // both offsets follow so that they still point at the fragment and at the end.
  for (int width = 6;; ++width) {
    // 69 is the byte count of the header's fixed text (13 + 14 + 12 + 14 + 14 + 2); the two
    // numbers add width digits each. For a 100-byte fragment at width 6 the header is 81 and the
    // total is 81 + 100 + 2 = 183, so the text gives StartFragment 000081 and EndFragment 000183.
    const size_t header = 69 + 2 * static_cast<size_t>(width);
    const size_t total = header + Fragment.size() + 2;
    std::string text = "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:" + ZeroPadded(header, width) +
                       "\r\nEndFragment:" + ZeroPadded(total, width) + "\r\n";
    // Example: a 999950-byte fragment gives a total of 1000033, which has seven digits, so the
    // header comes out at 82 bytes instead of 81. Width 7 then gives a header of 83 and a total of
    // 1000035, which fits.
    if (text.size() != header) continue;  // the length needs more digits than this width
    text += Fragment;
    text += "\r\n";
    return text;
  }
}

// ---- THTMLTableExporter ---------------------------------------------------------------------------

THTMLTableExporter::THTMLTableExporter() = default;
THTMLTableExporter::~THTMLTableExporter() = default;

void THTMLTableExporter::BeginExport() {
  Buffer.clear();
  TGenericRowBasedExporter::BeginExport();
}

void THTMLTableExporter::Cleanup() {
  Buffer.clear();
  // shrink_to_fit hands back the memory of a large clipboard text, which clear alone keeps.
  Buffer.shrink_to_fit();
  // A file not finished leaves the old one as it was.
  FFile.reset();
  TGenericRowBasedExporter::Cleanup();
}

void THTMLTableExporter::LoadSettings() {
  auto* settings = dynamic_cast<THTMLTableExportConfiguration*>(TargetConfiguration);
  if (!settings) return;
  WriteHeaders = settings->ExportHeaders->Value;
  ExportCompanies = settings->ExportCompanies->Value;
  SetLayoutText(settings->GridLayout->Value);
  // Only the Clipboard value selects the clipboard. A missing Destination counts as a file, even
  // while seDestinationClipboard is itself null.
  ToClipboard = settings->Destination->Value != nullptr && settings->Destination->Value == seDestinationClipboard;
  Filename = settings->Filename->Value;
  AutoOpen = settings->AutoOpen->Value;
}

void THTMLTableExporter::StartOutput() {
  // Nothing is created until the first piece is written.
  FFile = ToClipboard ? nullptr : std::make_unique<TTextFileWriter>(Filename);
  Buffer.clear();
  // Replaces whatever the destination held with the style block and the table start.
  Output() = HTMLTableStart();
}

std::string& THTMLTableExporter::Output() { return FFile ? FFile->Text : Buffer; }

void THTMLTableExporter::WriteCells(const char* Tag, const std::vector<std::string>& Texts) {
  std::string& out = Output();
  out += "\t<TR>\r\n";
  for (const std::string& text : Texts) {
    out += "\t\t<";
    out += Tag;
    out += '>';
    out += HTMLTableCell(text);
    out += "</";
    out += Tag;
    out += ">\r\n";
  }
  out += "\t</TR>\r\n";
  // Only file output flushes, once its text passes the writer's buffer size, and the name is
  // checked before each flush; the clipboard text grows whole.
  if (FFile && out.size() > TTextFileWriter::BufferSize) {
    CheckTextFileName(Filename);
    FFile->Flush();
  }
}

void THTMLTableExporter::WriteHeaderRow() {
  std::vector<std::string> labels;
  // A null column list gives an empty TR.
  for (int32_t i = 0; Columns && i < Columns->Count(); ++i) labels.push_back(Columns->Items(i)->Label);
  WriteCells("TH", labels);
}

void THTMLTableExporter::WriteRow(TTovaContact* Contact, int32_t RowIndex) {
  (void)RowIndex;
  std::vector<std::string> cells;
  // Cells follow the column order; RowIndex plays no part.
  for (int32_t i = 0; Columns && i < Columns->Count(); ++i) cells.push_back(CellValue(Contact, Columns->Items(i)));
  WriteCells("TD", cells);
}

void THTMLTableExporter::FinishOutput(bool Cancelled) {
  // The file is let go here in every case: finished, or left so that the old one stays.
  std::unique_ptr<TTextFileWriter> file = std::move(FFile);
  if (Cancelled) {
    // On cancel the clipboard text is dropped and the writer goes out unfinished.
    Buffer.clear();
    return;
  }
  if (ToClipboard) {
    Buffer += "</TABLE>";
    // Both formats carry the same table: the HTML format wraps it in its header, and the plain
    // text is the markup itself.
    PutTextsOnClipboard({{std::string(clipboard::FormatHTML), BuildHTMLClipboardText(Buffer)},
                         {std::string(clipboard::FormatText), Buffer}});
    return;
  }
  // When no writer is held, a new one is made so that the end tag still has a file to go to.
  if (!file) file = std::make_unique<TTextFileWriter>(Filename);
  file->Text += "</TABLE>";
  CheckTextFileName(Filename);
  file->Finish();
  // An opener that cannot start the associated program does not fail the export.
  if (AutoOpen) ShellOpenResult(Filename);
}
