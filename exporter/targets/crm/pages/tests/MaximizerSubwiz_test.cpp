// The Maximizer page as real widgets, its database list read from the stand-in's MaConfig.
#include "exporter/targets/crm/pages/MaximizerSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/crm/Tova_Maximizer.h"
#include "exporter/targets/crm/tests/MaximizerStandIn.h"
#include "platform/ado/fakeprovider.h"
#include "platform/ado/odbcprovider.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace maximizer_page_test {

std::string Text(const QLineEdit* Edit) { return FromQString(Edit->text()); }

// A host that keeps the step texts it is told.
class TStepHost : public TWizardHostForm {
public:
  // Records each step title the page reports, so a test can compare the whole sequence.
  void SubWizardStepChanged(TSubWizardForm* SubWizard) override { Steps.push_back(SubWizard->GetStepDescription()); }
  std::vector<std::string> Steps;
};

class MaximizerPage : public ::testing::Test {
protected:
  void SetUp() override {
    MaximizerPreQueryCache().Clear();
    // Information messages are collected in shown rather than displayed. TearDown removes the
    // hook.
    SetShowInformationHook([this](const std::string& m) { shown.push_back(m); });
    page = TSubWizardForm::Create<TMaximizerSubwizard>(&host);
    host.resize(600, 400);
    host.show();
    host.activateWindow();
    // The host must be the active window before focus checks such as hasFocus can succeed.
    ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return host.isActiveWindow(); }));
  }
  void TearDown() override {
    SetShowInformationHook(nullptr);
    MaximizerPreQueryCache().Clear();
  }

  // Enterprise SQL with MaConfig on "sql1": two entries of the same name and server, and one on
  // another server.
  void InstallSQL() {
    max.Install("8.0", "40");
    // The common DB_SERVER is written in lower case. The page later reports it as "SQL1".
    max.SetCommonSys("DB_SERVER", "sql1");
    // "Old" and "New" name the same database on the same server. TheStoredDatabaseIsChosen shows
    // that the later entry wins a match.
    max.CreateMaConfig({{"Global Settings", "COMMON_WORKSPACES", "Old,New,Far"},
                        {"Old", "DB_SERVER", "SQL1"},
                        {"Old", "DB_NAME", "Sales"},
                        {"Old", "DB_USERFRIENDLY_NAME", "Sales (old)"},
                        {"New", "DB_SERVER", "SQL1"},
                        {"New", "DB_NAME", "Sales"},
                        {"New", "DB_USERFRIENDLY_NAME", "Sales (new)"},
                        {"Far", "DB_SERVER", "SQL2"},
                        {"Far", "DB_NAME", "Other"},
                        {"Far", "DB_USERFRIENDLY_NAME", "Far away"}});
  }
  std::unique_ptr<TMaximizerConfiguration> NewConfig() {
    return TPersistentConfiguration::Create<TMaximizerConfiguration>();
  }
  // What the page would store now.
  std::unique_ptr<TMaximizerConfiguration> Saved() {
    auto c = NewConfig();
    // Saves into a fresh settings object, so only what the page writes is seen.
    page->SaveConfiguration(c.get());
    return c;
  }
  // LoadConfiguration takes a non-const pointer, hence the cast. The tests own every config they
  // pass in.
  void Load(const TMaximizerConfiguration& Config) { page->LoadConfiguration(const_cast<TMaximizerConfiguration*>(&Config)); }

  maximizertest::TMaximizerStandIn max;
  std::vector<std::string> shown;
  TStepHost host;
  TMaximizerSubwizard* page = nullptr;
};

TEST_F(MaximizerPage, RefusedWithoutMaximizer) {
  // With nothing installed, Prepare returns false after one message and leaves SQLMode off.
  EXPECT_FALSE(page->Prepare());
  EXPECT_EQ(shown, std::vector<std::string>{"Maximizer is not installed."});
  EXPECT_FALSE(page->SQLMode);
}

TEST_F(MaximizerPage, RefusedSilentlyForAnInstallationWithoutSQL) {
  max.Install("8.0", "20");
  // Here the page shows its message and then aborts with EAbort instead of returning false.
  EXPECT_THROW(page->Prepare(), EAbort);
  EXPECT_EQ(shown, std::vector<std::string>{
                       "The version of Maximizer you have installed is not supported yet.\rCurrently, only "
                       "Maximizer Enterprise SQL is supported."});
}

