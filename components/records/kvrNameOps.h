#pragma once
// Personal names: splitting a name written as one text into the six parts of a name record
// (honorific, first, middle, last, credential, generation suffix) and joining them back, the
// "Last, First" reordering, the word tests the split decides by, and the scanning matchers
// over running text that the contact-scanner lexicons call.
//
// Texts are single-byte Windows-1252 with 1-based positions. A letter is an ASCII letter as
// IsLetter answers; bytes above 127 are never letters.
//
// Both programs carry this unit with one behaviour; (capture) and (exporter) mark the routines
// only one of them has.

#include <string>
#include <string_view>

// ---- Word tests (letter case of A-Z ignored; the caller's text is never changed) ----

// One of the 19 honorifics written before a name ("dr", "mrs", "judge", ...), 2 to 8 characters.
bool IsHonorificWord(std::string_view Word);
// A credential written after a name ("phd", "m.d.", "rn-c", ...): 2 to 8 characters and, lower
// cased, one whole entry of code 1 or 2 of MatchCredentialWordAt. Suffixes such as "jr" and
// "esq" (code 3) are no credentials.
bool IsCredentialWord(std::string_view Word);
// One of the 7 generation suffixes ("jr", "sr", "ii", "iii", "iv", "v", "vi").
bool IsGenerationSuffixWord(std::string_view Word);
// A letter or '-': the characters of a name word.
bool IsNameWordChar(unsigned char Ch);
// Moves Pos back while Pos >= MinPos and Text[Pos] is a name-word character.
void SkipNameCharsBackward(std::string_view Text, int& Pos, int MinPos);

// ---- Name texts ----

// Rewrites "Last, First ..." as "First ... Last" when everything before the first comma is one
// name word starting the text and the word after it is no credential or generation suffix.
void ReorderLastCommaFirst(std::string& Text);
// Splits Text into the six parts; all six are emptied first. With KeepPeriods a part whose word
// was followed by a full stop keeps it ("Dr." rather than "Dr").
void SplitPersonNameEx(std::string_view Text, bool KeepPeriods, std::string& Pre,
                       std::string& First, std::string& Middle, std::string& Last,
                       std::string& Post, std::string& Ancestor);
// SplitPersonNameEx without the periods.
void SplitPersonName(std::string_view Text, std::string& Pre, std::string& First,
                     std::string& Middle, std::string& Last, std::string& Post,
                     std::string& Ancestor);
// SplitPersonName, with the credential and the generation suffix in one Suffix ("PhD Jr").
void SplitPersonNameWithSuffix(std::string_view Text, std::string& Pre, std::string& First,
                               std::string& Middle, std::string& Last, std::string& Suffix);
// The parts, each trimmed, empty ones left out, one space between: in the order Pre, First,
// Middle, Last, Ancestor, Post ("Dr John Smith Jr PhD").
std::string JoinPersonNameParts(std::string_view Pre, std::string_view First,
                                std::string_view Middle, std::string_view Last,
                                std::string_view Post, std::string_view Ancestor);
// JoinPersonNameParts with Suffix in the place of Post and no Ancestor.
std::string JoinPersonName(std::string_view Pre, std::string_view First, std::string_view Middle,
                           std::string_view Last, std::string_view Suffix);
// (exporter) The upper-cased first letters of First, Middle and Last ("dr john paul smith"
// gives "JPS").
std::string GetNameInitials(std::string_view Text);

// ---- Scanning matchers over running text ----
// Entries are lower case and compared byte for byte. Forward: Pos is the first character to
// look at; backward: the last. On a hit the code of the longest accepted entry, and Pos moves
// past it; on a miss 0, and Pos moves past the run of letters and digits at Pos or by one byte.

// (capture) Honorifics before a name ("dr.", "prof", "sgt", ...): code 1.
int MatchHonorificWordAt(std::string_view Text, int& Pos);
// (capture) The same entries, read leftwards from Pos.
int MatchHonorificWordBackward(std::string_view Text, int& Pos);

// Codes of MatchCredentialWordAt.
constexpr int cwCredential = 1;             // letters only: "md", "phd", "cpa"
constexpr int cwPunctuatedCredential = 2;   // "m.d.", "ph. d", "rn-c", "rd, csp"
constexpr int cwSuffix = 3;                 // "jr.", "esq", "iii"

// Credentials and suffixes written after a name.
int MatchCredentialWordAt(std::string_view Text, int& Pos);
