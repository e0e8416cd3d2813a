// The name database trie under arbitrary input. Inputs starting with an even byte are a key
// (its length in the first byte) and a raw image: walker and checker must stay inside it.
// Inputs starting with an odd byte are a list of keys (separated by zero bytes): the image the
// writer makes of them must pass the checker and answer every key, and one damaged byte of it
// must still be walked safely. The encoder gets every input as a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "namedb/NameDbTrie.h"
#include "namedb/NameDbWriter.h"
#include "namedb/zanNameTableEncoding.h"

namespace {

bool Find(const TNameDbImage& image, const std::string& key, TNameRecord& r) {
  return FindNameDbKey(image, reinterpret_cast<const uint8_t*>(key.data()), key.size(), r);
}

void RawImage(const uint8_t* data, size_t size) {
  const size_t keyLen = data[0] % 32;
  if (size < 1 + keyLen) return;
  const std::vector<uint8_t> key(data + 1, data + 1 + keyLen);
  const std::vector<uint8_t> block(data + 1 + keyLen, data + size);
  TNameDbImage image;
  if (OpenNameDbImage(block.data(), block.size(), image)) {
    TNameRecord r;
    FindNameDbKey(image, key.data(), key.size(), r);
    CheckNameDbImage(image);
  }
}

void BuiltImage(const uint8_t* data, size_t size) {
  if (size < 4) return;
  std::map<std::string, TNameRecord> keys;
  std::string key;
  for (size_t i = 3; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      if (!key.empty())
        keys[key] = {static_cast<int16_t>(keys.size() % 3), 0, static_cast<uint8_t>(key[0]), 0};
      key.clear();
    } else if (key.size() < NameTableKeyMaxCodes) {
      key += static_cast<char>(1 + data[i] % 127);
    }
  }
  if (keys.empty()) return;
  std::vector<TNameDbEntry> entries;
  for (const auto& [k, r] : keys) entries.push_back({k, r});
  std::vector<uint8_t> bytes = BuildNameDbImage(entries);
  TNameDbImage image;
  if (!OpenNameDbImage(bytes.data(), bytes.size(), image)) std::abort();
  if (!CheckNameDbImage(image).empty()) std::abort();
  for (const auto& [k, want] : keys) {
    TNameRecord r;
    if (!Find(image, k, r) || !(r == want)) std::abort();
  }
  bytes[(data[1] | data[2] << 8) % bytes.size()] ^= static_cast<uint8_t>(data[2] | 1);
  if (OpenNameDbImage(bytes.data(), bytes.size(), image)) {
    TNameRecord r;
    for (const auto& entry : keys) Find(image, entry.first, r);
    CheckNameDbImage(image);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) BuiltImage(data, size);
  else RawImage(data, size);
  std::string encoded;
  EncodeNameTableKey(std::string(data, data + size), encoded);
  return 0;
}
