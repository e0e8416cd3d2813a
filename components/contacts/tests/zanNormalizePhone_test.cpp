#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalize.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

using namespace NormalizerTest;

namespace {

void NormalizePhoneExpectNormalized(const std::vector<TCase>& cases) {
  ExpectNormalizedBy<TPhoneNormalizer>(cases,
                                       [](const auto& phone, std::string_view text) { return phone.Normalize(text); });
}

std::string NormalizePhoneNormalize(const TOptions& options, std::string_view text) {
  TPhoneNormalizer phone;
  SetOptions(phone, options);
  return phone.Normalize(text);
}

const TOptions Everything[] = {
    {{"Separator", ncDash}, {"Leading1", ncAdd}, {"AreaCodeParentheses", ncAdd}, {"AreaCodePadding", ncAdd}},
    {{"Separator", ncDot}, {"Leading1", ncRemove}, {"AreaCodeParentheses", ncRemove}, {"AreaCodePadding", ncRemove}},
    {{"Separator", ncSpace}, {"Leading1", ncConvertToPlusOne}, {"AreaCodeParentheses", ncAdd}, {"AreaCodePadding", ncRemove}},
};

// The tokens of a text as "text/kind" items.
std::string NormalizePhoneTokens(std::string_view text) {
  TStringList list;
  TPhoneNormalizer::Tokenize(text, list);
  std::string s;
  for (int i = 0; i < list.Count(); ++i) s += (i ? " " : "") + ("[" + list.Strings(i) + "]" + std::to_string(TokenKind(list, i)));
  return s;
}

}  // namespace

TEST(PhoneExtensionKeyword, RecognisesTheFourKeywordsWithAnOptionalPeriod) {
  struct TKeyword {
    const char* Text;
    int Position;
    bool Found;
    int Length;
  };
  const std::vector<TKeyword> cases = {
      {"x12", 1, true, 1},     {"X 12", 1, true, 1},       {"ex 12", 1, true, 2},
      {"xt.12", 1, true, 3},   {"EXT. 12", 1, true, 4},    {"ext:12", 1, true, 3},
      {"x.12", 1, true, 2},    {"4567x12", 5, true, 1},    {"4567 ext 12", 6, true, 3},
      // An e must be followed by an x; the period ends the keyword whatever follows.
      {"et 12", 1, false, 0},  {"e", 1, false, 0},         {"ext.x", 1, true, 4},
      // A keyword needs a character after it.
      {"x", 1, false, 0},      {"555 ext", 5, false, 0},   {"555 ext.", 5, false, 0},
      // A word of its own: no letter before it, none after a keyword ending in a letter.
      {"Fax: 5", 3, false, 0}, {"Alex 5", 3, false, 0},    {"Alex 5", 4, false, 0},
      {"exam 5", 1, false, 0}, {"extra 5", 1, false, 0},   {"text 5", 2, false, 0},
      {"xray", 1, false, 0},
  };
  for (const TKeyword& c : cases) {
    int length = -1;
    EXPECT_EQ(MatchPhoneExtensionKeyword(c.Text, c.Position, length), c.Found) << c.Text << " at " << c.Position;
    EXPECT_EQ(length, c.Length) << c.Text << " at " << c.Position;
  }
}

TEST(PhoneNormalizer, Tokenizer) {
  EXPECT_EQ(NormalizePhoneTokens("+1 (55)5.-x9/"), "[+]-7 [1]-1 [ ]-4 [(]-5 [5]-1 [5]-1 [)]-6 [5]-1 [.]-3 [-]-2 [x]-8 [9]-1 [/]0");
  EXPECT_EQ(NormalizePhoneTokens("555 Ext. 1"), "[5]-1 [5]-1 [5]-1 [ ]-4 [Ext.]-8 [ ]-4 [1]-1");
  // "Fax" is a word, not a keyword; a keyword at the very end is a plain letter.
  EXPECT_EQ(NormalizePhoneTokens("Fax: 5"), "[F]0 [a]0 [x]0 [:]0 [ ]-4 [5]-1");
  EXPECT_EQ(NormalizePhoneTokens("5 x"), "[5]-1 [ ]-4 [x]0");
  EXPECT_EQ(NormalizePhoneTokens(""), "");
}

