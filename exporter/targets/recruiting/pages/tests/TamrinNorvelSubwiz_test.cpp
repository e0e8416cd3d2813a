// The Norvel report pages as real widgets: the date, region, company and file pages, what they
// show for stored settings and what they store, with the user's locale and today fixed.
#include "exporter/targets/recruiting/pages/TamrinNorvelSubwiz.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../tests/TamrinTables.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/Tova_TamrinNorvel.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace norvel_page_test {

// Each test runs the page with TZ set to UTC and LC_ALL to C by the members below, a clock frozen
// at 15:00 UTC on 16 December 2026, fresh tables in a temporary folder registered as the
// installation, and an error hook that collects messages in Errors. The zone and locale members
// are built before SetUp runs, so tzset there already sees UTC.
class NorvelPage : public ::testing::Test {
protected:
  void SetUp() override {
    tzset();
    using namespace std::chrono;
    // sys_days(2026/12/16) plus 15 hours is the afternoon of 16 December in UTC, so the date
    // picker's default and its latest allowed day both come out as QDate(2026, 12, 16).
    const auto at = sys_days(year{2026} / 12 / 16) + hours(15);
    TTargetClock clock;
    // The instant is captured by value, so every call of Now returns the same moment for the whole
    // test.
    clock.Now = [at] { return system_clock::time_point(at); };
    SetTargetClock(clock);
    FreeTamrinDatabases();
    tamrintest::CreateTamrinTables(data.path());
    tamrintest::RegisterTamrin(data.path());
    SetShowErrorHook([this](const std::string& message) { Errors.push_back(message); });
    page = TSubWizardForm::Create<TTamrinNorvelSubwizard>(&host);
  }
  void TearDown() override {
    // The page is deleted first, while the hook and clock it was built with are still set; only
    // then are both reset and the registration dropped.
    delete page;
    SetShowErrorHook(nullptr);
    SetTargetClock({});
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
    tzset();
  }

  // Loads the shared config into the page, requires Prepare to succeed and starts on the first
  // page; a failed ASSERT returns from this helper only, so the calling test goes on.
  void StartWithSettings() {
    page->LoadConfiguration(config.get());
    ASSERT_TRUE(page->Prepare());
    page->Start();
  }
  // Next through the pages up to Page.
  void GoTo(QWidget* Page) {
    // Calls NextPage until Page is current; a page that refuses to move trips ASSERT_NE and ends
    // the loop instead of spinning forever.
    while (page->CurrentPage() != Page) {
      QWidget* before = page->CurrentPage();
      page->NextPage();
      ASSERT_NE(page->CurrentPage(), before);
    }
  }
  // Texts of the checked region items, in list order rather than the order in which they were
  // stored.
  std::vector<std::string> Checked() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->clbRegionFilters->count(); ++i)
      if (page->clbRegionFilters->item(i)->checkState() == Qt::Checked)
        out.push_back(FromQString(page->clbRegionFilters->item(i)->text()));
    return out;
  }

  ostest::ScopedEnv zone{"TZ", "UTC"};
  ostest::ScopedEnv locale{"LC_ALL", "C"};
  tamrintest::TRuntimeFolder runtime;
  ostest::TempDir data;
  TWizardHostForm host;
  TTamrinNorvelSubwizard* page = nullptr;
  std::unique_ptr<TTamrinNorvelConfiguration> config = TPersistentConfiguration::Create<TTamrinNorvelConfiguration>();
  std::vector<std::string> Errors;
};

// Prepare passes while the registration exists; after ForgetTamrin it fails and reports exactly
// one message through the hook.
TEST_F(NorvelPage, TamrinMustBeInstalledBeforeThePagesStart) {
  EXPECT_EQ(page->GetPrepareMessage(), "Verifying Tamrin is installed...");
  EXPECT_TRUE(page->Prepare());
  tamrintest::ForgetTamrin();
  EXPECT_FALSE(page->Prepare());
  EXPECT_EQ(Errors, std::vector<std::string>{"Tamrin is not installed on this system."});
}

