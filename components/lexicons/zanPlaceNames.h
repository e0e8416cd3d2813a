#pragma once
// The place-name lexicon: is a short text, as a whole, one of the known place names of two or
// more words (places in the United States and its territories, Puerto Rican developments,
// postal units, places abroad)? The contact parser asks it about pairs of adjacent words of a
// candidate person name and about the words just before a state or country, to tell a city
// from a name. Single-word places are not in the list.
//
// The list is compiled into the program (components/lexicons/data/PlaceNames.txt) as a trie in
// read-only data, so there is no start-up work; a test reads the text once, in place, folding
// A-Z as it goes, and stops at the first character no entry continues with.

#include <string_view>

// True when Text, with the letters A-Z taken as a-z (every other byte as it is, bytes above
// 127 included), equals one entry over its whole length. No trimming, no collapsing of
// spaces, no partial match; an empty text is false.
bool IsKnownPlaceName(std::string_view Text);
