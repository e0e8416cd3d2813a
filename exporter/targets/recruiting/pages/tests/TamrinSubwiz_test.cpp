// The Tamrin pages as real widgets on a Tamrin data folder made by the test: the folder tree,
// the stored folder, creating folders through the dialog, the options and their history.
#include "exporter/targets/recruiting/pages/TamrinSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../../tests/TamrinTables.h"
#include "RecruitingFolderTreeText.h"
#include "WaitBoxRelease.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/leasedfile.h"
#include "ui/uiStrings.h"

namespace tamrin_page_test {

using tamrintest::Rows;
using tamrintest::Sql;

// Each test gets fresh tables in a temporary folder with six rows in SEARCH, the folder registered
// as the installation, errors collected in Errors and a new page.
class TamrinPage : public ::testing::Test {
protected:
  void SetUp() override {
    FreeTamrinDatabases();
    tamrintest::CreateTamrinTables(data.path());
    // Table order is not name order.
    Sql(data / "SEARCH.adt",
        "INSERT INTO SEARCH (DBID, CAT_ID, PARENT_ID, LABEL, SEARCH_TYPE) VALUES "
        "(17, 0, 0, 'zeta', 0), (18, 0, 0, 'Accounts', 0), (19, 0, 18, 'West', 0), (20, 0, 18, 'east', 0),"
        "(21, 0, 0, 'Beta', 0), (22, 0, 18, 'Company: Acme', 4)");
    tamrintest::RegisterTamrin(data.path());
    SetShowErrorHook([this](const std::string& message) { Errors.push_back(message); });
    page = TSubWizardForm::Create<TTamrinSubwizard>(&host);
  }
  void TearDown() override {
    delete page;
    SetShowErrorHook(nullptr);
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
  }

  // The nodes as shown: "Name[image](children)"; every node with children is expected open.
  std::string Tree() const { return recruitingfoldertree::TreeText(page->treeFolders, page->ImageList1[0], true); }
  std::string Selected() const { return recruitingfoldertree::SelectedText(page->treeFolders); }
  // Finds the node by exact text at any depth and requires exactly one match before making it
  // current.
  void Select(const std::string& name) {
    const auto found = page->treeFolders->findItems(ToQString(name), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << name;
    page->treeFolders->setCurrentItem(found.first());
  }
  // The page started on a stored folder reference.
  void StartWith(const std::string& reference) {
    config->FolderID->Value = reference;
    page->LoadConfiguration(config.get());
    ASSERT_TRUE(page->Prepare());
    page->Start();
  }
  // Create New with the dialog answered by Act; what the dialog showed comes back.
  struct TDialogSeen {
    bool BoxVisible = false;
    std::string BoxCaption;
  };
  // The handler is registered before the click so it is in place when the modal dialog of that
  // class shows. It records whether the sub-folder box is visible, and its caption, before Act
  // fills the dialog and closes it.
  TDialogSeen CreateNew(const std::function<void(TdlgNewVelmoraPlan&)>& Act) {
    TDialogSeen seen;
    testsupport::WhenModalShows(
        [&](QWidget* w) {
          auto& d = *static_cast<TdlgNewVelmoraPlan*>(w);
          seen = {d.MakeSubFolderVisible(), d.MakeSubFolderCaption()};
          Act(d);
        },
        "TdlgNewVelmoraPlan");
    page->btnCreateNewPlan->click();
    return seen;
  }
  std::vector<std::string> FolderRows() const {
    // Ordered by DBID, so back() is the newest folder; each row reads as "PARENT_ID|LABEL".
    return Rows(data / "SEARCH.adt", "SELECT PARENT_ID, LABEL FROM SEARCH WHERE SEARCH_TYPE = 0 ORDER BY DBID");
  }

  tamrintest::TRuntimeFolder runtime;
  ostest::TempDir data;
  TWizardHostForm host;
  TTamrinSubwizard* page = nullptr;
  std::unique_ptr<TTamrinExportConfiguration> config = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  std::vector<std::string> Errors;
};

// A registration without a database gives the not-initialized message, compared only up to its
// first line and the \r after it; dropping the registration gives the not-installed message.
// Errors keeps both, in order.
TEST_F(TamrinPage, TamrinMustBeInstalledAndRunBeforeThePagesStart) {
  EXPECT_EQ(page->GetPrepareMessage(), "Verifying Tamrin is installed...");
  EXPECT_TRUE(page->Prepare());
  EXPECT_TRUE(Errors.empty());
  tamrintest::RegisterTamrin(true, nullptr);
  EXPECT_FALSE(page->Prepare());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].substr(0, 42), "Tamrin database has not been initialized.\r");
  tamrintest::ForgetTamrin();
  EXPECT_FALSE(page->Prepare());
  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Errors[1], "Tamrin is not installed on this system.");
}

