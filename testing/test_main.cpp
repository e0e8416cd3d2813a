// The main of every test executable: the same start-up steps as the programs, then the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "components/base/kvrStartup.h"

int main(int argc, char** argv) {
  // Tests never read or write the user's or the machine's registry: unless a test run points
  // the hives somewhere itself, they live in a fresh folder that goes away afterwards.
  std::filesystem::path scratch;
  if (!std::getenv("VELMORA_REGISTRY_DIR")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (char* dir = mkdtemp(pattern.data())) {
      scratch = dir;
      setenv("VELMORA_REGISTRY_DIR", dir, 1);
    }
  }
  InitFoundation();
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return rc;
}
