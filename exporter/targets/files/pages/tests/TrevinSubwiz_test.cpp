/*
 * One test covers the Trevin page: its label, its CSV filter, its empty default path, a load and
 * save round trip, and that saving into another target's configuration leaves that configuration's
 * empty path alone.
 */
#include "exporter/targets/files/pages/TrevinSubwiz.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include "exporter/targets/files/Exporter_Trevin.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"
#include "ui/uiStrings.h"

namespace {

TEST(TrevinSubwizard, AsksForTheCSVFileAndMovesOnlyItsConfiguration) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TTrevinSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  // The filter is a description and a pattern joined by '|', not the Qt filter form.
  EXPECT_EQ(page->GetFilter(), "CSV files (Comma delimited) (*.csv)|*.csv");
  EXPECT_EQ(page->GetDefaultExt(), "csv");
  // There is no default path, so nothing is filled in for the user.
  EXPECT_EQ(page->GetDefaultPath(), "");
  auto config = TPersistentConfiguration::Create<TTrevinExportConfiguration>();
  config->Path->Value = "/data/trevin.csv";
  config->AutoOpen->Value = true;
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/trevin.csv");
  EXPECT_TRUE(page->GetAutoOpen());
  page->SetPath("/data/other.csv");
  page->SetAutoOpen(false);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/data/other.csv");
  EXPECT_FALSE(config->AutoOpen->Value);
  // The foreign configuration starts with an empty path, and it is still empty after the save.
  auto foreign = TPersistentConfiguration::Create<TExportStateXMLConfiguration>();
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
}

}  // namespace
