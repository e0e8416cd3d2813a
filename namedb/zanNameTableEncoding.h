#pragma once
// Name keys of the name database: a lower-case name as a short string of codes 1..127, in which
// the frequent letter pairs of the pair table are packed into single codes.

#include <string>

// The most codes a key can have.
inline constexpr int NameTableKeyMaxCodes = 30;

// True with Key set when Name encodes to 1..30 codes; false otherwise, Key untouched. Only the
// letters a-z, space, hyphen and apostrophe encode; anything else fails the encoding.
bool EncodeNameTableKey(const std::string& Name, std::string& Key);
