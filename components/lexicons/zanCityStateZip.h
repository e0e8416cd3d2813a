#pragma once
// The city and state of a North-American address: a line of running text that ends with a
// city and a state or province, and a table cell that holds a city, a state or province and a
// US ZIP code or Canadian postal code in one of the usual arrangements.
//
// States are the codes of the state table (components/base/zanContactStateScan): "MA", "ON",
// "JAL"; Quebec is "PQ" and Newfoundland "NF" there. Countries are "USA", "Canada" or
// "Mexico" as the state gives them, or the country word written in the cell.
//
// Texts are single-byte strings with 1-based positions. The routines read their arguments and
// fixed tables only and raise nothing, so any thread may call them; the character classes must
// be filled (InitFoundation) before the first call.

#include <string>
#include <string_view>

// One city group of an address.
struct TCityCluster {
  std::string City;
  std::string State;
  std::string PostalCode;
  std::string Country;
};

// In the stretch LineStart..Limit of Text, the first comma or space followed (after blanks) by
// a state, territory or province that ends the line (only blanks after it before a line break
// or Limit), with a city before the separator: the city's word when it begins its line, its
// two words when they do, a known multi-word city ("New York", "Salt Lake City"), or a
// beginning word such as "San" or "Fort" with the two words after it. A first word written
// short with a full stop ("St. Louis") belongs to the city.
// Cluster is cleared and gets City, State and Country (PostalCode stays empty); CityStart is
// the city's first position, StateEnd the position after the state. On False, Cluster.State,
// Cluster.Country and StateEnd may hold what a refused separator found; CityStart is written
// only on True.
bool ParseCityStateZipLine(std::string_view Text, int& CityStart, int& StateEnd,
                           TCityCluster& Cluster, int LineStart, int Limit);

// Splits one cell (or two neighbouring cells joined by a space) into city, state, ZIP code and
// country: "Boston, MA 02134", "Ottawa ON K1A0B1", "02134 MA, USA", "Springfield, IL",
// "Tijuana, Mexico". The code counts as the ZIP code only when nothing but a state and a
// country follows it; a Canadian code comes back as "K1A 0B1". The city is the run of letters,
// blanks and apostrophes before the state (or before the code, or at the end of the cell), of
// two letters at least; a hyphen between two letters ("Winston-Salem") and a first word
// written short with a full stop ("St. Louis") belong to it.
// The four strings are cleared first; true when a city, a state or a ZIP code was found
// ("Mexico" after a word counts as a state of its own: State stays empty).
// RestEnd gets the last position before everything found (-5 when only blanks stand there) and
// CityEnd the city's last position; either comes back 6 less than it went in when nothing was
// written to it. Callers of the table parser do not use them.
bool SplitCityStateZipCell(std::string_view Cell, std::string& City, std::string& State,
                           std::string& Zip, std::string& Country, int& RestEnd, int& CityEnd);

// Backward word list of multi-word US city names (code 2: "New York", "Salt Lake City") and of
// the words that begin such names (code 1: "San", "Fort", "Ft.", "New"), in exactly their
// written case. Hit: the code, Pos the position before the entry (0 when it starts the text).
// Miss: 0, Pos back past the run of letters and digits that ends at Pos, or by one character.
int MatchCityNameBackward(std::string_view Text, int& Pos);

// A postal code as FindStateAndZip delimits it, with a Canadian code written "K1A 0B1": when
// the code has two characters or more and begins with a capital, its first three characters, a
// space and its last three; any other code unchanged.
std::string FormatCanadianPostalCode(std::string_view Code);

// TAB, LF, CR, space, ',', '.' and ';'.
bool IsCellSeparator(unsigned char Ch);

// Past cell separators up to the end of the text.
void SkipCellSeparators(std::string_view Text, int& Pos);
