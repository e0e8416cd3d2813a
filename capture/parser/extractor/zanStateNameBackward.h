#pragma once
// The backward state-name matcher of the address scanners: reads leftwards from a position
// for a written form of a US state or territory, a Canadian province or territory, a Mexican
// state or a country word that ends there. It knows the forms of the state table of
// zanContactStateScan and answers its rows.

#include <string_view>

// The row (1..111) of the longest form that ends at pos, compared from its last character
// leftwards, exactly and case-sensitively; 0 for none. pos beyond the end counts as the end
// of the text. When the character at pos is a letter or digit, a form counts only where it
// starts the text or no letter or digit stands before it. Hit: pos before the form (0 when it
// starts the text). Miss: pos before the run of letters and digits that ends at pos, or one
// back from the given pos. pos below 1 or an empty text gives 0 and leaves pos alone.
int MatchStateNameBackward(std::string_view text, int& pos);
