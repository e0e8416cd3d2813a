/*
 * Tests the XML state-export page made by CreateExportStateXMLSubwizard, as the wizard holds it
 * under a host form. Its label, default file in the documents folder, filter, extension and
 * enabled auto-open box are checked. Start fills the path with that default, so the page validates
 * straight away. The path and auto-open setting move to and from the page's own configuration
 * only. Browse offers XML files alone.
 */
#include "exporter/targets/files/pages/ExportStateXMLSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"
#include "exporter/targets/files/pages/tests/FilePagesTestKit.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

TEST(ExportStateXMLSubwizard, AnswersThePathQuestions) {
  TWizardHostForm host;
  // The factory's result is cast so the test can reach the page's widgets and path methods.
  auto* page = static_cast<TExportStateXMLSubwizard*>(CreateExportStateXMLSubwizard(&host));
  EXPECT_EQ(page->Host, &host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(page->GetDefaultPath(), GetMyDocumentsPath() + "XELTExportState.xml");
  // The filter is written as caption and patterns joined by '|', and the file dialog receives only
  // the caption part, as the Browse test shows.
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
  filepagestest::ExpectPathAndAutoOpenMoveBothWays(page, config.get(), config->Path, config->AutoOpen,
                                                   "/data/state.xml", "/data/other.xml");

  // Another target's file settings are left alone.
  auto foreign = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  foreign->Path->Value = "/data/foreign.csv";
  // Loading another target's simple-file configuration leaves the page's path as the helper last
  // saved it, and saving does not overwrite that configuration's Path.
  page->LoadConfiguration(foreign.get());
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(page->GetPath(), "/data/other.xml");
  EXPECT_EQ(foreign->Path->Value, "/data/foreign.csv");
  // A null configuration is accepted; nothing is checked afterwards.
  page->LoadConfiguration(nullptr);
}

TEST(ExportStateXMLSubwizard, BrowseOffersXMLFiles) {
  TWizardHostForm host;
  auto* page = static_cast<TExportStateXMLSubwizard*>(CreateExportStateXMLSubwizard(&host));
  const filepagestest::TBrowseOffer offer = filepagestest::BrowseOfferOf(page->cbPath->btnBrowse);
  EXPECT_EQ(offer.Filters, QStringList{"XML File (*.xml)"});
  EXPECT_EQ(offer.Suffix, "xml");
}

}  // namespace
