#include "exporter/targets/recruiting/Exporter_CAPS.h"

#include "exporter/targets/recruiting/Tova_CAPS.h"

TCAPSExporter::TCAPSExporter() = default;
// The base's counted reference goes before the connector it points at, also when a failed
// clean-up did not let go of it.
TCAPSExporter::~TCAPSExporter() { Connector.Reset(); }

void TCAPSExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  CAPSConnector.reset(new TCAPSDataPumpConnector());
  CAPSConnector->ApplySettings(TargetConfiguration);
  CAPSConnector->SourceName = SourceName;
  CAPSConnector->Open();
  SetConnector(CAPSConnector.get());
}

void TCAPSExporter::Export() {
  try {
    TLinearContactExporter::Export();
  } catch (...) {
    if (CAPSConnector) CAPSConnector->EndOpenSession();
    throw;
  }
}

void TCAPSExporter::Cleanup() {
  TLinearContactExporter::Cleanup();
  if (CAPSConnector) CAPSConnector->Close();
  CAPSConnector.reset();
}
