#pragma once
// Target 30, Fleetware: the export ends with the end-of-support message before any contact is
// read.

#include "exporter/core/Exporter_LinearContactExport.h"

class TFleetwareExporter : public TLinearContactExporter {
public:
  // The inherited start, then the end-of-support message.
  void BeginExport() override;
};
