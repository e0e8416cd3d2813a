// The PCRecruiter ASP page as real widgets; its database list and login check go to the xmlio
// stand-in.

#include "exporter/targets/web/pages/PCRASPSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../tests/PcrAspStandIn.h"
#include "exporter/forms/tests/LoginFocusChecks.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"
#include "exporter/targets/web/tests/WebTestBed.h"
#include "exporter/targets/web/tests/WebTestBed.h"

namespace pcrasp_page_test {

std::vector<std::string> Items(const QComboBox* c) {
  std::vector<std::string> out;
  // The item texts in list order, so a whole combo box compares as one vector.
  for (int i = 0; i < c->count(); ++i) out.push_back(FromQString(c->itemText(i)));
  return out;
}

class PCRASPPage : public ::testing::Test {
protected:
  void SetUp() override {
    // The database list is reset before and after each test, so a list kept from an earlier test
    // cannot change what a page shows.
    ResetPCRASPLists();
    s.Start();
    page = TSubWizardForm::Create<TPCRASPSubwizard>(&host);
    host.resize(600, 400);
    host.show();
  }
  void TearDown() override { ResetPCRASPLists(); }
  // Settings that let every sheet pass: database "Main", user "ann", a remembered password and a
  // remembered description.
  std::unique_ptr<TPCRASPConfiguration> Settings() {
    auto c = TPersistentConfiguration::Create<TPCRASPConfiguration>();
    c->URL->Value = s.SiteUrl();
    c->SelectedDatabase->Value = "Main";
    c->U->Value = "ann";
    c->P->Password = "Secret";
    c->P->Remember = true;
    c->BatchDescription->Value = "Spring";
    c->RememberDescription->Value = true;
    return c;
  }

  webtest::TNoProxy noProxy;
  pcrtest::TPcrAspStandIn s;
  TWizardHostForm host;
  TPCRASPSubwizard* page = nullptr;
};

// Three sheets in order; leaving the URL sheet fetches the databases and leaving the login sheet
// runs one SQL query, which is the whole call log.
TEST_F(PCRASPPage, ThreeSheetsWithTheirCaptionsTheProxyPanelAndTheSettingsBackAndForth) {
  page->LoadConfiguration(Settings().get());
  EXPECT_NE(page->pnlProxy->findChild<QPushButton*>(), nullptr);
  page->Start();
  const struct {
    QWidget* sheet;
    const char* caption;
  } steps[] = {{page->tsURL, "Specify URL"}, {page->tsLogin, "Login"}, {page->tsDescription, "Specify export description"}};
  for (const auto& step : steps) {
    ASSERT_EQ(page->CurrentPage(), step.sheet) << step.caption;
    EXPECT_EQ(page->GetStepDescription(), step.caption);
    EXPECT_TRUE(page->IsPageComplete(step.sheet));
    page->NextPage();
  }
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(s.Actions(), (std::vector<std::string>{"getdatabases", "sqlquery"}));
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  // The database is picked from a fixed list, while the URL box is editable and also keeps a
  // history.
  EXPECT_FALSE(page->cbDatabaseName->isEditable());
  EXPECT_TRUE(page->ebURL->isEditable());

  auto saved = TPersistentConfiguration::Create<TPCRASPConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->URL->Value, s.SiteUrl());
  EXPECT_EQ(saved->SelectedDatabase->Value, "Main");
  EXPECT_EQ(saved->U->Value, "ann");
  EXPECT_EQ(saved->P->Password, "Secret");
  EXPECT_TRUE(saved->P->Remember);
  EXPECT_EQ(saved->BatchDescription->Value, "Spring");
  EXPECT_TRUE(saved->RememberDescription->Value);

  // A blank URL or user name makes its own sheet incomplete, while the description sheet stays
  // complete.
  const struct {
    QWidget* sheet;
    std::function<void()> blank;
  } checks[] = {{page->tsURL, [&] { page->ebURL->setEditText(" "); }},
                {page->tsLogin, [&] { page->ebUsername->setText("\t"); }}};
  for (const auto& c : checks) {
    c.blank();
    EXPECT_FALSE(page->IsPageComplete(c.sheet));
  }
  EXPECT_TRUE(page->IsPageComplete(page->tsDescription));
}

// The database is chosen in this order: the remembered name, matched without regard to case
// ("main" picks "Main"); then the name the service selects; then the first item. A selection of
// "default database" shows the "DEFAULT DATABASE" entry as "odbc", and an unknown selection such
// as "Missing" or an empty one falls to "Main".
TEST_F(PCRASPPage, TheChosenDatabaseFallsBackToTheServicesThenToTheFirst) {
  const struct {
    const char* remembered;
    std::vector<std::string> listed;
    const char* selected;
    const char* chosen;
  } cases[] = {
      {"main", {"Main", "DEFAULT DATABASE", "Archive"}, "Archive", "Main"},
      {"Gone", {"Main", "DEFAULT DATABASE", "Archive"}, "Archive", "Archive"},
      {"Gone", {"Main", "DEFAULT DATABASE", "Archive"}, "default database", "odbc"},
      {"Gone", {"Main", "Archive"}, "", "Main"},
      {"", {"Main", "Archive"}, "Missing", "Main"},
  };
  for (const auto& c : cases) {
    // Each case uses its own service with its own list and selection, and the settings are pointed
    // at that service's URL.
    pcrtest::TPcrAspStandIn fresh;
    fresh.Databases = c.listed;
    fresh.SelectedDB = c.selected;
    fresh.Start();
    auto settings = Settings();
    settings->URL->Value = fresh.SiteUrl();
    settings->SelectedDatabase->Value = c.remembered;
    page->LoadConfiguration(settings.get());
    page->Start();
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsLogin);
    EXPECT_EQ(FromQString(page->cbDatabaseName->currentText()), c.chosen) << c.remembered << "/" << c.selected;
    // Going back lets the next case load new settings and start again.
    page->PreviousPage();
  }
}

