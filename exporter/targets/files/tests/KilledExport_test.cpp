// An export killed while it writes its file: the old file stays whole and nothing else is left
// beside it, and the next export to the same file replaces it. The export runs in a child
// process whose file-size limit ends it with SIGXFSZ halfway through the write, as abruptly as
// SIGKILL: no handler, no clean-up.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/files/Exporter_TextFile.h"
#include "exporter/targets/files/Exporter_ThunderbirdLDIF.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "testing/support/os_test_helpers.h"

using namespace filetargets;

namespace {

// Enough people for a file of some 20 KB in every format.
std::string ManyPeople() {
  std::string sketch;
  for (int i = 0; i < 200; ++i)
    sketch += "person Ann Lee" + std::to_string(i) + "\n  Email: ann" + std::to_string(i) +
              "@example.com\n  Address: 1 Main St | | Boston | MA | 02134 | USA\n";
  return sketch;
}

// One export of a target into File.
using TExportInto = std::function<void(const std::string& File)>;

struct TTargetCase {
  const char* Name;
  const char* FileName;
  TExportInto Export;
};

std::vector<std::string> FolderNames(const fs::path& Folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KilledExport, LeavesTheOldFileAndNoTemporaryFile) {
  const std::string people = ManyPeople();
  const TTargetCase cases[] = {
      {"Text/CSV", "out.csv",
       [&](const std::string& File) {
         auto c = TPersistentConfiguration::Create<TTextFileExportConfiguration>();
         c->Filename->Value = File;
         c->Mode->Value = 2;
         c->GridLayout->Value = "FullName;Email;Address;City;State;ZipCode";
         TTextFileExporter e;
         RunExport(e, c.get(), people);
       }},
      {"LDIF", "out.ldif",
       [&](const std::string& File) {
         auto c = TPersistentConfiguration::Create<TThunderbirdLDIFExportConfiguration>();
         c->Path->Value = File;
         TThunderbirdLDIFExporter e;
         RunExport(e, c.get(), people);
       }},
      {"Excel file", "out.xls",
       [&](const std::string& File) {
         auto c = TPersistentConfiguration::Create<TExcelExportConfiguration>();
         c->Filename->Value = File;
         c->GridLayout->Value = "FullName;Email;Address;City;State;ZipCode";
         TExcelFileExporter e;
         RunExport(e, c.get(), people);
       }},
  };
  for (const TTargetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ostest::TempDir dir;
    const std::string file = dir / c.FileName;
    ostest::WriteFile(file, "the old file");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      const rlimit small{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &small);
      try {
        c.Export(file);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the export was not stopped halfway";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{c.FileName});
    EXPECT_EQ(ostest::ReadFile(file), "the old file");

    c.Export(file);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{c.FileName});
    EXPECT_GT(ostest::ReadFile(file).size(), 4096u);
  }
}

}  // namespace
