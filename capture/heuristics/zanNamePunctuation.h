#pragma once
// Name punctuation and case: the periods after one-letter first and middle names and after a
// title abbreviation at the start of the name prefix, and the letter case of the six parts of
// a name record, as the user's settings ask. The capture program applies them each time it
// writes a contact into its table: SetNameCase with mode 0 when names are to be put into proper
// case, then FormatNamePeriods(true) when abbreviations are to carry periods.
//
// Letters are ASCII only; bytes above 127 are never letters and keep their value. The record
// is rewritten in place; nothing else is kept. The character classes must be filled
// (InitFoundation) before the first call.

#include <cstdint>
#include <string_view>

class TixoParserName;

// AddPeriods true: a First or Middle of one letter gets a period after it, and a Pre that
// begins with a title abbreviation without its period ("dr", "Prof", "LT rank") gets one
// right after it. AddPeriods false: a First or Middle of a letter and a period loses the
// period, and every period of Pre goes. Last, Post and Ancestor are never changed.
void FormatNamePeriods(TixoParserName& Name, bool AddPeriods);

// Mode 1: all six parts in lower case; mode 2: in upper case; any other mode: proper case
// (SetNameProperCase).
void SetNameCase(TixoParserName& Name, uint8_t Mode);

// Pre, First, Middle and Last by the proper-case rules of name words ("McDonald", "O'Neil",
// "Smith-Jones"); Post and Ancestor by those of suffixes ("III", "Jr.", credentials as
// written).
void SetNameProperCase(TixoParserName& Name);

// The title abbreviation that starts at Pos, in lower case: 1 for the word alone ("dr"), 2 for
// the word and its period ("dr."), Pos after it. When the character at Pos is a letter or
// digit the entry must not be followed by one ("dr.x" gives "dr"). Miss: 0, Pos past the run
// of letters and digits at Pos, or one on. A Pos beyond the text, or below 1, gives 0 and
// stays.
int MatchTitleAbbreviation(std::string_view Text, int& Pos);
