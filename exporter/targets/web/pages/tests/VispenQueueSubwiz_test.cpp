// The Vispen Queue page as real widgets against the Vispen stand-in.

#include "exporter/targets/web/pages/VispenQueueSubwiz.h"

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "../../tests/VispenStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using vispentest::TVispenStandIn;

// Each call returns a new user name, "pageuser1", "pageuser2" and so on, from a counter shared by
// every fixture in the process, so each test starts its server for a user no earlier test used.
std::string FreshVispenPageUser() {
  static std::atomic<int> counter{0};
  return "pageuser" + std::to_string(++counter);
}

// Counts SubWizardStateChanged calls; tests read the count before and after editing a control to
// prove the page told its host.
class TVispenTestHost : public TWizardHostForm {
public:
  int StateChanges = 0;
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
};

class VispenPage : public ::testing::Test {
protected:
  // The user is set before Start so the server accepts that name, and the page is created only
  // once the server is running.
  void SetUp() override {
    standIn.User = FreshVispenPageUser();
    standIn.Start();
    page = TSubWizardForm::Create<TVispenQueueSubwizard>(&host);
  }

  TVispenStandIn standIn;
  TVispenTestHost host;
  TVispenQueueSubwizard* page = nullptr;
};

// The page shows the login sheet first; a good user and "pw" move it to the options sheet, and a
// second NextPage sets Finished.
TEST_F(VispenPage, TheLoginSheetThenTheOptionsSheet) {
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->GetStepDescription(), "Login");
  EXPECT_EQ(FromQString(page->lblPrompt->text()), "Please enter your username and password.");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  // The login sheet of this page has no proxy controls, so the proxy container must hold no line
  // edits.
  EXPECT_FALSE(page->ShowsProxySettings());
  EXPECT_TRUE(page->pnlProxyContainer->findChildren<QLineEdit*>().isEmpty());
  page->ebUsername->setText(ToQString(standIn.User));
  page->ebPassword->setText("pw");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsOptions);
  EXPECT_EQ(page->GetStepDescription(), "Options");
  EXPECT_TRUE(page->cbSubject->isEditable());
  EXPECT_FALSE(page->Finished);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

// A password or user name made only of blanks and tabs counts as empty, so only the first case is
// complete.
TEST_F(VispenPage, NextWaitsForAUserNameAndAPasswordOtherThanBlanks) {
  struct Case {
    const char* user;
    const char* password;
    bool complete;
  } cases[] = {{"jo", "pw", true}, {"jo", " \t ", false}, {"jo", "", false}, {"\t", "pw", false}, {"", "", false}};
  page->Start();
  for (const Case& c : cases) {
    // Every case changes at least one text from the previous case, so each case must raise the
    // count again.
    const int before = host.StateChanges;
    page->ebUsername->setText(c.user);
    page->ebPassword->setText(c.password);
    EXPECT_EQ(page->IsPageComplete(page->tsLogin), c.complete) << c.user << "/" << c.password;
    // ValidateCurrentPage must agree with IsPageComplete for the login sheet.
    EXPECT_EQ(page->ValidateCurrentPage(), c.complete) << c.user << "/" << c.password;
    EXPECT_GT(host.StateChanges, before);
  }
  EXPECT_TRUE(page->IsPageComplete(page->tsOptions));
  const int before = host.StateChanges;
  page->cbSubject->setEditText("News");
  EXPECT_GT(host.StateChanges, before);
  // Editing and checking texts must send nothing to the server.
  EXPECT_TRUE(standIn.Forms().empty());
}

// RaisedText runs the call and returns the message of what it raised; the refusal keeps the login
// sheet and leaves Finished false.
TEST_F(VispenPage, ARefusedLoginKeepsTheLoginSheetWithTheMessage) {
  page->Start();
  page->ebUsername->setText(ToQString(standIn.User));
  page->ebPassword->setText("wrong");
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "Invalid username or password");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_FALSE(page->Finished);
}

// The page logs in, the export then runs with the saved settings, and the server must see one
// login for both.
TEST_F(VispenPage, TheExportAfterThePageReusesItsLogin) {
  page->Start();
  page->ebUsername->setText(ToQString(standIn.User));
  page->ebPassword->setText("pw");
  page->chkRememberPassword->setChecked(true);
  page->NextPage();
  page->cbSubject->setEditText("Hello");
  page->NextPage();
  ASSERT_TRUE(page->Finished);
  auto config = TPersistentConfiguration::Create<TVispenQueueExportConfiguration>();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->U->Value, standIn.User);
  EXPECT_EQ(config->P->Password, "pw");
  EXPECT_TRUE(config->P->Remember);
  EXPECT_EQ(config->Subject->Value, "Hello");

  TTovaContactTree tree;
  tree.NewContact(nullptr)->AddEmail("ann@x.example");
  TExportPluginWrapper wrapper(std::make_unique<TVispenQueueExportPlugin>());
  wrapper.TargetConfiguration = config.get();
  wrapper.SetContactTree(&tree);
  wrapper.BeginExport();
  wrapper.Export();
  wrapper.Cleanup();
  EXPECT_EQ(standIn.Logins().size(), 1u);
  ASSERT_EQ(standIn.Queues().size(), 1u);
  // The subject typed on the options sheet reaches the queued item as "subject1".
  EXPECT_EQ(standIn.Queues()[0].Value("subject1"), "Hello");
  EXPECT_EQ(wrapper.PeopleExported, 1);

  // Settings back into another page.
  TVispenTestHost other;
  // A page on a separate host must show the saved settings again.
  auto* again = TSubWizardForm::Create<TVispenQueueSubwizard>(&other);
  again->LoadConfiguration(config.get());
  EXPECT_EQ(again->GetUsername(), standIn.User);
  EXPECT_EQ(again->GetPassword(), "pw");
  EXPECT_TRUE(again->GetRememberPassword());
  EXPECT_EQ(FromQString(again->cbSubject->currentText()), "Hello");
}

// The key ends with this fixture's address so parallel runs do not share it; the key is deleted at
// the end.
TEST_F(VispenPage, TheSubjectHistoryKeepsTheLatest24) {
  const std::string key = "Software\\Velmora Technologies\\Exporter\\History Lists\\vispen test " +
                          std::to_string(reinterpret_cast<uintptr_t>(this));
  page->HistoryKey = key;
  page->SetHistoryEnabled(true);
  // After 30 saves only 24 items are kept, the newest first, so Item0 is "Subject 29".
  for (int i = 0; i < 30; ++i) {
    page->cbSubject->setEditText(ToQString("Subject " + std::to_string(i)));
    page->SaveHistory();
  }
  {
    // The read-only registry object is scoped so it is closed before the key is deleted below.
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly(key + "\\Subject"));
    EXPECT_EQ(reg.ReadInteger("Count"), 24);
    EXPECT_EQ(reg.ReadString("Item0"), "Subject 29");
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.DeleteKey(key);
}

}  // namespace
