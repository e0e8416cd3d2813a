// The desktop PCRecruiter page as real widgets.
#include "exporter/targets/web/pages/PCRSubwiz.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/web/Tova_PCRecruiter.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace {

// Checks the fixed texts of the file sheet; the auto-open box is hidden and disabled, and
// GetAutoOpen is false.
TEST(PCRecruiterSubwizard, AsksForTheDatabaseFileWithItsTexts) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TPCRecruiterSubwizard>(&host);
  EXPECT_EQ(page->GetStepDescription(), "Specify filename of database");
  EXPECT_EQ(FromQString(page->lblPath->text()), "PCRecruiter MDB file");
  EXPECT_EQ(page->PathKind, pkFile);
  // The filter is written as description|pattern pairs: Access databases first, then all files.
  EXPECT_EQ(page->GetFilter(), "Microsoft Access Databases (*.mdb)|*.mdb|All Files (*.*)|*.*");
  EXPECT_EQ(page->GetDefaultExt(), "mdb");
  EXPECT_FALSE(page->chkAutoOpen->isVisibleTo(page));
  EXPECT_FALSE(page->chkAutoOpen->isEnabled());
  EXPECT_FALSE(page->GetAutoOpen());
  EXPECT_EQ(FromQString(page->lblNote->text()), "");
}

// A path made only of blanks fails validation, but a path to a file that does not yet exist in an
// empty folder passes and finishes the page.
TEST(PCRecruiterSubwizard, ABlankPathKeepsNextOffAndAMissingFileMayBeLeftForward) {
  ostest::TempDir folder;
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TPCRecruiterSubwizard>(&host);
  page->Start();
  EXPECT_EQ(page->GetPath(), "") << "no default file";
  for (const char* blank : {"", "   ", "\t"}) {
    page->SetPath(blank);
    EXPECT_FALSE(page->ValidateCurrentPage()) << "[" << blank << "]";
  }
  const std::string missing = folder.path() + "/not-yet.mdb";
  page->SetPath(missing);
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->NextPage();
  EXPECT_TRUE(page->Finished);
}

// The path goes both ways with its own configuration class; a TSimplePathConfiguration is neither
// read nor written.
TEST(PCRecruiterSubwizard, MovesThePathAndIgnoresOtherSettings) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TPCRecruiterSubwizard>(&host);
  auto config = TPersistentConfiguration::Create<TPCRecruiterConfiguration>();
  config->Path->Value = "/data/pcr.mdb";
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), "/data/pcr.mdb");
  page->SetPath("/data/other.mdb");
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "/data/other.mdb");

  auto foreign = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  foreign->Path->Value = "/elsewhere.mdb";
  page->LoadConfiguration(foreign.get());
  // The path is still the one set before, so loading from the other class changed nothing.
  EXPECT_EQ(page->GetPath(), "/data/other.mdb");
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "/elsewhere.mdb");
}

}  // namespace
