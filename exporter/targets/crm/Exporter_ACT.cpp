/*
 * Sets up and tears down the connectors of two exporters. TACT7Exporter creates its connector,
 * configures and opens it, and hands it to the base. TACTExporter does the same, then scans the
 * connector's group records for the configured name and adds a group when none matches, so the
 * group cursor stands on the target group. Each Cleanup runs the base clean-up before freeing its
 * connector.
 */
#include "exporter/targets/crm/Exporter_ACT.h"

#include <string>

#include "platform/automation/dispatch.h"

TACT7Exporter::TACT7Exporter() = default;
// The base's counted reference goes before the connector it points at, also when a failed
// clean-up did not let go of it.
TACT7Exporter::~TACT7Exporter() { Writer.Reset(); }

void TACT7Exporter::BeginExport() {
  TGroupedContactExporter2::BeginExport();
  Connector.reset(new TACT8ExportConnector());
  Connector->SetConfiguration(TargetConfiguration);
  Connector->Open();
  SetConnector(Connector.get());
}

void TACT7Exporter::Cleanup() {
  // Close is called only when a connector exists and is open, so a BeginExport that failed earlier
  // does not lead to a Close.
  if (Connector && Connector->IsOpen) Connector->Close();
  TGroupedContactExporter2::Cleanup();
  Connector.reset();
}

std::string ACTTargetGroupName(const TConnectorConfiguration* Configuration) {
  auto* settings = dynamic_cast<const TACTExportConfiguration*>(Configuration);
  const std::string name = settings ? settings->TargetGroup->Value : std::string();
  // A configuration of another type, a null one, or an empty setting all give "Untitled".
  return name.empty() ? std::string("Untitled") : name;
}

TACTExporter::TACTExporter() = default;
TACTExporter::~TACTExporter() { Connector.Reset(); }

void TACTExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  ACTConnector.reset(new TACTConnector());
  ACTConnector->SetConfiguration(TargetConfiguration);
  ACTConnector->Open();
  const std::string groupName = ACTTargetGroupName(TargetConfiguration);
  IDispatch* group = ACTConnector->Group.AsDispatch();
  bool found = false;
  // Walks the cursor from its current position until IsEOF. On a match the cursor is left on that
  // record.
  while (!DispGet(group, "IsEOF").AsBoolean()) {
    if (VarToStr(DispGet(group, "Data", {Variant(static_cast<int>(actfield::GroupName))})) == groupName) {
      found = true;
      break;
    }
    DispCall(group, "MoveNext");
  }
  if (!found) {
    DispCall(group, "Add");
    DispCall(group, "Data", {Variant(static_cast<int>(actfield::GroupName)), Variant(groupName)});
    // Update's result serves as the id that moves the cursor onto the new record.
    const Variant id = DispCall(group, "Update");
    DispCall(group, "Goto", {id});
  }
  SetConnector(ACTConnector.get());
}

void TACTExporter::Cleanup() {
  TLinearContactExporter::Cleanup();
  ACTConnector.reset();
}
