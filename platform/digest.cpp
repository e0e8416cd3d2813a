/*
 * Computes fixed-size MD5, SHA-1 and SHA-256 digests through a single EVP_Digest call, raising
 * EDigestError instead of returning a partial result.
 */
#include "platform/digest.h"

#include <openssl/evp.h>

namespace digest {
namespace {

// N must equal the digest's length; any mismatch, a null algorithm or a failed call throws.
template <size_t N>
std::array<uint8_t, N> Compute(const EVP_MD* md, const void* data, size_t size) {
  std::array<uint8_t, N> out{};
  unsigned int length = 0;
  // EVP_Digest wants a non-null pointer even for an empty input.
  static const unsigned char kEmpty = 0;
  if (md == nullptr || EVP_Digest(size ? data : &kEmpty, size, out.data(), &length, md, nullptr) != 1 ||
      length != N)
    throw EDigestError("Digest computation failed");
  return out;
}

}  // namespace

TMD5Digest MD5(const void* data, size_t size) { return Compute<16>(EVP_md5(), data, size); }

TSHA1Digest SHA1(const void* data, size_t size) { return Compute<20>(EVP_sha1(), data, size); }

TSHA256Digest SHA256(const void* data, size_t size) { return Compute<32>(EVP_sha256(), data, size); }

}  // namespace digest