// With nothing stored, the date page opens on the any-date choice with both the age list and the
// date picker disabled, the age list on "6 months" of its eight entries and the picker on today
// from the frozen clock; the four steps then follow in order, and the region list holds 64
// entries.
TEST_F(NorvelPage, TheFormOpensWithItsChoicesAndCaptions) {
  StartWithSettings();
  EXPECT_EQ(page->CurrentPage(), page->tsDateFilter);
  EXPECT_EQ(page->GetStepDescription(), "Date filter");
  ASSERT_EQ(page->cbDateAge->count(), 8);
  std::vector<std::string> ages;
  for (int i = 0; i < page->cbDateAge->count(); ++i) ages.push_back(FromQString(page->cbDateAge->itemText(i)));
  EXPECT_EQ(ages, (std::vector<std::string>{"1 week", "2 weeks", "3 weeks", "1 month", "2 months", "3 months",
                                            "6 months", "1 year"}));
  EXPECT_EQ(FromQString(page->cbDateAge->currentText()), "6 months");
  EXPECT_TRUE(page->rbDateAny->isChecked());
  EXPECT_FALSE(page->cbDateAge->isEnabled());
  EXPECT_FALSE(page->dtpSpecificDate->isEnabled());
  EXPECT_EQ(page->dtpSpecificDate->date(), QDate(2026, 12, 16));
  EXPECT_EQ(FromQString(page->actResetRegionFilters->text()), "&Reset all");
  EXPECT_EQ(FromQString(page->actFileBrowse->text()), "&Browse...");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Region filter");
  EXPECT_EQ(page->clbRegionFilters->count(), 64);
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Company filters");
  page->NextPage();
  EXPECT_EQ(page->GetStepDescription(), "Filename");
}

// Each stored text is traced to a choice: "Age: 2 WEEKS" matches an entry regardless of case and
// is saved in the list's spelling; "Age: 5 weeks" and the empty age name no entry and fall back to
// any date; " 11/03/26 " is trimmed and read month first as 3 November 2026; "soon" is neither
// form. Any fallback saves an empty filter.
TEST_F(NorvelPage, StoredDateFiltersOpenOnTheirChoice) {
  struct Case {
    const char* Stored;
    QRadioButton* TTamrinNorvelSubwizard::*Checked;
    const char* Age;
    QDate Date;
    const char* Saved;
  } cases[] = {
      {"Age: 2 WEEKS", &TTamrinNorvelSubwizard::rbDateAge, "2 weeks", QDate(2026, 12, 16), "Age: 2 weeks"},
      {"Age: 5 weeks", &TTamrinNorvelSubwizard::rbDateAny, "6 months", QDate(2026, 12, 16), ""},
      {"Age: ", &TTamrinNorvelSubwizard::rbDateAny, "6 months", QDate(2026, 12, 16), ""},
      {" 11/03/26 ", &TTamrinNorvelSubwizard::rbDateSpecific, "6 months", QDate(2026, 11, 3), "11/03/26"},
      {"soon", &TTamrinNorvelSubwizard::rbDateAny, "6 months", QDate(2026, 12, 16), ""},
  };
  for (const Case& c : cases) {
    // A new page per case, so no choice from the previous case carries over; the config is reused,
    // but DateFilter is overwritten first.
    delete page;
    page = TSubWizardForm::Create<TTamrinNorvelSubwizard>(&host);
    config->DateFilter->Value = c.Stored;
    StartWithSettings();
    EXPECT_TRUE((page->*c.Checked)->isChecked()) << c.Stored;
    EXPECT_EQ(FromQString(page->cbDateAge->currentText()), c.Age) << c.Stored;
    EXPECT_EQ(page->dtpSpecificDate->date(), c.Date) << c.Stored;
    // The age list is enabled exactly when the age choice is the checked one.
    EXPECT_EQ((page->*c.Checked == page->rbDateAge), page->cbDateAge->isEnabled()) << c.Stored;
    page->NextPage();
    EXPECT_EQ(page->DateFilter, c.Saved) << c.Stored;
  }
}

// Picking 17 December, one day after the frozen today, is pulled back to 16 December; 4 July 2026
// is then stored as "07/04/26": month, day and two-digit year.
TEST_F(NorvelPage, AFutureDateBecomesTodayAndAChosenDateIsStoredInTheShortFormat) {
  StartWithSettings();
  page->rbDateSpecific->click();
  EXPECT_TRUE(page->dtpSpecificDate->isEnabled());
  page->dtpSpecificDate->setDate(QDate(2026, 12, 17));
  EXPECT_EQ(page->dtpSpecificDate->date(), QDate(2026, 12, 16));
  page->dtpSpecificDate->setDate(QDate(2026, 7, 4));
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->DateFilter->Value, "07/04/26");
  // Back on the date page, the stored text opens on its date.
  page->PreviousPage();
  // Going back reads the stored short text again, so the specific choice and 4 July return, and
  // leaving again gives the same text.
  EXPECT_EQ(page->CurrentPage(), page->tsDateFilter);
  EXPECT_TRUE(page->rbDateSpecific->isChecked());
  EXPECT_EQ(page->dtpSpecificDate->date(), QDate(2026, 7, 4));
  page->NextPage();
  EXPECT_EQ(page->DateFilter, "07/04/26");
}

