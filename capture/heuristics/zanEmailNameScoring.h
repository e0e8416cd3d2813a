#pragma once
// E-mail-versus-name scoring: of two e-mail addresses met for one contact, which fits the
// contact's person name better. Only the local parts (the text before the first "@", or the
// whole address without one) are judged, letter case ignored, by tests in a fixed order: the
// full last name, the full first name, then, by which of the two were found, the middle initial
// next to them, the initial of the missing part next to the part found, or patterns of initials
// alone with the first four letters of the last name as the last tie-breaker. The first test
// that tells the two apart decides.
//
// Plain functions of their arguments: nothing is kept, raised or changed.

#include <string_view>

class TixoParserName;

// -1 when Email1 fits Name better, 1 when Email2 does, 0 when no test tells them apart. Only
// First, Middle and Last of Name are read.
int CompareEmailsForName(std::string_view Email1, std::string_view Email2,
                         const TixoParserName& Name);

// The same with the name parts given one by one, in any case.
int CompareEmailsForNameParts(std::string_view Email1, std::string_view Email2,
                              std::string_view First, std::string_view Middle,
                              std::string_view Last);

// The comparison proper, on lower-cased local parts and name parts. An empty name part stands
// as a space wherever its initial is compared.
int CompareLocalPartsForName(std::string_view Local1, std::string_view Local2,
                             std::string_view First, std::string_view Middle,
                             std::string_view Last);

// Where a test found its part: -1 when only in the first local part (P1 > 0, P2 = 0), 1 when
// only in the second (P1 <= 0, P2 > 0), 0 otherwise.
int ComparePresence(int P1, int P2);

// 0 to 4: how well the start of Local reads as initials. Three characters exactly FI MI LI
// give 4, FI ? LI 3; two exactly FI LI 3; longer parts that begin FI MI LI 2, FI ? LI or
// FI LI ? (not LI) 1; anything else 0. Nothing after the third character is read.
int InitialsPatternScore(std::string_view Local, char FI, char MI, char LI);

// '.' and '_' separate the words of a local part; a hyphen does not.
bool IsLocalPartSeparator(char C);
