#pragma once
// The normaliser token list and the steps on it that the company-name, street-line and
// job-title normalisers share.
//
// A token list is a TStringList in which every string is one token's text and its object slot
// carries the token's kind, an integer (never a pointer: nothing is owned). The token texts
// joined give the text being normalised. A positive kind is the id the word matcher gave the
// token, 0 a plain word; the negative kinds below are fixed (each tokenizer uses the ones it
// needs).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

// Fixed token kinds.
constexpr int ntkPeriod = -1;           // "." of the text, or added by a rule
constexpr int ntkComma = -2;            // ","
constexpr int ntkHyphen = -3;           // "-"
constexpr int ntkOpenParen = -4;        // "("
constexpr int ntkCloseParen = -5;       // ")"
constexpr int ntkSpace = -6;            // " "
constexpr int ntkInsertedPeriod = -7;   // "." put after an abbreviation by a rule
constexpr int ntkNone = -9;             // no token: the kind of an index outside the list
constexpr int ntkInitial = -10;         // a single letter whose case the case step keeps
constexpr int ntkDeleted = -11;         // marked during a step, removed when the step ends
constexpr int ntkInsertedAka = -12;     // "aka" put in place of parentheses
constexpr int ntkAkaOpenParen = -13;    // "(" made from an "aka" word
constexpr int ntkAkaCloseParen = -14;   // ")" put at the end for such a "("
constexpr int ntkArticleComma = -15;    // "," before an article moved to the end
constexpr int ntkWord = -16;            // a run of letters and digits no matcher knew
constexpr int ntkOtherRun = -17;        // a run of characters that are neither

// The kind of the token at a 0-based index; ntkNone outside the list.
int TokenKind(const TStringList& List, int Index);
void SetTokenKind(TStringList& List, int Index, int Kind);
// The text of the token at Index; empty outside the list.
std::string_view TokenText(const TStringList& List, int Index);
int AddToken(TStringList& List, std::string_view Text, int Kind);
void InsertToken(TStringList& List, int Index, std::string_view Text, int Kind);
// Removes every token of kind ntkDeleted, in one sweep.
void DeleteMarkedTokens(TStringList& List);
// The token texts joined.
std::string JoinTokenTexts(const TStringList& List);

// The rules on runs (hyphens, "and" words, "& Co" phrases) look at a key token together with
// the space tokens directly before and after it: First..Last.
struct TTokenRun {
  int First;
  int Last;
};
TTokenRun SpaceRunAround(const TStringList& List, int Index);

// A token to write.
struct TTokenSpec {
  std::string_view Text;
  int Kind;
};
// Replaces the tokens of Run by Tokens; the index after the new tokens.
int ReplaceTokenRun(TStringList& List, const TTokenRun& Run, const std::vector<TTokenSpec>& Tokens);

// Deletes every space token that stands directly before a space, comma or period token.
void DropSpaceBeforePunctuation(TStringList& List);

// A normaliser's tokenizer: appends the tokens of Text (blanks collapsed) to List; LowerText is
// the same text with A-Z lowered, which the matchers read.
using TTokenizeCallback = std::function<void(std::string_view Text, std::string_view LowerText, TStringList& List)>;
// Appends the tokens of Text with its blanks collapsed, as Tokenize cuts them, to List.
void TokenizeCollapsed(std::string_view Text, TStringList& List, const TTokenizeCallback& Tokenize);

// Marks single letters as initials (ntkInitial), so that their case survives the case step:
// a letter followed by a period; a letter followed by a space and another single letter that
// is not followed by a letter; a letter two places after an initial that is not followed by a
// letter. Then a plain word (kind 0) of two capitals becomes two initials.
void MarkInitials(TStringList& List);

// Commas: ncRemove deletes a comma before a space or at the end and makes any other a space;
// ncSingleSpaceAfter puts a space after a comma that is followed by anything but a space.
// Only comma tokens (ntkComma) are touched.
void ApplyCommaRule(int Choice, TStringList& List);

// Hyphens with the spaces around them, where some other token follows: ncRemove makes them
// one space, ncRemoveSpace keeps the bare hyphen, ncPadWithSpace writes " - " (without the
// leading space at the start of the list).
void ApplyHyphenRule(int Choice, TStringList& List);

// Tokens of AndKind with the spaces around them, where some other token follows: written
// " & " (ncConvertToAmpersand) or " and " (ncConvertToAnd); the new word keeps AndKind.
void ConvertAndWords(int Choice, TStringList& List, int AndKind);

// The callback of JoinTokens: changes the letter case of the whole joined text.
using TTokenCaseCallback = std::function<void(std::string& Text)>;

// The token texts joined and handed to ApplyCase (which may be empty); then the letters of
// every initial are written back as they stand in the list. When the case step kept the length
// they go back to their own positions; when it dropped characters (a proper-case step leaves
// periods and blanks out) the letters are found again in the shorter text, in order.
std::string JoinTokens(const TStringList& List, const TTokenCaseCallback& ApplyCase);
