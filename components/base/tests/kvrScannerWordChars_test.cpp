/*
 * Checks the 256-entry word character table, which holds 1 for ASCII letters, digits and & and 0
 * elsewhere, against IsScannerWordChar and the organisation scanner's names for it.
 */
#include "components/base/text/kvrScannerWordChars.h"

#include <gtest/gtest.h>

namespace {

TEST(ScannerWordChars, LettersDigitsAndAmpersandOnly) {
  int set = 0;
  for (int b = 0; b < 256; ++b) {
    const bool expected = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '&';
    EXPECT_EQ(ScannerWordCharTable[b] != 0, expected) << b;
    EXPECT_EQ(IsScannerWordChar(static_cast<unsigned char>(b)), expected) << b;
    EXPECT_LE(ScannerWordCharTable[b], 1) << b;
    set += ScannerWordCharTable[b];
  }
  // 26 + 26 + 10 + 1 = 63 entries are set.
  EXPECT_EQ(set, 63);
  for (unsigned char c : {'&', 'A', 'Z', 'a', 'z', '0', '9'}) EXPECT_TRUE(IsScannerWordChar(c)) << c;
  for (unsigned char c : {' ', '-', '\'', '_', '.', '\0', '\x7F', '\x80', '\xE9', '\xFF'})
    EXPECT_FALSE(IsScannerWordChar(c)) << int(c);
}

// The organisation scanner's names reach the very same table, not a copy of it.
TEST(ScannerWordChars, OrganisationScannerNamesShareTheTable) {
  // Equal addresses show that the organisation name is the same table.
  EXPECT_EQ(&OrgScanWordChars[0], &ScannerWordCharTable[0]);
  BuildOrgScanWordCharTable();
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(IsOrgScanWordChar(static_cast<unsigned char>(b)),
              IsScannerWordChar(static_cast<unsigned char>(b))) << b;
  EXPECT_TRUE(IsOrgScanWordChar('&'));
  EXPECT_FALSE(IsOrgScanWordChar('\xE9'));
}

}  // namespace
