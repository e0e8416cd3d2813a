#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace codepage;

TEST(Codepage, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Codepage, HighControlRangeMapsToItsCharacters) {
  struct Case { unsigned char byte; const char* utf8; } cases[] = {
      {0x80, "\xE2\x82\xAC"},  // euro sign
      {0x85, "\xE2\x80\xA6"},  // ellipsis
      {0x93, "\xE2\x80\x9C"},  // left double quotation mark
      {0x9F, "\xC5\xB8"},      // Y with diaeresis
      {0x81, "\xC2\x81"},      // undefined: its C1 control
      {0xE9, "\xC3\xA9"},      // e acute
      {0xA0, "\xC2\xA0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), std::string(1, static_cast<char>(c.byte)));
  }
}

TEST(Codepage, UnmappableAndMalformedBecomeQuestionMarks) {
  struct Case { std::string utf8; std::string cp1252; } cases[] = {
      {"a\xE4\xB8\xAD" "b", "a?b"},          // CJK character
      {"\xF0\x9F\x98\x80", "?"},             // emoji
      {"x\xC3", "x?"},                       // cut short at the end
      {"\xC3(", "?("},                       // bad continuation byte
      {"\xC0\xAF", "?"},                     // overlong slash
      {"\xED\xA0\x80", "?"},                 // surrogate
      {"\xFF" "a", "?a"},                    // not a lead byte
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(Codepage, WellFormedUtf8IsTold) {
  struct Case { std::string text; bool utf8; } cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"Caf\xE9", false},          // Windows-1252 text
      {"x\xC3", false},            // cut short at the end
      {"\xC0\xAF", false},         // overlong
      {"\xED\xA0\x80", false},     // surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

TEST(Codepage, Utf16TextConvertsInOnePass) {
  struct Case { std::u16string utf16; std::string cp1252; } cases[] = {
      {u"plain", "plain"},
      {u"Zo\u00EB \u20AC5 \u201Cq\u201D", "Zo\xEB \x80" "5 \x93q\x94"},
      {u"a\u4E2Db", "a?b"},                          // CJK character
      {u"\U0001F600!", "?!"},                        // a surrogate pair is one character
      {std::u16string(u"x") + char16_t(0xD83D), "x?"},  // high surrogate cut short
      {std::u16string(1, char16_t(0xDE00)) + u"y", "?y"},  // lone low surrogate
      {std::u16string(u"n\0l", 3), std::string("n\0l", 3)},
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToCp1252(c.utf16), c.cp1252);
  // Every character of the basic plane gives what its UTF-8 form gives.
  for (char32_t cp = 1; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, cp);
    ASSERT_EQ(Utf16ToCp1252(std::u16string(1, static_cast<char16_t>(cp))), Utf8ToCp1252(utf8)) << "U+" << std::hex << static_cast<uint32_t>(cp);
  }
}
