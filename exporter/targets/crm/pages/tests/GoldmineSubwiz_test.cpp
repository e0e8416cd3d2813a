// The GoldMine pages as real widgets on fixture installations: the page orders of a local
// database and of a server alias, the database list and its base-directory panel, the mapping
// rows with their saved lines and value histories, and which pages Next and the unattended run
// pass.
#include "exporter/targets/crm/pages/GoldmineSubwiz.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_GoldMineConfig.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"
#include "exporter/targets/crm/pages/GoldmineFieldMappingWidget.h"
#include "exporter/targets/crm/tests/goldminestub/GoldMineTestSupport.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace goldmine_page_test {

namespace fs = std::filesystem;
using goldmine_test::MakeContUDef;
using goldmine_test::MakeSPFiles;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;
using goldmine_test::WriteText;

using crmtest::Unique;

// Reads every item text of a drop-down in order, so a whole list compares in one EXPECT_EQ; an
// empty combo gives an empty vector.
std::vector<std::string> ItemsOf(const QComboBox* Combo) {
  std::vector<std::string> out;
  for (int i = 0; i < Combo->count(); i++) out.push_back(FromQString(Combo->itemText(i)));
  return out;
}

// Copies a TStringList into a vector so saved lines and registry histories compare and print
// through gtest.
std::vector<std::string> LinesOf(const TStringList& List) {
  std::vector<std::string> out;
  for (int i = 0; i < List.Count(); ++i) out.push_back(List.Strings(i));
  return out;
}

// A system directory whose "GMBase" holds a local database of two contact sets, the first with
// user fields, the second on SQL.
struct TLocalInstall {
  // sys becomes the system directory; sales and other are the two contact-set folders that its
  // SPFILES table lists.
  ostest::TempDir sys, sales, other;
  TLocalInstall() {
    // A license file is what the system-path page checks for: APageThatRefusesNextSaysWhy shows a
    // folder without one refused.
    WriteText(sys / "license.dbf", "x");
    fs::create_directory(sys / "GMBase");
    WriteText(sys / "GMBase/CAL.DBF", "x");
    // Each entry is name, folder and driver. The folders end in "/", the form the tests expect
    // back in ContactSet. "Other" uses the mssql driver, which is what puts tsSQLLogin into the
    // second local walk.
    MakeSPFiles(sys / "GMBase/SPFILES.dbf", {{"Sales", sales.path() + "/", "dbase"}, {"Other", other.path() + "/", "mssql"}});
    WriteText(sys / "GMBase/SPFILES.CDX", "index");
    // Table and key names come in mixed case, and the mapping rows expect them upper-cased: "key3"
    // in CONTACT1 becomes "CONTACT1:KEY3". Where the third column is empty the fourth gives the
    // caption, so that row reads "KEY3 (Rating)".
    MakeContUDef(sales / "ContUDef.dbf", {{"USERDEF02", "CONTACT2", "Region", ""},
                                          {"KEY1", "CONTACT1", "Lead source", ""},
                                          {"key3", "CONTACT1", "", "Rating"}});
    WriteText(sales / "ContUDef.CDX", "index");
  }
  // The database folder without a trailing slash, the form BasePath is expected to hold.
  std::string Base() const { return sys.path() + "/GMBase"; }
};

// A system directory with a server alias on SQL, read through the stand-in library.
struct TServerInstall {
  ostest::TempDir sys;
  TTableFake fake;
  std::unique_ptr<TInstalledStub> stub;
  TServerInstall() {
    WriteText(sys / "License.dbf", "x");
    // One alias, "Server", of type MSSQL with login "sa". The SQL login page fills in "sa" from
    // here when the settings name no SQL user.
    WriteText(sys / "dbalias.ini", "[Alias1]\nName=Server\nServerType=MSSQL\nLogin=sa\n");
    // fake answers table reads with these rows. It records the logins and password it was called
    // with (LastUser, LastSQLUser, LastPassword) and how many reads ran (LoadAPICalls).
    fake.Tables["SPFILES"] = {{{"DIRNAME", "Sales"}, {"DIRPATH", "/srv/sales/"}, {"DRIVER", "mssql"}}};
    fake.Tables["CONTUDEF"] = {{{"FIELD_NAME", "KEY2"}, {"DBFNAME", "CONTACT1"}, {"LOCALLABEL", "Desc"}}};
    // stub is given a pointer to fake. Because fake is declared first, it is destroyed after stub.
    stub = std::make_unique<TInstalledStub>(GOLDMINE_STUB_V8, sys.path(), "libgm8s32.so", &fake);
  }
};

