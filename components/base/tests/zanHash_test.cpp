/*
 * Checks SHA-1 digests of raw text bytes, as uppercase hex and as Base64. A 20-byte digest always
 * gives 28 Base64 characters ending in a single '=', and both Base64 functions agree.
 */
#include "components/base/codecs/zanHash.h"

#include <gtest/gtest.h>

TEST(SHA1Text, HexDigestsOfFips180) {
  struct Case { std::string input; const char* hex; } cases[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  // The million-byte case checks processing across many blocks.
  for (const auto& c : cases) EXPECT_EQ(SHA1HexOfText(c.input), c.hex) << c.input.size();
}

TEST(SHA1Text, Base64Digests) {
  EXPECT_EQ(SHA1Base64OfText("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(SHA1Base64OfText(""), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
  for (const std::string text : {"", "abc", "user:password", "\xe9\x80z"}) {
    const std::string b64 = SHA1Base64OfText(text);
    // 20 bytes make 7 groups, the last with one pad: 28 characters.
    EXPECT_EQ(b64.size(), 28u);
    EXPECT_EQ(b64.back(), '=');
    EXPECT_EQ(SHA1Base64Digest(text), b64);
  }
}

TEST(SHA1Text, EveryByteOfTheTextCounts) {
  const std::string withZero("a\0b", 3);
  EXPECT_NE(SHA1HexOfText(withZero), SHA1HexOfText("a"));
  // Bytes are hashed as given, so the Windows-1252 and UTF-8 forms of one letter differ.
  EXPECT_NE(SHA1HexOfText("\xe9"), SHA1HexOfText("\xc3\xa9"));  // no conversion to UTF-8
}
