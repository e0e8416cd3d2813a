// Target 70, the Norvel company report: its settings under "Tamrin Norvel", its pages and the
// workbook report chosen by its class switch.
#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/recruiting/Exporter_TamrinNorvel.h"
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"

// Target 70 has no fixed exporter class: its ExporterClass holds a Switch that picks one when
// asked.
TEST(TamrinNorvelRegistration, TargetSeventyIsTheNorvelReport) {
  InitXELTExporters();
  const TExporterDescription* d = GetExporterFactory().FindDescription(70);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, "Tamrin Norvel");
  EXPECT_NE(d->SubwizardClass, nullptr);
  EXPECT_EQ(d->RecordJumpClass, nullptr);
  ASSERT_NE(d->ExporterClass.Switch, nullptr);
  // The switch is given nullptr and must still yield the workbook exporter class.
  TExporterClass chosen = d->ExporterClass.Switch->SelectExporterClass(nullptr);
  ASSERT_NE(chosen.NewExporter, nullptr);
  EXPECT_NE(dynamic_cast<TTamrinNorvelExporterXLS*>(chosen.NewExporter().get()), nullptr);
  bool found = false;
  for (const auto& entry : CreateTargetConfigurations())
    if (entry.Configuration->TargetID == 70) {
      found = true;
      // The list entry's ShortName must agree with the factory description's name checked above.
      EXPECT_EQ(entry.ShortName, "Tamrin Norvel");
      EXPECT_NE(dynamic_cast<const TTamrinNorvelConfiguration*>(entry.Configuration.get()), nullptr);
    }
  EXPECT_TRUE(found);
}