class GoldminePage : public ::testing::Test {
protected:
  void SetUp() override {
    // The page is made as a child of host through the sub-wizard factory. The host is shown so
    // that isVisible checks on the page's panels see real visibility.
    page = TSubWizardForm::Create<TGoldmineSubwizard>(&host);
    host.resize(640, 420);
    host.show();
  }
  // Pushes the current settings into the widgets. Tests change config and call Load again to start
  // over with the new settings.
  void Load() { page->LoadConfiguration(config.get()); }
  // Settings that name the server install's alias and JOHN with his password.
  void SignInOnAlias(const TServerInstall& Install, const char* Alias) {
    config->SysPath->Value = Install.sys.path();
    config->Alias->Value = Alias;
    config->U->Value = "JOHN";
    config->P->Password = "pw";
  }
  // Next through the pages, as the host's Next does: only while the page allows it.
  std::vector<std::string> Walk() {
    std::vector<std::string> pages;
    page->Start();
    // The loop is capped at ten pages so a cycle of pages cannot hang the test. Each page's name
    // is recorded before its check, so a stalled walk ends on the refusing page and has no
    // "finished".
    for (int i = 0; i < 10 && !page->Finished; ++i) {
      pages.push_back(FromQString(page->CurrentPage()->objectName()));
      if (!page->IsPageComplete(page->CurrentPage())) break;
      page->NextPage();
    }
    if (page->Finished) pages.push_back("finished");
    return pages;
  }

  TWizardHostForm host;
  TGoldmineSubwizard* page = nullptr;
  // A fresh settings object for each test, from the persistent-configuration factory. Tests fill
  // its fields before calling Load.
  std::unique_ptr<TGoldMineConfiguration> config = TPersistentConfiguration::Create<TGoldMineConfiguration>();
};

TEST_F(GoldminePage, ALocalDatabaseRunsItsPagesInItsOrder) {
  TLocalInstall gm;
  // No alias is named, so the database under the system directory is used. In this order the
  // contact set comes before the login.
  config->SysPath->Value = gm.sys.path();
  config->U->Value = "JOHN";
  config->ContactSet->Value = gm.sales.path() + "/";
  Load();
  EXPECT_EQ(Walk(), (std::vector<std::string>{"tsSystemPath", "tsAlias", "tsContactSet", "tsLogin", "tsFieldMapping",
                                              "finished"}));
  page->SaveConfiguration(config.get());
  // A local database is stored as an empty Alias with BasePath on the "GMBase" folder.
  EXPECT_EQ(config->Alias->Value, "");
  EXPECT_EQ(config->BasePath->Value, gm.Base());
  EXPECT_EQ(config->ContactSet->Value, gm.sales.path() + "/");

  // The contact set on SQL adds the SQL login, which takes its own user name; that set has no
  // user fields of its own read yet, so the mapping page follows only where some were read.
  TGoldMineConfiguration* c = config.get();
  // The second walk uses "Other", the contact set on the mssql driver, with its own SQL user.
  c->ContactSet->Value = gm.other.path() + "/";
  c->SU->Value = "sa";
  Load();
  const std::vector<std::string> pages = Walk();
  // ASSERT_GE guards the slice below. Pages after tsSQLLogin are not checked here.
  ASSERT_GE(pages.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 5),
            (std::vector<std::string>{"tsSystemPath", "tsAlias", "tsContactSet", "tsLogin", "tsSQLLogin"}));
  // Wherever the walk stopped, the page still reports a step title.
  EXPECT_EQ(page->GetStepDescription().empty(), false);
}

