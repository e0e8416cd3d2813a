// Target 44 as golden files: every data/trevin/NAME.sketch (a contact tree in the sketch format;
// "@title N TEXT" sets the N-th record's title, with \r and \n escapes) is exported with the
// Trevin exporter and the file must equal NAME.expected byte for byte; VELMORA_REGENERATE=1
// rewrites them. NAME.rows.json lists the rows Python's csv module must read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/files/Exporter_Trevin.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

using TTrevinRun = filetargets::TStagedRun;

TTrevinRun Export(const std::string& sketch, const std::string& file) {
  auto settings = TPersistentConfiguration::Create<TTrevinExportConfiguration>();
  settings->Path->Value = file;
  TTovaContactTree tree;
  for (const std::string& d : contactsketch::Fill(sketch, tree)) {
    if (d.rfind("@title ", 0) == 0) {
      const size_t blank = d.find(' ', 7);
      tree.GetContact(std::stoi(d.substr(7, blank - 7)) - 1)->JobTitle = filetargets::UnescapeCaseValue(d.substr(blank + 1));
    } else {
      ADD_FAILURE() << "unknown directive " << d;
    }
  }
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  auto* exporter = new TTrevinExporter();
  TExporterPtr hold(exporter);
  // The walk never asks; a cancel would show here as missing rows.
  exporter->OnContinue = [](TObject*, bool& goOn) { goOn = false; };
  return filetargets::RunStagedExport(*exporter, settings.get(), list.Get(), true);
}

TEST(TrevinExport, GoldenFiles) {
  const fs::path out = fs::temp_directory_path() / ("velmora_trevin_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const int cases = filetargets::ForEachGoldenCase("trevin", [&](const filetargets::TGoldenCase& c) {
    const std::string file = (out / (c.Name + ".csv")).string();
    Export(c.Sketch, file);
    filetargets::ExpectGoldenFile(ostest::ReadFile(file), c.Expected);
  });
  EXPECT_GE(cases, 1);
  fs::remove_all(out);
}

TEST(TrevinExport, CountsRowsByKindAndFailsOnAnUncreatableFile) {
  const fs::path out = fs::temp_directory_path() / ("velmora_trevin_err_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const TTrevinRun r = Export("company Acme\n  person Ann Smith\n  person Bob Jones\nperson Cy Young\ncompany Empty\n",
                              (out / "x.csv").string());
  EXPECT_EQ(r.Companies, 0);
  EXPECT_EQ(r.People, 3);
  const std::string missing = (out / "no such folder" / "x.csv").string();
  try {
    Export("person Ann Smith\n", missing);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message.rfind("Cannot create file \"" + missing + "\". ", 0), 0u) << e.Message;
  }
  fs::remove_all(out);
}

}  // namespace
