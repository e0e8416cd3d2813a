/*
 * Computes the SHA-1 digest of a text's bytes and writes it either as 40 upper-case hexadecimal
 * digits or as Base64 through Base64EncodeBuffer. SHA1Base64Digest only forwards to the Base64
 * form.
 */
#include "components/base/codecs/zanHash.h"

#include "components/base/codecs/zanEncoding.h"
#include "platform/digest.h"

std::string SHA1HexOfText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  const digest::TSHA1Digest d = digest::SHA1(text);
  std::string hex(2 * d.size(), '\0');
  for (size_t i = 0; i < d.size(); ++i) {
    // High nibble first, in digest order: the byte 0xA5 becomes "A5".
    hex[2 * i] = kDigits[d[i] >> 4];
    hex[2 * i + 1] = kDigits[d[i] & 15];
  }
  return hex;
}

std::string SHA1Base64OfText(const std::string& text) {
  const digest::TSHA1Digest d = digest::SHA1(text);
  return Base64EncodeBuffer(d.data(), d.size());
}

std::string SHA1Base64Digest(const std::string& text) { return SHA1Base64OfText(text); }
