/*
 * Holds the option tables of the normaliser settings and the entry points that run a normaliser.
 * Each table pairs an option's name with its field as a pointer to member, and each settings
 * type's Options span views its table. AllZero walks that span, so IsEmpty reports whether every
 * listed option is 0. Each Normalize method builds a fresh worker and runs its Execute with the
 * settings, so nothing survives from one call to the next.
 */
#include "components/contacts/zanNormalizeSettings.h"

#include <algorithm>

#include "components/contacts/zanNormalizeCompanyName.h"
#include "components/contacts/zanNormalizeJobTitle.h"
#include "components/contacts/zanNormalizeURL.h"

namespace {

template <class TSettings>
bool AllZero(const TSettings& settings) {
  // Compares every field named in TSettings::Options with 0; all_of gives true for an empty table.
  // A field missing from the table is never looked at.
  return std::all_of(TSettings::Options.begin(), TSettings::Options.end(),
                     [&](const auto& option) { return settings.*option.Field == 0; });
}

// Seventeen rows, one per CompanyName option. A field left out here would be skipped by IsEmpty.
const TNormalizerOptionField<TCompanyNameNormalizerSettings> CompanyNameNormalizerSettingsOptions[] = {
    {"Case", &TCompanyNameNormalizerSettings::Case},
    {"Prefixes", &TCompanyNameNormalizerSettings::Prefixes},
    {"AndCompany", &TCompanyNameNormalizerSettings::AndCompany},
    {"Suffixes", &TCompanyNameNormalizerSettings::Suffixes},
    {"SuffixesGroup", &TCompanyNameNormalizerSettings::SuffixesGroup},
    {"SuffixesCompany", &TCompanyNameNormalizerSettings::SuffixesCompany},
    {"Numbers", &TCompanyNameNormalizerSettings::Numbers},
    {"Ordinals", &TCompanyNameNormalizerSettings::Ordinals},
    {"Periods", &TCompanyNameNormalizerSettings::Periods},
    {"LeadingArticles", &TCompanyNameNormalizerSettings::LeadingArticles},
    {"AndUsage", &TCompanyNameNormalizerSettings::AndUsage},
    {"Parentheses", &TCompanyNameNormalizerSettings::Parentheses},
    {"Hyphens", &TCompanyNameNormalizerSettings::Hyphens},
    {"Commas", &TCompanyNameNormalizerSettings::Commas},
    {"AKA", &TCompanyNameNormalizerSettings::AKA},
    {"Initials", &TCompanyNameNormalizerSettings::Initials},
    {"Whitespace", &TCompanyNameNormalizerSettings::Whitespace},
};

// The four URL options that TURLNormalizerSettings::IsEmpty reads.
const TNormalizerOptionField<TURLNormalizerSettings> URLNormalizerSettingsOptions[] = {
    {"Protocol", &TURLNormalizerSettings::Protocol},
    {"WWW", &TURLNormalizerSettings::WWW},
    {"TrailingSlash", &TURLNormalizerSettings::TrailingSlash},
    {"PathPortion", &TURLNormalizerSettings::PathPortion},
};

// Bound to TNameNormalizer::Options below; nothing in this file reads it.
const TNormalizerOptionField<TNameNormalizer> NameNormalizerOptions[] = {
    {"Prefixes", &TNameNormalizer::Prefixes},
    {"Case", &TNameNormalizer::Case},
    {"Suffixes", &TNameNormalizer::Suffixes},
    {"PeriodsPrefixes", &TNameNormalizer::PeriodsPrefixes},
    {"Hyphens", &TNameNormalizer::Hyphens},
    {"PeriodsInitials", &TNameNormalizer::PeriodsInitials},
    {"MiddleName", &TNameNormalizer::MiddleName},
    {"FirstName", &TNameNormalizer::FirstName},
};

// Bound to TStreetLineNormalizer::Options below; nothing in this file reads it.
const TNormalizerOptionField<TStreetLineNormalizer> StreetLineNormalizerOptions[] = {
    {"Multiple", &TStreetLineNormalizer::Multiple},
    {"Case", &TStreetLineNormalizer::Case},
    {"UnitDesignators", &TStreetLineNormalizer::UnitDesignators},
    {"Periods", &TStreetLineNormalizer::Periods},
    {"StreetType", &TStreetLineNormalizer::StreetType},
    {"CompassDir", &TStreetLineNormalizer::CompassDir},
};

const TNormalizerOptionField<TCityNormalizer> CityNormalizerOptions[] = {
    {"Case", &TCityNormalizer::Case},
    {"Prefixes", &TCityNormalizer::Prefixes},
    {"Periods", &TCityNormalizer::Periods},
};

const TNormalizerOptionField<TStateProvinceNormalizerSettings> StateProvinceNormalizerSettingsOptions[] = {
    {"Case", &TStateProvinceNormalizerSettings::Case},
    {"Format", &TStateProvinceNormalizerSettings::Format},
};

const TNormalizerOptionField<TPhoneNormalizer> PhoneNormalizerOptions[] = {
    {"Separator", &TPhoneNormalizer::Separator},
    {"Leading1", &TPhoneNormalizer::Leading1},
    {"AreaCodeParentheses", &TPhoneNormalizer::AreaCodeParentheses},
    {"AreaCodePadding", &TPhoneNormalizer::AreaCodePadding},
};

// Fifteen rows, one per JobTitle option, naming the same fields the job-title worker reads.
const TNormalizerOptionField<TJobTitleNormalizerSettings> JobTitleNormalizerSettingsOptions[] = {
    {"CXO", &TJobTitleNormalizerSettings::CXO},
    {"Case", &TJobTitleNormalizerSettings::Case},
    {"DepartmentLiteral", &TJobTitleNormalizerSettings::DepartmentLiteral},
    {"DepartmentNames", &TJobTitleNormalizerSettings::DepartmentNames},
    {"Periods", &TJobTitleNormalizerSettings::Periods},
    {"Order", &TJobTitleNormalizerSettings::Order},
    {"Manager", &TJobTitleNormalizerSettings::Manager},
    {"Commas", &TJobTitleNormalizerSettings::Commas},
    {"Director", &TJobTitleNormalizerSettings::Director},
    {"VP", &TJobTitleNormalizerSettings::VP},
    {"ModifierPrefixes", &TJobTitleNormalizerSettings::ModifierPrefixes},
    {"ModifierSuffixes", &TJobTitleNormalizerSettings::ModifierSuffixes},
    {"OfUsage", &TJobTitleNormalizerSettings::OfUsage},
    {"AndUsage", &TJobTitleNormalizerSettings::AndUsage},
    {"Hyphens", &TJobTitleNormalizerSettings::Hyphens},
};

}  // namespace

