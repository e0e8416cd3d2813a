#pragma once
// Street-address lines: whether one line of captured text is the street part of an address (a
// house number and street, a post-office box or route, a suite, apartment, room or building
// line, a campus address, an address after an address label), with the line normalised on the
// way. The free-text parser tries it on candidate spans and their pieces; the table parser
// counts the cells of a column that pass.
//
// The four small word lists of the test (address keywords, building words, number words, unit
// designators) are compiled into the program from components/lexicons/data/. All routines are pure
// functions of their arguments; the character classes must be filled (InitFoundation) before
// the first call.

#include <string>
#include <string_view>

// Option bit of ParseStreetAddressLine: a line that ends in the word "house", "road", "park",
// "street" or "gardens" passes too.
inline constexpr int AcceptEndingWords = 1;

// Normalises Line in place (a leading comma blanked, blanks collapsed, one trailing comma
// dropped) and answers whether it is a street-address line. A line that begins with an address
// label ("Address:", "Street addr.") and has text after it is cut down to that text. A line
// that holds nothing but a telephone number ("555-1234", "(617) 555-1234") is no street line.
bool ParseStreetAddressLine(std::string& Line, int Options);

// ParseStreetAddressLine with AcceptEndingWords.
bool IsStreetAddressLine(std::string& Line);

// Whether the lower-cased Text begins with a number word ("one" to "nineteen", the tens).
bool StartsWithNumberWord(std::string_view Text);

// Whether some word of the lower-cased Text is a street-type word (code 1 or 2 of
// MatchStreetTypeBackward), tried from the last word to the first.
bool HasStreetTypeWord(std::string_view Text);

// The generated matchers of the test. Forward: the longest entry at Pos not followed by a letter
// or digit, its code and Pos after it; backward: the longest entry ending at Pos not preceded by
// one (entries that end in '.' or '#' excepted), its code and Pos before it. A miss answers 0
// and moves Pos past (back over) the word at Pos, or by one character.

// Lower case, at the start of a line. 1: box, drawer, route, suite, apartment and campus words
// ("p.o. box", "rte", "college of"); 2: address labels ("address:", "street addr.").
int MatchAddressKeyword(std::string_view Text, int& Pos);
// Lower case, backward: "bldg.", "building", "floor", "plaza", "station" (code 1).
int MatchBuildingWordBackward(std::string_view Text, int& Pos);
// Lower case. 1: one to nineteen; 2: the tens, twenty to ninety.
int MatchNumberWord(std::string_view Text, int& Pos);
int MatchNumberWordBackward(std::string_view Text, int& Pos);
// Backward, case-sensitive on the line as written: "#", "Apt", "Apt.", "Ste", "Suite", "Room",
// "Bldg." and the other capitalised unit words (code 1).
int MatchUnitDesignatorBackward(std::string_view Text, int& Pos);
