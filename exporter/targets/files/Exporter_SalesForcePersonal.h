#pragma once
// Target 21, "Salesforce Personal CSV": the 24-column contact file of Salesforce.com (Personal),
// one row per contact, companies and people alike. Phones are written as number and extension
// in four pairs plus a fax number. The rows are saved at clean-up.

#include <memory>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

inline constexpr int32_t SalesForcePersonalTargetID = 21;

class TSalesForcePersonalCSVConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSalesForcePersonalCSVConfiguration)
};

class TSalesForcePersonalExporter : public TFixedLayoutCSVFileExporter {
public:
  void WriteHeader() override;
  void WriteContact(IXELT1Adapter_Contact* Contact) override;
};
