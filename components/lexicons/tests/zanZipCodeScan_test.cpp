#include "components/lexicons/zanZipCodeScan.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

TEST(ZipCodeScan, StateFromZipCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"02134", "MA"}, {"06101", "CT"}, {"10001", "NY"}, {"37201", "TN"}, {"39201", "MS"},
      {"32801", "FL"}, {"96801", "HI"}, {"96701", ""},   {"96910", "GU"}, {"00601", "PR"},
      {"00412", "NY"}, {"20001", "DC"}, {"20101", "VA"}, {"99501", "AK"}, {"35004", "AL"},
      {"36801", "AL"}, {"36999", "FL"}, {"37000", "TN"}, {"26901", ""},
      // Prefixes that give a neighbouring state.
      {"52722", "IL"}, {"73901", "KS"}, {"88510", "TX"}, {"38601", "TN"}, {"30701", "TN"},
      {"72301", "TN"}, {"83801", "WA"}, {"97901", "ID"}, {"99401", "ID"},
      // Only the first three characters count, and there must be four at least.
      {"1234", "NY"}, {"123", ""}, {"A1234", ""}, {"12A45", ""}, {"02134-5678", "MA"},
      {"021 34", "MA"}, {"", ""}, {" 02134", ""},
  };
  for (const auto& [zip, state] : cases) EXPECT_EQ(StateFromZipCode(zip), state) << zip;
}

struct ZipCodeScanFindCase {
  const char* text;
  int from;
  int limit;
  bool found;
  int start;  // -1: left as it was
  int end;
};

