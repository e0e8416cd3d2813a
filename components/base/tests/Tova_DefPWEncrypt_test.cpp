/*
 * Tests the default stored-password encoding. A password is laid out as p:R1:length:password:R2,
 * where R1 and R2 are five-digit random numbers, then encrypted under PasswordKey and written as
 * upper-case hex. The tests pin the layout, fixed golden outputs, round-trips over many lengths
 * and byte values, the range of the random numbers, which damaged or foreign texts decode to
 * false, and which parts the decoder leaves unchecked. Decoded and EncryptPlain wrap the decoder
 * and the raw encryption, so malformed layouts can be encrypted directly.
 */
#include "components/base/codecs/Tova_DefPWEncrypt.h"

#include <gtest/gtest.h>

#include "components/base/codecs/SkipjackTools.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"

namespace {

// Returns the decoded password, or the marker <false> when decoding fails, so one comparison
// checks both the result flag and the output.
std::string Decoded(const std::string& text, bool* ok = nullptr) {
  std::string password = "unchanged";
  const bool result = DecodeStoredPassword(text, password);
  if (ok) *ok = result;
  return result ? password : "<false>";
}

// Encrypts any plain text under the default key, without going through the layout builder.
std::string EncryptPlain(const std::string& plain) {
  return SkipjackEncryptToHex(plain, PasswordKey());
}

}  // namespace

TEST(StoredPassword, PlainTextLayout) {
  // The layout is p, R1, the password's byte count (6 here), the password and R2, joined by
  // colons.
  EXPECT_EQ(StoredPasswordPlainText("secret", 12345, 98765), "p:12345:6:secret:98765");
  EXPECT_EQ(StoredPasswordPlainText("", 10000, 99998), "p:10000:0::99998");
}

TEST(StoredPassword, GoldenTextsUnderTheDefaultKey) {
  EXPECT_EQ(EncryptPlain(StoredPasswordPlainText("secret", 12345, 98765)),
            "591A1535777035824BA1BC841A03608730A50F826BDE3273");
  // The empty password gives exactly 16 plain bytes, "p:10000:0::99998", which encrypt to 32 hex
  // digits.
  EXPECT_EQ(EncryptPlain(StoredPasswordPlainText("", 10000, 99998)), "B4F671DE8B15219483B1B6180172F85F");
  EXPECT_EQ(Decoded("591A1535777035824BA1BC841A03608730A50F826BDE3273"), "secret");
  EXPECT_EQ(Decoded("B4F671DE8B15219483B1B6180172F85F"), "");
}

TEST(StoredPassword, RoundTripsEveryLengthAndEveryByte) {
  for (size_t n = 0; n <= 100; ++n) {
    std::string password;
    // Byte values depend on both the position and the length, so each length tries a different
    // sequence of bytes.
    for (size_t i = 0; i < n; ++i) password += static_cast<char>((i * 53 + n * 7) % 256);
    const std::string text = EncodeStoredPassword(password);
    ASSERT_EQ(Decoded(text), password) << n;
  }
  // Tries each of the 256 byte values as a three-byte password.
  for (int b = 0; b < 256; ++b) {
    const std::string password(3, static_cast<char>(b));
    ASSERT_EQ(Decoded(EncodeStoredPassword(password)), password) << b;
  }
}

TEST(StoredPassword, TextIsUpperCaseHexOfWholeBlocks) {
  const std::string text = EncodeStoredPassword("pw");
  // Whole 8-byte blocks always give a multiple of 16 hex digits.
  EXPECT_EQ(text.size() % 16, 0u);
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // "p:" + 5 + ":1:" ... = 20 bytes, three blocks
  EXPECT_EQ(EncodeStoredPassword("1234567").size(), 48u);
}

TEST(StoredPassword, SamePasswordGivesDifferentTexts) {
  const std::string a = EncodeStoredPassword("secret");
  const std::string b = EncodeStoredPassword("secret");
  // The random R1 and R2 make two encodings of the same password differ, yet both decode.
  EXPECT_NE(a, b);
  EXPECT_EQ(Decoded(a), "secret");
  EXPECT_EQ(Decoded(b), "secret");
}

TEST(StoredPassword, RandomNumbersStayInTheirRange) {
  const std::string& key = PasswordKey();
  for (int i = 0; i < 200; ++i) {
    const std::string plain = SkipjackDecryptFromHex(EncodeStoredPassword("x"), key);
    ASSERT_EQ(plain.size(), 17u) << plain;  // p:NNNNN:1:x:NNNNN
    // R1 takes offsets 2 to 6 and R2 starts at offset 12, right after "p:NNNNN:1:x:".
    const int r1 = std::stoi(plain.substr(2, 5));
    const int r2 = std::stoi(plain.substr(12));
    // Both random numbers must lie in 10000..99998.
    EXPECT_GE(r1, 10000);
    EXPECT_LE(r1, 99998);
    EXPECT_GE(r2, 10000);
    EXPECT_LE(r2, 99998);
  }
}

TEST(StoredPassword, EmptyPasswordDecodesWithResultTrue) {
  bool ok = false;
  EXPECT_EQ(Decoded(EncodeStoredPassword(""), &ok), "");
  EXPECT_TRUE(ok);
}

TEST(StoredPassword, OtherTextsDecodeToFalse) {
  const std::string good = EncodeStoredPassword("secret");
  // Encrypted under a different ten-byte key, so under the default key this decrypts to bytes that
  // do not fit the layout.
  const std::string otherKey = SkipjackEncryptToHex(StoredPasswordPlainText("secret", 12345, 12345),
                                                    "0123456789");
  const std::string cases[] = {
      "",
      "not hex at all",
      good.substr(0, 16),                     // "p:NNNNN:" only
      otherKey,
      EncryptPlain("q:12345:6:secret:98765"),  // wrong marker
      EncryptPlain("p:1234:6:secret:98765"),   // R1 of four digits: no ":" at the eighth place
      EncryptPlain("p:12345:secret:98765"),    // no length
      EncryptPlain("p:12345::secret:98765"),   // empty length
      EncryptPlain("p:12345:-1:secret:9876"),  // negative length
      EncryptPlain("p:12345:6x:secret:9876"),
      EncryptPlain("p:12345:6"),               // no ":" after the length
      EncryptPlain("p:12345:99999999999:ab"),  // length beyond a whole number
      EncryptPlain("p:12345:"),                // ten bytes or fewer
  };
  for (const auto& text : cases) EXPECT_EQ(Decoded(text), "<false>") << text;
}

TEST(StoredPassword, UncheckedPartsAndShortTexts) {
  // R1's digits, R2 and the closing ":" are not checked; a length beyond the text gives what is
  // there.
  EXPECT_EQ(Decoded(EncryptPlain("p:abcde:6:secret")), "secret");
  // A length of 20 runs past the end, so the rest of the text after the length field, "secret:1",
  // is returned.
  EXPECT_EQ(Decoded(EncryptPlain("p:12345:20:secret:1")), "secret:1");
  // A length of 3 takes only the first three bytes after the length field and ignores the rest.
  EXPECT_EQ(Decoded(EncryptPlain("p:12345:3:secret:98765")), "sec");
  // A single last character beyond the pairs is ignored.
  EXPECT_EQ(Decoded(EncodeStoredPassword("secret") + "0"), "secret");
  // Lower-case digits are as good as upper-case ones.
  std::string lower = EncodeStoredPassword("MixedCase");
  // Lower-cases every hex digit of a valid encoding.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(Decoded(lower), "MixedCase");
}
