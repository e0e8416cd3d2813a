// The ACT! 2004 page offscreen: ACT!'s last database prefills a blank one, both pages run
// through, and a missing file passes the page while the settings stay incomplete.
#include "exporter/targets/crm/pages/ACTSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <string>

#include <gtest/gtest.h>

#include "exporter/targets/crm/Tova_ACT.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace act_page_test {

// Each test gets a fresh ACT! configuration and a page on its own host form.
class ACTPage : public ::testing::Test {
protected:
  void SetUp() override {
    settings = TPersistentConfiguration::Create<TACTExportConfiguration>();
    page = TSubWizardForm::Create<TACTSubwizard>(&host);
  }
  // Removes the Symantec key so the Last DB Name written in one test does not prefill another.
  void TearDown() override {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey("\\Software\\Symantec");
  }
  ostest::TempDir dir;
  std::unique_ptr<TACTExportConfiguration> settings;
  TWizardHostForm host;
  TACTSubwizard* page = nullptr;
};

// Without ACT!'s Last DB Name, Start leaves a blank box blank. Start fills the box once the value
// exists, and leaves a typed path alone on a later Start.
TEST_F(ACTPage, ACTsLastDatabasePrefillsABlankOne) {
  page->Start();
  EXPECT_EQ(FromQString(page->cbDatabase->currentText()), "");
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Symantec\\ACT!\\Database", true));
    reg.WriteString("Last DB Name", "/data/act/last.dbf");
  }
  page->Start();
  EXPECT_EQ(FromQString(page->cbDatabase->currentText()), "/data/act/last.dbf");
  page->cbDatabase->setEditText("/data/mine.dbf");
  page->Start();
  EXPECT_EQ(FromQString(page->cbDatabase->currentText()), "/data/mine.dbf");
  EXPECT_EQ(page->GetStepDescription(), "Select database");
}

// A remembered path, password and group carry the unattended run to the end, even though the file
// is missing. IsComplete(true) accepts these settings and IsComplete(false) rejects them.
TEST_F(ACTPage, BothPagesAndTheSettings) {
  settings->Path->Text = dir / "missing.dbf";
  settings->Path->Remember = true;
  settings->U->Value = "ann";
  settings->P->Password = "pw";
  settings->P->Remember = true;
  settings->TargetGroup->Value = "Leads";
  page->LoadConfiguration(settings.get());
  EXPECT_TRUE(page->chkRememberDatabase->isChecked());
  EXPECT_EQ(FromQString(page->cbTargetGroup->currentText()), "Leads");
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->Path->Text, dir / "missing.dbf");
  EXPECT_EQ(settings->TargetGroup->Value, "Leads");
  EXPECT_TRUE(settings->IsComplete(true));
  EXPECT_FALSE(settings->IsComplete(false));  // the file does not exist

  // The database page only needs some text, not an existing file. The login page is complete with
  // a blank user name.
  TACTSubwizard* second = TSubWizardForm::Create<TACTSubwizard>(&host);
  second->Start();
  EXPECT_FALSE(second->IsPageComplete(second->tsDatabase));
  second->cbDatabase->setEditText("/x.dbf");
  EXPECT_TRUE(second->IsPageComplete(second->tsDatabase));
  second->NextPage();
  ASSERT_EQ(second->CurrentPage(), second->tsLogin);
  EXPECT_EQ(second->GetStepDescription(), "Enter username and password (optional)");
  EXPECT_TRUE(second->IsPageComplete(second->tsLogin));
  second->ebUsername->setText("bob");
  // With a user name filled, focus moves on to the password.
  QWidget* focus = second->ebUsername;
  second->ResolveFocusControl(second->tsLogin, focus);
  EXPECT_EQ(focus, second->ebPassword);
  second->NextPage();
  EXPECT_TRUE(second->Finished);
}

// Browsing opens the dialog in the folder of the typed path. A dialog that returns false leaves
// the text unchanged.
TEST_F(ACTPage, BrowsingStartsInTheDatabasesFolder) {
  ostest::WriteFile(dir / "a.dbf", "x");
  page->cbDatabase->setEditText(ToQString(dir / "a.dbf"));
  std::string shownFolder;
  page->ExecuteDialog = [&](QFileDialog& Dialog) {
    shownFolder = FromQString(Dialog.directory().absolutePath());
    return false;
  };
  page->btnDatabaseBrowseClick();
  EXPECT_EQ(shownFolder, dir.path());
  EXPECT_EQ(FromQString(page->cbDatabase->currentText()), dir / "a.dbf");
}

}  // namespace act_page_test
