#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/support/os_test_helpers.h"

namespace {

using AddFn = int (*)(int, int);
using OwnResourceFn = const void* (*)(const char*, const char*, std::size_t*);

using ostest::ReadFile;

// The module's own mapped range, to tell a pointer into the image from a copy.
bool PointsIntoModule(dynlib::ModuleHandle module, const void* p) {
  dynlib::ModuleHandle owner = dynlib::ModuleOfAddress(p);
  if (!owner) return false;
  bool same = owner == module;
  dynlib::FreeLibrary(owner);
  return same;
}

class ModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    module = dynlib::LoadLibrary(VELMORA_TEST_MODULE);
    ASSERT_NE(module, nullptr) << dynlib::LastErrorText();
  }
  void TearDown() override {
    if (module) {
      EXPECT_TRUE(dynlib::FreeLibrary(module));
    }
  }
  dynlib::ModuleHandle module = nullptr;
};

}  // namespace

TEST(DynLib, WindowsNamesMapToLinuxFiles) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"Pellix32.dll", "libpellix32.so"},
      {"Pellix.dll", "libpellix.so"},
      {"Dornap32.dll", "libdornap32.so"},
      {"Dravik.dll", "libdravik.so"},
      {"PELLIX.DLL", "libpellix.so"},
      {"/opt/velmora/common/Pellix32.dll", "/opt/velmora/common/libpellix32.so"},
      {"VelmoraTestMod.dll", "libvelmoratestmod.so"},
      {"libz.so.1", "libz.so.1"},
      {"/usr/lib/libfoo.so", "/usr/lib/libfoo.so"},
      {".dll", ".dll"},
  };
  for (const auto& c : cases) EXPECT_EQ(dynlib::LinuxLibraryName(c.in), c.out) << c.in;
}

TEST_F(ModuleTest, ResolvesAnExportAndFreesTheModule) {
  auto add = reinterpret_cast<AddFn>(dynlib::GetProcAddress(module, "velmora_test_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 40), 42);
  EXPECT_EQ(dynlib::GetProcAddress(module, "no_such_export"), nullptr);
  EXPECT_FALSE(dynlib::LastErrorText().empty());
}

// The loader reads the search path (LD_LIBRARY_PATH) when a program starts, so the load runs
// in a fresh copy of this program started with the test modules' folder on it. A run path
// compiled into the test program would not do everywhere: the loader takes the run path of
// the object that calls dlopen, which under AddressSanitizer is the sanitizer's own library.
TEST(DynLib, BareWindowsNameGoesThroughTheSearchPath) {
  if (!getenv("VELMORA_TEST_SEARCH_PATH_RUN")) {
    std::string folder = VELMORA_TEST_MODULE;
    folder.erase(folder.rfind('/'));
    const int rc = ostest::RunChild([&] {
      setenv("VELMORA_TEST_SEARCH_PATH_RUN", "1", 1);
      setenv("LD_LIBRARY_PATH", folder.c_str(), 1);
      char filter[] = "--gtest_filter=DynLib.BareWindowsNameGoesThroughTheSearchPath";
      char* argv[] = {const_cast<char*>("platform_tests"), filter, nullptr};
      execv("/proc/self/exe", argv);
      return 127;
    });
    EXPECT_EQ(rc, 0) << "the run with the modules' folder on the search path failed";
    return;
  }
  dynlib::ModuleHandle module = dynlib::LoadLibrary("VelmoraTestMod.dll");
  ASSERT_NE(module, nullptr) << dynlib::LastErrorText();
  EXPECT_NE(dynlib::GetProcAddress(module, "velmora_test_add"), nullptr);
  // The same image as loaded by its path.
  dynlib::ModuleHandle byPath = dynlib::LoadLibrary(VELMORA_TEST_MODULE);
  EXPECT_EQ(byPath, module);
  EXPECT_TRUE(dynlib::FreeLibrary(byPath));
  EXPECT_TRUE(dynlib::FreeLibrary(module));
}

TEST(DynLib, MissingLibraryFailsWithAReason) {
  EXPECT_EQ(dynlib::LoadLibrary("NoSuchVelmoraLibrary.dll"), nullptr);
  EXPECT_NE(dynlib::LastErrorText().find("libnosuchvelmoralibrary.so"), std::string::npos) << dynlib::LastErrorText();
  EXPECT_EQ(dynlib::LoadLibrary(""), nullptr);
  EXPECT_EQ(dynlib::GetProcAddress(nullptr, "velmora_test_add"), nullptr);
  EXPECT_FALSE(dynlib::FreeLibrary(nullptr));
}

TEST_F(ModuleTest, ResourceIsFoundByNameAndTypeAndPointsIntoTheImage) {
  const std::string expected = ReadFile(std::string(getenv("VELMORA_TEST_DATA")) + "/greeting.txt");
  ASSERT_FALSE(expected.empty());
  // Names and types compare without regard to case, as resource names do.
  dynlib::ResourceHandle res = dynlib::FindResource(module, "greeting", "Text");
  ASSERT_NE(res, nullptr);
  ASSERT_EQ(dynlib::SizeofResource(module, res), expected.size());
  dynlib::ResourceHandle loaded = dynlib::LoadResource(module, res);
  const void* data = dynlib::LockResource(loaded);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, expected.data(), expected.size()), 0);
  EXPECT_TRUE(PointsIntoModule(module, data));
  dynlib::FreeResource(loaded);
}

