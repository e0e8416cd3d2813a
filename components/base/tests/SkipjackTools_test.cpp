/*
 * Tests of the hex and stream wrappers around Skipjack encryption. Ciphertext comes in whole
 * 8-byte blocks, written as two upper-case hex digits per byte. Hex decryption drops trailing zero
 * bytes, and keys longer than ten bytes act as their first ten. Stream decryption keeps the
 * padding. Keys that are empty or longer than 128 bytes raise Exception.
 */
#include "components/base/codecs/SkipjackTools.h"

#include <gtest/gtest.h>

#include "components/base/codecs/zanStreamUtils.h"

namespace {

// Ten-byte key shared by every test, built with an explicit length so its leading zero byte is
// kept.
const std::string kKeyText("\x00\x99\x88\x77\x66\x55\x44\x33\x22\x11", 10);

}  // namespace

TEST(SkipjackTools, HexOfTheTestVectorBlock) {
  EXPECT_EQ(SkipjackEncryptToHex("", kKeyText), "");
  const std::string plain("\x33\x22\x11\x00\xdd\xcc\xbb\xaa", 8);
  EXPECT_EQ(SkipjackEncryptToHex(plain, kKeyText), "2587CAE27A12D300");
  EXPECT_EQ(SkipjackDecryptFromHex("2587CAE27A12D300", kKeyText), plain);
}

TEST(SkipjackTools, OutputIsWholeBlocks) {
  // Plain length is padded up to a multiple of 8 bytes, then doubled for hex: 9 bytes become 16,
  // so 32 digits; 515 bytes become 520, so 1040 digits.
  struct Case { size_t length; size_t digits; } cases[] = {
      {0, 0}, {1, 16}, {5, 16}, {8, 16}, {9, 32}, {16, 32}, {512, 1024}, {515, 1040}};
  for (const auto& c : cases)
    EXPECT_EQ(SkipjackEncryptToHex(std::string(c.length, 'x'), kKeyText).size(), c.digits) << c.length;
}

TEST(SkipjackTools, RoundTripAcrossChunksAndStripsTrailingZeros) {
  std::string text;
  // The bytes run 1 to 255 and are never zero, so stripping trailing zeros cannot shorten the
  // result.
  for (int i = 0; i < 1500; ++i) text += static_cast<char>(1 + i % 255);
  EXPECT_EQ(SkipjackDecryptFromHex(SkipjackEncryptToHex(text, kKeyText), kKeyText), text);
  EXPECT_EQ(SkipjackDecryptFromHex(SkipjackEncryptToHex(std::string("ab\0\0", 4), kKeyText), kKeyText),
            "ab");
  EXPECT_EQ(SkipjackDecryptFromHex("", kKeyText), "");
}

TEST(SkipjackTools, LongerKeyActsAsItsFirstTenBytes) {
  EXPECT_EQ(SkipjackEncryptToHex("secret", kKeyText), SkipjackEncryptToHex("secret", kKeyText + "tail"));
  EXPECT_NE(SkipjackEncryptToHex("secret", kKeyText), SkipjackEncryptToHex("secret", "0123456789"));
}

TEST(SkipjackTools, LowerCaseDigitsAreAccepted) {
  const std::string hex = SkipjackEncryptToHex("Password1", kKeyText);
  std::string lower = hex;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(SkipjackDecryptFromHex(lower, kKeyText), "Password1");
}

TEST(SkipjackTools, PairsWithOtherCharactersAreSkippedAndALoneLastCharacterIgnored) {
  const std::string hex = SkipjackEncryptToHex("Password1", kKeyText);
  EXPECT_EQ(SkipjackDecryptFromHex(hex + "0", kKeyText), "Password1");
  EXPECT_EQ(SkipjackDecryptFromHex(hex + " ", kKeyText), "Password1");
  EXPECT_EQ(SkipjackDecryptFromHex("zz", kKeyText), "");
  EXPECT_EQ(SkipjackDecryptFromHex("0", kKeyText), "");
  // Putting 'G' at index 5 spoils the pair at indexes 4 and 5, so decoding skips it just as if
  // those two digits were cut out.
  EXPECT_EQ(SkipjackDecryptFromHex(hex.substr(0, 5) + "G" + hex.substr(6), kKeyText),
            SkipjackDecryptFromHex(hex.substr(0, 4) + hex.substr(6), kKeyText));
  // The last pair pairs digit 14 with a newline and is skipped.
  EXPECT_EQ(SkipjackDecryptFromHex(hex.substr(0, 15) + "\n", kKeyText),
            SkipjackDecryptFromHex(hex.substr(0, 14), kKeyText));
}

TEST(SkipjackTools, KeyOfBadLengthRaises) {
  EXPECT_THROW(SkipjackEncryptToHex("x", ""), Exception);
  EXPECT_THROW(SkipjackEncryptToHex("x", std::string(129, 'k')), Exception);
  EXPECT_NO_THROW(SkipjackEncryptToHex("x", std::string(128, 'k')));
}

TEST(SkipjackTools, StreamsAreReadFromTheirStartAndWrittenAtThePosition) {
  TStringStream source("abcdefghij");
  source.SetPosition(4);  // ignored: the whole source is encrypted
  TMemoryStream encrypted;
  encrypted.WriteBuffer("HEAD", 4);
  SkipjackEncryptStream(source, encrypted, kKeyText);
  // The four header bytes stay, followed by the ten plain bytes padded to one 16-byte block.
  ASSERT_EQ(encrypted.Size(), 4 + 16);
  EXPECT_EQ(std::string(encrypted.Memory(), 4), "HEAD");

  TMemoryReadStream cipher(encrypted.Memory() + 4, 16);
  TStringStream plain;
  SkipjackDecryptStream(cipher, plain, kKeyText);
  EXPECT_EQ(plain.DataString(), std::string("abcdefghij\0\0\0\0\0\0", 16));
}
