#pragma once
// The small field normalisers that work on strings and on the name record rather than on the
// shared token list: person names, states and provinces, cities and US phone numbers (their
// entry points are methods of the settings components in zanNormalizeSettings). This header
// holds what they share with their tests: the phone token kinds, the extension keyword, and
// the word tests of the name and city rules.

#include <string_view>

#include "components/contacts/zanNormalizeTokens.h"

// Kinds of the phone token list (the object slot of each token, as in zanNormalizeTokens).
constexpr int ptkDigit = -1;        // one character 0-9
constexpr int ptkDash = -2;         // "-"
constexpr int ptkDot = -3;          // "."
constexpr int ptkSpace = -4;        // " "
constexpr int ptkOpenParen = -5;    // "("
constexpr int ptkCloseParen = -6;   // ")"
constexpr int ptkPlus = -7;         // "+"
constexpr int ptkExtension = -8;    // the extension keyword, one token
constexpr int ptkOther = 0;         // any other single character
// Working kinds that never survive ApplyRules. A marked token takes the shared kind of the
// token list, so that the kind TokenKind answers outside the list (ntkNone) is never taken
// for one.
constexpr int ptkDeleted = ntkDeleted;  // marked for deletion
constexpr int ptkBoundary = -10;        // digit-group boundary, text ":"

// The extension keyword at a 1-based Position: "x", "ex", "xt" or "ext", letters in either
// case, each optionally followed by a period. Length is the keyword's length (the period
// included). The keyword must be a word of its own: no letter stands before it, and after a
// keyword that ends in a letter no letter follows. It must also be followed by some character,
// so a keyword at the very end of the text is none.
bool MatchPhoneExtensionKeyword(std::string_view Text, int Position, int& Length);

// Whether a lower-cased name part is an abbreviated prefix ("mr", "dr", ...) or an
// abbreviated generation ("jr", "sr"), the parts that take a period when periods are added.
bool IsNamePrefixAbbreviation(std::string_view LowerPart);
bool IsNameSuffixAbbreviation(std::string_view LowerPart);

// The long-form city word of a city word id (a short form gives its long form, a long form
// itself); 0 for the period, the space and anything else.
int CityWordLongKind(int Kind);
