/*
 * Tests the street-line normalizer, which rewrites street types, compass directions and unit
 * designators between short and long forms. It also handles periods, blanks and case, and combines
 * or drops a second address line. ExpectLines runs NormalizeLines on a pair of lines and
 * ExpectLine runs NormalizeLine on one. Tokens lowers ASCII letters and prints the kind Tokenize
 * gives each piece. Every case builds a fresh normalizer, so options never carry over from one
 * case to the next.
 */
#include "components/contacts/zanNormalizeStreetLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/contacts/tests/NormalizerTestOptions.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizeTokens.h"
#include "components/contacts/zanNormalizerConfig.h"

using namespace NormalizerTest;

namespace {

// One two-line case: the options, both input lines, and the two lines expected after
// NormalizeLines edits them in place.
struct TLinesCase {
  TOptions Options;
  const char* Line1;
  const char* Line2;
  const char* Expected1;
  const char* Expected2;
};

void ExpectLines(const std::vector<TLinesCase>& cases) {
  for (const TLinesCase& c : cases) {
    TStreetLineNormalizer normalizer;
    SetOptions(normalizer, c.Options);
    std::string line1 = c.Line1;
    std::string line2 = c.Line2;
    normalizer.NormalizeLines(line1, line2);
    // The failure message reuses the one-line Describe with an empty expected text, then appends
    // the second line in quotes.
    const std::string what = Describe({c.Options, c.Line1, ""}) + " / \"" + c.Line2 + "\"";
    EXPECT_EQ(line1, c.Expected1) << what;
    EXPECT_EQ(line2, c.Expected2) << what;
  }
}

// One line, through NormalizeLine.
void ExpectLine(const std::vector<TCase>& cases) {
  // NormalizeLine edits its argument in place, so the view is first copied into a string.
  ExpectNormalizedBy<TStreetLineNormalizer>(cases, [](const auto& normalizer, std::string_view text) {
    std::string line(text);
    normalizer.NormalizeLine(line);
    return line;
  });
}

std::string Tokens(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  TStringList list;
  TStreetLineNormalizer::Tokenize(text, lower, list);
  return DescribeTokens(list);
}

}  // namespace

TEST(NormalizeStreetLine, WorkedExamples) {
  ExpectLines({
      {{{"StreetType", ncAbbreviate}, {"CompassDir", ncAbbreviate}}, "123 North Main Street", "", "123 N. Main St.", ""},
      {{{"StreetType", ncAbbreviate}, {"CompassDir", ncAbbreviate}, {"Periods", ncRemove}},
       "123 North Main Street", "", "123 N Main St", ""},
      {{{"StreetType", ncExpand}, {"CompassDir", ncExpand}}, "123 N. Main St.", "", "123 North Main Street", ""},
      {{{"Periods", ncRemove}}, "123 N. Main St.", "", "123 N Main St", ""},
      {{{"Periods", ncAdd}}, "123 N Main St", "", "123 N. Main St.", ""},
      {{{"StreetType", ncExpand}, {"CompassDir", ncAbbreviate}}, "45 North Ave", "", "45 North Avenue", ""},
      {{{"StreetType", ncAbbreviate}}, "9 Court Street", "", "9 Court St.", ""},
      {{{"CompassDir", ncAbbreviate}, {"UnitDesignators", ncAbbreviate}}, "10 West Suite 5", "", "10 West Ste. 5", ""},
      {{{"StreetType", ncAbbreviate}}, "3 Elm St", "", "3 Elm St", ""},
      {{{"UnitDesignators", ncExpand}}, "500 Main St. , Bldg 4", "", "500 Main St., Building 4", ""},
      {{{"StreetType", ncExpand}, {"Case", ncUppercase}}, "1 Park Pl", "", "1 PARK PLACE", ""},
      {{{"StreetType", ncAbbreviate}, {"UnitDesignators", ncAbbreviate}, {"Multiple", ncCombineOnSingleLine}},
       "77 Sunset Boulevard", "Suite 200", "77 Sunset Blvd., Ste. 200", ""},
      {{{"Multiple", ncDiscardSecondLine}}, "", "Suite 200", "Suite 200", ""},
  });
}

