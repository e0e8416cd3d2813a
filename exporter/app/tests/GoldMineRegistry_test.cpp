// Target 3 is GoldMine: its settings, page, exporter and record jump; on Linux the jump finds
// no GoldMine to talk to.
#include <gtest/gtest.h>

#include <string>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/crm/Exporter_GoldMine.h"
#include "exporter/targets/crm/Tova_GoldMine.h"
#include "exporter/targets/crm/Tova_GoldMineConfig.h"
#include "exporter/targets/crm/Tova_GoldMineSkelby.h"
#include "exporter/targets/crm/pages/GoldmineSubwiz.h"
#include "platform/classes.h"
#include "platform/dde.h"

namespace goldmine_registry_test {

// Checks the description's page, record jump and exporter entries for the target id. It then
// drives the jump, expecting it to fail with the not-running message and to leave the DDE instance
// count unchanged.
TEST(GoldMineRegistry, TargetThreeHasItsSettingsPageExporterAndJump) {
  InitXELTExporters();
  TExportConfiguration configuration;
  auto* settings = dynamic_cast<TGoldMineConfiguration*>(configuration.Find(GoldMineTargetID));
  ASSERT_NE(settings, nullptr);
  const TExporterDescription* d = GetExporterFactory().FindDescription(GoldMineTargetID);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, "GoldMine");
  EXPECT_EQ(d->SubwizardClass, SubwizardClassOf<TGoldmineSubwizard>());
  // Compares function addresses: the description stores the maker function NewGoldMineSkelby
  // itself.
  EXPECT_EQ(d->RecordJumpClass, &NewGoldMineSkelby);
  // Compares maker functions rather than objects, since GetExporterClass yields a class record,
  // not an instance.
  EXPECT_EQ(GetExporterClass(GoldMineTargetID).NewExporter, ExporterClassOf<TGoldMineExporter>().NewExporter);
  TExporterPtr exporter = CreateExporterForTarget(&configuration, GoldMineTargetID);
  ASSERT_NE(dynamic_cast<TGoldMineExporter*>(exporter.get()), nullptr);
  EXPECT_EQ(exporter->TargetConfiguration, settings);

  // The jump is built from the same configuration and target id as the exporter above.
  TTovaSkelbyPtr jump = CreateRecordJumpHelper(&configuration, GoldMineTargetID);
  ASSERT_NE(jump, nullptr);
  TStringList parameters;
  parameters.SetValues("NAME", "Ann Smith");
  // The count is read before the jump, so the final check proves the failing jump leaves no extra
  // DDE instance behind.
  const int before = dde::ActiveInstanceCount();
  std::string message;
  // If PerformJump returns without throwing, message stays empty and the comparison below fails.
  try {
    jump->PerformJump(parameters);
  } catch (const ETovaConnector& e) {
    message = e.Message;
  }
  // A carriage return, \r, separates the two sentences, and the whole text must match exactly.
  EXPECT_EQ(message, "GoldMine does not appear to be running.\rPlease start GoldMine before using this feature.");
  EXPECT_EQ(dde::ActiveInstanceCount(), before);
}

}  // namespace goldmine_registry_test
