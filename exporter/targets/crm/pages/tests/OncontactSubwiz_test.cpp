// The OnContact pages offscreen, on the SQLite stand-in of the OnContact database, with the SQL
// Server instances offered by a fake enumerator and the local profile in a scratch folder.
#include "exporter/targets/crm/pages/OncontactSubwiz.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/crm/tests/OnContactStandIn.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "platform/ado/enumerator.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrAsyncModal.h"
#include "ui/uiStrings.h"

namespace oncontact_page_test {

using oncontacttest::TOnContactStandIn;

// ANN's password is "secret", BOB's "pw".
const char kOncPageData[] =
    "INSERT INTO onca_user (user_code, password_value, active) VALUES ('ANN', 'EHlcplzPeqyisM+fpqJzU2HDXe4=', 'Y');\n"
    "INSERT INTO onca_user (user_code, password_value, active) VALUES ('BOB', 'lqHU1Lh8876vJAGulFz4an+Bk+o=', 'Y');\n"
    "INSERT INTO onca_user (user_code, password_value, active) VALUES ('cy', '', 'Y');\n"
    "INSERT INTO onca_source VALUES ('WEB', 'Web site', 'Y');\n"
    "INSERT INTO onca_source VALUES ('TRADE', 'Trade show', 'Y');\n"
    "INSERT INTO onca_campaign (campaign_code, description, active) VALUES ('SPRING', 'Spring mailing', 'Y');\n"
    "INSERT INTO onca_campaign (campaign_code, description, active) VALUES ('FALL', ' ', 'Y');\n"
    "INSERT INTO onca_list VALUES ('A', 'Alpha', 'Y');\n"
    "INSERT INTO onca_company_type VALUES ('VENDOR', 'Vendor', 'Y');\n"
    "INSERT INTO onca_company_type VALUES ('SUPP', 'Vendor', 'Y');\n"
    "INSERT INTO onca_company_type VALUES ('CUST', 'customer', 'Y');\n";

// Reports each given name as a data source whose name and description are both that name.
// Registered under the enumerator name the server list reads, it decides which servers the page
// offers.
class TOncFakeEnumerator : public ado::TSourcesEnumerator {
public:
  explicit TOncFakeEnumerator(std::vector<std::string> Names) : FNames(std::move(Names)) {}
  ado::TRowSet GetSourcesRowset() override {
    std::vector<ado::TSourceRow> rows;
    for (const std::string& n : FNames) rows.push_back({n, n, "", ado::DBSOURCETYPE_DATASOURCE, false});
    return ado::SourcesRowset(rows);
  }

private:
  std::vector<std::string> FNames;
};

// Logs each busy-cursor begin and end in call order, so tests can check the calls are paired and
// nested.
class TOncBusyHost : public TWizardHostForm {
public:
  void BeginBusy(const std::string&) override { Busy.push_back("begin"); }
  void EndBusy() override { Busy.push_back("end"); }
  std::vector<std::string> Busy;
};

// Returns the text of every list item in list order, or with `CheckedOnly` only the ticked ones.
std::vector<std::string> OncItems(const QListWidget* List, bool CheckedOnly = false) {
  std::vector<std::string> out;
  for (int i = 0; i < List->count(); i++)
    if (!CheckedOnly || List->item(i)->checkState() == Qt::Checked) out.push_back(FromQString(List->item(i)->text()));
  return out;
}

std::vector<std::string> OncItems(const QComboBox* Combo) {
  std::vector<std::string> out;
  for (int i = 0; i < Combo->count(); i++) out.push_back(FromQString(Combo->itemText(i)));
  return out;
}

// Finds the first item whose text matches exactly, or `nullptr` when none does.
QListWidgetItem* OncItem(QListWidget* List, const std::string& Text) {
  for (int i = 0; i < List->count(); i++)
    if (FromQString(List->item(i)->text()) == Text) return List->item(i);
  return nullptr;
}

// Each test gets a fresh SQLite-backed CRM database filled with `kOncPageData`, an empty server
// offer, stored settings pointing at that database, and a page hosted by `host`.
class OncontactPage : public ::testing::Test {
protected:
  void SetUp() override {
    // Every test here talks to the database through the SQLite ODBC driver, so setup stops when
    // the driver library is missing.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    standIn = std::make_unique<TOnContactStandIn>(odbc);
    standIn->Execute(kOncPageData);
    // Registering an empty offer first keeps server discovery away from the real network.
    Offer({});
    config->Server->Value = "SQLSRV01";
    config->DatabaseName->Value = standIn->DataSource();
    // The stored user is lowercase "ann". The login shows the name as "ANN", and the password
    // "secret" is ANN's.
    config->U->Value = "ann";
    config->P->Password = "secret";
    page = TSubWizardForm::Create<TOncontactSubwizard>(&host);
    host.resize(640, 400);
  }
  void TearDown() override {
    // Undoes what the tests register: the fake enumerator, the cached server list, the open
    // databases, and any `ONCDIR` value a profile test wrote to the environment key.
    ado::UnregisterEnumerator("SQLOLEDB Enumerator");
    ResetSQLServerList();
    FreeOnContactDatabases();
    TRegistry reg;
    if (reg.OpenKey("Environment", false)) reg.DeleteValue("ONCDIR");
  }
  // The servers the network offers, enumerated afresh.
  void Offer(std::vector<std::string> Names) {
    // The reset clears the server list the page reads, so the newly registered names are the ones
    // it sees next.
    ado::RegisterEnumerator("SQLOLEDB Enumerator", std::make_shared<TOncFakeEnumerator>(std::move(Names)));
    ResetSQLServerList();
  }
  // Writes a profile file whose connect string names `Server` and `Database`, then points `ONCDIR`
  // at the scratch folder. The page proposes that server and database when it starts.
  void WriteProfile(const std::string& Server, const std::string& Database) {
    ostest::WriteFile(dir / "oncontact.cfg",
                      "<?xml version=\"1.0\"?>\n<OnContactConfig><Profiles><Profile><Connect_String>SERVER=" + Server +
                          ";Database=" + Database + "</Connect_String></Profile></Profiles></OnContactConfig>\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Environment", true));
    reg.WriteString("ONCDIR", dir.path());
  }
  // Loads the settings and starts the page as the wizard does the first time.
  void Open() {
    // Follows the wizard's first-time order: load the settings, prepare, load the history lists,
    // then start on the first page.
    page->LoadConfiguration(config.get());
    ASSERT_TRUE(page->Prepare());
    page->LoadHistory();
    page->Start();
  }
  // The message box a call shows, answered with OK.
  std::string MessageOf(const std::function<void()>& Call) { return FromQString(testsupport::MessageBoxTextOf(Call)); }
  // The message Next fails with; empty when it moves on.
  std::string NextFails() {
    // A failed Next surfaces as an `Exception`, and its `Message` is the text checked against.
    try {
      page->NextPage();
    } catch (const Exception& e) {
      return e.Message;
    }
    return "";
  }

