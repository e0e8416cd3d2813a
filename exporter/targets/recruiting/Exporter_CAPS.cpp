#include "exporter/targets/recruiting/Exporter_CAPS.h"

#include "exporter/targets/recruiting/Tova_CAPS.h"

TCAPSExporter::TCAPSExporter() = default;
TCAPSExporter::~TCAPSExporter() = default;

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