TEST_F(MaximizerPage, StartsOnTheSQLLoginWithTheStoredLogin) {
  InstallSQL();
  auto config = NewConfig();
  config->UseNTSecurity->Value = false;
  config->SU->Value = "sa";
  config->SP->Password = "pw";
  config->SP->Remember = true;
  Load(*config);
  // Prepare turns on SQL mode and takes the server from the installation.
  ASSERT_TRUE(page->Prepare());
  EXPECT_TRUE(page->SQLMode);
  EXPECT_EQ(page->SQLServer, "SQL1");
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsSQLLogin);
  EXPECT_EQ(page->GetStepDescription(), "SQL Login");
  EXPECT_EQ(FromQString(page->lblSQLLoginMessage->text()),
            "If a username and password are needed to log in to the SQL server (SQL1), please enter it here.  "
            "(Note:  this is not the same as your Maximizer login;  see your administrator if you need "
            "assistance.)");
  EXPECT_TRUE(page->rbUseSQLLogin->isChecked());
  EXPECT_EQ(Text(page->ebSQLUsername), "sa");
  EXPECT_EQ(Text(page->ebSQLPassword), "pw");
  EXPECT_TRUE(page->chkSQLAllowSavePassword->isChecked());
  EXPECT_TRUE(page->pnlSQLLogin->isEnabled());
  EXPECT_TRUE(page->IsPageComplete(page->tsSQLLogin));
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return page->ebSQLPassword->hasFocus(); }));

  page->ebSQLUsername->clear();
  EXPECT_FALSE(page->IsPageComplete(page->tsSQLLogin));

  // Integrated security empties and locks the SQL login.
  page->rbNTSecurity->setChecked(true);
  // Integrated security needs no SQL user, so the page counts as complete even with the name
  // cleared.
  EXPECT_TRUE(page->IsPageComplete(page->tsSQLLogin));
  EXPECT_EQ(Text(page->ebSQLPassword), "");
  EXPECT_FALSE(page->chkSQLAllowSavePassword->isChecked());
  for (QWidget* w : std::vector<QWidget*>{page->pnlSQLLogin, page->ebSQLUsername, page->ebSQLPassword,
                                          page->chkSQLAllowSavePassword, page->lblSQLUsername, page->lblSQLPassword})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(page->ebSQLUsername->isReadOnly());

  // Leaving it stores integrated security and forgets the SQL login.
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDatabase);
  EXPECT_EQ(page->GetStepDescription(), "Select Database");
  auto saved = Saved();
  EXPECT_TRUE(saved->UseNTSecurity->Value);
  EXPECT_EQ(saved->SU->Value, "");
  EXPECT_EQ(saved->SP->Password, "");
  EXPECT_FALSE(saved->SP->Remember);

  // Back returns to the SQL login, as it was left.
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsSQLLogin);
  // Each page change was reported to the host in order.
  EXPECT_EQ(host.Steps, (std::vector<std::string>{"SQL Login", "Select Database", "SQL Login"}));
  EXPECT_TRUE(page->rbNTSecurity->isChecked());
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return page->rbNTSecurity->hasFocus(); }));
}

TEST_F(MaximizerPage, TheStoredDatabaseIsChosen) {
  InstallSQL();
  ASSERT_TRUE(page->Prepare());
  struct Case {
    const char* Name;
    const char* Server;
    int Chosen;
    const char* StoredName;
    const char* StoredServer;
  };
  // The later of two matching entries; the first entry for a database no longer listed or
  // listed on another server.
  for (const Case& c : {Case{"SALES", "sql1", 1, "Sales", "SQL1"}, Case{"Gone", "SQL1", 0, "Sales", "SQL1"},
                        Case{"Other", "SQL1", 0, "Sales", "SQL1"}, Case{"other", "sql2", 2, "Other", "SQL2"}}) {
    SCOPED_TRACE(c.Name);
    auto config = NewConfig();
    config->DatabaseName->Value = c.Name;
    config->DatabaseServer->Value = c.Server;
    Load(*config);
    page->Start();
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsDatabase);
    ASSERT_EQ(page->cbDatabase->count(), 3);
    EXPECT_EQ(FromQString(page->cbDatabase->itemText(0)), "Sales (old)");
    EXPECT_EQ(FromQString(page->cbDatabase->itemText(1)), "Sales (new)");
    EXPECT_EQ(FromQString(page->cbDatabase->itemText(2)), "Far away");
    EXPECT_EQ(page->cbDatabase->currentIndex(), c.Chosen);
    EXPECT_TRUE(page->IsPageComplete(page->tsDatabase));
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsLogin);
    EXPECT_EQ(page->GetStepDescription(), "Login");
    auto saved = Saved();
    EXPECT_EQ(saved->DatabaseName->Value, c.StoredName);
    EXPECT_EQ(saved->DatabaseServer->Value, c.StoredServer);
  }
}

