// The Sendouts Pro page as real widgets; its login test goes to the Sendouts stand-in.

#include "exporter/targets/web/pages/SendoutsProSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../../tests/SendoutsStandIn.h"
#include "exporter/targets/web/Tova_SendoutsPro.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace sendouts_page_test {

// The shown text of an editable combo box.
std::string TextOf(const QComboBox* c) { return FromQString(c->currentText()); }

// Each test gets a started Sendouts service, advanced settings pointing at it, and a page with
// history turned on under a registry key that TearDown deletes.
class SendoutsProPage : public ::testing::Test {
protected:
  void SetUp() override {
    s.Start();
    // The service URL and namespace are set in the advanced settings before the page is created.
    keys.Values[SendoutsServiceURLKey] = s.BaseUrl();
    keys.Values[SendoutsServiceNamespaceKey] = sendoutstest::kNamespace;
    page = TSubWizardForm::Create<TSendoutsProSubwizard>(&host);
    // The pointer to the fixture makes the history key unique to this test object.
    historyKey = "Software\\Velmora Technologies\\Exporter\\History Lists\\Sendouts test " +
                 std::to_string(reinterpret_cast<uintptr_t>(this));
    page->HistoryKey = historyKey;
    page->SetHistoryEnabled(true);
    host.resize(600, 400);
    host.show();
  }
  void TearDown() override {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey(historyKey);
  }
  std::unique_ptr<TSendoutsProExportConfiguration> Settings() {
    auto c = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
    c->ClientID->Value = s.ClientID;
    c->U->Value = s.UserName;
    c->P->Password = s.Password;
    c->P->Remember = true;
    return c;
  }
  // From the login step to the duplicate step.
  void ToDuplicates() {
    page->Start();
    page->NextPage();
    page->NextPage();
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsDuplicateChecking);
  }

  webtest::TNoProxy noProxy;
  testsupport::TAdvancedSettings keys;
  sendoutstest::TSendoutsStandIn s;
  std::string historyKey;
  TWizardHostForm host;
  TSendoutsProSubwizard* page = nullptr;
};

// Five sheets; the first four pass at once and the notice sheet needs the agreement box checked.
// An automatic run never finishes, yet it runs the login check once.
TEST_F(SendoutsProPage, FivePagesWithTheirCaptionsAndTheNoticeNeedsTheAgreement) {
  page->LoadConfiguration(Settings().get());
  page->Start();
  const struct {
    QWidget* sheet;
    const char* caption;
  } steps[] = {{page->tsLogin, "Login"},
               {page->tsRecordType, "Select record type"},
               {page->tsBatchDesc, "Enter export description"},
               {page->tsDuplicateChecking, "Duplicate handling"},
               {page->tsNotice, "Notice"}};
  for (const auto& step : steps) {
    ASSERT_EQ(page->CurrentPage(), step.sheet) << step.caption;
    EXPECT_EQ(page->GetStepDescription(), step.caption);
    // The loop stops on the notice sheet, because that sheet is incomplete until the agreement is
    // given.
    if (step.sheet == page->tsNotice) break;
    EXPECT_TRUE(page->IsPageComplete(step.sheet));
    page->NextPage();
  }
  EXPECT_EQ(FromQString(page->chkAgree->text()), "I agree to the above terms");
  EXPECT_FALSE(page->IsPageComplete(page->tsNotice));
  EXPECT_FALSE(page->ValidateCurrentPage());
  page->chkAgree->setChecked(true);
  EXPECT_TRUE(page->IsPageComplete(page->tsNotice));
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  // The page never goes on by itself.
  TWizardHostForm other;
  auto* fresh = TSubWizardForm::Create<TSendoutsProSubwizard>(&other);
  fresh->LoadConfiguration(Settings().get());
  fresh->AutoAdvance();
  EXPECT_FALSE(fresh->Finished);
  EXPECT_EQ(s.CountOf("CheckCredentialsHash"), 1);
}

TEST_F(SendoutsProPage, TheLoginNeedsClientAndUserAndIsTestedWithAnyPassword) {
  page->Start();
  const struct {
    const char* client;
    const char* user;
    bool complete;
  } cases[] = {{"", "ann", false}, {"Acme", " \t", false}, {" ", "ann", false}, {"Acme", "ann", true}};
  for (const auto& c : cases) {
    page->ebClientID->setText(c.client);
    page->ebUsername->setText(c.user);
    EXPECT_EQ(page->IsPageComplete(page->tsLogin), c.complete) << c.client << "/" << c.user;
  }
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  // A refused login shows its message and stays.
  page->ebClientID->setText(ToQString(s.ClientID));
  page->ebUsername->setText(ToQString(s.UserName));
  // The service rejects the empty password while it expects another, so the page shows the login
  // error and stays.
  page->ebPassword->setText("");
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), SendoutsLoginError);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  // An empty password goes to the test as it is.
  s.Password = "";
  // The "(no error)" text goes with the page moving on to the record type sheet.
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "(no error)");
  EXPECT_EQ(page->CurrentPage(), page->tsRecordType);
  // The last call carries the hash of client, user and the empty password, so an empty password is
  // sent as it is.
  EXPECT_NE(s.Calls().back().Envelope.find("<PasswordHash>" + sendoutstest::TSendoutsStandIn::Hash(s.ClientID,
                                                                                                  s.UserName, "") +
                                           "</PasswordHash>"),
            std::string::npos);
}

