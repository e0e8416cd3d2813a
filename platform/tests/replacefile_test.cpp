#include "platform/replacefile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

int Entries(const std::string& Folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder)) ++n;
  return n;
}

TEST(ReplaceFileContent, NewAndOldFilesTheirModesAndTheFailedSteps) {
  ostest::TempDir dir;
  const mode_t mask = ::umask(027);
  const fileutils::TReplaceResult created = fileutils::ReplaceFileContent(dir / "new.txt", "one");
  ::umask(mask);
  ASSERT_TRUE(created);
  struct stat st;
  ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new file: 0666 less the umask";

  ::chmod((dir / "new.txt").c_str(), 0604);
  ASSERT_TRUE(fileutils::ReplaceFileContent(dir / "new.txt", std::string("two\0three", 9)));
  EXPECT_EQ(ostest::ReadFile(dir / "new.txt"), std::string("two\0three", 9));
  ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u) << "a replaced file keeps its mode";

  struct Case {
    std::string Path;
    fileutils::TReplaceStep Step;
    int Error;
  } failures[] = {
      {dir / "missing/out.txt", fileutils::TReplaceStep::Create, ENOENT},
      {dir.path(), fileutils::TReplaceStep::Rename, EISDIR},  // a folder cannot be replaced by a file
  };
  fs::create_directory(dir / "sub");
  for (const Case& c : failures) {
    const fileutils::TReplaceResult r = fileutils::ReplaceFileContent(c.Path == dir.path() ? dir / "sub" : c.Path, "x");
    EXPECT_FALSE(r) << c.Path;
    EXPECT_EQ(r.Failed, c.Step) << c.Path;
    EXPECT_EQ(r.Error, c.Error) << c.Path;
  }
  // Nothing is left of the failed attempts.
  EXPECT_EQ(Entries(dir.path()), 2);
}

}  // namespace
