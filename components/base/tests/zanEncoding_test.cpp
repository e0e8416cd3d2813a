/*
 * Checks the Base64 encoder's three entry points (string, buffer and stream) against each other
 * and fixed vectors, the single-triple encoder, and decoding. Output uses the standard alphabet
 * with '=' padding on one unbroken line. Decoding accepts what the encoder writes, along with line
 * breaks and blanks between groups, and rejects truncated, mispadded or foreign-alphabet text.
 */
#include "components/base/codecs/zanEncoding.h"

#include <gtest/gtest.h>

#include <cstring>

#include "components/base/codecs/zanStreamUtils.h"

TEST(Base64, Rfc4648TestVectors) {
  // The growing prefixes of "foobar" cover zero, two and one padding characters in turn.
  struct Case { const char* input; const char* base64; } cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64EncodeString(c.input), c.base64) << c.input;
    EXPECT_EQ(Base64EncodeBuffer(c.input, std::strlen(c.input)), c.base64) << c.input;
    TStringStream s(c.input);
    EXPECT_EQ(Base64EncodeStream(s), c.base64) << c.input;
  }
}

TEST(Base64, LastTwoAlphabetCharactersAndHighBytes) {
  // These bytes split into the sextets 62, 63, 62, 63, the last two alphabet characters.
  EXPECT_EQ(Base64EncodeString("\xfb\xff\xbf"), "+/+/");
  EXPECT_EQ(Base64EncodeString("\xff\xff\xff\xff"), "/////w==");
  EXPECT_EQ(Base64EncodeString(std::string("\0\0\0", 3)), "AAAA");
  EXPECT_EQ(Base64EncodeString("\xe9t\xe9"), "6XTp");  // Windows-1252 bytes as they stand
}

TEST(Base64, LongInputIsOneLineOfTheExactLength) {
  // Longer than one read of the encoder, and not a multiple of three.
  std::string input;
  for (int i = 0; i < 10000; ++i) input += static_cast<char>(i * 7);
  const std::string out = Base64EncodeString(input);
  // 10000 bytes make (10000 - 1) / 3 + 1 = 3334 groups, so 13336 characters.
  EXPECT_EQ(out.size(), static_cast<size_t>((10000 - 1) / 3 + 1) * 4);
  EXPECT_EQ(out.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "==");  // 10000 = 3 * 3333 + 1
  // Each group depends on its own three bytes only.
  EXPECT_EQ(out.substr(4 * 1500, 8), Base64EncodeString(input.substr(3 * 1500, 6)));
}

TEST(Base64, EncodeTriple) {
  char out[4];
  Base64EncodeTriple('M', 'a', 'n', out);
  EXPECT_EQ(std::string(out, 4), "TWFu");
  Base64EncodeTriple(0, 0, 0, out);
  EXPECT_EQ(std::string(out, 4), "AAAA");
}

TEST(Base64, StreamIsEncodedFromItsPositionToTheEnd) {
  TStringStream s("xxfoobar");
  s.SetPosition(2);
  EXPECT_EQ(Base64EncodeStream(s), "Zm9vYmFy");
  // Encoding consumes the stream to its end, so a second call finds nothing.
  EXPECT_EQ(Base64EncodeStream(s), "");  // nothing left
  EXPECT_EQ(Base64EncodeBuffer(nullptr, 0), "");
}

TEST(Base64, DecodingReadsWhatTheEncoderWritesAndRefusesWhatNoEncoderWrites) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"", true, ""},
      {"Zg==", true, "f"},
      {"Zm8=", true, "fo"},
      {"Zm9vYmFy", true, "foobar"},
      {"+/+/", true, "\xfb\xff\xbf"},
      {"/////w==", true, "\xff\xff\xff\xff"},
      {"Zm9v\r\nYmFy", true, "foobar"},  // wrapped lines
      {" Zm9v YmE= ", true, "fooba"},
      {"Zm9", false, ""},       // cut short
      {"Zg=", false, ""},
      {"Z===", false, ""},      // pad too early
      {"Zg==Zg==", false, ""},  // text after the pad
      {"Zm9v!", false, ""},     // outside the alphabet
      {"Zm-v", false, ""},      // the URL alphabet is not this one
  };
  for (const auto& c : cases) {
    // "stale" shows that every call, failed ones included, replaces the output: a rejected text
    // leaves it empty.
    std::string bytes = "stale";
    EXPECT_EQ(Base64DecodeString(c.text, bytes), c.ok) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
  // A round trip over all 256 byte values checks the decoder against the encoder as a whole.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string back;
  ASSERT_TRUE(Base64DecodeString(Base64EncodeString(all), back));
  EXPECT_EQ(back, all);
}
