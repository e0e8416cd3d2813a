/*
 * Tests the normalizer test settings page, which is created through its factory on a host form.
 * The first test checks the captions and that each of the five two-button radio groups starts at
 * index 0. It also checks that Start fills a default report path and that a blank name fails
 * validation. The second test moves every choice from a configuration into the controls and back,
 * and shows that a configuration of another type changes neither side. The last test checks that
 * browsing offers CSV files.
 */
#include "exporter/targets/files/pages/NormalizerTestSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"
#include "exporter/targets/files/pages/tests/FilePagesTestKit.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// Casts the factory's result to the concrete page so tests can reach its public controls; the host
// passed in must stay alive while the page is used.
TNormalizerTestSubwizard* NewPage(TWizardHostForm& host) {
  return static_cast<TNormalizerTestSubwizard*>(CreateNormalizerTestSubwizard(&host));
}

TEST(NormalizerTestSubwizard, OneOptionsTabWithItsControls) {
  TWizardHostForm host;
  TNormalizerTestSubwizard* page = NewPage(host);
  EXPECT_EQ(page->GetStepDescription(), "Options");
  EXPECT_EQ(FromQString(page->lblFilename->text()), "Filename");
  // Each row pairs a radio group with its title and the text of its second button, so one loop
  // checks all five groups the same way.
  struct Group {
    QGroupBox* box;
    const char* caption;
    const char* second;
  } groups[] = {{page->rgOrientation, "Orientation", "Columns"}, {page->rgRecords, "Records", "Changed only"},
                {page->rgFields, "Fields", "Changed only"},      {page->rgBeforeItems, "Before items", "Changed only"},
                {page->rgAfterItems, "After items", "Changed only"}};
  for (const Group& g : groups) {
    EXPECT_EQ(FromQString(g.box->title()), g.caption);
    const QList<QRadioButton*> items = g.box->findChildren<QRadioButton*>();
    // ASSERT rather than EXPECT, so items[1] below is never read from a group with fewer than two
    // buttons.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(FromQString(items[1]->text()), g.second);
    // Streaming the caption names the group that failed, since the loop would otherwise give no
    // clue.
    EXPECT_EQ(TNormalizerTestSubwizard::ItemIndex(g.box), 0) << g.caption;
  }
  // Start fills an empty filename box with the report name in the documents folder; that default
  // name also passes validation.
  page->Start();
  EXPECT_EQ(page->cbFilename->Filename(), GetMyDocumentsPath() + "XELT Normalizer Test Report.csv");
  EXPECT_TRUE(page->ValidateCurrentPage());
  // A tab and a space count as blank, so the page refuses to go on.
  page->cbFilename->SetFilename("\t ");
  EXPECT_FALSE(page->ValidateCurrentPage());
}

TEST(NormalizerTestSubwizard, LoadsAndSavesEveryChoice) {
  TWizardHostForm host;
  TNormalizerTestSubwizard* page = NewPage(host);
  auto config = TPersistentConfiguration::Create<TNormalizerTestConfiguration>();
  config->Path->Value = "/data/n.csv";
  config->AutoOpen->Value = false;
  config->Orientation->SetAsString("Columns");
  config->RecordsMode->SetAsString("ChangedOnly");
  // "None" loads as index 0, the same as the default, and is saved back as "All" below, so the
  // round trip does not keep this value.
  config->FieldsMode->SetAsString("None");
  config->AfterItems->SetAsString("ChangedOnly");
  config->DeltaItems->Value = true;
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->cbFilename->Filename(), "/data/n.csv");
  EXPECT_FALSE(page->chkAutoOpen->isChecked());
  EXPECT_EQ(TNormalizerTestSubwizard::ItemIndex(page->rgOrientation), 1);
  EXPECT_EQ(TNormalizerTestSubwizard::ItemIndex(page->rgRecords), 1);
  EXPECT_EQ(TNormalizerTestSubwizard::ItemIndex(page->rgFields), 0);
  EXPECT_EQ(TNormalizerTestSubwizard::ItemIndex(page->rgBeforeItems), 0);
  EXPECT_EQ(TNormalizerTestSubwizard::ItemIndex(page->rgAfterItems), 1);
  // ChangedItems is left at its default, which loads as unchecked; DeltaItems was set to true, so
  // the deltas box is checked.
  EXPECT_FALSE(page->chkShowChanged->isChecked());
  EXPECT_TRUE(page->chkShowDeltas->isChecked());

  TNormalizerTestSubwizard::SetItemIndex(page->rgOrientation, 0);
  TNormalizerTestSubwizard::SetItemIndex(page->rgBeforeItems, 1);
  page->chkShowChanged->setChecked(true);
  page->chkAutoOpen->setChecked(true);
  // Orientation index 0 saves as "Rows"; BeforeItems was changed to index 1 and saves as
  // "ChangedOnly"; the untouched RecordsMode and AfterItems keep "ChangedOnly".
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Orientation->GetAsString(), "Rows");
  EXPECT_EQ(config->RecordsMode->GetAsString(), "ChangedOnly");
  EXPECT_EQ(config->FieldsMode->GetAsString(), "All");
  EXPECT_EQ(config->BeforeItems->GetAsString(), "ChangedOnly");
  EXPECT_EQ(config->AfterItems->GetAsString(), "ChangedOnly");
  EXPECT_TRUE(config->ChangedItems->Value);
  EXPECT_TRUE(config->DeltaItems->Value);
  EXPECT_TRUE(config->AutoOpen->Value);

  // Another target's file settings are left alone.
  auto foreign = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  foreign->Path->Value = "/data/foreign.csv";
  // Loading a foreign configuration leaves the filename box at the normalizer path, and saving
  // leaves the foreign path untouched.
  page->LoadConfiguration(foreign.get());
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "/data/foreign.csv");
  EXPECT_EQ(page->cbFilename->Filename(), "/data/n.csv");
}

TEST(NormalizerTestSubwizard, BrowseOffersCSVFiles) {
  TWizardHostForm host;
  TNormalizerTestSubwizard* page = NewPage(host);
  // BrowseOfferOf reports the filters and default suffix the browse button would give its file
  // dialog.
  const filepagestest::TBrowseOffer offer = filepagestest::BrowseOfferOf(page->cbFilename->btnBrowse);
  EXPECT_EQ(offer.Filters, (QStringList{"CSV files (*.csv)", "All Files (*.*)"}));
  EXPECT_EQ(offer.Suffix, "csv");
}

}  // namespace
