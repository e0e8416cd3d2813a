/*
 * Checks four word tests against a table of words, each marked with whether the test should accept
 * it. Every row passes its word as a string_view and compares the returned bool. The rows show
 * that each test takes only the whole word, with no trailing space or punctuation, and that each
 * rejects the empty string. Of the four, only the article and facility tests accept capitals.
 */
#include "components/lexicons/zanSmallWordTests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TWordTest = bool (*)(std::string_view);

// One row of the table: the test to call, the word to give it, and whether that word should be
// accepted.
struct SmallCase {
  TWordTest test;
  const char* word;
  bool listed;
};

// Short names for the four tests, so that each row stays narrow.
constexpr TWordTest The = IsWordThe;
constexpr TWordTest Facility = IsFacilityWord;
constexpr TWordTest DateTime = IsDateOrTimeWord;
constexpr TWordTest Compass = IsCompassDirection;

TEST(SmallWordTests, WholeWords) {
  const SmallCase cases[] = {
      {The, "the", true},
      {The, "The", true},
      {The, "THE", true},
      {The, "then", false},
      {The, "th", false},
      {The, "the ", false},
      {The, "the.", false},
      {The, "", false},

      {Facility, "Street", true},
      {Facility, "STREET", true},
      {Facility, "ste", true},
      {Facility, "rd", true},
      {Facility, "For Sale", true},
      {Facility, "golf coarse", true},
      {Facility, "Golf Course", true},
      {Facility, "streets", false},
      {Facility, "st", false},
      {Facility, "inc.", false},
      {Facility, "forsale", false},
      {Facility, "for  sale", false},
      {Facility, "caf\xE9", false},
      {Facility, "", false},

      {DateTime, "may", true},
      {DateTime, "thur", true},
      {DateTime, "thr", true},
      {DateTime, "yr", true},
      {DateTime, "midnight", true},
      {DateTime, "wednesday", true},
      {DateTime, "May", false},      // lower case only
      {DateTime, "MAY", false},
      {DateTime, "thu", false},
      {DateTime, "sept", false},
      {DateTime, "tues", false},
      {DateTime, "", false},

      {Compass, "north", true},
      {Compass, "southwest", true},
      {Compass, "North", false},
      {Compass, "north-east", false},
      {Compass, "north east", false},
      {Compass, "n", false},
      {Compass, "ne", false},
      {Compass, "", false},
  };
  // The word is streamed on failure, so a broken row names itself.
  for (const SmallCase& c : cases) EXPECT_EQ(c.test(c.word), c.listed) << c.word;
}

}  // namespace
