// The SugarCRM page as real widgets against the SugarCRM stand-in.

#include "exporter/targets/web/pages/SugarCRMSubwiz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "../../tests/SugarSoapStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrAsyncModal.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace {

using sugartest::TSugarSoapStandIn;

class SugarCRMPage : public ::testing::Test {
protected:
  void SetUp() override {
    s.Users.push_back({"ann", "secret", "u-ann", ""});
    s.Users.push_back({"zed", "secret", "u-zed", "export_limit=0"});
    s.Modules = {"Home", "Accounts", "Contacts", "Leads", "Users"};
    s.ModuleFields["Accounts"] = {{"industry_c", "varchar", "Industry"},
                                  {"a_very_long_custom_field_name_indeed_c", "varchar", ""}};
    s.ModuleFields["Contacts"] = {{"nick_c", "varchar", "Nickname"}};
    s.ModuleFields["Leads"] = {{"source_c", "varchar", "Source"}};
    s.Start();
    page = TSubWizardForm::Create<TSugarCRMSubwizard>(&host);
    // The history key is made unique by the fixture's address, so registry histories from separate
    // tests never mix. TearDown deletes the key.
    historyKey = "Software\\Velmora Technologies\\Exporter\\History Lists\\SugarCRM test " +
                 std::to_string(reinterpret_cast<uintptr_t>(this));
    page->HistoryKey = historyKey;
    page->SetHistoryEnabled(true);
    page->DataFolder = dir.path();
    // The host is shown at a fixed size so the page's widgets get real geometry and can paint.
    host.resize(600, 400);
    host.show();
    // Information messages are collected in shown instead of being displayed. This lets the
    // connection tests check "Success." or check that nothing was shown. TearDown removes the
    // hook.
    SetShowInformationHook([this](const std::string& m) { shown.push_back(m); });
  }
  void TearDown() override {
    SetShowInformationHook(nullptr);
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey(historyKey);
  }
  // Settings for ann on the stand-in.
  std::unique_ptr<TSugarCRMExportConfiguration> Settings(const std::string& user = "ann") {
    auto c = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
    c->URL->Value = s.Url();
    c->U->Value = user;
    c->P->Password = "secret";
    c->P->Remember = true;
    return c;
  }
  void SelectModule(const char* Module) { page->cbModule->setCurrentIndex(page->cbModule->findText(Module)); }
  // From the login step to the custom-field step with the module.
  void ToCustomFields(const char* Module) {
    page->Start();
    page->NextPage();
    SelectModule(Module);
    page->NextPage();
    if (page->CurrentPage() == page->tsLeadOptions) page->NextPage();
    page->NextPage();
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsCustomFields);
  }
  // Column 0 of the custom field model holds both FieldLabel and FieldName. RowOf returns -1 when
  // no row has the key.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (int r = 0; r < page->CustomFieldsModel->rowCount(); ++r)
      labels.push_back(page->CustomFieldsModel->Text(page->CustomFieldsModel->index(r, 0), "FieldLabel"));
    return labels;
  }
  int RowOf(const std::string& Key) {
    for (int r = 0; r < page->CustomFieldsModel->rowCount(); ++r)
      if (page->CustomFieldsModel->Text(page->CustomFieldsModel->index(r, 0), "FieldName") == Key) return r;
    return -1;
  }
  // Writes through the model's setData on column 1, the value column. This is the same path as a
  // user's edit, so trimming, cutting and history apply.
  void Type(const std::string& Key, const std::string& Value) {
    const int row = RowOf(Key);
    ASSERT_GE(row, 0) << Key;
    ASSERT_TRUE(page->CustomFieldsModel->setData(page->CustomFieldsModel->index(row, 1), ToQString(Value)));
  }

  TSugarSoapStandIn s;
  std::string historyKey;
  ostest::TempDir dir;
  TWizardHostForm host;
  TSugarCRMSubwizard* page = nullptr;
  std::vector<std::string> shown;
};

