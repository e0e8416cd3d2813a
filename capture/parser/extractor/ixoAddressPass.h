#pragma once
// The postal-address pass of the field extractor: cuts MaskedText into short segments at every
// character that cannot stand in an address line, reads every window of five consecutive
// segments as a street line, a second line, a city, a state and a ZIP code, scores it with word
// tests and, for a five-digit ZIP, with the owner's ZIP-code table, and keeps every window that
// scores above 5. The best goes to Output.Address, all of them to OutputEx.Addresses (lowest
// score first), and each kept address is masked in MaskedText with the character 2 so that the
// names pass does not read street or city words as a name.
//
// Positions are 1-based. Errors of the ZIP-code table raise out of the pass; nothing else does.

#include <string>
#include <string_view>

class TixoParser;
class TixoZipCodeDataSet;

// The whole pass over Parser.MaskedText with Parser.DataSetZipcodes (which must be set).
void ExtractPostalAddresses(TixoParser& Parser);

// ---- The word tests of the pass ----

// The number of maximal runs of letters and digits.
int CountAlnumWords(std::string_view Text);
bool HasLetter(std::string_view Text);
bool HasDigit(std::string_view Text);
// The position of the first run of exactly two letters that is a US state code, else 0.
int FindStateCodeWord(std::string_view Text);
// The first word start (a letter after a non-letter) where a US state name begins, else 0.
// Nothing is tested after the name.
int FindStateNameStart(std::string_view Text);
// The first position after a non-letter, holding a letter or '#', where a unit designator
// ("#", apartment, box, post-office box and suite forms) begins, else 0.
int FindUnitDesignator(std::string_view Text);
// The first word start where a street suffix begins and ends at a non-letter, else 0.
int FindStreetSuffixWord(std::string_view Text);
// Whether some run of letters is a compass direction.
bool HasCompassWord(std::string_view Text);

// What the ZIP code tells: a Canadian postal code ("K1A 0B1") sets Country "Canada" and one
// point; a five-digit code with a record in Table sets Country "USA", adds 2 when the record's
// state is State, 2 more when it is the code of State's name, 4 when its city is City (all
// ignoring case) and 10 for the record, and State becomes the record's state. Anything else
// changes nothing. Table errors raise.
void CheckZipCode(TixoZipCodeDataSet& Table, const std::string& Zip, std::string& Country, int& Score,
                  const std::string& City, std::string& State);