TEST_F(SendoutsProPage, TheFocusGoesToTheFirstBlankLoginBox) {
  // The focus goes to the first blank box among client and user, or else to the password; "Acme"
  // with " " sends it to the user name, as blanks count as empty.
  for (const auto& c : {std::make_tuple("", "", 0), std::make_tuple("", "ann", 0), std::make_tuple("Acme", " ", 1),
                        std::make_tuple("Acme", "ann", 2)}) {
    page->ebClientID->setText(std::get<0>(c));
    page->ebUsername->setText(std::get<1>(c));
    QWidget* control = page->ebClientID;
    page->ResolveFocusControl(page->tsLogin, control);
    QWidget* expected[] = {page->ebClientID, page->ebUsername, page->ebPassword};
    EXPECT_EQ(control, expected[std::get<2>(c)]) << std::get<0>(c) << "/" << std::get<1>(c);
  }
}

TEST_F(SendoutsProPage, AStoredKindInAnyCaseSelectsCandidatesAndHidesTheCompanyPanel) {
  auto config = Settings();
  // "cn " is matched after trimming and without regard to case, giving candidates (index 1), whose
  // template name is shown.
  config->RecordType->Value = "cn ";
  config->CNTemplateName->Value = "Candidate template";
  config->HMTemplateName->Value = "Manager template";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgRecordType), 1);
  EXPECT_EQ(TextOf(page->ebTemplateName), "Candidate template");
  EXPECT_EQ(FromQString(page->lblDuplicateChecking->text()), "How would you like to handle Candidate duplicates?");
  EXPECT_TRUE(page->pnlCompanyDuplicates->isHidden());
  // Index 0 is Hiring Managers: the label names them and the company panel is shown again.
  TSendoutsProSubwizard::SetItemIndex(page->rgRecordType, 0);
  EXPECT_EQ(FromQString(page->lblDuplicateChecking->text()),
            "How would you like to handle Hiring Manager duplicates?");
  EXPECT_FALSE(page->pnlCompanyDuplicates->isHidden());
  config->RecordType->Value = "HM";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgRecordType), 0);
  EXPECT_EQ(TextOf(page->ebTemplateName), "Manager template");
}

// The stored field set maps to a duplicate option: LastName 0, LastName+FirstName 1,
// Email+LastName 2, all three 3, Email 4. Empty, FirstName alone and FirstName+Email all fall back
// to 2. Skip shows as action 2 and New as company action 0.
TEST_F(SendoutsProPage, TheDuplicateStepShowsTheStoredSettingsOfTheKind) {
  RegisterSendoutsEnums();
  const struct {
    std::vector<TStringEnum*> set;
    int index;
  } cases[] = {{{seSendoutsLastName}, 0},
               {{seSendoutsLastName, seSendoutsFirstName}, 1},
               {{seSendoutsEmail, seSendoutsLastName}, 2},
               {{seSendoutsEmail, seSendoutsLastName, seSendoutsFirstName}, 3},
               {{seSendoutsEmail}, 4},
               {{}, 2},
               {{seSendoutsFirstName}, 2},
               {{seSendoutsFirstName, seSendoutsEmail}, 2}};
  for (const auto& c : cases) {
    auto config = Settings();
    for (TStringEnum* m : c.set) config->HMDupChecking->Include(m);
    config->HMDupAction->Value = seSendoutsSkip;
    config->CODupAction->Value = seSendoutsNew;
    page->LoadConfiguration(config.get());
    ToDuplicates();
    EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgDuplicateFields), c.index) << c.set.size();
    EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgDuplicateAction), 2);
    EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgCompanyDuplicateAction), 0);
  }
  // Actions: "New" 0, "Skip" 2, anything else 1.
  TStringEnum* merge = nullptr;
  // Merge is looked up by name and has no mapping of its own, like a null action.
  GetStringEnum(merge, "Merge");
  for (TStringEnum* action : {seSendoutsNew, seSendoutsAppend, merge, static_cast<TStringEnum*>(nullptr)}) {
    auto config = Settings();
    config->HMDupAction->Value = action;
    config->CODupAction->Value = action;
    page->LoadConfiguration(config.get());
    ToDuplicates();
    // Only New maps to 0; Append, Merge and null all show as 1.
    EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgDuplicateAction), action == seSendoutsNew ? 0 : 1);
    EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgCompanyDuplicateAction), action == seSendoutsNew ? 0 : 1);
  }
}

// FirstName+Email shows as option 2, so it is saved as "Email,LastName"; the unset actions show as
// 1 and are saved as Append.
TEST_F(SendoutsProPage, FirstNameAndEmailComeBackAsLastNameAndEmail) {
  auto config = Settings();
  config->HMDupChecking->Include(seSendoutsFirstName);
  config->HMDupChecking->Include(seSendoutsEmail);
  page->LoadConfiguration(config.get());
  ToDuplicates();
  page->NextPage();
  page->chkAgree->setChecked(true);
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->HMDupChecking->GetAsString(), "Email,LastName");
  EXPECT_EQ(config->HMDupAction->Value, seSendoutsAppend);
  EXPECT_EQ(config->CODupAction->Value, seSendoutsAppend);
}