TEST_F(GoldminePage, AServerAliasAsksForTheLoginsBeforeTheContactSet) {
  TServerInstall gm;
  SignInOnAlias(gm, "server");
  Load();
  // With an alias, both logins come before the contact set. fake then holds JOHN and sa as the
  // users it was read with.
  EXPECT_EQ(Walk(), (std::vector<std::string>{"tsSystemPath", "tsAlias", "tsLogin", "tsSQLLogin", "tsContactSet",
                                              "tsFieldMapping", "finished"}));
  EXPECT_EQ(FromQString(page->ebSQLUsername->text()), "sa") << "the alias's login";
  EXPECT_EQ(gm.fake.LastSQLUser, "sa");
  EXPECT_EQ(gm.fake.LastUser, "JOHN");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Alias->Value, "Server");
  EXPECT_EQ(config->ContactSet->Value, "/srv/sales/");
  // Contact sets are listed as "name [folder]", one item per SPFILES row.
  EXPECT_EQ(ItemsOf(page->cbContactSet), std::vector<std::string>{"Sales [/srv/sales/]"});
}

// The lists of a database are read once; only a changed login reads them again.
TEST_F(GoldminePage, BackAndNextAgainReadsNothingNewUnlessTheLoginChanged) {
  TServerInstall gm;
  SignInOnAlias(gm, "Server");
  config->SP->Password = "sqlpw";
  Load();
  page->Start();
  while (page->CurrentPage() != page->tsContactSet && !page->Finished) page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsContactSet);
  // Reads are counted at the first arrival on tsContactSet, and there must have been at least one.
  const int reads = gm.fake.LoadAPICalls.load();
  EXPECT_GE(reads, 1);
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsSQLLogin);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsContactSet);
  // Going back one page and forward again reads nothing.
  EXPECT_EQ(gm.fake.LoadAPICalls.load(), reads);
  page->PreviousPage();
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  // A changed password on tsLogin makes the next arrival read once more, with the new password.
  page->ebPassword->setText("other");
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsContactSet);
  EXPECT_EQ(gm.fake.LoadAPICalls.load(), reads + 1);
  EXPECT_EQ(gm.fake.LastPassword, "other");
  // Once the counts are checked, clears what was read for the alias on the object that
  // GetSysDirParameter returns for this directory.
  GetSysDirParameter(gm.sys.path())->FindAlias("Server")->ClearMetadata();
}

TEST_F(GoldminePage, PagesHaveTheirTitles) {
  const std::pair<QWidget*, const char*> titles[] = {
      {page->tsSystemPath, "Specify system directory"}, {page->tsAlias, "Select database"},
      {page->tsContactSet, "Select contact set"},       {page->tsLogin, "Login"},
      {page->tsSQLLogin, "SQL login"},                  {page->tsFieldMapping, "Custom field mapping (optional)"}};
  for (const auto& [sheet, title] : titles) {
    // ShowPage jumps straight to each sheet without any check. GetStepDescription must then give
    // that sheet's title.
    page->ShowPage(sheet);
    EXPECT_EQ(page->GetStepDescription(), title);
  }
}

TEST_F(GoldminePage, WithoutDatabasesTheDatabasePageSaysSo) {
  ostest::TempDir notASystemDirectory;
  // SysDir points at an empty folder, and PageEnter is called directly, so its exception reaches
  // the test rather than a Next.
  page->SysDir = GetSysDirParameter(notASystemDirectory.path());
  std::string message;
  try {
    page->PageEnter(page->tsAlias, false);
  } catch (const ETovaConnector& e) {
    message = e.Message;
  }
  EXPECT_EQ(message, "No GoldMine databases found");
  EXPECT_EQ(page->cbDatabase->count(), 0);
}

