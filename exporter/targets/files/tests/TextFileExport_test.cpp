// Target 5 end to end, as golden files: every data/text/NAME.sketch (a contact tree in the
// sketch format of the core's tests, with the directives below) is exported with the Text/CSV
// exporter and the file must equal NAME.expected byte for byte. VELMORA_REGENERATE=1 rewrites
// the expected files. NAME.rows.json, where present, lists the rows a CSV reader must find in
// the output; a separate CTest step reads the mode 2 outputs with Python's csv module.
//
// Directives:
//   @mode N                 Mode (0 space, 1 TAB, 2 Delimiter); 2 unless given
//   @delimiter TEXT         Delimiter, with \t for a TAB
//   @layout TEXT            GridLayout (empty unless given)
//   @headers off            ExportHeaders off
//   @companies off          ExportCompanies off
//   @fixed                  FixedWidth on
//   @set N KEY VALUE        on the N-th record (1-based, insertion order): KEY Notes, Title,
//                           Website, custom:NAME or extended:NAME; VALUE with \r, \n and \t
//                           escapes
//   @counts C P             CompaniesExported and PeopleExported after the run
//   @cancel at N            the N-th question whether to go on answers no

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

struct TRunResult {
  std::string Output;
  int32_t Companies = 0;
  int32_t People = 0;
};

struct TTextCase {
  std::unique_ptr<TTextFileExportConfiguration> Settings =
      TPersistentConfiguration::Create<TTextFileExportConfiguration>();
  TTovaContactTree Tree;
  int CancelAt = 0;
  std::string Counts;
};

void ReadCase(const std::string& sketch, TTextCase& c) {
  c.Settings->Mode->Value = 2;
  for (const std::string& d : contactsketch::Fill(sketch, c.Tree)) {
    const size_t blank = d.find(' ');
    const std::string word = d.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : d.substr(blank + 1);
    if (word == "@mode")
      c.Settings->Mode->Value = std::stoi(rest);
    else if (word == "@delimiter")
      c.Settings->Delimiter->Value = filetargets::UnescapeCaseValue(rest);
    else if (word == "@layout")
      c.Settings->GridLayout->Value = rest;
    else if (d == "@headers off")
      c.Settings->ExportHeaders->Value = false;
    else if (d == "@companies off")
      c.Settings->ExportCompanies->Value = false;
    else if (d == "@fixed")
      c.Settings->FixedWidth->Value = true;
    else if (word == "@set")
      filetargets::ApplySetDirective(c.Tree, rest);
    else if (word == "@counts")
      c.Counts = rest;
    else if (d.rfind("@cancel at ", 0) == 0)
      c.CancelAt = std::stoi(d.substr(11));
    else
      ADD_FAILURE() << "unknown directive " << d;
  }
}

// Runs the exporter the way the export run drives it.
TRunResult Export(TTextCase& c, const std::string& file, bool threaded) {
  c.Settings->Filename->Value = file;
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(c.Tree);
  auto* exporter = new TTextFileExporter();
  TExporterPtr hold(exporter);
  int asked = 0;
  exporter->OnContinue = [&](TObject*, bool& goOn) { goOn = c.CancelAt == 0 || ++asked < c.CancelAt; };
  const filetargets::TStagedRun run = filetargets::RunStagedExport(*exporter, c.Settings.get(), list.Get(), threaded);
  TRunResult r;
  r.Companies = run.Companies;
  r.People = run.People;
  r.Output = ostest::ReadFile(file);
  return r;
}

TEST(TextFileExport, GoldenFiles) {
  const fs::path out = fs::temp_directory_path() / ("velmora_text_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const int cases = filetargets::ForEachGoldenCase("text", [&](const filetargets::TGoldenCase& golden) {
    for (const bool threaded : {false, true}) {
      TTextCase c;
      ReadCase(golden.Sketch, c);
      const TRunResult r = Export(c, (out / (golden.Name + ".txt")).string(), threaded);
      filetargets::ExpectGoldenFile(r.Output, golden.Expected, !threaded);
      if (!c.Counts.empty()) {
        EXPECT_EQ(std::to_string(r.Companies) + " " + std::to_string(r.People), c.Counts);
      }
    }
  });
  EXPECT_GT(cases, 8);
  fs::remove_all(out);
}

TEST(TextFileExport, FailedSaveKeepsTheOldFileAndReportsTheCreationError) {
  const fs::path out = fs::temp_directory_path() / ("velmora_text_fail_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string missing = (out / "no such folder" / "contacts.csv").string();
  TTextCase c;
  ReadCase("@layout FullName\nperson Ann Smith\n", c);
  try {
    Export(c, missing, false);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + missing + "\". No such file or directory");
  }
  TTextCase nameless;
  ReadCase("@layout FullName\nperson Ann Smith\n", nameless);
  EXPECT_THROW(Export(nameless, "", false), EFCreateError);
  // A file that is there stays as it was when the save cannot finish: here the destination is
  // a folder, so the rename over it fails after the rows were written.
  const fs::path busy = out / "busy.csv";
  fs::create_directories(busy / "inside");
  TTextCase again;
  ReadCase("@layout FullName\nperson Ann Smith\n", again);
  EXPECT_THROW(Export(again, busy.string(), false), EFCreateError);
  EXPECT_TRUE(fs::is_directory(busy / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << "a temporary file was left";
  fs::remove_all(out);
}

TEST(TextFileExportConfiguration, DefaultsAssignAndCompleteness) {
  auto a = TPersistentConfiguration::Create<TTextFileExportConfiguration>();
  EXPECT_EQ(a->Delimiter->Value, ",");
  EXPECT_EQ(a->Mode->Value, 0);
  EXPECT_FALSE(a->FixedWidth->Value);
  EXPECT_TRUE(a->ExportHeaders->Value);
  EXPECT_TRUE(a->IsComplete(true));
  a->Filename->Value = "/tmp/x.csv";
  EXPECT_FALSE(a->IsComplete(false));
  a->Delimiter->Value = ";";
  a->Mode->Value = 2;
  a->FixedWidth->Value = true;
  a->GridLayout->Value = "Email";
  auto b = TPersistentConfiguration::Create<TTextFileExportConfiguration>();
  b->Assign(a.get());
  EXPECT_EQ(b->Filename->Value, "/tmp/x.csv");
  EXPECT_EQ(b->Delimiter->Value, ";");
  EXPECT_EQ(b->Mode->Value, 2);
  EXPECT_TRUE(b->FixedWidth->Value);
  EXPECT_EQ(b->GridLayout->Value, "Email");
  // Property order: the four grid settings, then the four of the text file.
  const char* names[] = {"GridLayout", "ExportHeaders", "ExportCompanies", "AutoUseSettings", "Filename",
                         "Delimiter",  "Mode",          "FixedWidth"};
  ASSERT_EQ(b->PropertyCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b->Properties(i)->Name, names[i]);
}

}  // namespace
