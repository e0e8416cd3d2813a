#pragma once
// The settings of the QNXML file target: the file to write ("Path") and whether its folder
// opens after the export ("AutoOpen", on by default).

#include "exporter/core/Tova_ConnectorConfig.h"

class TQNXMLFileConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TQNXMLFileConfiguration)
};
