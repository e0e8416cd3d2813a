/*
 * Tests where privatetemp::GetPrivateTempDir places its folder and how the folder and its files
 * are guarded. The folder goes under XDG_RUNTIME_DIR when that is set, else under TMPDIR with the
 * effective uid in its name. It is kept at mode 0700, and a symlink in its place raises
 * EInOutError. WritePrivateTempFile replaces a symlink instead of writing through it, and it
 * rejects names that are empty, are "..", or hold a slash.
 */
#include "platform/privatetemp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/exception.h"
#include "testing/support/os_test_helpers.h"

namespace {

using ostest::ReadFile;
using ostest::ScopedEnv;
using ostest::TempDir;

TEST(PrivateTempTest, FolderUnderTheRuntimeFolderElseTheTempFolder) {
  TempDir runtime, temp;
  {
    ScopedEnv r("XDG_RUNTIME_DIR", runtime.path());
    EXPECT_EQ(privatetemp::GetPrivateTempDir(), runtime / "velmora");
  }
  // Unsetting XDG_RUNTIME_DIR forces the TMPDIR fallback, whose name carries the effective uid,
  // e.g. velmora-1000 for uid 1000.
  ScopedEnv r("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv t("TMPDIR", temp.path());
  const std::string folder = privatetemp::GetPrivateTempDir();
  EXPECT_EQ(folder, temp / ("velmora-" + std::to_string(geteuid())));
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Opened up by someone: closed again.
  chmod(folder.c_str(), 0755);
  // Called again only for its side effect: an existing folder gets its mode set back to 0700.
  privatetemp::GetPrivateTempDir();
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PrivateTempTest, ALinkInPlaceOfTheFolderIsRefused) {
  TempDir runtime, elsewhere;
  ScopedEnv r("XDG_RUNTIME_DIR", runtime.path());
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (runtime / "velmora").c_str()), 0);
  EXPECT_THROW(privatetemp::GetPrivateTempDir(), EInOutError);
}

TEST(PrivateTempTest, WritesReplaceALinkInsteadOfFollowingIt) {
  TempDir runtime, elsewhere;
  ScopedEnv r("XDG_RUNTIME_DIR", runtime.path());
  const std::string folder = privatetemp::GetPrivateTempDir();
  ostest::WriteFile(elsewhere / "victim", "keep");
  // Puts a link to a file outside the folder where report.txt will go; the write must leave that
  // file holding "keep".
  ASSERT_EQ(symlink((elsewhere / "victim").c_str(), (folder + "/report.txt").c_str()), 0);
  const std::string path = privatetemp::WritePrivateTempFile("report.txt", "new text\n");
  EXPECT_EQ(path, folder + "/report.txt");
  EXPECT_EQ(ReadFile(path), "new text\n");
  EXPECT_EQ(ReadFile(elsewhere / "victim"), "keep");
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The result is a regular file of mode 0600 that stands in place of the link.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const char* bad : {"", "../x", "a/b", ".."})
    EXPECT_THROW(privatetemp::WritePrivateTempFile(bad, "x"), EInOutError) << bad;
}

}  // namespace
