/*
 * Runs the grouped contact walk through a Big Biller connector that it creates and opens at the
 * start and closes at cleanup, and takes back the undelivered people when the export throws.
 */
#include "exporter/targets/web/Exporter_BigBiller.h"

#include <memory>

#include "exporter/targets/web/Tova_BigBiller.h"

void TBigBillerExporter::BeginExport() {
  TGroupedContactExporter::BeginExport();
  auto connector = std::make_unique<TBigBillerExportConnector>();
  connector->SetConfiguration(TargetConfiguration);
  connector->SourceName = SourceName;
  connector->Open();
  // The plain pointer is taken before release, so it names the same object that FConnector then
  // owns.
  FConnectorRef = connector.get();
  FConnector.reset(connector.release());
  SetConnector(FConnectorRef);
}

void TBigBillerExporter::Export() {
  try {
    TGroupedContactExporter::Export();
  } catch (...) {
    // The people gathered for the document that did not go were counted as they ended.
    if (FConnectorRef) PeopleExported -= FConnectorRef->UndeliveredPeople();
    throw;
  }
}

void TBigBillerExporter::Cleanup() {
  if (FConnector) FConnector->Close();
  FConnectorRef = nullptr;
  TGroupedContactExporter::Cleanup();
  FConnector.reset();
}
