#pragma once
// The Bullhorn exporter: the linear exporter over the connector of the configuration's mode,
// the CSV file (manual) or the profile import (automatic), with the export's errors in the
// target's log.

#include <cstdint>
#include <string>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"

class TBullhornCSVConnector;
class TBullhornAPIConnector;

class TBullhornExporter : public TLinearContactExporter {
public:
  // 1 CSV file, 2 profile import; 0 before BeginExport.
  enum { bmNone = 0, bmCSV = 1, bmProfileImport = 2 };

  // The connector of the mode, configured (the CSV one with the privileges file's batch size)
  // and opened.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  // "ERROR: (" + class name + ") " + message in the Bullhorn log, then the base's report.
  void ExportError(const std::string& ClassName, const std::string& Message) override;

  int32_t Mode = bmNone;
  bool Upload = false;
  TBullhornCSVConnector* CSVConnector = nullptr;  // the one of the current mode, not owned
  TBullhornAPIConnector* APIConnector = nullptr;

private:
  TTovaConnectorPtr FConnector;
};
