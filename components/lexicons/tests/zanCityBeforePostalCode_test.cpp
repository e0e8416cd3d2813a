#include "components/lexicons/zanCityBeforePostalCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CityCase {
  std::string text;  // ends with the postal code, which begins with "CH-" or "D-"
  bool found;
  std::string city;
  std::string region;
};

std::string Span(const std::string& text, int start, int end) {
  if (start < 1 || end < start || end - 1 > static_cast<int>(text.size())) return "<bad span>";
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start));
}

// Each text is scanned from the character before its code down to position 1.
TEST(CityBeforePostalCode, Shapes) {
  const CityCase cases[] = {
      {"x\r\nZurich, ZH CH-8001", true, "Zurich", "ZH"},
      {"x\nSt Gallen, Sankt Gallen CH-9000", true, "St Gallen", "Sankt Gallen"},
      {"x\r\nLaChaux, NE CH-2300", true, "LaChaux", "NE"},
      {"x\r\nA. Zurich, ZH CH-8001", true, "A. Zurich", "ZH"},
      {"x\r\nAB. Zurich, ZH CH-8001", true, "AB. Zurich", "ZH"},
      {"x\r\nZurich, Kanton Z. ZH CH-8001", true, "Zurich", "Kanton Z. ZH"},
      {"x\r\nZurich, KT. ZH CH-8001", true, "Zurich", "KT. ZH"},
      {"x, Zurich, ZH CH-8001", true, "Zurich", "ZH"},       // a comma and a blank end the city
      {"x\r\n  Zurich, ZH CH-8001", true, "Zurich", "ZH"},
      {"x\r\nZurich , ZH CH-8001", true, "Zurich", "ZH"},
      {"x\r\nZurich,  ZH  CH-8001", true, "Zurich", "ZH"},
      {"x\r\nZurich, ZH, CH-8001", true, "Zurich", "ZH"},
      {"x\r\nZurich\t,\tZH CH-8001", true, "Zurich", "ZH"},
      {"x\r\nZurich, ZH\tCH-8001", true, "Zurich", "ZH"},
      {"x\r\nZURICH, ZH CH-8001", true, "ZURICH", "ZH"},
      {"x\nBerlin, Berlin D-10115", true, "Berlin", "Berlin"},
      {"x\r\nZurich, ZH,, CH-8001", false, "", ""},         // two commas
      {"x\r\nZurich,ZH CH-8001", false, "", ""},            // the region touches the comma
      {"x,Zurich, ZH CH-8001", false, "", ""},              // a comma directly before the city
      {"x\r\nZurich, ZH. CH-8001", false, "", ""},
      {"x\r\nZurich, ZH\r\nCH-8001", false, "", ""},
      {"x\r\nSt. Gallen, SG CH-9000", false, "", ""},       // a full stop after a small letter
      {"x\r\nA.B. Zurich, ZH CH-8001", false, "", ""},
      {"x\r\nAb. Zurich, ZH CH-8001", false, "", ""},
      {"x\r\nzurich, ZH CH-8001", false, "", ""},
      {"x\r\nZurich, zh CH-8001", false, "", ""},
      {"x\r\nZurich, Z CH-8001", false, "", ""},            // a one-letter word
      {"x\r\nZurich 2, ZH CH-8001", false, "", ""},
      {"x\r\nZurich, ZH-Nord CH-8001", false, "", ""},
      {"x\r\nZ\xFCrich, ZH CH-8001", false, "", ""},        // a byte above 127
      {"x\r\nO'Hare, IL CH-8001", false, "", ""},
      {"x Zurich, ZH CH-8001", false, "", ""},              // nothing ends the city
      {"x\tZurich, ZH CH-8001", false, "", ""},
      {"Zurich, ZH CH-8001", false, "", ""},
      {"   Zurich, ZH CH-8001", false, "", ""},
      {"CH-8001", false, "", ""},
  };
  for (const CityCase& c : cases) {
    const size_t code = c.text.rfind(c.text.find("CH-") != std::string::npos ? "CH-" : "D-");
    const int from = static_cast<int>(code);  // the character before the code
    int cs = -1, ce = -1, rs = -1, re = -1;
    const bool found = FindCityBeforePostalCode(c.text, from, 1, cs, ce, rs, re);
    EXPECT_EQ(found, c.found) << c.text;
    if (found && c.found) {
      EXPECT_EQ(Span(c.text, cs, ce), c.city) << c.text;
      EXPECT_EQ(Span(c.text, rs, re), c.region) << c.text;
    }
  }
}

TEST(CityBeforePostalCode, Positions) {
  int cs = -1, ce = -1, rs = -1, re = -1;
  ASSERT_TRUE(FindCityBeforePostalCode("x\r\nZurich, ZH CH-8001", 14, 1, cs, ce, rs, re));
  EXPECT_EQ(cs, 4);
  EXPECT_EQ(ce, 10);
  EXPECT_EQ(rs, 12);
  EXPECT_EQ(re, 14);

  // On False after part of the shape was read, what the scan wrote stays written.
  cs = ce = rs = -1;
  re = -1;
  EXPECT_FALSE(FindCityBeforePostalCode("x\r\nZurich,ZH CH-8001", 13, 1, cs, ce, rs, re));
  EXPECT_EQ(re, 13);
  EXPECT_EQ(cs, -1);
  EXPECT_EQ(ce, -1);
  EXPECT_EQ(rs, -1);

  // A code at the start of the stretch: nothing to read.
  EXPECT_FALSE(FindCityBeforePostalCode("CH-8001", 0, 1, cs, ce, rs, re));
  EXPECT_FALSE(FindCityBeforePostalCode("x\nZurich, ZH CH-8001", 5, 6, cs, ce, rs, re));
}

// The scan reads nothing below LowPos: a terminator there still ends the city, and the shape
// must lie wholly within the range.
TEST(CityBeforePostalCode, LowPos) {
  const std::string text = "x\nZurich, ZH CH-8001";
  int cs = 0, ce = 0, rs = 0, re = 0;
  EXPECT_TRUE(FindCityBeforePostalCode(text, 13, 2, cs, ce, rs, re));  // the LF at LowPos
  EXPECT_EQ(cs, 3);
  EXPECT_TRUE(FindCityBeforePostalCode(text, 13, 1, cs, ce, rs, re));
  EXPECT_FALSE(FindCityBeforePostalCode(text, 13, 3, cs, ce, rs, re));  // the LF lies below it
  // With a comma terminator the blank after it must lie within the range too.
  const std::string comma = "x, Zurich, ZH CH-8001";
  EXPECT_TRUE(FindCityBeforePostalCode(comma, 14, 2, cs, ce, rs, re));
  EXPECT_FALSE(FindCityBeforePostalCode(comma, 14, 3, cs, ce, rs, re));
}

}  // namespace