// The loop stops at 8 steps, so a path that never reaches the finish fails the expectation instead
// of hanging. Each case reloads the settings and restarts from Login.
TEST_F(SugarCRMPage, TheModuleDecidesThePath) {
  struct Case {
    const char* module;
    std::vector<std::string> steps;  // after the module step, up to the finish
    bool customFields;
  } cases[] = {
      {"Contacts", {"Specify export description", "Advanced options", "Specify custom fields (optional)"}, true},
      {"Leads",
       {"Lead creation options", "Specify export description", "Advanced options", "Specify custom fields (optional)"},
       true},
  };
  for (const Case& c : cases) {
    page->LoadConfiguration(Settings().get());
    page->Start();
    EXPECT_EQ(page->GetStepDescription(), "Login");
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsModule) << c.module;
    EXPECT_EQ(page->GetStepDescription(), "Specify target module");
    std::vector<std::string> modules;
    for (int i = 0; i < page->cbModule->count(); ++i) modules.push_back(FromQString(page->cbModule->itemText(i)));
    EXPECT_EQ(modules, (std::vector<std::string>{"Contacts", "Leads"}));
    SelectModule(c.module);
    std::vector<std::string> steps;
    while (!page->Finished && steps.size() < 8) {
      page->NextPage();
      if (!page->Finished) steps.push_back(page->GetStepDescription());
    }
    EXPECT_EQ(steps, c.steps) << c.module;
    EXPECT_EQ(page->HasCustomFields(), c.customFields);
  }
}

// The sheet needs an address and a username that is not blank, but it does not need a password.
// zed passes that check, and only the sign-in raises the refusal, its two lines joined by "\r".
// Both failures leave the page on tsLogin.
TEST_F(SugarCRMPage, TheLoginStepNeedsAddressAndUserAndAnExportingUser) {
  page->Start();
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebURL->setEditText(ToQString(s.Url()));
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("zed");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  page->ebPassword->setText("secret");
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }),
            "Exporting to this database is prohibited for this user.\rPlease see your SugarCRM administrator.");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  page->ebUsername->setText("ann");
  page->ebPassword->setText("wrong");
  EXPECT_NE(webtest::RaisedText([&] { page->NextPage(); }), "(no error)");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
}

// A run finishes only if every step it reaches needs nothing typed. A description must be
// remembered or blank. Custom values must be remembered or absent. Otherwise the run stops on the
// first step that needs input.
TEST_F(SugarCRMPage, TheAutomaticRunGoesAsFarAsTheRememberedSettingsAllow) {
  struct Case {
    const char* what;
    bool rememberPassword;
    const char* description;
    bool rememberDescription;
    std::vector<std::string> customValues;
    bool rememberCustom;
    bool finished;
    const char* stoppedOn;  // when not finished
  } cases[] = {
      {"everything remembered", true, "Batch 7", true, {"Contacts:nick_c=Al"}, true, true, ""},
      {"blank description, no custom values", true, "", false, {}, false, true, ""},
      {"a description not remembered", true, "Batch 7", false, {}, true, false, "Specify export description"},
      {"custom values not remembered", true, "", false, {"Contacts:nick_c=Al"}, false, false,
       "Specify custom fields (optional)"},
      {"password not remembered", false, "", false, {}, true, false, "Login"},
  };
  for (const Case& c : cases) {
    auto settings = Settings();
    settings->P->Remember = c.rememberPassword;
    // The module is stored in lowercase. ChosenModule returns it as stored, while the combo still
    // selects the "Contacts" item.
    settings->TargetModule->Value = "contacts";
    settings->BatchDescription->Text = c.description;
    settings->BatchDescription->Remember = c.rememberDescription;
    for (const std::string& v : c.customValues) settings->CustomFields->Items.Add(v);
    settings->RememberCustomFieldSetup->Value = c.rememberCustom;
    page->LoadConfiguration(settings.get());
    page->AutoAdvance();
    EXPECT_EQ(page->Finished, c.finished) << c.what;
    if (!c.finished) {
      EXPECT_EQ(page->GetStepDescription(), c.stoppedOn) << c.what;
    }
    EXPECT_EQ(page->ChosenModule(), "contacts");
    // Only a successful login fills the module combo, so the combo is checked only when the
    // password was remembered.
    if (c.rememberPassword) {
      EXPECT_EQ(FromQString(page->cbModule->currentText()), "Contacts") << c.what;
    }
  }
  // A login the server refuses stops the run quietly on the login step.
  delete page;
  page = TSubWizardForm::Create<TSugarCRMSubwizard>(&host);
  auto wrong = Settings();
  wrong->P->Password = "wrong";
  page->LoadConfiguration(wrong.get());
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
}

