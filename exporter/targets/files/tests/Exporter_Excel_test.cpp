/*
 * Tests parts of the Excel target that need no Excel: its configuration's six properties, Assign
 * and completeness rules; the dated, never-reused workbook names it makes under a private runtime
 * folder; and the check that reports an unreadable file as locked. The naming test points
 * XDG_RUNTIME_DIR at a folder of its own and restores the old value afterwards.
 */
#include "exporter/targets/files/Exporter_Excel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/privatetemp.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

TEST(ExcelExportConfiguration, PropertiesAssignAndCompleteness) {
  auto a = TPersistentConfiguration::Create<TExcelExportConfiguration>();
  const char* names[] = {"GridLayout", "ExportHeaders", "ExportCompanies", "AutoUseSettings", "AutoOpen", "Filename"};
  // The property order is fixed: the four grid settings first, then AutoOpen and Filename.
  ASSERT_EQ(a->PropertyCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a->Properties(i)->Name, names[i]);
  EXPECT_TRUE(a->AutoOpen->Value);
  // The argument changes the rule: true passes with the defaults, while false needs
  // AutoUseSettings and no Filename.
  EXPECT_TRUE(a->IsComplete(true));
  EXPECT_FALSE(a->IsComplete(false));
  a->AutoUseSettings->Value = true;
  EXPECT_TRUE(a->IsComplete(false));  // straight into Excel with stored settings
  a->Filename->Value = "/data/book.xls";
  EXPECT_FALSE(a->IsComplete(false));  // a file still asks for its page
  a->AutoOpen->Value = false;
  a->GridLayout->Value = "Email";
  auto b = TPersistentConfiguration::Create<TExcelExportConfiguration>();
  b->Assign(a.get());
  EXPECT_EQ(b->Filename->Value, "/data/book.xls");
  EXPECT_FALSE(b->AutoOpen->Value);
  EXPECT_EQ(b->GridLayout->Value, "Email");
  EXPECT_TRUE(b->AutoUseSettings->Value);
}

TEST(MakeUniqueExportWorkbookName, DatedNamesInTheSubFolderNeverReused) {
  const fs::path runtime = fs::temp_directory_path() / ("velmora_xls_" + std::to_string(::getpid()));
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char date[32];
  // The expected date comes from local time: the month first, then the day, then the four-digit
  // year, each zero-padded.
  std::snprintf(date, sizeof date, "%.2d-%.2d-%.4d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  const std::string folder = privatetemp::GetPrivateTempDir() + "/XELT/";

  // The first name has no counter. Each existing file makes the next call add " 1", then " 2", and
  // so on. An empty title with the folder "Books" gives just the date, inside that subfolder
  // instead of XELT.
  const std::string first = MakeUniqueExportWorkbookName("Acme Export", "");
  EXPECT_EQ(first, folder + "Acme Export " + date + ".xls");
  EXPECT_TRUE(fs::is_directory(folder));
  ostest::WriteFile(first, "x");
  EXPECT_EQ(MakeUniqueExportWorkbookName("Acme Export", ""), folder + "Acme Export " + date + " 1.xls");
  ostest::WriteFile(folder + "Acme Export " + date + " 1.xls", "x");
  EXPECT_EQ(MakeUniqueExportWorkbookName("Acme Export", ""), folder + "Acme Export " + date + " 2.xls");
  EXPECT_EQ(MakeUniqueExportWorkbookName("", "Books"), privatetemp::GetPrivateTempDir() + "/Books/" + date + ".xls");

  if (old)
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(runtime);
}

TEST(CheckFileNotLocked, UnreadableFileIsTheLockedMessage) {
  const fs::path dir = fs::temp_directory_path() / ("velmora_lock_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // An empty name and a missing file both pass; only a file that exists but cannot be opened
  // raises the error.
  EXPECT_NO_THROW(CheckFileNotLocked(""));
  EXPECT_NO_THROW(CheckFileNotLocked((dir / "missing.xls").string()));
  const std::string file = (dir / "book.xls").string();
  ostest::WriteFile(file, "x");
  EXPECT_NO_THROW(CheckFileNotLocked(file));
  ::chmod(file.c_str(), 0);
  // Root can open a mode-0 file anyway, so the locked message is checked only for other users.
  if (::geteuid() != 0) {
    try {
      CheckFileNotLocked(file);
      ADD_FAILURE() << "no error";
    } catch (const ETovaConnector& e) {
      EXPECT_EQ(e.Message,
                "Cannot open file, as another process may have it locked.\rIf you have the file (with the name "
                "you have chosen) open in Excel, close it and try again, or choose a different filename.");
    }
  }
  fs::remove_all(dir);
}

}  // namespace
