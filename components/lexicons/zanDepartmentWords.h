#pragma once
// Names of departments of an organisation in free text: a prefix that governs the words after
// it ("Department of Labor", "Office of ...") or a word that closes the words before it
// ("Marketing Department", "Sales Div."). Each entry matches as written and in capitals
// ("Departments of" only as written); "Office" alone is no entry.
//
// Positions are 1-based; a span is its first position and the position after it. Constant
// data only: any thread may call these routines.

#include <string_view>

// Codes of MatchDepartmentWord.
constexpr int dwPrefix = 1;  // "Department of": the name follows
constexpr int dwSuffix = 2;  // "Department": the name stands before it

// The longest entry at Position (forward word matcher, letter-or-digit boundary): its code and
// Position after it; on a miss 0 and Position past the run of letters and digits, or one on; a
// Position beyond the text gives 0 and stays.
int MatchDepartmentWord(std::string_view Text, int& Position);

// The phrase built on the first department word met word by word in From..Limit (Limit 0 =
// the length of the text), which must end within the span. It reaches back over letters and
// blanks to From or the first other character; after a prefix it goes on over letters and
// blanks, never past Limit. True gives PhraseStart and PhraseEnd.
bool FindDepartmentPhrase(std::string_view Text, int& PhraseStart, int& PhraseEnd, int From,
                          int Limit);
