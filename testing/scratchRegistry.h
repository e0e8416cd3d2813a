#pragma once
// Tests never read or write the user's or the machine's registry: unless a test run points the
// hives somewhere itself (VELMORA_REGISTRY_DIR), they live in a fresh folder that goes away
// at the end of the run. Every test main holds one of these around its tests.

#include <filesystem>

class TScratchRegistry {
public:
  TScratchRegistry();
  ~TScratchRegistry();
  TScratchRegistry(const TScratchRegistry&) = delete;
  TScratchRegistry& operator=(const TScratchRegistry&) = delete;

private:
  std::filesystem::path FDir;
};
