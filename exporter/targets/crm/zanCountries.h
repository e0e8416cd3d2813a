#pragma once
// The country-name recogniser the export targets share. A country index is 1 to 235, the
// position of the country's ISO 3166-1 alpha-2 code in the alphabetical list of the 235 codes
// of the name table (AD = 1, ZW = 235), 0 for none; targets that keep a country table of their
// own index it by this number, so the numbering never changes.

#include <string_view>

// The index of the longest country name that starts at Pos (1-based, at least 1) and is not
// directly followed by a letter or digit, Pos then right behind it. Names compare byte for
// byte: a mixed-case name matches as written or in capitals, an abbreviation only as written.
// No match gives 0 and moves Pos past the run of letters and digits at Pos, or one on; a Pos
// beyond the end gives 0 and leaves it. Allocates nothing; any thread may call it.
int MatchCountryName(std::string_view Text, int& Pos);

// The highest country index, for targets that size a table of their own by it.
inline constexpr int CountryIndexCount = 235;
