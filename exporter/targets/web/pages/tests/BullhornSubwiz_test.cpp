/*
 * Tests the export page as real widgets. Manual mode runs mode, file name and options. Automatic
 * mode walks mode, record type, login, label ID, description and options. Further tests cover
 * where an unattended run stops for each mix of stored settings, the save and load of every
 * setting, and the captions. Each test makes its own host and page through NewBullhornPage, and
 * ItemIndex and SetItemIndex read and set a radio group's choice.
 */
#include "exporter/targets/web/pages/BullhornSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exporter/targets/web/Tova_Bullhorn.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

TBullhornSubwizard* NewBullhornPage(TWizardHostForm& host) { return TSubWizardForm::Create<TBullhornSubwizard>(&host); }

TEST(BullhornSubwizard, ManualModeShowsTheFilePageWhichNeedsAName) {
  TWizardHostForm host;
  TBullhornSubwizard* page = NewBullhornPage(host);
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsMode);
  EXPECT_EQ(page->GetStepDescription(), "Select export method");
  // Item 0 of the export mode group, the manual file export, is chosen by default.
  EXPECT_EQ(TBullhornSubwizard::ItemIndex(page->rgExportMode), 0);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCSV);
  EXPECT_EQ(page->GetStepDescription(), "Enter filename");
  EXPECT_FALSE(page->IsPageComplete(page->tsCSV));
  // The save dialog appends csv and asks before overwriting an existing file.
  EXPECT_EQ(page->bfcFilename->SaveDialog()->defaultSuffix(), "csv");
  EXPECT_FALSE(page->bfcFilename->SaveDialog()->testOption(QFileDialog::DontConfirmOverwrite));
  page->bfcFilename->SetFilename("/tmp/list.csv");
  EXPECT_TRUE(page->IsPageComplete(page->tsCSV));
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGeneralOptions);
  EXPECT_EQ(page->GetStepDescription(), "Options");
  // Exporting companies is on by default.
  EXPECT_TRUE(page->chkExportCompanies->isChecked());
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

TEST(BullhornSubwizard, AutomaticModeWalksSixPagesAndTheLoginNeedsAUserName) {
  TWizardHostForm host;
  TBullhornSubwizard* page = NewBullhornPage(host);
  page->Start();
  // Item 1 switches to the automatic upload, so Next leaves the mode sheet for the five sheets
  // listed below.
  TBullhornSubwizard::SetItemIndex(page->rgExportMode, 1);
  const std::vector<std::pair<QWidget*, const char*>> walk = {
      {page->tsRecordType, "Select record type"}, {page->tsLogin, "Enter username and password"},
      {page->tsPrivateLabelID, "Enter Private Label ID"}, {page->tsBatchDesc, "Enter export description"},
      {page->tsGeneralOptions, "Options"}};
  for (const auto& [expected, caption] : walk) {
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), expected) << caption;
    EXPECT_EQ(page->GetStepDescription(), caption);
    if (expected == page->tsLogin) {
      EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
      // A user name of only blanks leaves the login sheet incomplete; an empty password does not.
      page->ebUsername->setText("  ");
      EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
      page->ebUsername->setText("jdoe");
      EXPECT_TRUE(page->IsPageComplete(page->tsLogin)) << "the password may be empty";
      QWidget* control = page->ebUsername;
      // With the user name filled, focus moves on to the password box.
      page->ResolveFocusControl(page->tsLogin, control);
      EXPECT_EQ(control, page->ebPassword);
    }
  }
  // Next on the options sheet, the last one, finishes the page.
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

