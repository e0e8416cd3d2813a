#pragma once
// The field settings components of the normaliser: one component per option group of a
// scheme, holding the choice id of every option of its group as one byte, in a fixed field
// order, and serving as the entry point of that field's normaliser. A new component holds 0
// ("Do nothing") everywhere and so changes nothing until options are set; the engine writes
// the bytes from a scheme, and other code may write them directly.
//
// The normalisers behind the entry points: zanNormalizeCompanyName, zanNormalizeJobTitle and
// zanNormalizeURL (each with a worker made for one call), zanNormalizeStreetLine, zanNormalize
// (person name, state or province, city and US phone).
//
// Each component lists its options in Options: the option's name (the part of the scheme key
// after the group name and the period) and its byte, in field order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/classes.h"

class TixoParserName;

// One option byte of a settings component.
template <class TSettings>
struct TNormalizerOptionField {
  const char* Name;
  uint8_t TSettings::*Field;
};

// Scheme group CompanyName.
class TCompanyNameNormalizerSettings : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "CompanyName";
  static const std::span<const TNormalizerOptionField<TCompanyNameNormalizerSettings>> Options;

  // All 17 options 0: the company-name normaliser returns its input unchanged.
  bool IsEmpty() const;
  // The company name rewritten by these options (a TNormalizeCompanyName for the one call).
  std::string NormalizeCompanyName(std::string_view Text) const;

  uint8_t Case = 0;
  uint8_t Prefixes = 0;
  uint8_t AndCompany = 0;
  uint8_t Suffixes = 0;
  uint8_t SuffixesGroup = 0;
  uint8_t SuffixesCompany = 0;
  uint8_t Numbers = 0;
  uint8_t Ordinals = 0;
  uint8_t Periods = 0;
  uint8_t LeadingArticles = 0;
  uint8_t AndUsage = 0;
  uint8_t Parentheses = 0;
  uint8_t Hyphens = 0;
  uint8_t Commas = 0;
  uint8_t AKA = 0;
  uint8_t Initials = 0;
  uint8_t Whitespace = 0;
};

// Scheme group URL.
class TURLNormalizerSettings : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "URL";
  static const std::span<const TNormalizerOptionField<TURLNormalizerSettings>> Options;

  // All four options 0: the URL normaliser returns its input unchanged.
  bool IsEmpty() const;
  // The web address rewritten by these options (a TNormalizeURL for the one call).
  std::string NormalizeURL(std::string_view Text) const;

  uint8_t Protocol = 0;
  uint8_t WWW = 0;
  uint8_t TrailingSlash = 0;
  uint8_t PathPortion = 0;
};

// Scheme group Name.
class TNameNormalizer : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "Name";
  static const std::span<const TNormalizerOptionField<TNameNormalizer>> Options;

  // Rewrites the six parts of Name in place.
  void Normalize(TixoParserName& Name) const;
  // A full-name text split into its parts (periods kept), normalised and joined again.
  std::string NormalizeText(std::string_view Text) const;
  // The capture program's entry points: the parts as loose strings, rewritten in place. The
  // second takes credential and generation as one Suffix, treated by the credential rules.
  void NormalizeParts(std::string& Pre, std::string& First, std::string& Middle, std::string& Last,
                      std::string& Post, std::string& Ancestor) const;
  void NormalizePartsWithSuffix(std::string& Pre, std::string& First, std::string& Middle,
                                std::string& Last, std::string& Suffix) const;

  // One part (first or middle name) as Name.PeriodsInitials makes it.
  std::string WithInitialPeriods(std::string_view Part) const;
  // One part as Name.PeriodsPrefixes makes it: the prefix, or (AsSuffix) the credential or
  // generation.
  std::string WithPrefixPeriods(std::string_view Part, bool AsSuffix) const;
  // Name.Case on all six parts.
  void ApplyCase(TixoParserName& Name) const;

  uint8_t Prefixes = 0;
  uint8_t Case = 0;
  uint8_t Suffixes = 0;
  uint8_t PeriodsPrefixes = 0;
  uint8_t Hyphens = 0;
  uint8_t PeriodsInitials = 0;
  uint8_t MiddleName = 0;
  uint8_t FirstName = 0;
};

