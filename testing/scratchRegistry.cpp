/*
 * Gives a test run its own registry folder: the constructor makes a fresh temporary directory and
 * points VELMORA_REGISTRY_DIR at it, and the destructor deletes it, but only when this object made
 * it.
 */
#include "testing/scratchRegistry.h"

#include <cstdlib>
#include <string>
#include <system_error>

TScratchRegistry::TScratchRegistry() {
  // A folder set from outside is kept, and FDir stays empty, so nothing is removed later.
  if (std::getenv("VELMORA_REGISTRY_DIR")) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of pattern in place; on failure the variable stays unset.
  if (char* dir = mkdtemp(pattern.data())) {
    FDir = dir;
    setenv("VELMORA_REGISTRY_DIR", dir, 1);
  }
}

TScratchRegistry::~TScratchRegistry() {
  if (FDir.empty()) return;
  std::error_code ec;
  // A test may have made parts of it read-only.
  std::filesystem::permissions(FDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // Every directory gets owner rights back so that remove_all can list and delete what lies in it.
  for (auto it = std::filesystem::recursive_directory_iterator(FDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FDir, ec);
}