TEST(BullhornSubwizard, TheAutomaticAdvanceStopsWhereTheStoredSettingsDoNotSuffice) {
  struct Case {
    bool upload;
    const char* user;
    bool remember;
    const char* description;
    bool rememberDescription;
    const char* stop;  // null: finished
  } cases[] = {
      {false, "jdoe", true, "", false, "tsCSV"},
      {true, "jdoe", true, "", false, nullptr},
      {true, "jdoe", true, "June fair", false, "tsBatchDesc"},
      {true, "jdoe", true, "June fair", true, nullptr},
      {true, "jdoe", false, "", false, "tsLogin"},
      {true, " ", true, "", false, "tsLogin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.description + (c.upload ? " upload" : " manual"));
    TWizardHostForm host;
    TBullhornSubwizard* page = NewBullhornPage(host);
    auto config = TPersistentConfiguration::Create<TBullhornConfiguration>();
    config->Upload->Value = c.upload;
    config->U->Value = c.user;
    config->P->Remember = c.remember;
    config->BatchDescription->Value = c.description;
    config->RememberBatchDescription->Value = c.rememberDescription;
    page->LoadConfiguration(config.get());
    page->AutoAdvance();
    EXPECT_EQ(page->Finished, c.stop == nullptr);
    // The configuration's own IsComplete(false) must agree with where the page stopped.
    EXPECT_EQ(config->IsComplete(false), c.stop == nullptr) << "the stops match the completeness test";
    if (c.stop) {
      // The stop is checked by the sheet's object name, so each name in the table must match a
      // sheet's objectName.
      EXPECT_EQ(page->CurrentPage()->objectName().toStdString(), c.stop);
    }
  }
}

TEST(BullhornSubwizard, SavesAndLoadsEveryPropertyAndAnUnknownRecordTypeIsClientContacts) {
  TWizardHostForm host;
  TBullhornSubwizard* page = NewBullhornPage(host);
  page->bfcFilename->SetFilename("/tmp/list.csv");
  TBullhornSubwizard::SetItemIndex(page->rgExportMode, 1);
  // A colon and digits in the user name are stored verbatim.
  page->ebUsername->setText("jdoe: 77");
  page->ebPassword->setText("pw");
  page->chkRememberPassword->setChecked(true);
  TBullhornSubwizard::SetItemIndex(page->rgRecordType, 1);
  page->ebBatchDescription->setEditText("A description well over thirty characters long");
  page->chkRememberBatchDescription->setChecked(true);
  page->chkExportCompanies->setChecked(false);
  page->ebPrivateLabelID->setText("12");
  auto config = TPersistentConfiguration::Create<TBullhornConfiguration>();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Filename->Value, "/tmp/list.csv");
  EXPECT_TRUE(config->Upload->Value);
  EXPECT_EQ(config->U->Value, "jdoe: 77");
  EXPECT_EQ(config->P->Password, "pw");
  EXPECT_TRUE(config->P->Remember);
  EXPECT_EQ(config->RecordType->Value, 1);
  EXPECT_EQ(config->BatchDescription->Value, "A description well over thirty characters long");
  EXPECT_TRUE(config->RememberBatchDescription->Value);
  EXPECT_FALSE(config->ExportCompanies->Value);
  EXPECT_EQ(config->PrivateLabelID->Value, "12");

  TWizardHostForm again;
  TBullhornSubwizard* other = NewBullhornPage(again);
  // A record type of 5 is out of range and loads as item 0.
  config->RecordType->Value = 5;
  other->LoadConfiguration(config.get());
  EXPECT_EQ(TBullhornSubwizard::ItemIndex(other->rgRecordType), 0);
  EXPECT_EQ(TBullhornSubwizard::ItemIndex(other->rgExportMode), 1);
  EXPECT_EQ(other->bfcFilename->Filename(), "/tmp/list.csv");
  EXPECT_EQ(FromQString(other->ebUsername->text()), "jdoe: 77");
  EXPECT_FALSE(other->chkExportCompanies->isChecked());
  // Another configuration class changes nothing.
  TSimplePathConfiguration path;
  other->SaveConfiguration(&path);
  other->LoadConfiguration(&path);
  EXPECT_EQ(FromQString(other->ebPrivateLabelID->text()), "12");
}

TEST(BullhornSubwizard, ThePagesHaveTheirCaptionsAndTheProxyPanel) {
  TWizardHostForm host;
  TBullhornSubwizard* page = NewBullhornPage(host);
  // The page has a fixed size of 520 by 341.
  EXPECT_EQ(page->width(), 520);
  EXPECT_EQ(page->height(), 341);
  EXPECT_EQ(FromQString(page->rgExportMode->title()), "Select Export Method");
  EXPECT_EQ(FromQString(page->rgRecordType->title()), "Select Record Type");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(FromQString(page->chkRememberBatchDescription->text()), "&Remember this for every export");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page->bfcFilename->EmptySelectionText(), "---Click Browse to specify a filename---");
  EXPECT_EQ(page->bfcFilename->BrowseButtonCaption(), "&Browse...");
  EXPECT_FALSE(page->pnlProxy->children().isEmpty());
  const QList<QRadioButton*> modes = page->rgExportMode->findChildren<QRadioButton*>();
  // The export mode group holds exactly two radio buttons, manual and automatic.
  ASSERT_EQ(modes.size(), 2);
  EXPECT_EQ(FromQString(modes[1]->text()), "&Automatic (upload directly to Bullhorn)");
}

}  // namespace
