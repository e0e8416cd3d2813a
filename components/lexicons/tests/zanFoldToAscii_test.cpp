/*
 * Checks FoldToAscii(input, drop, out), which replaces the contents of out with input folded byte
 * by byte. Bytes below 0x80, control characters and NUL included, are copied unchanged. Each high
 * byte either maps to one ASCII character or has no mapping; an unmapped byte becomes '*' when
 * drop is false and is left out when drop is true. The first test covers all 128 high bytes one at
 * a time, the second covers whole texts and the empty input.
 */
#include "components/lexicons/zanFoldToAscii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Marks a byte with no ASCII counterpart in the expected table.
constexpr int kNone = -1;

// An inclusive byte range; for example 0xC0 to 0xC5 covers six bytes that all fold to 'A'.
struct FoldRow {
  int from;
  int to;
  int out;  // kNone: '*', or dropped
};

// Every byte from 0x80 to 0xFF, by the rows of the folding table.
TEST(FoldToAscii, EveryHighByte) {
  const FoldRow rows[] = {
      {0x82, 0x82, ','}, {0x83, 0x83, 'f'}, {0x84, 0x84, '"'}, {0x93, 0x93, '"'},
      {0x94, 0x94, '"'}, {0x88, 0x88, '^'}, {0x89, 0x89, '%'}, {0x8A, 0x8A, 'S'},
      {0x8B, 0x8B, '<'}, {0xAB, 0xAB, '<'}, {0x8E, 0x8E, 'Z'}, {0x91, 0x91, '\''},
      {0x92, 0x92, '\''}, {0x96, 0x96, '-'}, {0x97, 0x97, '-'}, {0xA8, 0xA8, '-'},
      {0xAC, 0xAC, '-'}, {0xAD, 0xAD, '-'}, {0xAF, 0xAF, '-'}, {0x98, 0x98, '~'},
      {0x9A, 0x9A, 's'}, {0x9B, 0x9B, '>'}, {0xBB, 0xBB, '>'}, {0x9F, 0x9F, 'Y'},
      {0xA5, 0xA5, 'Y'}, {0xDD, 0xDD, 'Y'}, {0xA0, 0xA0, ' '}, {0xA6, 0xA6, '|'},
      {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
      {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD8, 0xD8, 'O'}, {0xD7, 0xD7, 'x'},
      {0xD9, 0xDC, 'U'}, {0xE0, 0xE5, 'a'}, {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'},
      {0xEC, 0xEF, 'i'}, {0xF0, 0xF0, 'o'}, {0xF2, 0xF6, 'o'}, {0xF8, 0xF8, 'o'},
      {0xF1, 0xF1, 'n'}, {0xF7, 0xF7, '/'}, {0xF9, 0xFC, 'u'}, {0xFD, 0xFD, 'y'},
      {0xFF, 0xFF, 'y'}, {0x80, 0x80, kNone}, {0x81, 0x81, kNone}, {0x85, 0x85, kNone},
      {0x86, 0x86, kNone}, {0x87, 0x87, kNone}, {0x8C, 0x8C, kNone}, {0x8D, 0x8D, kNone},
      {0x8F, 0x8F, kNone}, {0x90, 0x90, kNone}, {0x95, 0x95, kNone}, {0x99, 0x99, kNone},
      {0x9C, 0x9C, kNone}, {0x9D, 0x9D, kNone}, {0x9E, 0x9E, kNone}, {0xA1, 0xA4, kNone},
      {0xA7, 0xA7, kNone}, {0xA9, 0xA9, kNone}, {0xAA, 0xAA, kNone}, {0xAE, 0xAE, kNone},
      {0xB0, 0xBA, kNone}, {0xBC, 0xBF, kNone}, {0xC6, 0xC6, kNone}, {0xD0, 0xD0, kNone},
      {0xDE, 0xDE, kNone}, {0xDF, 0xDF, kNone}, {0xE6, 0xE6, kNone}, {0xFE, 0xFE, kNone},
  };
  // seen counts how many rows name each byte, so the check after the loop catches both a gap and
  // an overlap in the table.
  int seen[256] = {};
  for (const FoldRow& r : rows) {
    for (int b = r.from; b <= r.to; ++b) {
      ++seen[b];
      const std::string in(1, static_cast<char>(b));
      // Both outputs start as "unset", so a call that appended instead of replacing would fail.
      std::string kept = "unset", dropped = "unset";
      FoldToAscii(in, false, kept);
      FoldToAscii(in, true, dropped);
      if (r.out == kNone) {
        EXPECT_EQ(kept, "*") << std::hex << b;
        EXPECT_EQ(dropped, "") << std::hex << b;
      } else {
        EXPECT_EQ(kept, std::string(1, static_cast<char>(r.out))) << std::hex << b;
        // A mapped byte folds the same way whatever drop is set to.
        EXPECT_EQ(dropped, kept) << std::hex << b;
      }
    }
  }
  for (int b = 0x80; b <= 0xFF; ++b) EXPECT_EQ(seen[b], 1) << std::hex << b;
}

TEST(FoldToAscii, Texts) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);  // control characters and NUL too
  std::string out;
  FoldToAscii(ascii, true, out);
  EXPECT_EQ(out, ascii);
  FoldToAscii(ascii, false, out);
  EXPECT_EQ(out, ascii);

  FoldToAscii("\xC0\xC1\xC2\xC3\xC4\xC5 \xE0\xE1\xE2\xE3\xE4\xE5", false, out);
  EXPECT_EQ(out, "AAAAAA aaaaaa");
  // The literal is split because "\xDF" followed directly by "e" would take the e as another hex
  // digit; its five unmapped bytes become '*' here and vanish in the next call, leaving "Strae".
  FoldToAscii("\x80 5, \x8C\x9C\xC6\xE6 Stra\xDF" "e", false, out);
  EXPECT_EQ(out, "* 5, **** Stra*e");
  FoldToAscii("\x80 5, \x8C\x9C\xC6\xE6 Stra\xDF" "e", true, out);
  EXPECT_EQ(out, " 5,  Strae");
  FoldToAscii("\x91it\x92s\x93 \x94\x96\x97\xA0" "Caf\xE9 M\xFCller", false, out);
  EXPECT_EQ(out, "'it's\" \"-- Cafe Muller");
  // Starting from "old" shows that empty input leaves out empty rather than untouched.
  out = "old";
  FoldToAscii("", false, out);
  EXPECT_EQ(out, "");
}

}  // namespace
