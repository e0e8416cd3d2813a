/*
 * Checks the process and file-system helpers against the live environment. Each test sets
 * variables through ScopedEnv objects held for a block and works inside TempDir folders. Folder
 * results come in two forms: temp, documents and program folders end in "/", while the system
 * folder and special-folder paths do not. Several checks compare one helper with another, such as
 * GetMyDocumentsPath with GetSpecialFolderPath, or GetExeDir with shell::GetExecutablePath.
 */
#include "components/base/process/kvrSysUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/shell.h"
#include "platform/stream.h"
#include "platform/sysobjects.h"
#include "testing/support/os_test_helpers.h"

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

TEST(SysUtils, PrependToPath) {
  // The checks cover both the returned string and PATH itself, so PrependToPath must write the
  // variable as well as return it. An empty PATH gives "/opt/tools:", which keeps a trailing
  // separator.
  struct Case { const char* path; const char* folder; const char* expected; } cases[] = {
      {"/usr/bin", "/opt/tools", "/opt/tools:/usr/bin"},
      {"", "/opt/tools", "/opt/tools:"},
      {"/opt/tools:/usr/bin", "/opt/tools", "/opt/tools:/opt/tools:/usr/bin"},  // no de-duplication
  };
  for (const auto& c : cases) {
    ScopedEnv path("PATH", c.path);
    EXPECT_EQ(PrependToPath(c.folder), c.expected);
    EXPECT_EQ(GetEnvVar("PATH"), c.expected);
  }
}

TEST(SysUtils, GetEnvVar) {
  // A 1000-byte value must come back whole, and an unset variable reads as an empty string rather
  // than failing.
  ScopedEnv set("VELMORA_SYSUTILS_VAR", std::string(1000, 'v'));
  ScopedEnv unset("VELMORA_SYSUTILS_UNSET", nullptr);
  EXPECT_EQ(GetEnvVar("VELMORA_SYSUTILS_VAR"), std::string(1000, 'v'));
  EXPECT_EQ(GetEnvVar("VELMORA_SYSUTILS_UNSET"), "");
}

// The blocks trace the order: TMP if it exists, else TEMP, else XDG_RUNTIME_DIR plus "velmora/".
// TMPDIR points at a real folder, yet it is never the answer.
TEST(SysUtils, GetTempDirPrefersTmpThenTempThenThePrivateFolder) {
  TempDir tmp, temp, fallback, runtime;
  const std::string missing = tmp / "missing";
  ScopedEnv tmpdir("TMPDIR", fallback.path());
  ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path());
  {
    ScopedEnv a("TMP", tmp.path()), b("TEMP", temp.path());
    EXPECT_EQ(GetTempDir(), tmp.path() + "/");
  }
  {
    // TEMP already ends in "/", and the result must still hold just one.
    ScopedEnv a("TMP", missing), b("TEMP", temp.path() + "/");
    EXPECT_EQ(GetTempDir(), temp.path() + "/");  // no second delimiter
  }
  {
    // Not the shared temporary folder, where anyone could have made the names first.
    ScopedEnv a("TMP", missing), b("TEMP", nullptr);
    EXPECT_EQ(GetTempDir(), runtime.path() + "/velmora/");
  }
}

TEST(SysUtils, FoldersCarryTheirDelimiter) {
  TempDir docs;
  ScopedEnv d("XDG_DOCUMENTS_DIR", docs.path());
  EXPECT_EQ(GetMyDocumentsPath(), docs.path() + "/");
  // The special-folder form of the same documents folder carries no trailing delimiter.
  EXPECT_EQ(GetSpecialFolderPath(shell::CSIDL_PERSONAL), docs.path());

  const std::string exe = GetExeDir();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.back(), '/');
  // The running program's file must sit inside GetExeDir, so that folder is the executable's own.
  EXPECT_TRUE(fileutils::FileExists(exe + fileutils::ExtractFileName(shell::GetExecutablePath())));
  EXPECT_TRUE(fileutils::DirectoryExists(GetSystemDir()));
  EXPECT_NE(GetSystemDir().back(), '/');
}

TEST(SysUtils, GetCurrentUserAndDomain) {
  std::string domain, user;
  GetCurrentUserAndDomain(domain, user);
  EXPECT_EQ(user, sysobjects::GetUserName());
  EXPECT_EQ(domain, sysobjects::GetDomainName());
}

