/*
 * Tests the download of the name library: byte-size texts, the checks that make an installed
 * library usable, and EnsureNameLibrary's path from the update index to the installed file. That
 * path runs against a loopback HTTP server serving an INI index and a zlib-compressed library. The
 * fixture points the common folder registry value and TMP/XDG_RUNTIME_DIR at temporary folders,
 * trusts the V1 bytes, and collects warnings and errors in vectors. Other tests cover the named
 * mutex and the published title that stop two programs downloading at once, the choice of the
 * updater folder via updater.ini, and InflateFile's stream checks.
 */
#include "capture/app/zanPellixDownloader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/zanHTTPDownloadSupport.h"
#include "components/records/KovraCommon.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "platform/digest.h"
#include "platform/fileutils.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "platform/sysobjects.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Lower-case hex of the SHA-256, high nibble first, so the byte 0xA3 becomes "a3". The trust
// values are written in this form.
std::string HexSHA256(const std::string& Bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string S;
  for (std::uint8_t B : digest::SHA256(Bytes)) {
    S += kDigits[B >> 4];
    S += kDigits[B & 15];
  }
  return S;
}

// compress() writes a zlib stream into a buffer sized by compressBound. Size then holds the bytes
// actually written, and the buffer is cut to that. EXPECT is used rather than ASSERT because the
// function returns a value.
std::string Deflate(const std::string& Bytes) {
  uLongf Size = compressBound(Bytes.size());
  std::string Out(Size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(Bytes.data()),
                     Bytes.size()),
            Z_OK);
  Out.resize(Size);
  return Out;
}

void WriteMachine(const std::string& Key, const std::string& Name, const std::string& Value) {
  TRegistry Reg;
  Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(Reg.OpenKey(Key, true));
  Reg.WriteString(Name, Value);
}

// The value's name is the library's file name and its data is the digest to compare against.
void Trust(const std::string& File, const std::string& Digest) {
  WriteMachine("Software\\Velmora Technologies\\Trusted Libraries", File, Digest);
}

// The warning text is the other program's name followed by this text.
const std::string kBusyText =
    " is currently downloading updates that are also needed by this application.  Please wait "
    "until it is finished, then restart this application.";

TEST(HTTPDownloadTexts, ByteSizesAndProgress) {
  struct {
    std::uint32_t N;
    const char* Text;
  } const Cases[] = {{0, "0 bytes"},          {1023, "1023 bytes"},  {1024, "1.0 K"},
                     {1048575, "1024.0 K"},   {1048576, "1.00 M"},   {1073741823, "1024.00 M"},
                     {1073741824, "1.00 G"},  {4294967295u, "4.00 G"}};
  for (const auto& Case : Cases) EXPECT_EQ(FormatByteSize(Case.N), Case.Text) << Case.N;
  EXPECT_EQ(FormatProgressText(512, 2048), "512 bytes of 2.0 K");
}

class PellixDownload : public ::testing::Test {
protected:
  // The two library builds come from paths fixed at build time. Only V1's digest is trusted for
  // libpellix.so. The message sinks capture this fixture, so TearDown removes them.
  void SetUp() override {
    mainthread::InitMainThread();
    V1 = ostest::ReadFile(TEST_PELLIX_V1_PATH);
    V0 = ostest::ReadFile(TEST_PELLIX_V0_PATH);
    ASSERT_FALSE(V1.empty());
    ASSERT_FALSE(V0.empty());
    WriteMachine("Software\\Velmora Technologies", "Common", Common.path());
    Trust("libpellix.so", HexSHA256(V1));
    Trust("libpellix32.so", "");
    SetPellixDownloaderMessages({[this](const std::string& T) { Warnings.push_back(T); },
                                 [this](const std::string& T) { Errors.push_back(T); }});
    // An empty handler is installed so downloads are not intercepted unless a test sets its own
    // handler.
    SetDownloadWithProgressHandler({});
    SetPellixDownloaderTitle("Lumivox");
  }
  void TearDown() override {
    SetPellixDownloaderMessages({});
    SetDownloadWithProgressHandler({});
  }

