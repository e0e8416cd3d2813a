#pragma once
// Sentences of ordinary English prose in captured text, so that the parser can set them
// aside as no contact data. A sentence is found from one of the phrases typical of running
// prose ("you will", "has been", "Do not" ...; MatchEnglishPhrase) and widened to the run of
// letters, blanks, commas and apostrophes around it (forwards also hyphens), which must end in
// '.', '!' or '?'. A full stop directly followed by a small 'c' (".com") stays inside it.
// Digits, colons, line feeds and other characters break a sentence.

#include <string_view>

// The first sentence whose phrase starts before Limit (0 = the length of the text), searched
// from From. True: SentenceStart and SentenceEnd (the position after its end character). The
// sentence begins after '.', '!', '?', '(' or CR, or reaches back to From, whatever stands
// there; it keeps the blanks after the previous sentence's end. False: the out positions
// carry no meaning.
bool FindEnglishSentence(std::string_view Text, int& SentenceStart, int& SentenceEnd, int From,
                         int Limit);
