#include "components/lexicons/zanPostalCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kUnset = -7;

struct FindCase {
  std::string text;
  int from;
  int limit;
  bool found;
  int start;
  int end;
  int format;
};

// FindPostalCode over whole texts and stretches: which format wins, where the code lies.
TEST(PostalCodes, FindPostalCode) {
  const FindCase cases[] = {
      {"London SW1A 2AA", 1, 0, true, 8, 16, pcfBritish},
      {"x,SW1A 2AA", 1, 0, false, 0, 0, 0},       // a comma before the code hides it
      {"x SW1A 2AA", 1, 0, true, 3, 11, pcfBritish},
      {"x\nSW1A 2AA", 1, 0, true, 3, 11, pcfBritish},
      {"x\tSW1A 2AA", 1, 0, true, 3, 11, pcfBritish},
      {"x\rSW1A 2AA", 1, 0, true, 3, 11, pcfBritish},
      {"D-10115 Berlin", 1, 0, true, 1, 8, pcfGerman},
      {"Zurich CH-8001", 1, 0, true, 8, 15, pcfSwiss},
      {"CH1 2AB", 1, 0, true, 1, 8, pcfBritish},  // area CH: the Swiss test is never reached
      {"Helsinki FIN-00100", 1, 0, true, 10, 19, pcfFinnish},
      {"Sydney NSW 2000", 1, 0, true, 12, 16, pcfAustralian},
      {"Darwin NT 800", 1, 0, true, 11, 14, pcfAustralian},
      {"Darwin NT 0800", 1, 0, false, 0, 0, 0},    // no entry begins with a zero
      {"20001", 1, 0, false, 0, 0, 0},             // neither 2000 nor 200 inside a longer number
      {"2000a", 1, 0, false, 0, 0, 0},
      {"1000", 1, 0, false, 0, 0, 0},
      {"9999", 1, 0, false, 0, 0, 0},
      {"(2000)", 1, 0, false, 0, 0, 0},
      {"Tel 3000-4000", 1, 0, true, 5, 9, pcfAustralian},
      {"Sydney 2000", 1, 10, true, 8, 12, pcfAustralian},  // the last digit lies beyond Limit
      {"Sydney 2000", 1, 9, false, 0, 0, 0},       // fewer than three characters within it
      {"D-12345x", 1, 7, true, 1, 8, pcfGerman},
      {"D-12345x", 1, 8, false, 0, 0, 0},
      {"W1A 0AX and EC1A 1BB", 1, 0, true, 1, 8, pcfBritish},  // the leftmost code wins
      {"W1A 0AX and EC1A 1BB", 2, 0, true, 13, 21, pcfBritish},
      {"aSW1A 2AA", 2, 0, false, 0, 0, 0},         // FromPos whose left neighbour is a letter
      {"aSW1A 2AA W1A 0AX", 2, 0, true, 11, 18, pcfBritish},
      {"A1A 1A1", 1, 0, false, 0, 0, 0},           // the Canadian test is not among them
      {"", 1, 0, false, 0, 0, 0},
      {"SW1A 2AA", 9, 0, false, 0, 0, 0},          // FromPos beyond the text
  };
  for (const FindCase& c : cases) {
    int start = kUnset, end = kUnset, format = kUnset;
    EXPECT_EQ(FindPostalCode(c.text, start, end, format, c.from, c.limit), c.found)
        << c.text << " from " << c.from << " limit " << c.limit;
    if (c.found) {
      EXPECT_EQ(start, c.start) << c.text;
      EXPECT_EQ(end, c.end) << c.text;
      EXPECT_EQ(format, c.format) << c.text;
    } else {
      EXPECT_EQ(start, kUnset) << c.text;  // nothing is written on False
      EXPECT_EQ(end, kUnset) << c.text;
      EXPECT_EQ(format, kUnset) << c.text;
    }
  }
}

using TPostalTest = bool (*)(std::string_view, int, int&, int);

struct TestCase {
  TPostalTest test;
  const char* name;
  std::string text;
  int pos;
  int limit;
  int end;  // 0: not found
};

