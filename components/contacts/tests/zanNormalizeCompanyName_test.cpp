/*
 * Tests the company name normalizer, which TCompanyNameNormalizerSettings applies after SetOptions
 * turns a list of option names and choices into settings. One test drives the tokenizer directly
 * and prints its tokens as text and kind. The rest run tables of options, input and expected
 * output through ExpectNormalizedBy, one option family per test, with some rows combining options
 * to show how they interact. Further tests cover empty names, words at the edges of a name, and
 * choices an option has no rule for.
 */
#include "components/contacts/zanNormalizeCompanyName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeTokens.h"
#include "components/contacts/zanNormalizerConfig.h"

using namespace NormalizerTest;

namespace {

// Each call builds fresh local settings, so options from an earlier case cannot carry over.
std::string Normalize(const TOptions& options, std::string_view text) {
  TCompanyNameNormalizerSettings settings;
  SetOptions(settings, options);
  return settings.NormalizeCompanyName(text);
}

// Hands this lambda to the shared helper, which is given the settings type as its template
// argument.
void ExpectNormalized(const std::vector<TCase>& cases) {
  ExpectNormalizedBy<TCompanyNameNormalizerSettings>(
      cases, [](const auto& settings, std::string_view text) { return settings.NormalizeCompanyName(text); });
}

// The tokens of a name as "text/kind" items.
std::string Tokens(std::string_view text) {
  // Tokenize gets the name and a copy in which only ASCII A to Z are lowered, so both strings have
  // the same length and every byte lines up; DescribeTokens then reads the list back.
  TNormalizeCompanyName worker;
  TStringList list;
  std::string lower(text);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  worker.Tokenize(text, lower, list);
  return DescribeTokens(list);
}

}  // namespace

// With no options set, the output must match the input byte for byte: tabs, doubled spaces, a
// blank before a comma and the empty string all survive.
TEST(NormalizeCompanyName, NoOptionsLeaveTheNameAsItIs) {
  for (const char* text : {"  Acme  Widgets ,Inc  ", "", "\tThe  A.B.C. Co (aka X)", "Acme & Co."})
    EXPECT_EQ(Normalize({}, text), text);
}

