/*
 * Lets the linear exporter start first, then raises the Fleetware end-of-support message.
 */
#include "exporter/targets/recruiting/Exporter_Fleetware.h"

#include "exporter/targets/recruiting/Tova_Fleetware.h"

void TFleetwareExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  RaiseFleetwareEndOfSupport();
}
