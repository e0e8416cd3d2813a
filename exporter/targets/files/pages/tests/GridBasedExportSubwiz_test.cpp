// The Text, Excel and Notepad pages on the embedded grid page, driven as the wizard drives them.

#include "exporter/targets/files/pages/GridBasedExportSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/files/Exporter_Notepad.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "exporter/targets/files/pages/ExcelExportSubwiz.h"
#include "exporter/targets/files/pages/NotepadExportSubwiz.h"
#include "exporter/targets/files/pages/TextFileExportSubwiz.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace fs = std::filesystem;

namespace {

// The wizard's part: counts finishes and state changes, records the step numbers it is told.
class TWizardStandIn : public TWizardHostForm {
public:
  // Counts each finish the page reports.
  void SubWizardFinished(TSubWizardForm*) override { ++Finishes; }
  // Counts each state change the page reports.
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
  // The step number is read from the page during the call, so it records the step then being
  // shown.
  void SubWizardStepChanged(TSubWizardForm* Page) override { Steps.push_back(Page->GetStepNumber()); }
  int Finishes = 0;
  int StateChanges = 0;
  std::vector<int> Steps;
};

// Creates page T inside the given host, so the page's reports reach the host's counters.
template <class T>
T* MakePage(TWizardStandIn& Host) {
  return TSubWizardForm::Create<T>(&Host);
}

TEST(TextFileExportSubwizard, LoadsAndSavesItsConfiguration) {
  // Each case holds a stored mode and the radio button it checks. Mode 7 is outside 0 to 2, shows
  // the space button, and is saved as 0.
  struct Case {
    int mode;
    const char* shown;
  };
  for (const Case c : {Case{0, "rbSpace"}, Case{1, "rbTab"}, Case{2, "rbOther"}, Case{7, "rbSpace"}}) {
    SCOPED_TRACE(c.mode);
    TWizardStandIn host;
    auto* page = MakePage<TTextFileExportSubwizard>(host);
    auto config = TPersistentConfiguration::Create<TTextFileExportConfiguration>();
    config->Mode->Value = c.mode;
    // The delimiter keeps its leading space: " ;" comes back unchanged.
    config->Delimiter->Value = " ;";
    config->Filename->Value = "/data/out.csv";
    config->GridLayout->Value = "Email|Mail";
    config->ExportCompanies->Value = false;
    config->FixedWidth->Value = false;
    page->LoadConfiguration(config.get());
    EXPECT_TRUE(page->findChild<QRadioButton*>(c.shown)->isChecked());
    EXPECT_EQ(FromQString(page->ebDelimiter->text()), " ;");
    EXPECT_EQ(page->GetFileName(), "/data/out.csv");
    EXPECT_FALSE(page->chkFixedWidth->isChecked());
    // ExportCompanies false means no separate company rows. The header option is on after loading,
    // though this configuration does not set it.
    EXPECT_FALSE(page->GridConfig->GetSeparateCompanyRows());
    EXPECT_TRUE(page->GridConfig->GetIncludeHeader());
    auto saved = TPersistentConfiguration::Create<TTextFileExportConfiguration>();
    page->SaveConfiguration(saved.get());
    // Modes 0 to 2 are saved as stored; 7 is saved as 0, the choice it showed.
    EXPECT_EQ(saved->Mode->Value, c.mode == 7 ? 0 : c.mode);
    EXPECT_EQ(saved->Delimiter->Value, " ;");
    EXPECT_EQ(saved->GridLayout->Value, "Email|Mail");
    EXPECT_FALSE(saved->ExportCompanies->Value);
    // Another target's configuration is left alone.
    auto excel = TPersistentConfiguration::Create<TExcelExportConfiguration>();
    // Saving into an Excel configuration leaves its grid layout empty.
    page->SaveConfiguration(excel.get());
    EXPECT_EQ(excel->GridLayout->Value, "");
  }
}

TEST(TextFileExportSubwizard, WalksOneTwoThreeAndBackAndNeedsAFileName) {
  TWizardStandIn host;
  auto* page = MakePage<TTextFileExportSubwizard>(host);
  // Field names are separated by ';'.
  page->SetAvailableFields("FullName;Email");
  EXPECT_EQ(page->GetAvailableFields(), "FullName;Email");
  page->SetDefaultLayout("Email");
  EXPECT_EQ(page->GetDefaultLayout(), "Email");
  page->Start();
  EXPECT_EQ(page->GetStepNumber(), 1);
  EXPECT_TRUE(page->IsFirstPage());
  EXPECT_FALSE(page->ValidateCurrentPage());  // no columns yet
  // An empty layout string, with Email set as the default layout, makes the column step valid.
  page->GridConfig->LoadLayout("");
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->NextPage();
  EXPECT_EQ(page->GetStepNumber(), 2);
  EXPECT_EQ(page->GetStepDescription(), "Grid setup - Options");
  EXPECT_TRUE(page->CanGoBack());
  // Separate company rows are turned on, so going back can show that the choice was kept.
  page->GridConfig->SetSeparateCompanyRows(true);
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsDetails);
  EXPECT_EQ(page->GetStepNumber(), 3);
  EXPECT_EQ(page->GetStepDescription(), "File configuration");
  EXPECT_FALSE(page->IsFirstPage());
  // Empty text, spaces and a tab all count as no file name.
  for (const char* blank : {"", "   ", " \t "}) {
    page->SetFileName(blank);
    EXPECT_FALSE(page->ValidateCurrentPage()) << "[" << blank << "]";
  }
  const int before = host.StateChanges;
  // Editing the delimiter reports a state change to the host.
  page->ebDelimiter->setText(";");
  EXPECT_GT(host.StateChanges, before);
  // Back shows the options step with its choices, then the columns step.
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsGrid);
  EXPECT_EQ(page->GridConfig->CurrentPage(), page->GridConfig->tsOptions);
  EXPECT_TRUE(page->GridConfig->GetSeparateCompanyRows());
  EXPECT_EQ(page->GetStepNumber(), 2);
  page->PreviousPage();
  EXPECT_EQ(page->GridConfig->CurrentPage(), page->GridConfig->tsGrid);
  EXPECT_EQ(page->GetStepNumber(), 1);
  // Every page shown tells its step, the first one too; a step told twice in a row is one step.
  host.Steps.erase(std::unique(host.Steps.begin(), host.Steps.end()), host.Steps.end());
  // Going forward through three steps and back through two gives 1, 2, 3, 2, 1, with no finish.
  EXPECT_EQ(host.Steps, (std::vector<int>{1, 2, 3, 2, 1}));
  EXPECT_EQ(host.Finishes, 0);
}

