#pragma once
// The candidate builder and scorer of the names pass. From a start entry of the classified word
// list it walks at most eight entries, assembles them into a person name with a small state
// machine over name parts (prefix, first name, initial, middle name, last name, credential,
// generation suffix, and "Last, First" turned round), scores the candidate as the weighted
// average of its word values and applies the rejections the name settings switch on. Every
// value comes from the word records; nothing is looked up here.

#include <string>
#include <string_view>

#include "capture/parser/extractor/ixoNameWords.h"

class TixoParser;

// The bonus of a word whose first- and last-name frequencies add up to Sum: 85 above 600,000
// down to 45 above 1,000, none below. The row above 10,000 gives 75, more than the row above it.
int NameFrequencyBonus(long long Sum);

// Builds the candidate that starts at entry Index of Words. Name is empty when none was
// accepted; Score is the last weighted average; Index is where the walk stopped (rejected early:
// the start plus 1). The walk may clear IsArea and set IsOrdinaryWord in the records it passes.
void ScoreNameCandidate(const TixoParser& Parser, TixoNameWordList& Words, int& Index, std::string& Name,
                        int& Score);

// Whether two neighbouring words of Text (each of two or more name characters) are one known
// place or country name as a pair ("New York", "Costa Rica").
bool ContainsPlaceNamePair(const TixoParser& Parser, std::string_view Text);
