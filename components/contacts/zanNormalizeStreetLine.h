#pragma once
// The street-line normaliser (TStreetLineNormalizer, declared with the other settings
// components) and the pieces the job-title normaliser shares with it: the tokenizer over a
// word matcher and the rewrite of one recognised word to its short or long form.
//
// A street line is cut into a token list (zanNormalizeTokens): the words the matcher knows
// with their ids as kinds, one token per space, comma, hyphen and period, plain runs of
// letters and digits (ntkWord) and runs of other characters (ntkOtherRun).

#include <cstdint>
#include <string_view>

#include "platform/classes.h"

enum TStreetLineTokenAttrib : uint8_t { sltaShort, sltaLong, sltaStreetType, sltaCompass, sltaSuite };
// A set of TStreetLineTokenAttrib, one bit per element.
using TStreetLineTokenAttribs = uint8_t;

constexpr TStreetLineTokenAttribs StreetAttrib(TStreetLineTokenAttrib a) {
  return static_cast<TStreetLineTokenAttribs>(1u << a);
}
constexpr bool HasStreetAttrib(TStreetLineTokenAttribs s, TStreetLineTokenAttrib a) { return (s & StreetAttrib(a)) != 0; }

// The attributes of a street token kind (ids of MatchStreetToken); none for any other kind.
TStreetLineTokenAttribs StreetTokenAttribs(int Kind);

// A word matcher of zanNormalizeScanners.
using TNormalizeWordMatcher = int (*)(std::string_view Text, int& Position);

// Appends the tokens of Text to List: at each position a word Match knows (read on LowerText,
// cut from Text, the two of equal length), else a space, comma, hyphen or period of its own,
// else a run of letters and digits, else a run of other characters.
void TokenizeWithMatcher(std::string_view Text, std::string_view LowerText, TStringList& List,
                         TNormalizeWordMatcher Match);

// Rewrites the recognised word at Index by its word option (Choice) and the periods option:
// abbreviated to ShortText, expanded to LongText, or with its final period added or removed.
// IsShort tells which form the token is, EndsWithPeriod whether its text ends with "."; a
// period is written after a short form only where PeriodAllowed. When a period token is
// inserted, Index moves onto it.
void ApplyWordForm(bool IsShort, int Choice, int PeriodsChoice, TStringList& List, int& Index,
                   std::string_view ShortText, std::string_view LongText, bool EndsWithPeriod, bool PeriodAllowed);
