/*
 * Checks the text-to-number, date, yes/no and likelihood parsers against tables of inputs and
 * expected results. Each row holds the text, whether the parser should succeed, and the value it
 * should give. A loop feeds every row to the parser with SCOPED_TRACE naming the text, so a
 * failure shows which row broke. Most parsers must leave the output alone on failure, which the
 * tests check by seeding the output with a sentinel first.
 */
#include "exporter/core/Tova_Typecasting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Seeded into the output before each call; finding it afterwards proves the parser wrote nothing.
constexpr double kUntouched = -12345;

// One table row: the input text, the expected success flag and the value expected when it
// succeeds.
struct NumberCase {
  std::string text;
  bool ok;
  double value;
};

// Leading blanks are accepted, but trailing blanks and a leading tab are not. A point needs digits
// on both sides, and an exponent needs digits. Underflow such as 1e-400 succeeds with 0, while
// overflow such as 1e999 fails.
TEST(TryDecimalTextToFloat, TheWrittenShapeOnly) {
  const NumberCase cases[] = {
      {"1500", true, 1500},   {"  -2.5", true, -2.5}, {"+3", true, 3},      {"1.5E3", true, 1500},
      {"2e-2", true, 0.02},   {"1E+2", true, 100},    {"0", true, 0},       {"1e-400", true, 0},
      {"", false, 0},         {" ", false, 0},        {"2.5 ", false, 0},   {"\t2", false, 0},
      {".5", false, 0},       {"5.", false, 0},       {"1e", false, 0},     {"1,5", false, 0},
      {"1e999", false, 0},    {"0x10", false, 0},     {"--1", false, 0},    {"inf", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    double value = kUntouched;
    EXPECT_EQ(TryDecimalTextToFloat(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : kUntouched);
  }
}

// Text outside the 32-bit int range, such as 2147483648, falls back to the default. So do
// prefixes, fractions, trailing blanks and a lone sign; -1 serves as that default here.
TEST(DecimalTextToIntDef, WholeDecimalNumbersInRange) {
  const std::pair<std::string, int> cases[] = {
      {"12", 12},   {" -7", -7},         {"+5", 5},           {"2147483647", 2147483647},
      {"", -1},     {"2147483648", -1},  {"$10", -1},         {"0x10", -1},
      {"1.0", -1},  {"12 ", -1},         {"-", -1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(DecimalTextToIntDef(text, -1), value) << text;
}

// Dollar signs and thousands commas are skipped. Scale words match in any letter case and stack,
// so "1 thousand million" gives 1000 times 1000000. Zero, negatives and any other trailing word
// fail. Two leading dollar signs pass and three do not.
TEST(ParseScaledAmount, AmountsAndScaleWords) {
  const NumberCase cases[] = {
      {"$1,500", true, 1500},
      {"2.5million", true, 2500000},
      {"2.5 million", true, 2500000},  // the blank left by the scale word is no fault
      {"2.5 Million", true, 2500000},
      {"3 thousand", true, 3000},
      {"1 thousand million", true, 1e9},
      {"2 BILLION", true, 2e9},
      {"1,250,000", true, 1250000},
      {" $ 12", true, 12},
      {"$0", false, 0},
      {"", false, 0},
      {"-5", false, 0},
      {"12 employees", false, 0},
      {"$$5", true, 5},
      {"$$$5", false, 0},
      {"5$", true, 5},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    double value = kUntouched;
    EXPECT_EQ(ParseScaledAmount(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);  // 0 whenever false
  }
}

// Only the number before the dash counts, so a scale word after the range end leaves "1-5 million"
// at 1. A leading dash is read as a sign, not as a range, and fails.
TEST(ParseNumberOrRangeStart, FirstNumberOfARange) {
  const NumberCase cases[] = {
      {"10-50", true, 10},       {"10 - 50", true, 10}, {" 100 ", true, 100},
      {"$1,000-$5,000", true, 1000},                     {"1-5 million", true, 1},
      {"-5", false, 0},          {"", false, 0},        {"-", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    double value = kUntouched;
    EXPECT_EQ(ParseNumberOrRangeStart(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

// Values count days from 30 December 1899, which is 0, so the day before is -1. "5-Mar-69" gives
// more than the 2005 date, so a two-digit 69 lands after 2005. "2/29/00" succeeds, so 00 falls in
// a leap year. 1900 is no leap year, and year zero is refused.
TEST(ParseDateText, CompleteDatesOnly) {
  const NumberCase cases[] = {
      {"March 5, 2005", true, 38416},
      {"Born 12/25/2005 in Ohio", true, 38711},
      {"5-Mar-69", true, 61792},
      {"2/29/2004", true, 38046},
      {"2/29/00", true, 36585},
      {"12/30/1899", true, 0},
      {"12/29/1899", true, -1},
      {"March 2005", false, 0},  // partial forms are off
      {"March 5", false, 0},
      {"", false, 0},
      // Days the calendar lacks answer false like any other unusable text.
      {"31 February 2005", false, 0},
      {"2/29/1900", false, 0},
      {"2/29/99", false, 0},
      {"1/1/0000", false, 0},
      {"0000-Jan-01", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    double value = kUntouched;
    EXPECT_EQ(ParseDateText(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : kUntouched);
  }
}

// Every day number of every month of a set of years, against the date values Python's datetime
// gives (tools/data/calendardates writes the file).
TEST(ParseDateText, AgreesWithPythonDatetime) {
  // The data folder comes from the environment; the test stops at once when it is unset.
  const char* dataDir = std::getenv("VELMORA_TEST_DATA");
  ASSERT_NE(dataDir, nullptr);
  std::ifstream in(std::string(dataDir) + "/CalendarDates.expected");
  ASSERT_TRUE(in) << "CalendarDates.expected";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' are skipped and not counted.
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string text = line.substr(0, tab), expected = line.substr(tab + 1);
    double value = kUntouched;
    const bool ok = ParseDateText(text, value);
    // Rows whose expected column reads "false" are days the calendar lacks; every other row holds
    // the day number as text.
    if (expected == "false") {
      EXPECT_FALSE(ok) << text;
    } else {
      EXPECT_TRUE(ok) << text;
      EXPECT_EQ(value, std::stod(expected)) << text;
    }
    ++checked;
  }
  // Sixteen years, twelve months and day numbers 1 through 31 for each month, so rows for days a
  // month lacks must be present too.
  EXPECT_EQ(checked, 16 * 12 * 31);
}

// A ParseYesNo row: the input, the expected success flag and the expected answer.
struct YesNoCase {
  std::string text;
  bool ok;
  bool answer;
};

// Only the first character is looked at, so "Nope" reads as no and "7" as yes. A leading blank or
// a minus sign fails.
TEST(ParseYesNo, FirstCharacterDecides) {
  const YesNoCase cases[] = {
      {"yes", true, true},  {"True", true, true},  {"7", true, true},    {"t", true, true},
      {"no", true, false},  {"false", true, false}, {"0", true, false},  {"Nope", true, false},
      {"maybe", false, false}, {"", false, false},  {" yes", false, false}, {"-1", false, false},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.text);
    bool answer = !c.answer;  // proves the answer is written only on success
    EXPECT_EQ(ParseYesNo(c.text, answer), c.ok);
    EXPECT_EQ(answer, c.ok ? c.answer : !c.answer);
  }
}

// Words give fixed values: sometimes and maybe give 0.5, never and no give 0, and yes gives 1.
// Percentages are clamped to 0..1, so -20% gives 0. A plain number from 0 to 1 is taken as a
// fraction, and a larger one as a percentage, so 2 gives 0.02 and 250 clamps to 1. A plain
// negative number fails.
TEST(ParseLikelihoodFraction, EveryRuleInTurn) {
  const NumberCase cases[] = {
      {"Sometimes", true, 0.5}, {" MAYBE ", true, 0.5}, {"never", true, 0},
      {"75%", true, 0.75},      {"150%", true, 1},      {"-20%", true, 0},
      {" 12.5 % ", true, 0.125}, {"%", false, 0},       {"lots%", false, 0},
      {"2", true, 0.02},        {"1", true, 1},         {"0", true, 0},
      {"250", true, 1},         {"0.3", true, 0.3},     {"1.5", true, 0.015},
      {"500.5", true, 1},       {"yes", true, 1},       {"no", true, 0},
      {"-5", false, 0},         {"", false, 0},         {"perhaps", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    double value = kUntouched;
    EXPECT_EQ(ParseLikelihoodFraction(c.text, value), c.ok);
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : kUntouched);
  }
}

}  // namespace