TEST_F(GoldminePage, ThePlaceholderShowsTheBaseDirectoryPanel) {
  TLocalInstall gm;
  ostest::TempDir remote;
  // Adds an alias of type GOLDMINE beside the local GMBase database.
  WriteText(gm.sys / "dbalias.ini", "[Alias1]\nName=Remote\nServerType=GOLDMINE\n");
  config->SysPath->Value = gm.sys.path();
  // An earlier BasePath that does not exist. It is still offered in the base-directory list, but
  // it does not count as a database.
  config->BasePath->Value = "/data/earlier";
  Load();
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsAlias);
  // The aliases come first, and the placeholder is the last item.
  EXPECT_EQ(ItemsOf(page->cbDatabase),
            (std::vector<std::string>{"Remote", "-- Specify a base directory below --"}));
  EXPECT_EQ(page->cbDatabase->currentIndex(), 0) << "the default alias";
  EXPECT_FALSE(page->pnlBaseDir->isVisible());
  // Picking the placeholder shows the panel. With "/data/earlier" in the box, Next stays refused
  // until the typed folder holds a database.
  page->cbDatabase->setCurrentIndex(1);
  EXPECT_TRUE(page->pnlBaseDir->isVisible());
  EXPECT_EQ(ItemsOf(page->cbBaseDir), std::vector<std::string>{"/data/earlier"});
  EXPECT_FALSE(page->IsPageComplete(page->tsAlias)) << "no database there";
  page->cbBaseDir->setEditText(ToQString(gm.Base()));
  EXPECT_TRUE(page->IsPageComplete(page->tsAlias));
  // Once a base directory is accepted, the walk goes on to tsContactSet, as the local walk in the
  // first test does.
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsContactSet);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Alias->Value, "");
  EXPECT_EQ(config->BasePath->Value, gm.Base());
}

// The history of the value boxes lives under the page's history key.
class GoldmineMappingPage : public GoldminePage {
protected:
  void SetUp() override {
    GoldminePage::SetUp();
    // History must be on and HistoryKey set before ToMapping, since Next writes value histories
    // under that key and History reads them back.
    page->SetHistoryEnabled(true);
    page->HistoryKey = "Software\\Velmora Technologies\\Exporter\\History Lists\\" + Unique("GoldMine");
    // These are the same settings as the first local walk: the "Sales" set, whose ContUDef lists
    // three fields.
    config->SysPath->Value = gm.sys.path();
    config->U->Value = "JOHN";
    config->ContactSet->Value = gm.sales.path() + "/";
  }
  void ToMapping() {
    Load();
    // Pages are passed with NextPage without checking IsPageComplete. The assert then fails the
    // test if the mapping page was never reached.
    page->Start();
    while (page->CurrentPage() != page->tsFieldMapping && !page->Finished) page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsFieldMapping);
  }
  std::vector<std::string> History(const std::string& Key) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    std::vector<std::string> out;
    // Reads the list stored for one row, such as HistoryKey + "\\CustomFieldCONTACT1:SOURCE". A
    // key never written gives an empty vector.
    if (!reg.OpenKeyReadOnly(page->HistoryKey + "\\CustomField" + Key)) return out;
    TStringList items;
    ReadRegistryStringList(reg, items);
    return LinesOf(items);
  }
  // Holding the install as a member keeps its folders from SetUp until each test ends.
  TLocalInstall gm;
};