  testsupport::TAdvancedSettings settings;
  testsupport::TOdbcTestEnvironment odbc;
  // The stand-in's schema is with the target's own test data.
  ostest::ScopedEnv data{"VELMORA_TEST_DATA", ONCONTACT_TEST_DATA};
  std::unique_ptr<TOnContactStandIn> standIn;
  ostest::TempDir dir;
  std::unique_ptr<TOnContactExportConfiguration> config =
      TPersistentConfiguration::Create<TOnContactExportConfiguration>();
  TOncBusyHost host;
  TOncontactSubwizard* page = nullptr;
};

// With no profile, the server is proposed only when exactly one offered name has the instance
// ONCONTACT, in any case. Two such names, or an instance that merely starts with it
// ("ONCONTACTX"), leave the box empty. A profile always wins and supplies its database, "Sales"
// instead of "oncontact".
TEST_F(OncontactPage, TheServerProposedIsTheProfilesOrTheOnlyOneOfOnContact) {
  const struct {
    std::vector<std::string> Offered;
    bool Profile;
    std::string Server, Database;
  } cases[] = {
      {{"HOST1\\ONCONTACT", "host2\\oncontact", "HOST3"}, false, "", "oncontact"},
      {{"HOST1\\ONCONTACT", "HOST3"}, false, "HOST1\\ONCONTACT", "oncontact"},
      {{"HOST1\\ONCONTACTX", "HOST3"}, false, "", "oncontact"},
      {{"HOST1\\ONCONTACT", "host2\\oncontact"}, true, "PSRV\\ONCONTACT", "Sales"},
      {{"HOST1\\ONCONTACT"}, true, "PSRV\\ONCONTACT", "Sales"},
  };
  for (const auto& c : cases) {
    Offer(c.Offered);
    if (c.Profile) WriteProfile("PSRV\\ONCONTACT", "Sales");
    // Each case uses a new page and an empty configuration, so no stored server hides the
    // proposal.
    auto* fresh = TSubWizardForm::Create<TOncontactSubwizard>(&host);
    auto empty = TPersistentConfiguration::Create<TOnContactExportConfiguration>();
    fresh->LoadConfiguration(empty.get());
    ASSERT_TRUE(fresh->Prepare());
    fresh->LoadHistory();
    fresh->Start();
    EXPECT_EQ(FromQString(fresh->cbServer->currentText()), c.Server) << c.Offered.size() << c.Profile;
    EXPECT_EQ(FromQString(fresh->cbDatabaseName->currentText()), c.Database) << c.Offered.size() << c.Profile;
    EXPECT_EQ(fresh->CurrentPage(), fresh->tsLogin);
    // The offered servers are items of the box, the profile's first.
    std::vector<std::string> expected = c.Offered;
    if (c.Profile) expected.insert(expected.begin(), "PSRV\\ONCONTACT");
    EXPECT_EQ(OncItems(fresh->cbServer), expected);
    delete fresh;
  }
  // A stored server is kept.
  Offer({"HOST1\\ONCONTACT"});
  Open();
  EXPECT_EQ(FromQString(page->cbServer->currentText()), "SQLSRV01");
}