// " on|ca | ny||zz" is split on bars, and each part is trimmed and matched regardless of case; the
// empty part and the unknown "zz" check nothing. The checked items are saved in list order, US
// states before Canadian provinces, giving "CA|NY|ON".
TEST_F(NorvelPage, StoredRegionsAreCheckedWhateverTheirCaseAndSavedInListOrder) {
  config->RegionFilter->Value = " on|ca | ny||zz";
  StartWithSettings();
  GoTo(page->tsRegionFilter);
  EXPECT_TRUE(page->rbRegionSelect->isChecked());
  EXPECT_TRUE(page->clbRegionFilters->isEnabled());
  EXPECT_EQ(Checked(), (std::vector<std::string>{"US: California (CA)", "US: New York (NY)", "Canada: Ontario (ON)"}));
  page->NextPage();
  EXPECT_EQ(page->RegionFilter, "CA|NY|ON");

  // Reset all, then the selected-regions option without a check mark: all regions.
  page->PreviousPage();
  // Reset clears every check mark but leaves the select choice on; leaving with nothing checked
  // stores the empty text that later opens as all postings.
  page->actResetRegionFilters->trigger();
  EXPECT_TRUE(Checked().empty());
  EXPECT_TRUE(page->rbRegionSelect->isChecked());
  page->NextPage();
  EXPECT_EQ(page->RegionFilter, "");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->RegionFilter->Value, "");

  // Coming back with nothing stored opens on all postings.
  page->PreviousPage();
  EXPECT_TRUE(page->rbRegionAll->isChecked());
  // The list stays disabled until the select choice is taken, either by its radio button or by a
  // press on the panel.
  EXPECT_FALSE(page->clbRegionFilters->isEnabled());
}

// A left press at (2, 2) on Panel4 takes the select choice and enables the list. Row 63, the last
// of 64, is the Yukon entry, and each double click toggles its mark: on, then off.
TEST_F(NorvelPage, ClickingThePanelSelectsRegionsAndADoubleClickTogglesTheCurrentItem) {
  StartWithSettings();
  GoTo(page->tsRegionFilter);
  EXPECT_TRUE(page->rbRegionAll->isChecked());
  EXPECT_FALSE(page->clbRegionFilters->isEnabled());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(page->Panel4, &press);
  EXPECT_TRUE(page->rbRegionSelect->isChecked());
  EXPECT_TRUE(page->clbRegionFilters->isEnabled());
  // The current row is set before the signal because the toggle acts on the current item; the
  // signal is emitted directly rather than through mouse clicks.
  page->clbRegionFilters->setCurrentRow(63);
  emit page->clbRegionFilters->itemDoubleClicked(page->clbRegionFilters->item(63));
  EXPECT_EQ(Checked(), std::vector<std::string>{"Canada: Yukon (YK)"});
  page->NextPage();
  EXPECT_EQ(page->RegionFilter, "YK");
  page->PreviousPage();
  page->clbRegionFilters->setCurrentRow(63);
  emit page->clbRegionFilters->itemDoubleClicked(page->clbRegionFilters->item(63));
  EXPECT_TRUE(Checked().empty());
}

// Empty stored counts show and save as 1. "-3,7" loads into the postings box as 0 and saves as
// "0", while "4" goes through unchanged. LoadConfiguration alone updates the boxes on a started
// page.
TEST_F(NorvelPage, EmptyCountFiltersShowOneAndAreStoredAsOne) {
  StartWithSettings();
  EXPECT_EQ(page->seMinimumPostings->value(), 1);
  EXPECT_EQ(page->seMinimumContacts->value(), 1);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->PostingCountFilter->Value, "1");
  EXPECT_EQ(config->ContactCountFilter->Value, "1");

  config->PostingCountFilter->Value = "-3,7";
  config->ContactCountFilter->Value = "4";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->seMinimumPostings->value(), 0);
  EXPECT_EQ(page->seMinimumContacts->value(), 4);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->PostingCountFilter->Value, "0");
  EXPECT_EQ(config->ContactCountFilter->Value, "4");
}

