#pragma once
// Targets 27 and 28, "XELT CXM (to Text)" and "XELT CXM (to Excel)": the contact list in the
// layout of an export map (OutputMap.h). One base walks the contacts and builds one row of
// values per record; the text writer collects every cell and writes the file at the end, the
// Excel writer fills the first sheet of a new workbook in Excel, one cell at a time.
//
// BeginExport and Cleanup run on the main thread, Export on the stage thread. The Excel objects
// are made in BeginExport and used by Export: the automation layer lets either thread call
// them, and the calls keep their order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/files/Exporter_GridBase.h"
#include "exporter/targets/files/OutputMap.h"
#include "platform/automation/variant.h"

inline constexpr int32_t MappedTextTargetID = 27;
inline constexpr int32_t MappedExcelTargetID = 28;

// "Map File": the .cxm file. Never complete, so the page always shows.
class TCustomMappedExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCustomMappedExportConfiguration)
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* MapFile = nullptr;

protected:
  void CreateProperties() override;
};

class TCustomMappedExcelConfiguration : public TCustomMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCustomMappedExcelConfiguration)
};

// Adds "Filename", the text file written.
class TCustomMappedTextConfiguration : public TCustomMappedExportConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCustomMappedTextConfiguration)
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Filename = nullptr;

protected:
  void CreateProperties() override;
};

// A column's value: each field's value trimmed, the non-empty ones joined by one blank.
std::string OutputMapColumnValue(const TOutputMapColumn& Column, const TContactTuple& Tuple);
// The tuple's value of one field code; empty for 0 or an unknown code.
const std::string& OutputMapFieldValue(TOutputMapField Code, const TContactTuple& Tuple);

class TCustomMapExporterBase : public TTupleExporterBase {
public:
  TCustomMapExporterBase();
  ~TCustomMapExporterBase() override;

  // The inherited step, then the map, loaded by LoadMap; a map that cannot be read fails here.
  void BeginExport() override;
  // Stage 1 without Cancel; StartOutput, the header row when the map asks, then each top-level
  // record and its people; FinishOutput. A mapped export always runs to the end.
  void Export() override;
  void Cleanup() override;

  // Fills Tuple; with a parent, a person's empty company name and website come from it, and
  // the company values always do. Then RowValues: one value per map column.
  void BuildRow(IXELT1Adapter_Contact* Contact, TContactTuple& Tuple, const TContactTuple* Parent);

  virtual void StartOutput() {}
  virtual void WriteHeaderRow() {}
  virtual void FinishOutput() {}
  virtual void WriteRow() {}
  virtual void LoadMap() {}

  std::vector<std::string> RowValues;
  std::unique_ptr<TOutputMap> Map;

protected:
  // Map from the configuration's "Map File".
  void LoadMapFromSettings();
};

class TMappedTextFileExporter : public TCustomMapExporterBase {
public:
  void LoadMap() override;
  void StartOutput() override;
  void WriteHeaderRow() override;
  void WriteRow() override;
  // The cells, auto-width ones padded to their column's widest, each row ended by the row
  // delimiter; written to a temporary file renamed over "Filename".
  void FinishOutput() override;
  void Cleanup() override;

  // A cell of a column without a width: in double quotes (quotes doubled) when the map forces
  // quotes, or when the delimiter is neither a TAB nor one blank and the value holds the
  // delimiter, a double quote, CR or LF. TAB, CR and LF become blanks in every case.
  virtual std::string FormatCell(std::string_view Value);

  std::vector<std::string> CellTexts;
  std::vector<int32_t> MaxWidths;
  std::string ColumnDelimiter;
  std::string RowDelimiter;
};

VELMORA_EXCEPTION(EMappedExcelExporter, EExporter);
extern const char* const MappedExcelConnectErrorMessage;  // "Can't connect to MS Excel"

class TMappedExcelExporter : public TCustomMapExporterBase {
public:
  void LoadMap() override;
  // The map first, then Excel (created), visible, a new workbook and its first sheet.
  void BeginExport() override;
  // Bold with a double bottom border, then the captions as a row.
  void WriteHeaderRow() override;
  void WriteRow() override;
  // Lets go of the sheet, the workbook and Excel, which stays open with the workbook.
  void Cleanup() override;

  // "'" before a value of two or more characters that begins with "0", so Excel keeps it as
  // text; any other value unchanged.
  virtual std::string FormatCell(std::string_view Value);

  Variant Excel, Workbook, Sheet;
  int32_t Row = 1;
};
