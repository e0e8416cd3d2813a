// Version information, the common folder, file lists, data folders and registry paths, each
// test on its own scratch registry and folders.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "components/records/KovraCommon.h"
#include "components/records/VersionInfo.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/fileutils.h"
#include "platform/stream.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"
#include "platform/version.h"

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

// Fixture that gives each test a fresh temporary folder for registry storage through
// VELMORA_REGISTRY_DIR, plus a scratch folder for files; every registry write lands in storage
// that is thrown away with the TempDir.
class InstallInfo : public ::testing::Test {
protected:
  // DevModeEnabled is reset and DoneFileUtils called so each test starts like a first start; the
  // data-folder test calls DoneFileUtils the same way to act out a restart.
  void SetUp() override {
    DevModeEnabled = false;
    DoneFileUtils();
  }
  // The same reset runs again afterwards, so a test that enables dev mode or sets up data paths
  // leaves nothing behind for the next one, even when it fails partway.
  void TearDown() override {
    DevModeEnabled = false;
    DoneFileUtils();
  }

  // Opens the key with creation allowed. A failing ASSERT_TRUE inside this void helper returns
  // from the helper only, not from the calling test.
  void WriteValue(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
  }
  // Returns the marker "<no key>" when the key cannot be opened, so a test can tell a key that was
  // never created from a stored value.
  std::string ReadValue(HKEY root, const std::string& key, const std::string& name) {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    return reg.OpenKeyReadOnly(key) ? reg.ReadString(name) : std::string("<no key>");
  }
  // The Common value under the company key is the first place GetCommonFilesDir looks, as the two
  // common-folder tests show.
  void SetCommon(const std::string& value) {
    WriteValue(HKEY_LOCAL_MACHINE, "Software\\Velmora Technologies", "Common", value);
  }
  // The system's CommonFilesDir is consulted only when the Common setting points to no existing
  // folder.
  void SetCommonFilesDir(const std::string& value) {
    WriteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir", value);
  }

  // Members are built in declaration order, so registry exists before registryDir reads its path;
  // reordering these lines would hand the variable an unbuilt path.
  TempDir registry, folders;
  ScopedEnv registryDir{"VELMORA_REGISTRY_DIR", registry.path()};
};

// ---- Version information ----

TEST_F(InstallInfo, ProgramAndFileVersions) {
  // Starting each part at -1 proves that the call writes all four parts.
  std::int32_t major = -1, minor = -1, release = -1, build = -1;
  ASSERT_TRUE(GetProgramVersionParts(major, minor, release, build));
  EXPECT_EQ((std::vector<int>{major, minor, release, build}), (std::vector<int>{3, 4, 5, 6}));

  // A default TVersionInfo reads the running program. GetVersionPart covers indexes 0 to 3 and
  // returns 0 on both sides of that range (4 and -1).
  TVersionInfo own;
  EXPECT_EQ(own.GetVersionPart(0), 3);
  EXPECT_EQ(own.GetVersionPart(3), 6);
  EXPECT_EQ(own.GetVersionPart(4), 0);
  EXPECT_EQ(own.GetVersionPart(-1), 0);

  // The 9s are sentinels, so a pass shows the values really came from the file.
  std::uint16_t v[4] = {9, 9, 9, 9};
  EXPECT_TRUE(GetFileVersionParts(version::ProgramFileName(), v[0], v[1], v[2], v[3]));
  EXPECT_EQ(v[1], 4);
  EXPECT_EQ(v[2], 5);
}

TEST_F(InstallInfo, FilesWithoutAVersion) {
  const std::string plain = folders / "plain.txt";
  ostest::WriteFile(plain, "no version here");
  // A file with no version data makes the constructor throw, and the message carries the platform
  // error number.
  try {
    TVersionInfo info(plain);
    FAIL() << "no error for a file without a version";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "GetFileVersionInfoSize error #:" + std::to_string(version::kErrorNoVersionInfo));
  }
  // Both a file without version data and a missing file make GetFileVersionParts return false and
  // zero all four outputs over the 9 sentinels.
  for (const std::string& file : {plain, folders / "missing.dll"}) {
    std::uint16_t v[4] = {9, 9, 9, 9};
    EXPECT_FALSE(GetFileVersionParts(file, v[0], v[1], v[2], v[3])) << file;
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{0, 0, 0, 0})) << file;
  }
}

TEST_F(InstallInfo, VersionTexts) {
  InitVersionTexts();
  EXPECT_EQ(GetVersionText(), "Version 3.4.5 build 6");
  EXPECT_EQ(GetVersionNumberText(), "3.4.5.6");
}

// ---- The common folder ----

