/*
 * Checks the Skipjack functions against a fixed known-answer vector and against their own inverse,
 * then pins how the key length is handled. Key bytes past the tenth are ignored, shorter keys act
 * as if padded with zero bytes, and lengths outside 1..128 throw. SkipjackBurn leaves the context
 * all zero. Every test sets up a context with SkipjackInit before calling any block function on
 * it.
 */
#include "components/base/codecs/Skipjack.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/exception.h"

namespace {

const uint8_t kKey[10] = {0x00, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
const uint8_t kPlain[8] = {0x33, 0x22, 0x11, 0x00, 0xdd, 0xcc, 0xbb, 0xaa};
const uint8_t kCipher[8] = {0x25, 0x87, 0xca, 0xe2, 0x7a, 0x12, 0xd3, 0x00};

}  // namespace

TEST(Skipjack, PublishedTestVector) {
  TSkipjackContext c;
  SkipjackInit(c, kKey, 10);
  uint8_t out[8];
  SkipjackEncryptBlock(c, kPlain, out);
  EXPECT_EQ(std::memcmp(out, kCipher, 8), 0);
  uint8_t back[8];
  SkipjackDecryptBlock(c, out, back);
  EXPECT_EQ(std::memcmp(back, kPlain, 8), 0);
}

TEST(Skipjack, DecryptInvertsEncryptForManyBlocks) {
  TSkipjackContext c;
  SkipjackInit(c, kKey, 10);
  uint8_t block[8] = {};
  for (int i = 0; i < 1000; ++i) {
    uint8_t enc[8], dec[8];
    SkipjackEncryptBlock(c, block, enc);
    SkipjackDecryptBlock(c, enc, dec);
    ASSERT_EQ(std::memcmp(dec, block, 8), 0) << i;
    // Each ciphertext becomes the next plaintext, so the loop checks 1000 different blocks, each
    // one derived from all the blocks before it.
    std::memcpy(block, enc, 8);
  }
}

TEST(Skipjack, OnlyTheFirstTenKeyBytesTakePart) {
  uint8_t longKey[20];
  std::memcpy(longKey, kKey, 10);
  std::memset(longKey + 10, 0xAB, 10);
  TSkipjackContext c;
  SkipjackInit(c, longKey, 20);
  uint8_t out[8];
  SkipjackEncryptBlock(c, kPlain, out);
  EXPECT_EQ(std::memcmp(out, kCipher, 8), 0);
}

TEST(Skipjack, ShortKeysArePaddedWithZeroBytes) {
  const uint8_t shortKey[3] = {1, 2, 3};
  const uint8_t padded[10] = {1, 2, 3};
  TSkipjackContext a, b;
  SkipjackInit(a, shortKey, 3);
  SkipjackInit(b, padded, 10);
  // Compares the raw bytes of the two contexts, so the padded and unpadded keys must build
  // identical contexts in every byte, not merely encrypt alike.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(Skipjack, KeyLengthOutsideOneTo128IsRefused) {
  uint8_t key[129] = {};
  TSkipjackContext c;
  // Zero, a negative length and 129 must each throw, and FAIL is reached only when no exception
  // was thrown.
  for (int length : {0, -1, 129}) {
    try {
      SkipjackInit(c, key, length);
      FAIL() << length;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Skipjack: Invalid key length");
    }
  }
  EXPECT_NO_THROW(SkipjackInit(c, key, 1));
  EXPECT_NO_THROW(SkipjackInit(c, key, 128));
}

TEST(Skipjack, BurnWipesTheContext) {
  TSkipjackContext c;
  SkipjackInit(c, kKey, 10);
  SkipjackBurn(c);
  // A value-initialised context is all zero bytes, and the burned context must match it byte for
  // byte.
  const TSkipjackContext zero{};
  EXPECT_EQ(std::memcmp(&c, &zero, sizeof c), 0);
}
