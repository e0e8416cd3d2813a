// The SalesLogix page offscreen, on a recording writer that answers with two connections, two
// groups, three owners and two account managers.
#include "exporter/targets/crm/pages/SalesLogixSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exporter/targets/crm/Tova_SalesLogix.h"
#include "exporter/targets/crm/tests/SalesLogixTesting.h"
#include "platform/automation/classfactory.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

// Named, so that the helpers stay apart from other tests compiled in the same batch.
namespace saleslogix_page_test {

using slxtarget::kMarkerPassword;
using slxtarget::Raised;

// Host that only counts state-change reports. It is used to check that typing in the user name box
// sends one.
class TCountingHost : public TWizardHostForm {
public:
  void SubWizardStateChanged(TSubWizardForm*) override { StateChanges++; }
  int StateChanges = 0;
};

// The texts of a combo in order, so whole lists can be compared at once.
std::vector<std::string> Items(QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); i++) items.push_back(FromQString(Combo->itemText(i)));
  return items;
}

// writers answers the page's calls to the SalesLogix component. Tests change single answers
// through Preset and Script, and CreationCount counts the component objects made.
class SalesLogixPage : public ::testing::Test {
protected:
  void SetUp() override {
    settings = TPersistentConfiguration::Create<TSalesLogixExportConfiguration>();
    // A user name and a marker password are stored, but Remember is left unset, so unattended runs
    // stop on the login page.
    settings->U->Value = "jdoe";
    settings->P->Password = kMarkerPassword;
    page = TSubWizardForm::Create<TSalesLogixSubwizard>(&host);
  }

  // Loads the settings and prepares the page as the wizard does.
  void Open() {
    // The configuration must be loaded before Prepare, as the wizard does.
    page->LoadConfiguration(settings.get());
    ASSERT_TRUE(page->Prepare());
  }
  // From the first page to the group page.
  void WalkToGroups() {
    // Start shows the connection page. The first Next goes to the login page, and the second logs
    // in and loads the group page.
    page->Start();
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsLogin);
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsGroup);
  }
  // The message a call shows, answered with OK.
  std::string MessageOf(const std::function<void()>& Call) { return FromQString(testsupport::MessageBoxTextOf(Call)); }

  slxtarget::TScriptedWriters writers;
  std::unique_ptr<TSalesLogixExportConfiguration> settings;
  TCountingHost host;
  TSalesLogixSubwizard* page = nullptr;
};

TEST_F(SalesLogixPage, ControlsCaptionsAndTitles) {
  EXPECT_EQ(page->objectName(), "SalesLogixSubwizard");
  // The size and captions are checked before Open, on the page as it is built.
  EXPECT_EQ(page->size(), QSize(502, 322));
  EXPECT_EQ(page->chkRememberPassword->text(), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(page->cbConnection->isEditable());
  EXPECT_FALSE(page->cbGroup->isEditable());
  Open();
  page->Start();
  EXPECT_EQ(page->GetStepDescription(), "Select connection");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Enter username and password");
  QWidget* focus = page->ebUsername;
  // A user name is already loaded, so the focus moves on to the password box.
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebPassword) << "a user name is there: the password takes the focus";
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Specify target group (optional)");
  page->NextPage();
  // There are three pages, and Next on the last one finishes.
  EXPECT_TRUE(page->Finished);
}

// Connection names match regardless of case: the stored "b" selects "B".
TEST_F(SalesLogixPage, TheStoredConnectionIsSelectedInBothRuns) {
  writers.Preset("GetSlxConnections", Variant(std::string("A|B")));
  settings->ConnectionName->Value = "b";
  Open();
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsConnection);
  EXPECT_EQ(FromQString(page->cbConnection->currentText()), "B");
  page->cbConnection->setCurrentIndex(0);
  // The unattended advance uses the stored connection B even though the combo was moved to A. It
  // stops at the login page because the password is not remembered.
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin) << "the password is not remembered";
  EXPECT_EQ(page->ConnectionName, "B");
  // An alias no longer listed leaves the first selected.
  settings->ConnectionName->Value = "Gone";
  page->LoadConfiguration(settings.get());
  ASSERT_TRUE(page->Prepare());
  page->Start();
  EXPECT_EQ(FromQString(page->cbConnection->currentText()), "A");
  // A second Prepare must not add the aliases to the combo again.
  EXPECT_EQ(Items(page->cbConnection), (std::vector<std::string>{"A", "B"})) << "filled once on each return";
}