TEST_F(ModuleTest, ResourceOfTheOtherTypeOrNameIsNotFound) {
  EXPECT_NE(dynlib::FindResource(module, "NAMEDB", "NAMETREE"), nullptr);
  EXPECT_EQ(dynlib::FindResource(module, "NAMEDB", "TEXT"), nullptr);
  EXPECT_EQ(dynlib::FindResource(module, "GREETING", "NAMETREE"), nullptr);
  EXPECT_EQ(dynlib::FindResource(module, "NAMED", "NAMETREE"), nullptr);
  EXPECT_EQ(dynlib::FindResource(nullptr, "NAMEDB", "NAMETREE"), nullptr);
  EXPECT_EQ(dynlib::SizeofResource(module, nullptr), 0u);
  EXPECT_EQ(dynlib::LockResource(nullptr), nullptr);
}

TEST_F(ModuleTest, EmptyResourceHasSizeZero) {
  dynlib::ResourceHandle res = dynlib::FindResource(module, "EMPTY", "TEXT");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(dynlib::SizeofResource(module, res), 0u);
}

TEST_F(ModuleTest, LibraryFindsTheResourceOfItsOwnImage) {
  auto own = reinterpret_cast<OwnResourceFn>(dynlib::GetProcAddress(module, "velmora_test_own_resource"));
  ASSERT_NE(own, nullptr);
  std::size_t size = 0;
  const auto* data = static_cast<const unsigned char*>(own("NAMEDB", "NAMETREE", &size));
  const std::string expected = ReadFile(std::string(getenv("VELMORA_TEST_DATA")) + "/tiny.nametree");
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(std::memcmp(data, expected.data(), size), 0);
  EXPECT_EQ(data, dynlib::LockResource(dynlib::FindResource(module, "NAMEDB", "NAMETREE")));
}

TEST(DynLib, ResourcesOfADependencyAreNotTheModulesOwn) {
  // The plain module links the test module, so dlsym on it would reach the test module's
  // resource table; only the module's own image counts.
  dynlib::ModuleHandle plain = dynlib::LoadLibrary(VELMORA_TEST_PLAIN_MODULE);
  ASSERT_NE(plain, nullptr) << dynlib::LastErrorText();
  EXPECT_NE(dynlib::GetProcAddress(plain, "velmora_plain_twice"), nullptr);
  EXPECT_EQ(dynlib::FindResource(plain, "GREETING", "TEXT"), nullptr);
  EXPECT_TRUE(dynlib::FreeLibrary(plain));
}
