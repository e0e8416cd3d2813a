// The pages of the mapped text, mapped Excel and Mobile Marketer targets, as real widgets.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <string>

#include <gtest/gtest.h>

#include "exporter/targets/files/Exporter_CustomMap.h"
#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"
#include "exporter/targets/files/pages/MappedExcelSubwiz.h"
#include "exporter/targets/files/pages/MappedTextSubwiz.h"
#include "exporter/targets/files/pages/MobileMarketerExcelSubwiz.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

TEST(MappedTextSubwizard, ValidWithBothPathsAndFinishesAnAutomaticRunThen) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TMappedTextSubwizard>(&host);
  EXPECT_EQ(FromQString(page->Label1->text()), "Map Definition File");
  EXPECT_EQ(FromQString(page->Label2->text()), "Target File");
  EXPECT_EQ(FromQString(page->btnMapFileBrowse->text()), "Browse...");
  EXPECT_EQ(FromQString(page->btnTargetFileBrowse->text()), "&Browse...");
  auto config = TPersistentConfiguration::Create<TCustomMappedTextConfiguration>();
  config->MapFile->Value = "/maps/a.cxm";
  // A target made only of a space and a tab counts as blank.
  config->Filename->Value = " \t";
  page->LoadConfiguration(config.get());
  // An automatic run finishes the page only when both paths are filled; here the target is blank,
  // so the page stays on tsPath.
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished) << "a blank target file";
  EXPECT_EQ(page->CurrentPage(), page->tsPath);
  EXPECT_EQ(page->GetStepDescription(), "Specify filenames");
  page->ebTargetFile->SetFilename("/out/a.txt");
  EXPECT_TRUE(page->IsPageComplete(page->tsPath));
  // Each path is needed on its own: clearing the map path makes the step incomplete although the
  // target is set.
  page->ebMapFile->SetFilename("");
  EXPECT_FALSE(page->IsPageComplete(page->tsPath));
  page->ebMapFile->SetFilename("/maps/b.cxm");
  // Both boxes are written back into the configuration's values.
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->MapFile->Value, "/maps/b.cxm");
  EXPECT_EQ(config->Filename->Value, "/out/a.txt");
  // With both paths now set, an automatic run finishes without showing the page.
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
}

TEST(MappedExcelSubwizard, AsksForTheMapAndStaysOnItInAnAutomaticRun) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TMappedExcelSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Map Definition File");
  EXPECT_EQ(page->GetFilter(), "Velmora Custom Export Maps (*.cxm)|*.cxm|All Files (*.*)|*.*");
  EXPECT_FALSE(page->chkAutoOpen->isVisible());
  auto config = TPersistentConfiguration::Create<TCustomMappedExcelConfiguration>();
  config->MapFile->Value = "/maps/a.cxm";
  page->LoadConfiguration(config.get());
  // Even with a map file already loaded, the automatic run leaves this page unfinished, so the map
  // is always asked for.
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->GetStepDescription(), "Specify map definition");
  page->SetPath("/maps/b.cxm");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->MapFile->Value, "/maps/b.cxm");
}

TEST(MobileMarketerExcelSubwizard, RememberedCodeAndKeywordsPassAnAutomaticRun) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TMobileMarketerExcelSubwizard>(&host);
  EXPECT_EQ(FromQString(page->chkRememberCode->text()), "&Remember this for every export");
  EXPECT_EQ(FromQString(page->Label1->text()), "Code (optional):");
  EXPECT_EQ(FromQString(page->Label3->text()), "Keywords (optional):");
  auto config = TPersistentConfiguration::Create<TMobileMarketerExcelConfiguration>();
  // A fresh configuration has nothing remembered.
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished) << "nothing remembered: the page shows";
  EXPECT_EQ(page->CurrentPage(), page->tsCode);
  // Both boxes are optional, so the empty step is already complete.
  EXPECT_TRUE(page->IsPageComplete(page->tsCode)) << "both boxes may stay empty";
  EXPECT_EQ(page->GetStepDescription(), "Configuration");

  page->ebCode->SetFilename("SPRING");
  page->ebKeywords->SetFilename("trade show");
  // The single checkbox sets Remember on both the code and the keywords.
  page->chkRememberCode->setChecked(true);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Code->Text, "SPRING");
  EXPECT_EQ(config->Keywords->Text, "trade show");
  EXPECT_TRUE(config->Code->Remember);
  EXPECT_TRUE(config->Keywords->Remember);
  // Once both values are remembered, the configuration reports itself complete.
  EXPECT_TRUE(config->IsComplete(false)) << "the next run needs no page";

  // A new host and page stand in for the next export: the remembered values are loaded and the
  // automatic run finishes straight away.
  TWizardHostForm again;
  auto* next = TSubWizardForm::Create<TMobileMarketerExcelSubwizard>(&again);
  next->LoadConfiguration(config.get());
  EXPECT_EQ(next->ebCode->Filename(), "SPRING");
  EXPECT_EQ(next->ebKeywords->Filename(), "trade show");
  next->AutoAdvance();
  EXPECT_TRUE(next->Finished);
}

}  // namespace