// The file box's hint shows only while it is empty: a typed letter takes its place, as on the
// page the wizard shows after its history is read.
TEST(TextFileExportSubwizard, TheFileNameHintGoesOnceSomethingIsTyped) {
  TWizardStandIn host;
  auto* page = MakePage<TTextFileExportSubwizard>(host);
  // Shown at a fixed size so the line edit can take focus and receive typed keys.
  host.resize(640, 420);
  host.show();
  TStringList stored;
  stored.Add("/tmp/earlier.csv");
  // A history entry in the combo must not fill the empty edit.
  page->ebFilename->LoadHistory(stored);
  page->Start();
  page->GridConfig->LoadLayout("");
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDetails);
  QLineEdit* edit = page->ebFilename->cbFilename->lineEdit();
  EXPECT_EQ(edit->text(), "");
  // The hint is DefaultEmptySelectionText, shown while the edit is empty.
  EXPECT_EQ(edit->placeholderText().toStdString(), DefaultEmptySelectionText);
  edit->setFocus();
  QTest::keyClicks(edit, "a");
  EXPECT_EQ(edit->text(), "a");
  EXPECT_EQ(page->GetFileName(), "a");
  // Deleting the letter empties both the edit and the page's file name.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(page->GetFileName(), "");
}

TEST(TextFileExportSubwizard, BrowseStartsInTheFileFolderAndTakesTheChoice) {
  TWizardStandIn host;
  auto* page = MakePage<TTextFileExportSubwizard>(host);
  const fs::path dir = fs::temp_directory_path() / ("velmora_browse_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The folder of the current file is where the dialog should open.
  page->SetFileName((dir / "old.txt").string());
  std::string folder, suffix;
  QStringList filters;
  // Answers the file dialog when it appears: it records the folder, suffix and filters, picks
  // new.csv, and accepts.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        folder = FromQString(dialog->directory().absolutePath());
        suffix = FromQString(dialog->defaultSuffix());
        filters = dialog->nameFilters();
        dialog->selectFile(ToQString((dir / "new.csv").string()));
        static_cast<QDialog*>(dialog)->accept();
      },
      "QFileDialog");
  const int before = host.StateChanges;
  page->ebFilename->btnBrowse->click();
  EXPECT_EQ(folder, dir.string());
  EXPECT_EQ(suffix, "txt");
  // Qt shortens a caption holding parentheses of its own; the patterns are what count.
  ASSERT_EQ(filters.size(), 3);
  EXPECT_EQ(filters[0], "Text Files (*.txt)");
  EXPECT_TRUE(filters[1].endsWith("(*.csv)"));
  EXPECT_EQ(filters[2], "All Files (*.*)");
  // Accepting puts the chosen file into the page and reports a state change.
  EXPECT_EQ(page->GetFileName(), (dir / "new.csv").string());
  EXPECT_GT(host.StateChanges, before);
  fs::remove_all(dir);
}

