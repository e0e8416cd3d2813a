#pragma once
// Target 79, "HTML Table": the chosen columns of the exported companies and people as one HTML
// table with its own style block, put on the clipboard (as "HTML Format" and as plain text) or
// written to a file that can be opened when the export ends.
//
// Cells are encoded as XML text: bytes above 127 become references to their Windows-1252
// characters (0x80 is "&#8364;"), control bytes other than TAB, LF and CR are left out. A
// value starting with "http:" or "https:" in any case becomes a link. The file is written as
// the rows are made (a few hundred KB at a time) to a temporary file renamed into place at the
// end; the clipboard's text is held whole. A cancelled export writes and copies nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/targets/files/Exporter_GridBase.h"

class TTextFileWriter;

inline constexpr int32_t HTMLTableTargetID = 79;

class THTMLTableExportConfiguration : public TGridMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(THTMLTableExportConfiguration)
  // Only in its relaxed form: the page is always shown before an export.
  bool IsComplete(bool ForReuse) const override { return ForReuse; }
  // From another HTML configuration its three settings, then the grid settings.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Filename = nullptr;
  TPersistentBooleanProperty* AutoOpen = nullptr;
  TPersistentStringEnumProperty* Destination = nullptr;  // "File" or "Clipboard"; none by default

protected:
  void CreateProperties() override;
};

// The style block and the table's start tag, each line ending in CR LF.
std::string HTMLTableStart();
// One cell's content: "&nbsp;" when empty, a link for an address, else the encoded text.
std::string HTMLTableCell(std::string_view Text);
// The Windows "HTML Format" text around a fragment: the 81-byte header (StartHTML and EndHTML
// -1, StartFragment 81, EndFragment the length of the whole text), the fragment, CR LF.
std::string BuildHTMLClipboardText(std::string_view Fragment);

class THTMLTableExporter : public TGenericRowBasedExporter {
public:
  THTMLTableExporter();
  ~THTMLTableExporter() override;

  void BeginExport() override;
  void Cleanup() override;
  void LoadSettings() override;
  void StartOutput() override;
  void WriteHeaderRow() override;
  void WriteRow(TTovaContact* Contact, int32_t RowIndex) override;
  // Unless cancelled: the end tag, then the clipboard or the file.
  void FinishOutput(bool Cancelled) override;

  // The text for the clipboard.
  std::string Buffer;
  bool ToClipboard = false;
  std::string Filename;
  bool AutoOpen = false;

private:
  void WriteCells(const char* Tag, const std::vector<std::string>& Texts);
  // Where the markup goes: the file's text or Buffer.
  std::string& Output();

  // The file being written, when the table goes to a file.
  std::unique_ptr<TTextFileWriter> FFile;
};
