#pragma once
// Stand-ins for the targets whose folders are not here yet. A pending target is registered with
// its id and short name and an empty configuration, so the profiles, the wizard's lists and the
// customisation already know it; it has no page and no exporter class, so an export to it ends
// with "This export format not implemented yet. (ID n)".

#include <cstdint>
#include <string_view>

#include "exporter/core/Tova_ConnectorConfig.h"

class TExporterFactory;

// The settings of a pending target: none, and never complete.
class TPendingTargetConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TPendingTargetConfiguration)

protected:
  void CreateProperties() override {}
};

// Registers a pending target; without HasConfiguration it gets no configuration either.
void RegisterPendingTarget(TExporterFactory& Factory, int32_t ID, std::string_view ShortName,
                           bool HasConfiguration = true);
