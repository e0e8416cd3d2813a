#pragma once
// Pieces of finding telephone numbers in free text: the phone labels written next to a number
// ("fax", "mobile", "h", "tel.", ...) with the kind each names, the extension written after a
// number ('x 12', 'ext. 12'), and the test for a country prefix in front of a number's text.
// Positions are 1-based; a limit is inclusive and the position after it is an end marker.
// Nothing reads outside the text and nothing raises.

#include <cstdint>
#include <string_view>

// Code 1 to 7 of the phone label at pos (word-bounded), pos after it; 0 when none.
int MatchPhoneLabelAt(std::string_view text, int& pos);
// The same vocabulary read backwards, the label's last character at pos; pos before it.
int MatchPhoneLabelBackward(std::string_view text, int& pos);
// The phone kind a label code stands for.
uint8_t PhoneLabelKind(int code);

// Moves pos (at the end of a number) past an extension such as 'x 12' or 'ext. 12'; pos stays
// when there is none.
void SkipPhoneExtension(std::string_view text, int& pos, int limit);

// True when code stands at the front of numberText, or only blanks or a '+' precede it.
bool HasCountryPrefix(std::string_view numberText, std::string_view code);
