/*
 * Drives the Salesforce Enterprise page through its two sheets, the login sheet and then the
 * contact export mode sheet. Next is blocked only by a blank user name, and completeness is
 * answered for the current sheet, whichever sheet is asked about. An automatic run finishes only
 * when a user name is present. Load and save carry the user, the password with its Remember flag
 * and the export mode, where index 1 maps to seSalesforceLeads. A base configuration resets the
 * mode to 0, and a null configuration leaves the page untouched.
 */
#include "exporter/targets/web/pages/SalesForceEnterpriseSubwiz.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

#include <gtest/gtest.h>

#include "exporter/forms/tests/LoginFocusChecks.h"
#include "exporter/targets/web/Tova_Salesforce.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

// Each page is parented to the host it is given.
TSalesForceEnterpriseSubwizard* NewPage(TWizardHostForm& host) {
  return TSubWizardForm::Create<TSalesForceEnterpriseSubwizard>(&host);
}

TEST(SalesForceEnterpriseSubwizard, NextNeedsAUserNameOnTheLoginPageOnly) {
  TWizardHostForm host;
  TSalesForceEnterpriseSubwizard* page = NewPage(host);
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  for (const char* blank : {"", " ", "\t \t"}) {
    page->ebUsername->setText(blank);
    EXPECT_FALSE(page->IsPageComplete(page->tsLogin)) << "'" << blank << "'";
    // Asked about the people sheet while the login sheet is current, the page still answers for
    // the login sheet, so the blank name makes it false.
    EXPECT_FALSE(page->IsPageComplete(page->tsPeople)) << "the current page answers";
  }
  page->ebUsername->setText("ann@example.com");
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsPeople);
  EXPECT_EQ(page->GetStepDescription(), "");
  page->ebUsername->setText("");
  // Once on the people sheet, an emptied user name no longer blocks anything.
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  EXPECT_EQ(FromQString(page->rgContactExportMode->title()), "Contact Export Mode");
  EXPECT_EQ(page->ContactExportModeIndex(), 0);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

TEST(SalesForceEnterpriseSubwizard, AStoredUserNameSendsTheFocusToThePassword) {
  TWizardHostForm host;
  TSalesForceEnterpriseSubwizard* page = NewPage(host);
  loginfocustest::ExpectAGivenUserNameSendsTheFocusToThePassword(page);
}

TEST(SalesForceEnterpriseSubwizard, AnAutomaticRunPassesBothPagesOnlyWithAUserName) {
  // The name " " counts as blank, so that run stays on the login sheet.
  for (const char* user : {"ann", " "}) {
    TWizardHostForm host;
    TSalesForceEnterpriseSubwizard* page = NewPage(host);
    page->ebUsername->setText(user);
    page->AutoAdvance();
    const bool stored = std::string(user) == "ann";
    EXPECT_EQ(page->Finished, stored) << "'" << user << "'";
    if (!stored) {
      EXPECT_EQ(page->CurrentPage(), page->tsLogin);
    }
  }
}

TEST(SalesForceEnterpriseSubwizard, SavesAndLoadsTheLoginAndTheMode) {
  TWizardHostForm host;
  TSalesForceEnterpriseSubwizard* page = NewPage(host);
  page->ebUsername->setText("ann");
  page->ebPassword->setText("pw");
  page->chkRememberPassword->setChecked(true);
  page->SetContactExportModeIndex(1);
  auto config = TPersistentConfiguration::Create<TSalesForceEnterpriseExportConfiguration>();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->U->Value, "ann");
  EXPECT_EQ(config->P->Password, "pw");
  EXPECT_TRUE(config->P->Remember);
  // Mode index 1 is saved as seSalesforceLeads.
  EXPECT_EQ(config->ContactExportMode->Value, seSalesforceLeads);

  TWizardHostForm again;
  TSalesForceEnterpriseSubwizard* reloaded = NewPage(again);
  reloaded->LoadConfiguration(config.get());
  EXPECT_EQ(reloaded->ContactExportModeIndex(), 1);
  EXPECT_EQ(FromQString(reloaded->ebUsername->text()), "ann");
  EXPECT_EQ(FromQString(reloaded->ebPassword->text()), "pw");
  EXPECT_TRUE(reloaded->chkRememberPassword->isChecked());
  // The base configuration shows Contacts; another class leaves the page alone.
  auto base = TPersistentConfiguration::Create<TSalesForceEnterpriseConfiguration>();
  base->U->Value = "bob";
  reloaded->LoadConfiguration(base.get());
  EXPECT_EQ(reloaded->ContactExportModeIndex(), 0);
  EXPECT_EQ(FromQString(reloaded->ebUsername->text()), "bob");
  // A null configuration leaves the shown name as it was.
  reloaded->LoadConfiguration(nullptr);
  EXPECT_EQ(FromQString(reloaded->ebUsername->text()), "bob");
}

}  // namespace
