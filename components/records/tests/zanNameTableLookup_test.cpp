// The name-library binding against the real libpellix.so, copied into a scratch common folder
// with its trusted digest in a scratch registry.
#include "components/records/zanNameTableLookup.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "components/base/text/kvrStrUtils.h"
#include "platform/digest.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

// If the file can't be opened, the result is an empty string, which SetUp's ASSERT catches.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Renders the digest as uppercase hex, high nibble first: byte 0xA5 becomes "A5". Trust stores
// digests in this form.
std::string HexSHA256(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : digest::SHA256(bytes)) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// RTLD_NOLOAD returns a handle only if the library is already mapped and never loads it. The
// dlclose drops the reference the probe added, so the check itself never keeps the library loaded.
bool IsLoaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class NameTableLookup : public ::testing::Test {
protected:
  // Copies the built library into the scratch common folder, writes that folder as the Common
  // value, and records the copy's digest through Trust, so loading has a file and a matching
  // digest to check.
  void SetUp() override {
    mainthread::InitMainThread();
    library = ReadAll(PELLIX_LIBRARY_PATH);
    ASSERT_FALSE(library.empty());
    ostest::WriteFile(common / "libpellix.so", library);
    WriteMachine("Software\\Velmora Technologies", "Common", common.path());
    Trust("libpellix.so", HexSHA256(library));
  }
  // Unloads the library and ends the lookup module, so every test starts unbound.
  void TearDown() override {
    UnloadNameLookupLibrary();
    DoneNameTableLookup();
  }
  void WriteMachine(const std::string& key, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
  }
  void Trust(const std::string& file, const std::string& digest) {
    WriteMachine("Software\\Velmora Technologies\\Trusted Libraries", file, digest);
  }

  TempDir registry, common;
  // Declared after registry, so registry.path() already exists when the environment variable is
  // set for the fixture's lifetime.
  ScopedEnv registryDir{"VELMORA_REGISTRY_DIR", registry.path()};
  std::string library;
};

TEST_F(NameTableLookup, BindsLooksUpAndRebindsAfterTheReleaseMessage) {
  EnsureNameLookupLoaded();
  ASSERT_NE(GetNameLookupLibraryHandle(), nullptr);
  EXPECT_TRUE(IsLoaded(common / "libpellix.so"));

  std::int32_t a = -7, b = -7, c = -7, d = -7;
  ASSERT_TRUE(LookupNameInTable("john", a, b, c, d));
  EXPECT_GE(c, 33);  // a first name
  // Saved so the lookup after rebinding can be compared with the first one.
  const std::int32_t values[] = {a, b, c, d};

  // Misses leave the outputs as they were.
  struct Miss { const char* name; } misses[] = {{""}, {"John"}, {"jo2n"}, {"jos\xe9"}, {"j."}, {"qqqqxzqqq"}};
  // The misses cover an empty name, a capital letter, a digit, a high byte, punctuation and an
  // unknown name. Presetting 1 to 4 shows that a miss writes no output.
  for (const Miss& m : misses) {
    std::int32_t w = 1, x = 2, y = 3, z = 4;
    EXPECT_FALSE(LookupNameInTable(m.name, w, x, y, z)) << m.name;
    EXPECT_EQ((std::vector<int>{w, x, y, z}), (std::vector<int>{1, 2, 3, 4})) << m.name;
  }
  std::int32_t w = 0, x = 0, y = 0, z = 0;
  EXPECT_FALSE(LookupNameInTable(std::string(31, 'q'), w, x, y, z));

  // The registered message lets the library go; the next lookup binds it again.
  mainthread::PostMainWindowMessage(mainthread::RegisterWindowMessage("PellixRelease"));
  mainthread::ProcessPending();
  EXPECT_EQ(GetNameLookupLibraryHandle(), nullptr);
  EXPECT_FALSE(IsLoaded(common / "libpellix.so"));
  ASSERT_TRUE(LookupNameInTable("john", a, b, c, d));
  EXPECT_NE(GetNameLookupLibraryHandle(), nullptr);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>(values, values + 4)));
}

TEST_F(NameTableLookup, ReleaseFromAnotherUserIsRefused) {
  EnsureNameLookupLoaded();
  const unsigned msg = mainthread::RegisterWindowMessage("PellixRelease");
  // The same message dispatched under another user id is refused and the handle stays. The
  // process's own id is accepted.
  EXPECT_FALSE(mainthread::DispatchMainWindowMessageFrom(geteuid() + 1, msg));
  EXPECT_NE(GetNameLookupLibraryHandle(), nullptr);
  EXPECT_TRUE(mainthread::DispatchMainWindowMessageFrom(geteuid(), msg));
  EXPECT_EQ(GetNameLookupLibraryHandle(), nullptr);
}

