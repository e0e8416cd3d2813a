// Target 27 end to end, as golden files: every data/mapped/NAME.sketch (a contact tree in the
// sketch format of the core's tests) carries its export map as "@map LINE" directives; it is
// exported with the mapped text exporter, on the stage thread as in a run, and the file must
// equal NAME.expected byte for byte. VELMORA_REGENERATE=1 rewrites the expected files.
// NAME.rows.json, where present, lists the rows Python's csv module must read from the output
// (a separate CTest step).
//
// Directives:
//   @map LINE      one line of the .cxm file, as it stands
//   @counts C P    CompaniesExported and PeopleExported after the run

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/files/Exporter_CustomMap.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

struct TMappedRun {
  std::string Output;
  std::string Counts;
  std::string ExpectedCounts;
};

TMappedRun RunCase(const std::string& Sketch, const fs::path& Folder) {
  RegisterTovaContactFields();
  TTovaContactTree tree;
  std::string map;
  TMappedRun r;
  for (const std::string& d : contactsketch::Fill(Sketch, tree)) {
    if (d.rfind("@map ", 0) == 0) map += d.substr(5) + "\r\n";
    else if (d.rfind("@counts ", 0) == 0) r.ExpectedCounts = d.substr(8);
    else ADD_FAILURE() << "unknown directive " << d;
  }
  const fs::path mapFile = Folder / "map.cxm";
  const fs::path outFile = Folder / "out.txt";
  fs::remove(outFile);
  ostest::WriteFile(mapFile.string(), map);
  auto config = TPersistentConfiguration::Create<TCustomMappedTextConfiguration>();
  config->MapFile->Value = mapFile.string();
  config->Filename->Value = outFile.string();
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  auto* exporter = new TMappedTextFileExporter();
  TExporterPtr hold(exporter);
  const filetargets::TStagedRun run = filetargets::RunStagedExport(*exporter, config.get(), list.Get(), true);
  r.Counts = std::to_string(run.Companies) + " " + std::to_string(run.People);
  r.Output = ostest::ReadFile(outFile.string());
  return r;
}

TEST(MappedTextExport, GoldenFiles) {
  ostest::TempDir out;
  const int cases = filetargets::ForEachGoldenCase("mapped", [&](const filetargets::TGoldenCase& c) {
    const TMappedRun r = RunCase(c.Sketch, fs::path(out.path()));
    filetargets::ExpectGoldenFile(r.Output, c.Expected);
    if (!r.ExpectedCounts.empty()) {
      EXPECT_EQ(r.Counts, r.ExpectedCounts);
    }
  });
  EXPECT_GE(cases, 7);
}

}  // namespace
