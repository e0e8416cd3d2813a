#pragma once
// The word classifier of the names pass: which name parts a candidate word can be (prefix,
// first name, last name, credential, generation suffix), how frequent it is as a first and as
// a last name, whether it is also an ordinary word or a place, and its fixed score. Answers
// come from the name word tests, the date, direction and street-suffix words and the name
// database through the extractor's lookup; hyphenated and particle compounds are classified
// from their parts. A short built-in list forces a few words to count as names.
//
// Positions are 1-based; letters are A-Z and a-z only. A lookup may raise what the name library
// binding raises.

#include <string>
#include <string_view>
#include <vector>

#include "components/records/ixoParserTypes.h"

class TixoParser;

// One entry of the names pass's word list: the word and its record.
struct TixoNameWord {
  std::string Text;
  TixoNameDetails Details;
  // The last name of a signature's name line that the name database does not know (the names
  // pass marks it): the classifier counts it as a last name.
  bool SignatureSurname = false;
};
using TixoNameWordList = std::vector<TixoNameWord>;

// The frequency a name-database class stands for: n up to 32 is n, 33 is 1, from 34 on
// 2^(n-33) with the exponent capped at 30. Class 0 is no name.
int NameFrequencyValue(int Class);

// A plain word.
void ClassifyNameWord(const TixoParser& Parser, std::string_view Word, TixoNameDetails& Details);
// A word with an inner hyphen, from its halves: false (record untouched) when there is none.
bool ClassifyHyphenatedNameWord(const TixoParser& Parser, std::string_view Word, TixoNameDetails& Details);
// A particle joined to a name ("van Berg"), from the part after the last space: false (record
// untouched) when there is no inner space. The compound is at most a last name.
bool ClassifyParticleNameWord(const TixoParser& Parser, std::string_view Word, TixoNameDetails& Details);
// The order of the names pass: hyphenated, else particle, else plain; a signature's surname is
// a last name besides.
void ClassifyNameEntry(const TixoParser& Parser, TixoNameWord& Entry);

// 1 for a forced first name, 2 for a forced last name starting at Pos (Pos moves past it);
// 0 with Pos unchanged.
int MatchForcedNameWord(std::string_view Text, int& Pos);
// Gives every forced word of the list its name part and clears its side flags.
void ApplyForcedNameWords(TixoNameWordList& Words);
// Ordinary-word, place, date, direction, street, state and common-word flags all false.
void ClearNameWordSideFlags(TixoNameDetails& Details);
