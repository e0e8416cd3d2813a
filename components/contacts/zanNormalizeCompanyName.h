#pragma once
// The company-name normaliser: rewrites a company name by the 17 CompanyName options of a
// scheme (legal suffixes, "and" and "& Co" phrases, leading articles, ordinals and prefixes,
// small numbers, initials, periods, commas, hyphens, parentheses, "aka" and letter case).
//
// The name is cut into a token list (zanNormalizeTokens): articles and the ordinal, saint and
// compass words count only at the start, legal suffixes and the "& Co" phrases only at the
// end, "and", ordinals and "aka" anywhere between; every other word is plain. The steps then
// rewrite the list in a fixed order and the tokens are joined. Nothing raises; a name no rule
// fits comes back with its blanks collapsed.

#include <string>
#include <string_view>

#include "platform/classes.h"

class TCompanyNameNormalizerSettings;

// The worker of one call of TCompanyNameNormalizerSettings::NormalizeCompanyName. It keeps
// the settings only while Execute runs and owns nothing.
class TNormalizeCompanyName {
public:
  // The whole pipeline. With every option 0 the text comes back unchanged.
  std::string Execute(const TCompanyNameNormalizerSettings& Settings, std::string_view Text);

  // Appends the tokens of a blank-collapsed name to List (LowerText is the same text with
  // A-Z lowered, which the matchers read), then marks the initials of the list.
  void Tokenize(std::string_view Text, std::string_view LowerText, TStringList& List) const;

  // The case step handed to JoinTokens: CompanyName.Case upper, lower or proper case.
  void ApplyCase(std::string& Text) const;

private:
  void SplitAndPhrases(TStringList& List) const;
  void SpellOutNumbers(TStringList& List) const;
  void ApplyInitials(TStringList& List) const;
  void ConvertAndCompany(TStringList& List) const;
  void ApplyAndUsage(TStringList& List) const;
  void RewriteSuffixes(TStringList& List) const;
  void MoveLeadingArticles(TStringList& List) const;
  void RewritePrefixes(TStringList& List) const;
  void RewriteOrdinals(TStringList& List) const;
  void ApplyPeriods(TStringList& List) const;
  void ApplyCommas(TStringList& List) const;
  void ApplyHyphens(TStringList& List) const;
  void ApplyParentheses(TStringList& List) const;
  void ApplyAKA(TStringList& List) const;

  const TCompanyNameNormalizerSettings* FSettings = nullptr;
};
