// The registrations of the Gopher, COATS and Exact targets.

#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/files/Exporter_COATS.h"
#include "exporter/targets/files/Exporter_Exact.h"
#include "exporter/targets/files/Tova_Gopher.h"

namespace {

// Checks targets 6, 10 and 13 in three ways: the settings type that the configuration finds for
// each id, the exporter that the factory builds, and the factory's description with its short name
// and subwizard class.
TEST(DatabaseTargetsRegistry, EachTargetHasItsSettingsExporterAndPage) {
  // Initialization comes first, so the configuration on the next line is built only after it.
  InitXELTExporters();
  TExportConfiguration configuration;
  EXPECT_NE(dynamic_cast<TGopherExportConfiguration*>(configuration.Find(6)), nullptr);
  EXPECT_NE(dynamic_cast<TCOATSConfiguration*>(configuration.Find(10)), nullptr);
  EXPECT_NE(dynamic_cast<TExactConfiguration*>(configuration.Find(13)), nullptr);
  // The exporter is a temporary returned by CreateExporterForTarget. Its get() result is checked
  // within the same statement, and the exporter is released at the end of that statement.
  EXPECT_NE(dynamic_cast<TGopherExporter*>(CreateExporterForTarget(&configuration, 6).get()), nullptr);
  EXPECT_NE(dynamic_cast<TCOATSExporter*>(CreateExporterForTarget(&configuration, 10).get()), nullptr);
  EXPECT_NE(dynamic_cast<TExactExporter*>(CreateExporterForTarget(&configuration, 13).get()), nullptr);
  // Each pair ties a target id to the short name its description must carry.
  for (auto [id, name] : {std::pair{6, "Gopher"}, std::pair{10, "COATS"}, std::pair{13, "Exact"}}) {
    const auto* description = GetExporterFactory().FindDescription(id);
    // ASSERT stops the test when no description is found, so the dereferences below never see
    // null.
    ASSERT_NE(description, nullptr) << id;
    EXPECT_EQ(description->ShortName, name);
    EXPECT_NE(description->SubwizardClass, nullptr) << id;
  }
  // Without its file Gopher's settings need the page; the others need only a path.
  EXPECT_FALSE(configuration.Find(6)->IsComplete(true));
  // COATS is checked with false as the argument and Gopher with true, and both must report
  // incomplete while nothing is filled in.
  EXPECT_FALSE(configuration.Find(10)->IsComplete(false));
}

}  // namespace