TEST_F(GoldmineMappingPage, RowsFollowTheUserFieldsSortedWithTheirSavedLines) {
  // Saved lines take the form "TABLE:FIELD<-source" (fill from a source field) or
  // "TABLE:FIELD=value". The first is lower-case, and the third names a field the database lacks.
  config->CustomFields->Items.Add("contact1:key1<-Title");
  config->CustomFields->Items.Add("CONTACT2:USERDEF02=East");
  config->CustomFields->Items.Add("CONTACT1:GONE=x");
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // Pre-writes a history of East and West for USERDEF02, so that row's value box lists them.
    ASSERT_TRUE(reg.OpenKey(page->HistoryKey + "\\CustomFieldCONTACT2:USERDEF02", true));
    TStringList items;
    items.Add("East");
    items.Add("West");
    WriteRegistryStringList(reg, items, 24);
  }
  ToMapping();
  // The three ContUDef fields plus a SOURCE row that ContUDef does not list make four rows. GONE
  // gets no row.
  ASSERT_EQ(page->Rows.size(), 4u);
  std::vector<std::string> keys, captions;
  for (TGoldmineFieldMappingWidget* row : page->Rows) {
    keys.push_back(row->Key);
    captions.push_back(FromQString(row->CaptionLabel->text()));
  }
  // The rows are sorted by key, so CONTACT1 comes before CONTACT2.
  EXPECT_EQ(keys, (std::vector<std::string>{"CONTACT1:KEY1", "CONTACT1:KEY3", "CONTACT1:SOURCE", "CONTACT2:USERDEF02"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"KEY1 (Lead source)", "KEY3 (Rating)", "SOURCE (Source)",
                                                "USERDEF02 (Region)"}));
  // Row 0 follows its "<-Title" line: it is on a source field, with the value box hidden.
  EXPECT_FALSE(page->Rows[0]->IsValueMode());
  EXPECT_EQ(page->Rows[0]->GetSourceField(), "Title");
  EXPECT_FALSE(page->Rows[0]->ValueBox->isVisibleTo(page->Rows[0]));
  EXPECT_TRUE(page->Rows[1]->IsValueMode()) << "no saved line: a value, empty";
  EXPECT_EQ(page->Rows[1]->GetValue(), "");
  // Row 3 takes "East" from its "=East" line, and its drop-down from the pre-written history.
  EXPECT_TRUE(page->Rows[3]->IsValueMode());
  EXPECT_EQ(page->Rows[3]->GetValue(), "East");
  EXPECT_EQ(ItemsOf(page->Rows[3]->ValueBox), (std::vector<std::string>{"East", "West"}));
  // Rows stack from the top, each below the one before.
  for (size_t i = 1; i < page->Rows.size(); ++i) EXPECT_GE(page->Rows[i]->y(), page->Rows[i - 1]->geometry().bottom());
  EXPECT_EQ(ItemsOf(page->Rows[0]->ModeBox)[1], "Set to value ->");

  // Next on the mapping page ends the pages and collects the lines. Keys are upper-cased, GONE is
  // dropped, and the empty rows KEY3 and SOURCE write nothing.
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(LinesOf(page->CustomFieldLines),
            (std::vector<std::string>{"CONTACT1:KEY1<-Title", "CONTACT2:USERDEF02=East"}))
      << "the line of a field the database lacks is dropped";
}

TEST_F(GoldmineMappingPage, BlankValuesWriteNoLineButEnterTheHistory) {
  ToMapping();
  // A value of only blanks writes no line.
  page->Rows[1]->SetValue("  ");
  // " Web " is written trimmed, as "CONTACT1:SOURCE=Web", while the history below keeps the text
  // as it was typed.
  page->Rows[2]->SetValue(" Web ");
  page->Rows[0]->SetSourceField("Email");
  page->NextPage();
  ASSERT_TRUE(page->Finished);
  EXPECT_EQ(LinesOf(page->CustomFieldLines),
            (std::vector<std::string>{"CONTACT1:KEY1<-Email", "CONTACT1:SOURCE=Web"}));
  EXPECT_EQ(History("CONTACT1:KEY3"), std::vector<std::string>{"  "});
  EXPECT_EQ(History("CONTACT1:SOURCE"), std::vector<std::string>{" Web "});
  EXPECT_TRUE(History("CONTACT1:KEY1").empty()) << "a mapped row keeps no value history";
  page->SaveConfiguration(config.get());
  // SaveConfiguration stores the collected lines unchanged.
  EXPECT_EQ(LinesOf(config->CustomFields->Items), LinesOf(page->CustomFieldLines));
}

TEST_F(GoldmineMappingPage, BackFromTheMappingKeepsTheLinesAndWritesNoHistory) {
  ToMapping();
  page->Rows[2]->SetValue("Web");
  // Back from the mapping goes to tsLogin, the page before it in a local walk. The lines are still
  // collected, but only Next writes histories.
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  EXPECT_EQ(LinesOf(page->CustomFieldLines), std::vector<std::string>{"CONTACT1:SOURCE=Web"});
  EXPECT_TRUE(History("CONTACT1:SOURCE").empty());
  // Coming back rebuilds the rows, and row 2 gets "Web" from the kept line.
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsFieldMapping);
  EXPECT_EQ(page->Rows[2]->GetValue(), "Web");
  // Clear all puts every row into value mode with an empty value.
  page->actClearAllCustom->trigger();
  for (TGoldmineFieldMappingWidget* row : page->Rows) {
    EXPECT_TRUE(row->IsValueMode());
    EXPECT_EQ(row->GetValue(), "");
  }
}

