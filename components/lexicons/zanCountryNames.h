#pragma once
// Country and region names: the countries and dependent territories, the US states and the
// federal district, the continents and world regions, and two nationality adjectives, in the
// older written forms that addresses and signatures carry ("st. helena", "zaire", "ussr").
// The names pass asks at every place where a word could begin whether a place name starts
// there, and skips the name by its length; the city check asks whether a pair of words is one
// listed name as a whole.
//
// The list is compiled into the program (components/lexicons/data/CountryNames.txt). The routine
// reads the text in place, allocates nothing and keeps no state.

#include <string_view>

// The length of the longest listed name that the text begins with at Pos (1-based, passed by
// value), 4 to 23; 0 when none begins there or Pos lies outside the text. Letters match in
// either case; every other byte only itself, so a byte above 127 never matches. No boundary
// test is made on either side: a name inside a word, or run on into more letters, still counts.
int MatchCountryNameAt(std::string_view Text, int Pos = 1);