// Each format test at one position, with its end rule and its limit.
TEST(PostalCodes, FormatTests) {
  const TestCase cases[] = {
      {IsUKPostcodeAt, "UK", "B1 1AA", 1, 0, 7},
      {IsUKPostcodeAt, "UK", "W1A 0AX", 1, 0, 8},
      {IsUKPostcodeAt, "UK", "EC1A 1BB", 1, 0, 9},
      {IsUKPostcodeAt, "UK", "AB12 3CD", 1, 0, 9},
      {IsUKPostcodeAt, "UK", "BI1 2AB", 1, 0, 8},
      {IsUKPostcodeAt, "UK", "ZE2 9AB", 1, 0, 8},
      {IsUKPostcodeAt, "UK", "X1 1AA", 1, 0, 0},      // X is no area
      {IsUKPostcodeAt, "UK", "Q1 1AA", 1, 0, 0},
      {IsUKPostcodeAt, "UK", "BC1 1AA", 1, 0, 0},     // B and C, but no area BC
      {IsUKPostcodeAt, "UK", "SW1A1AA", 1, 0, 0},     // no space
      {IsUKPostcodeAt, "UK", "SW1A  1AA", 1, 0, 0},   // two spaces
      {IsUKPostcodeAt, "UK", "SW1A\t1AA", 1, 0, 0},
      {IsUKPostcodeAt, "UK", "sw1a 1aa", 1, 0, 0},
      {IsUKPostcodeAt, "UK", "GIR 0AA", 1, 0, 0},
      {IsUKPostcodeAt, "UK", "SW1A 1AA2", 1, 0, 9},   // a digit may follow
      {IsUKPostcodeAt, "UK", "SW1A 1AA,", 1, 0, 9},
      {IsUKPostcodeAt, "UK", "SW1A 1AAB", 1, 0, 0},   // a letter may not
      {IsUKPostcodeAt, "UK", "SW1A 1AAB", 1, 9, 0},
      {IsUKPostcodeAt, "UK", "SW1A 1AAB", 1, 8, 9},   // ... unless it lies beyond Limit
      {IsUKPostcodeAt, "UK", "SW1A 1AA", 1, 7, 0},    // the inward part must lie within it
      {IsUKPostcodeAt, "UK", "B1 1A", 1, 0, 0},       // too short
      {IsUKPostcodeAt, "UK", "x-B1 1AA", 3, 0, 0},    // no word start
      {IsUKPostcodeAt, "UK", "x B1 1AA", 3, 0, 9},
      {IsGermanPostalCodeAt, "DE", "D-10115", 1, 0, 8},
      {IsGermanPostalCodeAt, "DE", "D -10115", 1, 0, 9},
      {IsGermanPostalCodeAt, "DE", "D- 10115", 1, 0, 9},
      {IsGermanPostalCodeAt, "DE", "D - 10115", 1, 0, 10},
      {IsGermanPostalCodeAt, "DE", "D 10115", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "d-10115", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "D--10115", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "D  -10115", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "D-1011", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "D-101155", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "D-10115a", 1, 0, 0},
      {IsGermanPostalCodeAt, "DE", "D-10115-", 1, 0, 8},
      {IsGermanPostalCodeAt, "DE", "D - 10115", 1, 9, 10},
      {IsGermanPostalCodeAt, "DE", "D - 10115", 1, 8, 0},  // the last digit lies beyond Limit
      {IsSwissPostalCodeAt, "CH", "CH-8001", 1, 0, 8},
      {IsSwissPostalCodeAt, "CH", "CH - 8001", 1, 0, 10},
      {IsSwissPostalCodeAt, "CH", "CH 8001", 1, 0, 0},
      {IsSwissPostalCodeAt, "CH", "CH-80012", 1, 0, 0},
      {IsSwissPostalCodeAt, "CH", "Ch-8001", 1, 0, 0},
      {IsFinnishPostalCodeAt, "FI", "FIN-00100", 1, 0, 10},
      {IsFinnishPostalCodeAt, "FI", "FIN 00100", 1, 0, 10},
      {IsFinnishPostalCodeAt, "FI", "FIN - 00100", 1, 0, 12},
      {IsFinnishPostalCodeAt, "FI", "FIN00100", 1, 0, 0},
      {IsFinnishPostalCodeAt, "FI", "FIN  00100", 1, 0, 0},
      {IsFinnishPostalCodeAt, "FI", "FIN-0010", 1, 0, 0},
      {IsAustralianPostcodeAt, "AU", "2000", 1, 0, 5},
      {IsAustralianPostcodeAt, "AU", "800", 1, 0, 4},
      {IsAustralianPostcodeAt, "AU", "2000", 1, 3, 5},   // only three characters need lie within
      {IsAustralianPostcodeAt, "AU", "2000", 1, 2, 0},
      {IsAustralianPostcodeAt, "AU", "x2000", 2, 0, 0},
      {IsCanadianPostalCodeAt, "CA", "A1A 1A1", 1, 0, 8},
      {IsCanadianPostalCodeAt, "CA", "A1A1A1", 1, 0, 7},
      {IsCanadianPostalCodeAt, "CA", "K1A 0B1, Ottawa", 1, 0, 8},
      {IsCanadianPostalCodeAt, "CA", "a1a 1a1", 1, 0, 0},
      {IsCanadianPostalCodeAt, "CA", "A1A  1A1", 1, 0, 0},
      {IsCanadianPostalCodeAt, "CA", "A1A 1A1B", 1, 0, 0},
      {IsCanadianPostalCodeAt, "CA", "A1A 1A1B", 1, 7, 8},
      {IsCanadianPostalCodeAt, "CA", "A1A 1A1", 1, 6, 0},  // the space counts only within Limit
      {IsCanadianPostalCodeAt, "CA", "A1A1A1", 1, 5, 0},
      {IsCanadianPostalCodeAt, "CA", "x,A1A 1A1", 3, 0, 0},
  };
  for (const TestCase& c : cases) {
    int end = kUnset;
    const bool ok = c.test(c.text, c.pos, end, c.limit);
    EXPECT_EQ(ok, c.end != 0) << c.name << " '" << c.text << "' limit " << c.limit;
    EXPECT_EQ(end, c.end != 0 ? c.end : kUnset) << c.name << " '" << c.text << "'";
  }
}

