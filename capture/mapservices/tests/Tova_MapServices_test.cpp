/*
 * Tests for the map-service builders. The fixture creates the three builders before each test and
 * frees them after it, so every TEST_F starts from a fresh list. The table test turns six text
 * fields into a TkvrAddress and compares each service's BuildURL with an expected address string.
 * Other tests check that an address without city and postal code yields nothing from any builder,
 * and that freeing resets the three globals to null and leaves an empty list.
 */
#include "capture/mapservices/Tova_MapServices.h"

#include <gtest/gtest.h>

namespace {

// The six fields in the order the brace-initialised cases list them: two address lines, city,
// state, postal code, country; reordering them silently shifts every case.
struct Fields {
  const char* line1;
  const char* line2;
  const char* city;
  const char* state;
  const char* zip;
  const char* country;
};

// Tag gets a non-empty value, and no expected address string contains it, so the cases also show
// that the builders leave Tag out.
TkvrAddress Make(const Fields& f) {
  TkvrAddress a;
  a.Line1 = f.line1;
  a.Line2 = f.line2;
  a.City = f.city;
  a.State = f.state;
  a.PostalCode = f.zip;
  a.Country = f.country;
  a.Tag = "never read";
  return a;
}

// A test that reads the global builder pointers must be a TEST_F; outside the fixture they are
// null until CreateMapServices runs.
class MapServices : public ::testing::Test {
protected:
  void SetUp() override { CreateMapServices(); }
  void TearDown() override { FreeMapServices(); }
};

// The list positions 0, 1 and 2 must be the same objects as the three globals, which pins down the
// registration order stated in the header.
TEST_F(MapServices, NamesAndRegistrationOrder) {
  const auto& list = GetMapServiceList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].get(), GoogleMapsURLBuilder);
  EXPECT_EQ(list[1].get(), MapQuestURLBuilder);
  EXPECT_EQ(list[2].get(), YahooMapsURLBuilder);
  EXPECT_EQ(GoogleMapsURLBuilder->GetServiceName(), "Google Maps");
  EXPECT_EQ(MapQuestURLBuilder->GetServiceName(), "MapQuest");
  EXPECT_EQ(YahooMapsURLBuilder->GetServiceName(), "Yahoo! Maps");
}

