#pragma once
// North-American postal codes in captured text: the US state a ZIP code belongs to, the
// scanner that finds the next US ZIP code or Canadian postal code in a stretch of text, and
// the backward list of US state and Canadian province names that confirms a Canadian code.
//
// Texts are single-byte strings with 1-based positions. Every routine reads its arguments and
// tables fixed at build time only, allocates nothing on the scanning path and raises nothing,
// so any thread may call any of them; the character classes must be filled (InitFoundation)
// before the first call.

#include <string>
#include <string_view>

// The USPS code of the state that owns the ZIP text's three-digit prefix ("02134" -> "MA"),
// or empty. The text needs at least four characters, the first three digits; nothing after
// the third is looked at, so "1234" gives "NY" and "123" nothing.
std::string StateFromZipCode(std::string_view Zip);

// The first US ZIP code (five digits, optionally '-' and four more) or Canadian postal code
// (letter, digit, letter, an optional space or '-', digit, letter, digit; capitals only) in
// FromPos..Limit (Limit inclusive, 0 for the whole text). A ZIP code counts by its shape: no
// letter or digit on either side, not after "Box", not a Finnish "FIN-" code. A Canadian code
// counts only where a US state or Canadian province name or abbreviation stands before it,
// possibly with "Canada", a comma, a closing bracket or one line break between them.
// True: StartPos is the code's first character, EndPos the position after it (the span is
// the code alone). A code whose first digit stands at position 6 or earlier is never
// reported: callers that test a short piece of text put six spaces before it.
// False leaves StartPos and EndPos alone, except that a five-digit group turned down only by
// the box or Finnish test has written them.
bool FindStateAndZip(std::string_view Text, int& StartPos, int& EndPos, int FromPos, int Limit);

// Backward word list of US state and Canadian province names, codes and dotted
// abbreviations, in exactly their written case: 10 when one ends at Pos (Pos then the
// position before it, 0 when it starts the text), else 0 with Pos moved back past the run of
// letters and digits that ends at Pos, or by one character.
int MatchStateOrProvinceBackward(std::string_view Text, int& Pos);

// Back over commas while Pos >= Limit.
void SkipCommasBackward(std::string_view Text, int& Pos, int Limit);
