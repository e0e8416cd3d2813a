// The pages of the LDIF, vCard, Eudora and FILEFINDER targets, as real widgets.

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_Eudora.h"
#include "exporter/targets/files/Exporter_Filefinder.h"
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"
#include "exporter/targets/files/Exporter_vCard.h"
#include "exporter/targets/files/pages/EudoraSubwiz.h"
#include "exporter/targets/files/pages/FilefinderSubwiz.h"
#include "exporter/targets/files/pages/ThunderbirdLDIFSubwiz.h"
#include "exporter/targets/files/pages/vCardSubwiz.h"
#include "platform/ansicase.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace fs = std::filesystem;

namespace {

TEST(ThunderbirdLDIFSubwizard, AnswersThePathQuestionsAndMovesItsPath) {
  TWizardHostForm host;
  // Create<T> builds the page inside the host form, the same way the wizard does.
  auto* page = TSubWizardForm::Create<TThunderbirdLDIFSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(page->GetDefaultPath(), GetMyDocumentsPath() + "ContactsToImport.ldif");
  EXPECT_EQ(page->GetFilter(), "LDIF (*.ldi; *.ldif)|*.ldi;*.ldif");
  EXPECT_EQ(page->GetDefaultExt(), "ldif");
  EXPECT_FALSE(page->chkAutoOpen->isVisible());
  auto config = TPersistentConfiguration::Create<TThunderbirdLDIFExportConfiguration>();
  config->Path->Value = "/data/a.ldif";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/a.ldif");
  page->SetPath("/data/b.ldif");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/data/b.ldif");
  // Saving into a plain simple-path configuration leaves its Path empty, because the page writes
  // only into its own configuration class.
  auto foreign = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
}

TEST(FilefinderSubwizard, OffersNoDefaultAndMovesCSVPath) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TFilefinderSubwizard>(&host);
  EXPECT_EQ(page->GetFilter(), "CSV files (Comma Separated Values) (*.csv)|*.csv");
  EXPECT_EQ(page->GetDefaultExt(), "csv");
  // This page has no default file, so Start leaves the path empty and the page does not validate.
  page->Start();
  EXPECT_EQ(page->GetPath(), "");
  EXPECT_FALSE(page->ValidateCurrentPage());
  auto config = TPersistentConfiguration::Create<TFilefinderExportConfiguration>();
  page->SetPath("/data/ff.csv");
  page->SaveConfiguration(config.get());
  // The Filefinder configuration keeps its file under CSVPath, not Path.
  EXPECT_EQ(config->CSVPath->Value, "/data/ff.csv");
  EXPECT_EQ(page->GetStepDescription(), "Enter filename");
}

TEST(vCardSubwizard, GroupingLeadsToTheFolderOrTheFilePage) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TvCardSubwizard>(&host);
  page->Start();
  // Start opens the grouping sheet with index 0 chosen, the multiple-files choice, so Next leads
  // to the folder sheet.
  EXPECT_EQ(page->CurrentPage(), page->tsGrouping);
  EXPECT_EQ(page->GetStepDescription(), "Specify export method");
  EXPECT_EQ(page->cbDirectory->Filename(), GetSpecialFolderPath(5));
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsDirectory);

  // Start again returns to the grouping sheet; choosing a single file sends Next to the file sheet
  // instead.
  page->Start();
  page->rbSingle->setChecked(true);
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsFile);
  EXPECT_EQ(page->GetStepDescription(), "Specify filename");
  // The file sheet stays incomplete until a filename is set.
  EXPECT_FALSE(page->IsPageComplete(page->tsFile));
  page->cbFilename->SetFilename("/data/all.vcf");
  EXPECT_TRUE(page->IsPageComplete(page->tsFile));
}

TEST(vCardSubwizard, LoadAndSaveTheThreeSettings) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TvCardSubwizard>(&host);
  auto config = TPersistentConfiguration::Create<TvCardExportConfiguration>();
  // The stored grouping has a leading space and is lower case, yet it loads as the single-file
  // choice, index 1.
  config->Grouping->Value = " single";
  config->Directory->Value = "/data/cards";
  config->Filename->Value = "/data/all.vcf";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GroupingIndex(), 1);
  EXPECT_EQ(page->cbDirectory->Filename(), "/data/cards");
  page->SetGroupingIndex(0);
  page->SaveConfiguration(config.get());
  // Index 0 is saved under the name "Multiple"; the filename, untouched on the page, is written
  // back unchanged.
  EXPECT_EQ(config->Grouping->Value, "Multiple");
  EXPECT_EQ(config->Filename->Value, "/data/all.vcf");
}

TEST(vCardSubwizard, TheDesktopAsFolderIsConfirmedFirst) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TvCardSubwizard>(&host);
  ostest::TempDir dir;
  page->Start();
  page->NextPage();
  // DesktopFolder is set to the temporary folder, upper-cased and ending in a separator. Choosing
  // that same folder in its own case and without the separator must still count as the desktop.
  page->DesktopFolder = AnsiUpperCase(std::string(dir.path()) + "/");
  page->cbDirectory->SetFilename(dir.path());
  // The sheet is complete, because the desktop check happens only when Next is pressed.
  EXPECT_TRUE(page->IsPageComplete(page->tsDirectory));
  std::string text;
  // Registered before Next so the confirmation box is answered as soon as it shows: its text is
  // kept and No is clicked.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = FromQString(box->text());
        box->button(QMessageBox::No)->click();
      },
      "QMessageBox");
  page->NextPage();
  // Answering No keeps the page on the folder sheet, unfinished.
  EXPECT_NE(text.find("Continue anyway?"), std::string::npos) << text;
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsDirectory);
}

