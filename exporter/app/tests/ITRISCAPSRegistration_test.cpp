// Target 69, ITRIS: its settings, exporter and short name in the program's table.
#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/recruiting/Exporter_ITRIS.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"

TEST(ITRISRegistration, TargetSixtyNineIsITRIS) {
  InitXELTExporters();
  const TExporterDescription* d = GetExporterFactory().FindDescription(69);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, "ITRIS");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(d->RecordJumpClass, nullptr);
  ASSERT_NE(d->ExporterClass.NewExporter, nullptr);
  EXPECT_NE(dynamic_cast<TITRISExporter*>(d->ExporterClass.NewExporter().get()), nullptr);
  bool found = false;
  for (const auto& entry : CreateTargetConfigurations())
    if (entry.Configuration->TargetID == 69) {
      found = true;
      EXPECT_NE(dynamic_cast<const TITRISExportConfiguration*>(entry.Configuration.get()), nullptr);
    }
  EXPECT_TRUE(found);
}
