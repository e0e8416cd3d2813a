/*
 * Tests the helpers that encrypt a string for storage with Skipjack under a process-wide 10-byte
 * password key. EncryptStoredString appends a blob to a stream: a 4-byte length field followed by
 * the text, filled out to whole 8-byte blocks, each block encrypted on its own.
 * DecryptStoredString reads a blob from the stream's position, checks the length field and raises
 * on anything inconsistent. InitPasswordKey replaces the key from a 20-hex-digit setting, and
 * std::nullopt restores the default. The OtherKey fixture restores the default after each of its
 * tests.
 */
#include "components/base/codecs/kvrSkipjackWrapper.h"

#include <gtest/gtest.h>

#include <cstring>

#include "components/base/codecs/Skipjack.h"
#include "components/base/codecs/zanStreamUtils.h"

namespace {

// Upper-case hex, two digits per byte, high nibble first.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// Returns exactly the bytes EncryptStoredString wrote into an empty memory stream.
std::string Blob(const std::string& text) {
  TMemoryStream s;
  EncryptStoredString(text, s);
  return std::string(s.Memory(), static_cast<size_t>(s.Size()));
}

std::string Unblob(const std::string& blob) {
  TMemoryReadStream s(blob.data(), static_cast<int64_t>(blob.size()));
  std::string text;
  DecryptStoredString(s, 0, text);
  return text;
}

// Restores the default key after a test that sets another one.
class OtherKey : public ::testing::Test {
protected:
  void TearDown() override { InitPasswordKey(std::nullopt); }
};

}  // namespace

TEST(PasswordKey, DefaultKeyIsFixed) {
  // Values stored under the default key stay readable only while it never changes.
  EXPECT_EQ(Hex(PasswordKey()), "5214C55BAAA5604EBBCA");
}

// Each case is 4 length bytes plus the text, rounded up to 8. Length 4 fills one block exactly
// (4+4=8). Length 5 needs 9 bytes and so two blocks (16). An empty text still takes one block for
// its length field.
TEST(StoredString, BlobSizeIsLengthFieldPlusTextInWholeBlocks) {
  struct Case { size_t length; size_t size; } cases[] = {
      {0, 8}, {1, 8}, {4, 8}, {5, 16}, {12, 16}, {13, 24}, {100, 104}};
  for (const auto& c : cases) EXPECT_EQ(Blob(std::string(c.length, 'a')).size(), c.size) << c.length;
}

// Decrypting each 8-byte block separately with one context gives back the plain record, which
// shows the blocks are not chained. The record's first four bytes are the length 12 with its low
// byte first.
TEST(StoredString, BlobIsTheLengthAndTextEncryptedBlockByBlock) {
  const std::string blob = Blob("Hello, world");
  ASSERT_EQ(blob.size(), 16u);
  const std::string& key = PasswordKey();
  TSkipjackContext c;
  SkipjackInit(c, key.data(), 10);
  char plain[16];
  SkipjackDecryptBlock(c, blob.data(), plain);
  SkipjackDecryptBlock(c, blob.data() + 8, plain + 8);
  EXPECT_EQ(std::string(plain, 16), std::string("\x0c\0\0\0Hello, world", 16));
}

// Fixed expected ciphertexts: any change to the block layout, the filling or the default key
// changes them.
TEST(StoredString, GoldenBlobUnderTheDefaultKey) {
  EXPECT_EQ(Hex(Blob("")), "EBFB8B429A5ABB4D");
  EXPECT_EQ(Hex(Blob("proxy-pass")), "DF2B7FCB1195B99CCC121F4E82202CDF");
}

// Lengths 0 to 100 cover every remainder modulo 8. The text is built from (i*37+n)%256 so it
// differs per length, and all 256 byte values and embedded NULs must survive.
TEST(StoredString, RoundTripsEveryLengthAndEveryByte) {
  for (size_t n = 0; n <= 100; ++n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>((i * 37 + n) % 256);
    ASSERT_EQ(Unblob(Blob(text)), text) << n;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Unblob(Blob(all)), all);
  EXPECT_EQ(Unblob(Blob(std::string(10, '\0'))), std::string(10, '\0'));
}

