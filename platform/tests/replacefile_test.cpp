/*
 * Tests fileutils::ReplaceFileContent and TFileReplacement, which write new content so that the
 * target changes only once the write is complete. The one-shot function is checked for the mode of
 * new and replaced files, and for which step and errno it reports when creating or renaming fails.
 * The incremental class is checked for writes in pieces, for Commit, for what remains when it is
 * destroyed without Commit, and for repeating its first failure on later calls. Each test then
 * counts folder entries to show that no extra file is left behind.
 */
#include "platform/replacefile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

// Counts the entries directly in Folder, subfolders included, without recursing.
int Entries(const std::string& Folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder)) ++n;
  return n;
}

TEST(ReplaceFileContent, NewAndOldFilesTheirModesAndTheFailedSteps) {
  ostest::TempDir dir;
  // umask is process-wide, so it is changed for this one call only and restored before the first
  // ASSERT can return early.
  const mode_t mask = ::umask(027);
  const fileutils::TReplaceResult created = fileutils::ReplaceFileContent(dir / "new.txt", "one");
  ::umask(mask);
  ASSERT_TRUE(created);
  struct stat st;
  ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new file: 0666 less the umask";

  ::chmod((dir / "new.txt").c_str(), 0604);
  // Nine bytes with an embedded NUL: the content must be written by its length.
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
  // The Rename case is keyed by dir.path(), and the loop swaps in this subfolder, so creating
  // succeeds and only the rename over a folder fails. Afterwards dir must hold just new.txt and
  // sub, which makes 2 entries.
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

TEST(FileReplacement, PiecesTakeTheOldFilesPlaceOnlyWhenCommitted) {
  ostest::TempDir dir;
  const std::string file = dir / "out.txt";
  struct Case {
    const char* What;
    std::vector<std::string> Pieces;
    bool Commit;
    std::string After;
  };
  // Each case starts from a file holding "old". The first case also passes an empty piece and a
  // 100000-byte piece.
  const Case cases[] = {
      {"pieces, committed", {"one ", "", "two", std::string(100000, 'x')}, true, "one two" + std::string(100000, 'x')},
      {"nothing written, committed: an empty file", {}, true, ""},
      {"freed before Commit: the old file stays", {"new"}, false, "old"},
      {"freed with nothing written", {}, false, "old"},
  };
  for (const Case& c : cases) {
    ostest::WriteFile(file, "old");
    {
      fileutils::TFileReplacement replacement(file);
      for (const std::string& piece : c.Pieces) EXPECT_TRUE(replacement.Write(piece)) << c.What;
      // Until it is committed the old file is what readers see.
      EXPECT_EQ(ostest::ReadFile(file), "old") << c.What;
      if (c.Commit) {
        EXPECT_TRUE(replacement.Commit()) << c.What;
        EXPECT_TRUE(replacement.Commit()) << c.What << ": a second Commit changes nothing";
        // After Commit, every Write fails.
        EXPECT_FALSE(replacement.Write("late")) << c.What;
      }
    }
    // The replacement's scope has ended, so this sees the effect of its destruction: uncommitted
    // cases still read "old", and one entry means no extra file survives.
    EXPECT_EQ(ostest::ReadFile(file), c.After) << c.What;
    EXPECT_EQ(Entries(dir.path()), 1) << c.What;
  }
}

TEST(FileReplacement, AFailureIsAnsweredAgainAndLeavesNothing) {
  ostest::TempDir dir;
  // The parent folder is missing, so creation fails with ENOENT; both calls and Commit report that
  // same failure.
  fileutils::TFileReplacement missing(dir / "missing/out.txt");
  for (int call = 0; call < 2; ++call) {
    const fileutils::TReplaceResult r = missing.Write("x");
    EXPECT_EQ(r.Failed, fileutils::TReplaceStep::Create);
    EXPECT_EQ(r.Error, ENOENT);
  }
  EXPECT_EQ(missing.Commit().Failed, fileutils::TReplaceStep::Create);
  fs::create_directory(dir / "sub");
  // Writing to a replacement for a folder succeeds; only Commit's rename fails, and later Writes
  // repeat that Rename failure.
  fileutils::TFileReplacement folder(dir / "sub");
  EXPECT_TRUE(folder.Write("x"));
  EXPECT_EQ(folder.Commit().Failed, fileutils::TReplaceStep::Rename);
  EXPECT_EQ(folder.Write("y").Failed, fileutils::TReplaceStep::Rename);
  EXPECT_EQ(Entries(dir.path()), 1);
}

}  // namespace