// The stored name loses its outer spaces when shown. Choosing no disables the group together with
// its edit, check box and browse action; saving then writes an empty name and AutoOpen true,
// whatever was stored.
TEST_F(NorvelPage, TheNoOptionStoresNoFileAndAutoOpen) {
  config->Filename->Value = "  /tmp/stored.xls ";
  config->AutoOpen->Value = false;
  StartWithSettings();
  GoTo(page->tsOutputFile);
  EXPECT_TRUE(page->rbFilenameYes->isChecked());
  EXPECT_EQ(FromQString(page->ebFilename->text()), "/tmp/stored.xls");
  EXPECT_FALSE(page->chkAutoOpen->isChecked());
  EXPECT_TRUE(page->grpFilename->isEnabled());
  page->rbFilenameNo->click();
  EXPECT_FALSE(page->grpFilename->isEnabled());
  EXPECT_FALSE(page->ebFilename->isEnabled());
  EXPECT_FALSE(page->chkAutoOpen->isEnabled());
  EXPECT_FALSE(page->actFileBrowse->isEnabled());
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Filename->Value, "");
  EXPECT_TRUE(config->AutoOpen->Value);
}

// Yes needs a name that is not blank. A file with no permission bits still completes the page, but
// Next raises ETovaConnector and the page stays put.
TEST_F(NorvelPage, YesNeedsANameAndALockedFileStopsOnNext) {
  StartWithSettings();
  GoTo(page->tsOutputFile);
  EXPECT_TRUE(page->rbFilenameNo->isChecked());
  EXPECT_TRUE(page->IsPageComplete(page->tsOutputFile));
  page->rbFilenameYes->click();
  EXPECT_TRUE(page->actFileBrowse->isEnabled());
  EXPECT_FALSE(page->IsPageComplete(page->tsOutputFile));
  page->ebFilename->setText("   ");
  EXPECT_FALSE(page->IsPageComplete(page->tsOutputFile));

  ostest::TempDir out;
  const std::string locked = out / "locked.xls";
  ostest::WriteFile(locked, "x");
  chmod(locked.c_str(), 0);
  page->ebFilename->setText(QString::fromStdString(locked));
  EXPECT_TRUE(page->IsPageComplete(page->tsOutputFile));
  // Root opens files regardless of permission bits, so the refusal is checked only for other
  // users.
  if (geteuid() != 0) {
    EXPECT_THROW(page->NextPage(), ETovaConnector);
    EXPECT_EQ(page->CurrentPage(), page->tsOutputFile);
  }
  // The space at the start of the file's own name lies inside the text, so it is kept and stored
  // as typed.
  page->ebFilename->setText(QString::fromStdString(out / " new.xls"));
  page->chkAutoOpen->setChecked(false);
  page->NextPage();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Filename->Value, out / " new.xls");
  EXPECT_FALSE(config->AutoOpen->Value);
}

// The page hands its prepared dialog to ExecuteDialog. This one records the starting folder, the
// preset file, the first filter and the default suffix, then picks chosen.xls and accepts by
// returning true. Browse starts in the current name's folder with that name preset.
TEST_F(NorvelPage, BrowseTakesTheChosenFile) {
  StartWithSettings();
  GoTo(page->tsOutputFile);
  page->rbFilenameYes->click();
  ostest::TempDir out;
  page->ebFilename->setText(QString::fromStdString(out / "old.xls"));
  QString shownFolder, preset, filter, suffix;
  page->ExecuteDialog = [&](QFileDialog& dialog) {
    shownFolder = dialog.directory().absolutePath();
    preset = dialog.selectedFiles().value(0);
    filter = dialog.nameFilters().value(0);
    suffix = dialog.defaultSuffix();
    dialog.selectFile(QString::fromStdString(out / "chosen.xls"));
    return true;
  };
  page->btnFileBrowse->click();
  EXPECT_EQ(FromQString(preset), out / "old.xls");
  EXPECT_EQ(FromQString(filter), "Microsoft Excel Workbook (*.xls)");
  EXPECT_EQ(FromQString(suffix), "xls");
  EXPECT_EQ(FromQString(shownFolder), out.path());
  EXPECT_EQ(FromQString(page->ebFilename->text()), out / "chosen.xls");

  // A refused dialog keeps the name.
  page->ExecuteDialog = [](QFileDialog&) { return false; };
  page->btnFileBrowse->click();
  EXPECT_EQ(FromQString(page->ebFilename->text()), out / "chosen.xls");
}

}  // namespace norvel_page_test
