// Outside bytes through the Base64 encoder, the hexadecimal decrypt path and the stored-value
// decoders: nothing may crash, read out of bounds or give a wrong answer.
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/base/codecs/SkipjackTools.h"
#include "components/base/codecs/Tova_DefPWEncrypt.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "components/base/codecs/zanEncoding.h"
#include "components/base/codecs/zanStreamUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // Base64 against OpenSSL's encoder.
  const std::string encoded = Base64EncodeString(input);
  std::vector<unsigned char> expected(4 * ((size + 2) / 3) + 1);
  const int n = EVP_EncodeBlock(expected.data(), data, static_cast<int>(size));
  if (encoded != std::string(reinterpret_cast<const char*>(expected.data()), static_cast<size_t>(n)))
    std::abort();

  // The hexadecimal decrypt path: any text gives a text without trailing zero bytes.
  const std::string plain = SkipjackDecryptFromHex(input, PasswordKey());
  if (!plain.empty() && plain.back() == '\0') std::abort();
  std::string password;
  DecodeStoredPassword(input, password);

  // The input as a stored-string blob.
  TMemoryReadStream blob(data, static_cast<int64_t>(size));
  std::string text;
  try {
    DecryptStoredString(blob, 0, text);
    if (text.size() + 4 > (size + 7) / 8 * 8) std::abort();
  } catch (const EStoredStringError&) {
  }

  // Round trips of the input as a password and as a stored string.
  std::string decoded;
  if (!DecodeStoredPassword(EncodeStoredPassword(input), decoded) || decoded != input) std::abort();
  TMemoryStream stored;
  EncryptStoredString(input, stored);
  stored.SetPosition(0);
  DecryptStoredString(stored, 0, decoded);
  if (decoded != input) std::abort();
  return 0;
}