TEST_F(GoldminePage, NextFollowsEachPagesInputAndTheRunStopsWhereAPasswordIsNotRemembered) {
  TLocalInstall gm;
  Load();
  page->Start();
  // The contact-set folder holds no license file, so it is refused; the system folder is accepted.
  page->ebSystemPath->setEditText(ToQString(gm.sales.path()));
  EXPECT_FALSE(page->IsPageComplete(page->tsSystemPath));
  page->ebSystemPath->setEditText(ToQString(gm.sys.path()));
  EXPECT_TRUE(page->IsPageComplete(page->tsSystemPath));
  // ShowPage lets the later pages be checked out of order.
  page->ShowPage(page->tsLogin);
  // A user name of only blanks counts as none.
  page->ebUsername->setText("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebUsername->setText("JOHN");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  // Nothing has been entered on the SQL login page or chosen on the contact-set page, so both are
  // refused.
  EXPECT_FALSE(page->IsPageComplete(page->tsSQLLogin));
  EXPECT_FALSE(page->IsPageComplete(page->tsContactSet)) << "nothing selected";

  config->SysPath->Value = gm.sys.path();
  config->U->Value = "JOHN";
  config->ContactSet->Value = gm.sales.path() + "/";
  // The password was never set and is not remembered. The unattended run therefore stops on
  // tsLogin, unfinished.
  config->P->Remember = false;
  Load();
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);

  // With the password set and remembered, the unattended run passes every page and finishes.
  config->P->Password = "pw";
  config->P->Remember = true;
  Load();
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
}

// While a page keeps Next disabled it says why: the folder typed is missing, or holds no
// GoldMine files, or nothing is entered; a folder with a blank around it counts as typed.
TEST_F(GoldminePage, APageThatRefusesNextSaysWhy) {
  TLocalInstall gm;
  Load();
  page->Start();
  const struct {
    std::string Typed;
    bool Complete;
    std::string Reason;
  } cases[] = {
      {"", false, "Enter the GoldMine System Directory."},
      {gm.sys.path() + "/nothere", false, "The folder \"" + gm.sys.path() + "/nothere\" does not exist."},
      {gm.sales.path(), false,
       "The folder \"" + gm.sales.path() +
           "\" is no GoldMine System Directory: it holds no license.dbf, license.bin or licenseGM.bin."},
      {gm.sys.path(), true, ""},
      {"  " + gm.sys.path() + " ", true, ""},
  };
  // Each case is typed into the combo's edit text. A reason is checked only where the page
  // refuses; the last case shows that blanks around a path are ignored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    page->ebSystemPath->setEditText(ToQString(c.Typed));
    EXPECT_EQ(page->IsPageComplete(page->tsSystemPath), c.Complete);
    if (!c.Complete) {
      EXPECT_EQ(page->GetIncompleteReason(page->tsSystemPath), c.Reason);
    }
  }
  // The last case leaves a valid system directory, so Next reaches tsAlias. The login page,
  // cleared, then gives its own reason.
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsAlias);
  page->ShowPage(page->tsLogin);
  page->ebUsername->clear();
  EXPECT_EQ(page->GetIncompleteReason(page->tsLogin), "Enter your GoldMine username.");
}