  // The update index and the compressed library on a loopback server.
  void Serve(const std::string& Library, int LibraryStatus = 200) {
    Server.Get("/updater.info", [this](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& Res) {
      Res.Body = "[Pellix]\r\nURL=" + Server.Url("/files/pellix.in") + "\r\n";
    });
    Server.Serve("/files/pellix.in", Deflate(Library), "application/octet-stream", LibraryStatus);
    Server.Start();
    WriteMachine(kWebAddressesKey, "UpdateServer", Server.Url("/"));
  }

  // Returns empty when no library is installed.
  std::string Installed() const {
    const std::string Path = Common / "libpellix.so";
    return fileutils::FileExists(Path) ? ostest::ReadFile(Path) : std::string();
  }

  // Temp must be declared before Tmp and Runtime, because members are built in declaration order
  // and those two read Temp.path().
  ostest::TempDir Common;
  ostest::TempDir Temp;
  ostest::ScopedEnv Tmp{"TMP", Temp.path()};
  ostest::ScopedEnv Runtime{"XDG_RUNTIME_DIR", Temp.path()};
  testsupport::TLoopbackHttpServer Server;
  std::string V1, V0;
  std::vector<std::string> Warnings, Errors;
};

// V0 fails even with its own digest trusted. V1 then fails because only V0's digest is trusted
// now. A missing file is simply not usable.
TEST_F(PellixDownload, UsableLibrariesNeedAVersionOfAtLeastOneTrustAndTheExport) {
  ostest::WriteFile(Common / "libpellix.so", V1);
  EXPECT_TRUE(IsUsableNameLibrary(Common / "libpellix.so"));
  ostest::WriteFile(Common / "libpellix.so", V0);
  Trust("libpellix.so", HexSHA256(V0));
  EXPECT_FALSE(IsUsableNameLibrary(Common / "libpellix.so"));  // major version 0
  ostest::WriteFile(Common / "libpellix.so", V1);
  EXPECT_FALSE(IsUsableNameLibrary(Common / "libpellix.so"));  // not the trusted bytes
  EXPECT_FALSE(IsUsableNameLibrary(Common / "missing.so"));
}

// A usable library under its alternative name is enough: no request reaches the server.
TEST_F(PellixDownload, ALibraryThatIsThereDownloadsNothing) {
  Serve(V1);
  // Only the alternative build, and that one usable.
  ostest::WriteFile(Common / "libpellix32.so", V1);
  Trust("libpellix32.so", HexSHA256(V1));
  EXPECT_FALSE(NameLibraryMissing());
  EXPECT_TRUE(EnsureNameLibrary());
  EXPECT_EQ(Server.RequestCount(), 0);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(PellixDownload, InstallsTheTrustedLibraryAndCleansUp) {
  Serve(V1);
  ostest::WriteFile(Common / "libpellix.so", V0);  // version 0 counts as missing
  Trust("libpellix.so", HexSHA256(V1));
  std::atomic<bool> GuardHeld{false};
  std::string PublishedTitle;
  SetPellixDownloaderTitle(std::string(70, 'T'));
  // While the download runs, the handler records whether the named mutex exists and what title is
  // published. It clears itself so it runs only once, then hands the work to DownloadWithProgress.
  // The 70-character title is published cut to 63.
  SetDownloadWithProgressHandler([&](const std::string& Url, const std::string& File, const std::string& Caption) {
    GuardHeld = sysobjects::TNamedMutex::Exists(kPellixDownloaderMutex);
    PublishedTitle = ReadDownloaderTitle();
    EXPECT_EQ(Caption, "Downloading necessary components...");
    SetDownloadWithProgressHandler({});
    return DownloadWithProgress(Url, File, "");
  });
  ASSERT_TRUE(NameLibraryMissing());
  EXPECT_TRUE(EnsureNameLibrary());
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
  EXPECT_EQ(Installed(), V1);
  EXPECT_TRUE(GuardHeld);
  EXPECT_EQ(PublishedTitle, std::string(63, 'T'));
  EXPECT_FALSE(sysobjects::TNamedMutex::Exists(kPellixDownloaderMutex));
  EXPECT_EQ(ReadDownloaderTitle(), "");
  EXPECT_FALSE(NameLibraryMissing());
  // The download folder is emptied and forgotten.
  const std::string Dir = Temp / "Velmora Updater";
  EXPECT_TRUE(fileutils::DirectoryExists(Dir));
  EXPECT_FALSE(fileutils::FileExists(Dir + "/Pellix.in"));
  EXPECT_FALSE(fileutils::FileExists(Dir + "/updater.info"));
  TkvrMemIniFile Ini;
  Ini.LoadFromFile(Common / "updater.ini");
  EXPECT_EQ(Ini.ReadString("paths", "tempdir", "<none>"), "<none>");
}

// The downloaded bytes do not match the trusted digest. Neither the library nor its ".download"
// file is left in the common folder.
TEST_F(PellixDownload, AnUntrustedDownloadIsRefusedAndNeverInstalled) {
  Serve(V1);
  Trust("libpellix.so", HexSHA256("something else"));
  EXPECT_FALSE(EnsureNameLibrary());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "Downloaded component corrupted");
  EXPECT_FALSE(fileutils::FileExists(Common / "libpellix.so"));
  EXPECT_FALSE(fileutils::FileExists(Common / ".libpellix.so.download"));
}