// The login page is complete only when the server, the user and the database are all more than
// blanks; the password may be empty. Focus goes to the first gap, checked in the order server,
// user, password, so with everything filled it lands on the password.
TEST_F(OncontactPage, TheLoginPageNeedsServerUserAndDatabaseAndFocusesWhatIsMissing) {
  Open();
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ann");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  QWidget* focus = nullptr;
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebPassword);
  page->ebPassword->clear();
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin)) << "the password may be empty";
  page->ebUsername->setText(" \t");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebUsername);
  page->cbServer->setEditText("  ");
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->cbServer);
  page->ebUsername->setText("ann");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->cbServer->setEditText("SQLSRV01");
  page->cbDatabaseName->setEditText("");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  // None of the later pages has required fields.
  for (QWidget* p : {page->tsGroups, page->tsPrimaryUser, page->tsUsers, page->tsOptions})
    EXPECT_TRUE(page->IsPageComplete(p));
}

TEST_F(OncontactPage, AFailedLoginKeepsTheLoginPage) {
  Open();
  page->ebPassword->setText("wrong");
  EXPECT_EQ(NextFails(), "Incorrect username or password");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  // The page's busy cursor around the login, and the wait's around the part that waits for the
  // server: both are taken back.
  EXPECT_EQ(host.Busy, (std::vector<std::string>{"begin", "begin", "end", "end"})) << "the busy cursor is taken back";

  page->cbDatabaseName->setEditText("NoSuchDataSource");
  const std::string message = NextFails();
  const std::string start = "An error occurred while attempting to connect to server SQLSRV01:\r\n";
  // The message starts with the fixed prefix, which names the server, followed by at least some
  // driver text.
  EXPECT_EQ(message.substr(0, start.size()), start);
  EXPECT_GT(message.size(), start.size());
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);

  // The password is right, the export right is not there.
  page->cbDatabaseName->setEditText(ToQString(standIn->DataSource()));
  page->ebPassword->setText("secret");
  // Making ANN a member of group 6, with the name inserted here, revokes her export right. The
  // right password then still fails.
  standIn->Execute(
      "INSERT INTO onca_group VALUES (6, 'Velmora Prohibit Export', 'Y');\n"
      "INSERT INTO onca_group_user VALUES (6, 'ANN');");
  EXPECT_EQ(NextFails(), "Export rights for this user have been disabled.\r\nSee your system administrator.");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
}

