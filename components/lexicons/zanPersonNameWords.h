#pragma once
// The parsers' entry points to the word tests of the personal-name operations
// (components/records/kvrNameOps): the honorific and credential matchers over running text, and
// the whole-word questions of the person-name recogniser. Each hands its arguments to the
// name operation unchanged and answers as it does; the word lists live there.

#include <string_view>

// MatchHonorificWordAt: an honorific or rank ("dr.", "sgt") starting at Pos, code 1.
int MatchHonorificAt(std::string_view Text, int& Pos);
// MatchHonorificWordBackward: the same entries, ending at Pos.
int MatchHonorificBefore(std::string_view Text, int& Pos);
// MatchCredentialWordAt: a credential (1 plain, 2 dotted or compound) or a generation or legal
// suffix (3) starting at Pos.
int MatchCredentialAt(std::string_view Text, int& Pos);

// IsHonorificWord: one of the honorifics written before a name ("dr", "judge"), any case.
bool IsNamePrefixWord(std::string_view Word);
// IsCredentialWord: a credential written after a name ("phd", "m.d."), any case.
bool IsNameCredentialWord(std::string_view Word);
// IsGenerationSuffixWord: a generation suffix ("jr", "iii"), any case.
bool IsNameSuffixWord(std::string_view Word);
