#pragma once
// Target 61, "Akken": the 55-column file of Akken's contact import, one row per contact. The
// contact fills the person columns and, for the people of a company, the company fills the
// company columns; every row carries a tag naming where the contacts came from. The target
// file is tested before the export, and the rows reach the disk only at the end of the export
// body, after which the file's folder is opened when the settings ask for it.

#include <string>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class TCSVWriter;

inline constexpr int32_t AkkenTargetID = 61;

class TAkkenExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TAkkenExportConfiguration)
  // Never complete: the page runs at every export and the settings are never reused unseen.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* CSVPath = nullptr;
  TPersistentBooleanProperty* CSVAutoOpenFolder = nullptr;  // true by default

protected:
  void CreateProperties() override;
};

// Number of columns of the layout, and the header name of column 1..55.
int32_t AkkenColumnCount();
std::string AkkenColumnName(int32_t Column);
// The "Search Tags" of every row: "Imported from " and the source name, "Velmora" when empty.
std::string AkkenSourceTag(const std::string& SourceName);

class TAkkenCSVExporter : public TXELT1_ExporterBase {
public:
  // Refuses a target file that exists and cannot be written (locked or read-only) before any
  // row is produced, then takes the source tag.
  void BeginExport() override;
  // The header, then a row for each top-level contact and each of its people, with the
  // top-level contact as their company when it is one; reference-only contacts get no row.
  // Then the rows are saved to "CSVPath" and, when asked, its folder is opened.
  void Export() override;

private:
  void WriteRow(TCSVWriter& Writer, IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company);

  std::string FSourceTag;
};
