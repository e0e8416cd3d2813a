// The Google Co-op page as real widgets against the Google Co-op stand-in.

#include "exporter/targets/web/pages/GoogleCoopSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/GoogleCoopStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

std::vector<std::string> CoopItems(const QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); ++i) items.push_back(FromQString(Combo->itemText(i)));
  return items;
}

class GoogleCoopPage : public ::testing::Test {
protected:
  void SetUp() override {
    // The static counter gives each test a new user name (pageuser1, pageuser2, ...), because it
    // keeps counting across the tests in this process.
    static std::atomic<int> next{1};
    user = "pageuser" + std::to_string(next++);
    // The engines include a duplicate "Zeta", a padded " Alpha " and a blank title. The list test
    // expects them trimmed, listed once, with the blank dropped, sorted as Alpha, Zeta.
    site.Engines = {{"Zeta", "z", true}, {" Alpha ", "a", true}, {"Zeta", "z2", true}, {"  ", "e", true}};
    site.Start();
    // These parameters supply the starting description and keywords for a new engine.
    parameters.SetValues("DefaultGoogleSearchDescription", "Client description");
    parameters.SetValues("DefaultGoogleKeywords", "client keywords");
    host.SetParameters(&parameters);
    page = TSubWizardForm::Create<TGoogleCoopSubwizard>(&host);
  }

  // Login, then the existing-engine choice; the page on the engine list.
  void ToExistingEngine() {
    page->Start();
    page->ebUsername->setText(ToQString(user));
    // The correct password, so the sign-in at the second Next succeeds and the engine list loads.
    page->ebPassword->setText(ToQString(site.Password));
    page->NextPage();
    page->rbExistingEngine->setChecked(true);
    page->NextPage();
  }

  std::string user;
  cooptest::TGoogleCoopStandIn site;
  TStringList parameters;
  TWizardHostForm host;
  TGoogleCoopSubwizard* page = nullptr;
};

TEST_F(GoogleCoopPage, EachSheetIsValidByItsOwnControls) {
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetStepDescription(), "Login");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  // 0 is the starting choice and, as the next test shows, leads to the new-engine sheet.
  EXPECT_EQ(page->EngineChoice(), 0);
  const struct {
    const char* user;
    bool valid;
  } logins[] = {{"", false}, {" \t", false}, {"ann", true}};
  // Only a non-blank user name is required on the login sheet.
  for (const auto& c : logins) {
    page->ebUsername->setText(c.user);
    EXPECT_EQ(page->IsPageComplete(page->tsLogin), c.valid) << c.user;  // the password may be empty
  }
  // The engine choice sheet has no required input.
  EXPECT_TRUE(page->IsPageComplete(page->tsEngine));
  page->ebNewEngineName->setText("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsNewEngine));
  page->ebNewEngineName->setText("Mine");
  EXPECT_TRUE(page->IsPageComplete(page->tsNewEngine));
  // The existing-engine sheet is judged by the combo's edit text, so a typed name that is not
  // listed is enough.
  page->cbEngineName->setEditText("");
  EXPECT_FALSE(page->IsPageComplete(page->tsExistingEngine));
  page->cbEngineName->setEditText("Typed");
  EXPECT_TRUE(page->IsPageComplete(page->tsExistingEngine));
  EXPECT_FALSE(page->IsPageComplete(page->tsTermsOfService));
  page->chkAgreeToTerms->setChecked(true);
  EXPECT_TRUE(page->IsPageComplete(page->tsTermsOfService));
}