// Logging in moves to the categories page and capitalises the user name. With no prohibiting
// groups, all three New buttons are enabled.
TEST_F(OncontactPage, TheCreateRightsEnableTheNewButtons) {
  Open();
  page->ebUsername->setText("ann");
  ASSERT_EQ(NextFails(), "");
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ANN");
  for (QPushButton* b : {page->btnNewSource, page->btnNewCampaign, page->btnNewListCode}) EXPECT_TRUE(b->isEnabled());

  // One group per New button is inserted, with ANN in each. Going back and pressing Next again
  // repeats the login, so the rights are read afresh and each button is disabled without its
  // caption changing.
  standIn->Execute(
      "INSERT INTO onca_group VALUES (1, 'Velmora Prohibit Create List', 'Y');\n"
      "INSERT INTO onca_group VALUES (2, 'Velmora Prohibit Create Source', 'Y');\n"
      "INSERT INTO onca_group VALUES (3, 'Velmora Prohibit Create Campaign', 'Y');\n"
      "INSERT INTO onca_group_user VALUES (1, 'ANN');\nINSERT INTO onca_group_user VALUES (2, 'ANN');\n"
      "INSERT INTO onca_group_user VALUES (3, 'ANN');");
  page->PreviousPage();
  ASSERT_EQ(NextFails(), "");
  for (QPushButton* b : {page->btnNewSource, page->btnNewCampaign, page->btnNewListCode}) {
    EXPECT_FALSE(b->isEnabled()) << FromQString(b->objectName());
    EXPECT_EQ(FromQString(b->text()), "New...");
  }
}

// The stored "trade; gone" ticks TRADE, matching case-insensitively, because sources are
// remembered. "gone" has no code and is dropped. Items are listed by code, and the blank
// description of FALL shows the code alone.
TEST_F(OncontactPage, TheCategoryListsShowTheCodesAndKeepTheTicks) {
  config->Sources->Text = "trade; gone";
  config->Sources->Remember = true;
  config->Campaigns->Text = "FALL";
  config->Campaigns->Remember = false;  // not remembered: not ticked
  Open();
  ASSERT_EQ(NextFails(), "");
  EXPECT_EQ(page->GetStepDescription(), "Select categories for records");
  EXPECT_EQ(OncItems(page->lbSources), (std::vector<std::string>{"TRADE (Trade show)", "WEB (Web site)"}));
  EXPECT_EQ(OncItems(page->lbSources, true), std::vector<std::string>{"TRADE (Trade show)"});
  EXPECT_EQ(OncItems(page->lbCampaigns), (std::vector<std::string>{"FALL", "SPRING (Spring mailing)"}));
  EXPECT_TRUE(OncItems(page->lbCampaigns, true).empty());
  EXPECT_EQ(OncItems(page->lbListCodes), std::vector<std::string>{"A (Alpha)"});

  // A double click toggles the tick; Clear removes every tick of its list.
  page->SCLListDblClick(OncItem(page->lbCampaigns, "FALL"));
  page->SCLListDblClick(OncItem(page->lbListCodes, "A (Alpha)"));
  page->SCLListDblClick(nullptr);
  page->btnClearSources->click();
  EXPECT_TRUE(OncItems(page->lbSources, true).empty());
  page->SCLListDblClick(OncItem(page->lbSources, "WEB (Web site)"));
  // Next turns the ticked items into semicolon-free code texts: WEB, FALL and A.
  page->NextPage();
  EXPECT_EQ(page->SourcesText, "WEB");
  EXPECT_EQ(page->CampaignsText, "FALL");
  EXPECT_EQ(page->ListCodesText, "A");
  // Back rebuilds the lists from the texts.
  page->PreviousPage();
  EXPECT_EQ(OncItems(page->lbCampaigns, true), std::vector<std::string>{"FALL"});
}

