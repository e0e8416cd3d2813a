#pragma once
// Windows-1252 text folded to ASCII for targets that take nothing else: accented Latin letters
// become their base letter, typographic quotes, dashes and a few signs their ASCII look-alikes
// (0x91 and 0x92 an apostrophe, 0x96 and 0x97 '-', 0xA0 a space), bytes below 0x80 stay as
// they are, and every other byte becomes '*' or, with DropUnmapped, is left out.

#include <string>
#include <string_view>

// Result receives the folded text, never longer than Text.
void FoldToAscii(std::string_view Text, bool DropUnmapped, std::string& Result);