TEST_F(SugarCRMPage, CustomFieldsOfTheModuleAndTheAccountsCutToTheGridWidths) {
  page->LoadConfiguration(Settings().get());
  ToCustomFields("Leads");
  // The Accounts rows come first, then the chosen module's rows.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Accounts:Industry", "Accounts:a_very_long_custom_fiel",
                                                "Leads:Source"}));
  EXPECT_EQ(RowOf("Accounts:a_very_long_custom_fiel"), 1);
  // 70 'v's with two trailing spaces are stored as exactly 64 'v's: the spaces are trimmed and the
  // text is cut.
  Type("Leads:source_c", std::string(70, 'v') + "  ");
  EXPECT_EQ(page->CustomFieldsModel->Text(page->CustomFieldsModel->index(2, 0), "FieldValue"), std::string(64, 'v'));
  Type("Accounts:industry_c", "  Retail ");
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  // CustomValues holds one "FieldName=value" line per row that has a value, each ended by "\r\n".
  // The cut long field has no value, so it is left out.
  EXPECT_EQ(page->CustomValues().Text(), "Accounts:industry_c=Retail\r\n" + std::string("Leads:source_c=") +
                                             std::string(64, 'v') + "\r\n");
  auto saved = Settings();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->CustomFields->Items.Count(), 2);
  EXPECT_EQ(saved->TargetModule->Value, "Leads");

  // Another module keeps the accounts' fields and the value typed for them.
  page->PreviousPage();
  page->PreviousPage();
  page->PreviousPage();
  page->PreviousPage();
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsModule);
  SelectModule("Contacts");
  page->NextPage();
  page->NextPage();
  page->NextPage();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Accounts:Industry", "Accounts:a_very_long_custom_fiel",
                                                "Contacts:Nickname"}));
  // Changing the module kept "Retail" in the Accounts row.
  EXPECT_EQ(page->CustomFieldsModel->Text(page->CustomFieldsModel->index(0, 0), "FieldValue"), "Retail");
  // Clear-all empties both the grid's values and CustomValues.
  page->actClearAllCustom->trigger();
  EXPECT_EQ(page->CustomValues().Count(), 0);
  EXPECT_EQ(page->CustomFieldsModel->Text(page->CustomFieldsModel->index(0, 0), "FieldValue"), "");
}

TEST_F(SugarCRMPage, BackFromTheModuleStepSignsInAgainOnlyForChangedTexts) {
  page->LoadConfiguration(Settings().get());
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsModule);
  const int logins = s.CountOf("login");
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  page->NextPage();
  EXPECT_EQ(s.CountOf("login"), logins);  // the cached session of the same texts
  page->PreviousPage();
  page->ebPassword->setText("changed");
  EXPECT_NE(webtest::RaisedText([&] { page->NextPage(); }), "(no error)");
  EXPECT_EQ(s.CountOf("login"), logins + 1);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(s.CallsOf("login").back().Args.at("user_auth.password"), sugartest::Md5Upper("changed"));
}

