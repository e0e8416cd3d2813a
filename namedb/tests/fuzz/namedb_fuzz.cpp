// The walker and the checker over arbitrary images, and the encoder over arbitrary names: none
// may read outside its input. The first byte gives the key's length, then the key, then the
// image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "namedb/NameDbTrie.h"
#include "namedb/zanNameTableEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t keyLen = data[0] % 32;
  if (size < 1 + keyLen) return 0;
  const std::vector<uint8_t> key(data + 1, data + 1 + keyLen);
  const std::vector<uint8_t> block(data + 1 + keyLen, data + size);
  TNameDbImage image;
  if (OpenNameDbImage(block.data(), block.size(), image)) {
    TNameRecord r;
    FindNameDbKey(image, key.data(), key.size(), r);
    CheckNameDbImage(image);
  }
  std::string encoded;
  EncodeNameTableKey(std::string(data, data + size), encoded);
  return 0;
}
