#pragma once
// Nickname equivalence: whether two first names stand for the same given name, either the
// same name apart from the case of A-Z or a known pair of a nickname and its full form ("Bill"
// and "William", "Peggy" and "Margaret", "Jack" and "John"), and which of the two is the full
// form. The duplicate merge of the capture engine keeps the full form.
//
// The pairs are a fixed table compiled into the program as padded keys
// (capture/heuristics/data/NicknamePairKeys.txt); it does not chain: "Bill" and "Will" are
// both nicknames of "William" but no pair. Both routines keep no state and raise nothing; the
// character classes must be filled (InitFoundation) before the first call.

#include <string_view>

// True when A and B are the same first name: equal after lowering A-Z (Kind 0), or a listed
// pair (Kind 1 when A is the full form and B its nickname, Kind 2 when A is the nickname).
// Nothing is trimmed: a blank or a period makes another name; a name that holds '*' (the
// padding of the keys) is never part of a pair. Kind is written on every path,
// 0 whenever the answer is not a nickname pair; an empty name gives false.
bool AreFirstNamesEquivalent(std::string_view A, std::string_view B, int& Kind);

// The table key that starts at Pos: 1 for a key with the full form first, 2 for one with the
// nickname first, Pos after it. A key is two lower-case names, each padded with '*' to the
// length of the longer ("bill***william"). When the character at Pos is a letter or digit the
// key must not be followed by one. Miss: 0, Pos past the run of letters and digits at Pos, or
// one on. A Pos beyond the text gives 0 and stays.
int MatchNicknamePair(std::string_view Text, int& Pos);
