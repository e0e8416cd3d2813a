#pragma once
// Target 33, "Outlook Express CSV": the 24-column file of Outlook Express's CSV import, one row
// per person. A person's company supplies the business columns (address, web page, phone and
// fax); the person's own address and phones fill the home columns. Companies get no row of
// their own. The rows are saved at clean-up.

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

inline constexpr int32_t OutlookExpressTargetID = 33;

class TOutlookExpressCSVConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TOutlookExpressCSVConfiguration)
};

class TOutlookExpressCSVExporter : public TFixedLayoutFileExporterOf<TXELT1_ExporterBase> {
public:
  // The header, a row for each top-level person, then one for each person of a top-level
  // contact, with that contact as the company when it is one. Reference-only contacts get no
  // row; every contact visited is a progress step.
  void Export() override;

private:
  void WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company);
};
