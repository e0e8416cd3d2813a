// The WinSearch Desktop pages offscreen, logged in to a SQLite stand-in of the product's
// database, with an SQL Server enumerator that answers two servers.
#include "exporter/targets/recruiting/pages/WinSearchSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/WinSearchStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/zanSQLServerUtils.h"
#include "exporter/targets/recruiting/Tova_WinSearch.h"
#include "platform/ado/enumerator.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrAsyncModal.h"
#include "ui/uiStrings.h"

namespace winsearch_page_test {

// Registry key of the client whose Server and Database1 values offer a server and a database; it
// is deleted before and after each test.
const char* const ClientKey = "Software\\Relational Systems\\WinSearch";

// Supplies two data sources for the server list: SQLA and sqlb\WS.
class TTwoServers : public ado::TSourcesEnumerator {
public:
  ado::TRowSet GetSourcesRowset() override {
    return ado::SourcesRowset({{"SQLA", "SQLA", "", ado::DBSOURCETYPE_DATASOURCE, false},
                               {"sqlb\\WS", "sqlb\\WS", "", ado::DBSOURCETYPE_DATASOURCE, false}});
  }
};

// Texts of all items, in combo order.
std::vector<std::string> Items(QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); i++) items.push_back(FromQString(Combo->itemText(i)));
  return items;
}

std::string Text(QComboBox* Combo) { return FromQString(Combo->currentText()); }

// Each test needs the SQLite ODBC driver, a server list gathered from TTwoServers, no client key,
// a test database with a few lookup rows, and settings that log ann in to SQLA. The page has no
// host.
class WinSearchPage : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, and the message names the missing
    // package.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    ResetSQLServerList();
    ado::RegisterEnumerator("SQLOLEDB Enumerator", std::make_shared<TTwoServers>());
    {
      TRegistry reg;
      reg.DeleteKey(ClientKey);
    }
    standIn = std::make_unique<winsearchtest::TWinSearchStandIn>(odbc);
    // Two person statuses, one class, two sources and one company status; the tests below expect
    // exactly these rows.
    standIn->Execute(R"(
INSERT INTO APPSTAT VALUES ('ACT', 'Active');
INSERT INTO APPSTAT VALUES ('PLC', 'Placed');
INSERT INTO PERCLASS VALUES ('IT', 'Technology');
INSERT INTO REFSRC VALUES ('1', 'Referral');
INSERT INTO REFSRC VALUES ('2', 'Web');
INSERT INTO COMSTATUS VALUES ('CLI', 'Client');
)");
    // Settings point at SQLA and the test database, with user ann and password pw; the password is
    // not remembered.
    settings = TPersistentConfiguration::Create<TWinSearchExportConfiguration>();
    settings->Server->Value = "SQLA";
    settings->DatabaseName->Value = standIn->DataSource();
    settings->U->Value = "ann";
    settings->P->Password = "pw";
    page = TSubWizardForm::Create<TWinSearchSubwizard>(nullptr);
  }
  void TearDown() override {
    delete page;
    FreeWinSearchDatabases();
    ado::UnregisterEnumerator("SQLOLEDB Enumerator");
    // Server list workers are waited on before the list and the client key are cleared.
    WaitForSQLServerWorkers(30000);
    ResetSQLServerList();
    TRegistry reg;
    reg.DeleteKey(ClientKey);
  }
  // Loads the settings and prepares the page as the wizard host does.
  void Open() {
    page->LoadConfiguration(settings.get());
    ASSERT_TRUE(page->Prepare());
    page->LoadHistory();
  }

  testsupport::TOdbcTestEnvironment odbc;
  std::unique_ptr<winsearchtest::TWinSearchStandIn> standIn;
  std::unique_ptr<TWinSearchExportConfiguration> settings;
  TWinSearchSubwizard* page = nullptr;
};

// Before Open, the controls carry their designed captions and DuplicatesIndex starts at 1. The
// steps run login, categories, duplicates, then Finished.
TEST_F(WinSearchPage, ControlsCaptionsAndTitles) {
  EXPECT_EQ(page->objectName(), "WinSearchSubwizard");
  EXPECT_EQ(page->chkRememberPassword->text(), "&Remember password");
  EXPECT_EQ(page->chkRememberCategories->text(), "Remember these for every export");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page->cbServer->isEditable());
  EXPECT_TRUE(page->cboPersonSource->isEditable());
  EXPECT_FALSE(page->cboPersonStatus->isEditable());
  EXPECT_EQ(page->rgDuplicates->title(), "How would you like duplicate records to be handled?");
  EXPECT_EQ(page->DuplicatesIndex(), 1);
  Open();
  page->Start();
  EXPECT_EQ(page->GetStepDescription(), "Enter login information");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Categories");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Duplicate handling");
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