TEST_F(InstallInfo, CommonFolderFromItsSetting) {
  // The Common setting wins as long as its folder exists, even with CommonFilesDir also set.
  const std::string common = folders / "Common";
  ASSERT_TRUE(fileutils::ForceDirectories(common));
  SetCommon(common);
  SetCommonFilesDir(folders.path());  // not consulted
  EXPECT_EQ(GetCommonFilesDir(), common);
  std::string value;
  // HasCommonDirSetting reports the raw setting through its argument.
  EXPECT_TRUE(HasCommonDirSetting(value));
  EXPECT_EQ(value, common);
}

// When Common names a missing folder, the fallback is CommonFilesDir plus "/Velmora Technologies",
// used only once that folder exists; before that the result is an empty string.
TEST_F(InstallInfo, CommonFolderFallsBackOnTheSystemsCommonFiles) {
  SetCommon(folders / "missing");
  SetCommonFilesDir(folders / "Shared");
  EXPECT_EQ(GetCommonFilesDir(), "");  // Shared/Velmora Technologies does not exist yet
  ASSERT_TRUE(fileutils::ForceDirectories(folders / "Shared/Velmora Technologies"));
  EXPECT_EQ(GetCommonFilesDir(), folders / "Shared/Velmora Technologies");
  std::string value;
  // HasCommonDirSetting reports only whether the value is stored; it does not check that the
  // folder exists.
  EXPECT_TRUE(HasCommonDirSetting(value));  // present, though its folder is missing
  EXPECT_EQ(value, folders / "missing");
}

// With no setting, HasCommonDirSetting returns false and clears its argument ("old" becomes ""),
// and AddCommonDirToPath leaves PATH as it is. ScopedEnv restores PATH when the test ends.
TEST_F(InstallInfo, NoCommonFolderLeavesPathAlone) {
  ScopedEnv path("PATH", "/usr/bin");
  std::string value = "old";
  EXPECT_FALSE(HasCommonDirSetting(value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(GetCommonFilesDir(), "");
  AddCommonDirToPath();
  EXPECT_EQ(GetEnvVar("PATH"), "/usr/bin");

  // Once Common names an existing folder, it is put in front of PATH with a ':' separator, e.g.
  // folders + ":/usr/bin".
  SetCommon(folders.path());
  AddCommonDirToPath();
  EXPECT_EQ(GetEnvVar("PATH"), folders.path() + ":/usr/bin");
}

// The exporter version comes from the program file Exporter/xelt under the common folder. Without
// a common folder, or without the file, the call returns false and zeroes the outputs.
TEST_F(InstallInfo, InstalledExporterVersion) {
  std::int32_t v[4] = {9, 9, 9, 9};
  EXPECT_FALSE(GetInstalledExporterVersion(v[0], v[1], v[2], v[3]));  // no common folder
  EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{0, 0, 0, 0}));

  SetCommon(folders.path());
  ASSERT_TRUE(fileutils::ForceDirectories(folders / "Exporter"));
  EXPECT_FALSE(GetInstalledExporterVersion(v[0], v[1], v[2], v[3]));  // no program there
  ostest::WriteFile(folders / "Exporter/xelt", ostest::ReadFile(version::ProgramFileName()));
  EXPECT_TRUE(GetInstalledExporterVersion(v[0], v[1], v[2], v[3]));
  EXPECT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{3, 4, 5, 6}));
}

// ---- File lists ----

TEST_F(InstallInfo, FileSearch) {
  // a.qvs holds 5 bytes for the Size check. The dot-file and the Skins folder must not show up in
  // a plain listing.
  ostest::WriteFile(folders / "a.qvs", "12345");
  ostest::WriteFile(folders / "B.QVS", "");
  ostest::WriteFile(folders / "noext", "");
  ostest::WriteFile(folders / ".hidden", "");
  ASSERT_TRUE(fileutils::ForceDirectories(folders / "Skins"));

  // Names are sorted so the checks do not depend on listing order. The sort compares bytes, so
  // "B.QVS" comes before "a.qvs".
  auto names = [](const TFileSearch& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s.GetName(i));
    std::sort(out.begin(), out.end());
    return out;
  };
  // Attribute 0 lists files only. The dot-file is left out here and also with faDirectory.
  TFileSearch all(folders.path(), "*.*", 0);
  EXPECT_EQ(names(all), (std::vector<std::string>{"B.QVS", "a.qvs", "noext"}));
  // A trailing slash on the folder is accepted, and GetFullPath still joins with a single
  // separator.
  TFileSearch withDirs(folders.path() + "/", "*.*", faDirectory);
  EXPECT_EQ(names(withDirs), (std::vector<std::string>{"B.QVS", "Skins", "a.qvs", "noext"}));
  for (int i = 0; i < withDirs.Count(); ++i) {
    EXPECT_EQ(withDirs.IsDirectory(i), withDirs.GetName(i) == "Skins");
    EXPECT_EQ(withDirs.GetFullPath(i), folders / withDirs.GetName(i));
    if (withDirs.GetName(i) == "a.qvs") {
      EXPECT_EQ(withDirs.GetItem(i)->Size, 5);
      EXPECT_GT(withDirs.GetItem(i)->Time, 40000.0);  // a date after 2009
    }
  }
  // Mask matching ignores case: "*.qvs" also matches B.QVS.
  EXPECT_EQ(names(TFileSearch(folders.path(), "*.qvs", 0)), (std::vector<std::string>{"B.QVS", "a.qvs"}));
  // A missing folder gives an empty list, not an exception.
  EXPECT_EQ(TFileSearch(folders / "missing", "*.*", faDirectory).Count(), 0);
  EXPECT_EQ(TFileSearch(folders.path(), "*.none", 0).Count(), 0);
  // all has 3 entries, so index 3 is one past the end; -1 is rejected as well.
  EXPECT_THROW(all.GetItem(3), EListError);
  EXPECT_THROW(all.GetName(-1), EListError);
}

