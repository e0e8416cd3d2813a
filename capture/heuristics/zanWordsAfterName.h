#pragma once
// Words that follow a name: the words and phrases which, right after a candidate person name,
// show that the candidate is part of an organisation name ("and Sons", "University",
// "Construction"), of a title phrase ("Professor of") or of a street address ("Road", "St.").
// The person-name test asks about the first non-blank character after a candidate.
//
// Codes: 1 organisation word; 2 title phrase; 3 street word. Each entry matches in its written
// form and in all upper case ("& affiliates" also in lower case), byte for byte. The list is
// compiled into the program (capture/heuristics/data/WordsAfterName.txt). The routine reads the
// text in place, allocates nothing and keeps no state; the character classes must be filled
// (InitFoundation) before the first call.

#include <string_view>

// The longest entry that starts at Pos: its code, Pos after it. When the character at Pos is a
// letter or digit, an entry must not be followed by one, also after an entry that ends in a
// period ("Rd."); an entry that starts with '&' is accepted whatever follows. Miss: 0, Pos past
// the run of letters and digits at Pos, or one on. A Pos beyond the text, or below 1, gives 0
// and stays.
int MatchWordAfterName(std::string_view Text, int& Pos);
