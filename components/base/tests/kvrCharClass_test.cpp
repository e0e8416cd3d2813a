/*
 * Checks every 256-entry character table against a plain predicate for each byte, with nonzero
 * meaning membership. Also checks the ASCII case maps, the test functions that answer from those
 * tables, some edge bytes where IsFileNameChar and its table give different answers, and the
 * one-based bounds of CharAt. All the rules are ASCII only, so bytes 0x80 and above appear only in
 * the negated tables.
 */
#include "components/base/text/kvrCharClass.h"

#include <gtest/gtest.h>

namespace {

// Bytes set in a table, as a 256-character string of '0'/'1' is hard to read; instead each
// case lists the table and a predicate that must agree with it for every byte.
struct TableCase {
  const char* name;
  const uint8_t* table;
  // Gives the membership the table must show for a byte b in 0..255.
  bool (*expected)(int b);
};

// ASCII-only building blocks for the predicates, so bytes above 127 never count as letters or
// digits.
bool Up(int b) { return b >= 'A' && b <= 'Z'; }
bool Lo(int b) { return b >= 'a' && b <= 'z'; }
bool Let(int b) { return Up(b) || Lo(b); }
bool Dig(int b) { return b >= '0' && b <= '9'; }

TEST(CharTables, EveryTableMatchesItsRule) {
  const TableCase cases[] = {
      {"LetterChars", LetterChars, Let},
      {"DigitChars", DigitChars, Dig},
      {"NonLowerChars", NonLowerChars, [](int b) { return !Lo(b); }},
      {"UpperChars", UpperChars, Up},
      {"NonUpperChars", NonUpperChars, [](int b) { return !Up(b); }},
      {"LowerChars", LowerChars, Lo},
      {"BlankChars", BlankChars, [](int b) { return b == ' ' || b == '\t'; }},
      {"WordChars", WordChars, [](int b) { return Let(b) || Dig(b); }},
      {"NonLetterChars", NonLetterChars, [](int b) { return !Let(b); }},
      {"SentencePunctChars", SentencePunctChars,
       [](int b) { return b == '!' || b == ',' || b == '.' || b == ':' || b == ';' || b == '?'; }},
      {"ControlChars", ControlChars, [](int b) { return b < 0x20; }},
      {"SymbolChars", SymbolChars,
       [](int b) {
         // Printable ASCII that is neither a letter, a digit nor a space, plus DEL at 0x7F.
         return (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
                (b >= 0x7B && b <= 0x7F);
       }},
      {"LetterOrApostropheChars", LetterOrApostropheChars, [](int b) { return Let(b) || b == '\''; }},
      {"EmailLocalChars", EmailLocalChars,
       [](int b) {
         // Letters, digits and the marks - . ^ _ ~ count, while @ does not.
         return Let(b) || Dig(b) || b == '-' || b == '.' || b == '^' || b == '_' || b == '~';
       }},
      {"NameChars", NameChars, [](int b) { return Let(b) || b == '\'' || b == '-'; }},
      {"LineEndChars", LineEndChars, [](int b) { return b == '\n' || b == '\r'; }},
      {"HostNameChars", HostNameChars, [](int b) { return Let(b) || Dig(b) || b == '-' || b == '.'; }},
      {"FileNameChars", FileNameChars,
       [](int b) {
         // Printable ASCII from space to tilde, except the nine reserved characters listed below.
         if (b < 0x20 || b > 0x7E) return false;
         for (char c : std::string_view("\"*/:<>?\\|"))
           if (b == c) return false;
         return true;
       }},
  };
  // Every table is checked at all 256 byte values.
  for (const auto& c : cases)
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(c.table[b] != 0, c.expected(b)) << c.name << " byte " << b;
}

TEST(CharTables, MapsAreAsciiOnly) {
  for (int b = 0; b < 256; ++b) {
    // The case maps shift by 32 only within A-Z and a-z, and every other byte maps to itself.
    EXPECT_EQ(UpperCaseMap[b], Lo(b) ? b - 32 : b) << b;
    EXPECT_EQ(LowerCaseMap[b], Up(b) ? b + 32 : b) << b;
    EXPECT_EQ(IdentityMap[b], b);
    EXPECT_EQ(ToUpperChar(static_cast<unsigned char>(b)), UpperCaseMap[b]);
    EXPECT_EQ(LowerCaseChar(static_cast<unsigned char>(b)), LowerCaseMap[b]);
    EXPECT_EQ(ToLowerChar(static_cast<unsigned char>(b)), LowerCaseMap[b]);
  }
  // Bytes above 127, such as 0xE9, are left unchanged in both directions.
  EXPECT_EQ(ToUpperChar(0xE9), 0xE9);
  EXPECT_EQ(LowerAsciiChar(0xC9), 0xC9);
}

TEST(CharTables, SlotsAnswerTheirTables) {
  // Pairs each test function with the table it must agree with, and several functions share one
  // table.
  struct Slot { const char* name; TCharTest fn; const uint8_t* table; } slots[] = {
      {"IsAlphaChar", IsAlphaChar, LetterChars},       {"IsNotUpperChar", IsNotUpperChar, NonUpperChars},
      {"IsNotLowerChar", IsNotLowerChar, NonLowerChars}, {"IsDigitChar", IsDigitChar, DigitChars},
      {"IsAlphaNumChar", IsAlphaNumChar, WordChars},   {"IsPunctChar", IsPunctChar, SentencePunctChars},
      {"IsBlankChar", IsBlankChar, BlankChars},         {"IsLetter", IsLetter, LetterChars},
      {"IsUpperLetter", IsUpperLetter, UpperChars},     {"IsLowerLetter", IsLowerLetter, LowerChars},
      {"IsLetterOrDigit", IsLetterOrDigit, WordChars},  {"IsNotLetter", IsNotLetter, NonLetterChars},
      {"IsSentencePunct", IsSentencePunct, SentencePunctChars},
  };
  for (const auto& s : slots) {
    ASSERT_NE(s.fn, nullptr) << s.name;
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(s.fn(static_cast<unsigned char>(b)), s.table[b] != 0) << s.name << " " << b;
  }
  // Both names refer to the same function, so the two pointers compare equal.
  EXPECT_EQ(IsSentencePunct, IsPunctChar);
}

TEST(CharTables, EdgeCases) {
  EXPECT_FALSE(IsLetterOrDigit(0xE9));
  EXPECT_FALSE(IsLetter(0xE9));
  // At 0x7F and 0xE9 the function accepts the byte while FileNameChars does not.
  EXPECT_TRUE(IsFileNameChar(0x7F));
  EXPECT_TRUE(IsFileNameChar(0xE9));
  EXPECT_EQ(FileNameChars[0x7F], 0);
  EXPECT_EQ(FileNameChars[0xE9], 0);
  EXPECT_FALSE(IsFileNameChar(':'));
  EXPECT_EQ(FileNameChars[static_cast<unsigned char>(':')], 0);
  // Each of the nine reserved characters and every control byte is refused by the function.
  for (unsigned char c : std::string_view("\"*/:<>?\\|")) EXPECT_FALSE(IsFileNameChar(c)) << c;
  for (int c = 0; c < 0x20; ++c) EXPECT_FALSE(IsFileNameChar(static_cast<unsigned char>(c)));
  // DEL counts as a symbol here but not as a control character.
  EXPECT_EQ(SymbolChars[0x7F], 1);
  EXPECT_EQ(ControlChars[0x7F], 0);
  EXPECT_EQ(BlankChars[static_cast<unsigned char>('\r')], 0);
  EXPECT_EQ(BlankChars[static_cast<unsigned char>('\n')], 0);
  // Only space and tab are blanks, so CR, LF and 0xA0 are not.
  EXPECT_EQ(BlankChars[0xA0], 0);
  EXPECT_EQ(SentencePunctChars[static_cast<unsigned char>('-')], 0);
  EXPECT_EQ(SentencePunctChars[static_cast<unsigned char>('\'')], 0);
  EXPECT_TRUE(IsLineEndChar('\r'));
  EXPECT_TRUE(IsLineEndChar('\n'));
  EXPECT_FALSE(IsLineEndChar('\f'));
}

TEST(CharTables, CaptureProgramTests) {
  // Each row gives the expected answers of the e-mail local, host name and name tests for one
  // byte.
  struct Case { unsigned char c; bool email, host, name; } cases[] = {
      {'_', true, false, false}, {'~', true, false, false}, {'^', true, false, false},
      {'-', true, true, true},   {'.', true, true, false},  {'\'', false, false, true},
      {'a', true, true, true},   {'7', true, true, false},  {'@', false, false, false},
      {0xE9, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsEmailLocalChar(c.c), c.email) << c.c;
    EXPECT_EQ(IsHostNameChar(c.c), c.host) << c.c;
    EXPECT_EQ(IsNameChar(c.c), c.name) << c.c;
  }
}

TEST(CharTables, CharAtReadsNothingOutsideTheText) {
  // CharAt is one-based: position 1 is the first character, and 0, negative positions and
  // positions past the end return 0.
  EXPECT_EQ(CharAt("abc", 1), 'a');
  EXPECT_EQ(CharAt("abc", 3), 'c');
  EXPECT_EQ(CharAt("abc", 0), 0);
  EXPECT_EQ(CharAt("abc", 4), 0);
  EXPECT_EQ(CharAt("abc", -5), 0);
  EXPECT_EQ(CharAt("", 1), 0);
}

}  // namespace