// Folders sort by name regardless of case under the root, which has image 0 while folders have 1:
// Accounts, Beta, zeta, and east before West. With no current node the page is incomplete and
// Create New is disabled.
TEST_F(TamrinPage, TheTreeShowsTheFoldersSortedByNameUnderTheRoot) {
  StartWith("");
  EXPECT_EQ(page->pcMain->currentWidget(), page->tsFolder);
  EXPECT_EQ(page->GetStepDescription(), "Select folder");
  EXPECT_EQ(FromQString(page->Label1->text()), "Select Tamrin folder");
  EXPECT_EQ(FromQString(page->btnCreateNewPlan->text()), "&Create New...");
  EXPECT_EQ(Tree(), "Tamrin[0](Accounts[1](east[1],West[1]),Beta[1],zeta[1])");
  EXPECT_EQ(Selected(), "Tamrin");
  EXPECT_TRUE(page->IsPageComplete(page->tsFolder));
  page->treeFolders->setCurrentItem(nullptr);
  EXPECT_FALSE(page->IsPageComplete(page->tsFolder));
  EXPECT_FALSE(page->btnCreateNewPlan->isEnabled());
  Select("Beta");
  EXPECT_TRUE(page->IsPageComplete(page->tsFolder));
  EXPECT_TRUE(page->btnCreateNewPlan->isEnabled());
}

// Another program holding Tamrin's folder table: the first look at the folders waits on a
// worker behind the wait box, the main thread running all along, and once the file is free the
// tree shows as always.
TEST_F(TamrinPage, AHeldFolderTableIsOpenedBehindTheWaitBox) {
  // The lease is held on the folder table itself; where the file system refuses leases, the test
  // is skipped.
  testsupport::TLeasedFile held(data / "SEARCH.adt");
  if (!held.Held()) GTEST_SKIP() << "this file system offers no file leases";
  // When the wait box shows while the open is waiting on the lease, the box's text is kept and the
  // lease released, letting the open finish.
  TWaitBoxRelease box([&] { return held.Waited(); }, [&] { held.Release(); });
  StartWith("");
  box.Stop();
  EXPECT_EQ(box.Text, "Opening the database...");
  EXPECT_LT(box.Watch.Longest, std::chrono::seconds(1));
  EXPECT_EQ(Tree(), "Tamrin[0](Accounts[1](east[1],West[1]),Beta[1],zeta[1])");
  EXPECT_TRUE(Errors.empty());
}

// A stored "ID:Name" selects its node only when both parts match. An ID alone is found and saved
// with its name added, so "18" saves "18:Accounts"; an unknown ID or a renamed folder selects the
// root. The root saves "0", and any other chosen node saves its own "ID:Name".
TEST_F(TamrinPage, TheStoredFolderIsSelectedAndTheChosenOneSaved) {
  const struct {
    const char* stored;
    const char* selected;
    const char* choose;  // another node chosen before Next, or none
    const char* saved;
  } cases[] = {
      {"19:West", "West", nullptr, "19:West"},  {"18", "Accounts", nullptr, "18:Accounts"},
      {"99:Gone", "Tamrin", nullptr, "0"},      {"19:Old name", "Tamrin", nullptr, "0"},
      {"", "Tamrin", "zeta", "17:zeta"},        {"17:zeta", "zeta", "Tamrin", "0"},
  };
  for (const auto& c : cases) {
    delete page;
    page = TSubWizardForm::Create<TTamrinSubwizard>(&host);
    StartWith(c.stored);
    EXPECT_EQ(Selected(), c.selected) << c.stored;
    if (c.choose) Select(c.choose);
    ASSERT_TRUE(page->ValidateCurrentPage()) << c.stored;
    page->NextPage();
    EXPECT_EQ(page->pcMain->currentWidget(), page->tsOptions) << c.stored;
    EXPECT_EQ(page->GetStepDescription(), "Options");
    page->NextPage();
    EXPECT_TRUE(page->Finished);
    // "unchanged" is written first, so the comparison shows that SaveConfiguration really wrote
    // the folder.
    config->FolderID->Value = "unchanged";
    page->SaveConfiguration(config.get());
    EXPECT_EQ(config->FolderID->Value, c.saved) << c.stored;
  }
}

