#pragma once
// The exporters of the two ACT! targets: target 41 (ACT! 2005-2011) writes companies with their
// people through the add-on connector; target 1 (ACT! 2004 or earlier) writes one ACT! contact
// per company and per person and makes each a member of the target group, which it finds or
// creates first.

#include <memory>

#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/targets/crm/Tova_ACT.h"
#include "exporter/targets/crm/Tova_Act8.h"

class TACT7Exporter : public TGroupedContactExporter2 {
public:
  TACT7Exporter();
  ~TACT7Exporter() override;
  // Creates the connector, gives it the target's settings and opens it.
  void BeginExport() override;
  // BeginExport signs in to the ACT! database through the add-on, asking nothing of the user: on
  // a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  // Closes the connector (a failing log-out reaches the caller), then the inherited clean-up.
  void Cleanup() override;

  std::unique_ptr<TACT8ExportConnector, TConnectorFree> Connector;
};

// The name of the group that receives the contacts: the setting, "Untitled" when empty.
std::string ACTTargetGroupName(const TConnectorConfiguration* Configuration);

class TACTExporter : public TLinearContactExporter {
public:
  TACTExporter();
  ~TACTExporter() override;
  // Creates and opens the connector, then stands its group reference on the target group,
  // created when the database has none of that name.
  void BeginExport() override;
  // BeginExport opens the database through ACT!'s automation object and asks nothing of the
  // user: on a worker while the main thread serves. The export stage uses the same objects.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;

  std::unique_ptr<TACTConnector, TConnectorFree> ACTConnector;
};
