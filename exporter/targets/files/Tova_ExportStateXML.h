#pragma once
// The settings of the export-state XML target: the output file ("Path") and whether its folder
// opens after the export ("AutoOpen", on by default), as every file target keeps them.

#include "exporter/core/Tova_ConnectorConfig.h"

class TExportStateXMLConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TExportStateXMLConfiguration)
};
