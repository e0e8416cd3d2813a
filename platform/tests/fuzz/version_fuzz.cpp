// Fuzzes the version-note reader with arbitrary files that start like an ELF image.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file in memory, named through /proc so that the reader opens it like any other.
  static int fd = memfd_create("velmora-version-fuzz", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0) return 0;
  std::string bytes("\x7F" "ELF", 4);
  bytes.append(reinterpret_cast<const char*>(data), size);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    return 0;
  std::uint32_t blockSize = version::GetFileVersionInfoSize(path);
  if (blockSize == 0) return 0;
  std::vector<unsigned char> block(blockSize);
  if (!version::GetFileVersionInfo(path, blockSize, block.data())) return 0;
  const void* value = nullptr;
  std::uint32_t len = 0;
  version::VerQueryValue(block.data(), "\\", &value, &len);
  version::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &len);
  return 0;
}
