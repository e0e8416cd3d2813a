#pragma once
// What a test of a whole export run installs, put back to nothing: the wizard and run hooks,
// the exporter factory's lookup and the target configurations hook.

#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterBase.h"

inline void ClearExportRunHooks() {
  SetExportRunHooks({});
  SetExporterFactoryLookup({});
  SetTargetConfigurationsHook(nullptr);
}