TEST_F(PellixDownload, AStreamThatIsNoZlibDataIsCorrupted) {
  Server.Get("/updater.info", [this](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& Res) {
    Res.Body = "[Pellix]\r\nURL=" + Server.Url("/files/pellix.in") + "\r\n";
  });
  // The raw library is served without compression, so inflating fails and the result reads as
  // corruption.
  Server.Serve("/files/pellix.in", V1);  // not compressed
  Server.Start();
  WriteMachine(kWebAddressesKey, "UpdateServer", Server.Url("/"));
  EXPECT_FALSE(EnsureNameLibrary());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "Downloaded component corrupted");
  EXPECT_FALSE(fileutils::FileExists(Common / "libpellix.so"));
}

TEST_F(PellixDownload, CancelEndsSilently) {
  Serve(V1);
  // Returning false cancels. A cancel raises no message and still releases the mutex.
  SetDownloadWithProgressHandler([](const std::string&, const std::string&, const std::string&) { return false; });
  EXPECT_FALSE(EnsureNameLibrary());
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Warnings.empty());
  EXPECT_FALSE(sysobjects::TNamedMutex::Exists(kPellixDownloaderMutex));
}

TEST_F(PellixDownload, FailedDownloadsShowTheirError) {
  Serve(V1, 404);
  EXPECT_FALSE(EnsureNameLibrary());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("404"), std::string::npos) << Errors[0];
  EXPECT_FALSE(fileutils::FileExists(Common / "libpellix.so"));
}

// Nothing serves /updater.info, so the error names the index URL and the library is never
// requested.
TEST_F(PellixDownload, AnIndexThatCannotBeDownloadedStopsThere) {
  Server.Serve("/other", "x");
  Server.Start();
  WriteMachine(kWebAddressesKey, "UpdateServer", Server.Url("/"));
  EXPECT_FALSE(EnsureNameLibrary());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "The update index could not be downloaded from " + Server.Url("/updater.info"));
  EXPECT_FALSE(fileutils::FileExists(Common / "libpellix.so"));
}