TEST_F(PCRASPPage, GoingBackKeepsTheChosenDatabaseAndChecksNoLogin) {
  page->LoadConfiguration(Settings().get());
  page->Start();
  page->NextPage();
  // Index 2 in the service's default list is Archive.
  page->cbDatabaseName->setCurrentIndex(2);
  page->ebPassword->setText("wrong");
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsURL);
  // Going back records the choice in SelectedDatabase without checking the login: no sqlquery was
  // sent.
  EXPECT_EQ(page->SelectedDatabase, "Archive");
  EXPECT_EQ(s.CountOf("sqlquery"), 0);
  // Forward again: the list comes from the process's list, with the choice kept.
  page->NextPage();
  EXPECT_EQ(FromQString(page->cbDatabaseName->currentText()), "Archive");
  // The database count is still 1, so the second visit to the login sheet did not ask the service
  // again.
  EXPECT_EQ(s.CountOf("getdatabases"), 1);
  // A refused login keeps the sheet.
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "An error occurred while logging in:\r\nCode: 7 - Login failed\r\n"
                                                  "User ann cannot log in to Archive.pcr7");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  // The URL sheet is the one entry in the page history, so the page can still go back after the
  // refusal.
  EXPECT_EQ(page->StackCount(), 1);
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsURL);
}

TEST_F(PCRASPPage, AnEmptyListChoosesNothingAndLeavingForwardNamesTheEmptyDatabase) {
  s.Databases = {};
  s.SelectedDB = "";
  page->LoadConfiguration(Settings().get());
  page->Start();
  page->NextPage();
  EXPECT_EQ(page->cbDatabaseName->count(), 0);
  // With no items the combo box has index -1, and the error names the database as an empty string
  // after the colon.
  EXPECT_EQ(page->cbDatabaseName->currentIndex(), -1);
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "Invalid database name: ");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
}

TEST_F(PCRASPPage, AListThatCannotBeHadKeepsTheSheetAndIsAskedForAgain) {
  // The first database list fails with a server error; the next one is served.
  s.FailDatabaseLists = 1;
  page->LoadConfiguration(Settings().get());
  page->Start();
  EXPECT_EQ(webtest::RaisedText([&] { page->NextPage(); }), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(page->CurrentPage(), page->tsURL);
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(Items(page->cbDatabaseName), (std::vector<std::string>{"Main", "odbc", "Archive"}));
  // A failed list is not kept: the second NextPage asks again, which makes two requests.
  EXPECT_EQ(s.CountOf("getdatabases"), 2);
}

// An automatic run stops on the login sheet when the password is not remembered, before any login
// query; with the full settings it finishes after exactly one query.
TEST_F(PCRASPPage, TheAutomaticRunStopsOnTheLoginWithoutARememberedPassword) {
  auto settings = Settings();
  settings->P->Remember = false;
  page->LoadConfiguration(settings.get());
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(s.CountOf("sqlquery"), 0);

  TWizardHostForm other;
  auto* fresh = TSubWizardForm::Create<TPCRASPSubwizard>(&other);
  fresh->LoadConfiguration(Settings().get());
  fresh->AutoAdvance();
  EXPECT_TRUE(fresh->Finished);
  // The count is 1 because both pages use the same service and the first page sent no query.
  EXPECT_EQ(s.CountOf("sqlquery"), 1);
}

TEST_F(PCRASPPage, AGivenUserNameSendsTheFocusToThePassword) {
  page->Start();
  loginfocustest::ExpectAGivenUserNameSendsTheFocusToThePassword(page);
  QWidget* other = page->ebURL;
  // On the URL sheet the proposed focus control is left as given.
  page->ResolveFocusControl(page->tsURL, other);
  EXPECT_EQ(other, page->ebURL);
}

TEST_F(PCRASPPage, TheAddressAndDescriptionKeepTheirHistories) {
  // The pointer to the test object makes the registry key unique to this run, and the key is
  // deleted at the end.
  const std::string key = "Software\\Velmora Technologies\\Exporter\\History Lists\\PCRASP test " +
                          std::to_string(reinterpret_cast<uintptr_t>(this));
  TWizardHostForm other;
  auto* fresh = TSubWizardForm::Create<TPCRASPSubwizard>(&other);
  fresh->HistoryKey = key;
  fresh->SetHistoryEnabled(true);
  fresh->LoadConfiguration(Settings().get());
  fresh->Start();
  fresh->NextPage();
  fresh->NextPage();
  fresh->NextPage();
  ASSERT_TRUE(fresh->Finished);
  fresh->SaveHistory();
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Each history holds one item after a single finished run: the URL and the description "Spring".
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"URL", s.SiteUrl()}, {"Description", "Spring"}}) {
    ASSERT_TRUE(reg.OpenKeyReadOnly(key + "\\" + name)) << name;
    EXPECT_EQ(reg.ReadInteger("Count"), 1) << name;
    EXPECT_EQ(reg.ReadString("Item0"), value) << name;
    reg.CloseKey();
  }
  reg.DeleteKey(key);
}

}  // namespace pcrasp_page_test