// Listed names are program text (Windows-1252): the full path of an entry opens again.
TEST_F(InstallInfo, FileSearchNamesBeyondAscii) {
  ostest::WriteFile(folders / "Caf\xC3\xA9.qvs", "beans");
  ASSERT_TRUE(fileutils::ForceDirectories(folders / "Cr\xE8me"));
  ostest::WriteFile(folders / "Cr\xC3\xA8me/\xC3\x9C" "ber.QVS", "");
  // A lowercase mask matches the capitalised name, so case is ignored beyond ASCII too.
  TFileSearch top(folders.path(), "caf\xE9.*", 0);
  ASSERT_EQ(top.Count(), 1);
  EXPECT_EQ(top.GetName(0), "Caf\xE9.qvs");
  EXPECT_EQ(top.GetItem(0)->Size, 5);
  // Opening the returned full path proves it converts back to the name written to disk.
  TFileStream stream(top.GetFullPath(0), fmOpenRead);
  EXPECT_EQ(stream.Size(), 5);
  TFileSearch sub(folders / "Cr\xE8me", "*.qvs", 0);
  ASSERT_EQ(sub.Count(), 1);
  // Both the subfolder name and the file name are converted back in the full path.
  EXPECT_EQ(sub.GetFullPath(0), folders / "Cr\xE8me/\xDC" "ber.QVS");
  EXPECT_TRUE(fileutils::FileExists(sub.GetFullPath(0)));
}

