#pragma once
// Place names that begin with "saint" (also "st" and "st."), "la" or "fort" (also "ft", "ft."
// and "ft." joined to the name), read backwards from the end of a candidate city. The city
// finder of the free-text parser calls it at the last character of a city candidate in front
// of a state and ZIP code or a UK postcode, on its lower-cased copy of the text.
//
// The list is compiled into the program (components/lexicons/data/PrefixedPlaceNames.txt). The
// matcher reads the text in place, allocates nothing and keeps no state; the character classes
// must be filled (InitFoundation) before the first call.

#include <string_view>

// Prefix families, the codes of the entries.
enum : int {
  ppSaint = 1,
  ppLa = 2,
  ppFort = 3,
};

// The entry that ends at Pos (beyond the text: at its last character) and has no letter or
// digit directly before it: its family code, Pos the index just before the entry (0 when it
// starts the text). Miss: 0, Pos before the run of letters and digits that ends at Pos, or one
// back when Pos is on another character. A Pos below 1 or an empty text gives 0 and leaves
// Pos. Entries are lower case and compared byte for byte. No entry is the tail of another, so
// at most one can end at a position.
int MatchPrefixedPlaceNameBackward(std::string_view Text, int& Pos);
