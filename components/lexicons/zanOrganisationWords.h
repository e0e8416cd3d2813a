#pragma once
// Organisation words: the legal forms ("Inc.", "LLC", "& Associates"), kinds of organisation
// ("Group", "International"), lines of business ("Consulting", "Staffing") and institution
// prefixes ("College of") that tell a company or institution from a person's name. The table
// parser asks whether a cell reads like a company; the person-name test asks about the words
// after a candidate name.
//
// Codes: 1 institution prefix, a head word with the preposition after it; 2 legal form or
// firm word; 3 kind of organisation; 4 line of business. Each entry matches in its written
// form and in all upper case, byte for byte, so callers pass the text as written.
//
// The boundary class of both matchers is IsScannerWordChar: letters, digits and '&', so that
// "& Co" must not run on into a word ("& Coffee") and a miss skips "AT&T" as one word. The
// list is compiled into the program (components/lexicons/data/OrganisationWords.txt). All four
// routines read the text in place, allocate nothing and keep no state; the character tables
// must be filled (InitFoundation) before the first call.

#include <string_view>

// The longest entry that starts at Position: its code, Position after it. An entry that starts
// with a word character must not be followed by one. Miss: 0, Position past the run of word
// characters at Position, or one on. A Position beyond the text gives 0 and stays.
int MatchOrganisationWord(std::string_view Text, int& Position);

// The longest entry that ends at Position (clamped to the text): its code, Position before it
// (0 when it begins the text). An entry that ends with a word character must not be preceded
// by one. Miss: 0, Position before the run of word characters that ends there, or one back
// from the Position given. A Position below 1 gives 0 and stays.
int MatchOrganisationWordBackward(std::string_view Text, int& Position);

// Whether a table cell reads like an organisation name: it begins with an institution prefix,
// ends with an organisation word of codes 2 to 4 (a closing group of letters only, such as
// "(USA)", is passed over), or holds a word of mixed case ("eBay") among its first five
// word-case tokens. The table parser passes trimmed, non-empty cells.
bool LooksLikeOrganisationName(std::string_view Text);

// Whether a legal form or firm word (code 2) ends at Position.
bool EndsWithOrganisationWordAt(std::string_view Text, int Position);
