#pragma once
// The real libpellix.so for programs that run the names pass outside the tests (the fuzz target,
// the benchmark): copied once per process into a scratch common folder under /tmp and trusted
// there in a scratch registry, as the program's install would. PELLIX_LIBRARY_PATH names the
// built library.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/digest.h"
#include "platform/registry.h"

inline void UseScratchNameLibrary() {
  static const bool ready = [] {
    namespace fs = std::filesystem;
    char folder[] = "/tmp/velmora-names-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const fs::path root(folder);
    fs::create_directories(root / "registry");
    fs::create_directories(root / "common");
    setenv("VELMORA_REGISTRY_DIR", (root / "registry").c_str(), 1);
    std::ifstream in(PELLIX_LIBRARY_PATH, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) std::abort();
    std::ofstream(root / "common" / "libpellix.so", std::ios::binary) << bytes;
    std::string hex;
    for (std::uint8_t b : digest::SHA256(bytes)) {
      hex += "0123456789abcdef"[b >> 4];
      hex += "0123456789abcdef"[b & 15];
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("Software\\Velmora Technologies", true)) std::abort();
    reg.WriteString("Common", (root / "common").string());
    reg.CloseKey();
    if (!reg.OpenKey("Software\\Velmora Technologies\\Trusted Libraries", true)) std::abort();
    reg.WriteString("libpellix.so", hex);
    return true;
  }();
  (void)ready;
}
