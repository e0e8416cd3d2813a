#pragma once
// MD5 (RFC 1321), SHA-1 (FIPS 180-1) and SHA-256 (FIPS 180-4) digests of a byte string, on OpenSSL's EVP interface.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/exception.h"

// Raised only when the crypto library refuses a digest (for example a FIPS-only build without MD5).
VELMORA_EXCEPTION(EDigestError, Exception);

namespace digest {

using TMD5Digest = std::array<uint8_t, 16>;
using TSHA1Digest = std::array<uint8_t, 20>;
using TSHA256Digest = std::array<uint8_t, 32>;

TMD5Digest MD5(const void* data, size_t size);
TSHA1Digest SHA1(const void* data, size_t size);
TSHA256Digest SHA256(const void* data, size_t size);

inline TMD5Digest MD5(std::string_view bytes) { return MD5(bytes.data(), bytes.size()); }
inline TSHA1Digest SHA1(std::string_view bytes) { return SHA1(bytes.data(), bytes.size()); }
inline TSHA256Digest SHA256(std::string_view bytes) { return SHA256(bytes.data(), bytes.size()); }

}  // namespace digest
