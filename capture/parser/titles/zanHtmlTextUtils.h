#pragma once
// Small stateless text routines the field extractor and the free-text parser share: two tag
// strippers, each with its own entity decoding (one for whole documents, one for the short
// context texts shown beside a recognised value), the builders of those context texts with the
// value between highlight markers, ASCII character and case tests for name recognition, a
// search from the end of a string and a finder of a state code followed by a ZIP code.
//
// Single-byte Windows-1252 text; "letter" and "digit" are the ASCII letters and digits only,
// no byte above 127 is either. Positions are 1-based. Nothing here raises: an empty text gives
// an empty result, an unclosed tag or raw section drops the rest of the text and a malformed
// entity stays text. Any thread may call any routine.

#include <string>
#include <string_view>

#include "components/base/text/zanCaseNormalize.h"

// Written around the value in a context text; the title and company search finds the value by
// them again.
inline constexpr std::string_view HitOpenMarker = "<b><font class=\"incontent\">";
inline constexpr std::string_view HitCloseMarker = "</font></b>";
// Stands for CR and for LF inside every context text.
inline constexpr char ContextLineBreak = 7;

// The document stripper: tags out, the block-ending tags as CR, entities decoded, white space
// (and '|') run together into one space, none at either end; script and style content dropped.
std::string StripHtmlTags(std::string_view Text);
// The context stripper: like StripHtmlTags with its own tag and entity tables (two CRs for a
// paragraph, a line break for the end of a link, no-break spaces as spaces); a text that starts
// inside a tag loses everything before that tag's '>'.
std::string StripTagsForContext(std::string_view Text);

// Text[From..To] between the highlight markers, with up to about Width characters of the text
// around it (tags stripped from either side that holds some; the context stops at a block of
// line breaks); CR and LF become ContextLineBreak. A Width below 100 counts as 100.
std::string BuildHitContext(std::string_view Text, int From, int To, int Width);
std::string BuildDefaultHitContext(std::string_view Text, int From, int To);
// Width / 2 characters of the text from From on, tags stripped when it holds some. The second
// argument is not read (callers pass the value's start).
std::string BuildTrailingContext(std::string_view Text, int Unused, int From, int Width);
std::string BuildDefaultTrailingContext(std::string_view Text, int Unused, int From);

// From the first to the last ASCII letter; empty when there is none.
std::string TrimToLetters(std::string_view Text);
bool IsAsciiDigit(unsigned char C);
bool IsAsciiLetter(unsigned char C);
// A capital after each '-' (and at the start), small letters everywhere else; a space does not
// start a new capital ("ANN-MARIE SMITH" gives "Ann-Marie smith"). Same length.
std::string ProperCaseHyphenated(std::string_view Text);
bool HasNoUpperCase(std::string_view Text);
bool HasNoLowerCase(std::string_view Text);
// Whether the last word of Name is written in proper case, the inner capitals of Mc, Mac, O',
// D', De, Di, Du, La, Van, O and DeLa names allowed ("McDonald", "O'Brien"), or in capitals.
bool IsProperCaseName(std::string_view Name);
// Where the last occurrence of Needle ends in Text (the position of its last character);
// Length(Text) + 1 when there is none or either text is empty.
int ReversePos(std::string_view Needle, std::string_view Text);
// The last pair in Text of two letters, one character that is neither letter nor digit and
// five digits with no letter or digit after them: true with State (the letters as written) and
// Zip set; false with both empty. The letters are not checked against a list of states.
bool FindStateZipPair(std::string_view Text, std::string& State, std::string& Zip);

// The capture program's name normalisation calls the word-case routine by this name.
inline std::string CleanNameWords(std::string_view Text) { return NormalizeWordCase(Text); }
