#include "components/base/codecs/zanEncoding.h"

#include "components/base/codecs/zanStreamUtils.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes are read in whole groups of three, many groups at a time.
constexpr int kGroupsPerRead = 1024;

}  // namespace

void Base64EncodeTriple(uint8_t b0, uint8_t b1, uint8_t b2, char* output) {
  output[0] = kAlphabet[b0 >> 2];
  output[1] = kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
  output[2] = kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
  output[3] = kAlphabet[b2 & 0x3F];
}

std::string Base64EncodeStream(TStream& stream) {
  const int64_t n = stream.Size() - stream.Position();
  if (n <= 0) return std::string();
  std::string result(static_cast<size_t>((n - 1) / 3 + 1) * 4, '\0');
  char* out = result.data();
  uint8_t chunk[3 * kGroupsPerRead];
  for (;;) {
    int got = 0;
    while (got < static_cast<int>(sizeof chunk)) {
      const int64_t k = stream.Read(chunk + got, static_cast<int64_t>(sizeof chunk) - got);
      if (k <= 0) break;
      got += static_cast<int>(k);
    }
    if (got == 0) break;
    int i = 0;
    for (; i + 3 <= got; i += 3, out += 4) Base64EncodeTriple(chunk[i], chunk[i + 1], chunk[i + 2], out);
    const int rest = got - i;
    if (rest > 0) {
      Base64EncodeTriple(chunk[i], rest > 1 ? chunk[i + 1] : 0, 0, out);
      out[3] = '=';
      if (rest == 1) out[2] = '=';
      out += 4;
      break;
    }
    if (got < static_cast<int>(sizeof chunk)) break;
  }
  // A stream that yields fewer bytes than its size said leaves no unwritten characters behind.
  result.resize(static_cast<size_t>(out - result.data()));
  return result;
}

std::string Base64EncodeBuffer(const void* buffer, size_t size) {
  if (size == 0) return std::string();
  TMemoryReadStream stream(buffer, static_cast<int64_t>(size));
  return Base64EncodeStream(stream);
}

std::string Base64EncodeString(const std::string& text) {
  return Base64EncodeBuffer(text.data(), text.size());
}
