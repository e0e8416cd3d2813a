#pragma once
// The exporter of target 18: opens the CAPS data pump and lets the linear exporter hand it every
// record inside one import run. It runs on the calling thread, where the data pump was made.
// When a data-pump call fails during the run, the run is ended before the error passes on; the
// records ended before stay in CAPS.

#include <memory>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"

class TCAPSDataPumpConnector;

class TCAPSExporter : public TLinearContactExporter {
public:
  TCAPSExporter();
  ~TCAPSExporter() override;

  void BeginExport() override;
  void Export() override;
  void Cleanup() override;
  bool CanRunThreaded() override { return false; }

  std::unique_ptr<TCAPSDataPumpConnector, TConnectorFree> CAPSConnector;
};
