#pragma once
// Names and phrases that look like a person's name in a document (two to four capitalised words
// in a row) but name no person to capture: firms and brands, places, institutions, works and
// events, capitalised phrases of headings and listings, words of page markup, foreign phrases,
// and a few personal names that must never be captured. The names pass drops a candidate
// person name that equals one, exactly as it composed it (runs of neighbouring list items and
// doubled spaces included).
//
// The list is compiled into the program (components/lexicons/data/NonPersonNouns.txt). The test
// reads the text in place, allocates nothing and keeps no state.

#include <string_view>

// True when the whole text, with A-Z taken as a-z, equals a listed phrase: nothing is trimmed,
// runs of spaces are not merged, punctuation must match as listed, and a byte above 127 matches
// nothing. The empty text gives false.
bool IsNonPersonProperNoun(std::string_view Text);
