#pragma once
// The two common-word lists of the person-name pass. The pass tests the words of a candidate
// name of two or more characters against both and keeps the answers as flags of the word; its
// name settings decide whether a candidate holding such words is dropped.
//
// Both are whole-word tests that ignore the case of A-Z alone (every other byte, accented
// letters included, must match as it is), trim nothing and stem nothing. They read the word in
// place, allocate nothing and keep no state; any thread may call them. The lists are compiled
// into the program (components/lexicons/data/CommonWords100.txt and CommonWords1000.txt).

#include <string_view>

// One of the 83 very frequent words, or "phone", "fax", "web" or "resume".
bool IsCommonWord100(std::string_view Word);

// One of the 997 everyday words (base forms, 2 to 11 letters).
bool IsCommonWord1000(std::string_view Word);
