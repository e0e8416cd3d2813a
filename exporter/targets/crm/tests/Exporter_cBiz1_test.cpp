// The cBizOne import file: the golden file of a small tree (also read back by Python's csv module,
// 62 fields a row), the header switch, the phone columns and the refusal of an empty file name.
#include "exporter/targets/crm/Exporter_cBiz1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/crm/Tova_CBizOne.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "testing/support/os_test_helpers.h"

namespace cbizone_csv_test {

namespace fs = std::filesystem;

// Uses the VELMORA_TEST_DATA environment variable when it is set, otherwise "data" under the
// working directory, with "cbizone" appended.
fs::path CBizOneData() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data") / "cbizone";
}

// The values the sketch cannot hold: a job title of two lines.
void TwoLineTitle(TTovaContactTree& Tree) {
  // Passed to RunExport as the tree hook. Only contacts named exactly "Cy" get a title with a CRLF
  // inside, so the golden file covers a line break within a field.
  for (TTovaContact* c : Tree.All)
    if (c->GetFirstName() == "Cy") c->JobTitle = "Line one\r\nLine two";
}

// Each Export call reuses the same configuration and temporary directory and overwrites Error,
// Companies and People with the latest run's values.
class CBizOneImportFile : public ::testing::Test {
protected:
  // The file the export wrote; the message of its failure in Error.
  std::string Export(const std::string& Sketch, bool Header, const std::string& Name = "out.csv") {
    // An empty name stays empty instead of becoming the directory path, so the exporter's own
    // missing-name check is reached.
    config->Filename->Value = Name.empty() ? std::string() : dir / Name;
    config->IncludeHeaderLine->Value = Header;
    TCBizOneExporter exporter;
    // Cleared first so a message from an earlier Export in the same test can't satisfy a later
    // assertion.
    Error.clear();
    try {
      filetargets::RunExport(exporter, config.get(), Sketch, TwoLineTitle);
    } catch (const std::exception& e) {
      Error = e.what();
    }
    // The counts are read even after a throw, so a test can see how far the export got.
    Companies = exporter.CompaniesExported;
    People = exporter.PeopleExported;
    const fs::path out = dir / Name;
    // Returns empty when the name is empty or no file exists; only Error tells these cases apart.
    return !Name.empty() && fs::exists(out) ? ostest::ReadFile(out.string()) : std::string();
  }

  ostest::TempDir dir;
  std::unique_ptr<TCBizOneCSVExportConfiguration> config =
      TPersistentConfiguration::Create<TCBizOneCSVExportConfiguration>();
  std::string Error;
  int Companies = 0, People = 0;
};

TEST_F(CBizOneImportFile, MatchesTheGoldenFile) {
  const std::string sketch = ostest::ReadFile((CBizOneData() / "import.sketch").string());
  const std::string file = Export(sketch, true);
  ASSERT_EQ(Error, "");
  const fs::path expected = CBizOneData() / "import.expected";
  // Setting VELMORA_REGENERATE rewrites the golden file from this run, which makes the comparison
  // below pass trivially.
  if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), file);
  EXPECT_EQ(file, ostest::ReadFile(expected.string()));
  // Acme and its person, the person of the reference-only company, and Cy.
  EXPECT_EQ(Companies, 1);
  EXPECT_EQ(People, 3);

  // Without the header the file starts with the first contact's row.
  const std::string withoutHeader = Export(sketch, false);
  ASSERT_EQ(Error, "");
  // The first CRLF ends the header line, so dropping it and its two characters must leave exactly
  // the header-less file.
  EXPECT_EQ(withoutHeader, file.substr(file.find("\r\n") + 2));
}

TEST_F(CBizOneImportFile, TheHeaderNamesTheSixtyTwoColumns) {
  // An empty sketch has no contacts, so the file is the header line alone.
  const std::string file = Export("", true);
  ASSERT_EQ(Error, "");
  std::string header;
  for (int i = 0; i < CBizOneCSVColumnCount; i++) header += (i ? "," : "") + std::string(CBizOneCSVColumnName(i));
  EXPECT_EQ(file, header + "\r\n");
  EXPECT_EQ(std::string(CBizOneCSVColumnName(0)), "ContactIntID");
  EXPECT_EQ(std::string(CBizOneCSVColumnName(61)), "Notes");
  // Index 62 is one past the last column and must give an empty name.
  EXPECT_EQ(std::string(CBizOneCSVColumnName(62)), "");
}

TEST_F(CBizOneImportFile, PhonesFillTheCompanyOtherFaxAndMobileColumns) {
  // Each case lists "Phone: type | number" lines and the expected phone columns. In the first
  // case, of the two type-1 numbers only the later one, 555-0103, ends up in Fax.
  struct Case {
    const char* Phones;
    const char* Company;
    const char* Mobile;
    const char* Fax;
    const char* Other;
  } cases[] = {
      {"  Phone: 3 | 555-0100\n  Phone: 1 | 555-0101\n  Phone: 6 | 555-0102\n  Phone: 1 | 555-0103\n", "555-0100", "",
       "555-0103", "555-0102"},
      {"  Phone: 2 | 555-0001\n  Phone: 4 | 555-0002\n  Phone: 2 | 555-0003\n", "555-0002", "555-0003", "", ""},
      {"  Phone: 5 | 555-0001\n  Phone: 0 | 555-0002\n  Phone: 6 | 555-0003\n", "555-0001", "", "", "555-0002"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Phones);
    const std::string file = Export(std::string("person Ann Lee\n  Department: Sales\n") + c.Phones, false);
    ASSERT_EQ(Error, "");
    std::vector<std::string> fields;
    size_t start = 0;
    // With the header off, the first line is Ann's row. Splitting on bare commas relies on none of
    // the checked fields holding a comma or quote.
    const std::string row = file.substr(0, file.find("\r\n"));
    for (size_t comma; (comma = row.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(row.substr(start, comma - start));
    fields.push_back(row.substr(start));
    ASSERT_EQ(fields.size(), 62u);
    // Department is given in the sketch but column 9 must stay empty.
    EXPECT_EQ(fields[9], "") << "Department stays empty";
    EXPECT_EQ(fields[18], "") << "DirectPhone";
    EXPECT_EQ(fields[19], c.Company);
    EXPECT_EQ(fields[20], c.Mobile);
    EXPECT_EQ(fields[21], c.Fax);
    EXPECT_EQ(fields[23], c.Other);
    EXPECT_EQ(fields[24], "") << "HomePhone stays empty";
  }
}

TEST_F(CBizOneImportFile, AnEmptyFileNameIsRefusedBeforeAnyRow) {
  Export("person Ann Lee\n", true, "");
  EXPECT_EQ(Error, "No file name given for the cBizOne import file.");
  EXPECT_EQ(People, 0);
  // Nothing of any name may be created when the file name is refused.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(CBizOneImportFile, AFileThatCannotBeWrittenFailsTheExport) {
  // The subfolders don't exist in the temporary directory, so creating the file fails.
  Export("person Ann Lee\n", false, "missing/folder/out.csv");
  EXPECT_NE(Error.find("Cannot create file"), std::string::npos) << Error;
}

}  // namespace cbizone_csv_test