TEST(ZipCodeScan, FindStateAndZip) {
  const ZipCodeScanFindCase cases[] = {
      {"Boston, MA 02134", 1, 0, true, 12, 17},
      {"Boston, MA 02134-5678", 1, 0, true, 12, 22},
      {"Boston, MA 02134-567", 1, 0, true, 12, 17},
      {"Boston, MA 02134-56789", 1, 0, true, 12, 17},  // a digit after the four keeps them out
      {"Boston, MA 02134-5678x", 1, 0, true, 12, 22},  // a letter does not
      {"Bos 02134", 1, 0, false, -1, -1},               // first digit at position 5
      {"      02134", 1, 0, true, 7, 12},              // ... at position 7 it counts
      {"Boston, MA 021345", 1, 0, false, -1, -1},       // six digits
      {"Boston, MA 02134A", 1, 0, false, -1, -1},
      {"Boston, MA A02134", 1, 0, false, -1, -1},
      {"Boston, MA 02134,", 1, 0, true, 12, 17},
      {"Boston, MA 02134.", 1, 0, true, 12, 17},
      {"Anywhere 12345", 1, 0, true, 10, 15},          // a US code needs no state
      // Box numbers and Finnish codes; the search goes on after them.
      {"PO Box 12345 Springfield", 1, 0, false, 8, 13},
      {"P.O. BOX 12345", 1, 0, false, 10, 15},
      {"Suite BOX12345 x", 1, 0, false, -1, -1},
      {"PO Box 12345, Springfield, IL 62701", 1, 0, true, 31, 36},
      {"Helsinki FIN-00100", 1, 0, false, 14, 19},
      {"Helsinki FIN 00100", 1, 0, false, 14, 19},
      {"Helsinki fin-00100", 1, 0, true, 14, 19},       // "FIN" in capitals only
      {"Helsinki XFIN-00100", 1, 0, true, 15, 20},
      // Canadian codes need a state or province before them.
      {"Ottawa, ON K1A 0B1", 1, 0, true, 12, 19},
      {"Ottawa, ON K1A-0B1", 1, 0, true, 12, 19},
      {"Ottawa, ON K1A0B1", 1, 0, true, 12, 18},
      {"Ottawa, Ontario, Canada K1A0B1", 1, 0, true, 25, 31},
      {"Ottawa, ON, CANADA K1A 0B1", 1, 0, true, 20, 27},
      {"Ottawa (Ontario) K1A 0B1", 1, 0, true, 18, 25},
      {"Ottawa K1A 0B1", 1, 0, false, -1, -1},
      {"ottawa, on k1a 0b1", 1, 0, false, -1, -1},
      {"Ottawa, ON K1A 0B1x", 1, 0, false, -1, -1},
      {"Ottawa, ON K1A 0Bx", 1, 0, false, -1, -1},
      {"Blaine, WA V6B 2W9", 1, 0, true, 12, 19},       // a US state confirms one too
      {"Halifax, N.S. B3H 1A1", 1, 0, true, 15, 22},
      {"Toronto, Ontario\r\nM5V 2T6", 1, 0, true, 19, 26},
      {"Toronto, Ontario\nM5V 2T6", 1, 0, true, 18, 25},
      {"Toronto, Ontario\r\n\r\nM5V 2T6", 1, 0, false, -1, -1},
      {"Whitehorse, Yukon Territory Y1A 2C6", 1, 0, true, 29, 36},
      {"Regina, SK, S4P 3V7", 1, 0, true, 13, 20},      // commas before the code
      {"Iqaluit, NU X0A 0H0", 1, 0, false, -1, -1},     // Nunavut is not in the list
      // From and Limit bound the search.
      {"Boston, MA 02134", 13, 0, false, -1, -1},
      {"Boston, MA 02134", 1, 15, false, -1, -1},
      {"Boston, MA 02134", 1, 16, true, 12, 17},
      {"Boston, MA 02134-5678", 1, 20, true, 12, 17},   // the +4 does not fit
      {"Boston, MA 02134", 1, 99, true, 12, 17},        // a limit past the end is the end
      {"Boston 02134 or 02135", 9, 0, true, 17, 22},
      {"Boston 02134", 20, 0, false, -1, -1},
      {"", 1, 0, false, -1, -1},
  };
  for (const ZipCodeScanFindCase& c : cases) {
    int start = -1, end = -1;
    EXPECT_EQ(FindStateAndZip(c.text, start, end, c.from, c.limit), c.found) << c.text;
    EXPECT_EQ(start, c.start) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

TEST(ZipCodeScan, MatchStateOrProvinceBackward) {
  const TMatchCase cases[] = {
      {"West Virginia", 13, 10, 0},          // the whole name, not "Virginia"
      {"in Yukon Territory", 18, 10, 3},
      {"in Yukon", 8, 10, 3},
      {"District of Columbia", 20, 10, 0},
      {"Ottawa, ON", 10, 10, 8},
      {"QC", 2, 10, 0}, {"PQ", 2, 10, 0}, {"NF", 2, 10, 0}, {"PR", 2, 10, 0},
      {"Puerto Rico", 11, 10, 0},
      {"D.C.", 4, 10, 0}, {"P.E.I.", 6, 10, 0}, {"Wyom.", 5, 10, 0},
      {"xMass.", 6, 10, 1},                  // ends with a full stop: no boundary test
      {"XMA", 3, 0, 0},                      // runs on into a letter: back past the word
      {"1MA", 3, 0, 0},
      {"ALABAMA", 7, 0, 0}, {"ontario", 7, 0, 0}, {"Guam", 4, 0, 0}, {"NL", 2, 0, 0},
      {"NU", 2, 0, 0}, {"Nunavut", 7, 0, 0}, {"Virgin Islands", 14, 0, 7},
      {"MA", 9, 10, 0},                      // a position past the end counts from the end
      {"MA, ", 4, 0, 3},                     // a miss at a blank moves one back
      {"x ", 5, 0, 4},                       // ... from the position given
      {"MA", 0, 0, 0}, {"", 1, 0, 1},
  };
  ExpectMatches(MatchStateOrProvinceBackward, cases);
}

TEST(ZipCodeScan, SkipCommasBackward) {
  const std::string text = "a,,b,,,";
  int pos = 7;
  SkipCommasBackward(text, pos, 1);
  EXPECT_EQ(pos, 4);
  pos = 7;
  SkipCommasBackward(text, pos, 6);
  EXPECT_EQ(pos, 5);
  pos = 3;
  SkipCommasBackward(text, pos, 1);
  EXPECT_EQ(pos, 1);
  pos = 9;  // beyond the end nothing is a comma
  SkipCommasBackward(text, pos, 1);
  EXPECT_EQ(pos, 9);
  pos = 0;
  SkipCommasBackward(",", pos, 0);
  EXPECT_EQ(pos, 0);
}

}  // namespace
