/*
 * Tests for the title robot: BuildTitleWordList turns text into a list of title-term words,
 * FindFirstTitle walks that list in a given mode and reports the first title's 1-based position
 * and length, and ExtractTitles collects every title with its position in the string list's
 * objects. Further tests cover whole-title checks, matching at or within a range, the case rules
 * of a term, and replacing the global term matcher. Positions in every check are 1-based, hence
 * the pos - 1 when taking substrings.
 */
#include "capture/parser/titles/zanTitleParser.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/zanTitleTerms.h"
#include "platform/classes.h"

namespace {

std::string FirstTitle(const std::string& Text, int Mode) {
  TTitleWordList list;
  BuildTitleWordList(Text, list);
  TTitleParserRobot robot;
  int pos = 0, len = 0;
  if (!FindFirstTitle(robot, Text, list, Mode, pos, len)) return "<none>";
  return Text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len));
}

// Formats each title as "text@position", the position being read back from the pointer-sized
// object stored beside it.
std::string AllTitles(const std::string& Text) {
  TStringList titles;
  ExtractTitles(Text, titles);
  std::string out;
  for (int i = 0; i < titles.Count(); ++i) {
    if (i) out += "|";
    out += titles.Strings(i) + "@" + std::to_string(reinterpret_cast<std::intptr_t>(titles.Objects(i)));
  }
  return out;
}

TEST(TitleRobot, NoTitleTermsLeaveOnlyTheSentinel) {
  const std::string text = "zzz qqq xyzzy";
  TTitleWordList list;
  BuildTitleWordList(text, list);
  // No word of this text is a title term, so the list starts empty.
  EXPECT_TRUE(list.empty());
  TTitleParserRobot robot;
  int pos = 0, len = 0;
  EXPECT_FALSE(FindFirstTitle(robot, text, list, 1, pos, len));
  // FindFirstTitle appends one entry with zero flags and zero length to the list.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Flags, 0);
  EXPECT_EQ(list[0].Length, 0);
}

struct TTitleCase {
  const char* Text;
  int Mode;
  const char* Title;
};

TEST(TitleRobot, FirstTitle) {
  // Mode 0 accepts a lone department word that mode 1 refuses; lower-case "ceo" fails; \x07 is the
  // line break; a parenthesised word stays only when it is itself a term; a digit or roman numeral
  // after a role noun stays in the title.
  const TTitleCase cases[] = {
      {"Senior Vice President of Sales", 1, "Senior Vice President of Sales"},
      {"Vice President,\x07Marketing", 1, "Vice President,\x07Marketing"},
      {"Marketing", 0, "Marketing"},
      {"Marketing", 1, "<none>"},
      {"Engineer 2", 1, "Engineer 2"},
      {"Engineer II", 1, "Engineer II"},
      {"I think so", 1, "<none>"},
      {"Director (Sales)", 1, "Director (Sales)"},
      {"Director (Xyzzy)", 1, "Director"},
      {"CEO", 1, "CEO"},
      {"ceo", 1, "<none>"},
      {"Sales Manager at Acme", 1, "Sales Manager"},
      // A plural role noun qualifies; it does not end a title.
      {"Directors", 1, "<none>"},
      // A line break ends a title unless a comma or "of" stands before it.
      {"Vice President\x07Marketing", 1, "Vice President"},
  };
  for (const TTitleCase& c : cases) EXPECT_EQ(FirstTitle(c.Text, c.Mode), c.Title) << c.Text << " mode " << c.Mode;
}

TEST(TitleRobot, ExtractTitlesGivesPositions) {
  // The first title starts after ten characters, at 11; the second after 35, at 36. A lone
  // department word gives no title.
  EXPECT_EQ(AllTitles("Jane Roe, Sales Manager; John Doe, CTO"), "Sales Manager@11|CTO@36");
  EXPECT_EQ(AllTitles("Marketing"), "");
}

