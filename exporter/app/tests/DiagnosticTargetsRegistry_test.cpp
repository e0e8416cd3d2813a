// Targets 65 and 77 in the program's table: their short names, settings and exporters.

#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/files/Exporter_NormalizerTest.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"
#include "exporter/targets/files/Tova_SampleEvaluator.h"

namespace {

// Resolves both ids by short name first. It then checks each settings type, and checks that the
// exporter built for each target points at that same settings object.
TEST(DiagnosticTargets, SampleEvaluatorAndNormalizerTestAreRegistered) {
  InitXELTExporters();
  EXPECT_EQ(FindTargetIDByShortName("XELT Sample Evaluator"), 65);
  EXPECT_EQ(FindTargetIDByShortName("NormalizerTest"), 77);
  TExportConfiguration configuration;
  auto* sample = dynamic_cast<TSampleEvaluatorConfiguration*>(configuration.Find(65));
  auto* normalizer = dynamic_cast<TNormalizerTestConfiguration*>(configuration.Find(77));
  // These are ASSERTs rather than EXPECTs because both pointers are compared against the
  // exporters' TargetConfiguration below.
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(normalizer, nullptr);
  TExporterPtr evaluator = CreateExporterForTarget(&configuration, 65);
  EXPECT_NE(dynamic_cast<TSampleEvaluatorExporter*>(evaluator.get()), nullptr);
  // This is pointer equality, so the exporter must hold the very settings object owned by
  // configuration.
  EXPECT_EQ(evaluator->TargetConfiguration, sample);
  EXPECT_TRUE(evaluator->UsesAdapterList());
  TExporterPtr test = CreateExporterForTarget(&configuration, 77);
  EXPECT_NE(dynamic_cast<TNormalizerTestExporter*>(test.get()), nullptr);
  EXPECT_EQ(test->TargetConfiguration, normalizer);
  // The two targets differ here: 65 reports that it uses the adapter list, and 77 does not.
  EXPECT_FALSE(test->UsesAdapterList());
}

}  // namespace
