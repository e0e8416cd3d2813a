#pragma once
// Target 44, "Trevin": a CSV file of 23 fixed columns for the Trevin list product, one row per
// person with its company's values in the company columns; a person without a company fills
// them from its own record. Values holding a comma, a double quote or a line break are quoted.

#include <memory>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class TCSVFileWriter;

inline constexpr int32_t TrevinTargetID = 44;

class TTrevinExportConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TTrevinExportConfiguration)
};

class TTrevinExporter : public TXELT1_ExporterBase {
public:
  TTrevinExporter();
  ~TTrevinExporter() override;
  // The writer for the configuration's Path.
  void BeginExport() override;
  // The header, then a row per person; the walk never asks whether to go on.
  void Export() override;
  // Saves the rows to the file (the creation error when it cannot) and frees the writer.
  void Cleanup() override;

private:
  void WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company);

  std::unique_ptr<TCSVFileWriter> FWriter;
  int32_t FProgressPosition = 0;
};