TEST(NormalizeStreetLine, MultipleLines) {
  ExpectLines({
      {{{"Multiple", ncCombineOnSingleLine}}, "Main St", "", "Main St", ""},
      {{{"Multiple", ncCombineOnSingleLine}}, "", " Suite  200 ", "Suite 200", ""},
      {{{"Multiple", ncDiscardSecondLine}}, "Main St", "Suite 200", "Main St", ""},
      // Without Multiple both lines are normalised and stay apart.
      {{{"StreetType", ncExpand}}, " 1  Elm St ", "Rear St", "1 Elm Street", "Rear Street"},
      {{}, "", "", "", ""},
  });
}

TEST(NormalizeStreetLine, Tokenizer) {
  // Each expected token is written as its bracketed text followed by its kind; the street words
  // here carry positive kinds and the other pieces negative ones.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"12 N. Stanford-St, #5", "[12]-16 [ ]-6 [N.]47 [ ]-6 [Stanford]-16 [-]-3 [St]26 [,]-2 [ ]-6 [#]-17 [5]-16"},
      // A street word is a whole word; the period goes with a short form only.
      {"Stanford Avenue.", "[Stanford]-16 [ ]-6 [Avenue]3 [.]-1"},
      {"St.x", "[St]26 [.]-1 [x]-16"},
      // A run of other characters takes in the blanks and commas that follow it.
      {"5 & , 6", "[5]-16 [ ]-6 [& , ]-17 [6]-16"},
      {"", ""},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(Tokens(text), tokens) << text;
}

TEST(NormalizeStreetLine, WordsThatNameTheStreetKeepTheirForm) {
  // "Stanford" and "Westlake" begin with street words but are kept whole. A direction directly
  // before a street type or unit, or a street type before another, is left in its written form. A
  // comma between them ends that.
  ExpectLine({
      {{{"StreetType", ncExpand}}, "1 Stanford Ave", "1 Stanford Avenue"},
      {{{"CompassDir", ncAbbreviate}}, "1 Westlake Dr", "1 Westlake Dr"},
      // A direction before a street type or a unit, a street type before a street type.
      {{{"CompassDir", ncExpand}, {"Periods", ncAdd}}, "12 N Ave", "12 N Ave."},
      {{{"CompassDir", ncExpand}, {"StreetType", ncExpand}}, "12 N Ave", "12 N Avenue"},
      {{{"StreetType", ncExpand}}, "9 Ct St", "9 Ct Street"},
      {{{"CompassDir", ncAbbreviate}, {"UnitDesignators", ncExpand}}, "5 West Bldg 2", "5 West Building 2"},
      // Only a single space between them counts.
      {{{"CompassDir", ncAbbreviate}}, "12 North, Ave", "12 N., Ave"},
      // The terrace words count as street types there but are never rewritten.
      {{{"StreetType", ncAbbreviate}}, "4 Court Terrace", "4 Court Terrace"},
      {{{"StreetType", ncAbbreviate}}, "4 Terrace Court", "4 Terrace Ct."},
      {{{"StreetType", ncExpand}, {"Periods", ncRemove}}, "7 Elm Terr.", "7 Elm Terr."},
  });
}

TEST(NormalizeStreetLine, Periods) {
  // "Av." becomes "Ave." when abbreviating, so the written short form is the standard one, not the
  // typed one. "J.R." and "5.5" are not recognised short forms, so Remove keeps their periods.
  ExpectLine({
      // Abbreviating keeps exactly one period; expanding drops it.
      {{{"StreetType", ncAbbreviate}}, "Main St.", "Main St."},
      {{{"StreetType", ncAbbreviate}}, "Main Av.", "Main Ave."},
      {{{"StreetType", ncExpand}}, "Main Av.", "Main Avenue"},
      {{{"StreetType", ncAbbreviate}, {"Periods", ncAdd}}, "Main St", "Main St."},
      {{{"StreetType", ncAbbreviate}, {"Periods", ncRemove}}, "Main St.", "Main St"},
      // Remove takes only the final period of recognised short forms.
      {{{"Periods", ncRemove}}, "J.R. Main St. No. 5.5", "J.R. Main St No. 5.5"},
      {{{"Periods", ncAdd}}, "Main Street", "Main Street"},
      // A period typed apart from the word is not doubled.
      {{{"Periods", ncAdd}}, "Main St .", "Main St."},
      {{{"StreetType", ncAbbreviate}}, "Main Street .", "Main St."},
  });
}

