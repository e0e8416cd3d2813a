#pragma once
// Target 11, "RezKeeper CSV": the 27-column file of RezKeeper, whose columns describe a company
// with one contact's salutation, name and title; one row per contact, companies and people
// alike. The city, state and zip also go out combined as one "City, State Zip" column. The rows
// are saved at clean-up.

#include <memory>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

inline constexpr int32_t RezKeeperTargetID = 11;

class TRezKeeperCSVConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TRezKeeperCSVConfiguration)
};

class TRezKeeperExporter : public TFixedLayoutCSVFileExporter {
public:
  void WriteHeader() override;
  void WriteContact(IXELT1Adapter_Contact* Contact) override;
};