// The worked examples; row 5 (Leading1 Remove on an eleven-digit number) keeps its result
// under the rule that only a country code 1 is removed.
TEST(PhoneNormalizer, WorkedExamples) {
  NormalizePhoneExpectNormalized({
      {{{"Leading1", ncAdd}}, "555-123-4567", "1-555-123-4567"},
      {{{"Leading1", ncConvertToPlusOne}}, "555-123-4567", "+1-555-123-4567"},
      {{{"Leading1", ncAdd}}, "(555) 123-4567", "1 (555) 123-4567"},
      {{{"Leading1", ncConvertToPlusOne}}, "1 555 123 4567", "+1 555 123 4567"},
      {{{"Leading1", ncRemove}}, "+1 (555) 123-4567", "(555) 123-4567"},
      {{{"Leading1", ncAdd}}, "555-1234", "1-555-1234"},
      {{{"AreaCodeParentheses", ncAdd}}, "555-123-4567", "(555) 123-4567"},
      {{{"AreaCodeParentheses", ncAdd}}, "1-555-123-4567", "1(555) 123-4567"},
      {{{"AreaCodeParentheses", ncAdd}}, "555.123.4567", "(555) 123.4567"},
      {{{"AreaCodeParentheses", ncRemove}}, "(555) 123-4567", "555-123-4567"},
      {{{"AreaCodeParentheses", ncRemove}}, "1 (555) 123-4567", "1 555-123-4567"},
      {{{"Separator", ncDot}}, "555 123 4567", "555.123.4567"},
      {{{"Separator", ncDash}}, "555 1234567", "555-123-4567"},
      {{{"Separator", ncSpace}}, "1-555-123-4567", "1 555 123 4567"},
      {{{"Separator", ncDash}}, "(555) 123-4567", "(555)123-4567"},
      {{{"Separator", ncDot}}, "555-123-4567 ext. 89", "555.123.4567 ext. 89"},
      {{{"AreaCodePadding", ncAdd}}, "(555)123-4567", "(555) 123-4567"},
      {{{"AreaCodePadding", ncAdd}}, "1(555)123-4567", "1 (555) 123-4567"},
      {{{"AreaCodePadding", ncRemove}}, "1 (555) 123-4567", "1(555)123-4567"},
      {{{"Separator", ncDash}, {"AreaCodeParentheses", ncAdd}, {"AreaCodePadding", ncAdd}}, "555-123-4567", "(555) 123-4567"},
      {{{"Separator", ncDot}, {"Leading1", ncConvertToPlusOne}, {"AreaCodeParentheses", ncAdd}, {"AreaCodePadding", ncAdd}}, "555 1234567", "+1 (555) 123.4567"},
      {{{"Separator", ncDot}, {"Leading1", ncConvertToPlusOne}, {"AreaCodeParentheses", ncRemove}}, "(555) 123-4567", "+1.555.123.4567"},
  });
}

TEST(PhoneNormalizer, OnlySevenEightTenOrElevenDigitsAreTaken) {
  for (const char* text : {"555-123456", "1-555-123-45678", "12-3456", "", "ext. 5551234", "+44 20 7946 0958"})
    for (const TOptions& options : Everything) EXPECT_EQ(NormalizePhoneNormalize(options, text), text) << text;
  // With every option at "Do nothing" even a good number stays.
  EXPECT_EQ(NormalizePhoneNormalize({}, " (555)123 - 4567 "), " (555)123 - 4567 ");
}

// Choices that make no step act, offered ones or not, leave every text as it is.
TEST(PhoneNormalizer, ChoicesThatMakeNoStepActLeaveTheText) {
  const TOptions idle[] = {
      {},
      {{"Leading1", ncDash}, {"AreaCodeParentheses", ncConvertToPlusOne}},
      {{"AreaCodeParentheses", ncDot}, {"Separator", ncDoNothing}, {"AreaCodePadding", ncDoNothing}},
  };
  for (const char* text : {"555-123-4567", "5551234567", "1 (555) 123-4567 ext. 12", "+1.555.123.4567", " 555 x 1234 ",
                           "Fax: 555-1234", "", "ext."})
    for (const TOptions& options : idle) EXPECT_EQ(NormalizePhoneNormalize(options, text), text) << text;
}

TEST(PhoneNormalizer, ExtensionDigitsAreNeverCountedOrGrouped) {
  NormalizePhoneExpectNormalized({
      // Seven digits before the keyword, however many after it.
      {{{"Separator", ncDash}}, "555 1234 x 123456", "555-1234 x 123456"},
      {{{"Leading1", ncAdd}}, "555-1234x12", "1-555-1234x12"},
      {{{"Separator", ncDot}, {"AreaCodeParentheses", ncRemove}}, "(555) 123-4567 ext 1234567", "555.123.4567 ext 1234567"},
      // Too few digits before the keyword: unchanged, though the whole text holds ten.
      {{{"Separator", ncDash}}, "555 x 1234567", "555 x 1234567"},
      // A keyword at the very end is a plain character: the number is worked on.
      {{{"Leading1", ncAdd}}, "555-1234 x", "1-555-1234 x"},
  });
}

// A keyword is a word of its own, so a label such as "Fax:" does not hide the number, and the
// leading 1 goes in front of the number, not in front of the label.
TEST(PhoneNormalizer, LabelsBeforeTheNumberStay) {
  NormalizePhoneExpectNormalized({
      {{{"Separator", ncDot}}, "Fax: 555-123-4567", "Fax: 555.123.4567"},
      {{{"Leading1", ncAdd}}, "Fax: 555-123-4567", "Fax: 1-555-123-4567"},
      {{{"Leading1", ncConvertToPlusOne}}, "Fax: (555) 123-4567", "Fax: +1 (555) 123-4567"},
      {{{"Leading1", ncAdd}}, "Alex 555-1234", "Alex 1-555-1234"},
      {{{"Leading1", ncConvertToPlusOne}}, "Tel 1 555 123 4567", "Tel +1 555 123 4567"},
      {{{"Leading1", ncRemove}}, "Tel: +1 555-123-4567", "Tel: 555-123-4567"},
      {{{"Leading1", ncRemove}}, "Tel 1-555-123-4567", "Tel 555-123-4567"},
  });
}

