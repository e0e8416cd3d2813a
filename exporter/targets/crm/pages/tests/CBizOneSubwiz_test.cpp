// The cBizOne pages as real widgets on the cBizOne stand-in: the Access file or the data source
// login, the connection behind the wait, and the lookup lists of the chosen table.
#include "exporter/targets/crm/pages/CBizOneSubwiz.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/CBizOneStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "ui/uiStrings.h"

namespace cbizone_page_test {

namespace fs = std::filesystem;

using crmtest::Unique;

// Texts of all list items, in list order.
std::vector<std::string> ItemsOf(const QListWidget* List) {
  std::vector<std::string> out;
  for (int i = 0; i < List->count(); i++) out.push_back(FromQString(List->item(i)->text()));
  return out;
}

// Texts of the selected list items only, in list order.
std::vector<std::string> SelectedOf(const QListWidget* List) {
  std::vector<std::string> out;
  for (int i = 0; i < List->count(); i++)
    if (List->item(i)->isSelected()) out.push_back(FromQString(List->item(i)->text()));
  return out;
}

// Lookup rows keyed by table and list name. Contacts gets two categories, one group and one owner;
// Consultants gets two categories and one owner but no group. The list tests rely on these counts.
const char kLookups[] =
    "INSERT INTO Lookup VALUES ('Contacts.Categories', 'Hot'), ('Contacts.Categories', 'Warm'), "
    "('Contacts.Groups', 'East'), ('Contacts.Owners', 'Ann'), ('Consultants.Categories', 'Nurses'), "
    "('Consultants.Categories', 'Doctors'), ('Consultants.Owners', 'Bo')";

class CBizOnePage : public ::testing::Test {
protected:
  // Stops each test at once when the SQLite ODBC driver library cannot be found, and says why in
  // the message.
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    page = TSubWizardForm::Create<TCBizOneSubwizard>(&host);
    host.resize(640, 420);
    host.show();
  }
  // An Access stand-in with the lookups, its path in the settings.
  std::string AccessDatabase() {
    s.MapJetToSqlite();
    const std::string path = s.CreateDatabase(Unique("page") + ".mdb", {kLookups});
    config->Database->Value = path;
    return path;
  }
  // Prepare must succeed. An ASSERT failing here only leaves Load, so the calling test carries on
  // after the reported failure.
  void Load() {
    page->LoadConfiguration(config.get());
    ASSERT_TRUE(page->Prepare());
  }

  cbizonetest::TCBizOneStandIn s;
  TWizardHostForm host;
  TCBizOneSubwizard* page = nullptr;
  // Each test starts from a fresh cBizOne configuration.
  std::unique_ptr<TCBizOneExportConfiguration> config = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
};

// With the product installed and no stored path, the box takes install + cBizData/cBizOne.mdb only
// once that file exists. Until then it stays empty and the page is incomplete.
TEST_F(CBizOnePage, OnAccessThePathDefaultsToTheProductsOwnDatabase) {
  const std::string install = s.InstallCBizOne();
  Load();
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLocalDatabase);
  EXPECT_EQ(page->GetStepDescription(), "Enter database location");
  EXPECT_EQ(FromQString(page->cbLocalDatabase->currentText()), "") << "no such file yet";
  EXPECT_FALSE(page->IsPageComplete(page->tsLocalDatabase));

  fs::create_directories(install + "cBizData");
  std::ofstream(install + "cBizData/cBizOne.mdb") << "";
  page->Start();
  EXPECT_EQ(FromQString(page->cbLocalDatabase->currentText()), install + "cBizData/cBizOne.mdb");
  EXPECT_TRUE(page->IsPageComplete(page->tsLocalDatabase));
  // A stored path is kept.
  config->Database->Value = "/data/other.mdb";
  Load();
  page->Start();
  EXPECT_EQ(FromQString(page->cbLocalDatabase->currentText()), "/data/other.mdb");
}

