// The registrations of the Salesforce Personal, RezKeeper, Outlook Express, Lotus Organizer and
// Akken targets: each id has its settings class, its exporter and its page.

#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/files/Exporter_Akken.h"
#include "exporter/targets/files/Exporter_Organizer.h"
#include "exporter/targets/files/Exporter_OutlookExpress.h"
#include "exporter/targets/files/Exporter_RezKeeper.h"
#include "exporter/targets/files/Exporter_SalesForcePersonal.h"

namespace {

// Checks one target against the process-wide factory: the configuration holds settings of type
// TConfig under ID, the exporter built for ID is a TExporter, and the description has ShortName
// and a page class. The ASSERT macros return only from this helper, so a missing settings object
// ends this target's checks while the caller goes on to the next target.
template <class TConfig, class TExporter>
void ExpectTarget(TExportConfiguration& Configuration, int32_t ID, const char* ShortName, bool Reusable) {
  // One test runs five targets through these same lines, so the trace tags every failure with the
  // short name of the target that failed.
  SCOPED_TRACE(ShortName);
  auto* settings = dynamic_cast<TConfig*>(Configuration.Find(ID));
  ASSERT_NE(settings, nullptr);
  TExporterPtr exporter = CreateExporterForTarget(&Configuration, ID);
  EXPECT_NE(dynamic_cast<TExporter*>(exporter.get()), nullptr);
  // Compares pointers: the exporter must hold the configuration's own settings object for this id.
  EXPECT_EQ(exporter->TargetConfiguration, settings);
  const TExporterDescription* d = GetExporterFactory().FindDescription(ID);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ShortName, ShortName);
  EXPECT_NE(d->SubwizardClass, nullptr);
  // The page always shows; the file members' settings may be reused, Akken's never.
  EXPECT_FALSE(settings->IsComplete(false));
  // Reusable is true for ids 21, 11, 33 and 22 and false for 61, so only the relaxed check tells
  // these targets apart.
  EXPECT_EQ(settings->IsComplete(true), Reusable);
}

TEST(FixedLayoutTargetsRegistry, EachTargetHasItsSettingsExporterAndPage) {
  // Fills the process-wide factory before the configuration below takes its targets from it.
  InitXELTExporters();
  // One configuration serves all five calls, so every lookup and exporter shares the same set of
  // settings objects.
  TExportConfiguration configuration;
  ExpectTarget<TSalesForcePersonalCSVConfiguration, TSalesForcePersonalExporter>(configuration, 21,
                                                                                 "Salesforce Personal CSV", true);
  ExpectTarget<TRezKeeperCSVConfiguration, TRezKeeperExporter>(configuration, 11, "RezKeeper CSV", true);
  ExpectTarget<TOutlookExpressCSVConfiguration, TOutlookExpressCSVExporter>(configuration, 33, "Outlook Express CSV",
                                                                            true);
  ExpectTarget<TOrganizerCSVConfiguration, TOrganizerCSVExporter>(configuration, 22, "Organizer CSV", true);
  ExpectTarget<TAkkenExportConfiguration, TAkkenCSVExporter>(configuration, 61, "Akken", false);
}

}  // namespace
