// The pages of the fixed-layout CSV targets: each one's label, default file, filter and
// extension, the settings of its own configuration only, and Next kept back for a blank path.

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Exporter_Jigsaw.h"
#include "exporter/targets/files/Exporter_Trevin.h"
#include "exporter/targets/files/Exporter_ProHire.h"
#include "exporter/targets/files/pages/JigsawCSVSubwiz.h"
#include "exporter/targets/files/pages/ProHireSubwiz.h"
#include "exporter/targets/files/pages/NetSuiteSubwiz.h"
#include "exporter/targets/files/Exporter_NetSuite.h"
#include "ui/kvrFilenameCombo.h"
#include "exporter/targets/files/pages/tests/FilePagesTestKit.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace {

TEST(FixedLayoutCSVPages, JigsawAsksForItsFileInTheDocumentsFolder) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TJigsawCSVSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(page->GetFilter(), "Jigsaw Importable CSV (Comma delimited) (*.csv)|*.csv");
  EXPECT_EQ(page->GetDefaultExt(), "csv");
  // The default path is absolute and begins at the root separator.
  const std::string path = page->GetDefaultPath();
  EXPECT_EQ(path, GetMyDocumentsPath() + "ContactsToImport.csv");
  EXPECT_EQ(path.front(), '/');
  auto config = TPersistentConfiguration::Create<TJigsawCSVConfiguration>();
  // Jigsaw's configuration starts with auto-open on.
  EXPECT_TRUE(config->AutoOpen->Value);
  filepagestest::ExpectPathAndAutoOpenMoveBothWays(page, config.get(), config->Path, config->AutoOpen,
                                                   "/data/jigsaw.csv", "/data/other.csv");
  // Saving into a Trevin configuration leaves its Path empty, because the page writes only into
  // its own class.
  auto foreign = TPersistentConfiguration::Create<TTrevinExportConfiguration>();
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
  // An empty path keeps Next back, and a real path allows it.
  page->SetPath("");
  EXPECT_FALSE(page->IsPageComplete(page));
  page->SetPath("/data/x.csv");
  EXPECT_TRUE(page->IsPageComplete(page));
}

TEST(FixedLayoutCSVPages, ProHireChoosesTheTemplateThenTheFile) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TProHireSubwizard>(&host);
  // Start opens the template sheet with index 0 chosen, which is complete at once.
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsTemplate);
  EXPECT_EQ(page->GetStepDescription(), "Select import template");
  EXPECT_EQ(page->TemplateIndex(), 0);
  EXPECT_TRUE(page->IsPageComplete(page->tsTemplate));
  // The company description box is hidden on the path sheet.
  EXPECT_FALSE(page->ebCompanyDescription->isVisibleTo(page->tsPath));

  // Each case holds stored template text, the index it loads as, and the name saved back. "
  // contacts " loads as 1 and saves as Clients. An unknown or empty name loads as 0 and saves as
  // Candidates.
  struct TCase {
    const char* Stored;
    int Index;
    const char* Saved;
  } cases[] = {{" contacts ", 1, "Clients"}, {"Clients", 1, "Clients"}, {"Offices", 0, "Candidates"},
               {"", 0, "Candidates"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    auto config = TPersistentConfiguration::Create<TProHireCSVConfiguration>();
    config->Path->Value = "/data/prohire.csv";
    config->CompanyDescription->Value = "Head office";
    config->Template->Value = c.Stored;
    page->LoadConfiguration(config.get());
    EXPECT_EQ(page->TemplateIndex(), c.Index);
    EXPECT_EQ(page->ebFilename->Filename(), "/data/prohire.csv");
    // The path and description are cleared in the configuration, so the save must write back the
    // page's loaded values.
    config->Path->Value = "";
    config->CompanyDescription->Value = "";
    page->SaveConfiguration(config.get());
    EXPECT_EQ(config->Template->Value, c.Saved);
    EXPECT_EQ(config->Path->Value, "/data/prohire.csv");
    EXPECT_EQ(config->CompanyDescription->Value, "Head office");
  }

  // Next moves to the path sheet, where a blank name leaves it incomplete.
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsPath);
  EXPECT_EQ(page->GetStepDescription(), "Specify filename");
  page->ebFilename->SetFilename("  ");
  EXPECT_FALSE(page->IsPageComplete(page->tsPath));
  page->ebFilename->SetFilename("/data/x.csv");
  EXPECT_TRUE(page->IsPageComplete(page->tsPath));

  // Saving into a Jigsaw configuration leaves its Path empty.
  auto foreign = TPersistentConfiguration::Create<TJigsawCSVConfiguration>();
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
}

