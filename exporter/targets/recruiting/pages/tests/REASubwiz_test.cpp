// The REA pages offscreen: the server list with the REA client's settings, the teams of a
// login, the team page's checks, and the normaliser scheme the wizard asks the page for.
#include "exporter/targets/recruiting/pages/REASubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "exporter/core/Normalizer.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/forms/tests/WizardEndTestBed.h"
#include "testing/support/os_test_helpers.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "exporter/targets/recruiting/Tova_REA.h"
#include "platform/ado/enumerator.h"
#include "platform/registry.h"
#include "ui/uiStrings.h"

namespace rea_page_test {

// The key where the REA client keeps its server and user name. It is deleted around every test so
// that no client is present unless Client writes one.
const char* const ClientKey = "Software\\REA\\REA9\\Connection";

// Three sources for the server list: two REA9 instances that differ only in case, and one bare
// host name.
class TREAServers : public ado::TSourcesEnumerator {
public:
  ado::TRowSet GetSourcesRowset() override {
    return ado::SourcesRowset({{"HOSTA\\REA9", "HOSTA\\REA9", "", ado::DBSOURCETYPE_DATASOURCE, false},
                               {"hostb\\rea9", "hostb\\rea9", "", ado::DBSOURCETYPE_DATASOURCE, false},
                               {"HOSTC", "HOSTC", "", ado::DBSOURCETYPE_DATASOURCE, false}});
  }
};

std::vector<std::string> Items(QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); i++) items.push_back(FromQString(Combo->itemText(i)));
  return items;
}

