#pragma once
// North-American place names: the US states, Canada with its provinces and territories, and
// cities of the United States, Puerto Rico and Canada. The title and company finder uses them
// to keep place names out of company names: a possessive place name in front of a company
// name is passed over, a place name after "'s" ends a company name, and a candidate that is
// nothing but a place name is dropped.
//
// The list is compiled into the program (components/lexicons/data/NorthAmericanPlaces.txt). Each
// name is held in its usual capitalisation only ("Boston", "McAllen", "St. Louis"), so
// "boston" and "BOSTON" are no entries. Both routines read the text in place, allocate nothing
// and keep no state; the character classes must be filled (InitFoundation) before the first
// call.

#include <string_view>

// The code of every entry.
inline constexpr int NorthAmericanPlaceCode = 10;

// The longest entry that starts at Pos and does not run on into a letter or digit: 10, Pos
// after it. Miss: 0, Pos past the run of letters and digits at Pos, or one on. A Pos beyond
// the text gives 0 and stays.
int MatchNorthAmericanPlace(std::string_view Text, int& Pos);

// True when Text begins with an entry and after it holds only spaces and at most one further
// last character of any kind ("Boston", "Boston  ", "Boston." and "Boston x" are names;
// "Boston xy" and "  Boston" are not).
bool IsNorthAmericanPlaceName(std::string_view Text);