// Matching is case-insensitive, and the stored spelling is kept. First gives [First], Second gives
// [Second, First], and "first" moves First back to the top, giving [First, Second]. The repeat
// changes nothing.
TEST_F(SugarCRMPage, FieldHistoryKeepsTheLatestOnTopAndSavesAtMost24) {
  page->LoadConfiguration(Settings().get());
  ToCustomFields("Contacts");
  Type("Contacts:nick_c", "First");
  Type("Contacts:nick_c", "Second");
  Type("Contacts:nick_c", "first");
  Type("Contacts:nick_c", "first");
  ASSERT_NE(page->FieldHistory("Contacts:nick_c"), nullptr);
  EXPECT_EQ(page->FieldHistory("Contacts:nick_c")->Values.Text(), "First\r\nSecond\r\n");
  // ValueItems offers the history of the field in the current row.
  page->gridCustomFields->setCurrentIndex(page->CustomFieldsModel->index(RowOf("Contacts:nick_c"), 1));
  EXPECT_EQ(page->ValueItems(), (QStringList{"First", "Second"}));
  // With 30 values, the newest is saved first, and only 24 are kept: Item0 is "Value 29" and
  // Item23 is "Value 6".
  for (int i = 0; i < 30; ++i) Type("Accounts:industry_c", "Value " + std::to_string(i));
  page->SaveHistory();

  // Each field's history is saved under its own subkey, "CustomField" plus the field key, with a
  // Count and Item0 onward.
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(page->HistoryKey + "\\CustomFieldAccounts:industry_c"));
  EXPECT_EQ(reg.ReadInteger("Count"), 24);
  EXPECT_EQ(reg.ReadString("Item0"), "Value 29");
  EXPECT_EQ(reg.ReadString("Item23"), "Value 6");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(page->HistoryKey + "\\CustomFieldContacts:nick_c"));
  EXPECT_EQ(reg.ReadInteger("Count"), 2);
  EXPECT_EQ(reg.ReadString("Item0"), "First");
  reg.CloseKey();

  // A new visit of the grid reads the histories back.
  page->PreviousPage();
  page->NextPage();
  ASSERT_NE(page->FieldHistory("Accounts:industry_c"), nullptr);
  EXPECT_EQ(page->FieldHistory("Accounts:industry_c")->Values.Count(), 24);
}

// Loading matches the stored texts without regard to spaces or case. " billing " checks
// rbCompanyAddress[1] and is saved as "Billing". "no accounts" is saved as "No accounts".
// TargetListID is not carried over, so it is saved empty.
TEST_F(SugarCRMPage, SettingsGoBothWays) {
  auto settings = Settings();
  settings->TargetModule->Value = "Leads";
  settings->CompanyAddressTarget->Value = " billing ";
  settings->LeadCreate->Value = "no accounts";
  settings->DuplicateCheckLevel->Value = "Minimal";
  settings->BatchDescription->Text = "Batch";
  settings->BatchDescription->Remember = true;
  settings->TargetListID->Text = "l-1";
  page->LoadConfiguration(settings.get());
  EXPECT_TRUE(page->rbCompanyAddress[1]->isChecked());
  EXPECT_TRUE(page->rbLeadCreate[1]->isChecked());
  EXPECT_TRUE(page->rbDuplicateCheckLevel[1]->isChecked());
  page->Start();
  // The module combo is filled only after the login, so the stored "Leads" shows only after
  // NextPage.
  page->NextPage();
  EXPECT_EQ(FromQString(page->cbModule->currentText()), "Leads");
  auto saved = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->URL->Value, s.Url());
  EXPECT_EQ(saved->U->Value, "ann");
  EXPECT_EQ(saved->P->Password, "secret");
  EXPECT_TRUE(saved->P->Remember);
  EXPECT_EQ(saved->CompanyAddressTarget->Value, "Billing");
  EXPECT_EQ(saved->LeadCreate->Value, "No accounts");
  EXPECT_EQ(saved->DuplicateCheckLevel->Value, "Minimal");
  EXPECT_EQ(saved->BatchDescription->Text, "Batch");
  EXPECT_EQ(saved->TargetListID->Text, "");
  EXPECT_EQ(saved->TargetModule->Value, "Leads");
}

// Success is reported through the information hook and leaves a session cached under the URL, user
// and password. A refused login raises an error starting with the prefix shown, and adds no
// message.
TEST_F(SugarCRMPage, ConnectionTestTellsSuccessAndFailure) {
  page->LoadConfiguration(Settings().get());
  page->actTestConnectionExecute();
  EXPECT_EQ(shown, (std::vector<std::string>{"Success."}));
  EXPECT_NE(GetSugarCRMSession(s.Url(), "ann", "secret"), nullptr);
  page->ebPassword->setText("wrong");
  const std::string error = webtest::RaisedText([&] { page->actTestConnectionExecute(); });
  EXPECT_EQ(error.rfind("Error connecting to SugarCRM:\r\n\r\nError: Invalid Login.", 0), 0u) << error;
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SugarCRMPage, ACancelledConnectionTestShowsNothingAndOutlivesThePage) {
  s.StallOn = {"login"};
  page->ebURL->setEditText(ToQString(s.Url()));
  page->ebUsername->setText("ann");
  page->ebPassword->setText("secret");
  std::atomic<bool> stalled{false};
  testsupport::WhenModalShows([&](QWidget* w) {
    stalled = s.WaitUntilStalled();
    if (auto* dialog = qobject_cast<TAsyncModalDialog*>(w)) dialog->btnCancel->click();
  });
  EXPECT_EQ(webtest::RaisedText([&] { page->actTestConnectionExecute(); }), "(no error)");
  EXPECT_TRUE(stalled);
  EXPECT_TRUE(shown.empty());
  // The wizard closes right after the Cancel.
  delete page;
  page = nullptr;
  // Cancel also ended the worker's request: the sign-in, which holds the connection cache until
  // it returns, lets go of it without the server ever answering, and keeps no session.
  {
    TConnectionCacheLock cache;
    EXPECT_EQ(cache->Find(MakeCacheKey4("SugarCRM", s.Url(), "ann", "secret")), nullptr);
  }
  // Releasing the held request after the page is gone must still produce no message.
  s.Release();
  EXPECT_TRUE(shown.empty());
}