TEST(PhoneNormalizer, Leading1) {
  NormalizePhoneExpectNormalized({
      // Blanks before the number: the 1 goes to the very front; before "(" no second blank.
      {{{"Leading1", ncAdd}}, "  (555) 123-4567", "1  (555) 123-4567"},
      {{{"Leading1", ncAdd}}, " 555-123-4567", "1- 555-123-4567"},
      // A number with its 1 (or +1) already matches the choice.
      {{{"Leading1", ncAdd}}, "1-555-123-4567", "1-555-123-4567"},
      {{{"Leading1", ncConvertToPlusOne}}, "+1 555 123 4567", "+1 555 123 4567"},
      {{{"Leading1", ncAdd}}, "+1 555 123 4567", "+1 555 123 4567"},
      // Remove takes a "+", blanks before it and the separators after the 1 along.
      {{{"Leading1", ncRemove}}, " + 1 -.555-123-4567", "555-123-4567"},
      {{{"Leading1", ncRemove}}, "1.555.123.4567", "555.123.4567"},
      {{{"Leading1", ncRemove}}, "555-123-4567", "555-123-4567"},
      // Only the country code of an eleven-digit number is removed: a first digit 1 of a
      // shorter number is part of it.
      {{{"Leading1", ncRemove}}, "123-4567", "123-4567"},
      {{{"Leading1", ncRemove}}, "1-555-1234", "1-555-1234"},
      {{{"Leading1", ncRemove}}, "123-456-7890", "123-456-7890"},
  });
}

TEST(PhoneNormalizer, AreaCodeParentheses) {
  NormalizePhoneExpectNormalized({
      // Fewer than ten digits: nothing to put in parentheses.
      {{{"AreaCodeParentheses", ncAdd}}, "555-1234", "555-1234"},
      {{{"AreaCodeParentheses", ncAdd}}, "1-555-1234", "1-555-1234"},
      // Parentheses already there, one of them missing, blanks inside.
      {{{"AreaCodeParentheses", ncAdd}}, "(555) 123-4567", "(555) 123-4567"},
      {{{"AreaCodeParentheses", ncAdd}}, "(555-123-4567", "(555) 123-4567"},
      {{{"AreaCodeParentheses", ncAdd}}, "( 555 ) 123-4567", "( 555 ) 123-4567"},
      {{{"AreaCodeParentheses", ncAdd}}, "+1.555.123.4567", "+1(555) 123.4567"},
      // Remove keeps a dash or dot that follows, and makes one otherwise.
      {{{"AreaCodeParentheses", ncRemove}}, "(555)-123-4567", "555-123-4567"},
      {{{"AreaCodeParentheses", ncRemove}}, "(555).123.4567", "555.123.4567"},
      {{{"AreaCodeParentheses", ncRemove}}, "(555)123-4567", "555-123-4567"},
      {{{"AreaCodeParentheses", ncRemove}}, "555-123-4567", "555-123-4567"},
  });
}

TEST(PhoneNormalizer, SeparatorOnlyAtGroupBoundaries) {
  NormalizePhoneExpectNormalized({
      {{{"Separator", ncDash}}, "555/123-4567", "555/-123-4567"},
      {{{"Separator", ncDash}}, "55-51234567", "55-5-123-4567"},
      {{{"Separator", ncSpace}}, "5551234567", "555 123 4567"},
      {{{"Separator", ncDot}}, "1 - 555 . 123  4567", "1.555.123.4567"},
      {{{"Separator", ncDash}}, "15551234", "1-555-1234"},
      {{{"Separator", ncDot}}, "1 (555) 123 4567", "1(555)123.4567"},
      // Any choice the option does not offer gives a space.
      {{{"Separator", 99}}, "555-123-4567", "555 123 4567"},
  });
}

TEST(PhoneNormalizer, AreaCodePadding) {
  NormalizePhoneExpectNormalized({
      {{{"AreaCodePadding", ncAdd}}, "(555)123-4567", "(555) 123-4567"},
      {{{"AreaCodePadding", ncAdd}}, "(555) 123-4567", "(555) 123-4567"},
      {{{"AreaCodePadding", ncAdd}}, "+1(555)123-4567", "+1 (555) 123-4567"},
      {{{"AreaCodePadding", ncRemove}}, " (555) 123-4567", "(555)123-4567"},
      // Two digits before "(" or not three inside: nothing.
      {{{"AreaCodePadding", ncAdd}}, "11(555)123-4567", "11(555)123-4567"},
      {{{"AreaCodePadding", ncAdd}}, "(5551)23-4567", "(5551)23-4567"},
      {{{"AreaCodePadding", ncRemove}}, "555)123(4567", "555)123(4567"},
      // Any non-zero choice other than Add removes.
      {{{"AreaCodePadding", ncDash}}, "1 (555) 123-4567", "1(555)123-4567"},
  });
}
