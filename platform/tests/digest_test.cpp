/*
 * Checks the MD5, SHA-1 and SHA-256 functions against known input and digest pairs by writing each
 * digest as lowercase hex. One test also shows that bytes are hashed exactly, zero and high bytes
 * included, and that the string and pointer-with-length forms agree.
 */
#include "platform/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes two lowercase digits per byte, high nibble first; for example the byte 0xA5 gives "a5".
template <size_t N>
std::string Hex(const std::array<uint8_t, N>& d) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

}  // namespace

TEST(Digest, MD5TestSuiteOfRfc1321) {
  struct Case { const char* input; const char* md5; } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(digest::MD5(c.input)), c.md5) << c.input;
}

TEST(Digest, SHA1VectorsOfFips180) {
  struct Case { std::string input; const char* sha1; } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  // Reports only the input size on failure, because one input is a million bytes long.
  for (const auto& c : cases) EXPECT_EQ(Hex(digest::SHA1(c.input)), c.sha1) << c.input.size();
}

TEST(Digest, BytesAboveAsciiAndZerosAreHashedAsTheyStand) {
  // Starts with a zero byte, which a C-string reading would treat as the end of the input.
  const std::string bytes("\x00\xff\x80", 3);
  EXPECT_EQ(digest::SHA1(bytes), digest::SHA1(bytes.data(), bytes.size()));
  // Dropping the leading zero byte must change the digest, so the zero byte is really hashed.
  EXPECT_NE(digest::SHA1(bytes), digest::SHA1(std::string("\xff\x80")));
}

TEST(Digest, SHA256VectorsOfFips180) {
  struct Case { std::string input; const char* sha256; } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(digest::SHA256(c.input)), c.sha256) << c.input.size();
}
