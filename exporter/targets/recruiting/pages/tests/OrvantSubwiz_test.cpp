// The Orvant pages as real widgets on Orvant installations made by the test: which generation
// and tree are shown, the plan each version remembers, creating plans through the dialog, what
// is saved, and the navy drawing of a "Quick Search" plan.
#include "exporter/targets/recruiting/pages/OrvantSubwiz.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../../tests/OrvantTables.h"
#include "RecruitingFolderTreeText.h"
#include "WaitBoxRelease.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"
#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/leasedfile.h"
#include "ui/uiStrings.h"

namespace orvant_page_test {

using tamrintest::Rows;
using tamrintest::Sql;

// Each test gets a fresh page on its own host form. Error messages go into Errors through the hook
// instead of being shown. Orvant databases and registration are cleared at both ends, so one
// test's installation cannot reach the next.
class OrvantPage : public ::testing::Test {
protected:
  void SetUp() override {
    // Clearing happens before the page is created, so Create sees nothing left over from an
    // earlier test.
    FreeOrvantDatabases();
    orvanttest::ForgetOrvant();
    SetShowErrorHook([this](const std::string& message) { Errors.push_back(message); });
    page = TSubWizardForm::Create<TOrvantSubwizard>(&host);
  }
  void TearDown() override {
    delete page;
    // The hook captures this fixture, so it is unset here before Errors goes away with the
    // fixture.
    SetShowErrorHook(nullptr);
    FreeOrvantDatabases();
    orvanttest::ForgetOrvant();
  }

  // Orvant 2 keeps its plans in PLAN_FOLDER. PARENT_ID 0 puts Accounts (7) and beta (8) at the top
  // level, and Quick Search (9) sits under beta.
  void InstallOrvant2() {
    install.MakeOrvant2();
    Sql(install.File2("PLAN_FOLDER"),
        "INSERT INTO PLAN_FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts'), (8, 0, 'beta'), (9, 8, 'Quick Search')");
  }
  // Orvant 3's table is FOLDER instead. Accounts (7) and Three (21) are both top level, and
  // Three's DBID is the one later tests store as the remembered plan.
  void InstallOrvant3() {
    install.MakeOrvant3();
    Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts'), (21, 0, 'Three')");
  }
  void Register(bool two, bool three) {
    // A generation that is left out is registered as null, so the page finds only the other one.
    orvanttest::RegisterOrvant(two ? &install.Program2 : nullptr, three ? &install.Data3 : nullptr);
  }