// Each case gives one address and the expected result for all three services. In the first case
// the two lines are joined with ", " and the blanks then become "+", so "12 Main St" and "Suite 4"
// give "12+Main+St,+Suite+4".
TEST_F(MapServices, Addresses) {
  struct Case { Fields address; const char* google; const char* yahoo; const char* mapQuest; } cases[] = {
      {{"12 Main St", "Suite 4", "Salt Lake City", "UT", "84101", "USA"},
       "http://maps.google.com/?q=12+Main+St,+Suite+4,+Salt+Lake+City,+UT+84101",
       "http://maps.yahoo.com/maps_result?addr=12+Main+St,+Suite+4&csz=Salt+Lake+City,+UT+84101&country=USA&new=1&name=&qty=",
       "http://www.mapquest.com/maps/map.adp?searchtype=address&country=USA&address=12+Main+St,+Suite+4"
       "&city=Salt+Lake+City&state=UT&zipcode=84101&searchtab=address"},
      // A postal code alone.
      {{"", "", "", "", "84101", ""},
       "http://maps.google.com/?q=84101",
       "http://maps.yahoo.com/maps_result?&csz=84101&new=1&name=&qty=",
       "http://www.mapquest.com/maps/map.adp?searchtype=address&zipcode=84101&searchtab=address"},
      // Google drops a state without a city; Yahoo and MapQuest keep it.
      {{"", "Suite 4", "", "UT", "84101", ""},
       "http://maps.google.com/?q=Suite+4+84101",
       "http://maps.yahoo.com/maps_result?addr=Suite+4&csz=UT+84101&new=1&name=&qty=",
       "http://www.mapquest.com/maps/map.adp?searchtype=address&address=Suite+4&state=UT&zipcode=84101&searchtab=address"},
      {{"12 Main St", "", "Ogden", "", "", "Canada"},
       "http://maps.google.com/?q=12+Main+St,+Ogden",
       "http://maps.yahoo.com/maps_result?addr=12+Main+St&csz=Ogden&country=Canada&new=1&name=&qty=",
       "http://www.mapquest.com/maps/map.adp?searchtype=address&country=Canada&address=12+Main+St&city=Ogden&searchtab=address"},
      // Special characters: "&" and "%" are escaped, blanks become "+", slashes and commas stay,
      // bytes above 127 become %XX in upper-case hex.
      {{"1/2 Elm St, Rear", "", "Salt & Pepper", "", "", ""},
       "http://maps.google.com/?q=1/2+Elm+St,+Rear,+Salt+%26+Pepper",
       "http://maps.yahoo.com/maps_result?addr=1/2+Elm+St,+Rear&csz=Salt+%26+Pepper&new=1&name=&qty=",
       "http://www.mapquest.com/maps/map.adp?searchtype=address&address=1/2+Elm+St,+Rear&city=Salt+%26+Pepper&searchtab=address"},
      // The map services read their queries in UTF-8: u-umlaut is C3 BC.
      {{"100% Rd #5", "", "Z\xFCrich", "", "8001", "Schweiz"},
       "http://maps.google.com/?q=100%25+Rd+%235,+Z%C3%BCrich+8001",
       "http://maps.yahoo.com/maps_result?addr=100%25+Rd+%235&csz=Z%C3%BCrich+8001&country=Schweiz&new=1&name=&qty=",
       "http://www.mapquest.com/maps/map.adp?searchtype=address&country=Schweiz&address=100%25+Rd+%235&city=Z%C3%BCrich"
       "&zipcode=8001&searchtab=address"},
  };
  // BuildURL is called rather than BuildAddressURL, so the CanBuild gate is exercised too; every
  // case has a city or a postal code, so none of them expects empty text.
  for (const auto& c : cases) {
    const TkvrAddress a = Make(c.address);
    EXPECT_EQ(GoogleMapsURLBuilder->BuildURL(a), c.google);
    EXPECT_EQ(YahooMapsURLBuilder->BuildURL(a), c.yahoo);
    EXPECT_EQ(MapQuestURLBuilder->BuildURL(a), c.mapQuest);
  }
}

// Each address lacks both city and postal code, even when it has a state, street lines or a
// country.
TEST_F(MapServices, WithoutCityAndPostalCodeNothingIsBuilt) {
  const Fields cases[] = {
      {"", "", "", "UT", "", ""},
      {"12 Main St", "Suite 4", "", "UT", "", "USA"},
      {"", "", "", "", "", ""},
  };
  for (const auto& f : cases) {
    const TkvrAddress a = Make(f);
    // The loop runs over the registered list rather than the globals, so a builder added by
    // RegisterMapService is covered as well; the service name in the failure message tells which
    // one failed.
    for (const auto& builder : GetMapServiceList()) {
      EXPECT_FALSE(builder->CanBuild(a));
      EXPECT_EQ(builder->BuildURL(a), "") << builder->GetServiceName();
    }
  }
}

// A plain TEST, since it calls CreateMapServices and FreeMapServices itself.
TEST(MapServiceList, FreeEmptiesTheListAndTheBuilders) {
  CreateMapServices();
  FreeMapServices();
  EXPECT_EQ(GoogleMapsURLBuilder, nullptr);
  EXPECT_EQ(MapQuestURLBuilder, nullptr);
  EXPECT_EQ(YahooMapsURLBuilder, nullptr);
  EXPECT_TRUE(GetMapServiceList().empty());  // a new, empty list on first use
  // GetMapServiceList just created a new list, and this call frees it again so the test leaves no
  // list behind.
  FreeMapServices();
}

}  // namespace
