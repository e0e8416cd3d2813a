#include "platform/fileutils.h"

#include <sys/stat.h>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/support/os_test_helpers.h"

namespace {

using namespace fileutils;

TEST(FileUtils, ExpandFileName) {
  const std::string cwd = GetCurrentDir();
  struct Case { std::string name, expected; } cases[] = {
      {"", ""},
      {"/", "/"},
      {"/a/./b//c", "/a/b/c"},
      {"/a/b/../c/", "/a/c/"},
      {"/../..", "/"},
      {"name.so", cwd + "/name.so"},
      {"sub/../x", cwd + "/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.name), c.expected) << c.name;
}

TEST(FileUtils, PathParts) {
  EXPECT_EQ(ExtractFilePath("/a/b.txt"), "/a/");
  EXPECT_EQ(ExtractFilePath("b.txt"), "");
  EXPECT_EQ(ExtractFileDir("/a/b.txt"), "/a");
  EXPECT_EQ(ExtractFileDir("/b.txt"), "/");
  EXPECT_EQ(ExtractFileName("/a/b.txt"), "b.txt");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_TRUE(HasFolderPart("sub/x"));
  EXPECT_FALSE(HasFolderPart("x"));
}

TEST(FileUtils, ExistsAndForceDirectories) {
  ostest::TempDir dir;
  const std::string deep = dir / "a/b/c/";
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));
  ostest::WriteFile(dir / "f", "");
  EXPECT_TRUE(FileExists(dir / "f"));
  EXPECT_FALSE(ForceDirectories(dir / "f/sub"));  // a file stands in the way
  EXPECT_FALSE(ForceDirectories(""));
}

// Names inside the program are Windows-1252; the file system holds them in UTF-8.
// Another product's file is found whatever the letter case of its name; a folder is no file.
TEST(FileUtils, ExistingFileIgnoringCase) {
  ostest::TempDir dir;
  { std::ofstream(dir / "License.DBF") << "x"; }
  ASSERT_EQ(mkdir((dir / "gmbase").c_str(), 0700), 0);
  struct Case { std::string name, expected; } cases[] = {
      {dir / "License.DBF", dir / "License.DBF"},
      {dir / "license.dbf", dir / "License.DBF"},
      {dir / "LICENSE.dbf", dir / "License.DBF"},
      {dir / "license.bin", ""},
      {dir / "GMBASE", ""},
      {dir / "", ""},
      {dir / "nofolder/license.dbf", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExistingFileIgnoringCase(c.name), c.expected) << c.name;
}

TEST(FileUtils, NamesAreConvertedAtTheSystemCall) {
  ostest::TempDir dir;
  ostest::WriteFile(dir / "Caf\xC3\xA9.txt", "");  // as the desktop writes it
  EXPECT_TRUE(FileExists(dir / "Caf\xE9.txt"));
  EXPECT_FALSE(FileExists(dir / "Caf\xC3\xA9.txt"));
  EXPECT_TRUE(ForceDirectories(dir / "Cr\xE8me/\x80/"));
  struct stat st;
  EXPECT_EQ(stat((dir / "Cr\xC3\xA8me/\xE2\x82\xAC").c_str(), &st), 0);
  EXPECT_TRUE(DirectoryExists(dir / "Cr\xE8me/\x80"));
  EXPECT_EQ(ToSystemName("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(FromSystemName("Caf\xC3\xA9"), "Caf\xE9");
  // A name the code page cannot hold comes back with "?" and reaches no file.
  EXPECT_EQ(FromSystemName("\xE6\x97\xA5.txt"), "?.txt");
  // The current folder comes back as program text.
  const int rc = ostest::RunChild([&] {
    if (chdir((dir / "Cr\xC3\xA8me").c_str()) != 0) return 2;
    return GetCurrentDir() == dir / "Cr\xE8me" && ExpandFileName("x") == dir / "Cr\xE8me/x" ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

}  // namespace