// Stands for the user while a wait box shows: a timer of the main thread that counts its ticks,
// repaints the box's running bar each time, and once ten ticks have passed and the stand-in
// holds the sign-in, presses the box's Cancel and keeps the box's text.
class TWaitBoxUser {
public:
  // Ticks every 20 ms on the main thread, so each tick shows that the thread is still running its
  // event loop while the box is modal.
  explicit TWaitBoxUser(TSugarSoapStandIn& Server) {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, &Server] {
      ++Ticks;
      auto* box = qobject_cast<TAsyncModalDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      box->WaitingGradient->repaint();
      ++Paints;
      if (Ticks < 10 || Cancelled || !Server.WaitUntilStalled()) return;
      BoxText = FromQString(box->lblMessage->text());
      Cancelled = true;
      box->btnCancel->click();
    });
    FTimer.start();
  }
  int Ticks = 0;
  int Paints = 0;
  bool Cancelled = false;
  std::string BoxText;

private:
  QTimer FTimer;
};

// The user waited with the main thread running, watching the box with Text, then cancelled.
void ExpectCancelledWaitBox(const TWaitBoxUser& User, const std::string& Text) {
  EXPECT_TRUE(User.Cancelled);
  EXPECT_GE(User.Ticks, 10);
  // At least 5 repaints of the running bar out of 10 or more ticks shows that the box stayed up
  // and was painted while waiting.
  EXPECT_GE(User.Paints, 5);
  EXPECT_EQ(User.BoxText, Text);
}

bool SessionCached(const TSugarSoapStandIn& Server) {
  // Taking the cache waits for a sign-in still under way.
  TConnectionCacheLock cache;
  return cache->Find(MakeCacheKey4("SugarCRM", Server.Url(), "ann", "secret")) != nullptr;
}

// While the connection test waits for a server that does not answer, the main thread goes on
// running its timers and painting; Cancel in the wait box ends the wait and the request.
TEST_F(SugarCRMPage, TheConnectionTestKeepsTheMainThreadRunningUntilCancel) {
  // The stall is set before the test starts, so the login request waits until Cancel. Afterwards
  // no session is cached and nothing was shown.
  s.StallOn = {"login"};
  page->LoadConfiguration(Settings().get());
  TWaitBoxUser user(s);
  EXPECT_EQ(webtest::RaisedText([&] { page->actTestConnectionExecute(); }), "(no error)");
  ExpectCancelledWaitBox(user, "Testing connection");
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(SessionCached(s));
  s.Release();
}

// The sign-in of the login step waits for the server in a box with Cancel while the main thread
// goes on; Cancel leaves the user on the login step with nothing signed in.
TEST_F(SugarCRMPage, TheLoginStepSignsInBehindAWaitBoxWithCancel) {
  page->LoadConfiguration(Settings().get());
  page->Start();
  // The stall is set after Start, since loading and starting do not sign in. Cancel makes NextPage
  // raise "Operation aborted" and keeps the page on tsLogin.
  s.StallOn = {"login"};
  TWaitBoxUser user(s);
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "Operation aborted");
  ExpectCancelledWaitBox(user, "Logging in...");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_FALSE(SessionCached(s));
  s.Release();
}

}  // namespace