// Keywords load exactly as stored, inner double space included. Saving while still on the folder
// page writes the options from the controls along with the stored folder.
TEST_F(TamrinPage, TheOptionsGoInAndComeBackAndTheKeywordsAreRemembered) {
  config->Keywords->Value = "sales  manager";
  config->ExportCityState->Value = true;
  config->KeywordsOnlyInTitle->Value = false;
  StartWith("18:Accounts");
  EXPECT_EQ(FromQString(page->cbKeywords->currentText()), "sales  manager");
  EXPECT_TRUE(page->chkExportCityState->isChecked());
  EXPECT_FALSE(page->chkKeywordsOnlyInTitle->isChecked());
  EXPECT_EQ(FromQString(page->Label2->text()), "Additional keywords (optional)");
  page->cbKeywords->setEditText("engineer");
  page->chkExportCityState->setChecked(false);
  page->chkKeywordsOnlyInTitle->setChecked(true);
  auto saved = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->Keywords->Value, "engineer");
  EXPECT_FALSE(saved->ExportCityState->Value);
  EXPECT_TRUE(saved->KeywordsOnlyInTitle->Value);
  EXPECT_EQ(saved->FolderID->Value, "18:Accounts");  // the folder page was not left

  // Settings of another target are left alone.
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  other->Path->Value = "x";
  // Loading and saving a configuration of another type changes neither that configuration nor the
  // keywords on the page.
  page->LoadConfiguration(other.get());
  page->SaveConfiguration(other.get());
  EXPECT_EQ(other->Path->Value, "x");
  EXPECT_EQ(FromQString(page->cbKeywords->currentText()), "engineer");

  page->SetHistoryEnabled(true);
  page->HistoryKey = "Software\\Velmora Technologies\\Exporter\\History Lists\\Tamrin";
  // With history on, the keywords are written under the Keywords subkey of HistoryKey as a count
  // and numbered items.
  page->SaveHistory();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(page->HistoryKey + "\\Keywords", false));
  EXPECT_EQ(reg.ReadInteger("Count"), 1);
  EXPECT_EQ(reg.ReadString("Item0"), "engineer");
}

// With the root selected, the dialog hides the sub-folder box. The new folder goes in with parent
// 0, sorted among the others, becomes current and is saved as "23:Alpha"; the listener gets
// exactly one message for the change.
TEST_F(TamrinPage, AFolderCreatedWithTheRootSelectedGoesToTheTopLevel) {
  tamrintest::TRefreshListener listener;
  ASSERT_TRUE(listener.Bound);
  StartWith("");
  const TDialogSeen seen = CreateNew([](TdlgNewVelmoraPlan& d) {
    d.ebPlanName->setText("Alpha");
    d.btnOK->click();
  });
  EXPECT_FALSE(seen.BoxVisible);
  EXPECT_EQ(Tree(), "Tamrin[0](Accounts[1](east[1],West[1]),Alpha[1],Beta[1],zeta[1])");
  EXPECT_EQ(Selected(), "Alpha");
  EXPECT_EQ(FolderRows().back(), "0|Alpha");
  EXPECT_EQ(listener.Received(), std::vector<std::string>{"1125,0,1"});
  page->NextPage();
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->FolderID->Value, "23:Alpha");
  EXPECT_TRUE(Errors.empty());
}

// With Accounts current, the box is shown and names it. Left unchecked, "Top" goes to parent 0 as
// DBID 23; checked, "North" goes under Accounts (18) as DBID 24. Cancel adds no row and keeps the
// selection, and a new page finds "24:North" in the database.
TEST_F(TamrinPage, TheSubFolderBoxDecidesWhereTheNewFolderGoes) {
  StartWith("18:Accounts");
  TDialogSeen seen = CreateNew([](TdlgNewVelmoraPlan& d) {
    d.ebPlanName->setText("Top");
    d.btnOK->click();  // the box left unchecked
  });
  EXPECT_TRUE(seen.BoxVisible);
  EXPECT_EQ(seen.BoxCaption, "Make this a &subfolder of \"Accounts\"");
  EXPECT_EQ(Selected(), "Top");
  EXPECT_EQ(FolderRows().back(), "0|Top");
  Select("Accounts");
  CreateNew([](TdlgNewVelmoraPlan& d) {
    d.ebPlanName->setText("North");
    d.chkMakeSubFolder->setChecked(true);
    d.btnOK->click();
  });
  EXPECT_EQ(Tree(), "Tamrin[0](Accounts[1](east[1],North[1],West[1]),Beta[1],Top[1],zeta[1])");
  EXPECT_EQ(Selected(), "North");
  EXPECT_EQ(FolderRows().back(), "18|North");
  // Cancel creates nothing.
  const size_t rows = FolderRows().size();
  CreateNew([](TdlgNewVelmoraPlan& d) {
    d.ebPlanName->setText("Never");
    d.btnCancel->click();
  });
  EXPECT_EQ(FolderRows().size(), rows);
  EXPECT_EQ(Selected(), "North");
  // The database keeps the new folders for the next page.
  delete page;
  page = TSubWizardForm::Create<TTamrinSubwizard>(&host);
  StartWith("24:North");
  EXPECT_EQ(Selected(), "North");
}

// The table is opened once with a unique index on labels and closed at the end of the block,
// before the page starts, so a second "Beta" is refused.
TEST_F(TamrinPage, AFolderTheTableRefusesIsShownAndTheTreeStaysAsItWas) {
  {
    localdb::TAdsTable t;
    tamrintest::OpenSearchWithUniqueLabels(t, data.path());
  }
  StartWith("");
  const std::string before = Tree();
  CreateNew([](TdlgNewVelmoraPlan& d) {
    d.ebPlanName->setText("Beta");
    d.btnOK->click();
  });
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("UNIQUE"), std::string::npos) << Errors[0];
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Selected(), "Tamrin");
}

}  // namespace tamrin_page_test
