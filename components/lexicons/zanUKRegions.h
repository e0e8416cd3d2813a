#pragma once
// Names of the United Kingdom (or of England) and of English counties, as they stand next to
// a British postcode. Codes: 1 a county ("Kent", "Greater London", "Herts."), 2 the country
// ("UK", "U. K.", "Great Britain", "England"). Each name matches as written and in capitals;
// the abbreviations of the country only as written. Traditional county names only: no
// Scottish, Welsh or Northern Irish names, no "Devon", "Middlesex", "London" or "East Sussex".
//
// Both matchers walk one list and use the letter-or-digit boundary class; constant data only,
// so any thread may call them.

#include <string_view>

constexpr int ukrCounty = 1;
constexpr int ukrCountry = 2;

// Forward: Pos is the first character of the candidate. Hit: the code, Pos after the entry.
// Miss: 0, Pos past the run of letters and digits at Pos, or one on; a Pos beyond the text
// gives 0 and stays.
int MatchUKRegionName(std::string_view Text, int& Pos);

// Backward: Pos is the last character of the candidate (beyond the end: the last character of
// the text). Hit: the code, Pos before the entry (0 at the start of the text). Miss: 0, Pos
// before the run of letters and digits ending there, or one back from the position given; a
// Pos below 1 or an empty text gives 0 and stays.
int MatchUKRegionNameBackward(std::string_view Text, int& Pos);
