#pragma once
// Target 68, "MediaWiki Table": the column grid's rows as a table in MediaWiki markup, put on
// the clipboard as plain text (for pasting into a wiki page) or written to a text file.
//
// Every value stays one cell: the characters that would end a cell, start a row, a caption or
// the table, or call a template ("|", "!", "{", "}", and "-" or "+" at the start of a cell)
// are written as character references. A column whose label is written "[[...]]" is a link
// column: its values are written as wiki links.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/targets/files/Exporter_GridBase.h"
#include "platform/classes.h"

inline constexpr int32_t MediaWikiTableTargetID = 68;

class TMediaWikiTableExportConfiguration : public TGridMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TMediaWikiTableExportConfiguration)
  // Its reuse flag: the page is always shown, and the settings are reusable.
  bool IsComplete(bool ForReuse) const override { return ForReuse; }
  // From another MediaWiki configuration its four settings, then the grid settings.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Filename = nullptr;
  TPersistentBooleanProperty* AutoOpen = nullptr;
  // "Text File" writes the file; anything else, none included, is the clipboard.
  TPersistentStringEnumProperty* Destination = nullptr;
  TPersistentBooleanProperty* Sortable = nullptr;

protected:
  void CreateProperties() override;
};

// The table's first line, for a sortable table or not.
std::string MediaWikiTableStart(bool Sortable);
// A cell's text: controls made spaces, blanks collapsed, markup characters made references,
// wrapped as a link when Link is on, the text is not empty and not wrapped already.
std::string MediaWikiCellText(std::string_view Value, bool Link);

class TMediaWikiTableExporter : public TCustomGridExporterBase {
public:
  // The base step, then the header row forced on, the lines and the link columns.
  void BeginExport() override;
  void Cleanup() override;
  void LoadSettings() override;
  void StartOutput() override;
  void WriteHeaderRow() override;
  void WriteRow() override;
  // The closing lines, then the text to the file or the clipboard.
  void FinishOutput() override;

  std::unique_ptr<TStringList> Lines;
  std::vector<bool> LinkColumns;
  bool ToTextFile = false;
  std::string Filename;
  bool AutoOpen = false;
  bool Sortable = false;
};
