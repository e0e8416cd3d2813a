#pragma once
// Target 22, "Organizer CSV": the 137-column file of Lotus Organizer's CSV import, one row per
// contact, companies and people alike, with most columns left empty. The header and the value
// of each column are the table data/OrganizerColumns.txt. The rows are saved at clean-up.

#include <memory>
#include <string>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

inline constexpr int32_t OrganizerTargetID = 22;

class TOrganizerCSVConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TOrganizerCSVConfiguration)
};

// Number of columns of the layout, and the header name of column 1..137.
int32_t OrganizerColumnCount();
std::string OrganizerColumnName(int32_t Column);

class TOrganizerCSVExporter : public TFixedLayoutCSVFileExporter {
public:
  void WriteHeader() override;
  void WriteContact(IXELT1Adapter_Contact* Contact) override;
};
