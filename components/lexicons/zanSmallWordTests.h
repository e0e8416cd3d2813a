#pragma once
// Whole-word tests that keep capitalised words that are no part of a person's name out of
// one: the article "the", facility words ("Street", "Inc", "University"), date and time words
// and compass directions. Each is true only when the whole text equals an entry: nothing is
// trimmed, blanks are not merged, punctuation is not dropped. None copies or changes its
// argument.

#include <string_view>

// "the", in any letter case.
bool IsWordThe(std::string_view Word);
// A street or road word, company form, institution, venue or area ("street", "inc", "for
// sale"), in any letter case.
bool IsFacilityWord(std::string_view Word);
// A month or weekday name or abbreviation, or a time word ("noon", "yr"); lower case only,
// so the caller lower-cases the word.
bool IsDateOrTimeWord(std::string_view Word);
// One of the eight compass directions as a single word ("north", "southwest"); lower case
// only, so the caller lower-cases the word.
bool IsCompassDirection(std::string_view Word);
