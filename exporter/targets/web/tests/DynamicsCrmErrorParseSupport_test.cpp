// The CRM's description and length fault read out of fault texts.
#include "exporter/targets/web/DynamicsCrmErrorParseSupport.h"

#include <gtest/gtest.h>

#include "exporter/targets/web/Tova_DynamicsCRM.h"

namespace {

// A hit answers the description with each run of whitespace made one space and the ends trimmed. A
// missing close tag, markup inside the description, an upper-case tag name or empty text is a
// miss, and a miss empties the output.
TEST(DynamicsCrmErrorParser, FaultDescriptions) {
  const struct {
    const char* fault;
    bool found;
    const char* description;
  } cases[] = {
      {"<error><code>0x80040216</code><description>An unexpected error occurred.</description></error>", true,
       "An unexpected error occurred."},
      {"<error><description>Spread\r\n   over\tthree\n lines </description></error>", true, "Spread over three lines"},
      {"<error><description>never closed</error>", false, ""},
      {"<error><description>a <b>bold</description></error>", false, ""},
      {"<error><DESCRIPTION>upper</DESCRIPTION></error>", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    // Starts non-empty so that a miss shows the output is cleared, not left alone.
    std::string description = "old";
    EXPECT_EQ(ParseFaultDescription(c.fault, description), c.found) << c.fault;
    EXPECT_EQ(description, c.description) << c.fault;
  }
}

// The pattern is searched anywhere and case-sensitively: "The length" matches but "Length" does
// not. A text the pattern misses clears both names and leaves the limit. A limit of '0', or one
// too large for an int, fails yet fills both names and sets the limit to 0 or -1.
TEST(DynamicsCrmErrorParser, LengthFaults) {
  const struct {
    const char* text;
    bool result;
    const char* attribute;
    const char* entity;
    int limit;
  } cases[] = {
      {"The length of the 'lastname' attribute of the 'contact' entity exceeded the maximum allowed length of '50'.",
       true, "lastname", "contact", 50},
      {"length of the \"lastname\" attribute of the \"contact\" entity exceeded the maximum allowed length of \"50\"",
       false, "", "", 7},
      {"length of the 'jobtitle' attribute of the 'lead' entity exceeded the maximum allowed length of '0'", false,
       "jobtitle", "lead", 0},
      {"Length of the 'x' attribute of the 'y' entity exceeded the maximum allowed length of '5'", false, "", "", 7},
      {"length of the 'x' attribute of the 'y' entity exceeded the maximum allowed length of '99999999999'", false,
       "x", "y", -1},
  };
  for (const auto& c : cases) {
    std::string attribute = "a", entity = "e";
    // 7 marks the cases that leave the limit untouched.
    int limit = 7;
    EXPECT_EQ(ParseMaxLengthFault(c.text, attribute, entity, limit), c.result) << c.text;
    EXPECT_EQ(attribute, c.attribute) << c.text;
    EXPECT_EQ(entity, c.entity) << c.text;
    EXPECT_EQ(limit, c.limit) << c.text;
  }
}

TEST(DynamicsCrmErrorParser, OneParserPerProcessWithTheSingleQuotedPattern) {
  // Both calls answer the same object, and its pattern wants single quotes around each captured
  // part.
  EXPECT_EQ(&GetDynamicsCrmErrorParser(), &GetDynamicsCrmErrorParser());
  EXPECT_EQ(MaxLengthFaultPattern(),
            "length of the '([^']+)' attribute of the '([^']+)' entity exceeded the maximum allowed length of "
            "'([0-9]+)'");
}

}  // namespace
