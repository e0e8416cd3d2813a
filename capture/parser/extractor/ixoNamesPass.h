#pragma once
// The names pass of the field extractor: cuts a plain text into candidate words (ordinary
// English words, month names, and state codes or country names after a city left out),
// classifies the words and drops those that cannot be part of a name, builds and scores a
// candidate name from every list position, checks each accepted one against the text around it,
// a better overlapping candidate and the plausibility veto, and records it in the extractor's
// outputs and contact list. The outputs are only appended to.
//
// Positions are 1-based. The pass raises nothing of its own; an exception of the name library
// binding leaves it with the names recorded so far.

#include <string>
#include <string_view>

#include "capture/parser/extractor/ixoNameWords.h"

class TixoParser;

// Phase 1: the candidate words of Text, with their positions and separators (unclassified).
void ScanNameWords(TixoParser& Parser, std::string_view Text, TixoNameWordList& Words);
// Phase 2: classifies the words from the last to the first and removes those that cannot be
// part of a name; then the forced words.
void FilterNameWords(TixoParser& Parser, TixoNameWordList& Words);
// Phases 1 to 3 over Text: the names found are recorded in Parser's outputs.
void RecognizeNamesInText(TixoParser& Parser, const std::string& Text);