TEST_F(MaximizerPage, TheLoginPageFocusesThePasswordOfAStoredUser) {
  InstallSQL();
  auto config = NewConfig();
  config->U->Value = "jane";
  config->P->Password = "secret";
  Load(*config);
  ASSERT_TRUE(page->Prepare());
  page->Start();
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(Text(page->ebUsername), "jane");
  EXPECT_EQ(Text(page->ebPassword), "secret");
  // P->Remember was left off, so the save box is unchecked even though a password is filled in.
  EXPECT_FALSE(page->chkAllowSavePassword->isChecked());
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return page->ebPassword->hasFocus(); }));
  // Next on the last page ends the pages and stores the login.
  page->ebUsername->setText("john");
  page->chkAllowSavePassword->setChecked(true);
  // Next on the login page, the last one, ends the pages.
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  auto saved = Saved();
  EXPECT_EQ(saved->U->Value, "john");
  EXPECT_EQ(saved->P->Password, "secret");
  EXPECT_TRUE(saved->P->Remember);
}

TEST_F(MaximizerPage, UnattendedRuns) {
  InstallSQL();
  ASSERT_TRUE(page->Prepare());
  struct Case {
    const char* Name;
    bool Integrated;
    bool RememberSQL;
    const char* User;
    bool RememberPassword;
    bool Finished;
    const char* StopsOn;
  };
  // Each unattended run either finishes or stops on the first page it cannot pass. An unremembered
  // SQL password stops on "SQL Login" even though the settings hold one. A user name of only
  // blanks stops on "Login".
  for (const Case& c : {Case{"remembered SQL login", false, true, "jane", true, true, ""},
                        Case{"integrated security", true, false, "jane", true, true, ""},
                        Case{"SQL password not remembered", false, false, "jane", true, false, "SQL Login"},
                        Case{"no user name", true, false, " ", true, false, "Login"},
                        Case{"password not remembered", true, false, "jane", false, false, "Login"}}) {
    SCOPED_TRACE(c.Name);
    auto config = NewConfig();
    config->UseNTSecurity->Value = c.Integrated;
    if (!c.Integrated) {
      config->SU->Value = "sa";
      config->SP->Password = "pw";
      config->SP->Remember = c.RememberSQL;
    }
    config->DatabaseName->Value = "Other";
    config->DatabaseServer->Value = "SQL2";
    config->U->Value = c.User;
    config->P->Password = "secret";
    config->P->Remember = c.RememberPassword;
    Load(*config);
    page->AutoAdvance();
    EXPECT_EQ(page->Finished, c.Finished);
    if (!c.Finished) {
      EXPECT_EQ(page->GetStepDescription(), c.StopsOn);
      continue;
    }
    auto saved = Saved();
    EXPECT_EQ(saved->DatabaseName->Value, "Other");
    EXPECT_EQ(saved->DatabaseServer->Value, "SQL2");
    EXPECT_EQ(saved->UseNTSecurity->Value, c.Integrated);
    EXPECT_EQ(saved->SP->Remember, c.RememberSQL);
    // Under integrated security the stored SQL password is empty.
    EXPECT_EQ(saved->SP->Password, c.Integrated ? "" : "pw");
    EXPECT_EQ(saved->U->Value, "jane");
    EXPECT_TRUE(saved->P->Remember);
  }
}

// A provider that cannot reach the server.
class TUnreachable : public ado::TProvider {
public:
  std::unique_ptr<ado::TProviderSession> Connect(const ado::TConnectionString&, const ado::TConnectOptions&) override {
    throw std::runtime_error("server unreachable");
  }
};

TEST_F(MaximizerPage, AListThatCannotBeReadLeavesTheDropDownEmpty) {
  max.Install("8.0", "40");
  // The server named in the installation cannot be reached, because the SQLOLEDB.1 provider below
  // always throws.
  max.SetCommonSys("DB_SERVER", "sql9");
  ado::TFakeProviderRegistration reg("SQLOLEDB.1", std::make_shared<TUnreachable>());
  ASSERT_TRUE(page->Prepare());
  page->Start();
  try {
    // The read's exception comes out of NextPage itself.
    page->NextPage();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "server unreachable");
  }
  EXPECT_EQ(page->cbDatabase->count(), 0);
  // The failed read keeps no list, so the drop-down stays empty and the database page stays
  // incomplete.
  EXPECT_EQ(page->DatabaseList, nullptr);
  EXPECT_FALSE(page->IsPageComplete(page->tsDatabase));
  // The move was refused: the SQL login stays, its settings stored on leaving.
  EXPECT_EQ(page->CurrentPage(), page->tsSQLLogin);
}

}  // namespace maximizer_page_test
