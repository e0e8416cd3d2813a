#pragma once
// Phrases typical of running English prose ("you will", "has been", "do not"): where one
// begins, the sentence finder of the free-text parser looks for a sentence of prose, which is
// then no longer read as contact data.

#include <string_view>

// Forward matcher: 1 when one of the phrases starts at Pos (the longest that ends on a word
// boundary), Pos after it. Miss: 0, Pos past the run of letters and digits at Pos, or one on,
// so a caller may call it at every character that is not a blank. A Pos beyond the text gives
// 0 and stays. Compared byte for byte; only some phrases have a capitalised form ("You will",
// but not "You have"). Allocates nothing; the character classes must be filled.
int MatchEnglishPhrase(std::string_view Text, int& Pos);