// Each span is bound to its table here, so anyone reading Options sees exactly the rows above and
// their count.
const std::span<const TNormalizerOptionField<TCompanyNameNormalizerSettings>> TCompanyNameNormalizerSettings::Options(
    CompanyNameNormalizerSettingsOptions);
const std::span<const TNormalizerOptionField<TURLNormalizerSettings>> TURLNormalizerSettings::Options(
    URLNormalizerSettingsOptions);
const std::span<const TNormalizerOptionField<TNameNormalizer>> TNameNormalizer::Options(
    NameNormalizerOptions);
const std::span<const TNormalizerOptionField<TStreetLineNormalizer>> TStreetLineNormalizer::Options(
    StreetLineNormalizerOptions);
const std::span<const TNormalizerOptionField<TCityNormalizer>> TCityNormalizer::Options(
    CityNormalizerOptions);
const std::span<const TNormalizerOptionField<TStateProvinceNormalizerSettings>> TStateProvinceNormalizerSettings::Options(
    StateProvinceNormalizerSettingsOptions);
const std::span<const TNormalizerOptionField<TPhoneNormalizer>> TPhoneNormalizer::Options(
    PhoneNormalizerOptions);
const std::span<const TNormalizerOptionField<TJobTitleNormalizerSettings>> TJobTitleNormalizerSettings::Options(
    JobTitleNormalizerSettingsOptions);

// True when all seventeen company-name options are 0. With every option 0, the worker's Execute
// returns the name unchanged.
bool TCompanyNameNormalizerSettings::IsEmpty() const { return AllZero(*this); }

std::string TCompanyNameNormalizerSettings::NormalizeCompanyName(std::string_view Text) const {
  // A new worker for each call; it keeps a pointer to these settings only while Execute runs.
  TNormalizeCompanyName worker;
  return worker.Execute(*this, Text);
}

// True when Protocol, WWW, TrailingSlash and PathPortion are all 0.
bool TURLNormalizerSettings::IsEmpty() const { return AllZero(*this); }

std::string TURLNormalizerSettings::NormalizeURL(std::string_view Text) const {
  TNormalizeURL worker;
  return worker.Execute(*this, Text);
}

std::string TJobTitleNormalizerSettings::NormalizeJobTitle(std::string_view Text) const {
  // Same pattern as the company name. The job-title Execute clears its settings pointer before
  // returning.
  TNormalizeJobTitle worker;
  return worker.Execute(*this, Text);
}
