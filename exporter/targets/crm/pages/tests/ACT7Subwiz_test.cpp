// The ACT! 2005-2011 page offscreen: the database type decides the database page, the hosts are
// listed once, the unattended run stops at what is not remembered, and without ACT! the page
// does not start.
#include "exporter/targets/crm/pages/ACT7Subwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exporter/targets/crm/Tova_Act8.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace act7_page_test {

// Collects the combo box texts in order, so one comparison checks both the entries and their
// order.
std::vector<std::string> HostItems(QComboBox* Combo) {
  std::vector<std::string> items;
  for (int i = 0; i < Combo->count(); i++) items.push_back(FromQString(Combo->itemText(i)));
  return items;
}

// Each test gets a fresh ACT! 8 configuration and a page on its own host form. ListHosts is
// replaced so the test decides what the host listing returns or whether it throws, and listings
// counts every call.
class ACT7Page : public ::testing::Test {
protected:
  void SetUp() override {
    settings = TPersistentConfiguration::Create<TACT8ExportConfiguration>();
    page = TSubWizardForm::Create<TACT7Subwizard>(&host);
    page->ListHosts = [this](TStringList& List, int Timeout) {
      ++listings;
      // Every listing is expected to pass a 2000 ms time-out.
      EXPECT_EQ(Timeout, 2000);
      if (failListing) throw Exception("enumeration failed");
      for (const std::string& h : hosts) List.Add(h);
    };
  }
  // Removes the Act key under the current user so the LastDBFileUsed and LastUser values written
  // by one test do not prefill another test's page.
  void TearDown() override {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey("\\Software\\Act");
  }

  ostest::TempDir dir;
  std::unique_ptr<TACT8ExportConfiguration> settings;
  TWizardHostForm host;
  TACT7Subwizard* page = nullptr;
  std::vector<std::string> hosts;
  bool failListing = false;
  int listings = 0;
};

// The expected comma text shows the filter: SRV1\ACT7 and srv2\act9 give their host with its case
// kept. Bare hosts, SQLEXPRESS, ACT and ACT10 are dropped, and \ACTX gives an empty host, the
// empty last item.
TEST(ACT7Hosts, OnlyACTInstancesGiveTheirHost) {
  TStringList list;
  for (const char* entry : {"SRV1\\ACT7", "srv2\\act9", "SRV3", "SRV4\\SQLEXPRESS", "SRV5\\ACT", "SRV6\\ACT10", "\\ACTX"})
    list.Add(entry);
  FilterACTSQLHosts(list);
  EXPECT_EQ(list.CommaText(), "SRV1,srv2,");
}

// Hosts are listed once per page. A listing that throws still lets the page reach the shared
// database page, and coming back to that page later does not list again, even once listing would
// succeed.
TEST_F(ACT7Page, TheHostListIsFilledOnce) {
  failListing = true;
  page->cbHostname->addItem("SRV1");
  page->LoadConfiguration(settings.get());
  page->Start();
  page->rbShared->setChecked(true);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDatabaseShared);
  EXPECT_EQ(listings, 1);
  page->PreviousPage();
  failListing = false;
  hosts = {"SRV1", "SRV2"};
  page->NextPage();
  EXPECT_EQ(listings, 1);
  // A fresh page lists and adds only what is new.
  TACT7Subwizard* second = TSubWizardForm::Create<TACT7Subwizard>(&host);
  int secondListings = 0;
  second->ListHosts = [&](TStringList& List, int) {
    ++secondListings;
    List.Add("srv1");
    List.Add("SRV2");
  };
  second->cbHostname->addItem("SRV1");
  second->Start();
  second->rbShared->setChecked(true);
  second->NextPage();
  EXPECT_EQ(HostItems(second->cbHostname), (std::vector<std::string>{"SRV1", "SRV2"}));
  EXPECT_EQ(secondListings, 1);
}

// With no type chosen, Next goes to the single-database page, which needs an existing file. The
// login page needs a user name, and once one is filled focus goes to the password. The single-file
// path never lists hosts, so listings stays 0.
TEST_F(ACT7Page, PagesAndTheirChecks) {
  page->LoadConfiguration(settings.get());
  page->Start();
  EXPECT_EQ(page->GetStepDescription(), "Select database type");
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDatabaseSingle);
  EXPECT_EQ(page->GetStepDescription(), "Select database");
  page->cbDatabasePath->setEditText(ToQString(dir / "missing.pad"));
  EXPECT_FALSE(page->IsPageComplete(page->tsDatabaseSingle));
  ostest::WriteFile(dir / "db.pad", "x");
  page->cbDatabasePath->setEditText(ToQString(dir / "db.pad"));
  EXPECT_TRUE(page->IsPageComplete(page->tsDatabaseSingle));
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("ann");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  QWidget* focus = page->ebUsername;
  page->ResolveFocusControl(page->tsLogin, focus);
  EXPECT_EQ(focus, page->ebPassword);
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Select group (optional)");
  page->cbGroupName->setEditText("Leads");
  page->chkRememberGroup->setChecked(false);
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  page->SaveConfiguration(settings.get());
  EXPECT_FALSE(settings->Shared->Value);
  EXPECT_EQ(settings->DBPath->Value, dir / "db.pad");
  EXPECT_EQ(settings->U->Value, "ann");
  EXPECT_EQ(settings->Group->Text, "Leads");
  EXPECT_FALSE(settings->Group->Remember);
  EXPECT_EQ(listings, 0);
}

// A remembered database, login and group let an unattended run finish. Without the group's
// Remember flag the run stops on the group page, even though the group text is set.
TEST_F(ACT7Page, AnAutoWizardRunGoesThroughWhatIsRemembered) {
  ostest::WriteFile(dir / "db.pad", "x");
  settings->DBPath->Value = dir / "db.pad";
  settings->U->Value = "ann";
  settings->P->Password = "pw";
  settings->P->Remember = true;
  settings->Group->Text = "Leads";
  settings->Group->Remember = true;
  page->LoadConfiguration(settings.get());
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  // Without the remembered group the run stops at the group page.
  TACT7Subwizard* second = TSubWizardForm::Create<TACT7Subwizard>(&host);
  settings->Group->Remember = false;
  second->LoadConfiguration(settings.get());
  second->AutoAdvance();
  EXPECT_FALSE(second->Finished);
  EXPECT_EQ(second->CurrentPage(), second->tsGroup);
}

// ACT!'s LastDBFileUsed and LastUser prefill the boxes on Start, but a user name already typed is
// kept.
TEST_F(ACT7Page, ACTsLastDatabaseAndUserPrefill) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Act", true));
    reg.WriteString("LastDBFileUsed", "/data/last.pad");
    reg.WriteString("LastUser", "bob");
  }
  page->Start();
  EXPECT_EQ(FromQString(page->cbDatabasePath->currentText()), "/data/last.pad");
  EXPECT_EQ(FromQString(page->ebUsername->text()), "bob");
  TACT7Subwizard* second = TSubWizardForm::Create<TACT7Subwizard>(&host);
  second->ebUsername->setText("ann");
  second->Start();
  EXPECT_EQ(FromQString(second->ebUsername->text()), "ann");
}

// With no ACT! installation, Prepare throws ETovaConnector. FAIL catches a Prepare that returns
// instead.
TEST_F(ACT7Page, WithoutACTThePageDoesNotStart) {
  try {
    page->Prepare();
    FAIL();
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "Act! is not installed");
  }
}

}  // namespace act7_page_test
