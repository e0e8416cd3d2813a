/*
 * Sets up the linear exporter with one connector chosen by the configuration's Upload flag: the
 * CSV connector when it is off, the API profile import when it is on. Typed pointers to that
 * connector are kept, and every export error goes to the Bullhorn log before the base reports it.
 */
#include "exporter/targets/web/Exporter_Bullhorn.h"

#include <memory>

#include "components/base/process/kvrLogWriter.h"
#include "exporter/core/InternalPrivs.h"
#include "exporter/targets/web/Tova_Bullhorn.h"

void TBullhornExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  auto* config = dynamic_cast<TBullhornConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  Upload = config->Upload->Value;
  // Upload alone picks the mode, so Mode is never bmNone once BeginExport gets past the settings
  // check.
  Mode = Upload ? bmProfileImport : bmCSV;
  ILinearContactConnector* connector = nullptr;
  if (Mode == bmCSV) {
    auto csv = std::make_unique<TBullhornCSVConnector>();
    csv->SetConfiguration(config);
    csv->BatchSize = GetBullhornCSVBatchSize();
    csv->Open();
    CSVConnector = csv.get();
    connector = csv.get();
    FConnector.reset(csv.release());
  } else {
    auto api = std::make_unique<TBullhornAPIConnector>();
    api->SetConfiguration(config);
    api->Open();
    APIConnector = api.get();
    connector = api.get();
    FConnector.reset(api.release());
  }
  SetConnector(connector);
}

void TBullhornExporter::Cleanup() {
  // The base lets go of the counted reference first; the object itself is ours to close.
  TLinearContactExporter::Cleanup();
  if (FConnector) FConnector->Close();
  // The typed pointers are cleared before the reset below destroys the object they point to.
  CSVConnector = nullptr;
  APIConnector = nullptr;
  FConnector.reset();
}

void TBullhornExporter::ExportError(const std::string& ClassName, const std::string& Message) {
  GetBullhornLog()->Log("ERROR: (" + ClassName + ") " + Message);
  TLinearContactExporter::ExportError(ClassName, Message);
}
