// The ITRIS login page offscreen, against the recording stand-in of ITRIS's integration
// component.
#include "exporter/targets/recruiting/pages/ITRISSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../tests/ITRISFake.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/recruiting/Tova_ITRIS.h"
#include "ui/uiStrings.h"

namespace itris_page_test {

using Lines = std::vector<std::string>;

class ITRISPage : public ::testing::Test {
protected:
  void SetUp() override {
    // The ITRIS connection outlives a page (see ANewWizardOfTheRunOffersTheLastLogin), so it is
    // forgotten before and after each test, and in TearDown only after the page is gone.
    ForgetITRISConnection();
    fake = std::make_unique<itrisfake::TXeltRegistration>();
    settings = TPersistentConfiguration::Create<TITRISExportConfiguration>();
    settings->ServerName->Value = "srv";
    settings->Database->Value = "db";
    settings->U->Value = "ann";
    settings->P->Password = "pw";
    page = TSubWizardForm::Create<TITRISSubwizard>(nullptr);
  }
  void TearDown() override {
    delete page;
    ForgetITRISConnection();
    fake.reset();
  }
  // Takes the page and its settings so that a second page can be opened with other settings.
  void Open(TITRISSubwizard* Page, TITRISConfiguration* Settings) {
    Page->LoadConfiguration(Settings);
    ASSERT_TRUE(Page->Prepare());
    Page->LoadHistory();
  }
  std::unique_ptr<itrisfake::TXeltRegistration> fake;
  std::unique_ptr<TITRISExportConfiguration> settings;
  TITRISSubwizard* page = nullptr;
};

TEST_F(ITRISPage, ControlsCaptionsAndTitle) {
  EXPECT_EQ(page->objectName(), "ITRISSubwizard");
  EXPECT_EQ(page->tsLogin->objectName(), "tsLogin");
  EXPECT_EQ(FromQString(page->Label2->text()), "Please select your database and enter your login credentials.");
  EXPECT_EQ(FromQString(page->Label1->text()), "Server Name:");
  EXPECT_EQ(FromQString(page->Label5->text()), "Database:");
  EXPECT_EQ(FromQString(page->Label3->text()), "Username:");
  EXPECT_EQ(FromQString(page->Label4->text()), "Password:");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page->cbServerName->isEditable());
  EXPECT_TRUE(page->cbDatabase->isEditable());
  // The prepare message is available before any settings are loaded.
  EXPECT_EQ(page->GetPrepareMessage(), "Verifying ITRIS is installed...");
  Open(page, settings.get());
  page->Start();
  EXPECT_EQ(page->GetStepDescription(), "Login");
}

TEST_F(ITRISPage, LeavingForwardLogsInAndTheLoginStaysOpen) {
  Open(page, settings.get());
  page->Start();
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  // Leaving the only page sends server, database, user and password in that order, then Connect.
  EXPECT_EQ(fake->Take(), (Lines{"AddFieldValue SERVER_NAME=srv", "AddFieldValue DATABASE_NAME=db",
                                 "AddFieldValue USER_NAME=ann", "AddFieldValue PASSWORD=pw", "Connect"}));
  EXPECT_TRUE(GetITRISConnection()->Connected);
  auto saved = TPersistentConfiguration::Create<TITRISExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->ServerName->Value, "srv");
  EXPECT_EQ(saved->Database->Value, "db");
  EXPECT_EQ(saved->U->Value, "ann");
  // The password is saved into the settings object even though Remember stays false.
  EXPECT_EQ(saved->P->Password, "pw");
  EXPECT_FALSE(saved->P->Remember);
}

// A second page opened with empty settings takes server, database and user from the connection the
// first page made, but not the password.
TEST_F(ITRISPage, ANewWizardOfTheRunOffersTheLastLogin) {
  Open(page, settings.get());
  page->Start();
  page->NextPage();
  ASSERT_TRUE(page->Finished);
  auto empty = TPersistentConfiguration::Create<TITRISExportConfiguration>();
  auto* second = TSubWizardForm::Create<TITRISSubwizard>(nullptr);
  Open(second, empty.get());
  EXPECT_EQ(second->GetServerName(), "srv");
  EXPECT_EQ(second->GetDatabase(), "db");
  EXPECT_EQ(second->GetUserName(), "ann");
  EXPECT_EQ(second->GetPassword(), "");
  delete second;
}

TEST_F(ITRISPage, BlanksArePasswordEnoughButNoUserName) {
  Open(page, settings.get());
  page->Start();
  const struct {
    const char* Server;
    const char* Database;
    const char* User;
    const char* Password;
    bool Valid;
  } cases[] = {
      {"srv", "db", "ann", "   ", true}, {"srv", "db", "ann", "", true},  {"srv", "db", " \t", "pw", false},
      {" ", "db", "ann", "pw", false},   {"srv", "", "ann", "pw", false},
  };
  for (const auto& c : cases) {
    page->SetServerName(c.Server);
    page->SetDatabase(c.Database);
    page->SetUserName(c.User);
    page->SetPassword(c.Password);
    EXPECT_EQ(page->IsPageComplete(page->tsLogin), c.Valid) << c.Server << "/" << c.Database << "/" << c.User;
  }
}

TEST_F(ITRISPage, BackMakesNoLogin) {
  Open(page, settings.get());
  page->Start();
  // Take empties what Open and Start recorded, so only the backward PageLeave is checked.
  fake->Take();
  page->PageLeave(page->tsLogin, true);
  EXPECT_EQ(fake->Take(), Lines{});
}

// The connect error's text becomes the ETovaConnector message. The page stays on the login step
// with its values kept.
TEST_F(ITRISPage, ARefusedLoginKeepsThePage) {
  fake->State->ConnectSucceeds = false;
  fake->State->ErrorText = "Invalid login";
  Open(page, settings.get());
  page->Start();
  try {
    page->NextPage();
    ADD_FAILURE() << "the login succeeded";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "Invalid login");
  }
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetUserName(), "ann");
  // Changed values are tried again.
  fake->State->ConnectSucceeds = true;
  page->SetPassword("pw2");
  // After a refusal, NextPage tries to connect again and finishes once the connection is accepted.
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

TEST_F(ITRISPage, TheUnattendedRunFinishesOnAValidPage) {
  Open(page, settings.get());
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  EXPECT_TRUE(GetITRISConnection()->Connected);
  // The connection is forgotten, so the second page starts without an open one. A user of only a
  // space then stops the unattended run on the login page.
  ForgetITRISConnection();
  settings->U->Value = " ";
  auto* second = TSubWizardForm::Create<TITRISSubwizard>(nullptr);
  Open(second, settings.get());
  second->AutoAdvance();
  EXPECT_FALSE(second->Finished);
  EXPECT_EQ(second->CurrentPage(), second->tsLogin);
  delete second;
}

// Without the component registration, Prepare raises ITRISNotInstalledMessage.
TEST(ITRISPageWithoutComponent, PrerequisitesReportTheMissingComponent) {
  ForgetITRISConnection();
  auto settings = TPersistentConfiguration::Create<TITRISExportConfiguration>();
  auto* page = TSubWizardForm::Create<TITRISSubwizard>(nullptr);
  page->LoadConfiguration(settings.get());
  try {
    page->Prepare();
    ADD_FAILURE() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, std::string(ITRISNotInstalledMessage));
  }
  delete page;
}

}  // namespace itris_page_test
