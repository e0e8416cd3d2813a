/*
 * Encrypts or decrypts a whole stream with Skipjack one 8-byte block at a time, and wraps that for
 * texts written as upper-case hexadecimal. Both stream entries share CryptStream, which differs
 * only in the block routine passed in. The hex routines put the text or the decoded bytes in a
 * memory stream, run the stream entry and convert the result. On the way back, the trailing zero
 * bytes that the padding added are cut off.
 */
#include "components/base/codecs/SkipjackTools.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "components/base/codecs/Skipjack.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"

namespace {

constexpr int kChunkSize = 512;

using TBlockRoutine = void (*)(const TSkipjackContext&, const void*, void*);

void CryptStream(TStream& source, TStream& destination, const std::string& key,
                 TBlockRoutine block) {
  // Capping the size at 129 keeps the cast to int from wrapping for a huge key while leaving it
  // above 128, so SkipjackInit raises for it as it does for an empty key (length 0). The session
  // wipes its tables when this function returns or throws.
  TSkipjackSession session(key.data(), static_cast<int>(std::min<size_t>(key.size(), 129)));
  source.SetPosition(0);
  uint8_t chunk[kChunkSize];
  uint8_t out[kChunkSize];
  for (;;) {
    // Fill the chunk as far as the source goes, so that a stream that answers in smaller pieces
    // is not padded in the middle.
    int got = 0;
    while (got < kChunkSize) {
      const int64_t n = source.Read(chunk + got, kChunkSize - got);
      if (n <= 0) break;
      got += static_cast<int>(n);
    }
    if (got == 0) break;
    // Rounds up to whole blocks and zero-fills the gap: got 13 gives 16, with bytes 13 to 15
    // zeroed; got 512 stays 512.
    const int padded = (got + 7) / 8 * 8;
    std::memset(chunk + got, 0, static_cast<size_t>(padded - got));
    for (int i = 0; i < padded; i += 8) block(session.Context, chunk + i, out + i);
    destination.WriteBuffer(out, padded);
    // A short chunk means the source is used up. After a full chunk the loop reads again, so a
    // source of exactly 512 bytes ends with an empty read and writes nothing more.
    if (got < kChunkSize) break;
  }
  explicit_bzero(chunk, sizeof chunk);
  explicit_bzero(out, sizeof out);
}

}  // namespace

void SkipjackEncryptStream(TStream& source, TStream& destination, const std::string& key) {
  CryptStream(source, destination, key, SkipjackEncryptBlock);
}

void SkipjackDecryptStream(TStream& source, TStream& destination, const std::string& key) {
  CryptStream(source, destination, key, SkipjackDecryptBlock);
}

std::string SkipjackEncryptToHex(const std::string& text, const std::string& key) {
  if (text.empty()) return std::string();
  TMemoryReadStream source(text.data(), static_cast<int64_t>(text.size()));
  TMemoryStream encrypted;
  SkipjackEncryptStream(source, encrypted, key);
  static const char kDigits[] = "0123456789ABCDEF";
  // Each encrypted byte becomes two digits, high nibble first: 0xA5 gives "A5".
  const auto* bytes = reinterpret_cast<const unsigned char*>(encrypted.Memory());
  const size_t size = static_cast<size_t>(encrypted.Size());
  std::string hex(size * 2, '\0');
  for (size_t i = 0; i < size; ++i) {
    hex[2 * i] = kDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return hex;
}

std::string SkipjackDecryptFromHex(const std::string& hex, const std::string& key) {
  if (hex.empty()) return std::string();
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexDigitValue(static_cast<unsigned char>(hex[i]));
    const int low = HexDigitValue(static_cast<unsigned char>(hex[i + 1]));
    if (high >= 0 && low >= 0) bytes += static_cast<char>(high << 4 | low);
  }
  TMemoryReadStream source(bytes.data(), static_cast<int64_t>(bytes.size()));
  TStringStream plain;
  SkipjackDecryptStream(source, plain, key);
  std::string text = plain.DataString();
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '\0') --end;
  text.resize(end);
  return text;
}
