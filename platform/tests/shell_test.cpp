/*
 * Tests the shell layer, which maps folder identifiers, environment variables, opening targets,
 * moving to trash and autostart entries onto desktop conventions. Folder lookups are driven by XDG
 * variables and a user-dirs.dirs file inside a temporary home, all set through ScopedEnv so that
 * each test restores the environment when it ends. ShellOpen runs a script placed first on PATH
 * that records the arguments it receives. The trash tests point XDG_DATA_HOME into a temporary
 * folder so they can inspect its files and info subfolders. Autostart entries are compared byte
 * for byte, including the quoting of Exec.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/support/os_test_helpers.h"

namespace {

using ostest::ReadFile;
using ostest::ScopedEnv;
using ostest::TempDir;
using ostest::WriteFile;

// stat follows symlinks; the result is true only for an existing directory.
bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow a symlink, so any entry at p counts, even a dangling link.
bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

TEST(Shell, SpecialFoldersFollowTheXdgDirectories) {
  TempDir home;
  // Only cfg is created; data is left missing to show that lookups do not create folders.
  mkdir((home / "cfg").c_str(), 0700);
  ScopedEnv h("HOME", home.path());
  ScopedEnv c("XDG_CONFIG_HOME", home / "cfg");
  // The trailing slash here is expected to be dropped from the CSIDL_APPDATA result.
  ScopedEnv d("XDG_DATA_HOME", home / "data/");
  // The relative first entry is skipped, so /srv/share, the first absolute one, becomes
  // CSIDL_COMMON_APPDATA.
  ScopedEnv dd("XDG_DATA_DIRS", "relative/share:/srv/share:/usr/share");
  // With these unset, the expected values can only come from user-dirs.dirs.
  ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
  ScopedEnv desk("XDG_DESKTOP_DIR", nullptr);
  // The file mixes a comment line, $HOME inside a value, and backslash-escaped quotes; the quotes
  // must come back unescaped.
  WriteFile(home / "cfg/user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"$HOME/My Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"/srv/docs/\\\"quoted\\\"\"\n");

  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_PERSONAL), "/srv/docs/\"quoted\"");
  // Both desktop identifiers resolve to the same XDG desktop folder.
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_DESKTOP), home / "My Desktop");
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_DESKTOPDIRECTORY), home / "My Desktop");
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_APPDATA), home / "data");
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_COMMON_APPDATA), "/srv/share");
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_PROGRAM_FILES), "/opt");
  // Identifiers without a mapping, such as 1234, give an empty string.
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_COMMON_DESKTOPDIRECTORY), "");
  EXPECT_EQ(shell::GetSpecialFolderPath(1234), "");
  EXPECT_FALSE(IsDir(home / "data"));  // looked up, not created
  EXPECT_EQ(shell::GetXdgConfigHome(), home / "cfg");
}

TEST(Shell, SpecialFoldersFallBackToTheDefaults) {
  TempDir home;
  ScopedEnv h("HOME", home.path());
  ScopedEnv c("XDG_CONFIG_HOME", "not/absolute");  // relative values are ignored
  ScopedEnv d("XDG_DATA_HOME", nullptr);
  ScopedEnv dd("XDG_DATA_DIRS", nullptr);
  ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
  ScopedEnv desk("XDG_DESKTOP_DIR", nullptr);

  EXPECT_EQ(shell::GetXdgConfigHome(), home / ".config");
  // Defaults: data under ~/.local/share, Documents falls back to home itself, Desktop to
  // ~/Desktop, and common data to /usr/local/share.
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_APPDATA), home / ".local/share");
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_PERSONAL), home.path());
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_DESKTOP), home / "Desktop");
  EXPECT_EQ(shell::GetSpecialFolderPath(shell::CSIDL_COMMON_APPDATA), "/usr/local/share");
}

TEST(Shell, TempAndProgramFolders) {
  TempDir t;
  {
    // The trailing slash of TMPDIR is dropped.
    ScopedEnv tmp("TMPDIR", t.path() + "/");
    EXPECT_EQ(shell::GetTempPath(), t.path());
  }
  {
    // A TMPDIR naming a folder that does not exist is ignored in favour of /tmp.
    ScopedEnv tmp("TMPDIR", t / "missing");
    EXPECT_EQ(shell::GetTempPath(), "/tmp");
  }
  std::string exe = shell::GetExecutablePath();
  // The test binary is named platform_tests, so the path must end with that name and equal the
  // folder plus the name.
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_tests");
  EXPECT_EQ(shell::GetExecutableDir() + "/platform_tests", exe);
}

TEST(Shell, EnvironmentVariables) {
  ScopedEnv a("VELMORA_T_A", nullptr);
  EXPECT_FALSE(shell::IsEnvSet("VELMORA_T_A"));
  EXPECT_EQ(shell::GetEnv("VELMORA_T_A"), "");
  // The backslash and the semicolon are stored unchanged.
  EXPECT_TRUE(shell::SetEnv("VELMORA_T_A", "C:\\Tools;x"));
  EXPECT_EQ(shell::GetEnv("VELMORA_T_A"), "C:\\Tools;x");
  // An empty name, or one containing '=', is refused.
  EXPECT_FALSE(shell::SetEnv("", "x"));
  EXPECT_FALSE(shell::SetEnv("A=B", "x"));
  EXPECT_TRUE(shell::UnsetEnv("VELMORA_T_A"));
  EXPECT_FALSE(shell::IsEnvSet("VELMORA_T_A"));

  ScopedEnv b("VELMORA_T_B", "bee");
  ScopedEnv e("VELMORA_T_EMPTY", "");
  // %NAME% becomes the value; a set but empty variable expands to nothing; an unset name stays as
  // written; a lone or doubled % and an unclosed %NAME are left alone, e.g. "x%B%y%B%" with B=bee
  // gives "xbeeybee".
  struct Case { const char* in; const char* out; } cases[] = {
      {"%VELMORA_T_B%", "bee"},
      {"x%VELMORA_T_B%y%VELMORA_T_B%", "xbeeybee"},
      {"[%VELMORA_T_EMPTY%]", "[]"},
      {"%VELMORA_T_UNSET%\\%VELMORA_T_B%", "%VELMORA_T_UNSET%\\bee"},
      {"100% sure", "100% sure"},
      {"%%", "%%"},
      {"%VELMORA_T_B", "%VELMORA_T_B"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::ExpandEnvironmentStrings(c.in), c.out) << c.in;
}

// A stand-in for xdg-open, first on PATH, that records its arguments (NUL-separated).
class ShellOpenTest : public ::testing::Test {
protected:
  // Writes a sh script that prints each argument followed by NUL into the file named by the log
  // variable and exits with exitCode; chmod makes it executable so PATH lookup finds it.
  void InstallOpener(const std::string& exitCode) {
    WriteFile(bin / "xdg-open",
              "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$VELMORA_FAKE_OPEN_LOG\"\nexit " + exitCode + "\n");
    chmod((bin / "xdg-open").c_str(), 0755);
  }
  // Splits the log at each NUL; text after the last NUL is ignored.
  std::vector<std::string> Recorded() {
    std::vector<std::string> args;
    std::string log = ReadFile(bin / "log");
    for (size_t start = 0, end; (end = log.find('\0', start)) != std::string::npos; start = end + 1)
      args.push_back(log.substr(start, end - start));
    return args;
  }

  TempDir bin;
  // bin is declared first, so its path exists when these variables are set; the later PATH entries
  // keep system commands reachable.
  ScopedEnv path{"PATH", bin.path() + ":/usr/bin:/bin"};
  ScopedEnv log{"VELMORA_FAKE_OPEN_LOG", bin / "log"};
};

TEST_F(ShellOpenTest, PassesTheTargetUntouched) {
  InstallOpener("0");
  // Spaces, quotes, query separators and shell substitution syntax: each target must arrive as one
  // unchanged argument.
  const std::string targets[] = {
      "/home/user/My Documents/report 2009.pdf",
      "https://example.com/a?b=1;c='2'&d=\"3\"#frag",
      "/tmp/$(touch pwned); rm -rf `x` | cat > y",
      "mailto:a@b.c?subject=Hi there;x",
  };
  for (const std::string& t : targets) {
    // The log is removed first, so a record from an earlier call cannot satisfy the check.
    unlink((bin / "log").c_str());
    // As with ShellExecute, values above 32 mean success and the SE_ERR_* codes at or below 32
    // mean failure.
    EXPECT_GT(shell::ShellOpen(t), 32) << t;
    EXPECT_EQ(Recorded(), std::vector<std::string>{t});
  }
  // "pwned" would appear in the current folder only if the $(...) in a target had been run.
  EXPECT_FALSE(Exists("pwned"));
  // A leading "-" would be one of the opener's options; it can only be a relative file name.
  EXPECT_GT(shell::ShellOpen("-help me.txt"), 32);
  // The leading "-" target arrives with "./" in front.
  EXPECT_EQ(Recorded(), std::vector<std::string>{"./-help me.txt"});
}

TEST_F(ShellOpenTest, ReportsFailure) {
  // Opener exit codes 2, 3 and 4 map to file not found, no association and access denied.
  InstallOpener("2");
  EXPECT_EQ(shell::ShellOpen("/no/such/file.txt"), shell::SE_ERR_FNF);
  InstallOpener("3");
  EXPECT_EQ(shell::ShellOpen("/tmp"), shell::SE_ERR_NOASSOC);
  InstallOpener("4");
  EXPECT_EQ(shell::ShellOpen("/tmp"), shell::SE_ERR_ACCESSDENIED);
  EXPECT_LE(shell::ShellOpen(""), 32);

  // With no opener on PATH, the result is reported as no association.
  ScopedEnv none("PATH", bin / "empty");
  EXPECT_EQ(shell::ShellOpen("/tmp"), shell::SE_ERR_NOASSOC);
}

class TrashTest : public ::testing::Test {
protected:
  TempDir t;
  ScopedEnv data{"XDG_DATA_HOME", t / "data"};
  std::string trash = t / "data/Trash";

  // Reads the .trashinfo record, which is named after the file's name inside the trash.
  std::string Info(const std::string& name) { return ReadFile(trash + "/info/" + name + ".trashinfo"); }
};

TEST_F(TrashTest, MovesTheFileAndWritesItsRecord) {
  mkdir((t / "docs").c_str(), 0700);
  WriteFile(t / "docs/old report%1.txt", "content");
  // A space and a % in the name check the percent-encoding of the record's Path.
  ASSERT_TRUE(shell::MoveToTrash(t / "docs/old report%1.txt"));

  EXPECT_FALSE(Exists(t / "docs/old report%1.txt"));
  EXPECT_EQ(ReadFile(trash + "/files/old report%1.txt"), "content");
  std::string info = Info("old report%1.txt");
  std::smatch m;
  // The record holds a header, Path and a DeletionDate of the form YYYY-MM-DDTHH:MM:SS with no
  // time zone.
  ASSERT_TRUE(std::regex_match(info, m, std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate="
                                                   "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
  // The space becomes %20 and % becomes %25.
  EXPECT_EQ(m[1].str(), t.path() + "/docs/old%20report%251.txt");

  struct stat st;
  ASSERT_EQ(stat(trash.c_str(), &st), 0);
  // The trash folder is created with mode 0700, so only its owner can enter it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The path is program text (Windows-1252); the file on disk and the record are UTF-8.
TEST_F(TrashTest, NamesBeyondAscii) {
  mkdir((t / "Cr\xC3\xA8me").c_str(), 0700);
  WriteFile(t / "Cr\xC3\xA8me/Caf\xC3\xA9.qvs", "x");
  // The argument spells the names with single-byte escapes, yet the file stored with multi-byte
  // names must be found and moved.
  ASSERT_TRUE(shell::MoveToTrash(t / "Cr\xE8me/Caf\xE9.qvs"));
  EXPECT_FALSE(Exists(t / "Cr\xC3\xA8me/Caf\xC3\xA9.qvs"));
  EXPECT_EQ(ReadFile(trash + "/files/Caf\xC3\xA9.qvs"), "x");
  // Each byte of the on-disk name is percent-encoded in Path.
  EXPECT_NE(Info("Caf\xC3\xA9.qvs").find("/Cr%C3%A8me/Caf%C3%A9.qvs\n"), std::string::npos);
  EXPECT_EQ(shell::GetXdgDataHome(), t.path() + "/data");
}

TEST_F(TrashTest, NameCollisionsGetNumbers) {
  mkdir((t / "a").c_str(), 0700);
  mkdir((t / "b").c_str(), 0700);
  WriteFile(t / "a/note.txt", "first");
  WriteFile(t / "b/note.txt", "second");
  // The second note.txt becomes note.txt.2. The stray note.txt.3 has no record but is still
  // skipped, so the third becomes note.txt.4, and no record is ever written for .3.
  ASSERT_TRUE(shell::MoveToTrash(t / "a/note.txt"));
  ASSERT_TRUE(shell::MoveToTrash(t / "b/note.txt"));
  // A stray file without a record keeps its name free of overwriting.
  WriteFile(trash + "/files/note.txt.3", "stray");
  WriteFile(t / "a/note.txt", "third");
  ASSERT_TRUE(shell::MoveToTrash(t / "a/note.txt"));

  EXPECT_EQ(ReadFile(trash + "/files/note.txt"), "first");
  EXPECT_EQ(ReadFile(trash + "/files/note.txt.2"), "second");
  EXPECT_EQ(ReadFile(trash + "/files/note.txt.3"), "stray");
  EXPECT_EQ(ReadFile(trash + "/files/note.txt.4"), "third");
  EXPECT_NE(Info("note.txt.2").find("Path=" + t.path() + "/b/note.txt\n"), std::string::npos);
  EXPECT_NE(Info("note.txt.4").find("Path=" + t.path() + "/a/note.txt\n"), std::string::npos);
  EXPECT_FALSE(Exists(trash + "/info/note.txt.3.trashinfo"));
}

TEST_F(TrashTest, FoldersRelativePathsAndMissingFiles) {
  mkdir((t / "folder").c_str(), 0700);
  WriteFile(t / "folder/inner", "x");
  {
    // The working folder is saved and restored so that "folder" resolves inside t.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(t.path().c_str()), 0);
    // A trailing slash is accepted; the second call fails because the folder is already gone.
    EXPECT_TRUE(shell::MoveToTrash("folder/"));
    EXPECT_FALSE(shell::MoveToTrash("folder"));
    ASSERT_EQ(chdir(cwd), 0);
  }
  EXPECT_EQ(ReadFile(trash + "/files/folder/inner"), "x");
  // Path is absolute, resolved from the working folder, with no trailing slash.
  EXPECT_NE(Info("folder").find("Path=" + t.path() + "/folder\n"), std::string::npos);

  // Missing and empty paths fail without writing a record.
  EXPECT_FALSE(shell::MoveToTrash(t / "missing.txt"));
  EXPECT_FALSE(shell::MoveToTrash(""));
  EXPECT_FALSE(Exists(trash + "/info/missing.txt.trashinfo"));
}

}  // namespace

TEST(Shell, AutostartEntries) {
  TempDir t;
  ScopedEnv config("XDG_CONFIG_HOME", t / "config");
  // The autostart folder is never created.
  EXPECT_FALSE(shell::WriteAutostartEntry("lumivox", "Lumivox", "/opt/lumivox/lumivox", {"/autostart"}));
  EXPECT_FALSE(IsDir(t / "config/autostart"));

  ASSERT_EQ(mkdir((t / "config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((t / "config/autostart").c_str(), 0700), 0);
  std::string entry = t / "config/autostart/lumivox.desktop";
  ASSERT_TRUE(shell::WriteAutostartEntry("lumivox", "Lumivox", "/opt/lumivox/lumivox", {"/autostart"}));
  EXPECT_EQ(ReadFile(entry), "[Desktop Entry]\nType=Application\nName=Lumivox\n"
                             "Exec=/opt/lumivox/lumivox /autostart\nTerminal=false\n");
  EXPECT_TRUE(shell::AutostartEntryExists("lumivox"));

  // No character of the program's path can change the command.
  ASSERT_TRUE(shell::WriteAutostartEntry("lumivox", "Lumivox", "/opt/my \"apps\"/$HOME/100%/lu`x`", {"/autostart"}));
  // Following the desktop entry format, the path is double-quoted; each quote, dollar sign and
  // backtick gets a backslash that is itself doubled by the file's string escaping, and % becomes
  // %%.
  EXPECT_NE(ReadFile(entry).find("\nExec=\"/opt/my \\\\\"apps\\\\\"/\\\\$HOME/100%%/lu\\\\`x\\\\`\" /autostart\n"),
            std::string::npos)
      << ReadFile(entry);
  // A name that would leave the autostart folder is refused, both for writing and for the check.
  EXPECT_FALSE(shell::WriteAutostartEntry("../evil", "x", "/bin/true", {}));
  EXPECT_FALSE(shell::AutostartEntryExists("../lumivox"));

  // An entry without a command does not count.
  WriteFile(entry, "[Desktop Entry]\nType=Application\nExec= \n");
  EXPECT_FALSE(shell::AutostartEntryExists("lumivox"));

  EXPECT_TRUE(shell::RemoveAutostartEntry("lumivox"));
  EXPECT_FALSE(Exists(entry));
  // Removing an entry that is already gone still returns true.
  EXPECT_TRUE(shell::RemoveAutostartEntry("lumivox"));  // none left either way
  EXPECT_FALSE(shell::AutostartEntryExists("lumivox"));
}