// `AskNewCode` stands in for the dialog and records each caption with its length limit (10). An
// existing source code is reported in a message box; new codes are inserted into the database and
// listed unticked, in code order, while existing ticks stay.
TEST_F(OncontactPage, NewCodesAreAddedUntickedAndAnExistingSourceIsReported) {
  Open();
  ASSERT_EQ(NextFails(), "");
  OncItem(page->lbSources, "TRADE (Trade show)")->setCheckState(Qt::Checked);
  std::vector<std::string> asked;
  std::string code = "WEB";
  page->AskNewCode = [&](std::string& Code, std::string& Description, const std::string& Caption, int MaxLength) {
    asked.push_back(Caption + "/" + std::to_string(MaxLength));
    Code = code;
    Description = "Something";
    return true;
  };
  EXPECT_EQ(MessageOf([&] { page->btnNewSource->click(); }), "Source code WEB already exists");
  EXPECT_EQ(OncItems(page->lbSources), (std::vector<std::string>{"TRADE (Trade show)", "WEB (Web site)"}));
  EXPECT_EQ(OncItems(page->lbSources, true), std::vector<std::string>{"TRADE (Trade show)"});

  code = "FAIR";
  page->btnNewSource->click();
  EXPECT_EQ(OncItems(page->lbSources),
            (std::vector<std::string>{"FAIR (Something)", "TRADE (Trade show)", "WEB (Web site)"}));
  EXPECT_EQ(OncItems(page->lbSources, true), std::vector<std::string>{"TRADE (Trade show)"});
  code = "NEWC";
  page->btnNewCampaign->click();
  EXPECT_NE(OncItem(page->lbCampaigns, "NEWC (Something)"), nullptr);
  // A list that exists already: nothing changes and nothing is said.
  code = "A";
  page->btnNewListCode->click();
  EXPECT_EQ(OncItems(page->lbListCodes), std::vector<std::string>{"A (Alpha)"});
  EXPECT_EQ(asked, (std::vector<std::string>{"Add new source/10", "Add new source/10", "Add new campaign/10",
                                             "Add new list/10"}));
  EXPECT_EQ(standIn->Rows("SELECT source_code, description FROM onca_source WHERE source_code = 'FAIR'"),
            std::vector<std::string>{"FAIR|Something"});
  // A cancelled dialog creates nothing.
  page->AskNewCode = [](std::string&, std::string&, const std::string&, int) { return false; };
  page->btnNewSource->click();
  EXPECT_EQ(page->lbSources->count(), 3);
}

// The stored user is "ann". Stored secondary users of exactly "ANN", or none at all, are replaced
// by the new login BOB. A list of several ("ANN;cy") and the lowercase "ann" are kept as stored,
// so here only the capitalised stored name counts as equal.
TEST_F(OncontactPage, StoredSecondaryUsersEqualToTheStoredUserNameFollowTheNewLogin) {
  const struct {
    std::string Stored;
    std::string Expected;
  } cases[] = {{"ANN", "BOB"}, {"", "BOB"}, {"ANN;cy", "ANN;cy"}, {"ann", "ann"}};
  for (const auto& c : cases) {
    config->Users->Text = c.Stored;
    config->Users->Remember = true;
    page->LoadConfiguration(config.get());
    ASSERT_TRUE(page->Prepare());
    page->Start();
    page->ebUsername->setText("bob");
    page->ebPassword->setText("pw");
    ASSERT_EQ(NextFails(), "") << c.Stored;
    EXPECT_EQ(page->UsersText, c.Expected) << c.Stored;
    // BOB is the primary user when he is among them.
    EXPECT_EQ(page->SelectedPrimaryUser, c.Expected == "BOB" ? "BOB" : "") << c.Stored;
  }
}

// The stored primary "bob" selects BOB among the database users, listed after "None" in table
// order. The secondary list leaves BOB out and ticks ANN and cy from the stored "ANN;BOB;CY",
// matching CY without regard to case.
TEST_F(OncontactPage, ThePrimaryUserIsLeftOutOfTheSecondaryUsers) {
  config->PrimaryUser->Value = "bob";
  config->Users->Text = "ANN;BOB;CY";
  config->Users->Remember = true;
  Open();
  ASSERT_EQ(NextFails(), "");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsPrimaryUser);
  EXPECT_EQ(page->GetStepDescription(), "");
  EXPECT_EQ(OncItems(page->cbPrimaryUser), (std::vector<std::string>{"None", "ANN", "BOB", "cy"}));
  EXPECT_EQ(FromQString(page->cbPrimaryUser->currentText()), "BOB");
  page->chkSecondaryUsers->setChecked(true);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsUsers);
  EXPECT_EQ(page->GetStepDescription(), "Select users");
  EXPECT_EQ(OncItems(page->lbUsers), (std::vector<std::string>{"ANN", "cy"}));
  EXPECT_EQ(OncItems(page->lbUsers, true), (std::vector<std::string>{"ANN", "cy"}));
  // Reset ticks only the logged-in user ANN and rewrites `UsersText` to match.
  page->btnResetUserList->click();
  EXPECT_EQ(page->UsersText, "ANN");
  EXPECT_EQ(OncItems(page->lbUsers, true), std::vector<std::string>{"ANN"});
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsOptions);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->PrimaryUser->Value, "BOB");
  EXPECT_EQ(config->Users->Text, "ANN");
}

