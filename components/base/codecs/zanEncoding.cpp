/*
 * Base64 encoding and decoding. Every encoder ends in Base64EncodeStream, since buffers and
 * strings are wrapped in a read-only memory stream. That stream is read in chunks of whole
 * three-byte groups, each turned into four characters by Base64EncodeTriple. Decoding is a single
 * pass that collects six bits per character and writes bytes each time a group of four is
 * complete.
 */
#include "components/base/codecs/zanEncoding.h"

#include "components/base/codecs/zanStreamUtils.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes are read in whole groups of three, many groups at a time.
constexpr int kGroupsPerRead = 1024;

}  // namespace

void Base64EncodeTriple(uint8_t b0, uint8_t b1, uint8_t b2, char* output) {
  output[0] = kAlphabet[b0 >> 2];
  // Traced for "Man" (0x4D 0x61 0x6E): 0x4D >> 2 = 19 'T'; (1 << 4) | 6 = 22 'W'; (1 << 2) | 1 = 5
  // 'F'; 0x2E = 46 'u', giving "TWFu".
  output[1] = kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
  output[2] = kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
  output[3] = kAlphabet[b2 & 0x3F];
}

std::string Base64EncodeStream(TStream& stream) {
  const int64_t n = stream.Size() - stream.Position();
  if (n <= 0) return std::string();
  // Sized for the full output in advance: n 5 gives (4 / 3 + 1) * 4 = 8 characters.
  std::string result(static_cast<size_t>((n - 1) / 3 + 1) * 4, '\0');
  char* out = result.data();
  uint8_t chunk[3 * kGroupsPerRead];
  for (;;) {
    int got = 0;
    // The chunk holds a multiple of three bytes, so only a final, short read can leave a partial
    // group.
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
      // Missing bytes count as zero before the pads go in: the single byte 'M' gives "TQ==".
      Base64EncodeTriple(chunk[i], rest > 1 ? chunk[i + 1] : 0, 0, out);
      out[3] = '=';
      if (rest == 1) out[2] = '=';
      out += 4;
      break;
    }
    // A short chunk means the stream has ended; a full one may be followed by more.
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

bool Base64DecodeString(const std::string& text, std::string& Bytes) {
  Bytes.clear();
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int inGroup = 0;
  int pads = 0;
  for (const char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
    int v;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    else if (ch == '+') v = 62;
    else if (ch == '/') v = 63;
    else if (ch == '=') v = -1;
    else return false;
    if (v < 0) {
      // A pad stands only in the last two places of the last group.
      if (inGroup < 2) return false;
      ++pads;
      v = 0;
    } else if (pads > 0) {
      return false;
    }
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++inGroup == 4) {
      out += static_cast<char>((group >> 16) & 0xFF);
      // One pad keeps two bytes, two pads keep one: "TQ==" yields only 'M'.
      if (pads < 2) out += static_cast<char>((group >> 8) & 0xFF);
      if (pads < 1) out += static_cast<char>(group & 0xFF);
      group = 0;
      inGroup = 0;
      // Setting pads to 3 makes any later character fail: data by the check on pads, a pad by the
      // inGroup check.
      if (pads > 0) pads = 3;  // nothing may follow a padded group
    }
  }
  // The text must end on a group boundary. Bytes stays cleared on every false return.
  if (inGroup != 0 || pads == 1 || pads == 2) return false;
  Bytes = std::move(out);
  return true;
}
