/*
 * Tests the Filefinder CSV exporter from the quoting of single fields up to whole files. Each
 * export test creates a configuration, points its CSVPath into a temporary folder, and runs a
 * TFilefinderExporter through RunExport on a contact sketch. One round trip has Python's csv
 * module read the file back and checks the cells it finds. The other tests cover an empty list, a
 * configuration of the wrong class, and a cancel that comes at the first question.
 */
#include "exporter/targets/files/Exporter_Filefinder.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "testing/support/missingpackage.h"

using namespace filetargets;

namespace {

TEST(Filefinder, FieldsAreQuotedWhenTheyHoldASeparatorQuoteOrLineBreak) {
  struct Case {
    std::string Value, Field;
  } cases[] = {
      {"plain", "plain"}, {"", ""}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"a\r\nb", "\"a\r\nb\""},
  };
  // A value with a comma, a quote or a CR LF is wrapped in quotes, and each inner quote is
  // doubled, so say "hi" becomes "say ""hi""". A plain value or an empty one is left as it is.
  for (const Case& c : cases) EXPECT_EQ(FilefinderCSVField(c.Value), c.Field) << c.Value;
  // Column numbers start at 1. Column 1 is the first name and column 56 is the last column.
  EXPECT_STREQ(FilefinderColumnName(1), "first name");
  EXPECT_STREQ(FilefinderColumnName(56), "company notes");
}

// Python's csv reads the fixture's file: 56 columns in every row, the rows person, person,
// company, then the people without one.
TEST(Filefinder, PythonCsvReadsFiftySixColumns) {
  ostest::TempDir dir;
  auto config = TPersistentConfiguration::Create<TFilefinderExportConfiguration>();
  config->CSVPath->Value = (fs::path(dir.path()) / "ff.csv").string();
  TFilefinderExporter exporter;
  RunExport(exporter, config.get(), ostest::ReadFile((DataDir() / "targets" / "Filefinder.sketch").string()));
  // Each line the script prints is a row's column count, then the 1-based number and value of each
  // non-empty cell.
  const TPythonResult result = RunPython("read_csv.py", {config->CSVPath->Value}, "csv");
  // The export runs before this check, so the file is written even when the test is then skipped.
  if (!result.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the file is read back with Python's csv module");
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  std::vector<std::string> rows;
  size_t start = 0;
  // The output is split on '\n'. Text after the last newline is dropped.
  for (size_t end; (end = result.Output.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(result.Output.substr(start, end - start));
  // Six lines: the header row and then the five records.
  ASSERT_EQ(rows.size(), 6u) << result.Output;
  for (const std::string& row : rows) EXPECT_EQ(row.substr(0, 4), "56: ") << row;
  // The embedded quotes and the comma inside the address come back as single cells, which shows
  // the quoting survives a real CSV reader.
  EXPECT_EQ(rows[1],
            "56: 1=mary | 2=jones | 3=MAJ | 10=01 home | 11=07 mobile | 15=02 default | 17=08 pager | "
            "18=mary@acme.example | 31=Buyer \"senior\" | 32=Sales | 45=1 High St, Floor 2 Leeds");
  EXPECT_EQ(rows[2], "56: 2=Okafor | 10=05 ext. 3 | 45=1 High St, Floor 2 Leeds");
  EXPECT_EQ(rows[3],
            "56: 9=UK | 10=0113 1 | 15=0113 2 | 18=sales@acme.example | 44=Acme, Ltd | 45=1 High St, Floor 2 Leeds | "
            "47=0113 9 | 48=info@acme.example | 53=http://acme.example");
  EXPECT_EQ(rows[4], "56: 1=Tom | 2=Reed | 3=TR");
  EXPECT_EQ(rows[5], "56: 1=Solo | 2=Person | 3=SP | 5=Dr | 6=PhD | 8=2 Lane Bath Somerset BA1 | 9=UK");
}

TEST(Filefinder, AnEmptyListWritesNoFileAndAnotherClassIsRefused) {
  ostest::TempDir dir;
  auto config = TPersistentConfiguration::Create<TFilefinderExportConfiguration>();
  config->CSVPath->Value = (fs::path(dir.path()) / "ff.csv").string();
  TFilefinderExporter exporter;
  // An empty sketch gives no records and no file.
  RunExport(exporter, config.get(), "");
  EXPECT_FALSE(fs::exists(config->CSVPath->Value));
  // A configuration that holds only the CSV path still reports incomplete when asked with false.
  EXPECT_FALSE(config->IsComplete(false));

  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  TFilefinderExporter wrong;
  // The settings object is of another configuration class, so BeginExport throws before any
  // output.
  wrong.TargetConfiguration = other.get();
  try {
    wrong.BeginExport();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Tova connector: Invalid settings type");
  }
}

// The walk stops at the cancel; the file is still saved with what was written.
TEST(Filefinder, ACancelStillSavesTheFile) {
  ostest::TempDir dir;
  auto config = TPersistentConfiguration::Create<TFilefinderExportConfiguration>();
  config->CSVPath->Value = (fs::path(dir.path()) / "ff.csv").string();
  TFilefinderExporter exporter;
  // Every answer is false, so the walk stops at its first check.
  exporter.OnContinue = [](TObject*, bool& Continue) { Continue = false; };
  RunExport(exporter, config.get(), "person Ann Lee\nperson Bo Ek\n");
  const std::string text = ostest::ReadFile(config->CSVPath->Value);
  // The header is still at the start of the saved file.
  EXPECT_EQ(text.rfind("first name,last name,initials,", 0), 0u) << text;
  // The second person was never written.
  EXPECT_EQ(text.find("Bo,Ek"), std::string::npos) << text;
}

}  // namespace
