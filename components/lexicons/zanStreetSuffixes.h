#pragma once
// Street suffixes and unit designators of the name and address passes: whether a word is a
// postal street suffix ("street", "ave", "blvd"), and how long the street suffix or the unit
// designator or post-office-box marker ("apt", "suite", "#", "p.o", "box") is that a text
// begins with.
//
// The suffixes are the street suffix table of USPS Publication 28 in lower case (542 forms);
// the designators a list of their own. Both are compiled into the program from
// components/lexicons/data/. The routines read their argument in place, allocate nothing and keep
// no state.

#include <string_view>

// Whether Word as a whole is a street suffix. Word is compared as it stands: callers pass it
// lower-cased, and a capital never matches.
bool IsStreetSuffix(std::string_view Word);

// The length of the longest street suffix that Text begins with, ignoring the case of A-Z, or
// 0: 2 to 10. What follows the suffix is not looked at; the caller checks the word boundary.
int MatchStreetSuffixPrefix(std::string_view Text);

// The length of the longest unit designator or post-office-box marker that Text begins with,
// ignoring the case of A-Z, or 0. What follows it is not looked at.
int MatchUnitDesignatorPrefix(std::string_view Text);