// Runs Body and returns the message of an Exception it throws, or "" when nothing is thrown. Other
// exception types are not caught.
std::string Raised(const std::function<void()>& Body) {
  try {
    Body();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

class REAPage : public ::testing::Test {
protected:
  void SetUp() override {
    // The list is reset before the fake enumerator is registered, so the page fills it from these
    // three sources only.
    ResetSQLServerList();
    ado::RegisterEnumerator("SQLOLEDB Enumerator", std::make_shared<TREAServers>());
    {
      TRegistry reg;
      reg.DeleteKey(ClientKey);
    }
    settings = TPersistentConfiguration::Create<TREAExportConfiguration>();
    // The page is made without a host form.
    page = TSubWizardForm::Create<TREASubwizard>(nullptr);
  }
  void TearDown() override {
    delete page;
    ado::UnregisterEnumerator("SQLOLEDB Enumerator");
    // Workers filling the server list are waited for before the list is reset and the key deleted.
    WaitForSQLServerWorkers(30000);
    ResetSQLServerList();
    TRegistry reg;
    reg.DeleteKey(ClientKey);
  }
  void Client(const char* Server, const char* User) {
    TRegistry reg;
    // The key is created when missing.
    ASSERT_TRUE(reg.OpenKey(ClientKey, true));
    reg.WriteString("Server", Server);
    reg.WriteString("UserName", User);
  }
  void Open() {
    // The configuration is loaded first, then Prepare must succeed, then history is loaded, and
    // only then does Start fill the page.
    page->LoadConfiguration(settings.get());
    ASSERT_TRUE(page->Prepare());
    page->LoadHistory();
    page->Start();
  }
  // A login with "<everyone>" and two teams, the second without the right to add.
  void Teams() {
    // Each team points back to the fixture's connection, whose Teams vector owns it.
    auto add = [this](const char* Key, const char* Name, bool CanAdd) {
      auto team = std::make_unique<TREAUserTeamConnection>();
      team->GroupKey = Key;
      team->DisplayName = Name;
      team->CanAddContacts = CanAdd;
      team->UserConnection = &connection;
      connection.Teams.push_back(std::move(team));
    };
    add("", "<everyone>", true);
    add("{A0000000-0000-0000-0000-000000000001}", "Sales", true);
    add("{A0000000-0000-0000-0000-000000000002}", "Viewers", false);
  }

  std::unique_ptr<TREAExportConfiguration> settings;
  TREAUserConnection connection;
  TREASubwizard* page = nullptr;
};

TEST_F(REAPage, ControlsCaptionsAndTitles) {
  EXPECT_EQ(page->objectName(), "REASubwizard");
  // These captions and modes are checked before Open, so they come from building the page alone.
  EXPECT_EQ(FromQString(page->Label4->text()), "Please enter your login information.");
  EXPECT_EQ(FromQString(page->Label2->text()), "Server Name:");
  EXPECT_EQ(FromQString(page->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page->cbServerName->isEditable());
  EXPECT_FALSE(page->cbTeams->isEditable());
  Open();
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->cbServerName->setEditText("HOSTC");
  // A user name of blanks counts as empty.
  page->ebUsername->setText("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("ann");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  QWidget* focus = nullptr;
  // Focus goes to the password once a user name is filled in, and back to the user name when it is
  // empty.
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebPassword);
  page->ebUsername->setText("");
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebUsername);
}

TEST_F(REAPage, TwoREAServersAndNoClientLeaveTheServerEmpty) {
  Open();
  EXPECT_EQ(Items(page->cbServerName), (std::vector<std::string>{"HOSTA\\REA9", "hostb\\rea9", "HOSTC"}));
  // Two of the listed servers are REA9 instances, so neither is guessed and no client names one.
  // Both fields stay empty.
  EXPECT_EQ(FromQString(page->cbServerName->currentText()), "");
  EXPECT_EQ(FromQString(page->ebUsername->text()), "");
}

TEST_F(REAPage, OneREAServerIsTakenWhenTheClientNamesNone) {
  page->cbServerName->addItem("HOSTC");
  page->cbServerName->addItem("HOSTD\\rea9");
  // Of the two entries, only HOSTD\rea9 is an REA9 instance, and that single one is taken.
  page->PrefillServerName();
  EXPECT_EQ(FromQString(page->cbServerName->currentText()), "HOSTD\\rea9");
}

TEST_F(REAPage, TheClientsServerIsListedFirstAndPrefilled) {
  Client("CLIENTSRV\\REA9", "bob");
  Open();
  // The client's server is put in front of the enumerated ones and prefilled. Its user name fills
  // the login.
  EXPECT_EQ(Items(page->cbServerName),
            (std::vector<std::string>{"CLIENTSRV\\REA9", "HOSTA\\REA9", "hostb\\rea9", "HOSTC"}));
  EXPECT_EQ(FromQString(page->cbServerName->currentText()), "CLIENTSRV\\REA9");
  EXPECT_EQ(FromQString(page->ebUsername->text()), "bob");
}

TEST_F(REAPage, SettingsLoadAndSave) {
  settings->ServerName->Value = "SRV";
  settings->U->Value = "ann";
  settings->P->Password = "pw";
  settings->P->Remember = true;
  settings->TeamID->Value = "{A0000000-0000-0000-0000-000000000001}";
  Client("CLIENTSRV", "bob");
  Open();
  // The stored server and user win over the client's values. The stored TeamID becomes the page's
  // selected team key.
  EXPECT_EQ(FromQString(page->cbServerName->currentText()), "SRV");  // the stored server wins
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ann");
  EXPECT_TRUE(page->chkRememberPassword->isChecked());
  EXPECT_EQ(page->SelectedTeamKey, "{A0000000-0000-0000-0000-000000000001}");
  auto out = TPersistentConfiguration::Create<TREAExportConfiguration>();
  // The password is saved as typed, blanks included.
  page->ebPassword->setText(" pw2 ");
  page->SaveConfiguration(out.get());
  EXPECT_EQ(out->ServerName->Value, "SRV");
  EXPECT_EQ(out->U->Value, "ann");
  EXPECT_EQ(out->P->Password, " pw2 ");
  EXPECT_TRUE(out->P->Remember);
  EXPECT_EQ(out->TeamID->Value, "{A0000000-0000-0000-0000-000000000001}");
}

TEST_F(REAPage, TeamsOfTheLogin) {
  Teams();
  struct Case {
    const char* Stored;
    int Selected;
  } cases[] = {{"", 0},
               {"a0000000000000000000000000000001", 1},  // braces, dashes and case aside
               {"{A0000000-0000-0000-0000-00000000FFFF}", 0}};  // a team the user lost
  for (const Case& c : cases) {
    page->SelectedTeamKey = c.Stored;
    page->FillTeams(connection);
    EXPECT_EQ(Items(page->cbTeams), (std::vector<std::string>{"<everyone>", "Sales", "Viewers"}));
    EXPECT_EQ(page->cbTeams->currentIndex(), c.Selected) << c.Stored;
  }
}

TEST_F(REAPage, TheTeamPageChecksTheChoice) {
  Open();
  page->GoToPage(page->tsTeam);
  EXPECT_EQ(page->GetStepDescription(), "Select team");
  EXPECT_FALSE(page->IsPageComplete(page->tsTeam));
  // With no teams filled in, NextPage throws and the page stays incomplete.
  EXPECT_EQ(Raised([this] { page->NextPage(); }), "No team is selected");
  Teams();
  page->FillTeams(connection);
  // Index 2 is Viewers, which may not add contacts. The page refuses it and stays on the team
  // page. Sales at index 1 finishes.
  page->cbTeams->setCurrentIndex(2);
  EXPECT_EQ(Raised([this] { page->NextPage(); }), "You are not allowed to add contacts to this team.");
  EXPECT_EQ(page->CurrentPage(), page->tsTeam);
  EXPECT_FALSE(page->Finished);
  page->cbTeams->setCurrentIndex(1);
  EXPECT_EQ(Raised([this] { page->NextPage(); }), "");
  EXPECT_TRUE(page->Finished);
}

TEST_F(REAPage, BackFromTheTeamPageKeepsTheChoice) {
  Open();
  Teams();
  page->FillTeams(connection);
  page->GoToPage(page->tsTeam);
  page->cbTeams->setCurrentIndex(1);
  // Going back keeps the combo's choice in SelectedTeamKey, and refilling the list selects it
  // again.
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->SelectedTeamKey, "{A0000000-0000-0000-0000-000000000001}");
  // A new login's list keeps the choice.
  page->FillTeams(connection);
  EXPECT_EQ(page->cbTeams->currentIndex(), 1);
  auto out = TPersistentConfiguration::Create<TREAExportConfiguration>();
  page->SaveConfiguration(out.get());
  EXPECT_EQ(out->TeamID->Value, "{A0000000-0000-0000-0000-000000000001}");
}

TEST_F(REAPage, AFailedLoginStaysOnTheLoginPage) {
  Open();
  // A server name of blanks counts as empty. The login fails before any connection, and the page
  // stays put.
  page->cbServerName->setEditText("  ");
  page->ebUsername->setText("ann");
  EXPECT_EQ(Raised([this] { page->NextPage(); }), "Server name can not be blank.");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
}

void REAOnly(TExporterFactory& Factory) {
  // Only the REA exporter is registered, under id 85. The wizard and the configuration below look
  // it up by that id.
  Factory.RegisterExporter(85, ConfigurationClassOf<TREAExportConfiguration>(), SubwizardClassOf<TREASubwizard>(),
                           "REA", nullptr, TExporterClass{});
}

// The real wizard run to its end through the REA pages, with a login already in the connection
// cache, so that the wizard itself asks the page for its normaliser scheme.
class REAWizardEnd : public wizardendtest::TWizardEndTest {
protected:
  void SetUp() override {
    // The normaliser is cleared first, and the factory is built with the REA exporter alone.
    DoneXELTNormalizer();
    InitExporterFactory(REAOnly);
    GetExporterFactory();
    login.Server = "REASRV";
    login.UserName = "ann";
    login.Password = "secret";
    auto connection = std::make_unique<TREAUserConnection>();
    connection->SetSettings(login);  // sets the connection string only
    auto everyone = std::make_unique<TREAUserTeamConnection>();
    everyone->DisplayName = "<everyone>";
    everyone->CanAddContacts = true;
    everyone->UserConnection = connection.get();
    connection->Teams.push_back(std::move(everyone));
    // The connection is marked initialized with one team that can add contacts. It is placed in
    // the cache under the login's key, where the wizard's login step can find it.
    connection->Initialized = true;
    TConnectionCacheLock lock;
    lock->Replace(login.GetCacheKey(), std::move(connection));
  }
  void TearDown() override {
    // The form goes first, then the cached connection is removed, then the normaliser is cleared.
    form.reset();
    {
      TConnectionCacheLock lock;
      lock->Replace(login.GetCacheKey(), nullptr);
    }
    DoneXELTNormalizer();
  }

  TREAConnectionSettings login;
};

TEST_F(REAWizardEnd, TheWizardActivatesTheSchemeThePageNames) {
  // A scheme file of type exporttarget carrying the REA scheme GUID. The wizard should select it
  // because the page names that GUID.
  WriteScheme("rea.qvs", "REA contacts", std::string("GUID=") + REANormalizerSchemeGUID + "\r\nType=exporttarget\r\n");
  form = wizardendtest::NewOneTargetWizard(85);
  TExportConfiguration c;
  // Find returns the configuration registered under id 85, which is the REA type.
  auto* config = static_cast<TREAExportConfiguration*>(c.Find(85));
  config->ServerName->Value = login.Server;
  config->U->Value = login.UserName;
  config->P->Password = login.Password;
  config->P->Remember = true;
  form->SetConfiguration(c);
  // With the cached login the wizard runs to the export, and the done tab shows.
  EXPECT_EQ(form->RunToEnd(85, false), mrWizardExport);
  EXPECT_EQ(form->ActiveTab(), form->tsDone);
  TNormalizerScheme* selected = GetNormalizerSettings()->Scheme();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->GetName(), "REA contacts");
  // The activation record names the REA scheme's GUID.
  EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), std::string(REANormalizerSchemeGUID) + " ; test\r\n");
}

}  // namespace rea_page_test
