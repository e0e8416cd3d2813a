#pragma once
// Postal codes found by their shape: British postcodes, German codes written "D-" and five
// digits, Swiss codes "CH-" and four, Finnish codes "FIN-" (or "FIN ") and five, Australian
// postcodes (bare numbers, so only those of the list count) and, for the exporter's address
// statistics, Canadian postal codes. Every letter of a pattern is an upper-case ASCII letter
// compared exactly: "sw1a 1aa" is no postcode.
//
// A code starts a word: at the start of the text or after a space, TAB, CR or LF; a comma,
// bracket or hyphen directly before it hides it. Limit is the last position a test may
// examine (inclusive); 0 stands for the length of the text. Out values are written only on
// True. The tests read the text in place and never outside it; constant data only, so any
// thread may call them. The exporter program links the British and Canadian tests too.

#include <string_view>

// The format FindPostalCode reports.
enum PostalCodeFormat : int {
  pcfBritish = 0,
  pcfGerman = 1,
  pcfSwiss = 2,
  pcfFinnish = 3,
  pcfAustralian = 4,
};

// The first code that starts a word at FromPos..Limit: StartPos its first character, EndPos
// the position after it, Format its PostalCodeFormat. At one position the formats are tried
// in the order of PostalCodeFormat; the Canadian test is not among them.
bool FindPostalCode(std::string_view Text, int& StartPos, int& EndPos, int& Format, int FromPos,
                    int Limit);

// A9 9AA, A9X 9AA, AA9 9AA or AA9X 9AA (A an area letter, 9 a digit, X a capital or digit),
// exactly one space between the halves, no letter directly after (within Limit).
bool IsUKPostcodeAt(std::string_view Text, int Pos, int& EndPos, int Limit);

// 'D', then "-", " -", "- " or " - ", then five digits; no letter or digit directly after
// (within Limit).
bool IsGermanPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit);

// "CH", the same separators, four digits.
bool IsSwissPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit);

// "FIN", the same separators or a single space, five digits.
bool IsFinnishPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit);

// An entry of the Australian postcode list at Pos. Only its first three characters need lie
// within Limit; the entry must end the text or be followed by no letter or digit, wherever
// Limit lies.
bool IsAustralianPostcodeAt(std::string_view Text, int Pos, int& EndPos, int Limit);

// A9A 9A9 or A9A9A9 (any capital at a letter place), no letter or digit directly after
// (within Limit).
bool IsCanadianPostalCodeAt(std::string_view Text, int Pos, int& EndPos, int Limit);

// The area of a British postcode at Pos: one of the one-letter areas directly followed by a
// digit, or one of the two-letter areas directly followed by a digit. True moves Pos to the
// district digit; False leaves it.
bool MatchUKPostcodeArea(std::string_view Text, int& Pos);

// The Australian postcode list as a forward word matcher: 1 and Pos after the entry on a hit;
// on a miss 0 and Pos past the run of letters and digits at Pos, or one on; a Pos beyond the
// text gives 0 and stays.
int MatchAustralianPostcode(std::string_view Text, int& Pos);
