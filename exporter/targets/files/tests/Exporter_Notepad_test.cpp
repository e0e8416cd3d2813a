// Target 15 as golden files: every data/notepad/NAME.sketch (a contact tree in the sketch
// format, with the directives below) is exported with the Notepad exporter into the private
// temporary folder and the results file must equal NAME.expected byte for byte.
// VELMORA_REGENERATE=1 rewrites the expected files.
//
//   @layout TEXT      GridLayout
//   @headers off      ExportHeaders off
//   @notes N TEXT     Notes of the N-th record (insertion order), with \r, \n and \t escapes

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/files/Exporter_Notepad.h"
#include "platform/fileutils.h"
#include "platform/privatetemp.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

class TLookingNotepadExporter : public TNotepadExporter {
public:
  void ShowResults(const std::string& Path) override { Shown = Path; }
  std::string Shown;
};

class NotepadExport : public ::testing::Test {
protected:
  void SetUp() override {
    FRuntime = fs::temp_directory_path() / ("velmora_notepad_" + std::to_string(::getpid()));
    fs::create_directories(FRuntime);
    fs::permissions(FRuntime, fs::perms::owner_all, fs::perm_options::replace);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    FOldRuntime = old ? old : "";
    FHadRuntime = old != nullptr;
    ::setenv("XDG_RUNTIME_DIR", FRuntime.c_str(), 1);
  }
  void TearDown() override {
    if (FHadRuntime)
      ::setenv("XDG_RUNTIME_DIR", FOldRuntime.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(FRuntime);
  }

  // Runs the exporter on the sketch as the export run drives it; answers the path shown.
  std::string Run(const std::string& sketch) {
    auto settings = TPersistentConfiguration::Create<TNotepadExportConfiguration>();
    TTovaContactTree tree;
    for (const std::string& d : contactsketch::Fill(sketch, tree)) {
      if (d.rfind("@layout ", 0) == 0) {
        settings->GridLayout->Value = d.substr(8);
      } else if (d == "@headers off") {
        settings->ExportHeaders->Value = false;
      } else if (d.rfind("@notes ", 0) == 0) {
        const size_t blank = d.find(' ', 7);
        tree.GetContact(std::stoi(d.substr(7, blank - 7)) - 1)->EditExtra().Notes =
            filetargets::UnescapeCaseValue(d.substr(blank + 1));
      } else {
        ADD_FAILURE() << "unknown directive " << d;
      }
    }
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    auto* exporter = new TLookingNotepadExporter();
    TExporterPtr hold(exporter);
    filetargets::RunStagedExport(*exporter, settings.get(), list.Get(), false);
    return exporter->Shown;
  }

  fs::path FRuntime;
  std::string FOldRuntime;
  bool FHadRuntime = false;
};

TEST_F(NotepadExport, GoldenFiles) {
  const int cases = filetargets::ForEachGoldenCase("notepad", [&](const filetargets::TGoldenCase& c) {
    const std::string shown = Run(c.Sketch);
    // The same file every time, in the private folder, and it is what the editor is given.
    EXPECT_EQ(shown, fileutils::IncludeTrailingPathDelimiter(privatetemp::GetPrivateTempDir()) +
                         "XELT Export Results.txt");
    filetargets::ExpectGoldenFile(ostest::ReadFile(shown), c.Expected);
  });
  EXPECT_GE(cases, 2);
}

TEST_F(NotepadExport, ASecondRunReplacesTheFile) {
  const std::string first = Run("@layout FullName\nperson Ann Smith\nperson Bob Jones\n");
  const std::string second = Run("@layout FullName\nperson Cy Young\n");
  EXPECT_EQ(first, second);
  EXPECT_EQ(ostest::ReadFile(second), "Full Name: Cy Young\r\n\r\n");
}

TEST_F(NotepadExport, AnUnwritableFolderIsTheCreationErrorAndNothingIsShown) {
  // A plain file where the private folder belongs: the folder cannot be made.
  fs::remove_all(FRuntime / "velmora");
  ostest::WriteFile((FRuntime / "velmora").string(), "not a folder");
  try {
    Run("@layout FullName\nperson Ann Smith\n");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message.rfind("Cannot create file \"", 0), 0u) << e.Message;
    EXPECT_NE(e.Message.find("XELT Export Results.txt\". "), std::string::npos) << e.Message;
  }
}

TEST(NotepadExportConfiguration, CompleteWithStoredGridSettings) {
  auto c = TPersistentConfiguration::Create<TNotepadExportConfiguration>();
  EXPECT_TRUE(c->IsComplete(true));
  EXPECT_FALSE(c->IsComplete(false));
  c->AutoUseSettings->Value = true;
  EXPECT_TRUE(c->IsComplete(false));
  EXPECT_EQ(c->PropertyCount(), 4);
}

}  // namespace
