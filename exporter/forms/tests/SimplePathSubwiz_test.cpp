/*
 * Tests for the simple path sub-wizard page and its target-file variant. A subclass supplies the
 * hook values: default path, filter, extension, note, start folder, and a path kind held in a
 * static, so it can be set before the page is created. The tests check how a blank path is
 * handled, what Start proposes, that unattended runs do not finish, the auto-open box, the path
 * history kept under a registry key, and the file or folder dialog that Browse opens.
 */
#include "exporter/forms/SimplePathSubwiz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

class TSimplePathSubwizCountingHost : public TWizardHostForm {
public:
  void SubWizardStateChanged(TSubWizardForm*) override { StateChanges++; }
  void SubWizardFinished(TSubWizardForm*) override { Finishes++; }
  int StateChanges = 0;
  int Finishes = 0;
};

// A path page that proposes a default and starts its dialog in a given folder.
class TReportPage : public TSimplePathSubwizard {
public:
  using TSimplePathSubwizard::TSimplePathSubwizard;
  std::string GetDefaultPath() override { return "/tmp/report.txt"; }
  std::string GetFilter() override { return "Text (*.txt)|*.txt"; }
  std::string GetDefaultExt() override { return "txt"; }
  std::string GetNoteText() override { return "Written as text."; }
  // Initial is empty unless a test sets it. Before any dialog opens, Browse may derive the start
  // folder from the current name instead.
  std::string GetInitialFolder() override { return Initial; }
  int GetPathKind() override { return Kind; }
  std::string Initial;
  // Kind is static so it is already in place while Create runs the page's setup. The folder test
  // sets it just before Create and resets it just after.
  static inline int Kind = pkFile;
};

// A path of spaces fails validation. Start then fills in the default through the combo, and the
// host hears of that change. NextPage on the now-valid page finishes it and calls the host once.
TEST(SimplePathSubwizard, APathOfSpacesKeepsNextDisabledAndStartProposesTheDefault) {
  TSimplePathSubwizCountingHost host;
  auto* page = TSubWizardForm::Create<TReportPage>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(FromQString(page->lblNote->text()), "Written as text.");
  EXPECT_EQ(page->GetStepDescription(), "Enter filename");
  page->SetPath("   ");
  EXPECT_FALSE(page->ValidateCurrentPage());
  const int before = host.StateChanges;
  page->Start();
  EXPECT_EQ(page->GetPath(), "/tmp/report.txt");
  EXPECT_GT(host.StateChanges, before);  // the combo's change reaches the host
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(host.Finishes, 1);
  // A path already given stays.
  page->SetPath("/data/mine.txt");
  page->Start();
  EXPECT_EQ(page->GetPath(), "/data/mine.txt");
}

// Even with a valid path in place, AutoAdvance leaves the page unfinished on tsPath, and the host
// receives no finish callback.
TEST(SimplePathSubwizard, AnUnattendedRunNeverFinishesByItself) {
  TSimplePathSubwizCountingHost host;
  auto* page = TSubWizardForm::Create<TReportPage>(&host);
  page->SetPath("/data/ready.txt");
  page->AutoAdvance();
  EXPECT_FALSE(page->Finished);
  EXPECT_EQ(host.Finishes, 0);
  EXPECT_EQ(page->CurrentPage(), page->tsPath);
}

TEST(SimplePathSubwizard, OnlyTheFileVariantShowsTheAutoOpenBox) {
  TWizardHostForm host;
  auto* plain = TSubWizardForm::Create<TSimplePathSubwizard>(&host);
  // On the base page the box is disabled, and SetAutoOpen(true) does not make GetAutoOpen true.
  // Only the file variant keeps the setting.
  plain->SetAutoOpen(true);
  EXPECT_FALSE(plain->chkAutoOpen->isEnabled());
  EXPECT_FALSE(plain->GetAutoOpen());
  auto* file = TSubWizardForm::Create<TSimpleTargetFileSubwizard>(&host);
  EXPECT_EQ(FromQString(file->chkAutoOpen->text()), "&Automatically open destination folder after export");
  file->SetAutoOpen(true);
  EXPECT_TRUE(file->GetAutoOpen());
}