// With no stored server or database, the client's values come first: CLIENTSRV heads the list
// before the enumerated servers and is chosen, with WinSearch1 as the database. Focus goes to the
// password while server and user are filled, and to the user name once that is emptied.
TEST_F(WinSearchPage, ServersOfTheNetworkAndOfTheWinSearchClient) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ClientKey, true));
    reg.WriteString("Server", "CLIENTSRV");
    reg.WriteString("Database1", "WinSearch1");
  }
  settings->Server->Value = "";
  settings->DatabaseName->Value = "";
  Open();
  EXPECT_EQ(page->ServerList, (std::vector<std::string>{"CLIENTSRV", "SQLA", "sqlb\\WS"}));
  EXPECT_EQ(Items(page->cbServer), (std::vector<std::string>{"CLIENTSRV", "SQLA", "sqlb\\WS"}));
  page->Start();
  EXPECT_EQ(Text(page->cbServer), "CLIENTSRV");
  EXPECT_EQ(Text(page->cbDatabaseName), "WinSearch1");
  QWidget* focus = nullptr;
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebPassword) << "server and user are there";
  page->ebUsername->setText("");
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebUsername);
}

// Each changed setting is loaded again through Open. Without a remembered password AutoAdvance
// stays on the login page; with one it stops on the categories; with the categories remembered
// too, it finishes.
TEST_F(WinSearchPage, TheUnattendedRunStopsWithoutARememberedPasswordOrRememberedCategories) {
  Open();
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin) << "every field is filled, the password is not remembered";
  settings->P->Remember = true;
  Open();
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsCategories) << "RememberCategories is off";
  EXPECT_FALSE(page->Finished);
  settings->RememberCategories->Value = true;
  Open();
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
}

// Stored "gone" is not in the list, so the first status is taken; "it" matches "IT (Technology)"
// regardless of case and saves as "IT". The company list starts with a blank item, which an empty
// status selects, and an empty source takes the first, "Referral". Statuses save only their code,
// and the default duplicate index 1 saves "Skip".
TEST_F(WinSearchPage, KeptCategoryValuesAreSelectedOrReplaced) {
  settings->PersonStatus->Value = "gone";
  settings->PersonCategory->Value = "3";
  settings->PersonClass->Value = "it";
  settings->CompanyStatus->Value = "";
  settings->PersonSource->Value = "";
  Open();
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCategories);
  EXPECT_EQ(Items(page->cboPersonStatus), (std::vector<std::string>{"ACT (Active)", "PLC (Placed)"}));
  EXPECT_EQ(Text(page->cboPersonStatus), "ACT (Active)") << "a status the database lacks: the first";
  EXPECT_EQ(Text(page->cboPersonCategory), "Contractor");
  EXPECT_EQ(Text(page->cboPersonClass), "IT (Technology)");
  EXPECT_EQ(Items(page->cboCompanyStatus), (std::vector<std::string>{"", "CLI (Client)"}));
  EXPECT_EQ(page->cboCompanyStatus->currentIndex(), 0) << "an empty company status: the blank item";
  EXPECT_EQ(Text(page->cboPersonSource), "Referral") << "an empty source takes the first";
  page->NextPage();
  page->NextPage();
  ASSERT_TRUE(page->Finished);
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->PersonStatus->Value, "ACT");
  EXPECT_EQ(settings->PersonCategory->Value, "3");
  EXPECT_EQ(settings->PersonClass->Value, "IT");
  EXPECT_EQ(settings->CompanyStatus->Value, "");
  EXPECT_EQ(settings->PersonSource->Value, "Referral");
  EXPECT_EQ(settings->DuplicateAction->GetAsString(), "Skip");
}