  // Image 0 of ImageList1 is the one the tree text marks [0], which the expected strings give to
  // the root alone. Expansion is not checked.
  std::string Tree() const { return recruitingfoldertree::TreeText(page->treeFolders, page->ImageList1[0], false); }
  std::string Selected() const { return recruitingfoldertree::SelectedText(page->treeFolders); }
  QTreeWidgetItem* Node(const std::string& name) const {
    // The search is by exact text at every depth. A name that matches zero or several nodes fails
    // the test and is reported, and null comes back when nothing is found.
    const auto found = page->treeFolders->findItems(ToQString(name), Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << name;
    return found.isEmpty() ? nullptr : found.first();
  }
  void Select(const std::string& name) { page->treeFolders->setCurrentItem(Node(name)); }
  bool StartWith() {
    // The configuration must be loaded before Prepare. When Prepare fails, for example with no
    // generation installed, Start is never called and false is returned.
    page->LoadConfiguration(config.get());
    if (!page->Prepare()) return false;
    page->Start();
    return true;
  }
  struct TDialogSeen {
    bool BoxVisible = false;
  };
  // The dialog is modal, so the handler is armed before the button is clicked. The handler notes
  // whether the subfolder box was visible, types the name, sets the subfolder choice and presses
  // OK. The click then returns.
  TDialogSeen CreateNew(const std::string& name, bool sub) {
    TDialogSeen seen;
    testsupport::WhenModalShows(
        [&](QWidget* w) {
          auto& d = *static_cast<TdlgNewVelmoraPlan*>(w);
          seen.BoxVisible = d.MakeSubFolderVisible();
          d.ebPlanName->setText(ToQString(name));
          d.SetMakeSubFolder(sub);
          d.btnOK->click();
        },
        "TdlgNewVelmoraPlan");
    page->btnCreateNewPlan->click();
    return seen;
  }

  tamrintest::TRuntimeFolder runtime;
  orvanttest::TOrvantInstall install;
  TWizardHostForm host;
  TOrvantSubwizard* page = nullptr;
  // A fresh configuration per test. A test sets only the fields it needs.
  std::unique_ptr<TOrvantExportConfiguration> config = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  std::vector<std::string> Errors;
};

TEST_F(OrvantPage, WithoutEitherGenerationThePagesDoNotStart) {
  // With nothing registered, Prepare fails and reports exactly one error.
  EXPECT_FALSE(StartWith());
  EXPECT_EQ(Errors, std::vector<std::string>{"Velmora Orvant not installed"});
}

TEST_F(OrvantPage, OnlyOrvant2InstalledWhileTheSettingsSay3) {
  InstallOrvant2();
  Register(true, false);
  // The stored settings name version 3 and a plan, but only Orvant 2 is registered. The page must
  // ignore that plan and fall back to Orvant 2.
  config->TargetVersion->Value = "3";
  config->PlanID->Value = 7;
  config->PlanName->Value = "Accounts";
  config->ExportContacts->Value = true;
  ASSERT_TRUE(StartWith());
  EXPECT_TRUE(Errors.empty());
  // With a single generation there is nothing to choose, so the version page is skipped.
  EXPECT_FALSE(page->ShowVersionPage);
  EXPECT_EQ(page->CurrentPage(), page->tsPlan);
  EXPECT_EQ(Tree(), "Velmora Orvant[0](Accounts[1],beta[1](Quick Search[1]))");
  EXPECT_EQ(Selected(), "Velmora Orvant");  // the plan stored for version 3 is not Orvant 2's
  // The root is not a plan, so the plan page stays incomplete until a real node is picked.
  EXPECT_FALSE(page->IsPageComplete(page->tsPlan));
  Select("beta");
  ASSERT_TRUE(page->ValidateCurrentPage());
  page->NextPage();
  EXPECT_TRUE(page->Finished);  // Orvant 2 has no options page
  // Saving writes the generation actually used and the chosen node. It also writes ExportContacts
  // false even though true was loaded.
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->TargetVersion->Value, "2");
  EXPECT_EQ(config->PlanID->Value, 8);
  EXPECT_EQ(config->PlanName->Value, "beta");
  EXPECT_FALSE(config->ExportContacts->Value);
}

TEST_F(OrvantPage, BothGenerationsAskForTheVersionAndEachRemembersItsPlan) {
  InstallOrvant2();
  InstallOrvant3();
  Register(true, true);
  // TargetVersion keeps its default here. The version page still starts on 3, and the stored plan
  // 21 belongs to that tree.
  config->PlanID->Value = 21;
  config->PlanName->Value = "Three";
  config->ExportContacts->Value = true;
  config->MergeDuplicateCompanies->Value = true;
  ASSERT_TRUE(StartWith());
  EXPECT_EQ(page->CurrentPage(), page->tsVersion);
  EXPECT_EQ(page->GetStepDescription(), "Select version");
  EXPECT_EQ(page->ChosenVersion(), "3");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Select plan");
  EXPECT_EQ(Tree(), "Velmora Orvant[0](Accounts[1],Three[1])");
  EXPECT_EQ(Selected(), "Three");
  page->PreviousPage();
  // Button 1 of the group selects Orvant 2, which brings up its tree with the root selected.
  // Button 0 returns to 3.
  page->rgrpOrvantVersionItems->button(1)->setChecked(true);
  page->NextPage();
  EXPECT_EQ(Tree(), "Velmora Orvant[0](Accounts[1],beta[1](Quick Search[1]))");
  EXPECT_EQ(Selected(), "Velmora Orvant");
  // Accounts is picked in Orvant 2's tree. Going back to 3 must still show Three, because each
  // generation keeps its own selection.
  Select("Accounts");
  page->PreviousPage();
  page->rgrpOrvantVersionItems->button(0)->setChecked(true);
  page->NextPage();
  EXPECT_EQ(Selected(), "Three");
  // Only version 3 has the options page, which shows the two stored options checked.
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsOptions);
  EXPECT_EQ(page->GetStepDescription(), "Options");
  EXPECT_TRUE(page->ExportContactsChosen());
  EXPECT_TRUE(page->chkMergeDuplicateCompanies->isChecked());
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  // Saving into a fresh configuration shows the values come from the page and not from what was
  // loaded.
  auto saved = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  page->SaveConfiguration(saved.get());
  EXPECT_EQ(saved->TargetVersion->Value, "3");
  EXPECT_EQ(saved->PlanID->Value, 21);
  EXPECT_EQ(saved->PlanName->Value, "Three");
  EXPECT_TRUE(saved->ExportContacts->Value);
  EXPECT_TRUE(saved->MergeDuplicateCompanies->Value);
}