// A person types the folder or the file: Next follows the text; a folder that is not there is
// named under the box, and the folder of a typed file that is not there when Next is pressed.
TEST(vCardSubwizard, TypedPathsDecideNextAndAMissingFolderIsNamed) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TvCardSubwizard>(&host);
  // The host is shown so the typed keys and the label's visibility behave as in the running
  // wizard.
  host.show();
  ostest::TempDir dir;
  // Selects everything in the combo's edit before typing, so the new text replaces the old as a
  // person's typing would.
  auto type = [](TkvrFilenameCombo* Combo, const std::string& Text) {
    QLineEdit* edit = Combo->cbFilename->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, ToQString(Text));
  };
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsDirectory);
  // A folder that does not exist makes the sheet incomplete and is named in the label under the
  // box.
  type(page->cbDirectory, dir / "gone");
  EXPECT_FALSE(page->IsPageComplete(page->tsDirectory));
  EXPECT_TRUE(page->lblDirectoryMissing->isVisibleTo(page));
  EXPECT_EQ(FromQString(page->lblDirectoryMissing->text()), "The folder \"" + (dir / "gone") + "\" does not exist.");
  // Typing an existing folder makes the sheet complete and hides the label again.
  type(page->cbDirectory, dir.path());
  EXPECT_TRUE(page->IsPageComplete(page->tsDirectory));
  EXPECT_FALSE(page->lblDirectoryMissing->isVisibleTo(page));

  // Back on the grouping sheet, index 1, the single file, sends Next to the file sheet.
  page->PreviousPage();
  page->SetGroupingIndex(1);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsFile);
  // A name of one space counts as blank.
  type(page->cbFilename, " ");
  EXPECT_FALSE(page->IsPageComplete(page->tsFile));
  // A file inside a missing folder still completes the sheet. The folder is checked only on Next,
  // which shows a message naming it and keeps the sheet.
  type(page->cbFilename, dir / "gone/all.vcf");
  EXPECT_TRUE(page->IsPageComplete(page->tsFile));
  const std::string told = FromQString(testsupport::MessageBoxTextOf([&] { page->NextPage(); }));
  EXPECT_EQ(told, "The folder \"" + (dir / "gone") + "\" does not exist.");
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(page->CurrentPage(), page->tsFile);
  // Once the folder exists, Next finishes the page and keeps the typed name.
  type(page->cbFilename, dir / "all.vcf");
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(page->cbFilename->Filename(), dir / "all.vcf");
}

TEST(vCardSubwizard, AnAutomaticRunStopsOnAPageThatIsNotValid) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TvCardSubwizard>(&host);
  // "gone" is never created, so the folder sheet cannot be valid.
  page->cbDirectory->SetFilename((fs::path(ostest::TempDir().path()) / "gone").string());
  // AutoAdvance moves on by itself but stops at the first page that does not validate, here the
  // folder sheet.
  page->AutoAdvance();
  EXPECT_EQ(page->CurrentPage(), page->tsDirectory);
  EXPECT_FALSE(page->Finished);
}

TEST(EudoraSubwizard, StartsEmptyWithoutEudoraAndFromItsSettingsWithIt) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TEudoraSubwizard>(&host);
  EXPECT_EQ(FromQString(page->grpWarning->title()), "Warning");
  EXPECT_EQ(page->GetStepDescription(), "Enter location of address book");
  // With no Eudora registered, Start leaves the path empty and the page invalid.
  page->Start();
  EXPECT_EQ(page->cbPath->Filename(), "");
  EXPECT_FALSE(page->ValidateCurrentPage());

  ostest::TempDir eudora;
  // deudora.ini in the program folder names the data folder; the expected result adds Nickname/ to
  // it.
  ostest::WriteFile(std::string(eudora.path()) + "/deudora.ini", "[Settings]\r\nDataFolder=/home/u/Eudora\r\n");
  // The App Paths key for Eudora.exe gives the program folder through its Path value.
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Eudora.exe";
  {
    // Kept in its own scope so this registry object is gone before the lookup reads the key.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("Path", eudora.path());
  }
  EXPECT_EQ(LocateEudoraNicknameFolder(), "/home/u/Eudora/Nickname/");
  // A new page started after the key exists fills its path from the Nickname folder.
  auto* second = TSubWizardForm::Create<TEudoraSubwizard>(&host);
  second->Start();
  EXPECT_EQ(second->cbPath->Filename(), "/home/u/Eudora/Nickname/");
  EXPECT_TRUE(second->ValidateCurrentPage());
  auto config = TPersistentConfiguration::Create<TEudoraConfiguration>();
  second->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/home/u/Eudora/Nickname/");
  // The key is deleted so later tests find no Eudora.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey(key);
}

}  // namespace
