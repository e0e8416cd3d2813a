#pragma once
// The city and region written before a German or Swiss postal code ("Zurich, ZH CH-8001"),
// read leftwards from the character before the code. No word list: a city or region word is a
// run of two or more ASCII letters that begins with a capital (inner capitals and words in
// capitals pass); a word other than the last may end in a capital and a full stop ("A. Zurich").
//
// Read from the left the shape is: a line break, or a line break or comma followed by blanks;
// the city's words; optional blanks, one comma, optional blanks; the region's words, the first
// after at least one blank; optional blanks, at most one comma, optional blanks; the code.
// Anything else (a digit, a hyphen, an apostrophe, a byte above 127, a second comma, a line
// break between region and code) rejects it.

#include <string_view>

// FromPos: the character before the postal code; LowPos: the lowest position the scan may
// read. True: CityStart/CityEnd and RegionStart/RegionEnd hold the two spans (end = the
// position after the last letter). False: no such shape; the out values may hold positions the
// scan wrote on its way and are not to be read. A line break at LowPos itself ends the city.
bool FindCityBeforePostalCode(std::string_view Text, int FromPos, int LowPos, int& CityStart,
                              int& CityEnd, int& RegionStart, int& RegionEnd);
