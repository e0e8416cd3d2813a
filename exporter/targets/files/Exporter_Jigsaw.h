#pragma once
// Target 35, "Jigsaw CSV": twelve columns per person for Jigsaw's import. Ten of them must hold
// a value; the first person missing one stops the export with the column's name and no file is
// written, since the rows reach the disk only as the last step of the export body.

#include <memory>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class TCSVFileWriter;

inline constexpr int32_t JigsawTargetID = 35;

VELMORA_EXCEPTION(EJigsawCSVExporter, EExporter);

class TJigsawCSVConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TJigsawCSVConfiguration)
};

class TJigsawCSVExporter : public TXELT1_ExporterBase {
public:
  TJigsawCSVExporter();
  ~TJigsawCSVExporter() override;
  // The writer, without a file name: the rows stay in memory until Export saves them.
  void BeginExport() override;
  // The header, a row per person (a top-level contact without children counts as one, with no
  // company), then the rows saved to "Path".
  void Export() override;
  // Frees the writer; it never writes.
  void Cleanup() override;

private:
  void WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company);

  std::unique_ptr<TCSVFileWriter> FWriter;
};