TEST(NormalizeCompanyName, Tokenizer) {
  // Each expected item is the token text in brackets followed by its kind number. "Smith&Jones"
  // with no spaces stays one token, "Corp." keeps its period inside the token while "Co." is split
  // from its own, and "Theatre" is not read as the article it begins with.
  const std::vector<std::pair<const char*, const char*>> cases = {
      // Articles count only at the start, suffixes only at the end, "and" and ordinals between.
      {"The Widget Company", "[The]1 [ ]-6 [Widget]0 [ ]-6 [Company]7"},
      {"Widget Company, The", "[Widget]0 [ ]-6 [Company]7 [, The]2"},
      {"Acme,a", "[Acme]0 [,a]4"},
      {"Inc Widgets Group", "[Inc]0 [ ]-6 [Widgets]0 [ ]-6 [Group]19"},
      {"Smith and Co Ltd", "[Smith]0 [ ]-6 [and Co]8 [ ]-6 [Ltd]13"},
      {"Smith & Jones", "[Smith]0 [ ]-6 [&]5 [ ]-6 [Jones]0"},
      {"Smith&Jones", "[Smith&Jones]0"},
      {"First National Bank", "[First]20 [ ]-6 [National]0 [ ]-6 [Bank]0"},
      {"St. Louis Bread Co.", "[St]25 [.]-1 [ ]-6 [Louis]0 [ ]-6 [Bread]0 [ ]-6 [Co]7 [.]-1"},
      {"Acme Corp.", "[Acme]0 [ ]-6 [Corp.]11"},
      {"Acme (Holdings) Ltd", "[Acme]0 [ ]-6 [(]-4 [Holdings]0 [)]-5 [ ]-6 [Ltd]13"},
      {"Acme aka Widgets", "[Acme]0 [ ]-6 [aka]30 [ ]-6 [Widgets]0"},
      {"Acme Theatre", "[Acme]0 [ ]-6 [Theatre]0"},
      // A single letter before a period, or in a run of single letters, is an initial; so
      // are both letters of a word of two capitals.
      {"A B C Holdings", "[A]-10 [ ]-6 [B]-10 [ ]-6 [C]-10 [ ]-6 [Holdings]0"},
      {"j.k. smith co", "[j]-10 [.]-1 [k]-10 [.]-1 [ ]-6 [smith]0 [ ]-6 [co]7"},
      {"JK Widgets", "[J]-10 [K]-10 [ ]-6 [Widgets]0"},
      {"A Widget Co", "[A]3 [ ]-6 [Widget]0 [ ]-6 [Co]7"},
      // The whole name is a suffix: the head leaves it to the tail.
      {"Inc", "[Inc]6"},
      {"The", "[The]1"},
      {"", ""},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(Tokens(text), tokens) << text;
}

TEST(NormalizeCompanyName, Whitespace) {
  // Compact turns each run of spaces or tabs into one blank, trims both ends and drops the blank
  // before a comma or period, so a name made only of spaces becomes empty.
  ExpectNormalized({
      {{{"Whitespace", ncCompact}}, "Acme  Widgets , Inc", "Acme Widgets, Inc"},
      {{{"Whitespace", ncCompact}}, "\t Acme\t\tWidgets .  ", "Acme Widgets."},
      {{{"Whitespace", ncCompact}}, "   ", ""},
      {{{"Whitespace", ncCompact}}, "", ""},
  });
}

TEST(NormalizeCompanyName, Suffixes) {
  // Abbreviated and expanded suffixes take the table's spelling rather than the input's case, as
  // "acme incorporated" shows. Periods Add puts a period only after a short form, not after "LLC"
  // or a full word.
  ExpectNormalized({
      {{{"Suffixes", ncAbbreviate}}, "Acme Incorporated", "Acme Inc"},
      {{{"Suffixes", ncAbbreviate}, {"Periods", ncAdd}}, "Acme Incorporated", "Acme Inc."},
      {{{"Suffixes", ncAbbreviate}, {"Periods", ncAdd}}, "acme incorporated", "acme Inc."},
      {{{"Suffixes", ncAbbreviate}, {"Periods", ncAdd}}, "Acme Inc.", "Acme Inc."},
      {{{"Suffixes", ncAbbreviate}}, "Acme International Corporation", "Acme Int'l Corp"},
      {{{"Suffixes", ncAbbreviate}, {"Periods", ncAdd}}, "Acme Limited LLC", "Acme Ltd. LLC"},
      {{{"Suffixes", ncExpand}}, "Acme Corp.", "Acme Corporation"},
      {{{"Suffixes", ncExpand}}, "Acme Ltd.", "Acme Limited"},
      {{{"Suffixes", ncExpand}}, "Acme l.l.c", "Acme LLC"},
      {{{"Suffixes", ncExpand}}, "acme gmbh", "acme GmbH"},
      {{{"Periods", ncAdd}}, "Acme Inc", "Acme Inc."},
      {{{"Periods", ncAdd}}, "Acme LLC", "Acme LLC"},
      {{{"Periods", ncAdd}}, "Acme Incorporated", "Acme Incorporated"},
      // A suffix word inside the name is a plain word.
      {{{"Suffixes", ncAbbreviate}}, "Inc Widgets Group", "Inc Widgets Group"},
      {{{"Suffixes", ncAbbreviate}}, "Acme Limited Editions", "Acme Limited Editions"},
      // Each family of suffixes has its own option.
      {{{"SuffixesGroup", ncAbbreviate}}, "Acme Services Group", "Acme Svcs Grp"},
      {{{"SuffixesGroup", ncExpand}}, "Acme Assn.", "Acme Association"},
      {{{"SuffixesGroup", ncExpand}}, "Acme Associates Inc", "Acme Associates Inc"},
      {{{"SuffixesCompany", ncExpand}}, "Acme Co. Inc.", "Acme Company Inc."},
      {{{"SuffixesCompany", ncAbbreviate}, {"Periods", ncAdd}}, "Acme Company Corporation", "Acme Co. Corporation"},
  });
}

TEST(NormalizeCompanyName, LeadingArticles) {
  // Moving to the end writes ", " followed by the article, and moving to the start capitalizes it,
  // so ",a" becomes "A". A name that already ends in its article is left as it is.
  ExpectNormalized({
      {{{"LeadingArticles", ncMoveToEnd}}, "The Widget Company", "Widget Company, The"},
      {{{"LeadingArticles", ncMoveToBegin}}, "Widget Company, The", "The Widget Company"},
      {{{"LeadingArticles", ncRemove}}, "The Widget Company", "Widget Company"},
      {{{"LeadingArticles", ncRemove}}, "Widget Company, The", "Widget Company"},
      {{{"LeadingArticles", ncMoveToEnd}}, "A Widget Co", "Widget Co, A"},
      {{{"LeadingArticles", ncMoveToBegin}}, "Widget Co,a", "A Widget Co"},
      {{{"LeadingArticles", ncMoveToEnd}}, "Widget Co, The", "Widget Co, The"},
      // Fewer than three tokens: never changed.
      {{{"LeadingArticles", ncMoveToEnd}}, "The", "The"},
      {{{"LeadingArticles", ncRemove}}, "The Acme", "Acme"},
      {{{"LeadingArticles", ncRemove}}, "Acme Theatre", "Acme Theatre"},
  });
}

TEST(NormalizeCompanyName, AndPhrases) {
  // AndCompany and AndUsage combine: the first picks Co or Company and the second the joining
  // word, so "Smith & Co" can become "Smith and Company". A comma after the phrase stays behind
  // the inserted period, as in "Smith & Co., Ltd".
  ExpectNormalized({
      {{{"AndCompany", ncConvertToAndCo}}, "Smith and Company", "Smith & Co."},
      {{{"AndCompany", ncConvertToAndCompany}}, "Smith & Co", "Smith & Company"},
      {{{"AndCompany", ncConvertToAndCompany}, {"AndUsage", ncConvertToAnd}}, "Smith & Co", "Smith and Company"},
      {{{"AndCompany", ncConvertToAndCo}, {"AndUsage", ncConvertToAnd}}, "Smith & Company", "Smith and Co."},
      {{{"AndCompany", ncConvertToAndCo}}, "Smith & Co. Ltd", "Smith & Co. Ltd"},
      {{{"AndCompany", ncConvertToAndCo}}, "Smith and Company, Ltd", "Smith & Co., Ltd"},
      {{{"AndCompany", ncConvertToAndCo}}, "Smith and Associates", "Smith & Assoc."},
      {{{"AndCompany", ncConvertToAndCompany}}, "Smith and Assoc", "Smith & Associates"},
      // "& assoc" is no phrase: "&" before a suffix is a plain word.
      {{{"AndCompany", ncConvertToAndCompany}}, "Smith & Assoc", "Smith & Assoc"},
      // The written period is a real period: only Periods Remove takes it away.
      {{{"AndCompany", ncConvertToAndCo}, {"Periods", ncRemove}}, "Smith and Company", "Smith & Co"},
      {{{"AndUsage", ncConvertToAnd}}, "Smith & Co Ltd", "Smith and Co Ltd"},
      {{{"AndUsage", ncConvertToAmpersand}}, "Smith and Jones", "Smith & Jones"},
      {{{"AndUsage", ncConvertToAnd}}, "Smith&Jones", "Smith&Jones"},
      {{{"AndUsage", ncConvertToAnd}}, "Smith & Jones & Co", "Smith and Jones and Co"},
      {{{"AndUsage", ncConvertToAmpersand}, {"SuffixesCompany", ncAbbreviate}}, "Smith and Company",
       "Smith & Co"},
      {{{"SuffixesCompany", ncExpand}}, "Smith & Co.", "Smith & Company"},
      {{{"Periods", ncAdd}}, "Smith & Co", "Smith & Co."},
      // Nothing to split: the phrase is one token and no rule touches it.
      {{{"Suffixes", ncExpand}}, "Smith & Co", "Smith & Co"},
  });
}

TEST(NormalizeCompanyName, Hyphens) {
  // Remove turns each hyphen and its spaces into one blank, so "Foo-Bar-Baz" gives "Foo Bar Baz";
  // a hyphen that starts the name is padded on its right only.
  ExpectNormalized({
      {{{"Hyphens", ncPadWithSpace}}, "Foo-Bar", "Foo - Bar"},
      {{{"Hyphens", ncRemoveSpace}}, "Foo - Bar", "Foo-Bar"},
      {{{"Hyphens", ncRemove}}, "Foo - Bar", "Foo Bar"},
      {{{"Hyphens", ncRemove}}, "Foo-Bar-Baz", "Foo Bar Baz"},
      {{{"Hyphens", ncPadWithSpace}}, "-Foo", "- Foo"},
      // A hyphen at the end stays.
      {{{"Hyphens", ncRemove}}, "Foo -", "Foo -"},
  });
}

TEST(NormalizeCompanyName, CommasAndPeriods) {
  // Periods Remove puts a blank where a period sat between two words, so "Acme.com" gives "Acme
  // com", but drops a final period outright. Removing commas still leaves the ", The" that moving
  // the article adds.
  ExpectNormalized({
      {{{"Commas", ncRemove}}, "Acme, Widgets,Gadgets", "Acme Widgets Gadgets"},
      {{{"Commas", ncSingleSpaceAfter}}, "Acme,Widgets, Gadgets", "Acme, Widgets, Gadgets"},
      {{{"Commas", ncRemove}, {"LeadingArticles", ncMoveToEnd}}, "The Acme, Widgets", "Acme Widgets, The"},
      {{{"Periods", ncRemove}}, "J.K. Smith Co.", "J K Smith Co"},
      {{{"Periods", ncRemove}}, "Acme.com", "Acme com"},
      // An inserted period before a moved article goes without leaving a space.
      {{{"Suffixes", ncAbbreviate}, {"LeadingArticles", ncMoveToEnd}}, "The Widget Corporation",
       "Widget Corp, The"},
      {{{"Suffixes", ncAbbreviate}, {"LeadingArticles", ncMoveToEnd}, {"Periods", ncAdd}},
       "The Widget Corporation", "Widget Corp., The"},
  });
}

TEST(NormalizeCompanyName, Initials) {
  // Add Periods completes "J.K" to "J.K." and leaves "JK", a word of two capitals, unchanged;
  // Space Only and Compact accept initials written with or without periods.
  ExpectNormalized({
      {{{"Initials", ncAddPeriods}}, "A B C Holdings", "A.B.C. Holdings"},
      {{{"Initials", ncSpaceOnly}}, "A.B.C. Holdings", "A B C Holdings"},
      {{{"Initials", ncCompact}}, "A.B.C. Holdings", "ABC Holdings"},
      {{{"Initials", ncCompact}}, "A B C Holdings", "ABC Holdings"},
      {{{"Initials", ncAddPeriods}}, "Smith A B", "Smith A.B."},
      {{{"Initials", ncAddPeriods}}, "JK Widgets", "JK Widgets"},
      {{{"Initials", ncAddPeriods}}, "A. B C Holdings", "A. B.C. Holdings"},
      {{{"Initials", ncSpaceOnly}}, "J.K. Smith", "J K Smith"},
      {{{"Initials", ncCompact}}, "J. K. Smith", "JK Smith"},
      {{{"Initials", ncAddPeriods}}, "J.K Smith", "J.K. Smith"},
      {{{"Initials", ncSpaceOnly}}, "A.B., Inc", "A B, Inc"},
  });
}

TEST(NormalizeCompanyName, Case) {
  // Proper case lowers "for" and "the" inside the name. A two-letter capital word such as "OF"
  // counts as initials, so even Lowercase leaves it as it is.
  ExpectNormalized({
      {{{"Case", ncUppercase}}, "j.k. smith co", "j.k. SMITH CO"},
      {{{"Case", ncLowercase}}, "JK Widgets", "JK widgets"},
      {{{"Case", ncLowercase}}, "ACME WIDGETS", "acme widgets"},
      {{{"Case", ncProperCase}}, "ACME WIDGETS FOR THE WEST", "Acme Widgets for the West"},
      // A word of two capitals is two initials, which keep their case.
      {{{"Case", ncProperCase}}, "ACME WIDGETS NY", "Acme Widgets NY"},
      {{{"Case", ncLowercase}}, "ACME OF NY", "acme OF NY"},
      {{{"Case", ncProperCase}}, "acme & co", "Acme & Co"},
  });
}

TEST(NormalizeCompanyName, NumbersAndOrdinals) {
  // Spelling out accepts leading zeros, as in "09" and "0", but "Route 101" keeps its digits;
  // ordinals convert in either direction, at the start or later in the name.
  ExpectNormalized({
      {{{"Numbers", ncSpellOut}}, "Studio 54", "Studio Fifty-Four"},
      {{{"Numbers", ncSpellOut}}, "Route 101", "Route 101"},
      {{{"Numbers", ncSpellOut}}, "7 Eleven", "Seven Eleven"},
      {{{"Numbers", ncSpellOut}}, "Acme 09", "Acme Nine"},
      {{{"Numbers", ncSpellOut}}, "Acme 0", "Acme Zero"},
      {{{"Ordinals", ncAbbreviate}}, "First National Bank", "1st National Bank"},
      {{{"Ordinals", ncExpand}}, "5th Avenue Deli", "Fifth Avenue Deli"},
      {{{"Ordinals", ncExpand}}, "Bank of the 2nd District", "Bank of the Second District"},
      // Ordinals count after the start too.
      {{{"Ordinals", ncAbbreviate}}, "Acme Third", "Acme 3rd"},
  });
}

// Only decimal numbers are spelled out; the hexadecimal forms of an integer conversion are
// words of the name.
TEST(NormalizeCompanyName, SpelledOutNumbersAreDecimalOnly) {
  // A plus sign before a single digit is still read as the number, while "+55" and a trailing plus
  // keep the word as written.
  ExpectNormalized({
      {{{"Numbers", ncSpellOut}}, "Studio xa", "Studio xa"},
      {{{"Numbers", ncSpellOut}}, "Plan x5", "Plan x5"},
      {{{"Numbers", ncSpellOut}}, "Fund $A", "Fund $A"},
      {{{"Numbers", ncSpellOut}}, "Channel X9", "Channel X9"},
      {{{"Numbers", ncSpellOut}}, "Channel +5", "Channel Five"},
      {{{"Numbers", ncSpellOut}}, "Channel +55", "Channel +55"},
      {{{"Numbers", ncSpellOut}}, "Channel 5+", "Channel 5+"},
  });
}

TEST(NormalizeCompanyName, Prefixes) {
  // Abbreviated prefixes take no period unless Periods Add is set, so "Saint" gives "St" alone and
  // "St." with it; expanding works from the abbreviation with or without its period.
  ExpectNormalized({
      {{{"Prefixes", ncExpand}}, "St. Louis Bread", "Saint Louis Bread"},
      {{{"Prefixes", ncAbbreviate}}, "Saint Louis Bread", "St Louis Bread"},
      {{{"Prefixes", ncAbbreviate}, {"Periods", ncAdd}}, "Saint Louis Bread", "St. Louis Bread"},
      {{{"Prefixes", ncExpand}}, "N American Widgets", "North American Widgets"},
      {{{"Prefixes", ncAbbreviate}, {"Periods", ncAdd}}, "West Coast Supply", "W. Coast Supply"},
      // Only at the start.
      {{{"Prefixes", ncExpand}}, "Acme West", "Acme West"},
  });
}

TEST(NormalizeCompanyName, ParenthesesAndAka) {
  // Insert AKA replaces the parentheses with "aka" unless the inside already starts with it. With
  // a nested "(", only the inner pair is removed, as "Acme (A (B) C" shows. AKA Parenthesize wraps
  // everything from the first "aka" to the end of the name.
  ExpectNormalized({
      {{{"Parentheses", ncRemoveDelimiters}}, "Acme (Holdings) Ltd", "Acme Holdings Ltd"},
      {{{"Parentheses", ncRemove}}, "Acme (Holdings) Ltd", "Acme Ltd"},
      {{{"Parentheses", ncInsertAKA}}, "Acme (Holdings) Ltd", "Acme aka Holdings Ltd"},
      {{{"Parentheses", ncInsertAKA}}, "Acme (aka Holdings) Ltd", "Acme aka Holdings Ltd"},
      // A "(" without its ")" is left alone; so is one whose ")" comes after another "(".
      {{{"Parentheses", ncRemove}}, "Acme (Holdings Ltd", "Acme (Holdings Ltd"},
      {{{"Parentheses", ncRemove}}, "Acme (A (B) C", "Acme (A C"},
      {{{"AKA", ncParenthesize}}, "Acme aka Widgets", "Acme (Widgets)"},
      {{{"AKA", ncRemove}}, "Acme (aka Widgets) Inc", "Acme Inc"},
      {{{"AKA", ncParenthesize}}, "Acme aka Widgets aka Gadgets", "Acme (Widgets aka Gadgets)"},
  });
}

// Rules that take away the words at an end of the name, or put spaces round a word at the
// start, leave no blank at the edge; an "aka" taken out of its parentheses takes the spaces
// after it along.
TEST(NormalizeCompanyName, NoBlankLeftAtTheEdges) {
  // Removing the last words, such as an "aka" and what follows it, leaves no trailing blank, and
  // removing a leading group leaves no leading one; "a.k.a." is matched the same way as "aka".
  ExpectNormalized({
      {{{"AKA", ncRemove}}, "Acme a.k.a. Widgets", "Acme"},
      {{{"AKA", ncRemove}}, "Acme aka", "Acme"},
      {{{"Parentheses", ncRemove}}, "Acme (Holdings)", "Acme"},
      {{{"Parentheses", ncRemove}}, "(Holdings) Acme", "Acme"},
      {{{"Parentheses", ncRemoveDelimiters}}, "Acme (Holdings)", "Acme Holdings"},
      {{{"AndUsage", ncConvertToAnd}}, "& Sons", "and Sons"},
      {{{"AndCompany", ncConvertToAndCo}}, "& Company Ltd", "& Co. Ltd"},
      {{{"Hyphens", ncRemove}}, "-Foo", "Foo"},
      {{{"AKA", ncParenthesize}}, "Acme (aka Widgets) Inc", "Acme (Widgets) Inc"},
  });
}

// The period after the last initial never joins the initials to the word after them.
TEST(NormalizeCompanyName, InitialsStayApartFromTheNextWord) {
  // Even with no blank in the input, as in "A.B.Holdings", the output puts one before the word
  // after the initials, and a trailing "J.K." loses its last period.
  ExpectNormalized({
      {{{"Initials", ncSpaceOnly}}, "A.B.Holdings", "A B Holdings"},
      {{{"Initials", ncCompact}}, "A.B.Holdings", "AB Holdings"},
      {{{"Initials", ncCompact}}, "J.K.Smith", "JK Smith"},
      {{{"Initials", ncSpaceOnly}}, "Smith J.K.", "Smith J K"},
  });
}

TEST(NormalizeCompanyName, SettingsLeftUnusedChangeNothingButBlanks) {
  // Choices an option has no rule for do nothing.
  ExpectNormalized({
      {{{"Hyphens", ncAbbreviate}}, "Foo - Bar", "Foo - Bar"},
      {{{"Initials", ncUppercase}}, "A B Co", "A B Co"},
      {{{"Parentheses", ncAdd}}, "Acme (X)", "Acme (X)"},
  });
}