TEST_F(SalesLogixPage, WithoutAliasesThePageDoesNotStart) {
  // A failing alias call shows the install message and Prepare returns false. An empty alias list
  // shows a different message.
  writers.Script->Fail("GetSlxConnections", "Unable to open registry key");
  bool prepared = true;
  EXPECT_EQ(MessageOf([&] { prepared = page->Prepare(); }),
            "Could not connect to SaleLogix.\r\nPossible cause:  SalesLogix not installed.");
  EXPECT_FALSE(prepared);
  writers.Script->Clear();
  writers.Preset("GetSlxConnections", Variant(std::string("")));
  EXPECT_EQ(MessageOf([&] { prepared = page->Prepare(); }), "No SalesLogix connections are available");
  EXPECT_FALSE(prepared);
  // A component that cannot be made reaches the host unchanged.
  ResetSalesLogixCaches();
  // A creator that throws lets the OLE error reach the caller, instead of turning it into a
  // message box.
  SetSLXExportCreator([]() -> TInterfaceRef<IDispatch> {
    throw EOleSysError("Class not registered (no library)", REGDB_E_CLASSNOTREG);
  });
  EXPECT_EQ(Raised([&] { page->Prepare(); }), "EOleSysError: Class not registered (no library)");
}

TEST_F(SalesLogixPage, TheGroupPageLoadsOncePerLoginAndConnection) {
  Open();
  WalkToGroups();
  // One object is made for the aliases and one for the login.
  EXPECT_EQ(writers.CreationCount(), 2) << "the aliases and one login";
  EXPECT_EQ(Items(page->cbGroup), (std::vector<std::string>{"[no group]", "Key Accounts", "West"}));
  EXPECT_EQ(Items(page->cbRecordOwner), (std::vector<std::string>{"Everyone", "Everyone (Read Only)", "Sales Team"}));
  EXPECT_EQ(Items(page->cbAccountManager), (std::vector<std::string>{"Doe, Jane", "Smith, John"}));
  // The codes run parallel to the combo: "Doe, Jane" has the code "jdoe".
  EXPECT_EQ(page->ManagerCodes, (std::vector<std::string>{"jdoe", "jsmith"}));
  EXPECT_EQ(FromQString(page->cbRecordOwner->currentText()), "Everyone");
  EXPECT_EQ(FromQString(page->cbAccountManager->currentText()), "Doe, Jane");
  page->cbRecordOwner->setCurrentIndex(2);

  // Back and on again with the same login: the choices are restored, nothing is read.
  page->PreviousPage();
  page->NextPage();
  EXPECT_EQ(writers.CreationCount(), 2);
  EXPECT_EQ(FromQString(page->cbRecordOwner->currentText()), "Sales Team");

  // Another connection with the same login reads its own lists.
  writers.Preset("GetAdHocGroups", Variant(std::string("Archive Group")));
  page->PreviousPage();
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsConnection);
  page->cbConnection->setCurrentIndex(1);
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroup);
  EXPECT_EQ(writers.CreationCount(), 3);
  EXPECT_EQ(Items(page->cbGroup), (std::vector<std::string>{"[no group]", "Archive Group"}));
  EXPECT_EQ(FromQString(page->cbRecordOwner->currentText()), "Sales Team") << "a former choice that is listed stays";
}

// "[no group]" at index 0 is saved as an empty group. Owner and manager are saved as text and
// code, and Remember follows the unchecked box.
TEST_F(SalesLogixPage, TheChoicesAreSavedAndNoGroupIsStoredAsEmpty) {
  Open();
  WalkToGroups();
  EXPECT_EQ(page->cbGroup->currentIndex(), 0);
  page->NextPage();
  ASSERT_TRUE(page->Finished);
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->ConnectionName->Value, "Main");
  EXPECT_EQ(settings->GroupName->Value, "");
  EXPECT_EQ(settings->RecordOwner->Value, "Everyone");
  EXPECT_EQ(settings->AccountManager->Value, "jdoe");
  EXPECT_EQ(settings->U->Value, "jdoe");
  EXPECT_EQ(settings->P->Password, kMarkerPassword);
  EXPECT_FALSE(settings->P->Remember);

  // Resume returns to the group page. Index 2 is "West", and manager index 1 has the code
  // "jsmith".
  page->Resume();
  ASSERT_EQ(page->CurrentPage(), page->tsGroup);
  page->cbGroup->setCurrentIndex(2);
  page->cbAccountManager->setCurrentIndex(1);
  page->chkRememberPassword->setChecked(true);
  page->NextPage();
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->GroupName->Value, "West");
  EXPECT_EQ(settings->AccountManager->Value, "jsmith");
  EXPECT_TRUE(settings->P->Remember);
}

