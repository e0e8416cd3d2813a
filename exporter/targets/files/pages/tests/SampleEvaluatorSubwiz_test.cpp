/*
 * Tests the sample evaluator settings page. The first test covers its labels, the default report
 * path that Start puts in, and the blank-path check. The second moves path and auto-open both ways
 * through a shared helper, and shows that a configuration of another type is left as it was. The
 * last checks that browsing offers text files with a txt suffix.
 */
#include "exporter/targets/files/pages/SampleEvaluatorSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_SampleEvaluator.h"
#include "exporter/targets/files/pages/tests/FilePagesTestKit.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

TEST(SampleEvaluatorSubwizard, AnswersThePathQuestions) {
  TWizardHostForm host;
  auto* page = static_cast<TSampleEvaluatorSubwizard*>(CreateSampleEvaluatorSubwizard(&host));
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(FromQString(page->chkAutoOpen->text()), "&Automatically open");
  EXPECT_TRUE(page->chkAutoOpen->isEnabled());
  // The default path is the documents folder plus a fixed report name with a .txt extension, and
  // Start copies it into the path box.
  EXPECT_EQ(page->GetDefaultPath(), GetMyDocumentsPath() + "XELT Sample Evaluator Report.txt");
  page->Start();
  EXPECT_EQ(page->GetPath(), page->GetDefaultPath());
  EXPECT_TRUE(page->ValidateCurrentPage());
  // Whitespace only, a space then a tab, makes validation fail.
  page->SetPath(" \t");
  EXPECT_FALSE(page->ValidateCurrentPage());
}

TEST(SampleEvaluatorSubwizard, MovesOnlyItsOwnConfiguration) {
  TWizardHostForm host;
  auto* page = static_cast<TSampleEvaluatorSubwizard*>(CreateSampleEvaluatorSubwizard(&host));
  auto config = TPersistentConfiguration::Create<TSampleEvaluatorConfiguration>();
  // The helper loads one pair of values into the page and saves the other back, checking the path
  // and the auto-open flag in each direction.
  filepagestest::ExpectPathAndAutoOpenMoveBothWays(page, config.get(), config->Path, config->AutoOpen,
                                                   "/data/sample.txt", "/data/other.txt");

  auto foreign = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  foreign->Path->Value = "/data/foreign.csv";
  // Saving into a configuration of another type must not overwrite its path.
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "/data/foreign.csv");
}

TEST(SampleEvaluatorSubwizard, BrowseOffersTextFiles) {
  TWizardHostForm host;
  auto* page = static_cast<TSampleEvaluatorSubwizard*>(CreateSampleEvaluatorSubwizard(&host));
  const filepagestest::TBrowseOffer offer = filepagestest::BrowseOfferOf(page->cbPath->btnBrowse);
  EXPECT_EQ(offer.Filters, (QStringList{"Text files (*.txt)", "All Files (*.*)"}));
  EXPECT_EQ(offer.Suffix, "txt");
}

}  // namespace