// Browsing picks a file and keeps its folder; history values are taken only for the folders
// they name.
TEST_F(GoldminePage, BrowsingTakesTheFoldersOfTheChosenFiles) {
  TLocalInstall gm;
  std::string initial;
  std::string chosen;
  // ExecuteDialog takes the place of running the file dialog. It records the folder the dialog
  // opened in, selects chosen, and reports a cancel when chosen is empty.
  page->ExecuteDialog = [&](QFileDialog& Dialog) {
    initial = FromQString(Dialog.directory().absolutePath());
    Dialog.selectFile(ToQString(chosen));
    return !chosen.empty();
  };
  page->ebSystemPath->setEditText(ToQString(gm.sales.path()));
  chosen = gm.sys / "license.dbf";
  page->btnSystemPathBrowse->click();
  // The dialog opens in the folder currently typed, even though that folder is no system
  // directory.
  EXPECT_EQ(initial, gm.sales.path());
  // The folder of the chosen file is taken, with a trailing slash.
  EXPECT_EQ(FromQString(page->ebSystemPath->currentText()), gm.sys.path() + "/");
  chosen = gm.Base() + "/CAL.DBF";
  page->btnBaseDirBrowse->click();
  EXPECT_EQ(FromQString(page->cbBaseDir->currentText()), gm.Base() + "/");
  chosen.clear();
  page->btnBaseDirBrowse->click();
  EXPECT_EQ(FromQString(page->cbBaseDir->currentText()), gm.Base() + "/") << "a cancelled dialog changes nothing";

  struct Case {
    QWidget* control;
    std::string text;
    bool accepted;
  } cases[] = {{page->ebSystemPath, gm.sys.path(), true}, {page->ebSystemPath, gm.Base(), false},
               {page->ebSystemPath, "", false},           {page->cbBaseDir, gm.Base(), true},
               {page->cbBaseDir, gm.sys.path(), false},   {page->cbBaseDir, "", false}};
  // AcceptHistoryItem clears accept for entries that do not suit the control. The system path
  // takes sys but not GMBase, the base directory takes GMBase but not sys, and empty text suits
  // neither.
  for (Case& c : cases) {
    bool accept = true;
    page->AcceptHistoryItem(c.control, c.text, accept);
    EXPECT_EQ(accept, c.accepted) << c.text;
  }
}

TEST(GoldmineFieldMappingRow, ModesShowTheValueBoxOnlyForAValue) {
  TGoldmineFieldMappingWidget row;
  row.resize(500, 31);
  row.show();
  TStringList sources;
  sources.Add("Email");
  sources.Add("Title");
  // The row is 500 wide and 31 high. Filling in the source fields leaves the height at 31.
  row.SetSourceFields(sources);
  EXPECT_EQ(row.height(), 31);
  // The mode box sits at x 190 and is 125 wide. The value box starts 8 pixels after it, at 323,
  // and stops 8 before the row's edge. QRect::right() is the last pixel column, so right()+1 is
  // 492 for width 500.
  EXPECT_EQ(row.ModeBox->geometry().left(), 190);
  EXPECT_EQ(row.ModeBox->width(), 125);
  EXPECT_EQ(row.ValueBox->geometry().left(), 190 + 125 + 8);
  EXPECT_EQ(row.ValueBox->geometry().right() + 1, 500 - 8);
  // The items are "None", then the value choice, then each source field in the order given.
  EXPECT_EQ(ItemsOf(row.ModeBox), (std::vector<std::string>{"None", "Set to value ->", "Email", "Title"}));
  // The row starts on "None" with the value box hidden.
  EXPECT_FALSE(row.IsValueMode());
  EXPECT_FALSE(row.ValueBox->isVisibleTo(&row));
  row.SetValueMode(true);
  EXPECT_TRUE(row.ValueBox->isVisibleTo(&row));
  // Picking a field leaves value mode and hides the box.
  row.SetSourceField("Title");
  EXPECT_EQ(row.GetSourceField(), "Title");
  EXPECT_FALSE(row.ValueBox->isVisibleTo(&row));
  // Turning value mode off keeps a field that is selected.
  row.SetValueMode(false);
  EXPECT_EQ(row.GetSourceField(), "Title") << "off leaves a field selected";
  // A name not in the list puts the row in value mode. Turning value mode off then falls back to
  // "None" at index 0.
  row.SetSourceField("NoSuchField");
  EXPECT_TRUE(row.IsValueMode());
  row.SetValueMode(false);
  EXPECT_EQ(row.ModeBox->currentIndex(), 0);
  // Choosing index 1 by hand shows the box, just as SetValueMode(true) does.
  row.ModeBox->setCurrentIndex(1);
  EXPECT_TRUE(row.ValueBox->isVisibleTo(&row));
  row.SetValue("x");
  // Reset leaves value mode on with an empty value, even after "x" was set.
  row.Reset();
  EXPECT_TRUE(row.IsValueMode());
  EXPECT_EQ(row.GetValue(), "");
  // At width 600 the value box's right edge moves to 592, still 8 from the edge.
  row.resize(600, 31);
  EXPECT_EQ(row.ValueBox->geometry().right() + 1, 600 - 8);
}

}  // namespace goldmine_page_test
