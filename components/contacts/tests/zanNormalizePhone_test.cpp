#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/contacts/zanNormalize.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"

namespace {

struct TPhoneOptions {
  uint8_t Separator = 0;
  uint8_t Leading1 = 0;
  uint8_t AreaCodeParentheses = 0;
  uint8_t AreaCodePadding = 0;
};

std::string Normalize(const TPhoneOptions& options, std::string_view text) {
  TPhoneNormalizer phone;
  phone.Separator = options.Separator;
  phone.Leading1 = options.Leading1;
  phone.AreaCodeParentheses = options.AreaCodeParentheses;
  phone.AreaCodePadding = options.AreaCodePadding;
  return phone.Normalize(text);
}

struct TCase {
  const char* Text;
  TPhoneOptions Options;
  const char* Expected;
};

void ExpectNormalized(const std::vector<TCase>& cases) {
  for (const TCase& c : cases)
    EXPECT_EQ(Normalize(c.Options, c.Text), c.Expected)
        << c.Text << " with Separator=" << int(c.Options.Separator) << " Leading1=" << int(c.Options.Leading1)
        << " AreaCodeParentheses=" << int(c.Options.AreaCodeParentheses)
        << " AreaCodePadding=" << int(c.Options.AreaCodePadding);
}

TPhoneOptions Leading1(uint8_t choice) { return {.Leading1 = choice}; }
TPhoneOptions Parentheses(uint8_t choice) { return {.AreaCodeParentheses = choice}; }
TPhoneOptions Separator(uint8_t choice) { return {.Separator = choice}; }
TPhoneOptions Padding(uint8_t choice) { return {.AreaCodePadding = choice}; }

const TPhoneOptions Everything[] = {
    {ncDash, ncAdd, ncAdd, ncAdd},
    {ncDot, ncRemove, ncRemove, ncRemove},
    {ncSpace, ncConvertToPlusOne, ncAdd, ncRemove},
};

// The tokens of a text as "text/kind" items.
std::string Tokens(std::string_view text) {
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
  EXPECT_EQ(Tokens("+1 (55)5.-x9/"), "[+]-7 [1]-1 [ ]-4 [(]-5 [5]-1 [5]-1 [)]-6 [5]-1 [.]-3 [-]-2 [x]-8 [9]-1 [/]0");
  EXPECT_EQ(Tokens("555 Ext. 1"), "[5]-1 [5]-1 [5]-1 [ ]-4 [Ext.]-8 [ ]-4 [1]-1");
  // "Fax" is a word, not a keyword; a keyword at the very end is a plain letter.
  EXPECT_EQ(Tokens("Fax: 5"), "[F]0 [a]0 [x]0 [:]0 [ ]-4 [5]-1");
  EXPECT_EQ(Tokens("5 x"), "[5]-1 [ ]-4 [x]0");
  EXPECT_EQ(Tokens(""), "");
}

// The worked examples; row 5 (Leading1 Remove on an eleven-digit number) keeps its result
// under the rule that only a country code 1 is removed.
TEST(PhoneNormalizer, WorkedExamples) {
  ExpectNormalized({
      {"555-123-4567", Leading1(ncAdd), "1-555-123-4567"},
      {"555-123-4567", Leading1(ncConvertToPlusOne), "+1-555-123-4567"},
      {"(555) 123-4567", Leading1(ncAdd), "1 (555) 123-4567"},
      {"1 555 123 4567", Leading1(ncConvertToPlusOne), "+1 555 123 4567"},
      {"+1 (555) 123-4567", Leading1(ncRemove), "(555) 123-4567"},
      {"555-1234", Leading1(ncAdd), "1-555-1234"},
      {"555-123-4567", Parentheses(ncAdd), "(555) 123-4567"},
      {"1-555-123-4567", Parentheses(ncAdd), "1(555) 123-4567"},
      {"555.123.4567", Parentheses(ncAdd), "(555) 123.4567"},
      {"(555) 123-4567", Parentheses(ncRemove), "555-123-4567"},
      {"1 (555) 123-4567", Parentheses(ncRemove), "1 555-123-4567"},
      {"555 123 4567", Separator(ncDot), "555.123.4567"},
      {"555 1234567", Separator(ncDash), "555-123-4567"},
      {"1-555-123-4567", Separator(ncSpace), "1 555 123 4567"},
      {"(555) 123-4567", Separator(ncDash), "(555)123-4567"},
      {"555-123-4567 ext. 89", Separator(ncDot), "555.123.4567 ext. 89"},
      {"(555)123-4567", Padding(ncAdd), "(555) 123-4567"},
      {"1(555)123-4567", Padding(ncAdd), "1 (555) 123-4567"},
      {"1 (555) 123-4567", Padding(ncRemove), "1(555)123-4567"},
      {"555-123-4567", {ncDash, 0, ncAdd, ncAdd}, "(555) 123-4567"},
      {"555 1234567", {ncDot, ncConvertToPlusOne, ncAdd, ncAdd}, "+1 (555) 123.4567"},
      {"(555) 123-4567", {ncDot, ncConvertToPlusOne, ncRemove, 0}, "+1.555.123.4567"},
  });
}

TEST(PhoneNormalizer, OnlySevenEightTenOrElevenDigitsAreTaken) {
  for (const char* text : {"555-123456", "1-555-123-45678", "12-3456", "", "ext. 5551234", "+44 20 7946 0958"})
    for (const TPhoneOptions& options : Everything) EXPECT_EQ(Normalize(options, text), text) << text;
  // With every option at "Do nothing" even a good number stays.
  EXPECT_EQ(Normalize({}, " (555)123 - 4567 "), " (555)123 - 4567 ");
}

TEST(PhoneNormalizer, ExtensionDigitsAreNeverCountedOrGrouped) {
  ExpectNormalized({
      // Seven digits before the keyword, however many after it.
      {"555 1234 x 123456", Separator(ncDash), "555-1234 x 123456"},
      {"555-1234x12", Leading1(ncAdd), "1-555-1234x12"},
      {"(555) 123-4567 ext 1234567", {ncDot, 0, ncRemove, 0}, "555.123.4567 ext 1234567"},
      // Too few digits before the keyword: unchanged, though the whole text holds ten.
      {"555 x 1234567", Separator(ncDash), "555 x 1234567"},
      // A keyword at the very end is a plain character: the number is worked on.
      {"555-1234 x", Leading1(ncAdd), "1-555-1234 x"},
  });
}

// A keyword is a word of its own, so a label such as "Fax:" does not hide the number, and the
// leading 1 goes in front of the number, not in front of the label.
TEST(PhoneNormalizer, LabelsBeforeTheNumberStay) {
  ExpectNormalized({
      {"Fax: 555-123-4567", Separator(ncDot), "Fax: 555.123.4567"},
      {"Fax: 555-123-4567", Leading1(ncAdd), "Fax: 1-555-123-4567"},
      {"Fax: (555) 123-4567", Leading1(ncConvertToPlusOne), "Fax: +1 (555) 123-4567"},
      {"Alex 555-1234", Leading1(ncAdd), "Alex 1-555-1234"},
      {"Tel 1 555 123 4567", Leading1(ncConvertToPlusOne), "Tel +1 555 123 4567"},
      {"Tel: +1 555-123-4567", Leading1(ncRemove), "Tel: 555-123-4567"},
      {"Tel 1-555-123-4567", Leading1(ncRemove), "Tel 555-123-4567"},
  });
}

TEST(PhoneNormalizer, Leading1) {
  ExpectNormalized({
      // Blanks before the number: the 1 goes to the very front; before "(" no second blank.
      {"  (555) 123-4567", Leading1(ncAdd), "1  (555) 123-4567"},
      {" 555-123-4567", Leading1(ncAdd), "1- 555-123-4567"},
      // A number with its 1 (or +1) already matches the choice.
      {"1-555-123-4567", Leading1(ncAdd), "1-555-123-4567"},
      {"+1 555 123 4567", Leading1(ncConvertToPlusOne), "+1 555 123 4567"},
      {"+1 555 123 4567", Leading1(ncAdd), "+1 555 123 4567"},
      // Remove takes a "+", blanks before it and the separators after the 1 along.
      {" + 1 -.555-123-4567", Leading1(ncRemove), "555-123-4567"},
      {"1.555.123.4567", Leading1(ncRemove), "555.123.4567"},
      {"555-123-4567", Leading1(ncRemove), "555-123-4567"},
      // Only the country code of an eleven-digit number is removed: a first digit 1 of a
      // shorter number is part of it.
      {"123-4567", Leading1(ncRemove), "123-4567"},
      {"1-555-1234", Leading1(ncRemove), "1-555-1234"},
      {"123-456-7890", Leading1(ncRemove), "123-456-7890"},
  });
}

TEST(PhoneNormalizer, AreaCodeParentheses) {
  ExpectNormalized({
      // Fewer than ten digits: nothing to put in parentheses.
      {"555-1234", Parentheses(ncAdd), "555-1234"},
      {"1-555-1234", Parentheses(ncAdd), "1-555-1234"},
      // Parentheses already there, one of them missing, blanks inside.
      {"(555) 123-4567", Parentheses(ncAdd), "(555) 123-4567"},
      {"(555-123-4567", Parentheses(ncAdd), "(555) 123-4567"},
      {"( 555 ) 123-4567", Parentheses(ncAdd), "( 555 ) 123-4567"},
      {"+1.555.123.4567", Parentheses(ncAdd), "+1(555) 123.4567"},
      // Remove keeps a dash or dot that follows, and makes one otherwise.
      {"(555)-123-4567", Parentheses(ncRemove), "555-123-4567"},
      {"(555).123.4567", Parentheses(ncRemove), "555.123.4567"},
      {"(555)123-4567", Parentheses(ncRemove), "555-123-4567"},
      {"555-123-4567", Parentheses(ncRemove), "555-123-4567"},
  });
}

TEST(PhoneNormalizer, SeparatorOnlyAtGroupBoundaries) {
  ExpectNormalized({
      {"555/123-4567", Separator(ncDash), "555/-123-4567"},
      {"55-51234567", Separator(ncDash), "55-5-123-4567"},
      {"5551234567", Separator(ncSpace), "555 123 4567"},
      {"1 - 555 . 123  4567", Separator(ncDot), "1.555.123.4567"},
      {"15551234", Separator(ncDash), "1-555-1234"},
      {"1 (555) 123 4567", Separator(ncDot), "1(555)123.4567"},
      // Any choice the option does not offer gives a space.
      {"555-123-4567", Separator(99), "555 123 4567"},
  });
}

TEST(PhoneNormalizer, AreaCodePadding) {
  ExpectNormalized({
      {"(555)123-4567", Padding(ncAdd), "(555) 123-4567"},
      {"(555) 123-4567", Padding(ncAdd), "(555) 123-4567"},
      {"+1(555)123-4567", Padding(ncAdd), "+1 (555) 123-4567"},
      {" (555) 123-4567", Padding(ncRemove), "(555)123-4567"},
      // Two digits before "(" or not three inside: nothing.
      {"11(555)123-4567", Padding(ncAdd), "11(555)123-4567"},
      {"(5551)23-4567", Padding(ncAdd), "(5551)23-4567"},
      {"555)123(4567", Padding(ncRemove), "555)123(4567"},
      // Any non-zero choice other than Add removes.
      {"1 (555) 123-4567", Padding(ncDash), "1(555)123-4567"},
  });
}
