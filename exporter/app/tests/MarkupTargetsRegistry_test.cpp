// The registrations of the HTML table, MediaWiki table and QNXML file targets.

#include <gtest/gtest.h>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/targets/files/Exporter_HTMLTable.h"
#include "exporter/targets/files/Exporter_MediaWiki.h"
#include "exporter/targets/files/Exporter_QNXMLFile.h"
#include "exporter/targets/files/Tova_QNXMLFile.h"

namespace {

// Checks targets 79, 68 and 81: the settings class each one has in the configuration, the exporter
// each id builds, and the two levels of completeness that the pages rely on.
TEST(MarkupTargetsRegistry, EachTargetHasItsSettingsExporterAndPage) {
  InitXELTExporters();
  TExportConfiguration configuration;
  auto* html = dynamic_cast<THTMLTableExportConfiguration*>(configuration.Find(79));
  auto* wiki = dynamic_cast<TMediaWikiTableExportConfiguration*>(configuration.Find(68));
  auto* qnxml = dynamic_cast<TQNXMLFileConfiguration*>(configuration.Find(81));
  ASSERT_NE(html, nullptr);
  ASSERT_NE(wiki, nullptr);
  ASSERT_NE(qnxml, nullptr);

  TExporterPtr exporter = CreateExporterForTarget(&configuration, 79);
  EXPECT_NE(dynamic_cast<THTMLTableExporter*>(exporter.get()), nullptr);
  EXPECT_EQ(exporter->TargetConfiguration, html);
  // The same pointer is reused for each id; the settings binding is checked only for 79 and 81.
  exporter = CreateExporterForTarget(&configuration, 68);
  EXPECT_NE(dynamic_cast<TMediaWikiTableExporter*>(exporter.get()), nullptr);
  exporter = CreateExporterForTarget(&configuration, 81);
  // Target 81 is a plug-in, so the factory returns a TExportPluginWrapper whose Plugin member
  // holds the plug-in.
  auto* wrapper = dynamic_cast<TExportPluginWrapper*>(exporter.get());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_NE(dynamic_cast<TQNXMLExportPlugin*>(wrapper->Plugin.get()), nullptr);
  // The wrapper, not the plug-in, carries TargetConfiguration, and it must be the configuration's
  // own settings for 81.
  EXPECT_EQ(exporter->TargetConfiguration, qnxml);

  // The pages always show: the settings are complete only in the relaxed form.
  for (TConnectorConfiguration* c : {static_cast<TConnectorConfiguration*>(html),
                                     static_cast<TConnectorConfiguration*>(wiki),
                                     static_cast<TConnectorConfiguration*>(qnxml)}) {
    // Upcasting to TConnectorConfiguration lets one loop call IsComplete on three unrelated
    // settings types through their common base.
    EXPECT_FALSE(c->IsComplete(false));
    EXPECT_TRUE(c->IsComplete(true));
  }
}

}  // namespace
