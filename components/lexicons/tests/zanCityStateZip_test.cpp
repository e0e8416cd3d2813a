#include "components/lexicons/zanCityStateZip.h"

#include <gtest/gtest.h>

#include <string>

#include "components/lexicons/tests/lexiconTestSupport.h"

namespace {

struct LineCase {
  const char* text;
  int lineStart;
  int limit;  // 0: the text's length
  bool found;
  const char* city;
  const char* state;
  const char* country;
  int cityStart;  // -1: not written
  int stateEnd;   // -1: not written
};

TEST(CityStateZip, ParseCityStateZipLine) {
  const LineCase cases[] = {
      {"Boston, MA", 1, 10, true, "Boston", "MA", "USA", 1, 11},
      {"Boston MA", 1, 0, true, "Boston", "MA", "USA", 1, 10},
      {"Kansas City, MO", 1, 0, true, "Kansas City", "MO", "USA", 1, 16},
      {"New York, NY", 1, 0, true, "New York", "NY", "USA", 1, 13},
      {"Salt Lake City, UT", 1, 0, true, "Salt Lake City", "UT", "USA", 1, 19},
      {"San Luis Obispo, CA", 1, 0, true, "San Luis Obispo", "CA", "USA", 1, 20},
      {"San Juan Capistrano, CA", 1, 0, true, "San Juan Capistrano", "CA", "USA", 1, 24},
      {"South Lake Tahoe, CA", 1, 0, true, "South Lake Tahoe", "CA", "USA", 1, 21},
      {"Ft. Walton Beach, FL", 1, 0, true, "Ft. Walton Beach", "FL", "USA", 1, 21},
      {"Fort Collins, CO", 1, 0, true, "Fort Collins", "CO", "USA", 1, 17},
      {"San Juan, PR", 1, 0, true, "San Juan", "PR", "USA", 1, 13},
      {"Toronto, ON", 1, 0, true, "Toronto", "ON", "Canada", 1, 12},
      {"Montreal, Quebec", 1, 0, true, "Montreal", "PQ", "Canada", 1, 17},
      {"Guadalajara, JAL", 1, 0, true, "Guadalajara", "JAL", "Mexico", 1, 17},
      {"Boston, Massachusetts", 1, 0, true, "Boston", "MA", "USA", 1, 22},
      {"Boston, MA  ", 1, 0, true, "Boston", "MA", "USA", 1, 11},  // blanks may follow
      {"Boston, MA\r\nnext", 1, 0, true, "Boston", "MA", "USA", 1, 11},
      // A first word written short belongs to the city.
      {"St. Louis, MO", 1, 0, true, "St. Louis", "MO", "USA", 1, 14},
      {"Mt. Vernon, NY", 1, 0, true, "Mt. Vernon", "NY", "USA", 1, 15},
      // The city must begin its line or stretch.
      {"x\r\nBoston, MA", 1, 0, true, "Boston", "MA", "USA", 4, 14},
      {"Call me. Boston, MA", 10, 0, true, "Boston", "MA", "USA", 10, 20},
      {"Suite 9\r\nSalt Lake City, UT", 1, 0, true, "Salt Lake City", "UT", "USA", 10, 28},
      {"Suite 9\nSalt Lake City, UT", 1, 0, true, "Salt Lake City", "UT", "USA", 9, 27},
      {"Suite 9\n  New York, NY", 1, 0, true, "New York", "NY", "USA", 11, 23},
      {"Call Salt Lake City, UT", 1, 0, false, "", "UT", "USA", -1, 24},
      {"New York, NY", 9, 0, false, "", "NY", "USA", -1, 13},  // the city lies before the stretch
      {"Santa Ana Valley, CA", 3, 0, false, "", "CA", "USA", -1, 21},
      {"Greater Los Angeles, CA", 1, 0, false, "", "CA", "USA", -1, 24},
      {"Me, Boston, MA", 1, 0, false, "", "MA", "USA", -1, 15},
      {"Dear St. Louis, MO", 1, 0, false, "", "MO", "USA", -1, 19},
      // The state must end the line; a comma writes the state's end before that test.
      {"Boston, MA 02134", 1, 0, false, "", "MA", "USA", -1, 11},
      {"Boston MA 02134", 1, 0, false, "", "MA", "USA", -1, -1},
      {"Winston-Salem, NC", 1, 0, false, "", "NC", "USA", -1, 18},
      {"Paris, France", 1, 0, false, "", "", "", -1, -1},
      {"Boston,MA", 1, 0, true, "Boston", "MA", "USA", 1, 10},
      {"Boston/MA", 1, 0, false, "", "", "", -1, -1},  // no comma or space before the state
      {"Boston, MA", 1, 9, false, "", "", "", -1, -1},  // the state runs past the limit
      {"Boston, MA", 1, 99, true, "Boston", "MA", "USA", 1, 11},
      {"", 1, 0, false, "", "", "", -1, -1},
  };
  for (const LineCase& c : cases) {
    const std::string text = c.text;
    const int limit = c.limit == 0 ? static_cast<int>(text.size()) : c.limit;
    TCityCluster cluster{"old", "old", "old", "old"};
    int cityStart = -1, stateEnd = -1;
    EXPECT_EQ(ParseCityStateZipLine(text, cityStart, stateEnd, cluster, c.lineStart, limit), c.found)
        << c.text;
    EXPECT_EQ(cluster.City, c.city) << c.text;
    EXPECT_EQ(cluster.State, c.state) << c.text;
    EXPECT_EQ(cluster.Country, c.country) << c.text;
    EXPECT_EQ(cluster.PostalCode, "") << c.text;
    EXPECT_EQ(cityStart, c.cityStart) << c.text;
    EXPECT_EQ(stateEnd, c.stateEnd) << c.text;
  }
}

constexpr int kNotChecked = -1000;

struct CellCase {
  const char* cell;
  bool found;
  const char* city;
  const char* state;
  const char* zip;
  const char* country;
  // Positions in the cell; both go in as 0.
  int restEnd = kNotChecked;
  int cityEnd = kNotChecked;
};

TEST(CityStateZip, SplitCityStateZipCell) {
  const CellCase cases[] = {
      {"Boston, MA 02134", true, "Boston", "MA", "02134", "USA", -5, 6},  // only blanks before
      {"Acme 5, Boston, MA 02134", true, "Boston", "MA", "02134", "USA", 7, 14},
      {"Boston MA 02134", true, "Boston", "MA", "02134", "USA"},
      {"Boston, MA, 02134", true, "Boston", "MA", "02134", "USA"},
      {"Boston, MA 02134-5678", true, "Boston", "MA", "02134-5678", "USA"},
      {"Boston, Mass. 02134", true, "Boston", "MA", "02134", "USA"},
      {"Ottawa ON K1A0B1", true, "Ottawa", "ON", "K1A 0B1", "Canada"},
      {"Ottawa, Ontario, Canada K1A-0B1", true, "Ottawa", "ON", "K1A 0B1", "Canada"},
      {"Montreal, QC H3Z 2Y7", true, "Montreal", "PQ", "H3Z 2Y7", "Canada"},
      {"02134 MA", true, "", "MA", "02134", "USA", -5, -6},  // CityEnd unwritten: 6 less
      {"02134 MA, USA", true, "", "MA", "02134", "USA"},
      {"02134 MA.", true, "", "MA", "02134", "USA"},
      {"02134 MA;", true, "", "MA", "02134", "USA"},
      {"02134, MA", true, "", "MA", "02134", "USA"},
      {"02134 Germany", true, "", "", "02134", "Germany"},
      {"02134", true, "", "", "02134", ""},
      {"Springfield, IL", true, "Springfield", "IL", "", "USA", -5, 11},
      {"Austin, TX, USA", true, "Austin", "TX", "", "USA"},
      {"O'Fallon, MO 63366", true, "O'Fallon", "MO", "63366", "USA"},
      {"Boston 02134", true, "Boston", "", "02134", ""},
      {"Tijuana, Mexico", true, "Tijuana", "", "", "Mexico"},
      {"5 Mexico", true, "", "", "", "Mexico"},  // the country alone is a find
      // A first word written short and a hyphen between letters belong to the city; a full
      // stop or a hyphen elsewhere ends it.
      {"St. Louis, MO 63101", true, "St. Louis", "MO", "63101", "USA"},
      {"Ft. Worth, TX 76101", true, "Ft. Worth", "TX", "76101", "USA"},
      {"Ste. Genevieve, MO", true, "Ste. Genevieve", "MO", "", "USA"},
      {"Acme Inc. Boston, MA", true, "Boston", "MA", "", "USA"},
      {"Suite 5. Boston, MA 02134", true, "Boston", "MA", "02134", "USA"},
      {"Winston-Salem, NC 27101", true, "Winston-Salem", "NC", "27101", "USA"},
      {"Suite 5-Boston, MA", true, "Boston", "MA", "", "USA"},
      {"Acme - Boston, MA", true, "Boston", "MA", "", "USA"},
      // Something other than a state or country after the code: not the cell's ZIP code.
      {"02134 Boston", true, "Boston", "", "", ""},
      {"X, MA 02134", true, "", "MA", "02134", "USA"},  // a one-letter city is not taken
      {"K1A 0B1", false, "", "", "", ""},  // a Canadian code needs its province
      // A country word alone: the state scan wants something before "Mexico", so the word is
      // read as the city.
      {"Mexico", true, "Mexico", "", "", ""},
      {"", false, "", "", "", ""},
      {" , ", false, "", "", "", ""},
      {"nothing 5", false, "", "", "", "", -6, -6},
  };
  for (const CellCase& c : cases) {
    std::string city = "old", state = "old", zip = "old", country = "old";
    int restEnd = 0, cityEnd = 0;
    EXPECT_EQ(SplitCityStateZipCell(c.cell, city, state, zip, country, restEnd, cityEnd), c.found)
        << c.cell;
    EXPECT_EQ(city, c.city) << c.cell;
    EXPECT_EQ(state, c.state) << c.cell;
    EXPECT_EQ(zip, c.zip) << c.cell;
    EXPECT_EQ(country, c.country) << c.cell;
    if (c.restEnd != kNotChecked) {
      EXPECT_EQ(restEnd, c.restEnd) << c.cell;
    }
    if (c.cityEnd != kNotChecked) {
      EXPECT_EQ(cityEnd, c.cityEnd) << c.cell;
    }
  }
}

TEST(CityStateZip, MatchCityNameBackward) {
  const TMatchCase cases[] = {
      {"New York City", 13, 2, 0},   // the longest name wins
      {"New York", 8, 2, 0},
      {"in New York", 11, 2, 3},
      {"Fort", 4, 1, 0},
      {"xFt.", 4, 1, 1},             // ends with a full stop: no boundary test
      {"XFort", 5, 0, 0},            // runs on into a letter
      {"new york", 8, 0, 4},         // exact case only
      {"Newark", 6, 0, 0},
      {"Santa", 5, 1, 0},
      {"West Palm Beach", 15, 2, 0},
      {"Palm Beach", 10, 0, 5},
      {"San, ", 5, 0, 4},            // a miss at a blank moves one back
      {"New", 9, 1, 0},              // a position past the end counts from the end
      {"New", 0, 0, 0},
  };
  ExpectMatches(MatchCityNameBackward, cases);
}

TEST(CityStateZip, FormatCanadianPostalCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"K1A 0B1", "K1A 0B1"}, {"K1A0B1", "K1A 0B1"}, {"K1A-0B1", "K1A 0B1"},
      {"02134-5678", "02134-5678"}, {"02134", "02134"}, {"A", "A"}, {"", ""},
  };
  for (const auto& [code, formatted] : cases) EXPECT_EQ(FormatCanadianPostalCode(code), formatted) << code;
}

TEST(CityStateZip, CellSeparators) {
  for (int b = 0; b < 256; ++b) {
    const bool expected = b == '\t' || b == '\n' || b == '\r' || b == ' ' || b == ',' || b == '.' || b == ';';
    EXPECT_EQ(IsCellSeparator(static_cast<unsigned char>(b)), expected) << b;
  }
  const std::string text = "a \t,.;\r\nb;";
  int pos = 2;
  SkipCellSeparators(text, pos);
  EXPECT_EQ(pos, 9);
  pos = 10;
  SkipCellSeparators(text, pos);
  EXPECT_EQ(pos, 11);  // may end one past the text
  pos = 12;
  SkipCellSeparators(text, pos);
  EXPECT_EQ(pos, 12);
}

}  // namespace
