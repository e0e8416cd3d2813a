/*
 * Table-driven tests for byte-string helpers that work with 1-based positions: copying, finding,
 * deleting and inserting; searching with options and ranges; moving a position over classes of
 * bytes within a limit; classifying word shapes; matching fixed bytes; prefixes and suffixes;
 * quoting; URL encoding; splitting and joining; and comparing versions. Most cases pin the edges:
 * index 0 or negative, positions past the end, empty strings, and INT_MIN or INT_MAX, where index
 * plus count must not overflow. Case and word rules cover ASCII only, so bytes above 127 are
 * neither word characters nor case-folded.
 */
#include "components/base/text/kvrStrUtils.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

#include <array>
#include <climits>

namespace {

using Strings = std::vector<std::string>;

// Used as indexes, counts and limits to check that position arithmetic does not overflow.
constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;

// ---- Delphi run-time text helpers ----

TEST(StrUtilsDelphi, Copy) {
  // An index below 1 is treated as 1 without shortening the count, so (-5, 2) gives "ab". The
  // count is clamped to what remains, so (2, INT_MAX) gives "bcdef". A count of 0 or less, or an
  // index past the end, gives "".
  struct Case { const char* s; int index, count; const char* want; } cases[] = {
      {"abcdef", 1, 3, "abc"},   {"abcdef", 0, 3, "abc"},    {"abcdef", -5, 2, "ab"},
      {"abcdef", 4, 100, "def"}, {"abcdef", 6, 1, "f"},      {"abcdef", 7, 1, ""},
      {"abcdef", 2, 0, ""},      {"abcdef", 2, -1, ""},      {"", 1, 1, ""},
      {"abcdef", kMax, kMax, ""}, {"abcdef", 2, kMax, "bcdef"}, {"abcdef", kMin, 2, "ab"},
      {"abcdef", 1, kMin, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Copy(c.s, c.index, c.count), c.want) << c.s << " " << c.index << " " << c.count;
}

TEST(StrUtilsDelphi, Pos) {
  // Returns the 1-based position of the first match at or after offset, or 0 when there is none.
  // Unlike Copy, an offset below 1 or past the end gives 0 rather than being clamped. An empty sub
  // is never found, and the two-argument form starts at 1.
  struct Case { const char* sub; const char* s; int offset; int want; } cases[] = {
      {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4},   {"b", "abcb", 5, 0},   {"b", "abcb", 0, 0},
      {"b", "abcb", -1, 0}, {"", "abc", 1, 0},    {"abc", "ab", 1, 0},   {"cb", "abcb", 1, 3},
      {"x", "", 1, 0},      {"a", "a", kMax, 0},  {"a", "a", kMin, 0},   {"cb", "abcb", 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pos(c.sub, c.s, c.offset), c.want) << c.sub << " in " << c.s << " from " << c.offset;
  EXPECT_EQ(Pos("c", "abc"), 3);
}

TEST(StrUtilsDelphi, Delete) {
  // An index outside 1..length deletes nothing, unlike Copy, which clamps. The count is clamped to
  // the rest, so (5, 100) removes "ef" and (6, INT_MAX) removes only the last byte.
  struct Case { int index, count; const char* want; } cases[] = {
      {2, 2, "adef"},  {0, 2, "abcdef"}, {7, 1, "abcdef"},     {5, 100, "abcd"},
      {1, 0, "abcdef"}, {1, -3, "abcdef"}, {6, kMax, "abcde"}, {kMin, 1, "abcdef"},
      {kMax, 1, "abcdef"}, {1, 6, ""},
  };
  for (const auto& c : cases) {
    std::string s = "abcdef";
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.want) << c.index << " " << c.count;
  }
  std::string empty;
  Delete(empty, 1, 1);
  EXPECT_EQ(empty, "");
}

TEST(StrUtilsDelphi, Insert) {
  // An index below 1 inserts at the front and one past the end appends: 4, 99 and INT_MAX all give
  // "abcXY".
  struct Case { const char* sub; const char* s; int index; const char* want; } cases[] = {
      {"XY", "abc", 1, "XYabc"}, {"XY", "abc", 0, "XYabc"},  {"XY", "abc", -3, "XYabc"},
      {"XY", "abc", 2, "aXYbc"}, {"XY", "abc", 4, "abcXY"},  {"XY", "abc", 99, "abcXY"},
      {"XY", "abc", kMax, "abcXY"}, {"XY", "abc", kMin, "XYabc"}, {"", "abc", 2, "abc"},
      {"XY", "", 5, "XY"},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    Insert(c.sub, s, c.index);
    EXPECT_EQ(s, c.want) << c.sub << " " << c.s << " " << c.index;
  }
  std::string self = "ab";
  Insert(self, self, 2);  // the inserted text may be the target itself
  // "aabb" shows the whole original "ab" was inserted at 2, not a partly changed copy.
  EXPECT_EQ(self, "aabb");
}

TEST(StrUtilsDelphi, TrimAndCase) {
  // Every byte up to 0x20 is trimmed from both ends, controls included, as the \x01 case shows.
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(Trim("\x01" "a "), "a");
  EXPECT_EQ(Trim("\xA0" "a\xA0"), "\xA0" "a\xA0");  // only bytes 0x20 and below are trimmed
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim(" \t "), "");
  // Case mapping changes only A-Z and a-z. Bytes like \xE9 and \xC9 stay, so SameText tells them
  // apart, and '@' (0x40) differs from '`' (0x60) although they are 0x20 apart like a letter pair.
  EXPECT_EQ(UpperCase("abz\xE9" "AZ{`"), "ABZ\xE9" "AZ{`");
  EXPECT_EQ(LowerCase("ABZ\xC9" "az@["), "abz\xC9" "az@[");
  EXPECT_TRUE(SameText("Abc", "aBC"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("\xE9", "\xC9"));
  EXPECT_FALSE(SameText("a", "ab"));
  EXPECT_FALSE(SameText("@", "`"));
}

// Letters and digits of ASCII only: blanks, punctuation, controls and every byte above 127
// (accented letters included) end a word.
TEST(StrUtilsDelphi, IsWordChar) {
  // 26 upper-case letters plus 26 lower-case plus 10 digits give 62.
  int words = 0;
  for (int c = 0; c < 256; c++) {
    const bool ascii = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    EXPECT_EQ(IsWordChar(static_cast<unsigned char>(c)), ascii) << c;
    words += IsWordChar(static_cast<unsigned char>(c));
  }
  EXPECT_EQ(words, 62);
}

TEST(StrUtilsDelphi, StrToIntDef) {
  // Leading spaces are skipped, but a leading tab or any trailing byte gives the default. Decimal
  // must fit int32, so 2147483648 fails. Hex with '$', '0x' or 'x' is read as 32 bits, so
  // $FFFFFFFF wraps to -1 while the 33-bit $100000000 fails.
  struct Case { const char* s; int def, want; } cases[] = {
      {"42", 0, 42},         {"  42", 0, 42},          {"42 ", 7, 7},           {"-17", 0, -17},
      {"+5", 0, 5},          {"", 9, 9},               {"-", 9, 9},             {"abc", 9, 9},
      {"2147483647", 0, kMax}, {"2147483648", 3, 3},   {"-2147483648", 0, kMin}, {"-2147483649", 3, 3},
      {"$1F", 0, 31},        {"0x1f", 0, 31},          {"x10", 0, 16},          {"$FFFFFFFF", 0, -1},
      {"$100000000", 5, 5},  {"$", 5, 5},              {"1.5", 5, 5},           {"99999999999999999999", 5, 5},
      {"\t1", 5, 5},         {"007", 0, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.s, c.def), c.want) << c.s;
}

// ---- Searching ----

TEST(StrUtilsSearch, LastPosUpTo) {
  // Returns the last match that ends at or before endPos. Both 0 and a value past the length mean
  // the whole text, and a negative value counts back from the end, with -1 the last byte. In
  // "abxab", -2 means 4, which the second "ab" (4 to 5) overruns, so the answer is 1. Matches may
  // overlap, so "aa" in "aaa" is found at 2.
  struct Case { const char* sub; const char* s; int endPos; int want; } cases[] = {
      {"ab", "abxab", 0, 4},   {"ab", "abxab", -1, 4},  {"ab", "abxab", 4, 1},
      {"ab", "abxab", 5, 4},   {"ab", "abxab", 99, 4},  {"ab", "abxab", 1, 0},
      {"ab", "abxab", 2, 1},   {"ab", "abxab", -2, 1},  {"ab", "abxab", -5, 0},
      {"ab", "abxab", -99, 0}, {"", "abc", 0, 0},       {"abc", "ab", 0, 0},
      {"a", "", 0, 0},         {"aa", "aaa", 0, 2},     {"ab", "abxab", kMin, 0},
      {"ab", "abxab", kMax, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastPosUpTo(c.sub, c.s, c.endPos), c.want) << c.sub << " " << c.s << " " << c.endPos;
}

// On success, start is the first byte after the start marker and len counts the bytes up to the
// end marker. From 2 in "<a><b>", the '<' at 4 gives start 5, length 1. On failure len is left as
// it was, and start is 0 when no start marker is found. Empty markers and a fromPos past the end
// count as not found, and fromPos 0 is taken as 1.
TEST(StrUtilsSearch, FindBetweenMarkers) {
  struct Case {
    const char *startMarker, *endMarker, *s;
    int fromPos;
    bool ok;
    int start, len;
  } cases[] = {
      {"<b>", "</b>", "x<b>bold</b>y", 1, true, 5, 4},
      {"<", ">", "<a><b>", 2, true, 5, 1},
      {"[", "]", "abc", 1, false, 0, -7},     // no start marker: start 0, len untouched
      {"[", "]", "ab[cd", 1, false, 3, -7},   // no end marker: start at the start marker
      {"[", "]", "[]", 1, true, 2, 0},
      {"[", "]", "]x[y]", 1, true, 4, 1},     // an end marker before the start does not count
      {"|", "|", "a|b|c", 1, true, 3, 1},     // the end is searched after the start marker
      {"|", "|", "a|", 1, false, 2, -7},
      {"[", "]", "[a]", 0, true, 2, 1},
      {"[", "]", "[a]", 4, false, 0, -7},
      {"[", "]", "[a]", kMax, false, 0, -7},
      {"", "]", "[a]", 1, false, 0, -7},
      {"[", "", "[a]", 1, false, 1, -7},
  };
  for (const auto& c : cases) {
    int start = -5, len = -7;
    EXPECT_EQ(FindBetweenMarkers(c.startMarker, c.endMarker, c.s, start, len, c.fromPos), c.ok)
        << c.s;
    EXPECT_EQ(start, c.start) << c.s;
    EXPECT_EQ(len, c.len) << c.s;
  }
}

// A match must end by endPos, where 0 or a value past the length means the text's end and a
// negative value counts back (-1 is 7 in "the cat", -2 is 6). A negative startPos also counts
// back, so -3 is 5, but 0 or a start past the length finds nothing. foWholeWord needs a non-word
// byte or the text's edge on both sides, foWordStart only before, and foWordEnd only after.
TEST(StrUtilsSearch, FindTextOpt) {
  struct Case { const char* sub; const char* s; int options, startPos, endPos, want; } cases[] = {
      {"cat", "the cat sat", 0, 1, 0, 5},
      {"cat", "concatenate cat", foWholeWord, 1, 0, 13},
      {"cat", "concatenate", foWholeWord, 1, 0, 0},
      {"cat", "cat", foWholeWord, 1, 0, 1},       // both neighbours missing
      {"cat", "cat.", foWholeWord, 1, 0, 1},
      {"cat", "a cat", foWholeWord, 1, 0, 3},     // match at the very end
      {"cat", "cat9 cat", foWholeWord, 1, 0, 6},  // a digit is a word character
      {"cat", "\xE9" "cat\xE9", foWholeWord, 1, 0, 2},  // bytes above 127 are boundaries
      {"cat", "bobcat", foWordStart, 1, 0, 0},
      {"cat", "bobcat", foWordEnd, 1, 0, 4},
      {"cat", "catalog", foWordStart, 1, 0, 1},
      {"cat", "catalog", foWordEnd, 1, 0, 0},
      {"CAT", "the cat", foIgnoreCase, 1, 0, 5},
      {"CAT", "the cat", 0, 1, 0, 0},
      {"\xC9", "\xE9", foIgnoreCase, 1, 0, 0},
      {"CAT", "concat Cat", foIgnoreCase | foWholeWord, 1, 0, 8},
      {"cat", "cat cat", 0, 2, 0, 5},
      {"cat", "the cat", 0, 1, 6, 0},   // the match would end after endPos
      {"cat", "the cat", 0, 1, 7, 5},
      {"cat", "the cat", 0, -3, 0, 5},  // start counted from the end
      {"cat", "the cat", 0, 1, -1, 5},
      {"cat", "the cat", 0, 1, -2, 0},
      {"cat", "the cat", 0, 0, 0, 0},   // startPos below 1
      {"cat", "the cat", 0, 8, 0, 0},   // startPos beyond the length
      {"cat", "the cat", 0, 1, 99, 5},  // endPos beyond the length counts as the length
      {"cat", "the cat", 0, 1, -99, 0},
      {"cat", "the cat", 0, kMin, kMax, 0},
      {"cat", "the cat", 0, 1, kMax, 5},
      {"cat", "the cat", 0, kMax, 0, 0},
      {"", "abc", 0, 1, 0, 0},
      {"abc", "", 0, 1, 0, 0},
      {"abcd", "abc", 0, 1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindTextOpt(c.sub, c.s, c.options, c.startPos, c.endPos), c.want)
        << c.sub << " in " << c.s << " opt " << c.options << " " << c.startPos << ".." << c.endPos;
}

// A fromPos below 1 starts at 1, while one past the end finds nothing. In "aa a" the two 'a's of
// "aa" are skipped, giving 4. Hyphens count as boundaries.
TEST(StrUtilsSearch, PosWholeWord) {
  struct Case { const char* sub; const char* s; int fromPos; int want; } cases[] = {
      {"cat", "concat cat", 1, 8}, {"cat", "cat", 1, 1},      {"cat", "cats", 1, 0},
      {"cat", "cat cat", 2, 5},    {"cat", "cat", 0, 1},      {"", "cat", 1, 0},
      {"cat", "x-cat-y", 1, 3},    {"cat", "cat", 5, 0},      {"cat", "cat", kMax, 0},
      {"cat", "cat", kMin, 1},     {"a", "aa a", 1, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PosWholeWord(c.sub, c.s, c.fromPos), c.want) << c.sub << " in " << c.s;
}

TEST(StrUtilsSearch, PosInRange) {
  // Only matches lying wholly in the count bytes from start are found: "bc" from 4 needs count 3
  // to cover the match at 5..6. A start below 1 is cut to 1 with the count shortened by the same
  // amount, so (0, 3) covers 1..2 and misses the 'c' at 3. (INT_MIN, INT_MAX) ends at -1 and so
  // covers nothing.
  struct Case { const char* sub; const char* s; int start, count, want; } cases[] = {
      {"b", "abcabc", 1, 6, 2},  {"b", "abcabc", 3, 4, 5},  {"bc", "abcabc", 4, 2, 0},
      {"bc", "abcabc", 4, 3, 5}, {"b", "abcabc", 1, 99, 2}, {"b", "abcabc", 3, 0, 0},
      {"b", "abcabc", 3, -1, 0}, {"", "abc", 1, 3, 0},      {"c", "abc", 0, 3, 0},
      {"a", "abc", 0, 3, 1},     {"c", "abc", 5, 2, 0},     {"c", "abc", kMax, kMax, 0},
      {"a", "abc", kMin, kMax, 0}, {"c", "abc", 3, kMax, 3}, {"a", "abc", -1, 4, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PosInRange(c.sub, c.s, c.start, c.count), c.want)
        << c.sub << " in " << c.s << " " << c.start << "+" << c.count;
}

TEST(StrUtilsSearch, PosOutsideRange) {
  // Returns the first match lying wholly outside exclStart..exclStart+exclLen-1. With 1 and 2 in
  // "abXab", the excluded range is 1..2, so the answer is 4. A length of 0 or less excludes
  // nothing, and no overflow occurs with INT_MAX.
  struct Case { const char* sub; const char* s; int exclStart, exclLen, want; } cases[] = {
      {"ab", "abXab", 0, 3, 1},  // no range: a plain search
      {"ab", "abXab", 2, 0, 1},
      {"ab", "abXab", 1, 2, 4},
      {"ab", "xabab", 2, 2, 4},
      {"ab", "xabab", 3, 1, 4},  // the occurrence at 2 overlaps the range and is never taken
      {"ab", "abab", 2, 1, 3},
      {"ab", "ab", 1, 2, 0},
      {"", "ab", 1, 1, 0},
      {"a", "aXa", 2, 1, 1},
      {"a", "aXa", kMax, kMax, 1},
      {"a", "Xa", kMin, kMax, 2},  // the range covers nothing of the text
      {"a", "Xa", 1, kMin, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PosOutsideRange(c.sub, c.s, c.exclStart, c.exclLen), c.want)
        << c.sub << " in " << c.s << " " << c.exclStart << "+" << c.exclLen;
}

// The needle is trimmed and compared ignoring case, while entries are compared as stored. A blank
// needle therefore trims to "" and can match only an empty entry.
TEST(StrUtilsSearch, IndexOfTextInArray) {
  const Strings values = {"Alpha", "beta", " gamma"};
  EXPECT_EQ(IndexOfTextInArray("alpha", values), 0);
  EXPECT_EQ(IndexOfTextInArray("  BETA \t", values), 1);
  EXPECT_EQ(IndexOfTextInArray("gamma", values), -1);  // the entries are not trimmed
  EXPECT_EQ(IndexOfTextInArray(" gamma", values), -1);
  EXPECT_EQ(IndexOfTextInArray(" ", values), -1);
  EXPECT_EQ(IndexOfTextInArray("alpha", {}), -1);
  const Strings withEmpty = {"x", ""};
  EXPECT_EQ(IndexOfTextInArray("  ", withEmpty), 1);
}

// ---- Moving a position ----

using Skipper = void (*)(std::string_view, int&, int);

TEST(StrUtilsSkip, Skippers) {
  const Skipper blanks = [](std::string_view s, int& p, int) { SkipBlanks(s, p); };
  const Skipper whileDigit = [](std::string_view s, int& p, int) { SkipCharsWhile(s, p, LookupDigit); };
  // IsNotLetter accepts byte 0, so it shows any read past the end of the text.
  const Skipper whileNotLetter = [](std::string_view s, int& p, int) { SkipCharsWhile(s, p, IsNotLetter); };
  const Skipper fwdDigit = [](std::string_view s, int& p, int l) { SkipCharsWhileForward(s, p, LookupDigit, l); };
  const Skipper fwdNotLetter = [](std::string_view s, int& p, int l) { SkipCharsWhileForward(s, p, IsNotLetter, l); };
  const Skipper backDigit = [](std::string_view s, int& p, int l) { SkipCharsWhileBackward(s, p, LookupDigit, l); };
  const Skipper backNotLetter = [](std::string_view s, int& p, int l) { SkipCharsWhileBackward(s, p, IsNotLetter, l); };
  // Forward skippers stop one past the limit or at length+1: SkipBlanksForward on " \t x" with
  // limit 2 stops at 3. Backward ones stop on the first byte they do not skip, at limit-1 at the
  // lowest, or at 0. A pos below 1 or past the end is left unchanged. SkipToLineEnd stops on the
  // break byte. SkipToNextLine steps past a single break, taking CR LF as one only when the LF
  // lies within the limit.
  struct Case { const char* name; Skipper fn; const char* s; int pos, limit, want; } cases[] = {
      {"SkipBlanks", blanks, " \t x", 1, 0, 4},
      {"SkipBlanks", blanks, "ab", 1, 0, 1},
      {"SkipBlanks", blanks, "  ", 1, 0, 3},
      {"SkipBlanks", blanks, "", 1, 0, 1},
      {"SkipBlanks", blanks, " \r", 1, 0, 2},
      {"SkipBlanks", blanks, " a", 0, 0, 0},
      {"SkipBlanks", blanks, " a", 5, 0, 5},
      {"SkipBlanksForward", SkipBlanksForward, " \t x", 1, 2, 3},
      {"SkipBlanksForward", SkipBlanksForward, "   ", 1, 99, 4},
      {"SkipBlanksForward", SkipBlanksForward, "   ", 1, kMax, 4},
      {"SkipBlanksForward", SkipBlanksForward, " a", 2, 1, 2},
      {"SkipBlanksForward", SkipBlanksForward, "  ", kMin, 2, kMin},
      {"SkipBlanksBackward", SkipBlanksBackward, "x \t ", 4, 1, 1},
      {"SkipBlanksBackward", SkipBlanksBackward, "x  ", 3, 3, 2},
      {"SkipBlanksBackward", SkipBlanksBackward, "   ", 3, 0, 0},
      {"SkipBlanksBackward", SkipBlanksBackward, "   ", 3, kMin, 0},
      {"SkipBlanksBackward", SkipBlanksBackward, "a ", 5, 1, 5},
      {"SkipBlanksBackward", SkipBlanksBackward, "  ", kMax, 1, kMax},
      {"SkipWordCharsForward", SkipWordCharsForward, "ab1-c", 1, 99, 4},
      {"SkipWordCharsForward", SkipWordCharsForward, "ab1", 1, 2, 3},
      {"SkipWordCharsForward", SkipWordCharsForward, "\xE9", 1, 1, 1},
      {"SkipWordCharsBackward", SkipWordCharsBackward, "x-ab1", 5, 1, 2},
      {"SkipWordCharsBackward", SkipWordCharsBackward, "ab", 2, 2, 1},
      {"SkipWordCharsBackward", SkipWordCharsBackward, "ab", 2, -4, 0},
      {"SkipNonWordCharsForward", SkipNonWordCharsForward, "-- a", 1, 4, 4},
      {"SkipNonWordCharsForward", SkipNonWordCharsForward, "\xE9\xE9x", 1, 3, 3},
      {"SkipNonWordCharsForward", SkipNonWordCharsForward, "--", 1, 99, 3},
      {"SkipCharsWhile", whileDigit, "12a", 1, 0, 3},
      {"SkipCharsWhile", whileDigit, "123", 1, 0, 4},
      {"SkipCharsWhile", whileNotLetter, "12", 1, 0, 3},
      {"SkipCharsWhileForward", fwdDigit, "1234", 1, 2, 3},
      {"SkipCharsWhileForward", fwdNotLetter, "12", 1, 99, 3},
      {"SkipCharsWhileBackward", backDigit, "a12", 3, 1, 1},
      {"SkipCharsWhileBackward", backNotLetter, "12", 2, -5, 0},
      {"SkipCharsWhileBackward", backNotLetter, "12", 9, 1, 9},
      {"SkipToLineEnd", SkipToLineEnd, "ab\r\ncd", 1, 99, 3},
      {"SkipToLineEnd", SkipToLineEnd, "ab\ncd", 1, 99, 3},
      {"SkipToLineEnd", SkipToLineEnd, "abcd", 1, 2, 3},
      {"SkipToLineEnd", SkipToLineEnd, "abcd", 1, 99, 5},
      {"SkipToLineEnd", SkipToLineEnd, "ab\ncd", 3, 6, 3},
      {"SkipToNextLine", SkipToNextLine, "ab\r\ncd", 1, 6, 5},
      {"SkipToNextLine", SkipToNextLine, "ab\rcd", 1, 5, 4},
      {"SkipToNextLine", SkipToNextLine, "ab\ncd", 1, 5, 4},
      {"SkipToNextLine", SkipToNextLine, "ab\r\ncd", 1, 3, 4},  // the LF lies past the limit
      {"SkipToNextLine", SkipToNextLine, "abcd", 1, 2, 3},
      {"SkipToNextLine", SkipToNextLine, "abcd", 1, 99, 5},
      {"SkipToNextLine", SkipToNextLine, "ab\n\ncd", 1, 6, 4},  // one break at a time
      {"SkipToNextLine", SkipToNextLine, "ab\n\rx", 1, 5, 4},   // LF CR is two breaks
      {"SkipToNextLine", SkipToNextLine, "\n", 1, 1, 2},
      {"SkipToNextLine", SkipToNextLine, "ab", 0, 2, 0},
      {"SkipToNextLine", SkipToNextLine, "ab", kMax, kMax, kMax},
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    c.fn(c.s, pos, c.limit);
    EXPECT_EQ(pos, c.want) << c.name << " \"" << c.s << "\" from " << c.pos << " limit " << c.limit;
  }
}

// ---- Runs and word shapes ----

TEST(StrUtilsRuns, FindWordRun) {
  // Skips forward from pos to the first byte passing the test, then takes the run up to limit,
  // inclusive (0 means the text's end): "abcd" from 2 with limit 3 gives start 2, length 2. An
  // apostrophe stays in the run only between passing bytes, one at a time, so "a''b" stops after
  // 'a'. On failure start and len keep their old values, and a pos below 1 starts at 1.
  struct Case { TCharTest test; const char* s; int pos, limit; bool ok; int start, len; } cases[] = {
      {IsLetter, "  don't stop", 1, 0, true, 3, 5},
      {IsLetter, "'tis", 1, 0, true, 2, 3},    // an apostrophe never opens a run
      {IsLetter, "don'", 1, 0, true, 1, 3},    // nor ends one
      {IsLetter, "don't", 1, 4, true, 1, 3},   // the apostrophe must lie before the limit
      {IsLetter, "don't", 1, 5, true, 1, 5},
      {IsLetter, "a''b", 1, 0, true, 1, 1},
      {IsLetter, "123", 1, 0, false, -1, -1},
      {IsLetter, "ab cd", 3, 0, true, 4, 2},
      {IsLetter, "abcd", 2, 3, true, 2, 2},
      {IsDigitChar, "x12'3y", 1, 0, true, 2, 4},
      {IsLetter, "ab", -5, 0, true, 1, 2},
      {IsLetter, "ab", 1, -1, false, -1, -1},
      {IsLetter, "ab", 1, kMax, true, 1, 2},
      {IsLetter, "ab", kMax, 0, false, -1, -1},
      {IsNotLetter, "a1", 1, 99, true, 2, 1},  // accepts byte 0: nothing past the text is read
      {IsLetter, "", 1, 0, false, -1, -1},
  };
  for (const auto& c : cases) {
    int start = -1, len = -1;
    EXPECT_EQ(FindWordRun(c.test, c.s, c.pos, start, len, c.limit), c.ok) << c.s;
    EXPECT_EQ(start, c.start) << c.s;
    EXPECT_EQ(len, c.len) << c.s;
  }
}

TEST(StrUtilsRuns, FindAlnumRun) {
  // Letters and digits form one run, and an apostrophe joins only when a letter follows. So
  // "r2'd2" and "rock'n'roll" are whole runs, while "r2'2" stops at 2.
  struct Case { const char* s; int pos, limit; bool ok; int start, len; } cases[] = {
      {"o'neil x", 1, 0, true, 1, 6},
      {"r2'd2", 1, 0, true, 1, 5},
      {"r2'2", 1, 0, true, 1, 2},  // continues over an apostrophe only before a letter
      {"a1b-c", 1, 0, true, 1, 3},
      {"--", 1, 0, false, -1, -1},
      {"rock'n'roll", 1, 0, true, 1, 11},
      {"-- x1", 2, 0, true, 4, 2},
      {"ab'c", 1, 3, true, 1, 2},
  };
  for (const auto& c : cases) {
    int start = -1, len = -1;
    EXPECT_EQ(FindAlnumRun(c.s, c.pos, start, len, c.limit), c.ok) << c.s;
    EXPECT_EQ(start, c.start) << c.s;
    EXPECT_EQ(len, c.len) << c.s;
  }
}

TEST(StrUtilsRuns, FindAlnumRunBackward) {
  // Moves back from pos to the nearest letter or digit and returns the whole run holding it,
  // stopping at limit. A pos past the end is taken as the length, so "ab" from 99 gives start 1,
  // length 2. "abc" from 3 with limit 2 gives start 2, length 2. A limit above pos fails, and \xE9
  // ends a run, so "a\xE9b" from 2 gives just 'a'.
  struct Case { const char* s; int pos, limit; bool ok; int start, len; } cases[] = {
      {"ab cd--", 7, 0, true, 4, 2}, {"abc", 3, 2, true, 2, 2},  {"--", 2, 0, false, -1, -1},
      {"ab", 99, 0, true, 1, 2},     {"ab cd", 3, 0, true, 1, 2}, {"ab", 0, 0, false, -1, -1},
      {"ab", kMax, kMin, true, 1, 2}, {"a\xE9" "b", 2, 0, true, 1, 1}, {"ab", 2, 3, false, -1, -1},
  };
  for (const auto& c : cases) {
    int start = -1, len = -1;
    EXPECT_EQ(FindAlnumRunBackward(c.s, c.pos, start, len, c.limit), c.ok) << c.s;
    EXPECT_EQ(start, c.start) << c.s;
    EXPECT_EQ(len, c.len) << c.s;
  }
}

TEST(StrUtilsRuns, ClassifyWordShape) {
  // end receives the position just after the part that was classified. Any digit makes the shape
  // wsDigits ("Ab1c", "4th"). "A-1" runs on over the hyphen to 4, while "a-1", "Ab-1" and "1-2"
  // stop at it. A start on a blank or apostrophe, or a pos outside the text, gives wsNone with end
  // equal to pos.
  struct Case { const char* s; int pos, shape, end; } cases[] = {
      {"IBM", 1, wsCapital, 4},       {"Smith", 1, wsCapitalised, 6}, {"smith", 1, wsLower, 6},
      {"eBay", 1, wsMixed, 5},        {"McDonald", 1, wsMixed, 9},    {"MCDonald", 1, wsCapitalised, 9},
      {"A-1", 1, wsDigits, 4},        {"A-x", 1, wsCapital, 2},       {"A-", 1, wsCapital, 2},
      {"a-1", 1, wsLower, 2},         {"Ab-1", 1, wsCapitalised, 3},  {"123", 1, wsDigits, 4},
      {"4th", 1, wsDigits, 4},        {"1'2", 1, wsDigits, 4},        {"'90", 1, wsNone, 1},
      {" x", 1, wsNone, 1},           {"ab", 3, wsNone, 3},           {"Ab1c", 1, wsDigits, 5},
      {"ab\xE9", 1, wsLower, 3},      {"Hello world", 1, wsCapitalised, 6}, {"ab", 0, wsNone, 0},
      {"x Yes", 3, wsCapitalised, 6}, {"ab", kMin, wsNone, kMin},     {"ab", kMax, wsNone, kMax},
      {"1-2", 1, wsDigits, 2},
  };
  for (const auto& c : cases) {
    int end = -99;
    EXPECT_EQ(ClassifyWordShapeAt(c.s, c.pos, end), c.shape) << c.s << " at " << c.pos;
    EXPECT_EQ(end, c.end) << c.s << " at " << c.pos;
    EXPECT_EQ(ClassifyWordShape(c.s, c.pos), c.shape) << c.s;
  }
}

// ---- Fixed bytes at a position ----

TEST(StrUtilsMatchChars, AllLengths) {
  // Bytes are compared exactly at a 1-based position. The result is false when they would run past
  // the end or pos is below 1, and INT_MAX and INT_MIN must not overflow.
  EXPECT_TRUE(MatchCharsAt3("xabc", 2, 'a', 'b', 'c'));
  EXPECT_TRUE(MatchCharsAt3("abc", 1, 'a', 'b', 'c'));
  EXPECT_FALSE(MatchCharsAt3("xab", 2, 'a', 'b', 'c'));  // would run past the end
  EXPECT_FALSE(MatchCharsAt3("abc", 0, 'a', 'b', 'c'));
  EXPECT_FALSE(MatchCharsAt3("abd", 1, 'a', 'b', 'c'));
  EXPECT_FALSE(MatchCharsAt3("ABC", 1, 'a', 'b', 'c'));
  EXPECT_TRUE(MatchCharsAt5("hello", 1, 'h', 'e', 'l', 'l', 'o'));
  EXPECT_FALSE(MatchCharsAt5("hello", 2, 'e', 'l', 'l', 'o', '!'));
  EXPECT_TRUE(MatchCharsAt6("<table", 1, '<', 't', 'a', 'b', 'l', 'e'));
  EXPECT_FALSE(MatchCharsAt6("<table", kMax, '<', 't', 'a', 'b', 'l', 'e'));
  EXPECT_FALSE(MatchCharsAt6("<table", kMin, '<', 't', 'a', 'b', 'l', 'e'));
  EXPECT_TRUE(MatchCharsAt7("xmailto:", 2, 'm', 'a', 'i', 'l', 't', 'o', ':'));
  EXPECT_FALSE(MatchCharsAt7("xmailto", 2, 'm', 'a', 'i', 'l', 't', 'o', ':'));
  EXPECT_TRUE(MatchCharsAt8("https://", 1, 'h', 't', 't', 'p', 's', ':', '/', '/'));
  EXPECT_FALSE(MatchCharsAt8("https:/", 1, 'h', 't', 't', 'p', 's', ':', '/', '/'));
  // The text side is folded for ASCII only, against lower-case pattern bytes, so \xC9 does not
  // match \xE9.
  EXPECT_TRUE(MatchCharsAt7IgnoreCase("MAiLTO:", 1, 'm', 'a', 'i', 'l', 't', 'o', ':'));
  EXPECT_FALSE(MatchCharsAt7IgnoreCase("MAiLTO;", 1, 'm', 'a', 'i', 'l', 't', 'o', ':'));
  EXPECT_FALSE(MatchCharsAt7IgnoreCase("MAILTO", 1, 'm', 'a', 'i', 'l', 't', 'o', ':'));
  EXPECT_FALSE(MatchCharsAt7IgnoreCase("\xC9xxxxxx", 1, '\xE9', 'x', 'x', 'x', 'x', 'x', 'x'));
  EXPECT_FALSE(MatchCharsAt7IgnoreCase("mailto:", kMax, 'm', 'a', 'i', 'l', 't', 'o', ':'));
}

// ---- Prefixes and suffixes ----

TEST(StrUtilsAffix, Prefixes) {
  // cs selects a case-sensitive comparison. An empty prefix never matches, so CutPrefix returns
  // false and leaves the text. EnsurePrefix puts the prefix in front exactly as given when it is
  // missing, so "AB" before "abc" gives "ABabc". CutPrefix's result and text always agree with
  // StartsWithText and RemovePrefix.
  struct Case { const char* prefix; const char* s; bool cs; bool starts; const char* ensured; const char* removed; } cases[] = {
      {"ab", "abc", true, true, "abc", "c"},
      {"AB", "abc", true, false, "ABabc", "abc"},
      {"AB", "abc", false, true, "abc", "c"},
      {"", "abc", true, false, "abc", "abc"},  // an empty prefix never matches
      {"", "abc", false, false, "abc", "abc"},
      {"abcd", "abc", true, false, "abcdabc", "abc"},
      {"abc", "abc", true, true, "abc", ""},
      {"\xC9", "\xE9x", false, false, "\xC9\xE9x", "\xE9x"},
      {"a", "", true, false, "a", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWithText(c.prefix, c.s, c.cs), c.starts) << c.prefix << " " << c.s;
    EXPECT_EQ(EnsurePrefix(c.prefix, c.s, c.cs), c.ensured) << c.prefix << " " << c.s;
    EXPECT_EQ(RemovePrefix(c.prefix, c.s, c.cs), c.removed) << c.prefix << " " << c.s;
    std::string cut = c.s;
    EXPECT_EQ(CutPrefix(c.prefix, cut, c.cs), c.starts) << c.prefix << " " << c.s;
    EXPECT_EQ(cut, c.removed) << c.prefix << " " << c.s;
  }
}

TEST(StrUtilsAffix, Suffixes) {
  // An empty suffix never matches, and a missing suffix is appended as given, so ".txt" on ""
  // gives ".txt". Case folding covers ASCII only.
  struct Case { const char* suffix; const char* s; bool cs; bool ends; const char* ensured; const char* removed; } cases[] = {
      {"bc", "abc", true, true, "abc", "a"},
      {"BC", "abc", true, false, "abcBC", "abc"},
      {"BC", "abc", false, true, "abc", "a"},
      {"", "abc", false, false, "abc", "abc"},
      {"xabc", "abc", true, false, "abcxabc", "abc"},
      {"abc", "abc", false, true, "abc", ""},
      {"\xC9", "x\xE9", false, false, "x\xE9\xC9", "x\xE9"},
      {".txt", "", true, false, ".txt", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsWithText(c.suffix, c.s, c.cs), c.ends) << c.suffix << " " << c.s;
    EXPECT_EQ(EnsureSuffix(c.suffix, c.s, c.cs), c.ensured) << c.suffix << " " << c.s;
    EXPECT_EQ(RemoveSuffix(c.suffix, c.s, c.cs), c.removed) << c.suffix << " " << c.s;
  }
}

// ---- Blanks ----

TEST(StrUtilsBlanks, IsBlank) {
  // Only spaces and tabs are blanks: CR, LF or \xA0 make the text not blank, while empty text is
  // blank.
  struct Case { const char* s; bool blank; } cases[] = {
      {"", true}, {" \t", true}, {" x", false}, {"\r", false}, {"\n", false}, {"\xA0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBlank(c.s), c.blank) << c.s;
    EXPECT_EQ(IsNotBlank(c.s), !c.blank) << c.s;
  }
}

TEST(StrUtilsBlanks, CollapseBlanks) {
  // Spaces and tabs are trimmed at both ends, and each inner run of them becomes one space. CR, LF
  // and \xA0 are kept as they are.
  struct Case { const char* s; const char* want; } cases[] = {
      {"  a \t b  ", "a b"}, {"a\t\tb", "a b"}, {"", ""},          {" \t ", ""},
      {"a\r\nb", "a\r\nb"},  {"a", "a"},        {"a  b  c", "a b c"}, {"\ta\xA0 b", "a\xA0 b"},
  };
  for (const auto& c : cases) EXPECT_EQ(CollapseBlanks(c.s), c.want) << c.s;
}

// ---- Quoting and escaping ----

TEST(StrUtilsQuote, QuoteString) {
  // The text is wrapped in the quote character and each inner copy of that character is doubled.
  // Other quote characters are untouched.
  EXPECT_EQ(QuoteString("it's", '\''), "'it''s'");
  EXPECT_EQ(QuoteString("", '"'), "\"\"");
  EXPECT_EQ(QuoteString("\"\"", '"'), "\"\"\"\"\"\"");
  EXPECT_EQ(QuoteString("a\"b", '\''), "'a\"b'");
}

TEST(StrUtilsQuote, ExtractQuotedAt) {
  // pos must be on the opening quote. On success pos moves past the closing quote and value gets
  // the text with doubled quotes made single. On failure pos stays and value is cleared, so "old"
  // becomes "". In "'a''" the pair at 3..4 is an escaped quote, so nothing closes the text.
  struct Case { const char* s; int pos; bool ok; int wantPos; const char* value; } cases[] = {
      {"'ab'x", 1, true, 5, "ab"},
      {"x'a''b'", 2, true, 8, "a'b"},  // a doubled quote stands for one
      {"''", 1, true, 3, ""},
      {"'''", 1, false, 1, ""},         // the last quote is escaped: unterminated
      {"''''", 1, true, 5, "'"},
      {"'abc", 1, false, 1, ""},
      {"'", 1, false, 1, ""},           // the opening quote must lie before the last byte
      {"abc", 1, false, 1, ""},
      {"'a'", 0, false, 0, ""},
      {"'a'", 3, false, 3, ""},
      {"x'a'", kMax, false, kMax, ""},
      {"x'a'", kMin, false, kMin, ""},
      {"'a' ", 1, true, 4, "a"},
      {"'a''", 1, false, 1, ""},
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    std::string value = "old";
    EXPECT_EQ(ExtractQuotedAt(c.s, pos, value, '\''), c.ok) << c.s;
    EXPECT_EQ(pos, c.wantPos) << c.s;
    EXPECT_EQ(value, c.value) << c.s;
  }
}

TEST(StrUtilsQuote, Escaping) {
  // esc goes before every c and every esc. EscapeMatchingChars does the same for bytes passing the
  // test, so "a1" with the digit test and esc '1' gives "a11" because that byte is escaped once.
  EXPECT_EQ(EscapeChars("a,b\\c", ',', '\\'), "a\\,b\\\\c");
  EXPECT_EQ(EscapeChars("abc", ',', '\\'), "abc");
  EXPECT_EQ(EscapeChars("", ',', '\\'), "");
  EXPECT_EQ(EscapeChars("a,", ',', ','), "a,,");  // one escape per byte even when c is esc
  EXPECT_EQ(EscapeMatchingChars("a b\\c\t", IsBlankChar, '\\'), "a\\ b\\\\c\\\t");
  EXPECT_EQ(EscapeMatchingChars("abc", IsBlankChar, '\\'), "abc");
  EXPECT_EQ(EscapeMatchingChars("a1", IsDigitChar, '1'), "a11");
}

TEST(StrUtilsURL, Encode) {
  // The text is turned into UTF-8 first, so \xE9 and \x80 become several escaped bytes. Controls
  // below 0x20, the IsURLEscapeChar set and bytes above 0x7F are escaped, and space becomes '+'.
  // \x7F and = ? : @ " ; / stay as they are.
  struct Case { const char* s; const char* want; } cases[] = {
      {" ", "+"},
      {"+", "%2B"},
      // The text goes in UTF-8: e-acute is C3 A9.
      {"\xE9", "%C3%A9"},
      {"/", "/"},
      {"a=b?c:d@e\"f;g", "a=b?c:d@e\"f;g"},
      {"#%&*<>", "%23%25%26%2A%3C%3E"},
      {"\x01\x1F\x7F", "%01%1F\x7F"},
      {"\x80\xFF", "%E2%82%AC%C3%BF"},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"\t", "%09"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(URLEncode(c.s), c.want) << c.s;
  EXPECT_EQ(URLEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(StrUtilsURL, Decode) {
  // Each '%' swallows the next two bytes, or whatever remains. They give a byte only when they are
  // hex digits that decode to a nonzero value. "%4G", "%G1" and "%00" give nothing, while "%4" at
  // the end gives \x04. In "%%41" the first '%' swallows "%4", leaving "1". '+' is not turned into
  // a space.
  struct Case { const char* s; const char* want; } cases[] = {
      {"%41", "A"},   {"%00", ""},      {"%G1x", "x"},  {"a%", "a"},     {"+", "+"},
      {"%4", "\x04"}, {"%e9", "\xE9"},  {"a%2Bb", "a+b"}, {"%%41", "1"}, {"%FF", "\xFF"},
      {"%4G", ""},    {"", ""},         {"a%-1b", "ab"}, {"%2", "\x02"},
  };
  for (const auto& c : cases) EXPECT_EQ(URLDecode(c.s), c.want) << c.s;
}

TEST(StrUtilsURL, ServerOfAnAddress) {
  // The result is host and port: after any scheme's "//", after user data ending in '@', and up to
  // the first '/', '?' or '#'. An '@' in the query therefore does not count.
  struct Case { const char* url; const char* want; } cases[] = {
      {"https://ann:pw@crm.example.com:8443/soap?wsdl", "crm.example.com:8443"},
      {"http://127.0.0.1/", "127.0.0.1"},
      {"http://host?q=a@b", "host"},
      {"http://host#x", "host"},
      {"host.example.com/path", "host.example.com"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerOfURL(c.url), c.want) << c.url;
}

TEST(StrUtilsURL, EscapeSet) {
  // Exactly these eight bytes are in the set. NUL is not among them, though URLEncode still
  // escapes it as a control.
  const std::string_view set(" #%&*+<>");
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(IsURLEscapeChar(static_cast<unsigned char>(b)), set.find(static_cast<char>(b)) != set.npos)
        << b;
}

TEST(StrUtilsURL, EncodeThenDecodeGivesBackEveryByteButSpaceAndNul) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != ' ') all += static_cast<char>(b);
  // Decoding gives back the bytes that were escaped: the text in UTF-8.
  EXPECT_EQ(URLDecode(URLEncode(all)), codepage::Cp1252ToUtf8(all));
  // Converting back restores every byte. Space is left out because its '+' is not decoded back,
  // and NUL because "%00" decodes to nothing.
  EXPECT_EQ(codepage::Utf8ToCp1252(URLDecode(URLEncode(all))), all);
}

// ---- Splitting and joining ----

TEST(StrUtilsSplit, SplitIntoStrings) {
  struct Case { const char* s; char delim; int flags; Strings want; } cases[] = {
      {"a,,b,", ',', 0, {"a", "b"}},
      {"a,,b,", ',', sfKeepEmpty, {"a", "", "b"}},  // no piece for the trailing comma
      {",a", ',', sfKeepEmpty, {"", "a"}},
      {",a", ',', 0, {"a"}},
      {",", ',', sfKeepEmpty, {""}},
      {",,", ',', sfKeepEmpty, {"", ""}},
      {"", ',', sfKeepEmpty, {}},
      {"a,  ,b", ',', sfTrim | sfKeepEmpty, {"a", "", "b"}},
      {"a,  ,b", ',', sfTrim, {"a", "b"}},
      {"a,  ,b", ',', 0, {"a", "  ", "b"}},
      {"a\\,b,c", ',', sfBackslashEscapes, {"a,b", "c"}},
      {"a\\\\,b", ',', sfBackslashEscapes, {"a\\", "b"}},
      {"a\\xb", ',', sfBackslashEscapes, {"a\\xb"}},
      {"a\\,b", ',', 0, {"a\\", "b"}},
      {"\\,a", ',', sfBackslashEscapes, {",a"}},
      {"a\\", ',', sfBackslashEscapes, {"a\\"}},
      {"a\\ ,b", ',', sfBackslashEscapes | sfTrim, {"a\\", "b"}},
      {" Ab , cD ", ',', sfTrim | sfUpperCase, {"AB", "CD"}},
      {" Ab , cD ", ',', sfTrim | sfLowerCase, {"ab", "cd"}},
      {"Ab", ',', sfUpperCase | sfLowerCase, {"AB"}},
      {"\xE9,x", ',', sfUpperCase, {"\xE9", "X"}},
      {"a b", ' ', 0, {"a", "b"}},
      {"x;y", ';', sfKeepEmpty, {"x", "y"}},
  };
  for (const auto& c : cases) {
    Strings list = {"kept"};
    SplitIntoStrings(c.s, c.delim, list, c.flags);
    Strings want = c.want;
    want.insert(want.begin(), "kept");  // pieces are appended to what the list holds
    EXPECT_EQ(list, want) << c.s << " flags " << c.flags;
    EXPECT_EQ(SplitToList(c.s, c.delim, c.flags), c.want) << c.s << " flags " << c.flags;
  }
}

TEST(StrUtilsSplit, Join) {
  // jfTrim applies before jfSkipEmpty, so an item of blanks is dropped only with both flags.
  // jfUpperCase wins over jfLowerCase. JoinArray also takes a std::array.
  struct Case { Strings items; const char* sep; int flags; const char* want; } cases[] = {
      {{}, ",", 0, ""},
      {{"x"}, "\r\n", 0, "x"},
      {{"a", "", "b"}, ", ", jfSkipEmpty, "a, b"},
      {{"a", "", "b"}, ",", 0, "a,,b"},
      {{" a ", "  ", "b"}, ",", jfTrim | jfSkipEmpty, "a,b"},
      {{" a ", "  ", "b"}, ",", jfSkipEmpty, " a ,  ,b"},
      {{" x "}, ",", jfTrim, "x"},
      {{"Ab", "cD"}, "-", jfUpperCase, "AB-CD"},
      {{"Ab", "cD"}, "-", jfLowerCase, "ab-cd"},
      {{"Ab", "cD"}, "-", jfUpperCase | jfLowerCase, "AB-CD"},
      {{"", "a"}, ",", jfSkipEmpty, "a"},  // a skipped item takes no separator
      {{"", "a"}, ",", 0, ",a"},
      {{"", ""}, ",", jfSkipEmpty, ""},
      {{"a", "b"}, "", 0, "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinStrings(c.items, c.sep, c.flags), c.want) << c.want;
    EXPECT_EQ(JoinArray(c.items, c.sep, c.flags), c.want) << c.want;
  }
  const std::array<std::string, 2> array = {"p", "q"};
  EXPECT_EQ(JoinArray(array, "+", 0), "p+q");
}

TEST(StrUtilsSplit, SplitAtFirst) {
  // Splits at the first delimiter, so "b=c" stays whole on the right. left and right are set
  // whenever a delimiter is found, even when false is returned. The result is false when a side is
  // empty after the optional trim, unless sfKeepEmpty is set.
  struct Case { const char* s; int flags; bool ok; const char* left; const char* right; } cases[] = {
      {"a=b", 0, true, "a", "b"},
      {"ab", 0, false, "L0", "R0"},  // no '=': both keep their values
      {"a=", 0, false, "a", ""},
      {"a=", sfKeepEmpty, true, "a", ""},
      {"=b", 0, false, "", "b"},
      {" a = b=c ", sfTrim, true, "a", "b=c"},
      {" a = ", sfTrim, false, "a", ""},
      {"a= ", 0, true, "a", " "},
      {"Ab=Cd", sfUpperCase, true, "AB", "CD"},
      {"Ab=Cd", sfLowerCase, true, "ab", "cd"},
      {"Ab=Cd", sfUpperCase | sfLowerCase, true, "AB", "CD"},
      {"", 0, false, "L0", "R0"},
  };
  for (const auto& c : cases) {
    std::string left = "L0", right = "R0";
    EXPECT_EQ(SplitAtFirst(c.s, '=', left, right, c.flags), c.ok) << c.s;
    EXPECT_EQ(left, c.left) << c.s;
    EXPECT_EQ(right, c.right) << c.s;
  }
}

TEST(StrUtilsSplit, CopyBeforeAndAfter) {
  // pos itself is excluded: at 4, the '=', the two sides are "abc" and "def". A pos at or below 0
  // gives "" before and the whole text after, and a pos past the end gives the reverse.
  struct Case { int pos; const char* before; const char* after; } cases[] = {
      {4, "abc", "def"}, {1, "", "bc=def"},    {0, "", "abc=def"},  {7, "abc=de", ""},
      {99, "abc=def", ""}, {kMin, "", "abc=def"}, {kMax, "abc=def", ""}, {-1, "", "abc=def"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyBefore("abc=def", c.pos), c.before) << c.pos;
    EXPECT_EQ(CopyAfter("abc=def", c.pos), c.after) << c.pos;
  }
}

// ---- Identifiers, versions and defaults ----

TEST(StrUtilsMisc, SetStrLength) {
  // The text is cut or extended in place, and a length of 0 or less empties it. Only the kept
  // bytes are checked after extending.
  std::string s = "abcdef";
  SetStrLength(3, s);
  EXPECT_EQ(s, "abc");
  SetStrLength(5, s);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s.substr(0, 3), "abc");
  SetStrLength(-1, s);
  EXPECT_EQ(s, "");
  SetStrLength(0, s);
  EXPECT_EQ(s, "");
}

TEST(StrUtilsMisc, IsByteOrderMark) {
  // True only when the whole string is one of the three marks. Extra bytes or a partial mark give
  // false.
  struct Case { std::string s; bool bom; } cases[] = {
      {"\xEF\xBB\xBF", true},   {"\xFE\xFF", true},  {"\xFF\xFE", true},
      {"\xEF\xBB\xBFx", false}, {"\xEF\xBB", false}, {"", false},
      {std::string("\xFF\xFE\0\0", 4), false},        {"\xFE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsByteOrderMark(c.s), c.bom) << c.s.size();
}

TEST(StrUtilsMisc, HexDigits) {
  // The hex digits are kept and upper-cased, and \xEA is not one of them. SameHexDigits compares
  // those extracts and is false when both are empty.
  EXPECT_EQ(ExtractHexDigits("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"),
            "6F9619FF8B86D011B42D00C04FC964FF");
  EXPECT_EQ(ExtractHexDigits("xyz"), "");
  EXPECT_EQ(ExtractHexDigits("g1Ah\xEA"), "1A");
  EXPECT_TRUE(SameHexDigits("{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
                            "6f9619ff-8b86-d011-b42d-00c04fc964ff"));
  EXPECT_TRUE(SameHexDigits("{AB}", "a-b"));
  EXPECT_FALSE(SameHexDigits("xyz", "uvw"));  // no digits on either side
  EXPECT_FALSE(SameHexDigits("", ""));
  EXPECT_FALSE(SameHexDigits("ab", "abc"));
}

TEST(StrUtilsMisc, CompareVersions) {
  // The result is 1 when b is newer and -1 when a is newer. "1.2" vs "1.10" gives 1 because parts
  // compare as numbers. Only the first four parts count. Missing, empty or non-numeric parts count
  // as 0, blanks are ignored, and -1 ranks below 0.
  struct Case { const char* a; const char* b; int want; } cases[] = {
      {"1.2", "1.10", 1},          {"1.10", "1.2", -1},       {"2.0", "2", 0},
      {"1.2.3.4.5", "1.2.3.4.9", 0}, {"", "0.0.0.0", 0},      {"1.x", "1.0", 0},
      {" 1 . 2 ", "1.2", 0},       {"1..2", "1.0.2", 0},      {"3", "2.9", -1},
      {"2.9", "3", 1},             {"1.2.3", "1.2.4", 1},     {"1.-1", "1.0", 1},
      {"7.0.1", "7.0.1", 0},       {"1.2.3.4", "1.2.3.5", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(StrUtilsMisc, FirstNonEmpty) {
  // Returns the first of the six arguments that is not empty, or "" when all of them are.
  EXPECT_EQ(FirstNonEmpty("", "b", "c", "", "", "f"), "b");
  EXPECT_EQ(FirstNonEmpty("", "", "", "", "", ""), "");
  EXPECT_EQ(FirstNonEmpty("", "", "", "", "", "f"), "f");
  EXPECT_EQ(FirstNonEmpty("", "", "", "", "e", "f"), "e");
  EXPECT_EQ(FirstNonEmpty("a", "b", "c", "d", "e", "f"), "a");
}

}  // namespace
