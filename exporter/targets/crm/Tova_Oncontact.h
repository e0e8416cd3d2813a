#pragma once
// The OnContact connector unit.

#include <string>
#include <string_view>

// ---- Country codes ----
// The OnContact target writes the country of an address as its ISO 3166-1 alpha-2 code; other
// targets turn names into codes the same way.

// The two capital letters of the code of a country index (1 to 235, see zanCountries.h); the
// empty string for any other value.
std::string CountryIndexToISOCode(int Index);
// The code of the country named at the start of Name, letter case and surrounding blanks
// aside; what follows the name is ignored unless a letter or digit joins it. Empty when no
// country is named there.
std::string CountryNameToISOCode(std::string_view Name);
// ---- end of country codes ----
