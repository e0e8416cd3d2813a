// The pages of the HTML table, MediaWiki table and QNXML file targets.

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_HTMLTable.h"
#include "exporter/targets/files/Exporter_MediaWiki.h"
#include "exporter/targets/files/Tova_QNXMLFile.h"
#include "exporter/targets/files/pages/GridConfigSubwiz.h"
#include "exporter/targets/files/pages/HTMLTableSubwiz.h"
#include "exporter/targets/files/pages/MediaWikiSubwiz.h"
#include "exporter/targets/files/pages/QNXMLFileSubwiz.h"
#include "exporter/targets/files/pages/tests/FilePagesTestKit.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// Counts what a page tells its host.
class TRecordingHost : public TWizardHostForm {
public:
  // Each override only counts calls, so tests can check that a page reported a finish or a state
  // change.
  void SubWizardFinished(TSubWizardForm*) override { ++Finished; }
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
  int Finished = 0;
  int StateChanges = 0;
};

class MarkupTargetPages : public ::testing::Test {
protected:
  // Runs before every case, so each page in this fixture is built after the exporter grid setup.
  void SetUp() override { InitExporterGridBase(); }
};

TEST_F(MarkupTargetPages, DestinationSheetsCarryTheirTexts) {
  TWizardHostForm host;
  auto* html = TSubWizardForm::Create<THTMLTableSubwizard>(&host);
  auto* wiki = TSubWizardForm::Create<TMediaWikiSubwizard>(&host);
  // The two targets name their file radio differently ("rbDestFile" and "rbDestTextFile"), and the
  // MediaWiki caption ends in a space, so both are kept per case.
  struct TCase {
    TGridDestinationSubwizard* Page;
    const char* Question;
    const char* FileRadio;
    const char* FileText;
    QStringList Filters;
    const char* Ext;
  } cases[] = {
      {html, "Where would you like to export the HTML code to?", "rbDestFile", "To a file:",
       {"HTML Documents (*.html *.htm)", "All Files (*.*)"}, "html"},
      {wiki, "Where would you like to export the MediaWiki code to?", "rbDestTextFile", "To a text file: ",
       {"Text Files (*.txt)", "All Files (*.*)"}, "txt"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Question);
    // The page keeps the host it was created with.
    EXPECT_EQ(c.Page->Host, &host);
    EXPECT_EQ(FromQString(c.Page->findChild<QLabel*>("Label1")->text()), c.Question);
    auto* fileRadio = c.Page->findChild<QRadioButton*>(c.FileRadio);
    ASSERT_NE(fileRadio, nullptr);
    EXPECT_EQ(FromQString(fileRadio->text()), c.FileText);
    EXPECT_EQ(FromQString(c.Page->findChild<QRadioButton*>("rbDestClipboard")->text()), "To the clipboard");
    EXPECT_EQ(c.Page->findChild<QGroupBox*>("grpFilename")->title(), "Filename");
    EXPECT_EQ(c.Page->ebFilename->EmptySelectionText(), DefaultEmptySelectionText);
    EXPECT_EQ(c.Page->ebFilename->BrowseButtonCaption(), "&Browse...");
    EXPECT_EQ(FromQString(c.Page->chkAutoOpen->text()), "Automatically open when finished");
    // Filters are compared as Qt's separate entries; the default suffix has no leading dot.
    EXPECT_EQ(c.Page->ebFilename->SaveDialog()->nameFilters(), c.Filters);
    EXPECT_EQ(FromQString(c.Page->ebFilename->SaveDialog()->defaultSuffix()), c.Ext);
    // The embedded grid step is found by its object name, so both targets carry one.
    EXPECT_NE(c.Page->findChild<QWidget*>("tsGrid"), nullptr);
  }
}

