// Target 60 keeps its settings in the Dynamics CRM export configuration under "Microsoft CRM".
#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"

TEST(DynamicsCRMRegistration, TargetSixtyHasTheDynamicsCrmSettings) {
  InitXELTExporters();
  TTargetConfigurationList list = CreateTargetConfigurations();
  const TConnectorConfiguration* found = nullptr;
  // The loop never stops at the first match, so every entry with id 60 must carry the short name
  // "Microsoft CRM".
  for (const auto& entry : list)
    if (entry.Configuration->TargetID == 60) {
      EXPECT_EQ(entry.ShortName, "Microsoft CRM");
      found = entry.Configuration.get();
    }
  // Fails here when no entry has target id 60, before the cast below could see null.
  ASSERT_NE(found, nullptr);
  EXPECT_NE(dynamic_cast<const TDynamicsCrmExportConfiguration*>(found), nullptr);
}
