#pragma once
// The real libpellix.so for the extractor's tests: copied into a scratch common folder, with its
// trusted digest in a scratch registry, so that the name lookups of the names pass answer from
// the real name database. Let go again when the object goes.
#include <gtest/gtest.h>

#include <string>

#include "components/records/zanNameTableLookup.h"
#include "platform/digest.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

inline std::string HexSHA256(const std::string& Bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : digest::SHA256(Bytes)) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

class TScratchNameLibrary {
public:
  TScratchNameLibrary() {
    mainthread::InitMainThread();
    pellix = ostest::ReadFile(PELLIX_LIBRARY_PATH);
    EXPECT_FALSE(pellix.empty()) << PELLIX_LIBRARY_PATH;
    ostest::WriteFile(common / "libpellix.so", pellix);
    WriteMachine("Software\\Velmora Technologies", "Common", common.path());
    Trust("libpellix.so", HexSHA256(pellix));
  }
  ~TScratchNameLibrary() {
    UnloadNameLookupLibrary();
    DoneNameTableLookup();
  }
  TScratchNameLibrary(const TScratchNameLibrary&) = delete;
  TScratchNameLibrary& operator=(const TScratchNameLibrary&) = delete;

  static void WriteMachine(const std::string& Key, const std::string& Name, const std::string& Value) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString(Name, Value);
  }
  static void Trust(const std::string& File, const std::string& Digest) {
    WriteMachine("Software\\Velmora Technologies\\Trusted Libraries", File, Digest);
  }

  ostest::TempDir registry;
  ostest::ScopedEnv registryDir{"VELMORA_REGISTRY_DIR", registry.path()};
  ostest::TempDir common;
  std::string pellix;
};
