// The exporter's date scanning as the xelt program links it: beside the capture side's word
// lists, which have a month list of their own (every code 1, letters in any case). Each must
// read its own list here, where both are linked into one executable.

#include <gtest/gtest.h>

#include "components/contacts/Tova_Contact.h"
#include "components/lexicons/zanMonthStateNames.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_Typecasting.h"
#include "exporter/core/zanDateScanning.h"

namespace {

struct MonthCase {
  const char* text;
  bool found;
  int month, day, year;
};

// Every month by its full name, its three letters and those with a period, capitalised or in
// capitals, and the extra forms Sept, Sept. and Febuary; small letters are no month name.
const MonthCase kMonthCases[] = {
    {"5th March, 2005", true, 3, 5, 2005},
    {"March 5", true, 3, 5, 0},
    {"MAR 5 2005", true, 3, 5, 2005},
    {"March 5th, 2005", true, 3, 5, 2005},
    {"March 2005", true, 3, 0, 2005},
    {"5-Mar-99", true, 3, 5, 1999},
    {"January 5, 2005", true, 1, 5, 2005},
    {"FEB. 5, 2005", true, 2, 5, 2005},
    {"Febuary 5, 2005", true, 2, 5, 2005},
    {"5 Apr 2005", true, 4, 5, 2005},
    {"1st May 2005", true, 5, 1, 2005},
    {"JUNE 5, 2005", true, 6, 5, 2005},
    {"Jul. 5, 2005", true, 7, 5, 2005},
    {"2005-Aug-05", true, 8, 5, 2005},
    {"Sept. 5, 2005", true, 9, 5, 2005},
    {"SEPT 5 2005", true, 9, 5, 2005},
    {"Oct 5, 2005", true, 10, 5, 2005},
    {"NOVEMBER 2005", true, 11, 0, 2005},
    {"22nd Dec 2005", true, 12, 22, 2005},
    {"march 5, 2005", false, 0, 0, 0},
};

TEST(DateScanningInProgram, MonthNamesGiveTheirMonth) {
  for (const MonthCase& c : kMonthCases) {
    SCOPED_TRACE(c.text);
    int startPos = 0, endPos = 0, month = -1, day = -1, year = -1;
    const bool found = ScanDate(c.text, startPos, endPos, month, day, year, 0);
    EXPECT_EQ(found, c.found);
    if (!found || !c.found) continue;
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(year, c.year);
  }
}

TEST(DateScanningInProgram, DateTextAndBirthdayCarryTheMonth) {
  double value = 0;
  ASSERT_TRUE(ParseDateText("March 5, 2005", value));
  EXPECT_EQ(value, 38416);  // 5 March 2005, in days from 30 December 1899
  ASSERT_TRUE(ParseDateText("5 DEC 2005", value));
  EXPECT_EQ(value, 38691);

  // Read as a target reads it: from the export's adapter of the contact tree.
  TTovaContactTree tree;
  tree.NewContact(nullptr)->ExtendedFields.SetValue("Birthday", "March 5");
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  IXELT1Adapter_ContactRef contact;
  list->Item(0, contact);
  int month = -1, day = -1, year = -1;
  ASSERT_TRUE(GetBirthdayParts(contact, month, day, year));
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(year, 0);
}

TEST(DateScanningInProgram, TheCaptureMonthListKeepsItsOwnAnswers) {
  // The capture side's list takes small letters, which the date scanner's does not.
  EXPECT_TRUE(IsMonthName("march"));
  EXPECT_TRUE(IsMonthName("MAR"));
  EXPECT_FALSE(IsMonthName("Sept"));
  int pos = 1;
  EXPECT_EQ(MatchMonthName("march", pos), 0);
  pos = 1;
  EXPECT_EQ(MatchMonthName("Sept", pos), 9);
}

}  // namespace
