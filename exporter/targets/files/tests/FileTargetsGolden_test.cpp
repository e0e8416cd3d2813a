// Each data/targets/NAME.sketch is a contact tree with the directives "@target KIND" (ldif,
// vcard-single, vcard-multiple, eudora, filefinder) and optionally "@source NAME". It is
// exported into an empty folder; the folder's files, dumped by DumpFolder, must equal
// NAME.expected. VELMORA_REGENERATE=1 rewrites the expected files.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/files/Exporter_Eudora.h"
#include "exporter/targets/files/Exporter_Filefinder.h"
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"
#include "exporter/targets/files/Exporter_vCard.h"
#include "exporter/targets/files/tests/FileTargetRun.h"

using namespace filetargets;

namespace {

// A fixed moment for the vCard REV lines: 2024-03-05 06:07:08 UTC.
constexpr std::time_t FixedTime = 1709618828;

// Returns the text after "@Name " in the first directive that starts with it, or an empty string
// when none does; for "@target ldif" and Name "target" the prefix is 8 characters, leaving "ldif".
std::string DirectiveValue(const std::vector<std::string>& Directives, const std::string& Name) {
  for (const std::string& d : Directives)
    if (d.rfind("@" + Name + " ", 0) == 0) return d.substr(Name.size() + 2);
  return {};
}

// Runs the fixture's target over its sketch in Folder.
void RunFixture(const std::string& Sketch, const fs::path& Folder) {
  std::vector<std::string> directives;
  {
    // The tree exists only to let Fill hand back the directives, and it is dropped at the closing
    // brace; RunExport is given the sketch text again.
    TTovaContactTree scratch;
    directives = contactsketch::Fill(Sketch, scratch);
  }
  const std::string kind = DirectiveValue(directives, "target");
  const std::string source = DirectiveValue(directives, "source");
  if (kind == "ldif") {
    auto config = TPersistentConfiguration::Create<TThunderbirdLDIFExportConfiguration>();
    config->Path->Value = (Folder / "contacts.ldif").string();
    TThunderbirdLDIFExporter exporter;
    exporter.SourceName = source;
    RunExport(exporter, config.get(), Sketch);
  } else if (kind == "vcard-single" || kind == "vcard-multiple") {
    auto config = TPersistentConfiguration::Create<TvCardExportConfiguration>();
    // Both the file name and the directory point into Folder, so the dump covers the output
    // whichever grouping is chosen.
    config->Grouping->Value = kind == "vcard-single" ? "Single" : "Multiple";
    config->Filename->Value = (Folder / "contacts.vcf").string();
    config->Directory->Value = Folder.string();
    TvCardExporter exporter;
    exporter.SourceName = source;
    // A fixed clock keeps the REV lines identical between runs, so they can match the stored
    // expected text.
    exporter.Clock = [] { return FixedTime; };
    RunExport(exporter, config.get(), Sketch);
  } else if (kind == "eudora") {
    auto config = TPersistentConfiguration::Create<TEudoraConfiguration>();
    config->Path->Value = Folder.string();
    TEudoraAddressBookExporter exporter;
    exporter.SourceName = source;
    RunExport(exporter, config.get(), Sketch);
  } else if (kind == "filefinder") {
    auto config = TPersistentConfiguration::Create<TFilefinderExportConfiguration>();
    config->CSVPath->Value = (Folder / "filefinder.csv").string();
    TFilefinderExporter exporter;
    exporter.SourceName = source;
    RunExport(exporter, config.get(), Sketch);
  } else {
    // FAIL returns from this function, so a missing or unknown @target fails the test and leaves
    // the folder empty.
    FAIL() << "unknown @target " << kind;
  }
}

TEST(FileTargetsGolden, EachFixtureGivesItsExpectedFiles) {
  int seen = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(DataDir() / "targets")) {
    if (entry.path().extension() != ".sketch") continue;
    seen++;
    SCOPED_TRACE(entry.path().filename().string());
    // Each fixture gets its own fresh folder, so the unspecified order of the directory iteration
    // cannot leak files from one fixture into another.
    ostest::TempDir dir;
    RunFixture(ostest::ReadFile(entry.path().string()), fs::path(dir.path()));
    const std::string dump = DumpFolder(fs::path(dir.path()));
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    // The expected file is rewritten before it is read back, so in regenerate mode the comparison
    // that follows always passes.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), dump);
    EXPECT_EQ(dump, ostest::ReadFile(expected.string()));
  }
  // Without this floor, a missing or empty data folder would pass with no fixtures checked.
  EXPECT_GE(seen, 5);
}

}  // namespace
