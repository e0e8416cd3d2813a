#pragma once
// Letter case of Windows-1252 text as the user's locale sees it: besides A-Z, the accented
// letters of the code page change case too (é/É, š/Š, œ/Œ, ÿ/Ÿ ...). Used where names are
// matched "without regard to case" the way the platform's locale-aware comparisons did
// (ini sections and keys, XML attribute names); the ASCII-only rules of the character classes
// stay the default everywhere else.

#include <string>
#include <string_view>

unsigned char AnsiUpperChar(unsigned char c);
std::string AnsiUpperCase(std::string_view s);
// Equal after AnsiUpperChar of every byte.
bool AnsiSameText(std::string_view a, std::string_view b);

// ASCII-only case, for names the system itself defines (resource names, library file names,
// version sub-blocks, header names): A-Z only, every other byte as it is.
inline unsigned char AsciiLowerChar(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }
// s with A-Z lower-cased.
std::string AsciiLowerCase(std::string_view s);
// Equal after AsciiLowerChar of every byte.
bool AsciiSameText(std::string_view a, std::string_view b);