// Encryption appends after the existing 3 bytes without touching them. Decryption starts at the
// stream's position 3 and reads the 8 bytes it is given.
TEST(StoredString, BlobIsAppendedAndReadFromThePosition) {
  TMemoryStream s;
  s.WriteBuffer("XYZ", 3);
  EncryptStoredString("abc", s);
  EXPECT_EQ(s.Size(), 3 + 8);
  s.SetPosition(3);
  std::string text;
  DecryptStoredString(s, 8, text);
  EXPECT_EQ(text, "abc");
}

TEST(StoredString, InvalidBlobsRaise) {
  // A blob whose length field is negative, and one whose length exceeds the data.
  auto blobOf = [](int32_t n) {
    // Builds a one-block blob with the given length field and zero text bytes, encrypted directly
    // under the current key.
    char record[8] = {};
    std::memcpy(record, &n, 4);
    char blob[8];
    EncryptBlocksDefaultKey(record, blob, 1);
    return std::string(blob, 8);
  };
  // The empty and 7-byte inputs are shorter than a block. Length -1 is negative, while 5 and
  // 0x7fffffff claim more text than the 4 bytes a single block leaves.
  const std::string cases[] = {"", "1234567", blobOf(-1), blobOf(5), blobOf(0x7fffffff)};
  for (const auto& bad : cases) {
    std::string text = "kept";
    TMemoryReadStream s(bad.data(), static_cast<int64_t>(bad.size()));
    EXPECT_THROW(DecryptStoredString(s, 0, text), EStoredStringError) << bad.size();
    // On every failure the output string keeps its old value.
    EXPECT_EQ(text, "kept");
  }
  EXPECT_EQ(Unblob(blobOf(4)).size(), 4u);  // the most one block can hold
  // Asking for more bytes than the stream holds is a read error, not a longer text.
  const std::string blob = Blob("abc");
  // The stream holds 8 bytes but 16 are requested.
  TMemoryReadStream s(blob.data(), 8);
  std::string text;
  EXPECT_THROW(DecryptStoredString(s, 16, text), EReadError);
}

// The setting's 20 hex digits become the 10 key bytes, as the PasswordKey checks show. Under the
// new key the same text gives a different blob that still round-trips, and setting the same key
// again is accepted. EncryptBlocksDefaultKey uses whichever key is current, so the expected block
// belongs to this key and record.
TEST_F(OtherKey, KeySettingReplacesTheDefault) {
  const std::string defaultBlob = Blob("secret");
  InitPasswordKey("00998877665544332211");
  EXPECT_EQ(PasswordKey(), std::string("\x00\x99\x88\x77\x66\x55\x44\x33\x22\x11", 10));
  EXPECT_NE(Blob("secret"), defaultBlob);
  EXPECT_EQ(Unblob(Blob("secret")), "secret");
  InitPasswordKey("00998877665544332211");
  const char record[8] = {0x33, 0x22, 0x11, 0x00, char(0xdd), char(0xcc), char(0xbb), char(0xaa)};
  char out[8];
  EncryptBlocksDefaultKey(record, out, 1);
  EXPECT_EQ(Hex(std::string(out, 8)), "2587CAE27A12D300");
  InitPasswordKey("aabbccddeeff00112233");
  EXPECT_EQ(Hex(PasswordKey()), "AABBCCDDEEFF00112233");
}

// Each setting here is rejected: empty, 19 or 21 digits, a non-hex G, or a leading blank. Each
// raises EConvertError with one fixed message and leaves the current key unchanged.
TEST_F(OtherKey, MalformedKeySettingRaisesAndKeepsTheKey) {
  const std::string before = PasswordKey();
  for (const char* bad : {"", "0099887766554433221", "009988776655443322110", "0099887766554433221G",
                          " 0998877665544332211"}) {
    try {
      InitPasswordKey(bad);
      FAIL() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, "Invalid password key setting");
    }
    EXPECT_EQ(PasswordKey(), before);
  }
}