// Duplicate indexes map 0 to "None", 1 to "Skip" and 2 to "Overwrite". Connecting upper-cases the
// user; the page's database is the one GetWinSearchDatabase returns for "ANN", and ANN is what
// gets saved.
TEST_F(WinSearchPage, ALowerCaseUserIsConnectedShownAndSavedUpperCased) {
  settings->DuplicateAction->SetAsString("Overwrite");
  Open();
  EXPECT_EQ(page->DuplicatesIndex(), 2);
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCategories);
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ANN");
  EXPECT_EQ(page->Database, GetWinSearchDatabase("SQLA", standIn->DataSource(), "ANN", "pw"));
  page->SetDuplicatesIndex(0);
  page->SaveConfiguration(settings.get());
  EXPECT_EQ(settings->U->Value, "ANN");
  EXPECT_EQ(settings->DuplicateAction->GetAsString(), "None");
}

// Going back and forward refills the lists from the same database object and selects the kept
// value again, not the index chosen before going back.
TEST_F(WinSearchPage, BackToTheLoginAndForwardAgainRefillsTheListsWithoutConnectingAgain) {
  Open();
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCategories);
  TWinSearchDatabase* first = page->Database;
  page->cboPersonStatus->setCurrentIndex(1);
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  page->cboPersonStatus->clear();
  page->NextPage();
  EXPECT_EQ(page->Database, first);
  EXPECT_EQ(Items(page->cboPersonStatus), (std::vector<std::string>{"ACT (Active)", "PLC (Placed)"}));
  EXPECT_EQ(Text(page->cboPersonStatus), "ACT (Active)") << "the kept value changes only when the page is left forward";
}

// With no source rows the source list is empty, and the page stays incomplete until text other
// than spaces is typed; a blank database name makes the login sheet incomplete.
TEST_F(WinSearchPage, NextIsRefusedForAnEmptyPersonSource) {
  standIn->Execute("DELETE FROM REFSRC");
  Open();
  page->Start();
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCategories);
  EXPECT_FALSE(page->IsPageComplete(page->tsCategories));
  page->cboPersonSource->setEditText("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsCategories));
  page->cboPersonSource->setEditText("Job fair");
  EXPECT_TRUE(page->IsPageComplete(page->tsCategories));
  page->cbDatabaseName->setEditText(" ");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
}

// A data source that does not exist raises ETovaConnector with a message that starts with the
// server line; the page stays on the login sheet with StackCount 0.
TEST_F(WinSearchPage, AFailedConnectionKeepsTheLoginPage) {
  settings->DatabaseName->Value = "NoSuchSource";
  Open();
  page->Start();
  try {
    page->NextPage();
    ADD_FAILURE() << "the connection succeeded";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message.rfind("An error occurred while attempting to connect to server SQLA:\r\n", 0), 0u) << e.Message;
  }
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->StackCount(), 0);
}

// A database server that takes the connection and never answers: the connection waits on a
// worker behind the wait box while the main thread's timer keeps firing, until the connection's
// own time-out ends it with the page's message.
TEST_F(WinSearchPage, AConnectionToASilentServerWaitsBehindTheWaitBox) {
  if (testsupport::TOdbcTestEnvironment::DriverLibrary("psqlodbca.so").empty())
    GTEST_SKIP() << "no PostgreSQL ODBC driver (odbc-postgresql)";
  odbc.AddSilentDataSource("WsSilent");
  settings->DatabaseName->Value = "WsSilent";
  Open();
  page->Start();
  std::string boxText;
  testsupport::TMainThreadWatch watch;
  watch.OnModal = [&](QWidget* modal, int) {
    // Repainting the gradient while the box shows runs its painting during the wait, and the
    // message is kept for the check below.
    if (auto* box = qobject_cast<TAsyncModalDialog*>(modal)) {
      box->WaitingGradient->repaint();
      boxText = FromQString(box->lblMessage->text());
    }
  };
  std::string message;
  const auto start = std::chrono::steady_clock::now();
  try {
    page->NextPage();
  } catch (const ETovaConnector& e) {
    message = e.Message;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  watch.Stop();
  EXPECT_EQ(message.rfind("An error occurred while attempting to connect to server SQLA:\r\n", 0), 0u) << message;
  EXPECT_NE(message.find("timeout expired"), std::string::npos) << message;
  EXPECT_EQ(boxText, "Connecting...");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  // The connection's time-out is 15 seconds; the main thread ran all along.
  EXPECT_GE(took, std::chrono::seconds(10));
  EXPECT_GE(watch.Ticks, 50);
  EXPECT_LT(watch.Longest, std::chrono::seconds(1));
}

}  // namespace winsearch_page_test
