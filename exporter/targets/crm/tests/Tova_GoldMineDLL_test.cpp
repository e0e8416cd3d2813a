// GoldMine's API library: found in the system directory only, its entry points bound by name,
// the login through the API or the BDE call and the texts of the login's codes.
#include "exporter/targets/crm/Tova_GoldMineDLL.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "goldminestub/GoldMineTestSupport.h"
#include "platform/fileutils.h"
#include "testing/support/os_test_helpers.h"

namespace goldmine_dll_test {

using goldmine_test::ErrorOf;
using goldmine_test::StubMarker;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;

TEST(GoldMineDLL, BindsTheNewestLibraryOfTheSystemDirectory) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  // stub, file name
    int version;
    std::string error;
  } cases[] = {
      {"version 8 before 6", {{GOLDMINE_STUB_V6, "libgm6s32.so"}, {GOLDMINE_STUB_V8, "libgm8s32.so"}}, 8, ""},
      {"version 7, name in other case", {{GOLDMINE_STUB_V7, "LIBGM7S32.SO"}}, 7, ""},
      {"version 6 without the API pair", {{GOLDMINE_STUB_V6, "libgm6s32.so"}}, 6, ""},
      {"one entry point missing", {{GOLDMINE_STUB_NOSEEK, "libgm8s32.so"}}, 0,
       "GoldMine: Function \"GMW_DB_Seek\" can't be located"},
      {"no library", {}, 0, "Can't connect to GoldMine!"},
      {"the version 6 name on a library lacking the API pair is no version 7",
       {{GOLDMINE_STUB_V6, "libgm7s32.so"}}, 0, "GoldMine: Function \"GMW_LoadAPI\" can't be located"},
  };
  for (const Case& c : cases) {
    ostest::TempDir dir;
    std::vector<std::unique_ptr<TInstalledStub>> stubs;
    for (const auto& [stub, name] : c.files) stubs.push_back(std::make_unique<TInstalledStub>(stub, dir.path(), name));
    if (!c.error.empty()) {
      EXPECT_EQ(ErrorOf([&] { TGoldMineDLL dll(dir.path()); }), c.error) << c.what;
      continue;
    }
    TGoldMineDLL dll(dir.path());
    EXPECT_EQ(dll.Version, c.version) << c.what;
    EXPECT_EQ(StubMarker(dll.Module), c.version) << c.what;
    EXPECT_EQ(dll.LibraryName, stubs.back()->Path) << c.what;
    EXPECT_FALSE(dll.Loaded);
    EXPECT_EQ(dll.GMW_LoadAPI != nullptr, c.version > 6) << c.what;
    EXPECT_EQ(dll.Procs[GoldMineEntryPointCount - 1] != nullptr, c.version > 6) << c.what;
    for (int i = 0; i < 52; ++i) EXPECT_NE(dll.Procs[i], nullptr) << GoldMineEntryPointNames[i];
    EXPECT_EQ(dll.GetProc("GMW_DB_Seek"), dll.Procs[22]);
    EXPECT_EQ(ErrorOf([&] { dll.GetProc("GMW_NoSuchCall"); }), "GoldMine: Function \"GMW_NoSuchCall\" can't be located");
  }
  EXPECT_EQ(ErrorOf([] { TGoldMineDLL dll(""); }), "Can't connect to GoldMine!");
}

// A folder of its own with the stub of version 8 (with the API pair) or of version 6 (without)
// answering from a table fake, and the DLL bound from there.
struct TVersionDLL {
  explicit TVersionDLL(bool Api)
      : stub(Api ? GOLDMINE_STUB_V8 : GOLDMINE_STUB_V6, dir.path(), Api ? "libgm8s32.so" : "libgm6s32.so", &fake),
        dll(dir.path()) {}
  ostest::TempDir dir;
  TTableFake fake;
  TInstalledStub stub;
  TGoldMineDLL dll;
};

// Above version 6 the login is the API's, else the BDE's; the five texts go in their order, and
// the logout matches the login.
TEST(GoldMineDLL, LoadAndUnloadUseTheCallsOfTheVersion) {
  for (const bool api : {true, false}) {
    TVersionDLL version(api);
    TTableFake& fake = version.fake;
    TGoldMineDLL& dll = version.dll;
    dll.Unload();  // not logged in: nothing
    EXPECT_EQ(fake.UnloadAPICalls + fake.UnloadBDECalls, 0);
    dll.Load("/gm/", "MSSQL:Sales", "/gm/common", "JOHN", "secret");
    EXPECT_TRUE(dll.Loaded);
    EXPECT_EQ(fake.LoadAPICalls.load(), api ? 1 : 0);
    EXPECT_EQ(fake.LoadBDECalls.load(), api ? 0 : 1);
    EXPECT_EQ(fake.LastSysDir + "|" + fake.LastGoldDir + "|" + fake.LastCommonDir + "|" + fake.LastUser + "|" +
                  fake.LastPassword,
              "/gm/|MSSQL:Sales|/gm/common|JOHN|secret");
    dll.Unload();
    EXPECT_FALSE(dll.Loaded);
    EXPECT_EQ(fake.UnloadAPICalls.load(), api ? 1 : 0);
    EXPECT_EQ(fake.UnloadBDECalls.load(), api ? 0 : 1);
  }
}