// The area table: exactly the eight one-letter and 119 two-letter areas.
TEST(PostalCodes, UKPostcodeAreas) {
  int singles = 0, pairs = 0;
  for (char a = 'A'; a <= 'Z'; ++a) {
    std::string one = std::string(1, a) + "1";
    int pos = 1;
    if (MatchUKPostcodeArea(one, pos)) {
      ++singles;
      EXPECT_EQ(pos, 2) << one;
    } else {
      EXPECT_EQ(pos, 1) << one;
    }
    for (char b = 'A'; b <= 'Z'; ++b) {
      const std::string two = std::string(1, a) + b + "1";
      pos = 1;
      if (MatchUKPostcodeArea(two, pos)) {
        ++pairs;
        EXPECT_EQ(pos, 3) << two;
      } else {
        EXPECT_EQ(pos, 1) << two;
      }
    }
  }
  EXPECT_EQ(singles, 8);
  EXPECT_EQ(pairs, 119);
  const char* inAreas[] = {"B1", "E1", "G1", "L1", "M1", "N1", "S1", "W1",
                           "AB1", "AL1", "BI1", "SY1", "YO1", "ZE1", "TQ1", "WV1"};
  for (const char* t : inAreas) {
    int pos = 1;
    EXPECT_TRUE(MatchUKPostcodeArea(t, pos)) << t;
  }
  const char* notAreas[] = {"A1", "X1", "Q1", "XA1", "QA1", "JA1", "AA1", "ZZ1", "b1", "ab1",
                            "BB", "B", "", "SW"};
  for (const char* t : notAreas) {
    int pos = 1;
    EXPECT_FALSE(MatchUKPostcodeArea(t, pos)) << t;
    EXPECT_EQ(pos, 1) << t;
  }
  // A single-letter area followed by a digit never tries the two-letter table, and a
  // two-letter area needs its digit.
  int pos = 1;
  EXPECT_FALSE(MatchUKPostcodeArea("A1B", pos));
  pos = 2;
  EXPECT_TRUE(MatchUKPostcodeArea("xSE1", pos));
  EXPECT_EQ(pos, 4);
}

// The postcode list: every number 0..99999 that it takes, counted by length.
TEST(PostalCodes, AustralianPostcodeList) {
  int three = 0, four = 0, other = 0;
  for (int n = 0; n <= 99999; ++n) {
    for (const std::string& text : {std::to_string(n), "0" + std::to_string(n)}) {
      int pos = 1;
      if (MatchAustralianPostcode(text, pos) == 1) {
        EXPECT_EQ(pos, static_cast<int>(text.size()) + 1) << text;
        if (text[0] == '0') ++other;
        else if (text.size() == 3) ++three;
        else if (text.size() == 4) ++four;
        else ++other;
      }
    }
  }
  EXPECT_EQ(three, 46);
  EXPECT_EQ(four, 3234);
  EXPECT_EQ(other, 0);
  // A few from the edges of the runs.
  for (const char* in : {"200", "221", "909", "1001", "1902", "2000", "2914", "3996", "4895",
                         "5950", "6997", "7923", "8873", "9729", "7470", "8383"}) {
    int pos = 1;
    EXPECT_EQ(MatchAustralianPostcode(in, pos), 1) << in;
  }
  for (const char* out : {"201", "799", "910", "1000", "1011", "1903", "2002", "2915", "9730",
                          "9999", "8000"}) {
    int pos = 1;
    EXPECT_EQ(MatchAustralianPostcode(out, pos), 0) << out;
  }
}

// The matcher's contract: the boundary and the miss step.
TEST(PostalCodes, AustralianMatcherMoves) {
  struct Move {
    const char* text;
    int pos;
    int code;
    int after;
  };
  const Move cases[] = {
      {"2000", 1, 1, 5},   {"2000-", 1, 1, 5},   {"2000.", 1, 1, 5}, {"20001 x", 1, 0, 6},
      {"2000a", 1, 0, 6},  {"x 800", 3, 1, 6},   {"-2000", 1, 0, 2}, {"2000", 5, 0, 5},
      {"", 1, 0, 1},       {"2000\xB2", 1, 1, 5},  // a byte above 127 is no digit
  };
  for (const Move& m : cases) {
    int pos = m.pos;
    EXPECT_EQ(MatchAustralianPostcode(m.text, pos), m.code) << m.text;
    EXPECT_EQ(pos, m.after) << m.text;
  }
}

}  // namespace
