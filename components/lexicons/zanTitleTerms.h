#pragma once
// The title-term lexicon: job roles, rank words, departments, fields of work, industries,
// places and the little words that join them. The title finder's word classifier asks it at
// every word start of the lower-cased text; the category code of the phrase found there maps
// to a flag word whose bits 8-15 are the word classes of the title grammar and whose low bits
// say where a title may not begin or end and what letter case the written phrase must have.
//
// Flag word bits: 0x0001 recognised but in no title; 0x0010 a title never begins with it;
// 0x0020 a title never ends with it; 0x0040 / 0x0080 case rule on the written span (0x0080
// alone: no lower-case letter; 0x0040 alone: each run of letters one capital then lower case;
// both: each run begins with a capital); 0x0100 role noun; 0x0200 rank or level; 0x0400
// business area; 0x0800 field, subject or industry; 0x1000 region or place; 0x2000
// connector; 0x4000 joining preposition; 0x8000 worker noun.
//
// The list is compiled into the program (components/lexicons/data/TitleTerms.txt). All three
// routines read the text in place, allocate nothing and keep no state; the character classes
// must be filled (InitFoundation) before the first call.

#include <string_view>

// The flag bits that the word tests beside the lexicon (zanTitleWordTests) give as well.
constexpr int TitleFlagNotLast = 0x0020;    // a title never ends with the word
constexpr int TitleFlagHead = 0x0100;       // role noun: the head of a title
constexpr int TitleFlagQualifier = 0x0800;  // field, subject or industry: qualifies a head

// The longest entry that starts at Pos and ends on a word boundary (entries that start with a
// letter or digit must not run on into one): its code 1..63, Pos after it. Miss: 0, Pos past
// the run of letters and digits at Pos, or one on. A Pos beyond the text gives 0 and stays.
// Entries are lower case and compared byte for byte, so the caller passes lower-cased text.
int MatchTitleTermCode(std::string_view Text, int& Pos);

// MatchTitleTermCode mapped through the code-to-flag table.
int MatchTitleTermFlags(std::string_view Text, int& Pos);

// The flag word of a code; 0 for code 0 and codes above 63.
int TitleTermCodeFlags(int Code);

// The flag word of the phrase at Pos; Len is the distance the walk moved (the entry's length
// on a hit, the skip on a miss, 0 when Pos lies beyond the text).
int MatchTitleTermAt(std::string_view Text, int Pos, int& Len);