// The ini names a data source, so UsesDSN is set and the page asks for an SQL login. A password
// that is set but not remembered stops the unattended run on tsLogin.
TEST_F(CBizOnePage, WithADataSourceAnUnattendedRunStopsAtTheLoginUnlessThePasswordIsRemembered) {
  const std::string dsn = Unique("PageDSN");
  s.CreateDataSource(dsn, {kLookups});
  s.WriteIni(s.CommonIniFolder(), "DSN=" + dsn);
  config->SU->Value = Unique("sqluser");
  config->SP->Password = "pw";
  config->SP->Remember = false;
  config->Categories->Value = "Contacts.Warm";
  Load();
  EXPECT_TRUE(page->UsesDSN);
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->GetStepDescription(), "Enter SQL login information");

  // With Remember set the run finishes. TargetTable is saved as Contacts though the test set none,
  // and the category keeps its table prefix.
  config->SP->Remember = true;
  Load();
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Categories->Value, "Contacts.Warm");
  EXPECT_EQ(config->TargetTable->Value, "Contacts");
  EXPECT_TRUE(config->SP->Remember);
}

// cBizOne's SSUN setting fills the empty user name on Load. Focus goes to the password while a
// user name is present, and back to the user name once it is blank. The table and categories pages
// are complete regardless.
TEST_F(CBizOnePage, TheLoginNeedsAUserNameAndFocusesWhatIsMissing) {
  s.WriteIni(s.CommonIniFolder(), "DSN=Anything");
  s.WriteSetting("SSUN", "ann.sql");
  Load();
  EXPECT_EQ(FromQString(page->ebUsername->text()), "ann.sql") << "cBizOne's own login name fills an empty box";
  page->Start();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  QWidget* focus = nullptr;
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebPassword);
  // Two spaces count as a blank user name.
  page->ebUsername->setText("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebUsername);
  EXPECT_TRUE(page->IsPageComplete(page->tsTargetTable));
  EXPECT_TRUE(page->IsPageComplete(page->tsCategories));
}

// Stored keys have the form Table.Value. Contacts.Hot is reselected, and Contacts.Gone, which the
// lists no longer hold, is dropped on save. The padded " Contacts.Ann " still selects Ann, and the
// private box names the user from the UserName setting.
TEST_F(CBizOnePage, SavedKeysAreReselectedAndThoseTheDatabaseNoLongerListsAreDropped) {
  s.WriteSetting("UserName", "Ann");
  AccessDatabase();
  config->Categories->Value = "Contacts.Hot,Contacts.Gone";
  config->Owners->Value = " Contacts.Ann ";
  config->MakePrivate->Value = true;
  Load();
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsTargetTable);
  EXPECT_EQ(page->GetStepDescription(), "Specify target table");
  // Both tables from kLookups are listed, Contacts first.
  EXPECT_EQ(page->cbTargetTable->count(), 2);
  EXPECT_EQ(FromQString(page->cbTargetTable->itemText(0)), "Contacts");
  EXPECT_EQ(FromQString(page->cbTargetTable->itemText(1)), "Consultants");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCategories);
  EXPECT_EQ(page->GetStepDescription(), "Specify categories, groups, and owners (optional)");
  EXPECT_EQ(ItemsOf(page->lbCategories), (std::vector<std::string>{"Hot", "Warm"}));
  EXPECT_EQ(SelectedOf(page->lbCategories), std::vector<std::string>{"Hot"});
  EXPECT_EQ(ItemsOf(page->lbGroups), std::vector<std::string>{"East"});
  EXPECT_EQ(SelectedOf(page->lbOwners), std::vector<std::string>{"Ann"});
  EXPECT_EQ(FromQString(page->chkPrivate->text()), "Make exported records private (for user \"Ann\")");
  EXPECT_TRUE(page->chkPrivate->isChecked());
  page->lbGroups->item(0)->setSelected(true);
  // Clear on the owners empties only the owners list; the group picked just before stays selected.
  page->btnClearOwners->click();
  EXPECT_EQ(SelectedOf(page->lbOwners), std::vector<std::string>{});
  EXPECT_EQ(SelectedOf(page->lbGroups), std::vector<std::string>{"East"}) << "each Clear clears its own list";
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(config.get());
  // Saving prefixes each selected value with the table, so East becomes Contacts.East, and the
  // cleared owners save as empty.
  EXPECT_EQ(config->Categories->Value, "Contacts.Hot");
  EXPECT_EQ(config->Groups->Value, "Contacts.East");
  EXPECT_EQ(config->Owners->Value, "");
  EXPECT_EQ(config->TargetTable->Value, "Contacts");
}