// Scheme group StreetLine.
class TStreetLineNormalizer : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "StreetLine";
  static const std::span<const TNormalizerOptionField<TStreetLineNormalizer>> Options;

  // Both street lines normalised in place, then StreetLine.Multiple moves or drops the second.
  void NormalizeLines(std::string& Line1, std::string& Line2) const;
  // One line: blanks collapsed, street words rewritten, letter case set.
  void NormalizeLine(std::string& Line) const;
  // Appends the street tokens of Text to List (LowerText is Text with A-Z lowered, read by
  // the matcher).
  static void Tokenize(std::string_view Text, std::string_view LowerText, TStringList& List);
  // A street or unit word that names the street (North Ave, Court Street, West Suite) is made
  // a plain word, so that it keeps its form.
  static void DemoteNameWords(TStringList& List);
  // StreetType, UnitDesignators and CompassDir with Periods on every street word.
  void RewriteStreetWords(TStringList& List) const;
  // StreetLine.Case on the joined line.
  void ApplyCase(std::string& Line) const;

  uint8_t Multiple = 0;
  uint8_t Case = 0;
  uint8_t UnitDesignators = 0;
  uint8_t Periods = 0;
  uint8_t StreetType = 0;
  uint8_t CompassDir = 0;
};

// Scheme group City.
class TCityNormalizer : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "City";
  static const std::span<const TNormalizerOptionField<TCityNormalizer>> Options;

  // The city blank-collapsed, its leading saint, fort, mount and compass words expanded or
  // abbreviated, its periods and letter case as the options ask. Runs with every option 0 too.
  std::string Normalize(std::string_view Text) const;
  // City.Prefixes (with City.Periods) over the tokens before the first ordinary word.
  void RewritePrefixes(TStringList& List) const;

  uint8_t Case = 0;
  uint8_t Prefixes = 0;
  uint8_t Periods = 0;
};

// Scheme group StateProvince.
class TStateProvinceNormalizerSettings : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "StateProvince";
  static const std::span<const TNormalizerOptionField<TStateProvinceNormalizerSettings>> Options;

  // A state or province at the start of the text as its two-letter code or its full name,
  // then upper or lower case; any other text keeps its form.
  std::string Normalize(std::string_view Text) const;

  uint8_t Case = 0;
  uint8_t Format = 0;
};

// Scheme group USPhone.
class TPhoneNormalizer : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "USPhone";
  static const std::span<const TNormalizerOptionField<TPhoneNormalizer>> Options;

  // The phone text in North American form. Only a text with 7, 8, 10 or 11 digits before its
  // extension keyword is touched; any other comes back as it is.
  std::string Normalize(std::string_view Text) const;
  // Appends the phone tokens of Text to List (kinds in zanNormalize.h).
  static void Tokenize(std::string_view Text, TStringList& List);
  // The four option steps (leading 1, area-code parentheses, separator, area-code padding)
  // in that order, then the tokens they marked are removed.
  void ApplyRules(TStringList& List) const;

  uint8_t Separator = 0;
  uint8_t Leading1 = 0;
  uint8_t AreaCodeParentheses = 0;
  uint8_t AreaCodePadding = 0;
};

// Scheme group JobTitle.
class TJobTitleNormalizerSettings : public TComponent {
public:
  using TComponent::TComponent;

  static constexpr const char* GroupName = "JobTitle";
  static const std::span<const TNormalizerOptionField<TJobTitleNormalizerSettings>> Options;

  // The job title rewritten by these options (a TNormalizeJobTitle for the one call). With
  // every option 0 only the blanks change.
  std::string NormalizeJobTitle(std::string_view Text) const;

  uint8_t CXO = 0;
  uint8_t Case = 0;
  uint8_t DepartmentLiteral = 0;
  uint8_t DepartmentNames = 0;
  uint8_t Periods = 0;
  uint8_t Order = 0;
  uint8_t Manager = 0;
  uint8_t Commas = 0;
  uint8_t Director = 0;
  uint8_t VP = 0;
  uint8_t ModifierPrefixes = 0;
  uint8_t ModifierSuffixes = 0;
  uint8_t OfUsage = 0;
  uint8_t AndUsage = 0;
  uint8_t Hyphens = 0;
};

// The component the engine and the export targets make for web addresses; it adds nothing.
class TURLNormalizer : public TURLNormalizerSettings {
public:
  using TURLNormalizerSettings::TURLNormalizerSettings;

  std::string Normalize(std::string_view Text) const { return NormalizeURL(Text); }
};
