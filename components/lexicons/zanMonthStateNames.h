#pragma once
// Month words of dates and the US state name at the start of a text, for the names pass and
// the address pass of the field extractor.

#include <string_view>

// Whether the whole text is a month name in full or as its three-letter abbreviation (and the
// misspellings "arpil", "feburary", "febrrary", "febuuary"), letters in any case. No period,
// no blank, no "sept".
bool IsMonthName(std::string_view Text);

// The length of the name of a US state or of the District of Columbia that the text begins
// with, letters in any case ("Texas, 75001" gives 5, "district of columbia" 20); 0 when it
// begins with none. Nothing is tested after the name and nothing before it is skipped; one
// blank stands between the words of a name. The caller's text is not changed.
int MatchUSStateNamePrefix(std::string_view Text);