TEST(ExcelExportSubwizard, FileChoiceFollowsTheStoredName) {
  // A stored name that is empty or only spaces loads as writing straight into Excel, with the file
  // box and Browse turned off.
  for (const char* stored : {"", "   "}) {
    TWizardStandIn host;
    auto* page = MakePage<TExcelExportSubwizard>(host);
    auto config = TPersistentConfiguration::Create<TExcelExportConfiguration>();
    config->Filename->Value = stored;
    config->AutoOpen->Value = false;
    page->LoadConfiguration(config.get());
    EXPECT_TRUE(page->rbDirect->isChecked());
    EXPECT_FALSE(page->ebExcelFilename->isEnabled());
    EXPECT_FALSE(page->btnBrowse->isEnabled());
    EXPECT_FALSE(page->chkAutoOpen->isChecked());
    // In direct mode the save writes an empty name and auto-open on, whatever was loaded.
    page->SaveConfiguration(config.get());
    EXPECT_EQ(config->Filename->Value, "");
    EXPECT_TRUE(config->AutoOpen->Value);
  }
  TWizardStandIn host;
  auto* page = MakePage<TExcelExportSubwizard>(host);
  auto config = TPersistentConfiguration::Create<TExcelExportConfiguration>();
  // The stored name is trimmed on loading, so "  /data/book.xls " loads and saves as
  // "/data/book.xls". The file box is then enabled but read-only.
  config->Filename->Value = "  /data/book.xls ";
  config->AutoOpen->Value = false;
  page->LoadConfiguration(config.get());
  EXPECT_TRUE(page->rbFile->isChecked());
  EXPECT_TRUE(page->ebExcelFilename->isEnabled());
  EXPECT_TRUE(page->ebExcelFilename->isReadOnly());
  EXPECT_EQ(page->GetFileName(), "/data/book.xls");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Filename->Value, "/data/book.xls");
  // With a file chosen, the loaded auto-open value of false is kept.
  EXPECT_FALSE(config->AutoOpen->Value);
  EXPECT_EQ(page->GetDefaultExtension(), "xls");
  EXPECT_EQ(page->GetFileFilter(), "Microsoft Excel Workbook (*.xls)|*.xls");
}

TEST(ExcelExportSubwizard, FileStepNeedsANameAndAnUnlockedFile) {
  TWizardStandIn host;
  auto* page = MakePage<TExcelExportSubwizard>(host);
  page->Start();
  page->GridConfig->LoadLayout("");
  page->NextPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsExcelFile);
  // Direct mode needs no file, so the step is valid at once.
  EXPECT_TRUE(page->ValidateCurrentPage());  // straight into Excel
  // Choosing a file enables Browse and makes the step invalid until a name is set.
  page->rbFile->click();
  EXPECT_TRUE(page->btnBrowse->isEnabled());
  EXPECT_FALSE(page->ValidateCurrentPage());

  const fs::path dir = fs::temp_directory_path() / ("velmora_xlspage_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "book.xls").string();
  ostest::WriteFile(file, "x");
  ::chmod(file.c_str(), 0);
  page->SetFileName(file);
  EXPECT_TRUE(page->ValidateCurrentPage());
  // The root user can open the file even with mode 0, so the refusal is checked only for other
  // users.
  if (::geteuid() != 0) {
    const std::string message = FromQString(testsupport::MessageBoxTextOf([&] { page->NextPage(); }));
    EXPECT_NE(message.find("Cannot open file, as another process may have it locked."), std::string::npos) << message;
    EXPECT_EQ(page->CurrentPage(), page->tsExcelFile);
    EXPECT_EQ(host.Finishes, 0);
  }
  ::chmod(file.c_str(), 0600);
  page->NextPage();
  EXPECT_EQ(host.Finishes, 1);
  fs::remove_all(dir);
}

