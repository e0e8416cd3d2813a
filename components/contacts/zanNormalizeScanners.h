#pragma once
// The word matchers of the field normalisers, one fixed list each: company-name words (read
// forward and backward over one list, so both give the same ids), city words, street-line
// words and the three job-title lists (title words, the coarser word classes read when the
// department is moved, and the words that keep a fixed case in a proper-cased title).
//
// Every matcher takes a lower-cased text (ASCII letters lowered; entries are compared byte for
// byte) and a 1-based position, and answers the id of the longest entry found there, 0 for
// none. When the character at the position is a letter or digit, an entry counts only where
// the character beyond it is none (or the text ends); an entry that starts (forward) or ends
// (backward) with another character, such as "&" or "& co", has no such rule.
//
// Forward: a position past the end gives 0 and stays. A hit moves the position past the
// entry; a miss moves it past the run of letters and digits that starts there, or one on.
// Backward: the position is the last character of the entry; beyond the end it counts as the
// last character, below 1 it gives 0. A hit moves it before the entry (0 when the entry starts
// the text); a miss moves it before the run of letters and digits that ends there, or one back.

#include <string_view>

// Ids of the company-name words.
enum TCompanyWordId : int {
  cwThe = 1,
  cwCommaThe = 2,
  cwA = 3,
  cwCommaA = 4,
  cwAnd = 5,
  cwInc = 6,
  cwCo = 7,
  cwAndCo = 8,
  cwLLC = 9,
  cwLLP = 10,
  cwCorp = 11,
  cwIntl = 12,
  cwLtd = 13,
  cwGmbH = 14,
  cwAssociates = 15,
  cwAndAssociates = 16,
  cwAssociation = 17,
  cwServices = 18,
  cwGroup = 19,
  cwFirst = 20,
  cwSecond = 21,
  cwThird = 22,
  cwFourth = 23,
  cwFifth = 24,
  cwSaint = 25,
  cwNorth = 26,
  cwSouth = 27,
  cwEast = 28,
  cwWest = 29,
  cwAKA = 30,
};

// Ids of the city words.
enum TCityWordId : int {
  cyPeriod = 1,
  cySpace = 2,
  cySaint = 3,
  cySt = 4,
  cyFort = 5,
  cyFt = 6,
  cyMount = 7,
  cyMt = 8,
  cyN = 9,
  cyNorth = 10,
  cyS = 11,
  cySouth = 12,
  cyE = 13,
  cyEast = 14,
  cyW = 15,
  cyWest = 16,
};

// Company-name words read forward from Position.
int MatchCompanyWordForward(std::string_view Text, int& Position);
// Company-name words ending at Position, read backward; the same ids as the forward matcher.
int MatchCompanyWordBackward(std::string_view Text, int& Position);
// City words: the period and the space (ids 1 and 2), saint, fort, mount and the compass words.
int MatchCityWord(std::string_view Text, int& Position);
// Street words: ids 1-25 the full forms, 26-50 the short forms of the same words in the same
// order (26 st, 27 blvd ... 50 w).
int MatchStreetToken(std::string_view Text, int& Position);
// Job-title words: 1-31 title words and their short forms, 32 a roman-numeral grade, 33 "of",
// 34 "and" or "&", 35 a department word, 36 another title noun.
int MatchJobTitleToken(std::string_view Text, int& Position);
// Job-title word classes: 1 department, 2 title, 3 modifier, 4 "of", 5 "and" or "&".
int MatchJobTitleOrderToken(std::string_view Text, int& Position);
// Fixed-case words of a proper-cased job title: 1 written in capitals, 2 in small letters.
int MatchJobTitleCaseWord(std::string_view Text, int& Position);
