// The pages of the fixed-layout CSV targets: each one's label, default file, filter and
// extension, the settings of its own configuration only, and Next kept back for a blank path.

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include "components/base/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_Jigsaw.h"
#include "exporter/targets/files/Exporter_Trevin.h"
#include "exporter/targets/files/pages/JigsawCSVSubwiz.h"
#include "ui/uiStrings.h"

namespace {

TEST(FixedLayoutCSVPages, JigsawAsksForItsFileInTheDocumentsFolder) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TJigsawCSVSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(page->GetFilter(), "Jigsaw Importable CSV (Comma delimited) (*.csv)|*.csv");
  EXPECT_EQ(page->GetDefaultExt(), "csv");
  const std::string path = page->GetDefaultPath();
  EXPECT_EQ(path, GetMyDocumentsPath() + "ContactsToImport.csv");
  EXPECT_EQ(path.front(), '/');
  auto config = TPersistentConfiguration::Create<TJigsawCSVConfiguration>();
  EXPECT_TRUE(config->AutoOpen->Value);
  config->Path->Value = "/data/jigsaw.csv";
  config->AutoOpen->Value = false;
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/jigsaw.csv");
  EXPECT_FALSE(page->GetAutoOpen());
  page->SetPath("/data/other.csv");
  page->SetAutoOpen(true);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/data/other.csv");
  EXPECT_TRUE(config->AutoOpen->Value);
  auto foreign = TPersistentConfiguration::Create<TTrevinExportConfiguration>();
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
  page->SetPath("");
  EXPECT_FALSE(page->IsPageComplete(page));
  page->SetPath("/data/x.csv");
  EXPECT_TRUE(page->IsPageComplete(page));
}

}  // namespace
