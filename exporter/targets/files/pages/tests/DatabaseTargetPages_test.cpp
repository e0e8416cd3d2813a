// The pages of the Gopher, COATS and Exact targets, as real widgets.

#include <QCheckBox>
#include <QLabel>

#include <string>

#include <gtest/gtest.h>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_COATS.h"
#include "exporter/targets/files/Exporter_Exact.h"
#include "exporter/targets/files/Tova_Gopher.h"
#include "exporter/targets/files/pages/COATSSubwiz.h"
#include "exporter/targets/files/pages/ExactSubwiz.h"
#include "exporter/targets/files/pages/GopherSubwiz.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// Checks the Gopher page's fixed texts and its default under GetSpecialFolderPath(38). It also
// checks that a blank path fails validation, and that ImportFilePath survives a load and save
// round trip.
TEST(GopherSubwizard, ProposesGophersImportFileAndMovesImportFilePath) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TGopherSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Go4Velmora.mdb location");
  EXPECT_EQ(page->GetStepDescription(), "Specify location of Gopher's Velmora import file (Go4Velmora.mdb)");
  EXPECT_EQ(page->PathKind, pkFile);
  EXPECT_EQ(page->GetFilter(), "Microsoft Database Files (*.mdb)|*.mdb");
  EXPECT_EQ(page->GetDefaultExt(), "mdb");
  EXPECT_FALSE(page->chkAutoOpen->isVisible());
  page->Start();
  EXPECT_EQ(page->GetPath(), GetSpecialFolderPath(38) + "/Go4/mdb/Go4Velmora.mdb");
  page->SetPath("  ");
  // Two spaces count as blank, so the page does not validate.
  EXPECT_FALSE(page->ValidateCurrentPage());

  auto config = TPersistentConfiguration::Create<TGopherExportConfiguration>();
  config->ImportFilePath->Value = "/data/Go4Velmora.mdb";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/Go4Velmora.mdb");
  // The path is changed before saving, so the assertion proves Save writes the page's value rather
  // than the loaded one.
  page->SetPath("/data/other.mdb");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->ImportFilePath->Value, "/data/other.mdb");
  // Saving into a configuration of another type leaves that configuration's Path empty.
  auto foreign = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
}

// There is no default here: Start leaves the path empty, and validation fails until a file is set.
TEST(COATSSubwizard, AsksForTheCustomerTableWithoutADefault) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TCOATSSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Data folder");
  EXPECT_EQ(page->GetStepDescription(), "Specify data folder");
  EXPECT_EQ(page->PathKind, pkFile);
  EXPECT_EQ(page->GetFilter(), "Arcustmr.dbf|Arcustmr.dbf");
  EXPECT_EQ(page->GetDefaultExt(), "");
  EXPECT_FALSE(page->chkAutoOpen->isVisible());
  page->Start();
  EXPECT_EQ(page->GetPath(), "");
  EXPECT_FALSE(page->ValidateCurrentPage());
  auto config = TPersistentConfiguration::Create<TCOATSConfiguration>();
  page->SetPath("/coats/Arcustmr.dbf");
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/coats/Arcustmr.dbf");
  // IsComplete(true) holds once Path has been saved.
  EXPECT_TRUE(config->IsComplete(true));
  // The path is cleared first, so the value read back can only have come from the configuration.
  page->SetPath("");
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/coats/Arcustmr.dbf");
}

TEST(ExactSubwizard, ProposesTheFolderOfExactsProgramWhenItIsRegistered) {
  // Deleting the key first gives a known state in which Start proposes no folder.
  TRegistry reg;
  reg.DeleteKey("Software\\Dorrance");
  {
    TWizardHostForm host;
    auto* page = TSubWizardForm::Create<TExactSubwizard>(&host);
    EXPECT_EQ(FromQString(page->lblPath->text()), "LocalExact path");
    EXPECT_EQ(page->GetStepDescription(), "Specify location of Exact");
    EXPECT_EQ(page->PathKind, pkFolder);
    EXPECT_EQ(page->GetFolderDialogTitle(), "Select a folder to export to");
    EXPECT_EQ(page->cbPath->EmptySelectionText(), "---Click Browse to specify a filename---");
    page->Start();
    EXPECT_EQ(page->GetPath(), "");
  }
  // Creates the key (true opens it for creation) and writes the executable path; the page then
  // proposes that file's folder.
  ASSERT_TRUE(reg.OpenKey("Software\\Dorrance\\LocalExact", true));
  reg.WriteString("exe", "/opt/LocalExact/LocalExact.exe");
  reg.CloseKey();
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TExactSubwizard>(&host);
  page->Start();
  // The proposed folder is the exe value's folder, ending in a separator.
  EXPECT_EQ(page->GetPath(), "/opt/LocalExact/");
  EXPECT_TRUE(page->ValidateCurrentPage());
  auto config = TPersistentConfiguration::Create<TExactConfiguration>();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/opt/LocalExact/");
  // ExactDataFolder gives the same data folder whether or not the path has a trailing separator.
  EXPECT_EQ(ExactDataFolder(config->Path->Value), "/opt/LocalExact/data");
  EXPECT_EQ(ExactDataFolder("/opt/LocalExact"), "/opt/LocalExact/data");
  // Removes the written key so later tests start without it.
  reg.DeleteKey("Software\\Dorrance");
}

}  // namespace
