#pragma once
// The base of the exporters that write one fixed-layout CSV row per contact. A subclass keeps
// its own TCSVFileWriter, creates it in BeginExport and saves it from its clean-up.

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"

class TSpecialCSVExporterBase : public TXELT1_ExporterBase {
public:
  // Stage 1 without Cancel, the header, then each top-level contact followed by its people:
  // a row for each that is not reference-only, and a progress step for every contact visited.
  // The layouts are short and fixed, so the walk never asks whether to go on.
  void Export() override;

  virtual void WriteHeader() = 0;
  virtual void WriteContact(IXELT1Adapter_Contact* Contact) = 0;
};
