#pragma once
// The 50 US states and the District of Columbia: whether a word is a state's name or its
// two-letter code, and conversions between the two. The person-name pass scores down words
// that are states; the address pass finds the state of a line and fills both state fields.
//
// One fixed table of 51 rows (code, name as USPS Publication 28 gives them), compiled into the
// program from components/lexicons/data/USStateRows.txt, with its names and codes as word lists.
// No territory, armed-forces code, province or other abbreviation is in it. Every routine
// ignores the case of A-Z (only), reads its argument in place and keeps no state.

#include <string>
#include <string_view>

// Whether Word as a whole is a state's name ("New York", "district of columbia"; one blank
// between words, nothing trimmed).
bool IsUSStateName(std::string_view Word);

// Whether Word as a whole is a state's two-letter code ("TX", "dc").
bool IsUSStateCode(std::string_view Word);

// The name of the state whose code Code is ("ny" gives "New York", "DC" "District of
// Columbia": each word capitalised but "of"), or the empty string.
std::string StateCodeToName(std::string_view Code);

// The upper-case code of the state whose name Text begins with, whatever follows the name
// ("Kansas City" gives "KS"), or the empty string. Nothing is skipped before the name.
std::string StateNameToCode(std::string_view Text);