TEST_F(PellixDownload, AnotherProgramsDownloadIsNamedAndNothingDownloads) {
  Serve(V1);
  struct {
    std::string Published;  // the title file's bytes; empty: none
    std::string Named;
  } const Cases[] = {
      {std::string(1, char(10)) + "Gopher Sky", "Gopher Sky"},
      {std::string(1, char(200)) + std::string(80, 'x'), std::string(63, 'x')},
      {"", "Another Velmora application"},
  };
  for (const auto& Case : Cases) {
    Warnings.clear();
    // Another holder of the mutex stands for a download in progress. Other is destroyed at the end
    // of each pass, so every case starts with the mutex free.
    auto Other = sysobjects::TNamedMutex::Create(kPellixDownloaderMutex);
    ASSERT_TRUE(Other);
    // The title file sits under XDG_RUNTIME_DIR, which the fixture points at Temp.
    const std::string TitleFile = Temp / "velmora/" + kPellixDownloaderTitleFile;
    if (!Case.Published.empty()) ostest::WriteFile(TitleFile, Case.Published);
    EXPECT_FALSE(EnsureNameLibrary());
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_EQ(Warnings[0], Case.Named + kBusyText);
    EXPECT_TRUE(Errors.empty());
    std::remove(TitleFile.c_str());
  }
  EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(PellixDownload, ADownloadInAnotherProcessIsNamedByItsTitle) {
  Serve(V1);
  ostest::Gate Ready, Release;
  // The child holds the mutex inside its handler until Release. Its EnsureNameLibrary then sees a
  // cancel and exits with 0. Its 77-character title shows up in the parent's warning cut to 63.
  const pid_t Child = ostest::StartChild([&] {
    SetPellixDownloaderTitle("Velmora Exporter " + std::string(60, 'x'));
    SetDownloadWithProgressHandler([&](const std::string&, const std::string&, const std::string&) {
      Ready.Signal();
      Release.Wait();
      return false;
    });
    return EnsureNameLibrary() ? 1 : 0;
  });
  ASSERT_TRUE(Ready.Wait());
  EXPECT_FALSE(EnsureNameLibrary());
  Release.Signal();
  EXPECT_EQ(ostest::WaitChild(Child), 0);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_EQ(Warnings[0], ("Velmora Exporter " + std::string(60, 'x')).substr(0, 63) + kBusyText);
  // Once the other program is done, this one may download.
  EXPECT_FALSE(sysobjects::TNamedMutex::Exists(kPellixDownloaderMutex));
  EXPECT_TRUE(EnsureNameLibrary());
  EXPECT_EQ(Installed(), V1);
}

TEST_F(PellixDownload, WithoutACommonFolderTheProgramEnds) {
  WriteMachine("Software\\Velmora Technologies", "Common", Common / "missing");
  // The common folder can still be found some other way than this value; if it is, the test cannot
  // reach the error and skips.
  if (!GetCommonFilesDir().empty()) GTEST_SKIP() << "this machine has a common folder";
  EXPECT_FALSE(EnsureNameLibrary());
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "Velmora common directory not found");
}

TEST_F(PellixDownload, TheDownloadFolderComesFromUpdaterIni) {
  ostest::TempDir Chosen;
  ostest::WriteFile(Common / "updater.ini", "[paths]\r\ntempdir=" + Chosen.path() + "\r\n");
  // A stored folder that exists is used as written, with "/" appended.
  EXPECT_EQ(GetUpdaterTempDir(), Chosen.path() + "/");
  // A folder that is gone: the temporary folder's, written back.
  ostest::WriteFile(Common / "updater.ini", "[paths]\r\ntempdir=" + Chosen.path() + "/gone\r\n[other]\r\nkey=1\r\n");
  // A stored folder that is gone is replaced by the updater folder under TMP, and that is written
  // back. Other sections of the file survive both this write and ClearUpdaterTempDir.
  EXPECT_EQ(GetUpdaterTempDir(), Temp.path() + "/Velmora Updater/");
  TkvrMemIniFile Ini;
  Ini.LoadFromFile(Common / "updater.ini");
  EXPECT_EQ(Ini.ReadString("paths", "tempdir", ""), Temp.path() + "/Velmora Updater");
  EXPECT_EQ(Ini.ReadString("other", "key", ""), "1");
  ClearUpdaterTempDir();
  Ini.LoadFromFile(Common / "updater.ini");
  EXPECT_EQ(Ini.ReadString("paths", "tempdir", "<none>"), "<none>");
  EXPECT_EQ(Ini.ReadString("other", "key", ""), "1");
}

