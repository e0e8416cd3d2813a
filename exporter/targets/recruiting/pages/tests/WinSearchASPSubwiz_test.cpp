// The WinSearch ASP pages as real widgets: the login sheet and the description sheet, what
// they accept, and the settings they load and save.
#include "exporter/targets/recruiting/pages/WinSearchASPSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "exporter/forms/tests/LoginFocusChecks.h"
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace winsearchasp_page_test {

// A host that counts SubWizardStateChanged calls, so tests can see that an edit was reported to
// it.
class TWinSearchASPTestHost : public TWizardHostForm {
public:
  int StateChanges = 0;
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
};

class WinSearchASPPage : public ::testing::Test {
protected:
  void SetUp() override { page = TSubWizardForm::Create<TWinSearchASPSubwizard>(&host); }

  TWinSearchASPTestHost host;
  TWinSearchASPSubwizard* page = nullptr;
};

// The login sheet hides proxy settings: its container has the Panel1 child but no line edits. A
// user name lets Next reach the description sheet, whose editable combo box takes the description,
// and Next there sets Finished.
TEST_F(WinSearchASPPage, TheLoginSheetThenTheDescriptionSheet) {
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetStepDescription(), "Enter username and password");
  EXPECT_EQ(FromQString(page->lblPrompt->text()), "Please enter your username and password.");
  EXPECT_EQ(FromQString(page->lblUsername->text()), "Username:");
  EXPECT_EQ(FromQString(page->lblPassword->text()), "Password:");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(page->ShowsProxySettings());
  EXPECT_NE(page->pnlProxyContainer->findChild<QWidget*>("Panel1"), nullptr);
  EXPECT_TRUE(page->pnlProxyContainer->findChildren<QLineEdit*>().isEmpty());
  page->ebUsername->setText("ann");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsExtraParams);
  EXPECT_EQ(page->GetStepDescription(), "Enter export description");
  EXPECT_EQ(FromQString(page->lblDescriptionNote->text()),
            "If you would like to enter a description of this export batch, you may do so here.");
  EXPECT_EQ(FromQString(page->lblDescription->text()), "Description");
  EXPECT_TRUE(page->ebBatchDescription->isEditable());
  EXPECT_FALSE(page->Finished);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

// Empty or whitespace-only user names leave the sheet incomplete, and the password may be empty.
// Every edit of a field is reported to the host, so the count grows in each case.
TEST_F(WinSearchASPPage, AUserNameIsNeededAPasswordIsNot) {
  struct Case {
    const char* user;
    const char* password;
    bool complete;
  } cases[] = {{"ann", "", true}, {"ann", "pw", true}, {" \t", "pw", false}, {"", "", false}};
  page->Start();
  for (const Case& c : cases) {
    const int before = host.StateChanges;
    page->ebUsername->setText(c.user);
    page->ebPassword->setText(c.password);
    EXPECT_EQ(page->ValidateCurrentPage(), c.complete) << c.user << "/" << c.password;
    EXPECT_GT(host.StateChanges, before) << "the change was not told to the host";
  }
  // The description sheet is complete with no description typed.
  EXPECT_TRUE(page->IsPageComplete(page->tsExtraParams));
}

// AutoAdvance with a stored user and no password goes through both sheets to Finished.
TEST_F(WinSearchASPPage, TheUnattendedRunFinishesWithAnEmptyPassword) {
  auto config = TPersistentConfiguration::Create<TWinSearchASPExportConfiguration>();
  config->U->Value = "ann";
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  // Without a user name it stops on the login sheet.
  TWinSearchASPTestHost other;
  auto* again = TSubWizardForm::Create<TWinSearchASPSubwizard>(&other);
  again->AutoAdvance();
  EXPECT_FALSE(again->Finished);
  EXPECT_EQ(again->CurrentPage(), again->tsLogin);
}

// The forty typed characters are cut to 32, leaving "A description of forty character".
TEST_F(WinSearchASPPage, ADescriptionLongerThan32CharactersCannotBeTyped) {
  page->Start();
  page->ebUsername->setText("ann");
  page->NextPage();
  QTest::keyClicks(page->ebBatchDescription->lineEdit(), "A description of forty characters, sure!");
  EXPECT_EQ(FromQString(page->ebBatchDescription->currentText()), "A description of forty character");
  EXPECT_EQ(page->ebBatchDescription->currentText().size(), 32);
}

TEST_F(WinSearchASPPage, WithAUserNameTheFocusGoesToThePassword) {
  loginfocustest::ExpectAGivenUserNameSendsTheFocusToThePassword(page);
}

// Settings load into the controls and save back exactly as typed: the backslash in the user name
// stays, an empty password and description are stored empty, and remember is off.
TEST_F(WinSearchASPPage, SettingsAreLoadedAndSavedAsTyped) {
  auto config = TPersistentConfiguration::Create<TWinSearchASPExportConfiguration>();
  config->U->Value = "Old";
  config->P->Password = "old";
  config->P->Remember = true;
  config->BatchDescription->Value = "Spring";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetUsername(), "Old");
  EXPECT_EQ(page->GetPassword(), "old");
  EXPECT_TRUE(page->GetRememberPassword());
  EXPECT_EQ(FromQString(page->ebBatchDescription->currentText()), "Spring");

  page->ebUsername->setText("ACME\\AnnSmith");
  page->ebPassword->setText("");
  page->chkRememberPassword->setChecked(false);
  page->ebBatchDescription->setEditText("");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->U->Value, "ACME\\AnnSmith");
  EXPECT_EQ(config->P->Password, "");
  EXPECT_FALSE(config->P->Remember);
  EXPECT_EQ(config->BatchDescription->Value, "");
}

// The key carries this fixture's address, so each run writes its own. Thirty saves leave 24 items
// with the newest, "Batch 29", as Item0, and the key is deleted at the end.
TEST_F(WinSearchASPPage, TheDescriptionHistoryKeepsTheLatest24) {
  const std::string key = "Software\\Velmora Technologies\\Exporter\\History Lists\\winsearch asp test " +
                          std::to_string(reinterpret_cast<uintptr_t>(this));
  page->HistoryKey = key;
  page->SetHistoryEnabled(true);
  for (int i = 0; i < 30; ++i) {
    page->ebBatchDescription->setEditText(ToQString("Batch " + std::to_string(i)));
    page->SaveHistory();
  }
  {
    // The read-only handle closes at the end of this block, before the second TRegistry deletes
    // the key.
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(key + "\\Description"));
    EXPECT_EQ(reg.ReadInteger("Count"), 24);
    EXPECT_EQ(reg.ReadString("Item0"), "Batch 29");
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.DeleteKey(key);
}

}  // namespace winsearchasp_page_test
