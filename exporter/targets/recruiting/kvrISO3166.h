#pragma once
// The REA export's country-key table: for each country index of MatchCountryName (1 to 235)
// the ISO 3166-1 alpha-2 code REA stores as a country key. Index 49 (Serbia and Montenegro)
// has none. The table is compiled from data/CountryKeyMap.txt, whose row number is the index.

#include <string>

// Entry I of the table, counted from 0 (its Index is I + 1; its Code empty for index 49);
// false for an I outside 0 to 234.
bool GetCountryKeyMapEntry(int I, int& Index, std::string& Code);
