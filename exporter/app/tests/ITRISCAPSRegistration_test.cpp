// Targets 69, ITRIS, and 18, CAPS: their settings, pages, exporters and short names in the
// program's table.
#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/recruiting/Exporter_CAPS.h"
#include "exporter/targets/recruiting/Exporter_ITRIS.h"
#include "exporter/targets/recruiting/Tova_CAPS.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"

// Target 69 is registered with a page but no record jump, and its exporter is made here straight
// from NewExporter, with no configuration passed in.
TEST(ITRISRegistration, TargetSixtyNineIsITRIS) {
  InitXELTExporters();
  const TExporterDescription* d = GetExporterFactory().FindDescription(69);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, "ITRIS");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(d->RecordJumpClass, nullptr);
  ASSERT_NE(d->ExporterClass.NewExporter, nullptr);
  // The exporter made here has no settings given to it; only its dynamic type is checked.
  EXPECT_NE(dynamic_cast<TITRISExporter*>(d->ExporterClass.NewExporter().get()), nullptr);
  bool found = false;
  // Every entry is scanned, so if id 69 appeared twice, each of its configurations would get the
  // type check.
  for (const auto& entry : CreateTargetConfigurations())
    if (entry.Configuration->TargetID == 69) {
      found = true;
      EXPECT_NE(dynamic_cast<const TITRISExportConfiguration*>(entry.Configuration.get()), nullptr);
    }
  // Catches the case where no entry has id 69, where the loop body never runs and no type check
  // could fail.
  EXPECT_TRUE(found);
}

TEST(CAPSRegistration, TargetEighteenIsCAPS) {
  InitXELTExporters();
  const TExporterDescription* d = GetExporterFactory().FindDescription(18);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, "CAPS");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(d->RecordJumpClass, nullptr);
  ASSERT_NE(d->ExporterClass.NewExporter, nullptr);
  auto exporter = d->ExporterClass.NewExporter();
  ASSERT_NE(dynamic_cast<TCAPSExporter*>(exporter.get()), nullptr);
  // The exporter for target 18 must report that it cannot run threaded.
  EXPECT_FALSE(exporter->CanRunThreaded());
  bool found = false;
  for (const auto& entry : CreateTargetConfigurations())
    if (entry.Configuration->TargetID == 18) {
      found = true;
      EXPECT_NE(dynamic_cast<const TCAPSConfiguration*>(entry.Configuration.get()), nullptr);
    }
  EXPECT_TRUE(found);
}