// Choosing "None" as primary unticks the secondary-users box, so Next skips the users page and
// goes straight to the options. Saving then clears the stored users and the primary user.
TEST_F(OncontactPage, WithoutSecondaryUsersTheOptionsPageFollowsAndTheStoredOnesAreCleared) {
  config->Users->Text = "ANN;BOB";
  config->Users->Remember = true;
  config->CompanyType->Value = "cust";
  Open();
  ASSERT_EQ(NextFails(), "");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsPrimaryUser);
  EXPECT_EQ(FromQString(page->cbPrimaryUser->currentText()), "ANN");
  page->cbPrimaryUser->setCurrentIndex(0);
  EXPECT_FALSE(page->chkSecondaryUsers->isChecked());
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsOptions);
  EXPECT_EQ(page->GetStepDescription(), "Options");
  // Two types of one description: only the first is offered.
  EXPECT_EQ(OncItems(page->cbCompanyType), (std::vector<std::string>{"None", "customer", "Vendor"}));
  EXPECT_EQ(FromQString(page->cbCompanyType->currentText()), "customer");
  page->cbCompanyType->setCurrentIndex(2);
  page->NextPage();
  ASSERT_TRUE(page->Finished);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Users->Text, "");
  EXPECT_EQ(config->PrimaryUser->Value, "");
  EXPECT_EQ(config->CompanyType->Value, "VENDOR");
  // The login name is saved as the page shows it, capitalised, along with the server and database
  // that were used.
  EXPECT_EQ(config->U->Value, "ANN");
  EXPECT_EQ(config->Server->Value, "SQLSRV01");
  EXPECT_EQ(config->DatabaseName->Value, standIn->DataSource());
}

// `AutoAdvance` moves on by itself only past pages whose values are remembered. Without a
// remembered password it stays on login. With password, sources and campaigns remembered but list
// codes not, it stops on the categories page.
TEST_F(OncontactPage, TheUnattendedRunStopsOnTheLoginAndCategoriesPagesUnlessRemembered) {
  config->P->Remember = false;
  page->LoadConfiguration(config.get());
  ASSERT_TRUE(page->Prepare());
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);

  config->P->Remember = true;
  config->Sources->Remember = true;
  config->Campaigns->Remember = true;
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_FALSE(page->Finished);

  // Once the list codes are remembered too, the run finishes, and the stored "a" is saved back as
  // "A".
  config->ListCodes->Remember = true;
  config->ListCodes->Text = "a";
  page->LoadConfiguration(config.get());
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->ListCodes->Text, "A");
  EXPECT_TRUE(config->P->Remember);
}

// The customization file sets the corporate-mode flag. The "[KVCM]" prefix appears in step
// descriptions only once a login has succeeded, and after that on the login page as well.
TEST_F(OncontactPage, TheCorporateMarkerFollowsASuccessfulLogin) {
  const std::string customization = dir / "custom.cfg";
  ostest::WriteFile(customization, "GLOBAL.VelmoraCorporateMode=1\r\n");
  settings.Values["Oncontact.Customization.ConfigFile"] = customization;
  Open();
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  page->ebPassword->setText("wrong");
  EXPECT_NE(NextFails(), "");
  EXPECT_EQ(page->GetStepDescription(), "Enter login information") << "the database is not the page's yet";
  page->ebPassword->setText("secret");
  ASSERT_EQ(NextFails(), "");
  EXPECT_EQ(page->GetStepDescription(), "[KVCM] Select categories for records");
  page->PreviousPage();
  EXPECT_EQ(page->GetStepDescription(), "[KVCM] Enter login information");
}

