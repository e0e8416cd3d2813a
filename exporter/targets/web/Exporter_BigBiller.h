#pragma once
// The exporter of target 42: the grouped walk drives the Big Biller connector, which sends one
// document per company and one for the people without a company. People whose document was
// not delivered (refused, or the export failed before it went) are not counted as exported.

#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"

class TBigBillerExportConnector;

class TBigBillerExporter : public TGroupedContactExporter {
public:
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  void Cleanup() override;

  TBigBillerExportConnector* Connector() const { return FConnectorRef; }

private:
  TBigBillerExportConnector* FConnectorRef = nullptr;  // the one FConnector holds
  TTovaConnectorPtr FConnector;
};