TEST_F(GoogleCoopPage, ANewEngineStartsWithTheClientTextsAndKeepsWhatWasTyped) {
  page->Start();
  EXPECT_EQ(FromQString(page->ebNewEngineDesc->text()), "Client description");
  EXPECT_EQ(FromQString(page->ebNewEngineKeywords->text()), "client keywords");
  // Start does not overwrite a description the user changed, while the untouched keywords keep the
  // client default.
  page->ebNewEngineDesc->setText("Mine");
  page->Start();
  EXPECT_EQ(FromQString(page->ebNewEngineDesc->text()), "Mine");
  EXPECT_EQ(FromQString(page->ebNewEngineKeywords->text()), "client keywords");

  page->ebUsername->setText(ToQString(user));
  // The password is left empty here. The new-engine path never signs in, so the page can finish
  // without one.
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Specify action to take");
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsNewEngine);
  EXPECT_EQ(page->GetStepDescription(), "New search engine information");
  page->ebNewEngineName->setText("Fresh");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Terms of Service");
  page->chkAgreeToTerms->setChecked(true);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  // No request: the exporter makes the engine.
  EXPECT_EQ(site.SignIns(), 0);
  auto settings = TPersistentConfiguration::Create<TGoogleCoopExportConfiguration>();
  page->SaveConfiguration(settings.get());
  // The saved settings hold the user, the new engine's name, the edited description and the
  // default keywords.
  EXPECT_EQ(settings->U->Value, user);
  EXPECT_EQ(settings->EngineName->Value, "Fresh");
  EXPECT_EQ(settings->Description, "Mine");
  EXPECT_EQ(settings->Keywords, "client keywords");
}

TEST_F(GoogleCoopPage, TheExistingEngineSheetListsTheAccountsEnginesOnceAndSorted) {
  ToExistingEngine();
  ASSERT_EQ(page->CurrentPage(), page->tsExistingEngine);
  EXPECT_EQ(page->GetStepDescription(), "Choose search engine");
  EXPECT_EQ(CoopItems(page->cbEngineName), (std::vector<std::string>{"Alpha", "Zeta"}));
  EXPECT_EQ(FromQString(page->cbEngineName->currentText()), "Alpha");
  // A name typed that is not listed is saved as it stands, with no new-engine texts.
  page->cbEngineName->setEditText("Typed One");
  page->NextPage();
  page->chkAgreeToTerms->setChecked(true);
  // Back from the terms keeps the list without a new sign-in.
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsExistingEngine);
  EXPECT_EQ(CoopItems(page->cbEngineName).size(), 2u);
  // Exactly one sign-in, made when the engine list was loaded. Going back from the terms reuses
  // that list.
  EXPECT_EQ(site.SignIns(), 1);
  page->NextPage();
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  auto settings = TPersistentConfiguration::Create<TGoogleCoopExportConfiguration>();
  // Stale texts are preset so that saving an existing engine must clear the description and
  // keywords.
  settings->Description = "stale";
  settings->Keywords = "stale";
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->EngineName->Value, "Typed One");
  EXPECT_EQ(settings->Description, "");
  EXPECT_EQ(settings->Keywords, "");
}

TEST_F(GoogleCoopPage, TheStoredEngineIsPreselectedEvenWhenNoLongerListed) {
  auto settings = TPersistentConfiguration::Create<TGoogleCoopExportConfiguration>();
  settings->U->Value = user;
  settings->P->Password = site.Password;
  settings->P->Remember = true;
  // The stored name is kept in SavedEngineName and shown as the combo's text even though the
  // service no longer lists it.
  settings->EngineName->Value = "Gone Engine";
  page->LoadConfiguration(settings.get());
  EXPECT_EQ(page->SavedEngineName, "Gone Engine");
  // Loading a stored engine name does not switch the choice to an existing engine.
  EXPECT_EQ(page->EngineChoice(), 0);
  EXPECT_TRUE(page->chkRememberPassword->isChecked());
  page->Start();
  page->NextPage();
  page->rbExistingEngine->setChecked(true);
  page->NextPage();
  EXPECT_EQ(FromQString(page->cbEngineName->currentText()), "Gone Engine");
}

TEST_F(GoogleCoopPage, AFailedSignInKeepsTheEngineChoiceSheet) {
  page->Start();
  page->ebUsername->setText(ToQString(user));
  // The login sheet accepts a wrong password. The failure only shows when the engine list is
  // fetched at the next Next.
  page->ebPassword->setText("wrong");
  page->NextPage();
  page->rbExistingEngine->setChecked(true);
  std::string error;
  try {
    page->NextPage();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // The thrown message equals kGoogleCoopLoginFailed, and the page stays on the engine choice
  // sheet.
  EXPECT_EQ(error, kGoogleCoopLoginFailed);
  EXPECT_EQ(page->CurrentPage(), page->tsEngine);
}

TEST_F(GoogleCoopPage, ThePageNeverGoesOnByItself) {
  page->ebUsername->setText(ToQString(user));
  page->Start();
  // Even with a user name filled in, AutoAdvance leaves the page on the login sheet, unfinished.
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
}

}  // namespace