// Another program holding Orvant 3's plan table: the plan page's first look waits on a worker
// behind the wait box, the main thread running all along, and once the file is free the plans
// show as always.
TEST_F(OrvantPage, AHeldPlanTableIsOpenedBehindTheWaitBox) {
  InstallOrvant3();
  Register(false, true);
  // Another holder keeps a lease on Orvant 3's plan table. File systems without leases skip the
  // test.
  testsupport::TLeasedFile held(install.File3("FOLDER"));
  if (!held.Held()) GTEST_SKIP() << "this file system offers no file leases";
  // The box watcher gets a test that reports whether the lease was waited on, and an action that
  // releases it. Releasing is what lets the worker open the file.
  TWaitBoxRelease box([&] { return held.Waited(); }, [&] { held.Release(); });
  ASSERT_TRUE(StartWith());
  // With only version 3 registered, the page may already be on the plan page. Otherwise one step
  // brings it there.
  if (page->CurrentPage() != page->tsPlan) page->NextPage();
  // The watcher is stopped before its recordings are read.
  box.Stop();
  EXPECT_EQ(page->CurrentPage(), page->tsPlan);
  EXPECT_EQ(box.Text, "Opening the database...");
  // Longest is the longest stretch the main thread was held up. It must stay under a second while
  // the worker waits on the file.
  EXPECT_LT(box.Watch.Longest, std::chrono::seconds(1));
  EXPECT_EQ(Tree(), "Velmora Orvant[0](Accounts[1],Three[1])");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(OrvantPage, TheUnattendedRunStopsOnThePlanPage) {
  InstallOrvant2();
  InstallOrvant3();
  Register(true, true);
  config->PlanID->Value = 7;
  config->PlanName->Value = "Accounts";
  page->LoadConfiguration(config.get());
  ASSERT_TRUE(page->Prepare());
  // The unattended run passes the version page but stops on the plan page with the stored plan
  // selected, so the wizard is not finished.
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsPlan);
  EXPECT_EQ(Selected(), "Accounts");
  EXPECT_FALSE(page->Finished);
}

