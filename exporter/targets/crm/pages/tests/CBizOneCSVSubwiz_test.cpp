// The cBizOne import file page as real widgets.
#include "exporter/targets/crm/pages/CBizOneCSVSubwiz.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "ui/uiStrings.h"

namespace cbizone_csv_page_test {

// The host is shown so the page's texts and button clicks go through real widgets. The loaded file
// name and header flag appear on the single page tsPath.
TEST(CBizOneCSVPage, OnePageWithTheFileAndTheHeaderSwitch) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TCBizOneCSVSubwizard>(&host);
  host.resize(600, 400);
  host.show();
  auto config = TPersistentConfiguration::Create<TCBizOneCSVExportConfiguration>();
  config->Filename->Value = "/tmp/cbiz.csv";
  config->IncludeHeaderLine->Value = true;
  page->LoadConfiguration(config.get());
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsPath);
  EXPECT_EQ(page->GetStepDescription(), "Enter filename");
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(FromQString(page->btnBrowse->text()), "&Browse...");
  EXPECT_EQ(FromQString(page->chkIncludeHeader->text()), "Include &header line");
  EXPECT_TRUE(page->chkIncludeHeader->isChecked());
  EXPECT_TRUE(page->IsPageComplete(page->tsPath));
  // Empty and whitespace-only names, tabs included, leave the page incomplete. The brackets make
  // the failing value visible in the message.
  for (const char* blank : {"", "  ", "\t"}) {
    page->cbPath->setEditText(blank);
    EXPECT_FALSE(page->IsPageComplete(page->tsPath)) << "[" << blank << "]";
  }

  // The save dialog starts with the box's name and its choice replaces it.
  page->cbPath->setEditText("/tmp/first.csv");
  QString preset;
  // The dialog opens on the box's text with the csv suffix and filter. Accepting replaces the box
  // text with the selected file.
  page->ExecuteDialog = [&](QFileDialog& dialog) {
    preset = dialog.selectedFiles().value(0);
    EXPECT_EQ(dialog.defaultSuffix(), "csv");
    EXPECT_EQ(dialog.nameFilters().value(0), "CBizOne CSV (Comma delimited) (*.csv)");
    dialog.selectFile("/tmp/second.csv");
    return true;
  };
  page->btnBrowse->click();
  EXPECT_EQ(preset, "/tmp/first.csv");
  EXPECT_EQ(FromQString(page->cbPath->currentText()), "/tmp/second.csv");

  // Unchecking the header and finishing saves the browsed file name together with false.
  page->chkIncludeHeader->setChecked(false);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Filename->Value, "/tmp/second.csv");
  EXPECT_FALSE(config->IncludeHeaderLine->Value);
}

}  // namespace cbizone_csv_page_test
