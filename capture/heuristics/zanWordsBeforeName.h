#pragma once
// Words that precede a name: read leftwards from the last character before a candidate person
// name, the words that can mark it as no person. Code 1: a lead-in that marks no person
// (a preposition with "a" or "an", "the", a number word, a compass word, an institution word
// such as "University of"); code 2: a preposition alone, which rules out a name written
// "Last, First" after it.
//
// Entries are ASCII letters with one blank between words, matched byte for byte in the case
// forms the list holds (lower case, a capital first letter, upper case, as each group has
// them). The list is compiled into the program (capture/heuristics/data/WordsBeforeName.txt,
// written by tools/data/wordsbeforename). The routine reads the text in place, allocates
// nothing and keeps no state; the character classes must be filled (InitFoundation) before
// the first call.

#include <string_view>

// The longest entry that ends at Pos (a Pos beyond the text is taken as its length) and, when
// the character there is a letter or digit, is not preceded by one: its code, Pos before it (0
// when it begins the text). What stands right of Pos is never read. Miss: 0, Pos before the run
// of letters and digits that ends at the (clamped) Pos, or one back from it. A Pos below 1, or
// an empty text, gives 0 and stays.
int MatchWordBeforeName(std::string_view Text, int& Pos);
