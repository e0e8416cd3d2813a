#pragma once
// The English word lexicon: 9,204 ordinary English words and word forms that are not names of
// people. The person-name pass hands it every word of its text as the text writes it; a word
// found here is never taken into a person's name.
//
// A whole-word test that ignores the case of A-Z alone: an apostrophe, space, hyphen, question
// mark or byte above 127 matches only itself. Nothing is trimmed or stemmed. The word is read
// in place, at most 17 characters of it, with no allocation and no state; any thread may call
// it. The list is compiled into the program (components/lexicons/data/EnglishWords.txt).

#include <string_view>

bool IsCommonEnglishWord(std::string_view Word);
