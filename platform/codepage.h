#pragma once
// Windows-1252 <-> UTF-8 at the edges of the program (widgets, clipboard, UTF-8 files and
// protocols). Inside, all text is single-byte Windows-1252.
//
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same value, as Windows itself does, so every byte round-trips.
// Characters Windows-1252 cannot hold, and malformed UTF-8, become "?".

#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

// Unicode code point of a Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char b);
// Windows-1252 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);
// The same from UTF-16 code units (a toolkit's strings), in one pass: a lone surrogate is one
// "?", a pair one character.
std::string Utf16ToCp1252(std::u16string_view text);
// Whether the text is well-formed UTF-8 (ASCII text is).
bool IsUtf8(std::string_view text);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace codepage
