#pragma once
// Letter case of short captured texts that arrive in all capitals or all small letters:
// organisation-style texts (company names, street lines), place-style texts (city names) and
// the separate parts of a personal name. Every routine accepts any text, never fails and
// returns a new string no longer than its input; only the ASCII letters change case.

#include <string>
#include <string_view>

// Proper case with the fixed vocabulary: acronyms in capitals ("v.p." gives "VP"), minor words
// in small letters unless they start or end the text, runs of spaces and tabs made one space,
// outer blanks dropped.
std::string NormalizeWordCase(std::string_view text);

// Proper case for place names: the first letter of each word capitalised, the particles in
// small letters once a word has been capitalised, blanks collapsed as NormalizeWordCase does.
std::string ProperCaseWords(std::string_view text);

// One part of a personal name: "Mc", "Di"/"De"/"Du" with an inner capital, "D'" and "O'".
std::string ProperCaseNameWord(std::string_view part);
std::string ProperCaseNamePrefix(std::string_view part);
std::string ProperCaseFirstName(std::string_view part);
std::string ProperCaseMiddleName(std::string_view part);
std::string ProperCaseLastName(std::string_view part);

// A suffix or generation part: "I" to "IV" in capitals, "Sr" and "Jr"; anything else as given.
std::string ProperCaseNameSuffix(std::string_view part);

// The vocabulary of NormalizeWordCase at pos, over a lower-cased text: 1 or 2 for an acronym,
// 3 for a minor word, 0 for none. pos moves past the entry, or on a miss past the run of
// letters and digits at pos, or one on; a pos past the end gives 0 and stays.
int MatchFixedCaseWord(std::string_view text, int& pos);

// The particles of ProperCaseWords at pos, over a lower-cased text: 1 or 0; pos moves as with
// MatchFixedCaseWord.
int MatchMinorWord(std::string_view text, int& pos);
