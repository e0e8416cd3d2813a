#include "components/lexicons/zanStreetAddressLines.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

struct LineCase {
  std::string line;
  int options;
  bool result;
  const char* after = nullptr;  // the line after the call where it changes
};

constexpr int kEnding = AcceptEndingWords;

TEST(StreetAddressLines, Classification) {
  const LineCase cases[] = {
      // A leading number, a digit in the first word.
      {"123 Main St", 0, true},
      {"A123 Main", 0, true},
      {"12345", 0, false},                 // the number runs to the last character
      {"1234x", 0, false},
      {"12.5 Main", 0, false},             // a '.' follows the number
      {"12-14 High St", 0, true},
      // Telephone numbers are no street lines.
      {"555-1234", 0, false},
      {"555 123 4567", 0, false},
      {"(617) 555-1234", 0, false},
      {"+1 617.555.1234", 0, false},
      {"100 200", 0, true},                // too few digits for a telephone number
      // Normalisation.
      {",  12  Elm   St ,", 0, true, "12 Elm St "},
      {"12\tElm\t\tSt", 0, true, "12 Elm St"},
      {"  ab ", 0, false, "ab"},
      {"", 0, false},
      {",", 0, false, ""},
      // Address labels.
      {"Address: 123 Main St", 0, true, "123 Main St"},
      {"addr:123 Main", 0, true, ":123 Main"},  // "addr:" runs into the digit: "addr" is the hit
      {"Street Address:  9 Elm Rd", 0, true, "9 Elm Rd"},
      {"street address:", 0, false},         // nothing after the label
      // Labels of other fields.
      {"City: Boston", 0, false},
      {"Zip - 02139", 0, false},
      {"Company Name", 0, false},
      {"Company Acme 12 Main", 0, false},
      {"Title = CEO of 3 firms", 0, false},
      // Box, route, suite and campus words.
      {"P.O. Box 12", 0, true},
      {"PO Box 12", 0, true},
      {"Rt. 66", 0, true},
      {"Suite #5", 0, true},
      {"Box 1234", 0, true},
      {"College of Law", 0, true},
      {"University of Iowa", 0, true},
      {"Boxer Rebellion", 0, false},
      // Building words at the end.
      {"Empire State Building", 0, true},
      {"Third Floor", 0, true},
      {"Two Penn Plaza", 0, true},
      {"Union Station", 0, true},
      {"Floor 5", 0, false},
      // An initial and a number.
      {"N. 5th Ave", 0, true},
      // A number word and a street type.
      {"One Main Street", 0, true},
      {"Twenty Elm Rd", 0, true},
      {"Rose Cottage, 12", 0, false},
      // Ending words.
      {"Baker Street", 0, false},
      {"Baker Street", kEnding, true},
      {"Abbey House", 0, false},
      {"Abbey House", kEnding, true},
      {"Kensington Gardens", 0, false},
      {"Kensington Gardens", kEnding, true},
      {"Flat 3, Abbey Road", 0, false},
      {"Flat 3, Abbey Road", kEnding, true},
      {"Hyde Park", kEnding, false},        // fewer than ten characters
      {"Regents Park", kEnding, true},
      {"Big Penthouse", kEnding, false},    // the word must stand alone
      {"Baker Street ,", kEnding, true, "Baker Street "},
      // A unit word before a number or a code at the end.
      {"Room 12", 0, true},
      {"Main St Apt 2", 0, true},
      {"x Ste 200", 0, true},
      {"Unit 12", 0, false},                // no unit word
      {"x STE 200", 0, false},              // unit words are capitalised
      {"Bldg. C", 0, true},
      {"Main St Ste 2-B", 0, true},
      {"#12 Main", 0, false},
      // A street type and a number after a comma.
      {"Main Street, 45", 0, true},
      {"Main St, 5", 0, true},
      {"Elm Road,12", 0, true},
      {"Main St,5", 0, false},              // the character after the comma is the last
      // A number word at the end.
      {"Call me at nine", 0, true},
      {"Ninety", 0, true},
      // A house number with a letter at the end.
      {"Kerkstraat 12a", 0, true},
      {"Hauptstrasse 12 B", 0, true},
      {"Kerkstr 12a", 0, true},
      {"kerkstraat 12a", 0, false},         // the line must begin with a capital
      {"Plain words only", 0, false},
  };
  for (const LineCase& c : cases) {
    std::string line = c.line;
    EXPECT_EQ(ParseStreetAddressLine(line, c.options), c.result) << "'" << c.line << "'";
    EXPECT_EQ(line, c.after ? c.after : c.line) << "'" << c.line << "'";
  }
}