// Duplicate settings are held per kind: the hiring managers' change stays in the page, while the
// saved candidate settings come from the candidate controls. Other stored values are left as they
// were.
TEST_F(SendoutsProPage, EachKindKeepsItsOwnSettingsAndCandidatesLeaveTheCompanyActionAlone) {
  auto config = Settings();
  config->RecordType->Value = "HM";
  config->HMDupChecking->Include(seSendoutsEmail);
  config->HMDupAction->Value = seSendoutsSkip;
  config->CODupAction->Value = seSendoutsNew;
  config->CNDupChecking->Include(seSendoutsLastName);
  config->CNDupAction->Value = seSendoutsNew;
  config->HMTemplateName->Value = "Manager template";
  page->LoadConfiguration(config.get());
  ToDuplicates();
  // Email alone for hiring managers is option 4.
  EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgDuplicateFields), 4);
  TSendoutsProSubwizard::SetItemIndex(page->rgDuplicateFields, 1);  // hiring managers: LastName, FirstName
  // Two steps back from the duplicate sheet reach the record type sheet.
  page->PreviousPage();
  page->PreviousPage();
  TSendoutsProSubwizard::SetItemIndex(page->rgRecordType, 1);
  page->NextPage();
  page->NextPage();
  // The candidates' own settings.
  EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgDuplicateFields), 0);
  EXPECT_EQ(TSendoutsProSubwizard::ItemIndex(page->rgDuplicateAction), 0);
  TSendoutsProSubwizard::SetItemIndex(page->rgDuplicateAction, 2);
  // The company panel is hidden for candidates, so this choice is not saved and CODupAction stays
  // New.
  TSendoutsProSubwizard::SetItemIndex(page->rgCompanyDuplicateAction, 1);  // hidden: not read
  // This step reaches the notice sheet without agreeing; the save below does not need the page to
  // be finished.
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->RecordType->Value, "CN");
  EXPECT_EQ(config->CNDupChecking->GetAsString(), "LastName");
  EXPECT_EQ(config->CNDupAction->Value, seSendoutsSkip);
  // The template box shown for the stored kind is saved into the kind chosen at the end.
  EXPECT_EQ(config->CNTemplateName->Value, "Manager template");
  EXPECT_EQ(config->HMTemplateName->Value, "Manager template");
  // The other kind stays as stored, the company action too.
  EXPECT_EQ(config->HMDupChecking->GetAsString(), "Email");
  EXPECT_EQ(config->HMDupAction->Value, seSendoutsSkip);
  EXPECT_EQ(config->CODupAction->Value, seSendoutsNew);
  // The page still holds the hiring managers' change.
  EXPECT_EQ(page->DupSettings->HMDupChecking->GetAsString(), "FirstName,LastName");
}

// Every login field, the description and its Remember flag go back and forth. With no record type
// stored the save gives "HM", and after SaveHistory the edited description and the template name
// are each stored as Item0 of their history keys.
TEST_F(SendoutsProPage, SettingsGoBothWaysAndTheHistoriesAreKept) {
  auto config = Settings();
  config->BatchDescription->Value = "Spring batch";
  config->RememberBatchDescription->Value = true;
  config->HMTemplateName->Value = "Managers";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(FromQString(page->ebClientID->text()), s.ClientID);
  EXPECT_EQ(FromQString(page->ebUsername->text()), s.UserName);
  EXPECT_EQ(FromQString(page->ebPassword->text()), s.Password);
  EXPECT_TRUE(page->chkRememberPassword->isChecked());
  EXPECT_EQ(TextOf(page->ebBatchDescription), "Spring batch");
  EXPECT_TRUE(page->chkRememberBatchDescription->isChecked());
  page->ebBatchDescription->setEditText("Summer batch");
  // Only the password's Remember flag is turned off; the password itself is still saved.
  page->chkRememberPassword->setChecked(false);
  auto saved = TPersistentConfiguration::Create<TSendoutsProExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->ClientID->Value, s.ClientID);
  EXPECT_EQ(saved->U->Value, s.UserName);
  EXPECT_EQ(saved->P->Password, s.Password);
  EXPECT_FALSE(saved->P->Remember);
  EXPECT_EQ(saved->RecordType->Value, "HM");
  EXPECT_EQ(saved->BatchDescription->Value, "Summer batch");
  EXPECT_TRUE(saved->RememberBatchDescription->Value);
  EXPECT_EQ(saved->HMTemplateName->Value, "Managers");

  page->SaveHistory();
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(historyKey + "\\BatchDescription"));
  EXPECT_EQ(reg.ReadString("Item0"), "Summer batch");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(historyKey + "\\TemplateName"));
  EXPECT_EQ(reg.ReadString("Item0"), "Managers");
}

}  // namespace sendouts_page_test
