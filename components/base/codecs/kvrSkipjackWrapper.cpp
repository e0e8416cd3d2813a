/*
 * Holds the installation's password key in one global and uses it for the stored-string blob.
 * InitPasswordKey or BuildDefaultPasswordKey must run first, because PasswordKey raises until the
 * global holds exactly ten bytes. Every encryption call then builds a fresh Skipjack session from
 * that key. EncryptStoredString and DecryptStoredString frame the text with a 4-byte little-endian
 * length, pad it to 8-byte blocks, and run all blocks through CryptBlocks, wiping the plain record
 * afterwards.
 */
#include "components/base/codecs/kvrSkipjackWrapper.h"

#include <string.h>

#include <cstring>
#include <limits>
#include <vector>

#include "components/base/codecs/Skipjack.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/digest.h"

namespace {

// The constant the default key is derived from: the first ten bytes of its SHA-1 digest.
constexpr std::string_view kDefaultKeySeed = "q8w3n5t1v7x2k9m4r6p0z5c8b3j7h2d9f";

// Set once at start-up, read-only afterwards.
std::string g_passwordKey;

void CryptBlocks(const void* input, void* output, size_t blockCount, bool encrypt) {
  const std::string& key = PasswordKey();
  // One session serves all blocks, so the ten tables are built once per call, not once per block.
  // Input and output must each hold 8 * blockCount bytes.
  TSkipjackSession session(key.data(), static_cast<int>(key.size()));
  const auto* in = static_cast<const uint8_t*>(input);
  auto* out = static_cast<uint8_t*>(output);
  for (size_t i = 0; i < blockCount; ++i) {
    if (encrypt)
      SkipjackEncryptBlock(session.Context, in + 8 * i, out + 8 * i);
    else
      SkipjackDecryptBlock(session.Context, in + 8 * i, out + 8 * i);
  }
}

}  // namespace

void BuildDefaultPasswordKey() {
  const digest::TSHA1Digest d = digest::SHA1(kDefaultKeySeed);
  // The SHA-1 digest has 20 bytes; only the first PasswordKeyLength of them become the key.
  g_passwordKey.assign(reinterpret_cast<const char*>(d.data()), PasswordKeyLength);
}

void InitPasswordKey(std::optional<std::string_view> keySetting) {
  if (!keySetting) {
    BuildDefaultPasswordKey();
    return;
  }
  const std::string_view hex = *keySetting;
  // Checking the length before the loop keeps every index 2 * i + 1 within the 20 digits.
  if (hex.size() != 2 * PasswordKeyLength) throw EConvertError("Invalid password key setting");
  std::string key(PasswordKeyLength, '\0');
  for (int i = 0; i < PasswordKeyLength; ++i) {
    const int high = HexDigitValue(static_cast<unsigned char>(hex[2 * i]));
    const int low = HexDigitValue(static_cast<unsigned char>(hex[2 * i + 1]));
    if (high < 0 || low < 0) throw EConvertError("Invalid password key setting");
    // Two digits make one byte, high first: "3F" gives 0x3F.
    key[i] = static_cast<char>(high << 4 | low);
  }
  // The global is replaced only once all digits have decoded, so a bad setting leaves any earlier
  // key in place.
  g_passwordKey = std::move(key);
}

const std::string& PasswordKey() {
  if (g_passwordKey.size() != PasswordKeyLength)
    throw Exception("The password key is not set up");
  return g_passwordKey;
}

void EncryptBlocksDefaultKey(const void* input, void* output, size_t blockCount) {
  CryptBlocks(input, output, blockCount, true);
}

void DecryptBlocksDefaultKey(const void* input, void* output, size_t blockCount) {
  CryptBlocks(input, output, blockCount, false);
}

void EncryptStoredString(const std::string& text, TStream& destination) {
  // The bound leaves room for the 4 length bytes and up to 7 pad bytes, so 4 + n + 7 stays within
  // int32_t.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 11))
    throw EStoredStringError("Text too long for a stored string");
  // The 4 length bytes plus the text, rounded up to 8: a 5-byte text gives 9, so 16 bytes and two
  // blocks; an empty text gives 4, so one block.
  const size_t size = (4 + text.size() + 7) / 8 * 8;
  std::vector<uint8_t> record(size, 0);
  const uint32_t n = static_cast<uint32_t>(text.size());
  record[0] = static_cast<uint8_t>(n);
  record[1] = static_cast<uint8_t>(n >> 8);
  record[2] = static_cast<uint8_t>(n >> 16);
  record[3] = static_cast<uint8_t>(n >> 24);
  if (!text.empty()) std::memcpy(record.data() + 4, text.data(), text.size());
  std::vector<uint8_t> blob(size);
  EncryptBlocksDefaultKey(record.data(), blob.data(), size / 8);
  explicit_bzero(record.data(), record.size());
  destination.WriteBuffer(blob.data(), static_cast<int64_t>(size));
}

void DecryptStoredString(TStream& source, int64_t count, std::string& text) {
  // Count 0 means the rest of the stream from its position.
  if (count == 0) count = source.Size() - source.Position();
  if (count < 8) throw EStoredStringError("Invalid stored string");
  if (count > source.Size() - source.Position()) throw EReadError("Stream read error");
  // A count that is not a multiple of 8 is rounded up, and the missing tail stays zero before
  // decryption: count 13 gives 16.
  const size_t size = (static_cast<size_t>(count) + 7) / 8 * 8;
  std::vector<uint8_t> blob(size, 0);
  source.ReadBuffer(blob.data(), count);
  std::vector<uint8_t> record(size);
  DecryptBlocksDefaultKey(blob.data(), record.data(), size / 8);
  const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(record[0]) |
                                         static_cast<uint32_t>(record[1]) << 8 |
                                         static_cast<uint32_t>(record[2]) << 16 |
                                         static_cast<uint32_t>(record[3]) << 24);
  // The length is read as signed, so a set top bit is rejected. The upper bound keeps the copy
  // inside the record: a 16-byte record allows n up to 12.
  if (n < 0 || static_cast<size_t>(n) > size - 4) {
    explicit_bzero(record.data(), record.size());
    throw EStoredStringError("Invalid stored string");
  }
  text.assign(reinterpret_cast<const char*>(record.data()) + 4, static_cast<size_t>(n));
  // The decrypted record holds the plain text, so it is zeroed on both the error path and the
  // success path.
  explicit_bzero(record.data(), record.size());
}
