/*
 * Checks the UK region matcher, which reads a country or county name at a 1-based position,
 * forward or backward, returns ukrCountry, ukrCounty or 0, and moves the position past what it
 * read. The forward and backward tests check both the code and where the position ends, on hits
 * and on misses. The third test runs every listed name through both directions, as written and in
 * capitals, and counts the entries.
 */
#include "components/lexicons/zanUKRegions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call: the text, the 1-based position to read from, the expected code (0 for no match) and
// the position expected after the call.
struct RegionCase {
  std::string text;
  int pos;
  int code;
  int after;
};

// A hit leaves pos one past the name, so "UK," from 1 ends at 3. A miss still moves forward: "UKx"
// ends at 4 after the whole run of letters, and "East Sussex" ends at 5 after the first word. Only
// the name as written or all in capitals counts, so "Uk" and "herts." miss.
TEST(UKRegions, Forward) {
  const RegionCase cases[] = {
      {"UK", 1, ukrCountry, 3},          {"UK,", 1, ukrCountry, 3},
      {"UKx", 1, 0, 4},                  {"Kentish", 1, 0, 8},
      {"Herts.", 1, ukrCounty, 7},       {"HERTS.", 1, ukrCounty, 7},
      {"Herts", 1, 0, 6},                {"herts.", 1, 0, 6},
      {"Herts.x", 1, 0, 6},              {"ENGLAND", 1, ukrCountry, 8},
      {"england", 1, 0, 8},              {"U. K.", 1, ukrCountry, 6},
      {"U.K.", 1, ukrCountry, 5},        {"U.K.x", 1, ukrCountry, 4},
      {"U.Kx", 1, 0, 2},                 {"Scotland", 1, 0, 9},
      {"Wales", 1, 0, 6},                {"Devon", 1, 0, 6},
      {"Middlesex", 1, 0, 10},           {"London", 1, 0, 7},
      {"Greater London", 1, ukrCounty, 15},  {"GREATER LONDON", 1, ukrCounty, 15},
      {"Great Britain", 1, ukrCountry, 14},  {"Great britain", 1, 0, 6},
      {"GREAT Britain", 1, 0, 6},        {"United Kingdom.", 1, ukrCountry, 15},
      {"the UK", 5, ukrCountry, 7},      {"Kent", 5, 0, 5},
      {"", 1, 0, 1},                     {"East Sussex", 1, 0, 5},
      {"Devonshire", 1, ukrCounty, 11},  {"Uk", 1, 0, 3},
  };
  for (const RegionCase& c : cases) {
    int pos = c.pos;
    // pos is in and out, so every case checks the returned code and the moved position.
    EXPECT_EQ(MatchUKRegionName(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.after) << c.text << " @" << c.pos;
  }
}

// Here pos is the last character of the name, and a hit leaves it on the character before the
// name: "in the UK" from 9 gives 7. A position past the end counts from the end ("Kent" from 99
// gives 0), but a miss steps back one from the position given, so "Kent," from 99 ends at 98.
// "GREAT Britain" matches only "Britain" and stops at 6.
TEST(UKRegions, Backward) {
  const RegionCase cases[] = {
      {"in the UK", 9, ukrCountry, 7},   {"xUK", 3, 0, 0},
      {"Kent", 99, ukrCounty, 0},        {"xU.K.", 5, ukrCountry, 1},
      {"xHerts.", 7, ukrCounty, 1},      {"Kent,", 5, 0, 4},
      {"Kent,", 4, ukrCounty, 0},        {"Kent,", 99, 0, 98},  // a miss moves back from the position given
      {"GreatBritain", 12, 0, 0},        {"Great Britain", 13, ukrCountry, 0},
      {"xGreat Britain", 14, ukrCountry, 7},  {"GREAT Britain", 13, ukrCountry, 6},
      {"East Sussex", 11, ukrCounty, 5}, {"Surrey", 0, 0, 0},
      {"", 1, 0, 1},                     {"near YORKSHIRE", 99, ukrCounty, 5},
  };
  for (const RegionCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchUKRegionNameBackward(c.text, pos), c.code) << c.text << " @" << c.pos;
    EXPECT_EQ(pos, c.after) << c.text << " @" << c.pos;
  }
}

// Both directions hold the same 92 entries: every name and its capitals, four abbreviations.
TEST(UKRegions, SameEntriesBothWays) {
  const char* const countries[] = {"Britain", "England", "Great Britain", "United Kingdom"};
  const char* const abbreviations[] = {"UK", "U.K", "U.K.", "U. K."};
  const char* const counties[] = {
      "Bedfordshire", "Berkshire", "Buckinghamshire", "Cambridgeshire", "Cheshire", "Cornwall",
      "Cumberland", "Derbyshire", "Devonshire", "Dorset", "Durham", "Essex", "Gloucestershire",
      "Greater London", "Hampshire", "Herefordshire", "Hertfordshire", "Herts.",
      "Huntingdonshire", "Kent", "Lancashire", "Leicestershire", "Lincolnshire", "Norfolk",
      "Northamptonshire", "Northumberland", "Nottinghamshire", "Oxfordshire", "Rutland",
      "Shropshire", "Somerset", "Staffordshire", "Suffolk", "Surrey", "Sussex", "Warwickshire",
      "Westmorland", "Wiltshire", "Worcestershire", "Yorkshire"};
  // Counts each check call; 40 counties and 4 countries in two letter cases plus 4 abbreviations
  // gives 92.
  int entries = 0;
  // Forward from 1 must take the whole name, leaving pos at size + 1, and backward from the last
  // character must also take it all, leaving pos at 0.
  auto check = [&entries](const std::string& name, int code) {
    ++entries;
    int pos = 1;
    EXPECT_EQ(MatchUKRegionName(name, pos), code) << name;
    EXPECT_EQ(pos, static_cast<int>(name.size()) + 1) << name;
    pos = static_cast<int>(name.size());
    EXPECT_EQ(MatchUKRegionNameBackward(name, pos), code) << name;
    EXPECT_EQ(pos, 0) << name;
  };
  // Upper-cases ASCII 'a' to 'z' only, by subtracting 32; other bytes such as '.' and ' ' stay as
  // they are.
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
  };
  for (const char* n : counties) check(n, ukrCounty), check(upper(n), ukrCounty);
  for (const char* n : countries) check(n, ukrCountry), check(upper(n), ukrCountry);
  // The abbreviations hold no small letters, so their capitals form is the same string and each is
  // checked once.
  for (const char* n : abbreviations) check(n, ukrCountry);
  EXPECT_EQ(entries, 92);
}

}  // namespace
