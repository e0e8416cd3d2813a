#pragma once
// Well-known company names that read like a person's name ("procter & gamble", "dean witter",
// "j.c. penney"), written in the list's short style: abbreviations with a period, "&" for "and",
// legal-form words left off. The names pass drops a candidate person name that equals one.
//
// The list is compiled into the program (components/lexicons/data/KnownCompanies.txt). The test
// reads the text in place, allocates nothing and keeps no state.

#include <string_view>

// True when the whole text, with A-Z taken as a-z, equals a listed name: nothing is trimmed,
// runs of spaces are not merged, punctuation must match as listed, and a byte above 127 matches
// nothing. The empty text gives false.
bool IsKnownCompanyName(std::string_view Text);