// `SaveHistory` writes each box's current value as `Item0` under a subkey named after the box. A
// new page loading the same key gets SQLSRV01 as its only server item.
TEST_F(OncontactPage, TheServerAndDatabaseBoxesKeepTheirHistory) {
  page->SetHistoryEnabled(true);
  page->HistoryKey = "Software\\Velmora Technologies\\Exporter\\History Lists\\Oncontact";
  Open();
  page->SaveHistory();
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"Server", "SQLSRV01"},
                                    {"DatabaseName", standIn->DataSource()}}) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(page->HistoryKey + "\\" + name)) << name;
    EXPECT_EQ(reg.ReadString("Item0"), value) << name;
  }
  auto again = TSubWizardForm::Create<TOncontactSubwizard>(&host);
  again->SetHistoryEnabled(true);
  again->HistoryKey = page->HistoryKey;
  again->LoadHistory();
  EXPECT_EQ(OncItems(again->cbServer), std::vector<std::string>{"SQLSRV01"});
  delete again;
}

// The description is added in parentheses only when it is more than blanks. Blank or empty
// descriptions leave just the code.
TEST(OncontactCodeCaptions, TheDescriptionInParenthesesWhenItIsMoreThanBlanks) {
  EXPECT_EQ(OncontactCodeCaption("WEB", "Web site"), "WEB (Web site)");
  EXPECT_EQ(OncontactCodeCaption("WEB", " \t"), "WEB");
  EXPECT_EQ(OncontactCodeCaption("WEB", ""), "WEB");
}

// A database server that takes the connection and never answers: the login waits on a worker
// behind the wait box while the main thread's timer keeps firing and the box repaints. The
// connection's own time-out ends the wait with the page's message; Cancel pressed meanwhile ends
// it as aborted once the connection has given up, leaving the user on the login page.
TEST_F(OncontactPage, ALoginToASilentServerWaitsBehindTheWaitBox) {
  if (testsupport::TOdbcTestEnvironment::DriverLibrary("psqlodbca.so").empty())
    GTEST_SKIP() << "no PostgreSQL ODBC driver (odbc-postgresql)";
  // The silent data source accepts the connection but never answers, so the login can end only by
  // the connection time-out or by Cancel.
  odbc.AddSilentDataSource("OncSilent");
  Open();
  page->ebPassword->setText("secret");
  page->cbDatabaseName->setEditText("OncSilent");
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "time-out");
    host.Busy.clear();
    int paints = 0;
    std::string boxText;
    bool cancelled = false;
    testsupport::TMainThreadWatch watch;
    // Runs on each timer tick while a modal is up and ignores anything but the wait box. It forces
    // a repaint and counts it, records the box text, and clicks Cancel once, at the tenth tick or
    // later, when cancelling.
    watch.OnModal = [&](QWidget* modal, int tick) {
      auto* box = qobject_cast<TAsyncModalDialog*>(modal);
      if (!box) return;
      box->WaitingGradient->repaint();
      ++paints;
      boxText = FromQString(box->lblMessage->text());
      if (cancel && !cancelled && tick >= 10) {
        cancelled = true;
        box->btnCancel->click();
      }
    };
    const auto start = std::chrono::steady_clock::now();
    const std::string message = NextFails();
    const auto took = std::chrono::steady_clock::now() - start;
    watch.Stop();
    if (cancel) {
      EXPECT_TRUE(cancelled);
      EXPECT_EQ(message, "Operation aborted");
    } else {
      const std::string begin = "An error occurred while attempting to connect to server SQLSRV01:\r\n";
      EXPECT_EQ(message.substr(0, begin.size()), begin);
      EXPECT_NE(message.find("timeout expired"), std::string::npos) << message;
    }
    EXPECT_EQ(boxText, "Connecting...");
    EXPECT_EQ(page->CurrentPage(), page->tsLogin);
    // The busy cursors nest and unwind the same way on a time-out or a cancel as on a wrong
    // password.
    EXPECT_EQ(host.Busy, (std::vector<std::string>{"begin", "begin", "end", "end"}));
    // The connection's time-out is 15 seconds; the main thread ran all along.
    EXPECT_GE(took, std::chrono::seconds(10));
    // At least 50 ticks, with no gap between ticks reaching a second, shows the main thread was
    // never blocked during the wait.
    EXPECT_GE(watch.Ticks, 50);
    // Cancel closes the box at the tenth tick; the timer goes on until the connection gives up.
    EXPECT_GE(paints, cancel ? 10 : 25);
    EXPECT_LT(watch.Longest, std::chrono::seconds(1));
  }
}

}  // namespace oncontact_page_test