TEST_F(NameTableLookup, WrongDigestRefusesTheLoad) {
  // Replaces the recorded digest with one that does not match the file. Loading then throws, the
  // file is not left mapped, and later lookups throw rather than return false.
  Trust("libpellix.so", std::string(64, '0'));
  try {
    EnsureNameLookupLoaded();
    FAIL() << "bound an untrusted library";
  } catch (const ENameLookupError& e) {
    EXPECT_STREQ(e.what(), "Failed to load Pellix.dll");
  }
  EXPECT_FALSE(IsLoaded(common / "libpellix.so"));
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_THROW(LookupNameInTable("john", a, b, c, d), ENameLookupError);
}

TEST_F(NameTableLookup, NoTrustedValueRefusesTheLoad) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies\\Trusted Libraries", false));
  reg.DeleteValue("libpellix.so");
  // With the digest value removed, loading throws and IsTrustedLibraryFile reports false.
  EXPECT_THROW(EnsureNameLookupLoaded(), ENameLookupError);
  EXPECT_FALSE(IsTrustedLibraryFile(common / "libpellix.so"));
}

TEST_F(NameTableLookup, ReleaseWaitsForALookupUnderWay) {
  EnsureNameLookupLoaded();
  std::atomic<bool> stop{false};
  std::atomic<int> lookups{0}, failures{0};
  // One thread looks up repeatedly while the main thread releases 20 times, each after at least 5
  // more lookups. Any false result or exception counts as a failure, so a release must not unload
  // during a lookup.
  std::thread capture([&] {
    while (!stop) {
      std::int32_t a, b, c, d;
      try {
        if (!LookupNameInTable("mary", a, b, c, d)) ++failures;
      } catch (...) {
        ++failures;
      }
      ++lookups;
    }
  });
  const unsigned msg = mainthread::RegisterWindowMessage("PellixRelease");
  for (int i = 0; i < 20; ++i) {
    while (lookups < i * 5) std::this_thread::yield();
    mainthread::PostMainWindowMessage(msg);
    mainthread::ProcessPending();
  }
  stop = true;
  capture.join();
  EXPECT_EQ(failures, 0);
  EXPECT_GT(lookups, 0);
}

TEST_F(NameTableLookup, AlternateTablesAreOpenedOnceAndOnlyWhenTrusted) {
  ostest::WriteFile(common / "libaltnames.so", library);
  Trust("libaltnames.so", HexSHA256(library));
  // Opening the same path again, even padded with spaces, returns the same node.
  TNameTableNode* node = OpenAlternateNameTable(common / "libaltnames.so");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Path, common / "libaltnames.so");
  EXPECT_EQ(OpenAlternateNameTable("  " + (common / "libaltnames.so") + " "), node);
  EXPECT_EQ(GetAlternateNameTable(common / "AltNames.dll"), node);  // the Windows name of the same file
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_TRUE(LookupNameInNode(node, "john", a, b, c, d));

  // A missing file or an empty path yields nullptr.
  EXPECT_EQ(OpenAlternateNameTable(common / "libmissing.so"), nullptr);
  EXPECT_EQ(OpenAlternateNameTable(""), nullptr);

  // Untrusted: a wrong digest, or a file outside the program's folders.
  ostest::WriteFile(common / "libbadnames.so", library);
  Trust("libbadnames.so", std::string(64, 'a'));
  EXPECT_EQ(OpenAlternateNameTable(common / "libbadnames.so"), nullptr);
  TempDir elsewhere;
  ostest::WriteFile(elsewhere / "libaltnames.so", library);
  EXPECT_EQ(OpenAlternateNameTable(elsewhere / "libaltnames.so"), nullptr);
  // A link in the common folder that points outside it is refused even with a matching digest.
  ASSERT_EQ(symlink((elsewhere / "libaltnames.so").c_str(), (common / "liblinked.so").c_str()), 0);
  Trust("liblinked.so", HexSHA256(library));
  EXPECT_EQ(OpenAlternateNameTable(common / "liblinked.so"), nullptr);

  // Releases the opened tables, which must unmap the alternate library.
  FreeAlternateNameTables();
  EXPECT_FALSE(IsLoaded(common / "libaltnames.so"));
}

}  // namespace