TEST(StreetAddressLines, IsStreetAddressLineAcceptsEndingWords) {
  std::string line = " Baker  Street";
  EXPECT_TRUE(IsStreetAddressLine(line));
  EXPECT_EQ(line, "Baker Street");
  line = "Address:   10 Downing Street ";
  EXPECT_TRUE(IsStreetAddressLine(line));
  EXPECT_EQ(line, "10 Downing Street");
  line = "555-1234";
  EXPECT_FALSE(IsStreetAddressLine(line));
}

TEST(StreetAddressLines, NumberAndStreetTypeWords) {
  const std::pair<std::string, bool> starts[] = {
      {"one main street", true}, {"twenty two", true}, {"eightteen elm", true},
      {"fourty", true}, {"oneida st", false}, {"zero", false}, {"hundred", false},
      {"twenty-two", true}, {"One", false}, {"", false},
  };
  for (const auto& [text, expected] : starts)
    EXPECT_EQ(StartsWithNumberWord(text), expected) << text;

  const std::pair<std::string, bool> types[] = {
      {"12 main st", true}, {"main st apt 2", true}, {"the street is long", true},
      {"st", true}, {"suite 5", true}, {"rose cottage, 12", false}, {"forest hills x", true},
      {"forest", false}, {"Main St", false}, {"", false}, {"   ", false}, {"x", false},
  };
  for (const auto& [text, expected] : types) EXPECT_EQ(HasStreetTypeWord(text), expected) << text;
}

TEST(StreetAddressLines, Matchers) {
  const TMatchCase keywords[] = {
      {"p.o. box 5", 1, 1, 9},   {"post office drawer 2", 1, 1, 19}, {"rt.66", 1, 1, 3},
      {"apt.5", 1, 1, 4},        // "apt." runs into the digit: "apt" is the hit
      {"addr: x", 1, 2, 6},      {"addr:x", 1, 2, 5}, {"addr:1", 1, 2, 5},
      {"campus address: 1", 1, 2, 16}, {"street:", 1, 2, 8}, {"streets", 1, 0, 8},
      {"pobox 4", 1, 1, 6},      {"Box 4", 1, 0, 4},
  };
  ExpectMatches(MatchAddressKeyword, keywords);
  const TMatchCase buildings[] = {
      {"empire state building", 21, 1, 13}, {"5th floor", 9, 1, 4},
      {"xbldg.", 6, 1, 1},                  // ends in a full stop: no boundary needed before
      {"xfloor", 6, 0, 0},                  {"floor 5", 7, 0, 6},
  };
  ExpectMatches(MatchBuildingWordBackward, buildings);
  const TMatchCase units[] = {
      {"Main St Apt", 11, 1, 8}, {"x Apt.", 6, 1, 2}, {"xApt.", 5, 1, 1}, {"Suite#", 6, 1, 5},
      {"x APT", 5, 0, 2},       {"x apt", 5, 0, 2},  {"Unit", 4, 0, 0},
  };
  ExpectMatches(MatchUnitDesignatorBackward, units);
  const TMatchCase numbers[] = {
      {"twenty", 1, 2, 7}, {"seventeen x", 1, 1, 10}, {"sevens", 1, 0, 7}, {"fourty", 1, 2, 7},
  };
  ExpectMatches(MatchNumberWord, numbers);
  const TMatchCase numbersBackward[] = {
      {"at nine", 7, 1, 3}, {"ninety", 6, 2, 0}, {"canine", 6, 0, 0}, {"nine.", 5, 0, 4},
  };
  ExpectMatches(MatchNumberWordBackward, numbersBackward);
}

// Every entry of the four lists is found whole with its code.
TEST(StreetAddressLines, EveryEntry) {
  for (const TLexiconEntry& e : ReadLexiconData("AddressKeywords.txt")) {
    int pos = 1;
    EXPECT_EQ(MatchAddressKeyword(e.Text + " 1", pos), e.Code) << e.Text;
    EXPECT_EQ(pos, 1 + static_cast<int>(e.Text.size())) << e.Text;
  }
  ExpectEntriesBothWays("AddressNumberWords.txt", MatchNumberWord, MatchNumberWordBackward, "x ",
                        " y");
  for (const char* file : {"AddressBuildingWords.txt", "AddressUnitWords.txt"}) {
    for (const TLexiconEntry& e : ReadLexiconData(file)) {
      int pos = static_cast<int>(e.Text.size()) + 2;
      const int code = std::string(file) == "AddressUnitWords.txt"
                           ? MatchUnitDesignatorBackward("x " + e.Text, pos)
                           : MatchBuildingWordBackward("x " + e.Text, pos);
      EXPECT_EQ(code, e.Code) << e.Text;
      EXPECT_EQ(pos, 2) << e.Text;
    }
  }
}

}  // namespace
