#pragma once
// The organisation name scanner: finds the first organisation name (a company, a school, an
// association, a hospital) in a stretch of free text. Three passes run in a fixed order, each
// over the whole stretch, and the first that finds a name decides:
//   1. keywords: a lead-in ("University of", "Society for") begins a name that runs on to the
//      right; an ending ("Inc", "College", "Hospital") or a business or group word
//      ("Consulting", "Group") ends a name whose start lies to its left;
//   2. word shapes: a word in mixed case ("ZipLoom"), or a short word of capitals joined by a
//      hyphen or a space to a capitalised word ("QRV Global", "QRV-led");
//   3. field labels: an organisation label with its separator ("Company: Acme Widgets").
// Two runs stretch a name over the capitalised words next to it, each within the line that
// holds its start position (that position belongs to the line even when it is a line break).
//
// Texts are single-byte strings with 1-based positions; a position outside the text reads as a
// character of no class. Nothing is copied or allocated and no state is kept; the character
// classes and the organisation word-character table must be filled (InitFoundation) first.

#include <string_view>

// The first organisation name in Text[From .. Limit] (both included). LowerText is Text with
// A-Z lowered, of the same length; only the label pass reads it. True: the name is
// Text[Start .. End - 1]. After false Start and End hold no meaning. A Limit beyond the text is
// taken as its length and a From below 1 as 1; From > Limit gives false.
bool FindOrganisationName(std::string_view Text, std::string_view LowerText, int& Start,
                          int& End, int From, int Limit);

// The right run: the capitalised words that follow From on its line, up to Limit. At most two
// blanks may stand between words and at most one lower-case word at a time between capitalised
// ones; a word is letters, with ".com", ".net", ".org" or ".biz" taken into it; a closing
// parenthesis right after the name joins it when an opening one was met. True: EndPos after the
// last capitalised word, WordCount the number of capitalised words. False: WordCount 0, EndPos
// unchanged.
bool ExtendOrgNameRight(std::string_view Text, int From, int& EndPos, int Limit, int& WordCount);

// The left run: from Pos leftwards over capitalised words and the connector words "and", "of",
// "the", "in" and "for" (by their first letters, at most two in a row) on the line, not below
// LeftLimit; MaxWords 0 sets no cap on the words. True when the name found reaches more than
// three characters back from Pos (three when they begin with two capitals). StartPos is written
// also when the run fails: Pos, the first character of the last word that qualified, or the
// start of the line.
bool ExtendOrgNameLeft(std::string_view Text, int Pos, int& StartPos, int LeftLimit,
                       int MaxWords);

// Whether a capital stands at Pos, Pos + 1 or Pos + 2, or a digit at Pos (or two digits at Pos
// and Pos + 1) is followed by a letter; nothing beyond Limit is looked at but Pos itself.
bool HasCapitalNearStart(std::string_view Text, int Pos, int Limit);

// Whether the five characters that end at Pos are "Based" or "About", the first letter in any
// case.
bool EndsWithBasedOrAbout(std::string_view Text, int Pos);

// A space or a comma (a TAB is neither).
bool IsSpaceOrComma(unsigned char Ch);