TEST(GoldMineDLL, FailedLoginsRaiseTheirTexts) {
  struct Case {
    int code;
    std::string api, bde;
  } cases[] = {
      {-1, "GoldMine: failed to load API", "GoldMine: failed to load BDE"},
      {-2, "GoldMine: Cannot find license file", ""},
      {-3, "GoldMine: Cannot load license file", ""},
      {-4, "GoldMine: Invalid username or password", ""},
      {-5, "GoldMine: Invalid GoldDir", ""},
      {-6, "GoldMine: Invalid CommonDir", ""},
      {-7, "GoldMine: Failed to allocate the needed TLS slot", ""},
      {-8, "GoldMine: General failure", ""},
      {-9, "GoldMine: No access to specified contact set for this user", ""},
      {-10, "", ""},
      {0, "", ""},
      {1, "", ""},
  };
  for (const bool api : {true, false}) {
    TVersionDLL version(api);
    TTableFake& fake = version.fake;
    TGoldMineDLL& dll = version.dll;
    for (const Case& c : cases) {
      fake.LoginCode = c.code;
      const std::string expected = api || c.bde.empty() ? c.api : c.bde;
      EXPECT_EQ(ErrorOf([&] { dll.Load("/gm/", "/gm/GMBase", "/gm/GMBase", "U", "P"); }), expected) << c.code;
      EXPECT_EQ(dll.Loaded, expected.empty()) << c.code;
      dll.Unload();
    }
  }
}

// A field is read into 101 bytes handed over as 100: the text up to its first zero, trimmed.
TEST(GoldMineDLL, FieldsAreReadIntoABufferOfAHundredBytes) {
  ostest::TempDir dir;
  TTableFake fake;
  const std::string longText = "  " + std::string(120, 'x');
  fake.Tables["SPFILES"] = {{{"DIRNAME", " Sales  "}, {"DIRPATH", longText}}};
  TInstalledStub stub(GOLDMINE_STUB_V8, dir.path(), "libgm8s32.so", &fake);
  TGoldMineDLL dll(dir.path());
  const int32_t table = dll.GMW_DB_Open("SPFiles");
  ASSERT_NE(table, 0);
  ASSERT_NE(dll.GMW_DB_Top(table), 0);
  std::string text;
  EXPECT_GT(GoldMineReadField(dll, table, "DIRNAME", text), 0);
  EXPECT_EQ(text, "Sales");
  GoldMineReadField(dll, table, "DIRPATH", text);
  EXPECT_EQ(text, std::string(98, 'x'));
  EXPECT_LT(GoldMineReadField(dll, table, "DRIVER", text), 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(dll.GMW_DB_Skip(table, 1), 0);
  dll.GMW_DB_Close(table);
}

// A library of GoldMine's name in the working folder or on the search path is never loaded:
// the loader reads the search path when a program starts, so this runs in a fresh copy of the
// test program with the planted library's folder as working folder and on LD_LIBRARY_PATH.
TEST(GoldMineDLL, OnlyTheSystemDirectoryIsSearched) {
  const char* sysDir = getenv("VELMORA_GOLDMINE_SYSDIR");
  if (!sysDir) {
    ostest::TempDir planted, sys, empty;
    TInstalledStub marker(GOLDMINE_STUB_MARKER, planted.path(), "libgm8s32.so");
    TInstalledStub markerOld(GOLDMINE_STUB_MARKER, planted.path(), "libgm7s32.so");
    TInstalledStub v7(GOLDMINE_STUB_V7, sys.path(), "libgm7s32.so");
    for (const std::string& dir : {sys.path(), empty.path()}) {
      const int rc = ostest::RunChild([&] {
        setenv("VELMORA_GOLDMINE_SYSDIR", dir.c_str(), 1);
        setenv("LD_LIBRARY_PATH", planted.path().c_str(), 1);
        if (chdir(planted.path().c_str()) != 0) return 126;
        char filter[] = "--gtest_filter=GoldMineDLL.OnlyTheSystemDirectoryIsSearched";
        char* argv[] = {const_cast<char*>("exporter_targets_crm_tests"), filter, nullptr};
        execv("/proc/self/exe", argv);
        return 127;
      });
      EXPECT_EQ(rc, 0) << "the run with a planted library failed for " << dir;
    }
    return;
  }
  // The planted library loads by bare name here, so the search path does hold it.
  dynlib::ModuleHandle bare = dynlib::LoadLibrary("GM8S32.DLL");
  ASSERT_NE(bare, nullptr) << dynlib::LastErrorText();
  EXPECT_EQ(StubMarker(bare), 99);
  dynlib::FreeLibrary(bare);
  if (fileutils::FileExists(std::string(sysDir) + "/libgm7s32.so")) {
    TGoldMineDLL dll(sysDir);
    EXPECT_EQ(dll.Version, 7);
    EXPECT_EQ(StubMarker(dll.Module), 7);
    EXPECT_EQ(dll.LibraryName, std::string(sysDir) + "/libgm7s32.so");
  } else {
    EXPECT_EQ(ErrorOf([&] { TGoldMineDLL dll(sysDir); }), "Can't connect to GoldMine!");
  }
}

}  // namespace goldmine_dll_test
