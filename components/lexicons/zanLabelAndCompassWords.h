#pragma once
// Two backward matchers of the free-text parser that look at what stands just before a
// position: the label "Contact" before a person's name, and a compass word at the end of the
// street part of an address line.
//
// Both read an entry from its last character, at Pos (a Pos beyond the text counts as the
// last character). Hit: the entry's code, Pos on the character before the entry (0 when it
// starts the text). An entry that ends in a letter needs the start of the text or a character
// that is no letter or digit before it; one that ends in a period or colon needs nothing.
// Miss: 0, Pos before the run of letters and digits that ends at Pos, or one back. A Pos
// below 1 or an empty text gives 0 and leaves Pos. Nothing is allocated; the character
// classes must be filled (InitFoundation).

#include <string_view>

// 1 for "Contact", "contact" or "CONTACT", with or without a colon right after it; no other
// letter case matches.
int MatchContactLabelBackward(std::string_view Text, int& Pos);

// Directions of MatchCompassWordBackward.
constexpr int cdNorth = 1;
constexpr int cdSouth = 2;
constexpr int cdWest = 3;
constexpr int cdEast = 4;
constexpr int cdNortheast = 5;
constexpr int cdSoutheast = 6;
constexpr int cdSouthwest = 7;
constexpr int cdNorthwest = 8;

// The direction of the compass word or abbreviation ("north", "no.", "n. e.", "sw") that ends
// at Pos of the lower-cased text; capitals never match.
int MatchCompassWordBackward(std::string_view Text, int& Pos);
