/*
 * Tests the vCard target in both its groupings: one all.vcf file, or one file per card in a
 * folder. It uses pure helpers for file names, post office boxes, label encoding, escaping and
 * timestamps. Whole runs use vCardRun, which pins the exporter's clock, exports a sketch through
 * RunExport and lists the folder's files in name order for reading back with vobject. Other tests
 * cover the configuration's completeness rule, file names for unnamed contacts, empty input, a
 * foreign configuration class and a missing folder.
 */
#include "exporter/targets/files/Exporter_vCard.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/settings/zanPersistent.h"
#include "platform/stream.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "testing/support/missingpackage.h"

using namespace filetargets;

namespace {

// Directory and Filename both point into the one scratch folder, so Files sees the output of
// either grouping.
struct vCardRun {
  explicit vCardRun(const std::string& Grouping) {
    Config = TPersistentConfiguration::Create<TvCardExportConfiguration>();
    Config->Grouping->Value = Grouping;
    Config->Directory->Value = Dir.path();
    Config->Filename->Value = (fs::path(Dir.path()) / "all.vcf").string();
    // A clock fixed at zero keeps every written timestamp the same from run to run.
    Exporter.Clock = [] { return std::time_t(0); };
  }
  void Run(std::string_view Sketch) { RunExport(Exporter, Config.get(), Sketch); }
  // Full paths are sorted so that file order, and the indexes the tests use, are stable.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(Dir.path())) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ostest::TempDir Dir;
  std::unique_ptr<TvCardExportConfiguration> Config;
  TvCardExporter Exporter;
};

TEST(vCard, FileNameBasesAreCleaned) {
  struct Case {
    std::string Base, Clean;
  } cases[] = {
      {"J. R. R. Tolkien", "J R R Tolkien"}, {"A\\;B", "A ;B"},       {"Smith; Jones", "Smith; Jones"},
      {"  ?a*/b:c<d>e|f\"g. ", "a b c d e f g"}, {"tab\there", "tab here"}, {"...", ""},
  };
  // Periods, backslashes and the characters ? * / : < > | " and tab become blanks, and the result
  // is trimmed, so "..." leaves nothing. A semicolon is kept.
  for (const Case& c : cases) EXPECT_EQ(CleanFileNameBase(c.Base), c.Clean) << c.Base;
}

TEST(vCard, PostOfficeBoxesAndLabelEncoding) {
  EXPECT_TRUE(IsPostOfficeBox("P.O. Box 12"));
  EXPECT_TRUE(IsPostOfficeBox("po box"));
  // "P.O." followed by a blank but no "Box" does not count as a post office box, and neither does
  // "Post Office".
  EXPECT_FALSE(IsPostOfficeBox("P.O. "));
  EXPECT_FALSE(IsPostOfficeBox("Post Office"));
  // This is quoted-printable encoding: '=' becomes "=3D", the high byte becomes "=E9" and the
  // trailing blank "=20", while the inner blank stays as it is.
  EXPECT_EQ(EncodeVCardLabel("a=3D b\xE9 "), "a=3D3D b=E9=20");
  EXPECT_EQ(EscapeVCardValue("a;b\\c"), "a\\;b\\\\c");
  // Seconds since the epoch are formatted as UTC in the compact form YYYYMMDDTHHMMSSZ.
  EXPECT_EQ(FormatVCardTimestamp(1709618828), "20240305T060708Z");
}

TEST(vCard, ConfigurationIsCompleteOnlyForAnExistingFolderOfSeparateFiles) {
  ostest::TempDir dir;
  auto config = TPersistentConfiguration::Create<TvCardExportConfiguration>();
  config->Directory->Value = dir.path();
  config->Grouping->Value = "Multiple";
  // With separate files and an existing folder, the configuration is complete without forcing. A
  // single file needs IsComplete(true).
  EXPECT_TRUE(config->IsComplete(false));
  config->Grouping->Value = "SINGLE";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  EXPECT_TRUE(config->IsSingleFile());
  // The grouping is compared trimmed and without regard to case.
  config->Grouping->Value = " single ";
  EXPECT_TRUE(config->IsSingleFile());
  config->Grouping->Value = "Multiple";
  config->Directory->Value = (fs::path(dir.path()) / "gone").string();
  EXPECT_FALSE(config->IsComplete(false));
}

// vobject takes every card of both modes; it sees the names, addresses, labels and phones.
TEST(vCard, VobjectReadsTheCardsOfBothModes) {
  const std::string fixtures = (DataDir() / "targets").string();
  for (const char* mode : {"Single", "Multiple"}) {
    SCOPED_TRACE(mode);
    vCardRun run(mode);
    // Each mode reads its own sketch fixture from data/targets.
    run.Run(ostest::ReadFile(fixtures + (std::string(mode) == "Single" ? "/vCardSingle.sketch" : "/vCardMultiple.sketch")));
    // Every file in the folder is handed to the script, so stray files would show in its output.
    const TPythonResult result = RunPython("read_vcards.py", run.Files(), "vobject");
    if (!result.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3-vobject", "the cards are read back with vobject");
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    if (std::string(mode) == "Single") {
      for (const char* expected : {
               "file all.vcf: 4 cards\n",
               "  ADR[WORK] 'P.O. Box 12;;100 Main St;Boston;MA;02110;USA'\n"
               "  LABEL 'P.O. Box 12\\r\\n100 Main St\\r\\nBoston, MA 02110\\r\\nUSA'\n",
               "  TEL[WORK] '555-1212 ext. 12'\n",
               "  TEL[MSG] '555-1212'\n",
               "  ADR[WORK] 'PO Box 7;;100 Main St;Boston;;;'\n"
               "  LABEL '100 Main St\\r\\nPO Box 7\\r\\nBoston,'\n",
               "  N[CHARSET=WINDOWS-1252] 'Kr\xC3\xBCger;Zo\xC3\xAB;;;'\n",
               "  LABEL '3 Rue = 4E\\r\\nAppt 2\\r\\nZ\xC3\xBCrich,  8001\\r\\nCH'\n",
           })
        EXPECT_NE(result.Output.find(expected), std::string::npos) << expected << "\n" << result.Output;
    } else {
      // Repeated names get (1), (2) and (3), even when they differ only in case. Unnamed cards are
      // counted as "Exported from XELT N" in this run, and a semicolon kept in a file name is
      // escaped inside the N value.
      for (const char* expected : {"file A ;B.vcf: 1 cards\n", "file Exported from XELT 1.vcf: 1 cards\n",
                                   "file Exported from XELT 2.vcf: 1 cards\n", "file J R R Tolkien.vcf: 1 cards\n",
                                   "file JOHN SMITH(3).vcf: 1 cards\n", "file John Smith(1).vcf: 1 cards\n",
                                   "file John Smith(2).vcf: 1 cards\n", "file John Smith.vcf: 1 cards\n",
                                   "file Smith; Jones.vcf: 1 cards\n", "  N[] 'Smith\\\\; Jones;;;;'\n"})
        EXPECT_NE(result.Output.find(expected), std::string::npos) << expected << "\n" << result.Output;
    }
  }
}

TEST(vCard, TheUnnamedCounterNamesTheSource) {
  vCardRun run("Multiple");
  // With a source name set, unnamed cards are named after it and counted from 1.
  run.Exporter.SourceName = "Lumivox";
  run.Run("company\ncompany\n");
  ASSERT_EQ(run.Files().size(), 2u);
  EXPECT_EQ(fs::path(run.Files()[0]).filename(), "Exported from Lumivox 1.vcf");
  EXPECT_EQ(fs::path(run.Files()[1]).filename(), "Exported from Lumivox 2.vcf");
}

TEST(vCard, NoContactsWriteNoFileAndOnlyReferenceCompaniesAnEmptyOne) {
  for (const char* mode : {"Single", "Multiple"}) {
    vCardRun run(mode);
    // An empty sketch writes no file in either mode.
    run.Run("");
    EXPECT_TRUE(run.Files().empty()) << mode;
  }
  vCardRun run("Single");
  // A company marked ReferenceOnly still makes Single mode create all.vcf, but the file has no
  // content.
  run.Run("company Ghost\n  ReferenceOnly: yes\n");
  ASSERT_EQ(run.Files().size(), 1u);
  EXPECT_EQ(ostest::ReadFile(run.Config->Filename->Value), "");
}

TEST(vCard, AnotherConfigurationClassIsRefused) {
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  TvCardExporter exporter;
  exporter.TargetConfiguration = other.get();
  try {
    // BeginExport rejects a configuration of any other class by throwing an Exception with this
    // exact message.
    exporter.BeginExport();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Tova connector: Invalid settings type");
  }
}

TEST(vCard, AMissingFolderFailsTheSave) {
  vCardRun run("Multiple");
  run.Config->Directory->Value = (fs::path(run.Dir.path()) / "missing").string();
  // The folder does not exist, so saving the card raises EFCreateError.
  EXPECT_THROW(run.Run("person Ann Lee\n"), EFCreateError);
}

}  // namespace
