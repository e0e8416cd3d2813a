#include "exporter/targets/files/pages/ExportStateXMLSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

TEST(ExportStateXMLSubwizard, AnswersThePathQuestions) {
  TWizardHostForm host;
  auto* page = static_cast<TExportStateXMLSubwizard*>(CreateExportStateXMLSubwizard(&host));
  EXPECT_EQ(page->Host, &host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(page->GetDefaultPath(), GetMyDocumentsPath() + "XELTExportState.xml");
  EXPECT_EQ(page->GetFilter(), "XML File (*.xml)|*.xml");
  EXPECT_EQ(page->GetDefaultExt(), "xml");
  EXPECT_TRUE(page->chkAutoOpen->isEnabled());
  page->Start();
  EXPECT_EQ(page->GetPath(), page->GetDefaultPath());
  EXPECT_TRUE(page->ValidateCurrentPage());
}

TEST(ExportStateXMLSubwizard, MovesOnlyItsOwnConfiguration) {
  TWizardHostForm host;
  auto* page = static_cast<TExportStateXMLSubwizard*>(CreateExportStateXMLSubwizard(&host));
  auto config = TPersistentConfiguration::Create<TExportStateXMLConfiguration>();
  config->Path->Value = "/data/state.xml";
  config->AutoOpen->Value = false;
  page->SetAutoOpen(true);
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/state.xml");
  EXPECT_FALSE(page->GetAutoOpen());

  page->SetPath("/data/other.xml");
  page->SetAutoOpen(true);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/data/other.xml");
  EXPECT_TRUE(config->AutoOpen->Value);

  // Another target's file settings are left alone.
  auto foreign = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  foreign->Path->Value = "/data/foreign.csv";
  page->LoadConfiguration(foreign.get());
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(page->GetPath(), "/data/other.xml");
  EXPECT_EQ(foreign->Path->Value, "/data/foreign.csv");
  page->LoadConfiguration(nullptr);
}

TEST(ExportStateXMLSubwizard, BrowseOffersXMLFiles) {
  TWizardHostForm host;
  auto* page = static_cast<TExportStateXMLSubwizard*>(CreateExportStateXMLSubwizard(&host));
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
  EXPECT_EQ(filters, QStringList{"XML File (*.xml)"});
  EXPECT_EQ(suffix, "xml");
}

}  // namespace