TEST(TitleRobot, LongRunIsCutAtSixteenWordsAndGoesOn) {
  // Twenty role nouns in a row: the first title holds at most 16 words, the rest is a second.
  std::string text;
  for (int i = 0; i < 20; ++i) text += i ? " Engineer" : "Engineer";
  TStringList titles;
  ExtractTitles(text, titles);
  ASSERT_EQ(titles.Count(), 2);
  // Each "Engineer" takes 8 characters plus a space, so 16 words span 16 * 9 - 1 = 143 characters
  // and the second title starts at index 144.
  EXPECT_EQ(titles.Strings(0), text.substr(0, 16 * 9 - 1));
  EXPECT_EQ(titles.Strings(1), text.substr(16 * 9, std::string::npos));
}

TEST(TitleRobot, WholeJobTitle) {
  EXPECT_TRUE(IsWholeJobTitle("Sales Manager"));
  EXPECT_TRUE(IsWholeJobTitle("Sales Manager, "));
  EXPECT_FALSE(IsWholeJobTitle("Sales Manager at Acme"));
  EXPECT_FALSE(IsWholeJobTitle("Our Sales Manager"));
  EXPECT_FALSE(IsWholeJobTitle(""));
}

TEST(TitleRobot, MatchAtAndInRange) {
  const std::string text = "Call Jane, Chief Financial Officer, today";
  int pos = 0, end = 0;
  ASSERT_TRUE(MatchJobTitleAt(text, pos, end));
  // end is one past the title, so end - pos is its length.
  EXPECT_EQ(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(end - pos)), "Chief Financial Officer");
  const std::string lower = "call jane, chief financial officer, today";
  // Only a title starting inside 18..34 counts: "Chief" starts at 12, so the match begins at
  // "Financial" (18). A lower-case copy of the text is passed beside it.
  ASSERT_TRUE(MatchJobTitleInRange(text, lower, 18, 34, pos, end));
  EXPECT_EQ(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(end - pos)), "Financial Officer");
  EXPECT_FALSE(MatchJobTitleInRange(text, lower, 1, 9, pos, end));
}

TEST(TitleRobot, CaseRules) {
  struct TCase {
    const char* Text;
    int Start, Length;
    bool Proper, Upper, Result;
  } cases[] = {
      {"ceo", 1, 3, false, false, true}, {"CEO", 1, 3, false, true, true},  {"Ceo", 1, 3, false, true, false},
      {"Boston", 1, 6, true, false, true}, {"BOSTON", 1, 6, true, false, false}, {"boston", 1, 6, true, false, false},
      {"San Jose", 1, 8, true, true, true}, {"SAN JOSE", 1, 8, true, true, true}, {"San jose", 1, 8, true, true, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MatchesTermCase(c.Text, c.Start, c.Length, c.Proper, c.Upper), c.Result) << c.Text;
}

// A matcher that knows one word: it returns flag 0x0100 and length 9 on "widgeteer", otherwise 0
// with length 1 so the caller moves on by one character.
int OnlyWidgeteer(std::string_view Text, int Pos, int& Len) {
  if (Text.substr(static_cast<size_t>(Pos - 1), 9) == "widgeteer") {
    Len = 9;
    return 0x0100;
  }
  Len = 1;
  return 0;
}

TEST(TitleRobot, TitleTermLookupCanBeReplaced) {
  // The global matcher is put back before the checks, so a failing expectation cannot leave later
  // tests using the replacement.
  TitleTermMatcher = OnlyWidgeteer;
  const std::string replaced = FirstTitle("Chief Widgeteer", 1);
  TitleTermMatcher = MatchTitleTermAt;
  EXPECT_EQ(replaced, "Widgeteer");
  EXPECT_EQ(FirstTitle("Chief Widgeteer", 1), "Chief");
}

}  // namespace

TEST(TitleRobot, ATermWhoseCaseDoesNotFitIsPassedOver) {
  // ".net" is a term only in another case: the word scan once stood still on it for ever.
  TStringList titles;
  // The length 6 is given because the text holds NUL bytes, which a C-string constructor would
  // stop at.
  ExtractTitles(std::string("\0\0.net", 6), titles);
  EXPECT_EQ(titles.Count(), 0);
}