TEST(FixedLayoutCSVPages, NetSuiteInSpreadsheetOnlyModeSkipsTheMethodTab) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TNetSuiteSubwizard>(&host);
  page->Start();
  // Normally Start shows the method sheet, and Next leads to the web service sheet.
  EXPECT_EQ(page->CurrentPage(), page->tsExportMethod);
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsWebService);

  // In spreadsheet-only mode Start skips the method sheet and opens the file sheet, which is empty
  // and incomplete.
  page->SpreadsheetOnly = true;
  page->Start();
  EXPECT_EQ(page->CurrentPage(), page->tsSpreadsheetFilename);
  EXPECT_FALSE(page->IsPageComplete(page->tsSpreadsheetFilename));
  auto config = TPersistentConfiguration::Create<TNetSuiteExportConfiguration>();
  config->SpreadsheetFilename->Value = "/data/n.xls";
  // " leads " loads despite its spaces and case and is saved as Leads; the unrecognised mapping is
  // saved as Both.
  config->CompanyRecordType->Value = " leads ";
  config->AddressMapping->Value = "nonsense";
  config->BatchDescription->Text = "batch";
  config->BatchDescription->Remember = true;
  page->LoadConfiguration(config.get());
  // In this mode the XLS method is chosen.
  EXPECT_TRUE(page->rbXLS->isChecked());
  EXPECT_TRUE(page->IsPageComplete(page->tsSpreadsheetFilename));
  // Next goes from the file sheet to options, then to the description sheet.
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsOptions);
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsDescription);
  EXPECT_EQ(page->GetStepDescription(), "Specify export description");
  page->SaveConfiguration(config.get());
  // The method is saved as XLS in this mode.
  EXPECT_EQ(config->ExportMethod->Value, "XLS");
  EXPECT_EQ(config->CompanyRecordType->Value, "Leads");
  EXPECT_EQ(config->AddressMapping->Value, "Both");
  EXPECT_EQ(config->SpreadsheetFilename->Value, "/data/n.xls");
  // The batch description text and its Remember flag are written back unchanged.
  EXPECT_EQ(config->BatchDescription->Text, "batch");
  EXPECT_TRUE(config->BatchDescription->Remember);
}

// Leaving the file tab forward tests the chosen workbook: one that exists but cannot be written
// is told, and the tab stays; a new file or a writable one moves on.
TEST(FixedLayoutCSVPages, NetSuiteFileTabRefusesAWorkbookThatCannotBeWritten) {
  namespace fs = std::filesystem;
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TNetSuiteSubwizard>(&host);
  page->SpreadsheetOnly = true;
  page->Start();
  // The folder name carries the process id, so separate test processes do not share it.
  const fs::path dir = fs::temp_directory_path() / ("velmora_netsuitepage_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "book.xls").string();
  std::ofstream(file) << "x";
  ::chmod(file.c_str(), 0444);
  page->cbExcelFilename->SetFilename(file);
  const std::string message = FromQString(testsupport::MessageBoxTextOf([&] { page->NextPage(); }));
  EXPECT_NE(message.find("book.xls"), std::string::npos) << message;
  EXPECT_EQ(page->CurrentPage(), page->tsSpreadsheetFilename);

  ::chmod(file.c_str(), 0644);
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsOptions);
  // Removes the folder and the workbook.
  fs::remove_all(dir);
}

}  // namespace