// The stored table name matches regardless of case, so "consultants" selects index 1. The lists
// follow the table chosen on tsTargetTable each time that page is left, and the table saves as
// Consultants.
TEST_F(CBizOnePage, SwitchingToConsultantsListsItsValues) {
  AccessDatabase();
  config->TargetTable->Value = "consultants";
  config->Categories->Value = "Consultants.Doctors";
  Load();
  EXPECT_EQ(page->cbTargetTable->currentIndex(), 1);
  // Switches to Contacts before Start, so the first lists hold the Contacts values.
  page->cbTargetTable->setCurrentIndex(0);
  page->Start();
  page->NextPage();
  page->NextPage();
  EXPECT_EQ(ItemsOf(page->lbCategories), (std::vector<std::string>{"Hot", "Warm"}));
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsTargetTable);
  page->cbTargetTable->setCurrentIndex(1);
  page->NextPage();
  // Back on Consultants, the lists hold its values: two categories, owner Bo and no group.
  EXPECT_EQ(ItemsOf(page->lbCategories), (std::vector<std::string>{"Nurses", "Doctors"}));
  EXPECT_EQ(ItemsOf(page->lbOwners), std::vector<std::string>{"Bo"});
  EXPECT_EQ(ItemsOf(page->lbGroups), std::vector<std::string>{});
  page->lbCategories->item(1)->setSelected(true);
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->TargetTable->Value, "Consultants");
  EXPECT_EQ(config->Categories->Value, "Consultants.Doctors");
}

TEST_F(CBizOnePage, AFailedConnectionKeepsThePageWithTheReason) {
  // Unlike AccessDatabase, this test makes no MapJetToSqlite call, so connecting fails with the
  // provider error the test expects.
  const std::string path = s.CreateDatabase(Unique("noprovider") + ".mdb");
  config->Database->Value = path;
  Load();
  page->Start();
  try {
    page->NextPage();
    FAIL() << "connected without a Jet provider";
  } catch (const ETovaConnector& e) {
    // The page's own prefix and a carriage return come before the connector's reason.
    EXPECT_EQ(e.Message,
              "Error connecting to database:\rCould not connect to cBizOne database: Provider cannot be found. It may "
              "not be properly installed.");
  }
  EXPECT_EQ(page->CurrentPage(), page->tsLocalDatabase);
  // An unattended run stays there too, with the same reason.
  EXPECT_THROW(page->AutoAdvance(), ETovaConnector);
  EXPECT_EQ(page->CurrentPage(), page->tsLocalDatabase);
  EXPECT_FALSE(page->Finished);
}

// Server, database, user and password pass from Load to Save unchanged, a semicolon in the
// password included. MakePrivate stays false when it is not set.
TEST_F(CBizOnePage, TheServerSettingsTravelThroughUnchanged) {
  config->Server->Value = "sqlhost";
  config->SQLDatabase->Value = "cbiz";
  config->SU->Value = "bo";
  config->SP->Password = "p;w";
  config->SP->Remember = true;
  Load();
  auto saved = TPersistentConfiguration::Create<TCBizOneExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->Server->Value, "sqlhost");
  EXPECT_EQ(saved->SQLDatabase->Value, "cbiz");
  EXPECT_EQ(saved->SU->Value, "bo");
  EXPECT_EQ(saved->SP->Password, "p;w");
  EXPECT_TRUE(saved->SP->Remember);
  EXPECT_FALSE(saved->MakePrivate->Value);
}

// Browse opens in the folder of the box path, even though the file there does not exist, and an
// accepted selection replaces the path.
TEST_F(CBizOnePage, BrowsingStartsInTheFolderOfThePath) {
  const std::string folder = s.Folder() + "/dbs";
  fs::create_directories(folder);
  page->cbLocalDatabase->setEditText(ToQString(folder + "/cbiz.mdb"));
  QString directory, selected;
  page->ExecuteDialog = [&](QFileDialog& dialog) {
    directory = dialog.directory().absolutePath();
    dialog.selectFile(ToQString(folder + "/chosen.mdb"));
    return true;
  };
  page->btnLocalDatabaseBrowse->click();
  EXPECT_EQ(FromQString(directory), folder);
  EXPECT_EQ(FromQString(page->cbLocalDatabase->currentText()), folder + "/chosen.mdb");
  // A refused dialog keeps the path.
  page->ExecuteDialog = [](QFileDialog&) { return false; };
  // A dialog returning false keeps the path chosen before.
  page->btnLocalDatabaseBrowse->click();
  EXPECT_EQ(FromQString(page->cbLocalDatabase->currentText()), folder + "/chosen.mdb");
}

}  // namespace cbizone_page_test
