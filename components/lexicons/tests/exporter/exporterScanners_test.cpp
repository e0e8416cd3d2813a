// The scanners the exporter program calls, in a test program that links the lexicon library
// and nothing of the capture side: the address statistics' postcode tests, the hyperlink test
// of the spreadsheet target and the ASCII folding.
#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/zanFoldToAscii.h"
#include "components/lexicons/zanPostalCodes.h"
#include "components/lexicons/zanWebDomains.h"

namespace {

// The address statistics test the postal-code text of an address from its start, with no
// limit; a code followed by what the end rule allows counts too.
TEST(ExporterScanners, PostcodeStatistics) {
  struct Case {
    const char* postcode;
    bool british;
    bool canadian;
  };
  const Case cases[] = {
      {"SW1A 2AA", true, false},  {"EC1A 1BB London", true, false}, {"M1 1AE", true, false},
      {"K1A 0B1", false, true},   {"K1A0B1", false, true},          {"H3Z 2Y7, QC", false, true},
      {"10115", false, false},    {"", false, false},               {"sw1a 2aa", false, false},
      {"K1A 0B1X", false, false}, {"SW1A 2AAX", false, false},
  };
  for (const Case& c : cases) {
    int end = 0;
    EXPECT_EQ(IsUKPostcodeAt(c.postcode, 1, end, 0), c.british) << c.postcode;
    EXPECT_EQ(IsCanadianPostalCodeAt(c.postcode, 1, end, 0), c.canadian) << c.postcode;
  }
}

TEST(ExporterScanners, HyperlinkCells) {
  EXPECT_TRUE(IsWebAddress("www.example.com", false));
  EXPECT_TRUE(IsWebAddress("http://example.com/contact", true));
  EXPECT_FALSE(IsWebAddress("Acme Ltd", false));
  EXPECT_FALSE(IsWebAddress("jane@example.com", false));
  EXPECT_FALSE(IsWebAddress("www.example.com", true));
}

TEST(ExporterScanners, FoldToAscii) {
  std::string out;
  FoldToAscii("Jos\xE9 M\xFCller \x96 \x93" "Caf\xE9\x94 \x80", false, out);
  EXPECT_EQ(out, "Jose Muller - \"Cafe\" *");
  FoldToAscii("Jos\xE9 M\xFCller \x96 \x93" "Caf\xE9\x94 \x80", true, out);
  EXPECT_EQ(out, "Jose Muller - \"Cafe\" ");
}

}  // namespace