TEST_F(MarkupTargetPages, GridThenDestinationThenFinish) {
  TRecordingHost host;
  auto* page = TSubWizardForm::Create<THTMLTableSubwizard>(&host);
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsGrid);
  EXPECT_TRUE(page->IsFirstPage());
  // The embedded grid page has two steps of its own: the columns, then the options.
  const int step = page->StepNumber;
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsGrid);
  EXPECT_EQ(page->StepNumber, step + 1);
  page->NextPage();
  // ASSERT, because the rest of the case acts on the destination tab.
  ASSERT_EQ(page->CurrentPage(), page->tsDest);
  EXPECT_EQ(page->GetStepDescription(), "Export destination");
  EXPECT_FALSE(page->IsFirstPage());
  EXPECT_TRUE(page->CanGoBack());

  // The clipboard is always valid; a file wants a name that is not blank.
  EXPECT_TRUE(page->ValidateCurrentPage());
  EXPECT_FALSE(page->grpFilename->isEnabled());
  const int before = host.StateChanges;
  page->rbDestFile->click();
  // Compared to the count just before the click, so earlier reports do not matter.
  EXPECT_GT(host.StateChanges, before) << "a radio click refreshes the wizard's buttons";
  EXPECT_TRUE(page->grpFilename->isEnabled());
  EXPECT_TRUE(page->chkAutoOpen->isEnabled());
  EXPECT_FALSE(page->ValidateCurrentPage());
  // A name made only of a space and a tab counts as blank.
  page->SetFilename(" \t");
  EXPECT_FALSE(page->ValidateCurrentPage());
  page->SetFilename("/tmp/out.html");
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->rbDestClipboard->click();
  // Switching back to the clipboard disables the filename box again, though a valid name remains
  // in it.
  EXPECT_FALSE(page->ebFilename->isEnabled());

  // Back returns to the grid tab; two Next calls then end the wizard, and the host is told exactly
  // once.
  page->PreviousPage();
  EXPECT_EQ(page->CurrentPage(), page->tsGrid);
  page->NextPage();
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(host.Finished, 1);
}

TEST_F(MarkupTargetPages, HTMLPageMovesItsSettings) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<THTMLTableSubwizard>(&host);
  auto config = TPersistentConfiguration::Create<THTMLTableExportConfiguration>();
  // No destination yet: the clipboard.
  page->rbDestFile->setChecked(true);
  page->LoadConfiguration(config.get());
  EXPECT_TRUE(page->rbDestClipboard->isChecked());
  EXPECT_FALSE(page->grpFilename->isEnabled());

  // "File" is the HTML target's word for the file destination.
  config->Destination->SetAsString("File");
  config->Filename->Value = "/data/table.html";
  config->AutoOpen->Value = true;
  page->LoadConfiguration(config.get());
  EXPECT_TRUE(page->rbDestFile->isChecked());
  EXPECT_TRUE(page->grpFilename->isEnabled());
  EXPECT_EQ(page->GetFilename(), "/data/table.html");
  EXPECT_TRUE(page->chkAutoOpen->isChecked());

  page->rbDestClipboard->click();
  page->chkAutoOpen->setChecked(false);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Destination->GetAsString(), "Clipboard");
  EXPECT_FALSE(config->AutoOpen->Value);
  // Choosing the clipboard keeps the stored filename and only changes the destination and
  // AutoOpen.
  EXPECT_EQ(config->Filename->Value, "/data/table.html");

  // Another target's configuration is left alone.
  auto foreign = TPersistentConfiguration::Create<TMediaWikiTableExportConfiguration>();
  // Saving into another target's configuration writes nothing, so its destination stays unset.
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Destination->Value, nullptr);
}