// Folders are searched in order, and a trailing slash is accepted. On success the full path is
// written over "stale"; on failure it is cleared to "", and an empty folder list simply returns
// false.
TEST_F(InstallInfo, FindFileInFolders) {
  ASSERT_TRUE(fileutils::ForceDirectories(folders / "a"));
  ASSERT_TRUE(fileutils::ForceDirectories(folders / "b"));
  ostest::WriteFile(folders / "b/Pellix.so", "");
  std::string full = "stale";
  EXPECT_TRUE(FindFileInFolders({folders / "a", folders / "b/"}, "Pellix.so", full));
  EXPECT_EQ(full, folders / "b/Pellix.so");
  EXPECT_FALSE(FindFileInFolders({folders / "a"}, "Pellix.so", full));
  EXPECT_EQ(full, "");
  EXPECT_FALSE(FindFileInFolders({}, "Pellix.so", full));

  // A relative folder is taken from the current folder.
  const std::string cwd = fileutils::GetCurrentDir();
  // The working folder is changed so that "a" and "b" resolve against the scratch folder, then
  // restored for later tests.
  ASSERT_EQ(chdir(folders.path().c_str()), 0);
  EXPECT_TRUE(FindFileInFolders({"a", "b"}, "Pellix.so", full));
  EXPECT_EQ(full, folders / "b/Pellix.so");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

// ---- Data folders and registry paths ----

TEST_F(InstallInfo, DataFoldersOnFirstAndLaterStarts) {
  // Both XDG variables are redirected. The user data path becomes XDG_DATA_HOME plus "/Velmora
  // Technologies/Lumivox/" with a trailing delimiter; it is created on the first call and stored
  // as DataPath under the user's application key.
  ScopedEnv data("XDG_DATA_HOME", folders / "data");
  ScopedEnv common("XDG_DATA_DIRS", folders / "shared");
  const std::string expected = folders / "data/Velmora Technologies/Lumivox/";
  EXPECT_EQ(GetUserDataPath(), expected);
  EXPECT_TRUE(fileutils::DirectoryExists(expected));
  // The common data path is built the same way from the single XDG_DATA_DIRS entry.
  EXPECT_EQ(GetCommonDataPath(), folders / "shared/Velmora Technologies/Lumivox/");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Velmora Technologies\\Lumivox", "DataPath"), expected);

  // A later start reads the stored value back exactly as it stands, without a delimiter added.
  DoneFileUtils();
  WriteValue(HKEY_CURRENT_USER, "Software\\Velmora Technologies\\Lumivox", "DataPath", folders / "mine");
  InitDataPaths();
  EXPECT_EQ(GetUserDataPath(), folders / "mine");
  EXPECT_TRUE(fileutils::DirectoryExists(folders / "mine"));
}

TEST_F(InstallInfo, ADataFolderThatCannotBeCreatedIsReported) {
  // A regular file named "file" makes file/sub/ impossible to create.
  ostest::WriteFile(folders / "file", "");
  WriteValue(HKEY_CURRENT_USER, "Software\\Velmora Technologies\\Lumivox", "DataPath", folders / "file/sub/");
  try {
    InitDataPaths();
    FAIL() << "no error";
  } catch (const EDataFolderError& e) {
    EXPECT_EQ(e.Message, "Cannot create the data folder " + folders / "file/sub/");
  }
  // After the failure, GetUserDataPath throws again instead of returning the path it could not
  // create.
  EXPECT_THROW(GetUserDataPath(), EDataFolderError);  // never handed out silently
  // The failure is not cached: once the stored value names a folder that can be created, the next
  // call succeeds.
  WriteValue(HKEY_CURRENT_USER, "Software\\Velmora Technologies\\Lumivox", "DataPath", folders / "ok/");
  EXPECT_EQ(GetUserDataPath(), folders / "ok/");  // the next call tries again
}

// Only the exact "/DEVMODE" among the arguments turns dev mode on; the near misses in plain do
// not. The count passed includes the program name.
TEST_F(InstallInfo, DevModeMovesEveryRegistryPath) {
  // Each entry pairs a key getter with the suffix expected after the base key; GetAppRegistryKey
  // is the base itself.
  struct Case { std::string (*get)(); const char* suffix; } cases[] = {
      {GetAppRegistryKey, ""},           {GetAppRegKeySystem, "\\System"},
      {GetAppRegKeySettings, "\\Settings"}, {GetAppRegKeyHistoryLists, "\\History Lists"},
      {GetAppRegKeyLayout, "\\Layout"},  {GetAppRegKeyExport, "\\Export"},
      {GetAppRegKeyGrid, "\\Grid"},      {GetAppRegKeyVersion, "\\Version"},
      {GetAppRegKeyDialogs, "\\Dialogs"}, {GetAppRegKeyAppearance, "\\Appearance"},
      {GetAppRegKeyRecent, "\\Recent"},  {GetAppRegKeyNormalizer, "\\Normalizer"},
  };
  const char* plain[] = {"lumivox", "-nosplash", "devmode", "--devmode", "/devmodex"};
  InitDevMode(5, plain);
  EXPECT_FALSE(DevModeEnabled);
  for (const auto& c : cases) EXPECT_EQ(c.get(), std::string("Software\\Velmora Technologies\\Lumivox") + c.suffix);

  const char* dev[] = {"lumivox", "/DEVMODE"};
  InitDevMode(2, dev);
  EXPECT_TRUE(DevModeEnabled);
  for (const auto& c : cases)
    EXPECT_EQ(c.get(), std::string("Software\\Velmora Technologies\\Internal\\Development\\Lumivox") + c.suffix);

  // The data folder's value is read from and written to the development key then.
  ScopedEnv data("XDG_DATA_HOME", folders / "data");
  InitDataPaths();
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Velmora Technologies\\Internal\\Development\\Lumivox", "DataPath"),
            folders / "data/Velmora Technologies/Lumivox/");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Velmora Technologies\\Lumivox", "DataPath"), "<no key>");
}

// A plain test without the fixture. The list holds one entry per letter, and Objects(i) holds that
// letter's code as a pointer-sized integer, e.g. index 0 holds 'A' and 25 holds 'Z'; the entry for
// C reads differently from the others. Freeing sets the global back to null.
TEST(HotKeyHelpTexts, TwentySixLettersWithTheirCodes) {
  InitHotKeyHelpTexts();
  ASSERT_TRUE(HotKeyHelpTexts);
  ASSERT_EQ(HotKeyHelpTexts->Count(), 26);
  EXPECT_EQ(HotKeyHelpTexts->Strings(0), "Hold down 'Ctrl C' and tap A");
  EXPECT_EQ(HotKeyHelpTexts->Strings(2), "Hold down 'Ctrl' and tap C twice");
  EXPECT_EQ(HotKeyHelpTexts->Strings(25), "Hold down 'Ctrl C' and tap Z");
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(HotKeyHelpTexts->Objects(i)), 'A' + i);
  FreeHotKeyHelpTexts();
  EXPECT_FALSE(HotKeyHelpTexts);
}

}  // namespace
