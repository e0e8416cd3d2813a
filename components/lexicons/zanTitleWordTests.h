#pragma once
// Title word tests for the words the title-term lexicon does not know: the word's ending
// ("cardiologist", "technology", "geological") and, for an upper-case word of two to four
// letters, whether the words around it read as a title ("Sales Director EMEA", "Head of
// QA"). Their results are bits of the title flag word of zanTitleTerms.h. Also the small
// readers the acronym test walks the context with.
//
// Two texts share their positions: the text as written (every case test) and its lower-cased
// copy (the suffix test, the common-word exclusion and the " of" test), which the word
// classifier makes at least as long as the text. Positions are 1-based. Nothing here
// allocates, keeps state or fails; the character classes must be filled (InitFoundation).

#include <string_view>

// Flags from the ending of the word at Start .. Start + Length - 1 of the lower-cased text:
// TitleFlagHead for "-ologist", "-ographer"; TitleFlagQualifier for "-ology", "-ography";
// TitleFlagQualifier | TitleFlagNotLast for "-ological", "-ographical"; else 0. Words of fewer
// than 6 letters give 0, and at least one letter must stand before the ending.
int ClassifyTitleWordSuffix(std::string_view LowerText, int Start, int Length);

// TitleFlagQualifier when the word at Start (2 to 4 letters, all capitals, no common English
// word) stands in a title context: a capitalised or mixed-case word right after it, or after
// "/" and another acronym; or such a word before it, directly, before a connector (" of", ",",
// "-"), or before an acronym and "/". Else 0.
int IsTitleAcronymInContext(std::string_view Text, std::string_view LowerText, int Start,
                            int Length);

// Codes of MatchTitleSuffixBackward.
constexpr int tsRoleNoun = 1;          // "ologist", "ographer"
constexpr int tsField = 2;             // "ology", "ography"
constexpr int tsFieldAdjective = 3;    // "ological", "ographical"
constexpr int tsNoTitleWord = 4;       // "apology"

// The longest title-word ending that ends at Pos of the lower-cased text (Pos beyond the end
// counts as the last character), read backwards with no test of what stands before it; Pos
// then names the character before the ending. Miss: 0, Pos before the run of letters and
// digits that ends at Pos, or one back from the Pos given.
int MatchTitleSuffixBackward(std::string_view Text, int& Pos);

// A short common English word ("to", "the", "with") starting at Pos of the lower-cased text,
// as a whole word: its length minus one (1 to 3), Pos after it. Miss: 0, Pos past the word
// or one on.
int MatchShortCommonWord(std::string_view Text, int& Pos);

// The word case class (TWordShape of kvrStrUtils) of the word whose last letter is at Pos;
// Pos comes out on the character before the word, 0 when the word begins the text.
int WordCaseBefore(std::string_view Text, int& Pos);

// The word case class of the token at Pos; Pos comes out on the character after the token.
int ReadWordCase(std::string_view Text, int& Pos);

// Kinds of token the context readers give.
constexpr int tcOther = 0;
constexpr int tcConnector = 1;  // " of", ",", "-" (left reader only)
constexpr int tcSlash = 2;
constexpr int tcAcronym = 3;    // upper case, 2 to 4 letters
constexpr int tcNameLike = 4;   // capitalised or mixed case

// One context token read leftwards from Pos (blanks before it skipped); Pos moves before it
// and the blanks before that.
int ReadTitleContextLeft(std::string_view Text, std::string_view LowerText, int& Pos);

// One context token read rightwards from Pos (blanks before it skipped); Pos moves after it
// and the blanks after that.
int ReadTitleContextRight(std::string_view Text, int& Pos);