TEST_F(OrvantPage, TheRootKeepsNextDisabledAndAPlanMadeUnderItIsTopLevel) {
  InstallOrvant3();
  Register(false, true);
  ASSERT_TRUE(StartWith());
  EXPECT_EQ(Selected(), "Velmora Orvant");
  // The root is selected first and does not complete the page.
  EXPECT_FALSE(page->IsPageComplete(page->tsPlan));
  // Under the root, the subfolder box is hidden and the new plan goes to the top level. Under
  // Fresh the box shows and Sub becomes its child.
  EXPECT_FALSE(CreateNew("Fresh", true).BoxVisible);
  EXPECT_EQ(Selected(), "Fresh");
  EXPECT_TRUE(page->IsPageComplete(page->tsPlan));
  EXPECT_TRUE(CreateNew("Sub", true).BoxVisible);
  EXPECT_EQ(Tree(), "Velmora Orvant[0](Accounts[1],Fresh[1](Sub[1]),Three[1])");
  // DBID above 21 picks only rows made by this test, in the order they were created. The third
  // column checks that a creation time was written.
  const std::vector<std::string> rows =
      Rows(install.File3("FOLDER"), "SELECT PARENT_ID, FOLDER, TS_CREATED IS NOT NULL FROM FOLDER WHERE DBID > 21 ORDER BY DBID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "0|Fresh|1");
  // Sub's first field is Fresh's new DBID, which is not known in advance. Only the rest of the row
  // is compared.
  EXPECT_EQ(rows[1].substr(rows[1].find('|')), "|Sub|1");
}

TEST_F(OrvantPage, APlanWithAnEmptyNameIsSavedAsNoPlan) {
  InstallOrvant3();
  // A top-level plan with an empty name. It can be selected and completes the page, but it is
  // saved as id 0 with no name.
  Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (30, 0, '')");
  Register(false, true);
  ASSERT_TRUE(StartWith());
  // An empty name cannot be searched for with Node, so every node is walked instead.
  for (QTreeWidgetItemIterator it(page->treeFolders); *it; ++it)
    if ((*it)->text(0).isEmpty()) page->treeFolders->setCurrentItem(*it);
  ASSERT_TRUE(page->IsPageComplete(page->tsPlan));
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->PlanID->Value, 0);
  EXPECT_EQ(config->PlanName->Value, "");
}

TEST_F(OrvantPage, PlanReferencesReadBack) {
  const struct {
    std::string ref;
    int id;
    std::string name;
  } cases[] = {{"17:Accounts", 17, "Accounts"}, {" 17 : Two:Parts", 17, " Two:Parts"}, {"17", 0, ""},
               {"x:Name", 0, "Name"},         {"0", 0, ""},                         {"", 0, ""}};
  for (const auto& c : cases) {
    // Both outputs start at values no case expects, which shows every call overwrites both.
    int32_t id = -1;
    std::string name = "?";
    TOrvantSubwizard::ParsePlanReference(c.ref, id, name);
    EXPECT_EQ(id, c.id) << c.ref;
    EXPECT_EQ(name, c.name) << c.ref;
  }
}

TEST_F(OrvantPage, AQuickSearchPlanIsDrawnInNavyUnlessSelected) {
  InstallOrvant2();
  Register(true, false);
  ASSERT_TRUE(StartWith());
  // The style option starts from the tree's own palette and the given state. The delegate then
  // fills it in for that node's index, and the text colour it chose is returned.
  auto colourOf = [&](const std::string& name, QStyle::State state) {
    QStyleOptionViewItem option;
    option.initFrom(page->treeFolders);
    option.state = state;
    const QModelIndex index = page->treeFolders->indexFromItem(Node(name));
    page->treeFoldersDrawing->initStyleOption(&option, index);
    return option.palette.color(QPalette::Text);
  };
  const QColor navy = TOrvantPlanTreeDelegate::Navy();
  // Red is packed into the low byte, green into the next and blue into the third. This lets the
  // colour be compared as one integer.
  EXPECT_EQ(navy.red() | (navy.green() << 8) | (navy.blue() << 16), 8388608);
  EXPECT_EQ(colourOf("Quick Search", QStyle::State_Enabled), navy);
  // Selection or focus keeps the style's own colour, and a plan with any other name is not drawn
  // navy.
  EXPECT_NE(colourOf("Quick Search", QStyle::State_Enabled | QStyle::State_Selected), navy);
  EXPECT_NE(colourOf("Quick Search", QStyle::State_Enabled | QStyle::State_HasFocus), navy);
  EXPECT_NE(colourOf("beta", QStyle::State_Enabled), navy);
}

}  // namespace orvant_page_test