TEST(NormalizeStreetLine, BlanksAndCase) {
  // With no options, blanks still collapse to single spaces, the edges are trimmed and a blank
  // before a comma or period is dropped. ncRemove for StreetType and ncAdd for Case are not
  // choices those options offer, so they change nothing.
  ExpectLine({
      {{}, "  12   Main\tSt  ", "12 Main St"},
      {{}, "Main St , Apt 4", "Main St, Apt 4"},
      {{}, "Main St  .", "Main St."},
      {{{"Case", ncLowercase}}, "12 MAIN ST", "12 main st"},
      {{{"Case", ncProperCase}}, "12 MAIN STREET", "12 Main Street"},
      {{{"Case", ncUppercase}, {"StreetType", ncAbbreviate}}, "12 Main Street", "12 MAIN ST."},
      // Choices the options do not offer change nothing.
      {{{"StreetType", ncRemove}, {"Case", ncAdd}}, "12 Main St", "12 Main St"},
  });
}

TEST(NormalizeStreetLine, WordFormsOfEveryStreetWord) {
  // Every street word with texts, short form to long and back.
  const std::vector<std::pair<const char*, const char*>> words = {
      {"St", "Street"},    {"Blvd", "Boulevard"}, {"Ave", "Avenue"},  {"La", "Lane"},       {"Ct", "Court"},
      {"Dr", "Drive"},     {"Rd", "Road"},        {"Hwy", "Highway"}, {"Fwy", "Freeway"},   {"Expy", "Expressway"},
      {"Hts", "Heights"},  {"Gdns", "Gardens"},   {"Trl", "Trail"},   {"Pl", "Place"},      {"Cir", "Circle"},
      {"Pkwy", "Parkway"}, {"Byp", "Bypass"},     {"Plz", "Plaza"},
  };
  // Each pair runs both ways. Periods Remove makes the abbreviated form come out without a period,
  // so it matches the short text exactly. The temporary strings last until ExpectLine returns.
  for (const auto& [shortText, longText] : words) {
    ExpectLine({{{{"StreetType", ncExpand}}, (std::string("1 Elm ") + shortText).c_str(),
                 (std::string("1 Elm ") + longText).c_str()}});
    ExpectLine({{{{"StreetType", ncAbbreviate}, {"Periods", ncRemove}}, (std::string("1 Elm ") + longText).c_str(),
                 (std::string("1 Elm ") + shortText).c_str()}});
  }
  ExpectLine({
      {{{"UnitDesignators", ncAbbreviate}}, "Suite 1 Building 2", "Ste. 1 Bldg. 2"},
      {{{"CompassDir", ncExpand}}, "1 N Elm S E W", "1 North Elm South East West"},
  });
}

TEST(NormalizeStreetLine, StreetTokenAttribs) {
  // Kinds 1, 21 and 25 read as long forms and 34, 45 and 50 as short forms. Each also carries one
  // category bit: street type, suite or compass.
  EXPECT_EQ(StreetTokenAttribs(1), StreetAttrib(sltaLong) | StreetAttrib(sltaStreetType));
  EXPECT_EQ(StreetTokenAttribs(21), StreetAttrib(sltaLong) | StreetAttrib(sltaSuite));
  EXPECT_EQ(StreetTokenAttribs(25), StreetAttrib(sltaLong) | StreetAttrib(sltaCompass));
  EXPECT_EQ(StreetTokenAttribs(34), StreetAttrib(sltaShort) | StreetAttrib(sltaStreetType));
  EXPECT_EQ(StreetTokenAttribs(45), StreetAttrib(sltaShort) | StreetAttrib(sltaSuite));
  EXPECT_EQ(StreetTokenAttribs(50), StreetAttrib(sltaShort) | StreetAttrib(sltaCompass));
  // Kinds outside those, including 0 and 51, and the word, space and none kinds carry no
  // attributes.
  for (int kind : {0, 51, ntkWord, ntkSpace, ntkNone}) EXPECT_EQ(StreetTokenAttribs(kind), 0) << kind;
}