TEST(GridBasedExportSubwizard, AutoRunPassesTheGridStepsOnlyWithStoredSettings) {
  struct Case {
    const char* name;
    std::function<TGridBasedExportSubwizard*(TWizardStandIn&)> make;
    std::function<void(TGridBasedExportSubwizard*, bool)> load;
    const char* stopsOn;  // the sheet of the outer page, "" for a finish
  };
  // Gives any configuration class one column and the auto-use flag, then returns it for loading.
  auto grid = [](auto config, bool autoUse) {
    config->GridLayout->Value = "FullName";
    config->AutoUseSettings->Value = autoUse;
    return config;
  };
  const std::vector<Case> cases = {
      {"text", [](TWizardStandIn& h) { return MakePage<TTextFileExportSubwizard>(h); },
       [&](TGridBasedExportSubwizard* p, bool a) {
         p->LoadConfiguration(grid(TPersistentConfiguration::Create<TTextFileExportConfiguration>(), a).get());
       },
       "tsDetails"},
      {"excel", [](TWizardStandIn& h) { return MakePage<TExcelExportSubwizard>(h); },
       [&](TGridBasedExportSubwizard* p, bool a) {
         p->LoadConfiguration(grid(TPersistentConfiguration::Create<TExcelExportConfiguration>(), a).get());
       },
       "tsExcelFile"},
      {"notepad", [](TWizardStandIn& h) { return MakePage<TNotepadExportSubwizard>(h); },
       [&](TGridBasedExportSubwizard* p, bool a) {
         p->LoadConfiguration(grid(TPersistentConfiguration::Create<TNotepadExportConfiguration>(), a).get());
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool autoUse : {false, true}) {
      TWizardStandIn host;
      TGridBasedExportSubwizard* page = c.make(host);
      c.load(page, autoUse);
      // Without auto-use the run stays on the column grid. With it the grid steps are passed, and
      // the run stops on the page's file sheet, or the Notepad page, which has none, finishes.
      page->AutoAdvance();
      if (!autoUse) {
        EXPECT_EQ(page->CurrentPage(), page->tsGrid);
        EXPECT_EQ(page->GridConfig->CurrentPage(), page->GridConfig->tsGrid);
        EXPECT_EQ(host.Finishes, 0);
      } else if (*c.stopsOn) {
        EXPECT_EQ(FromQString(page->CurrentPage()->objectName()), c.stopsOn);
        EXPECT_EQ(page->GetStepNumber(), 2);
        EXPECT_EQ(host.Finishes, 0);
      } else {
        EXPECT_EQ(host.Finishes, 1);
      }
    }
  }
}

// The page as the wizard uses it for target 5: the user's choices saved into the target's
// configuration, then the export run's exporter writes the file from it.
TEST(TextFileExportSubwizard, ChoicesMadeOnThePageReachTheWrittenFile) {
  const fs::path dir = fs::temp_directory_path() / ("velmora_textrun_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "contacts.csv").string();
  TWizardStandIn host;
  auto* page = MakePage<TTextFileExportSubwizard>(host);
  auto config = TPersistentConfiguration::Create<TTextFileExportConfiguration>();
  // The field list shows FirstName as "Name - First".
  page->SetAvailableFields("FirstName;LastName;Email");
  page->LoadConfiguration(config.get());
  page->Start();
  // Columns: First and Email, then Email moved to the front and relabelled.
  page->GridConfig->gridLayout->setRowCount(0);
  for (const char* entry : {"Name - First", "Email"}) {
    // Each field is selected alone and then added, so the rows come in the order First, Email.
    page->GridConfig->lbAllFields->clearSelection();
    for (int i = 0; i < page->GridConfig->lbAllFields->count(); ++i)
      if (FromQString(page->GridConfig->lbAllFields->item(i)->text()) == entry)
        page->GridConfig->lbAllFields->item(i)->setSelected(true);
    page->GridConfig->btnAddSelected->click();
  }
  // Moving Email up puts it before First, the order the written header shows.
  page->GridConfig->MoveSelectedUp();  // the new Email row is selected
  page->NextPage();
  // On the options step the header row is turned on.
  page->GridConfig->SetIncludeHeader(true);
  page->NextPage();
  page->SetFileName(file);
  // The other delimiter ';' without fixed width gives semicolon-separated lines.
  page->rbOther->click();
  page->ebDelimiter->setText(";");
  page->chkFixedWidth->setChecked(false);
  ASSERT_TRUE(page->ValidateCurrentPage());
  page->NextPage();
  // Next on the last step finishes the page; only then is the configuration saved for the
  // exporter.
  ASSERT_EQ(host.Finishes, 1);
  page->SaveConfiguration(config.get());

  TTovaContactTree tree;
  // Ann has an email and Bob does not, so Bob's Email field is written empty.
  contactsketch::Fill("person Ann Smith\n  Email: ann@example.com\nperson Bob Jones\n", tree);
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  auto* exporter = new TTextFileExporter();
  TExporterPtr hold(exporter);
  exporter->TargetConfiguration = config.get();
  exporter->SetAdapterList(list.Get());
  // The exporter's stages run in this order, without threading, and the file is complete before it
  // is read.
  exporter->RunBeginExport();
  exporter->PrepareThreading(false);
  exporter->StartExportStage();
  exporter->WaitForExportStage();
  exporter->RunCleanup();
  // The file holds the header and then one row per person, Email first, with CRLF line ends.
  EXPECT_EQ(ostest::ReadFile(file), "Email;Name - First\r\nann@example.com;Ann\r\n;Bob\r\n");
  fs::remove_all(dir);
}

}  // namespace
