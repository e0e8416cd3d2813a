#pragma once
// The street-type lexicon: the words and abbreviations that name the kind of a thoroughfare
// ("street", "st", "avenue", "blvd", "parkway" ...), read forward from a position or backward
// from one. The address-line test asks whether a line holds one anywhere; the free-text parser
// asks about the word after or before a position.
//
// Codes: 1 street type; 2 one of the unit designators the list also holds ("apt", "ste",
// "suite"). Entries are lower case and compared byte for byte, so callers pass lower-cased
// text. The list is compiled into the program (components/lexicons/data/StreetTypes.txt). Both
// routines read the text in place, allocate nothing and keep no state; the character classes
// must be filled (InitFoundation) before the first call.

#include <string_view>

// The longest entry that starts at Pos and is not followed by a letter or digit: its code, Pos
// after it. Miss: 0, Pos past the run of letters and digits at Pos, or one on. A Pos beyond the
// text gives 0 and stays.
int MatchStreetType(std::string_view Text, int& Pos);

// The longest entry that ends at Pos (clamped to the text) and is not preceded by a letter or
// digit: its code, Pos before it (0 when it begins the text). Miss: 0, Pos before the run of
// letters and digits that ends at Pos, or one back. A Pos below 1 gives 0 and stays.
int MatchStreetTypeBackward(std::string_view Text, int& Pos);