// The folder the index is downloaded into is the user's alone: never a folder of a shared
// temporary folder that someone else made (or linked) first, nor one that others may write.
TEST_F(PellixDownload, TheDownloadFolderIsTheUsersAlone) {
  ostest::TempDir Shared, Elsewhere;
  // The shared folder gets the mode of a system temporary folder: writable by all, with the sticky
  // bit.
  ASSERT_EQ(chmod(Shared.path().c_str(), 01777), 0);
  const std::string Updater = Shared / "Velmora Updater";
  const std::string Private = Temp / "velmora/Velmora Updater/";
  const struct {
    const char* What;
    const char* TmpVar;  // null: TMP and TEMP unset, the shared folder is TMPDIR
    std::function<void()> Prepare;
    std::function<bool(const std::string&)> Expected;
  } Cases[] = {
      {"no TMP or TEMP", nullptr, [] {}, [&](const std::string& Dir) { return Dir == Private; }},
      {"a link planted under the name", "shared",
       [&] { ASSERT_EQ(symlink(Elsewhere.path().c_str(), Updater.c_str()), 0); },
       [&](const std::string& Dir) { return Dir.rfind(Updater + "-", 0) == 0 && Dir != Updater + "/"; }},
      {"a folder of the user's open to all", "shared", [&] {
         ASSERT_EQ(mkdir(Updater.c_str(), 0700), 0);
         ASSERT_EQ(chmod(Updater.c_str(), 0777), 0);
       },
       [&](const std::string& Dir) { return Dir == Updater + "/"; }},
      {"a stored folder that others may write", "shared",
       [&] {
         ASSERT_EQ(chmod(Elsewhere.path().c_str(), 0777), 0);
         ostest::WriteFile(Common / "updater.ini", "[paths]\r\ntempdir=" + Elsewhere.path() + "\r\n");
       },
       [&](const std::string& Dir) { return Dir == Updater + "/"; }},
      {"a stored folder that is a link", "shared",
       [&] {
         ASSERT_EQ(symlink(Elsewhere.path().c_str(), (Shared / "link").c_str()), 0);
         ostest::WriteFile(Common / "updater.ini", "[paths]\r\ntempdir=" + Shared / "link" + "\r\n");
       },
       [&](const std::string& Dir) { return Dir == Updater + "/"; }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    unlink((Common / "updater.ini").c_str());
    // Each case starts from an empty shared folder, no private folder and a closed Elsewhere, so
    // earlier cases leave nothing behind.
    ASSERT_EQ(system(("rm -rf '" + Shared.path() + "'/* '" + Temp.path() + "/velmora'").c_str()), 0);
    ASSERT_EQ(chmod(Elsewhere.path().c_str(), 0700), 0);
    ostest::ScopedEnv TmpDir("TMPDIR", Shared.path());
    ostest::ScopedEnv TmpVar("TMP", Case.TmpVar ? Shared.path().c_str() : nullptr);
    ostest::ScopedEnv TempVar("TEMP", nullptr);
    Case.Prepare();
    const std::string Dir = GetUpdaterTempDir();
    EXPECT_TRUE(Case.Expected(Dir)) << Dir;
    struct stat St;
    // lstat does not follow links, so a link to a directory fails the S_ISDIR check. The folder
    // must belong to the effective user and grant nothing to group or others.
    ASSERT_EQ(lstat(Dir.c_str(), &St), 0) << Dir;
    EXPECT_TRUE(S_ISDIR(St.st_mode));
    EXPECT_EQ(St.st_uid, geteuid());
    EXPECT_EQ(St.st_mode & 077, 0u) << std::oct << St.st_mode;
    // The folder chosen is the one written back for the next run.
    TkvrMemIniFile Ini;
    Ini.LoadFromFile(Common / "updater.ini");
    EXPECT_EQ(Ini.ReadString("paths", "tempdir", "") + "/", Dir);
  }
}

// A 5000-byte round trip works. Each of the following throws EPellixDownload: a stated length of
// 4999, a stream cut in half, bytes that are not zlib, and a missing source.
TEST_F(PellixDownload, InflateChecksTheStreamAndItsLength) {
  const std::string Source = Temp / "in.z";
  const std::string Target = Temp / "out.bin";
  const std::string Bytes(5000, 'q');
  ostest::WriteFile(Source, Deflate(Bytes));
  InflateFile(Source, Target);
  EXPECT_EQ(ostest::ReadFile(Target), Bytes);
  EXPECT_THROW(InflateFile(Source, Target, 4999), EPellixDownload);
  const std::string Full = Deflate(Bytes);
  ostest::WriteFile(Source, Full.substr(0, Full.size() / 2));
  EXPECT_THROW(InflateFile(Source, Target), EPellixDownload);
  ostest::WriteFile(Source, "not zlib at all");
  EXPECT_THROW(InflateFile(Source, Target), EPellixDownload);
  EXPECT_THROW(InflateFile(Temp / "missing.z", Target), EPellixDownload);
}

}  // namespace
