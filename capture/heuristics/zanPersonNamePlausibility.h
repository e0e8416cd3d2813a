#pragma once
// The person-name plausibility test. The contact parser finds candidate person names in
// captured text; many word groups that look like names are none: "Austin, Texas", "X Ray",
// "123 N Main", "204 Smith Hall", "Baker, Smith & Jones", "John Smith Consulting", "Haben Sie".
// Before it keeps a candidate the parser asks IsPlausiblePersonName, which runs a fixed
// sequence of vetoes over the parts of the candidate's name record and the text around its
// span; the first veto that applies decides, there is no scoring.
//
// Texts are single-byte strings with 1-based positions. The routines keep no state, raise
// nothing and read no byte outside their texts; the character classes and the scanner
// word-character table must be filled (InitFoundation) before the first call.

#include <string_view>

class TixoParserName;

// Whether Candidate, found in Text over the span [Start, Start + Len), is plausibly a person.
// LowerText is Text with A-Z lowered (the caller's copy, of the same length). With
// LineStartOnly the candidate must begin its line. A Last of "O" with a non-empty Ancestor is
// joined into Last as "O'" and the Ancestor (the record keeps that, whatever the answer); the
// record is not changed otherwise.
bool IsPlausiblePersonName(TixoParserName& Candidate, std::string_view Text,
                           std::string_view LowerText, int Start, int Len, bool LineStartOnly);

// Whether Text[From .. To - 1] is written "Last, First": its first run of letters is followed,
// after optional blanks, by a comma ("Smith, John", "Smith , John"; not "O'Neil, Pat").
bool HasCommaAfterFirstWord(std::string_view Text, int From, int To);

// The US state and Canadian province names a "Last, First" candidate may have for its first
// name ("texas", "mo", "quebec"), in lower case and in upper case: 1 when one starts at Pos
// and is not followed by a letter or digit, Pos after it. Miss: 0, Pos past the run of
// letters and digits at Pos, or one on. A Pos beyond the word gives 0 and stays.
int MatchStateOrProvinceName(std::string_view Word, int& Pos);