TEST(SimplePathSubwizard, ThePathHistoryGoesThroughTheRegistry) {
  const std::string key = "Software\\Velmora Technologies\\Exporter\\History Lists\\PathTest";
  // Deleting the key first clears any entries left by an earlier run, so the counts below start
  // from zero.
  TRegistry().DeleteKey(key);
  TWizardHostForm host;
  {
    auto* page = TSubWizardForm::Create<TReportPage>(&host);
    page->HistoryKey = key;
    page->SetHistoryEnabled(true);
    page->SetPath("/one.txt");
    page->SaveHistory();
    page->SetPath("/two.txt");
    page->SaveHistory();
  }
  TRegistry reg;
  // The history is stored under a "Path" subkey. After two saves, Count is 2 and Item0 holds the
  // newer name.
  ASSERT_TRUE(reg.OpenKeyReadOnly(key + "\\Path"));
  EXPECT_EQ(reg.ReadInteger("Count"), 2);
  EXPECT_EQ(reg.ReadString("Item0"), "/two.txt");

  auto* fresh = TSubWizardForm::Create<TReportPage>(&host);
  fresh->HistoryKey = key;
  fresh->SetHistoryEnabled(true);
  fresh->LoadHistory();
  // Loading fills the combo list but leaves the edit text empty. The expected count of 3 is the
  // placeholder entry plus the two stored names.
  EXPECT_EQ(fresh->cbPath->cbFilename->count(), 3);  // the placeholder and two names
  EXPECT_EQ(fresh->GetPath(), "");
}

TEST(SimplePathSubwizard, BrowseStartsInTheFolderOfTheCurrentName) {
  ostest::TempDir dir;
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TReportPage>(&host);
  page->SetPath(dir / "old.txt");
  std::string seenFolder, seenSuffix;
  QStringList seenFilters;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        seenFolder = FromQString(dialog->directory().absolutePath());
        seenSuffix = FromQString(dialog->defaultSuffix());
        seenFilters = dialog->nameFilters();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(dir / "new.txt"));
        static_cast<QDialog*>(dialog)->accept();
      },
      "QFileDialog");
  page->cbPath->btnBrowse->click();
  // The expected folder is the canonical form of the temp folder, with symbolic links resolved, so
  // it matches the absolute path the dialog reports. The filter's part before '|' becomes the
  // dialog's name filter, and GetDefaultExt becomes its default suffix.
  EXPECT_EQ(seenFolder, std::filesystem::canonical(dir.path()).string());
  EXPECT_EQ(seenSuffix, "txt");
  EXPECT_EQ(seenFilters, QStringList{"Text (*.txt)"});
  EXPECT_EQ(page->GetPath(), dir / "new.txt");
}

TEST(SimplePathSubwizard, AFolderPageBrowsesForAFolder) {
  ostest::TempDir dir;
  TReportPage::Kind = pkFolder;
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TReportPage>(&host);
  TReportPage::Kind = pkFile;
  // PathKind still reads pkFolder after the static was reset, so the kind was taken at creation.
  EXPECT_EQ(page->PathKind, pkFolder);
  page->SetPath(dir.path());
  std::string title;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        title = FromQString(w->windowTitle());
        // Rejecting the dialog is the cancel case: the path set before Browse must stay unchanged.
        static_cast<QDialog*>(w)->reject();
      },
      "QFileDialog");
  page->cbPath->btnBrowse->click();
  EXPECT_EQ(title, "Select a folder to export to");
  EXPECT_EQ(page->GetPath(), dir.path());  // cancelled: unchanged
}

}  // namespace
