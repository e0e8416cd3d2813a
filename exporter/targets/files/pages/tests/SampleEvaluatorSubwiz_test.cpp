#include "exporter/targets/files/pages/SampleEvaluatorSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_SampleEvaluator.h"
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
  EXPECT_EQ(page->GetDefaultPath(), GetMyDocumentsPath() + "XELT Sample Evaluator Report.txt");
  page->Start();
  EXPECT_EQ(page->GetPath(), page->GetDefaultPath());
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->SetPath(" \t");
  EXPECT_FALSE(page->ValidateCurrentPage());
}

TEST(SampleEvaluatorSubwizard, MovesOnlyItsOwnConfiguration) {
  TWizardHostForm host;
  auto* page = static_cast<TSampleEvaluatorSubwizard*>(CreateSampleEvaluatorSubwizard(&host));
  auto config = TPersistentConfiguration::Create<TSampleEvaluatorConfiguration>();
  config->Path->Value = "/data/sample.txt";
  config->AutoOpen->Value = false;
  page->SetAutoOpen(true);
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/sample.txt");
  EXPECT_FALSE(page->GetAutoOpen());
  page->SetPath("/data/other.txt");
  page->SetAutoOpen(true);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/data/other.txt");
  EXPECT_TRUE(config->AutoOpen->Value);

  auto foreign = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  foreign->Path->Value = "/data/foreign.csv";
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "/data/foreign.csv");
}

TEST(SampleEvaluatorSubwizard, BrowseOffersTextFiles) {
  TWizardHostForm host;
  auto* page = static_cast<TSampleEvaluatorSubwizard*>(CreateSampleEvaluatorSubwizard(&host));
  QStringList filters;
  std::string suffix;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        suffix = FromQString(dialog->defaultSuffix());
        static_cast<QDialog*>(dialog)->reject();
      },
      "QFileDialog");
  page->cbPath->btnBrowse->click();
  EXPECT_EQ(filters, (QStringList{"Text files (*.txt)", "All Files (*.*)"}));
  EXPECT_EQ(suffix, "txt");
}

}  // namespace