// The grid step is the grid-configuration page itself: the layout and its options go through it.
TEST_F(MarkupTargetPages, TheGridStepCarriesTheGridSettings) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<THTMLTableSubwizard>(&host);
  ASSERT_NE(page->GridPage, nullptr);
  // The grid page sits inside tsGrid.
  EXPECT_EQ(page->GridPage->parentWidget(), page->tsGrid);
  auto config = TPersistentConfiguration::Create<THTMLTableExportConfiguration>();
  config->GridLayout->Value = "FirstName|First;LastName|Last";
  config->ExportCompanies->Value = false;
  page->LoadConfiguration(config.get());
  auto copy = TPersistentConfiguration::Create<THTMLTableExportConfiguration>();
  // The copy starts with the opposite ExportCompanies value, so a false after saving shows the
  // value was written by the page.
  copy->ExportCompanies->Value = true;
  page->SaveConfiguration(copy.get());
  // The saved layout is the grid page's own layout text, which contains LastName from the loaded
  // layout.
  EXPECT_EQ(copy->GridLayout->Value, page->GridPage->GetLayoutText());
  EXPECT_NE(copy->GridLayout->Value.find("LastName"), std::string::npos);
  EXPECT_FALSE(copy->ExportCompanies->Value);
}

TEST_F(MarkupTargetPages, MediaWikiPageMovesItsSettingsButNotTheHeaderSetting) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TMediaWikiSubwizard>(&host);
  auto config = TPersistentConfiguration::Create<TMediaWikiTableExportConfiguration>();
  config->Destination->SetAsString("Text File");
  config->Filename->Value = "/data/table.txt";
  config->Sortable->Value = true;
  config->ExportHeaders->Value = false;
  page->LoadConfiguration(config.get());
  EXPECT_TRUE(page->rbDestFile->isChecked());
  EXPECT_EQ(page->GetFilename(), "/data/table.txt");
  EXPECT_TRUE(page->GetSortable());
  // Sortable shows up as the grid page's option box chkOption1 with the MediaWiki caption.
  QCheckBox* sortable = page->GridPage->findChild<QCheckBox*>("chkOption1");
  ASSERT_NE(sortable, nullptr);
  EXPECT_EQ(sortable->text(), "Make grid sortable");
  EXPECT_TRUE(sortable->isChecked());

  page->SetSortable(false);
  page->rbDestClipboard->click();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Destination->GetAsString(), "Clipboard");
  EXPECT_FALSE(config->Sortable->Value);
  // ExportHeaders still reads false after saving.
  EXPECT_FALSE(config->ExportHeaders->Value);

  // "File" is not this target's word for the file: anything but "Text File" is the clipboard.
  config->Destination->SetAsString("File");
  page->LoadConfiguration(config.get());
  // "File" is not "Text File", so the clipboard is chosen.
  EXPECT_TRUE(page->rbDestClipboard->isChecked());
}

TEST_F(MarkupTargetPages, QNXMLPageAnswersThePathQuestions) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TQNXMLFileSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  // The default path is the documents folder followed by "Contacts.qnxml".
  EXPECT_EQ(page->GetDefaultPath(), GetMyDocumentsPath() + "Contacts.qnxml");
  EXPECT_EQ(page->GetFilter(), "QNXML File (*.qnxml)|*.qnxml");
  EXPECT_EQ(page->GetDefaultExt(), "qnxml");
  EXPECT_EQ(FromQString(page->chkAutoOpen->text()), "&Automatically open destination folder after export");
  EXPECT_EQ(page->GetStepDescription(), "Enter filename");
  // Start fills the path with the default, so the step is valid without any typing.
  page->Start();
  EXPECT_EQ(page->GetPath(), page->GetDefaultPath());
  EXPECT_TRUE(page->ValidateCurrentPage());

  auto config = TPersistentConfiguration::Create<TQNXMLFileConfiguration>();
  // AutoOpen is on in a fresh configuration.
  EXPECT_TRUE(config->AutoOpen->Value);
  // The helper checks that the path and AutoOpen move from configuration to page and back, using
  // the two paths.
  filepagestest::ExpectPathAndAutoOpenMoveBothWays(page, config.get(), config->Path, config->AutoOpen,
                                                   "/data/list.qnxml", "/data/other.qnxml");
  // A path of a single space is blank, so the step becomes invalid.
  page->SetPath(" ");
  EXPECT_FALSE(page->ValidateCurrentPage());
}

}  // namespace
