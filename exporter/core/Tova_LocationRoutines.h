#pragma once
// Address parts fitted into products with strict address fields: the standard code or name of
// a US state, Canadian province or Mexican state; the leading word of a city written short
// (Saint, Fort, a compass word); a state and a country settled so that they agree. They rest
// on the foundation's recognition of states, provinces and countries.

#include <string>
#include <string_view>

// Options of ExpandCityPrefix.
constexpr unsigned cpoShortenPrefix = 1;  // "Saint Louis" -> "St. Louis", "North Platte" -> "N. Platte"

// The state or province at the start of text (after blanks, any case): its two-letter code,
// or its full name with fullName. False, result untouched, when there is none.
bool StandardizeStateName(std::string_view text, bool fullName, std::string& result);

// The city, proper-cased with properCase, trimmed, and with cpoShortenPrefix its leading
// Saint, Fort or compass word written short when a space follows it.
void ExpandCityPrefix(std::string_view city, bool properCase, unsigned options, std::string& result);

// The country as "USA", "Canada", "UK" or "Mexico" when it names one of them, else as given;
// the state as its code (its name with fullName) when it is a state or province of that
// country, or of any of the three when no country is given, which then becomes the state's
// country; otherwise the state as given.
void NormalizeStateAndCountry(std::string_view state, std::string_view country, bool fullName,
                              std::string& stateResult, std::string& countryResult);

// The leading word of a city name at pos: 1 Saint, 2 Fort, 3 a compass word, 0 for none; no
// letter or digit may follow it. Hit: pos after the word. Miss: pos past the run of letters
// and digits at pos, or one on.
int MatchCityPrefix(std::string_view text, int& pos);
