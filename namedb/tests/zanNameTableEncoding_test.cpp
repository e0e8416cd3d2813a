#include "namedb/zanNameTableEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodeCase {
  const char* Name;
  bool Ok;
  std::string Key;  // expected codes when Ok
};

// Pair codes: the k-th pair of the alphabetical table gets the k-th byte value 1..127 that no
// single character uses. "ac" is the first pair (1), "ad" the second (2), "yn" the last (127);
// "an" is the 8th (8), "er" the 31st (31), and past the codes of space, apostrophe and hyphen
// "he" gets 0x26, "ne" 0x43, "il" 0x2e, "mi" 0x3f and "th" 0x5a.
const EncodeCase kCases[] = {
    {"ac", true, "\x01"},
    {"ad", true, "\x02"},
    {"yn", true, "\x7f"},
    {"a c", true, "a c"},                // the same letters apart: three codes
    {"ann", true, "\x08n"},               // "an" taken first, "nn" is a pair too but comes late
    {"the", true, "\x5a" "e"},            // "th" then "e", though "he" is a pair as well
    {"er", true, "\x1f"},
    {"b", true, "b"},                     // a letter that begins pairs, at the end: itself
    {"fox", true, "fox"},                 // no pair of the table in it
    {"he", true, "\x26"},
    {"o'neil-smith", true, "o'\x43\x2e-s\x3f\x5a"},
    {"", false, ""},
    {"Ann", false, ""},                   // upper case fails
    {"ann2", false, ""},
    {"j.", false, ""},
    {"jos\xe9", false, ""},               // accented letter
    {"ann\t", false, ""},
};

TEST(EncodeNameTableKey, Cases) {
  for (const EncodeCase& c : kCases) {
    std::string key = "old";
    EXPECT_EQ(EncodeNameTableKey(c.Name, key), c.Ok) << c.Name;
    EXPECT_EQ(key, c.Ok ? c.Key : "old") << c.Name;
  }
}

TEST(EncodeNameTableKey, ThirtyCodesAndNoMore) {
  std::string key;
  // "q" and "x" begin no pair, so each letter is one code.
  EXPECT_TRUE(EncodeNameTableKey(std::string(30, 'q'), key));
  EXPECT_EQ(key, std::string(30, 'q'));
  EXPECT_FALSE(EncodeNameTableKey(std::string(31, 'q'), key));
  EXPECT_FALSE(EncodeNameTableKey(std::string(200, 'x'), key));
  // Sixty letters that pack into 30 codes still fit.
  std::string sixty;
  for (int i = 0; i < 30; ++i) sixty += "an";
  EXPECT_TRUE(EncodeNameTableKey(sixty, key));
  EXPECT_EQ(key, std::string(30, '\x08'));
  EXPECT_FALSE(EncodeNameTableKey(sixty + "x", key));
}

TEST(EncodeNameTableKey, CodesStayInRange) {
  // Every pair and every single character gives a code in 1..127, never 0.
  std::string key;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b) {
      ASSERT_TRUE(EncodeNameTableKey(std::string{a, b}, key));
      for (unsigned char c : key) EXPECT_TRUE(c >= 1 && c <= 127);
    }
}

}  // namespace
