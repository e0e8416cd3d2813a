// The Big Biller page as real widgets: the login page with the proxy block, the settings in
// and out, and the unattended run.

#include "exporter/targets/web/pages/BigBillerSubwiz.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exporter/targets/web/Tova_BigBiller.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

// A host that only counts SubWizardFinished calls, so a test can see how often the page finished.
class TBigBillerTestHost : public TWizardHostForm {
public:
  void SubWizardFinished(TSubWizardForm*) override { ++Finishes; }
  int Finishes = 0;
};

std::unique_ptr<TBigBillerExportConfiguration> BigBillerSettings(const std::string& User, const std::string& Password,
                                                                 bool Remember) {
  auto c = TPersistentConfiguration::Create<TBigBillerExportConfiguration>();
  c->U->Value = User;
  c->P->Password = Password;
  c->P->Remember = Remember;
  return c;
}

TEST(BigBillerPage, TheLoginPageWithTheProxyBlock) {
  TBigBillerTestHost host;
  auto* page = TSubWizardForm::Create<TBigBillerSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPrompt->text()), "Please enter your username and password.");
  EXPECT_EQ(FromQString(page->lblUsername->text()), "Username:");
  EXPECT_EQ(FromQString(page->lblPassword->text()), "Password:");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(FromQString(page->lblNote->text()), "");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page->ShowsProxySettings());
  ASSERT_NE(page->pnlProxy->findChild<QGroupBox*>(), nullptr);
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  // The user name keeps its case; an empty password is allowed.
  page->SetUsername("Ann.Lee");
  EXPECT_EQ(page->GetUsername(), "Ann.Lee");
  EXPECT_TRUE(page->ValidateCurrentPage());
  // A user name made of only a space and a TAB counts as blank, so the login page no longer
  // validates.
  page->SetUsername(" \t");
  EXPECT_FALSE(page->ValidateCurrentPage());
}

TEST(BigBillerPage, SettingsGoInAndOutAndAnotherClassIsIgnored) {
  TBigBillerTestHost host;
  auto* page = TSubWizardForm::Create<TBigBillerSubwizard>(&host);
  page->LoadConfiguration(BigBillerSettings("ann", "pw1", true).get());
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ann");
  EXPECT_EQ(FromQString(page->ebPassword->text()), "pw1");
  EXPECT_TRUE(page->chkRememberPassword->isChecked());

  // Loading a configuration of another class changes none of the shown fields.
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  page->LoadConfiguration(other.get());
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ann");
  EXPECT_EQ(FromQString(page->ebPassword->text()), "pw1");
  EXPECT_TRUE(page->chkRememberPassword->isChecked());
  // Saving into the other class is only required to return; nothing is read back from it.
  page->SaveConfiguration(other.get());

  page->ebUsername->setText("bob");
  page->ebPassword->setText("pw2");
  page->chkRememberPassword->setChecked(false);
  // Starts with Remember true, so reading back false proves that the save overwrote it.
  auto saved = BigBillerSettings("", "", true);
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->U->Value, "bob");
  EXPECT_EQ(saved->P->Password, "pw2");
  EXPECT_FALSE(saved->P->Remember);
}

// Each row loads remembered settings and auto-advances. A stored user name finishes even with an
// empty password, while an empty user name stops the run.
TEST(BigBillerPage, TheUnattendedRunFinishesWithAStoredLoginAndStopsWithoutAUserName) {
  const struct {
    const char* user;
    const char* password;
    bool finished;
  } rows[] = {
      {"ann", "pw", true},
      {"ann", "", true},
      {"", "pw", false},
  };
  for (const auto& row : rows) {
    TBigBillerTestHost host;
    auto* page = TSubWizardForm::Create<TBigBillerSubwizard>(&host);
    page->LoadConfiguration(BigBillerSettings(row.user, row.password, true).get());
    page->AutoAdvance();
    EXPECT_EQ(page->Finished, row.finished) << row.user;
    EXPECT_EQ(host.Finishes, row.finished ? 1 : 0) << row.user;
    // Finishing does not move the page off the login sheet, so finished and stopped rows both end
    // there.
    EXPECT_EQ(page->CurrentPage(), page->tsLogin) << row.user;
  }
}

}  // namespace
