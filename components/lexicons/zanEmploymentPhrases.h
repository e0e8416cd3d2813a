#pragma once
// Cue words of the title and company finder: what stands between a name and its title
// (MatchCareerMovePhrase, weighed by the finder's gap scorers), what stands around a company
// name (MatchEmploymentPhrase, read by the company search) and the contact labels the finder
// blanks before its title search (MatchContactLabel).
//
// All three are forward matchers on the shared walker: the longest entry at Pos that ends on
// a word boundary (an entry that starts with a letter or digit must not run on into one) wins,
// its cue code is returned and Pos moves after it; on a miss 0, and Pos moves past the run of
// letters and digits at Pos, or one on; a Pos beyond the text gives 0 and stays. Entries are
// compared byte for byte in the letter case they are listed in. In the finder's texts the
// character 7 is a line break, and an entry of both phrase lists. Codes are multiples of 10.
// Nothing here allocates or keeps state; the character classes must be filled (InitFoundation).

#include <string_view>

// Copulas, career-move phrases ("has been appointed", "joined", "serves as") and punctuation:
// codes 10 to 260. Lower-case entries only; the scorers lower-case their gap first.
int MatchCareerMovePhrase(std::string_view Text, int& Pos);

// Legal forms ("Inc.", "LLC"), company words ("& Co."), organisation openers ("University Of"),
// employment and announcement phrases ("works for", "has hired"), prepositions, speech verbs,
// initials, single capitals and punctuation: codes 10 to 270.
int MatchEmploymentPhrase(std::string_view Text, int& Pos);

// Contact labels: 10 for ", contact" and "Contact:", 20 for "Phone:", 30 for "Address:".
int MatchContactLabel(std::string_view Text, int& Pos);