TEST(SysUtils, RandomHexString) {
  // Zero and negative lengths both give an empty string.
  EXPECT_EQ(RandomHexString(0), "");
  EXPECT_EQ(RandomHexString(-5), "");
  const std::string s = RandomHexString(40);
  ASSERT_EQ(s.size(), 40u);
  EXPECT_EQ(s.find_first_not_of("0123456789ABCDEF"), std::string::npos) << s;
  // Byte 7 of a GUID in memory carries the version nibble: the 15th digit of each GUID.
  EXPECT_EQ(s[14], '4') << s;
  // Two calls must give different strings, so each call draws fresh random digits.
  EXPECT_NE(RandomHexString(32), RandomHexString(32));
}

TEST(SysUtils, IsFileWritable) {
  TempDir dir;
  const std::string file = dir / "data.txt";
  // A file that does not exist counts as writable.
  EXPECT_TRUE(IsFileWritable(file));  // missing
  ostest::WriteFile(file, "x");
  EXPECT_TRUE(IsFileWritable(file));
  EXPECT_EQ(ostest::ReadFile(file), "x");  // the test leaves the content alone

  {  // held open elsewhere, even only for reading
    int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(IsFileWritable(file));
    close(fd);
  }
  EXPECT_TRUE(IsFileWritable(file));

  // With write permission removed, the check reports false. OpenFileForWriteTest then raises
  // EFOpenError, whose message starts with the quoted path.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_FALSE(IsFileWritable(file));
  try {
    OpenFileForWriteTest(file);
    FAIL() << "no error for a read-only file";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message.rfind("Cannot open file \"" + file + "\". ", 0), 0u) << e.Message;
  }
}

TEST(SysUtils, MoveFileToRecycleBin) {
  TempDir home, dir;
  ScopedEnv data("XDG_DATA_HOME", home.path());
  // A missing file returns false, and no Trash folder is made under XDG_DATA_HOME.
  EXPECT_FALSE(MoveFileToRecycleBin(dir / "missing.txt"));
  EXPECT_FALSE(fileutils::DirectoryExists(home / "Trash"));  // no trash operation at all

  const std::string file = dir / "old.qvs";
  ostest::WriteFile(file, "scheme");
  EXPECT_TRUE(MoveFileToRecycleBin(file));
  EXPECT_FALSE(fileutils::FileExists(file));
  // The file lands in Trash/files under XDG_DATA_HOME, with its name and content kept.
  EXPECT_EQ(ostest::ReadFile(home / "Trash/files/old.qvs"), "scheme");
}

TEST(SysUtils, GetPathFolders) {
  std::vector<std::string> list{"first"};
  {
    // Splitting on ':' gives " /a ", " ", "", "/b c " and "". Trimming leaves "/a" and "/b c",
    // empty pieces are dropped, and the folders are appended after the existing "first".
    ScopedEnv path("PATH", " /a : ::/b c :");
    GetPathFolders(list);
  }
  EXPECT_EQ(list, (std::vector<std::string>{"first", "/a", "/b c"}));
  // An unset or empty PATH appends nothing.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv path("PATH", value);
    GetPathFolders(list);
    EXPECT_EQ(list.size(), 3u);
  }
}

TEST(SysUtils, LocateFile) {
  TempDir onPath, other;
  EXPECT_EQ(LocateFile(""), "");
  // A folder part: expanded, never checked.
  EXPECT_EQ(LocateFile("sub/name.so"), fileutils::GetCurrentDir() + "/sub/name.so");
  // ".." parts are resolved, and whether the file exists is never checked.
  EXPECT_EQ(LocateFile("/x/../y/name.so"), "/y/name.so");

  const std::string name = "velmora-locate-" + RandomHexString(8) + ".so";
  // The PATH entries have spaces around them, which must be trimmed for onPath to be searched.
  ScopedEnv path("PATH", other.path() + ": " + onPath.path() + " ");
  EXPECT_EQ(LocateFile(name), "");

  ostest::WriteFile(onPath / name, "path copy");
  EXPECT_EQ(LocateFile(name), onPath / name);

  // The program's folder comes before PATH.
  const std::string exeCopy = GetExeDir() + name;
  ostest::WriteFile(exeCopy, "exe copy");
  EXPECT_EQ(LocateFile(name), exeCopy);
  // The copy lies in the program's folder, outside any TempDir, so the test deletes it itself.
  unlink(exeCopy.c_str());
}

}  // namespace
