#include "platform/fileutils.h"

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

}  // namespace