// Stored values match regardless of case ("west", "JSMITH") and are saved back the way the lists
// write them.
TEST_F(SalesLogixPage, StoredChoicesStaySelectedWhileTheListsHoldThem) {
  settings->GroupName->Value = "west";
  settings->RecordOwner->Value = "Sales Team";
  settings->AccountManager->Value = "JSMITH";
  Open();
  WalkToGroups();
  EXPECT_EQ(FromQString(page->cbGroup->currentText()), "West");
  EXPECT_EQ(FromQString(page->cbRecordOwner->currentText()), "Sales Team");
  EXPECT_EQ(FromQString(page->cbAccountManager->currentText()), "Smith, John");
  page->NextPage();
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->GroupName->Value, "West");
  EXPECT_EQ(settings->RecordOwner->Value, "Sales Team");
  EXPECT_EQ(settings->AccountManager->Value, "jsmith");
}

TEST_F(SalesLogixPage, EntriesWithoutAColonAndAnEmptyManagerList) {
  // "Plain" has no colon, so it serves as both text and code. "*  Star, Ann :astar" loses the star
  // and the spaces, and splits at the colon into "Star, Ann" and "astar". With no stored manager,
  // the starred entry, index 1, is selected.
  writers.Preset("GetSLXAccMgrs", Variant(std::string("Plain|*  Star, Ann :astar")));
  Open();
  WalkToGroups();
  EXPECT_EQ(Items(page->cbAccountManager), (std::vector<std::string>{"Plain", "Star, Ann"}));
  EXPECT_EQ(page->ManagerCodes, (std::vector<std::string>{"Plain", "astar"}));
  EXPECT_EQ(page->cbAccountManager->currentIndex(), 1);

  // A database without account managers: nothing is selected and nothing is stored.
  ResetSalesLogixCaches();
  writers.Preset("GetSLXAccMgrs", Variant(std::string("")));
  page->PreviousPage();
  page->ebUsername->setText("other");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroup);
  EXPECT_EQ(page->cbAccountManager->count(), 0);
  page->chkRememberPassword->setChecked(true);
  page->NextPage();
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->AccountManager->Value, "");
  // An empty manager leaves the configuration incomplete.
  EXPECT_FALSE(settings->IsComplete(false));
}

TEST_F(SalesLogixPage, NextFollowsTheUserNameAsItIsTyped) {
  Open();
  page->Start();
  page->NextPage();
  const int before = host.StateChanges;
  // Every edit reports a state change. A name of only blanks and tabs counts as empty, while " j "
  // is accepted.
  page->ebUsername->setText("  \t");
  EXPECT_GT(host.StateChanges, before);
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText(" j ");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  // The group page is optional, so it is complete as well.
  EXPECT_TRUE(page->IsPageComplete(page->tsGroup));
}

// Without a remembered password, the unattended run stops at login, having made only the alias
// object. After Remember is set and reloaded, it logs in and finishes.
TEST_F(SalesLogixPage, TheUnattendedRunStopsOnTheLoginWithoutARememberedPassword) {
  Open();
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(writers.CreationCount(), 1) << "no login was tried";
  settings->P->Remember = true;
  page->LoadConfiguration(settings.get());
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(writers.CreationCount(), 2);
}

TEST_F(SalesLogixPage, ARefusedLoginKeepsTheLoginPageAndNextConnectsAgain) {
  // BeginExport is scripted to report a login failure for this user.
  writers.Script->Report("BeginExport", "Login failed for user jdoe");
  Open();
  page->Start();
  page->NextPage();
  const std::string refused = Raised([&] { page->NextPage(); });
  EXPECT_EQ(refused, "ETovaConnector: Login failed for user jdoe");
  // The raised message must not contain the password.
  EXPECT_EQ(refused.find(kMarkerPassword), std::string::npos);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  // After the refusal no login counts as loaded and the group list stays empty. Once the script is
  // cleared, Next logs in again with a new object.
  EXPECT_FALSE(page->LoadedLogin.Loaded);
  EXPECT_EQ(page->cbGroup->count(), 0);
  writers.Script->Clear();
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsGroup);
  EXPECT_EQ(writers.CreationCount(), 3) << "the aliases and two logins";
}

}  // namespace saleslogix_page_test
