/*
 * Table tests for the city and state routines: shortening a city's leading word, matching that
 * word, standardizing a state to its code or full name, and making a state and a country agree.
 * Each output starts as "stale" so a case catches both a missing write and a write that should not
 * happen.
 */
#include "exporter/core/Tova_LocationRoutines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CityCase {
  std::string city;
  bool properCase;
  unsigned options;
  std::string result;
};

// Shortening needs the exact word in one of the listed spellings followed by a space: "ST. PAUL"
// becomes "St. PAUL", while "saint louis" and "Saint-Denis" stay as they are. Proper case also
// turns the rest into proper case, and leading and trailing spaces are trimmed even with no
// options.
TEST(ExpandCityPrefix, ShortensTheLeadingWord) {
  const CityCase cases[] = {
      {"SAINT LOUIS", true, cpoShortenPrefix, "St. Louis"},
      {"Fort Worth", false, cpoShortenPrefix, "Ft. Worth"},
      {"North Platte", false, cpoShortenPrefix, "N. Platte"},
      {"NORTH PLATTE", false, cpoShortenPrefix, "N. PLATTE"},
      {"St Paul", false, cpoShortenPrefix, "St. Paul"},
      {"ST. PAUL", false, cpoShortenPrefix, "St. PAUL"},
      {"Ft. Myers", false, cpoShortenPrefix, "Ft. Myers"},
      {"S Padre Island", false, cpoShortenPrefix, "S. Padre Island"},
      {"East Orange", false, cpoShortenPrefix, "E. Orange"},
      {"West Covina", false, cpoShortenPrefix, "W. Covina"},
      // The list has no upper-case WEST.
      {"WEST COVINA", false, cpoShortenPrefix, "WEST COVINA"},
      {"WEST COVINA", true, cpoShortenPrefix, "W. Covina"},
      // Only a space after the word lets it be shortened.
      {"Saint", false, cpoShortenPrefix, "Saint"},
      {"Saint ", false, cpoShortenPrefix, "Saint"},
      {"Eastbourne", false, cpoShortenPrefix, "Eastbourne"},
      {"St.Louis", false, cpoShortenPrefix, "St.Louis"},
      {"Saint-Denis", false, cpoShortenPrefix, "Saint-Denis"},
      {"saint louis", false, cpoShortenPrefix, "saint louis"},
      {"  Saint Louis  ", false, 0, "Saint Louis"},
      {"  saint louis  ", true, 0, "Saint Louis"},
      {"", true, cpoShortenPrefix, ""},
  };
  for (const CityCase& c : cases) {
    SCOPED_TRACE(c.city);
    std::string result = "stale";
    // result starts as "stale", so the empty-city case shows that an empty result is written.
    ExpandCityPrefix(c.city, c.properCase, c.options, result);
    EXPECT_EQ(result, c.result);
  }
}

// pos is 1-based and starts at 1; afterwards it is the position just past the leading word, even
// when no prefix matches: "WEST X" gives id 0 and pos 5, and "Nx" gives pos 3, one past its end.
TEST(MatchCityPrefix, IdsAndBoundary) {
  const struct {
    const char* text;
    int id, after;
  } cases[] = {
      {"SAINT X", 1, 6}, {"St. X", 1, 4}, {"FT X", 2, 3},  {"N. X", 3, 3},
      {"W X", 3, 2},     {"WEST X", 0, 5}, {"Nx", 0, 3},  {"st X", 0, 3},
  };
  for (const auto& c : cases) {
    int pos = 1;
    EXPECT_EQ(MatchCityPrefix(c.text, pos), c.id) << c.text;
    EXPECT_EQ(pos, c.after) << c.text;
  }
}

// fullName chooses between the full name and the code, and either may be given as input. On
// failure the call returns false and leaves result as "stale".
TEST(StandardizeStateName, CodeOrFullName) {
  const struct {
    const char* text;
    bool fullName, ok;
    const char* result;
  } cases[] = {
      {"texas", false, true, "TX"},    {"  Ontario", true, true, "Ontario"},
      {"TX", true, true, "Texas"},     {"Jalisco", false, true, "JAL"},
      {"Guam", false, false, "stale"}, {"Bavaria", false, false, "stale"},
      {"", false, false, "stale"},
  };
  for (const auto& c : cases) {
    std::string result = "stale";
    EXPECT_EQ(StandardizeStateName(c.text, c.fullName, result), c.ok) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
  }
}

struct StateCountryCase {
  std::string state, country;
  bool fullName;
  std::string stateResult, countryResult;
};

// An empty country is filled in from a recognised state, and a recognised country is rewritten to
// its standard spelling ("United States" to "USA", "Great Britain" to "UK"). A state is
// standardized only when it belongs to that country, so "Texas" under Canada stays "Texas".
TEST(NormalizeStateAndCountry, StateAndCountryAgree) {
  const StateCountryCase cases[] = {
      {"Ontario", "", false, "ON", "Canada"},
      {"Texas", "Canada", false, "Texas", "Canada"},
      {"Texas", "USA", true, "Texas", "USA"},
      {"Texas", "", false, "TX", "USA"},
      {"Bavaria", "Germany", false, "Bavaria", "Germany"},
      {"tx", "United States", false, "TX", "USA"},
      {"ON", "Canada", true, "Ontario", "Canada"},
      {"Jalisco", "Mexico", false, "JAL", "Mexico"},
      {"Kent", "Great Britain", false, "Kent", "UK"},
      {"Sonora", "MEXICO", false, "SON", "Mexico"},
      {"Texas", "Germany", false, "Texas", "Germany"},
      // The country is compared as the recogniser writes it, letter case included.
      {"Texas", "usa", false, "Texas", "usa"},
      {"", "", false, "", ""},
  };
  for (const StateCountryCase& c : cases) {
    SCOPED_TRACE(c.state + " / " + c.country);
    std::string state = "stale", country = "stale";
    NormalizeStateAndCountry(c.state, c.country, c.fullName, state, country);
    EXPECT_EQ(state, c.stateResult);
    EXPECT_EQ(country, c.countryResult);
  }
}

}  // namespace
