/*
 * Builds the normaliser's option catalogue. A fixed table of shared choices is registered once in
 * a process-wide list. Per-group tables name each option's key "Group.Option", its captions and
 * the choices it offers. A blueprint turns those tables into groups of enum parameters, sorts each
 * group's options by caption and creates schemes. Option lookups go through aliases, the dotless
 * key or an older name, before the real key. Choices must be registered before a blueprint is
 * built, which GetNormalizerBlueprintOfClass ensures. Blueprints are cached one per class until
 * FreeNormalizerBlueprints, and ShutdownNormalizer also forgets the choices.
 */
#include "components/contacts/zanNormalizerConfig.h"

#include <initializer_list>
#include <map>
#include <typeindex>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizerScheme.h"

namespace {

// One shared choice. Id is the number the settings fields hold and compare against, such as
// ncRemove. Name, Caption and Description go to RegisterEnumChoice. AlternateText is a second text
// that Matches accepts, and only three choices receive one.
struct TChoiceSpec {
  uint8_t Id;
  const char* Name;
  const char* Caption;
  const char* Description;
  const char* AlternateText;
};

// Indexed by id.
const TChoiceSpec ChoiceSpecs[NormalizerChoiceCount] = {
    {0, "", "Do nothing", "Skips this rule and leaves the input alone", ""},
    {1, "Remove", "Remove", "", ""},
    {2, "Add", "Add", "", ""},
    {3, "Abbreviate", "Abbreviate", "Abbreviations are used where possible", ""},
    {4, "Expand", "Expand", "Abbreviations are expanded to their more verbose forms", ""},
    {5, "RemoveSpace", "Remove surrounding space", "", ""},
    {6, "RemoveDelimiters", "Remove delimiters", "", ""},
    {7, "PadWithSpace", "Pad with space", "", ""},
    {8, "SingleSpaceAfter", "Single space after", "", ""},
    {9, "MoveToBegin", "Move to beginning", "", ""},
    {10, "MoveToEnd", "Move to end", "", ""},
    {11, "ConvertToAmpersand", "Convert to \"&\"", "", ""},
    {12, "ConvertToAnd", "Convert to \"and\"", "", ""},
    {13, "ConvertToAndCo", "Convert to \"& Co\"", "", ""},
    {14, "ConvertToAndCompany", "Convert to \"& Company\"", "", ""},
    {15, "Parenthesize", "Parenthesize", "", ""},
    {16, "InsertAKA", "Insert aka", "", ""},
    {17, "Truncate", "Truncate", "", ""},
    {18, "AddPeriods", "Add periods", "", ""},
    {19, "SpaceOnly", "Space only", "", ""},
    {20, "Compact", "Compact", "", ""},
    {21, "Uppercase", "Convert to uppercase", "The entire input is converted to uppercase", ""},
    {22, "Lowercase", "Convert to lowercase", "The entire input is converted to lowercase", ""},
    {23, "ProperCase", "Convert to proper case", "The entire input is converted to proper title case", ""},
    {24, "ConvertToInitial", "Convert to initial", "", ""},
    {25, "Dash", "-", "", "-"},
    {26, "Dot", ".", "", "."},
    {27, "Space", "Space", "", ""},
    {28, "ConvertToPlusOne", "Convert to +1", "", "ConvertTo+1"},
    {29, "CombineOnSingleLine", "Combine on single line", "If there is a second street line, it is appended to the end of the first", ""},
    {30, "DiscardSecondLine", "Discard second line", "Only the first street line is used", ""},
    {31, "SplitIntoTwoLines", "Split into two lines", "Street component is split into two lines where appropriate", ""},
    {32, "DepartmentFirst", "Department first", "Department is moved to beginning of title", ""},
    {33, "DepartmentLast", "Department last", "Department is moved to end of title", ""},
    {34, "ConvertToComma", "Convert to comma", "", ""},
    {35, "ConvertToHyphen", "Convert to hyphen", "", ""},
    {36, "SpellOut", "Spell out", "", ""},
};

// The order in which the choices enter the shared list; 25, 26 and 28 get their alternate texts
// at the points marked -1 and with 28.
const int ChoiceCreationOrder[] = {0,  1,  2,  5,  7,  8,  6,  9,  10, 3,  4,  11, 12, 14, 13, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1, 28, 29, 30, 31, 32,
                                   33, 34, 35, 36};

// The registered choices by id; empty before registration and after shutdown.
TNormalizerConfigEnumChoice* GChoices[NormalizerChoiceCount] = {};

// One offered choice; a null help text stands for the choice's description.
struct TOfferSpec {
  // A choice id, looked up in the registered list while the group is built.
  uint8_t Id;
  const char* Help;
};

// One option of a group. Key is "Group.Option". Choices lists the offered choice ids in the order
// the editor shows them, after the Do nothing choice that BuildGroup always puts first.
struct TOptionSpec {
  const char* Key;
  const char* Caption;
  const char* LongCaption;  // null: none
  std::initializer_list<TOfferSpec> Choices;
};

// CompanyName
const TOptionSpec CompanyNameOptions[] = {
    {"CompanyName.Case", "Case", nullptr, {{ncUppercase, nullptr}, {ncLowercase, nullptr}, {ncProperCase, nullptr}}},
    {"CompanyName.Periods", "Periods", nullptr, {{ncRemove, "All periods are removed"}, {ncAdd, "Periods are added where appropriate (e.g. after \"Inc\")"}}},
    {"CompanyName.Commas", "Commas", nullptr, {{ncRemove, "All commas are removed"}, {ncSingleSpaceAfter, "A single space after all commas is enforced"}}},
    {"CompanyName.Hyphens", "Hyphens", nullptr, {{ncPadWithSpace, "All hyphens are padded with space (e.g. \"Foo-Bar\" becomes \"Foo - Bar\""}, {ncRemoveSpace, "Space surrounding hyphens is removed (e.g. \"Foo - Bar\" becomes \"Foo-Bar\""}, {ncRemove, "All hyphens are converted to space"}}},
    {"CompanyName.LeadingArticles", "Leading \"The\"", nullptr, {{ncRemove, "\"The\" and \"A\" are removed"}, {ncMoveToBegin, "\"The\" and \"A\" are moved to the beginning"}, {ncMoveToEnd, "\"The\" and \"A\" are moved to the end (e.g. \"Company, The\")"}}},
    {"CompanyName.AndCompany", "Phrase: \"and Company\"", nullptr, {{ncConvertToAndCompany, "All instances of \"& Co\" are converted to \"& Company\""}, {ncConvertToAndCo, "All instances of \"& Company\" are converted to \"& Co\""}}},
    {"CompanyName.AndUsage", "Phrase: \"and\"", nullptr, {{ncConvertToAmpersand, "All instances of \"and\" are converted to \"&\""}, {ncConvertToAnd, "All instances of \"&\" are converted to \"and\""}}},
    {"CompanyName.Prefixes", "Prefixes", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"CompanyName.Suffixes", "Suffixes (Inc.)", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"CompanyName.SuffixesGroup", "Suffixes (Group)", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"CompanyName.SuffixesCompany", "Suffixes (Co.)", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"CompanyName.AKA", "Phrase: \"aka\"", nullptr, {{ncRemove, "Removes aka content"}, {ncParenthesize, "Moves the aka value into parentheses"}}},
    {"CompanyName.Parentheses", "Parentheses", nullptr, {{ncRemove, "Completely removes all parenthesized components"}, {ncRemoveDelimiters, "Removes the parentheses from any parenthesized components"}, {ncInsertAKA, "Removes parentheses, and replaces with \"aka\""}}},
    {"CompanyName.Ordinals", "Ordinals", "Ordinals (e.g. 1st, 2nd, etc.)", {{ncAbbreviate, "Uses shorter form (e.g. \"First\" becomes \"1st\", \"Second\" becomes \"2nd\")"}, {ncExpand, "Uses verbose form (e.g. \"1st\" becomes \"First\", \"2nd\" becomes \"Second\")"}}},
    {"CompanyName.Numbers", "Numbers", nullptr, {{ncSpellOut, "Numbers less than 100 are spelled out in English"}}},
    {"CompanyName.Initials", "Initials", nullptr, {{ncAddPeriods, "Periods are added after initials (e.g. A B C -> A.B.C.)"}, {ncSpaceOnly, "Periods are removed after initials (e.g. A.B.C. -> A B C)"}, {ncCompact, "Initials are packed together (e.g. A B C -> ABC)"}}},
    {"CompanyName.Whitespace", "Whitespace", nullptr, {{ncCompact, "Whitespace is trimmed off the edges and packed together in the middle"}}},
};
// Name
const TOptionSpec NameOptions[] = {
    {"Name.Case", "Case", nullptr, {{ncUppercase, nullptr}, {ncLowercase, nullptr}, {ncProperCase, nullptr}}},
    {"Name.FirstName", "First name", nullptr, {{ncConvertToInitial, "The first name is converted its initial only"}}},
    {"Name.MiddleName", "Middle name", nullptr, {{ncRemove, "The middle name is removed"}, {ncConvertToInitial, "The middle name is converted to its initial only"}}},
    {"Name.Prefixes", "Prefixes", nullptr, {{ncRemove, "Name prefixes are removed"}}},
    {"Name.Suffixes", "Suffixes", nullptr, {{ncRemove, "Name suffixes are removed"}}},
    {"Name.PeriodsInitials", "Periods (initials)", nullptr, {{ncRemove, "Periods after initials are removed"}, {ncAdd, "A period is added after every initial"}}},
    {"Name.PeriodsPrefixes", "Periods (prefixes)", nullptr, {{ncRemove, "Periods after name prefixes and suffixes are removed"}, {ncAdd, "A period is added after name prefixes and suffixes where appropriate"}}},
    {"Name.Hyphens", "Hyphens", nullptr, {{ncRemove, "Hyphens in the name are converted to space"}}},
};
// URL
const TOptionSpec URLOptions[] = {
    {"URL.PathPortion", "Path portion", nullptr, {{ncTruncate, "Removes everything after the domain"}}},
    {"URL.Protocol", "Protocol", nullptr, {{ncRemove, "Strips leading \"http://\" (or other protocol)"}, {ncAdd, "Automatically prepends \"http://\" if it isn't already there"}}},
    {"URL.TrailingSlash", "Trailing slash", nullptr, {{ncRemove, "Removes trailing slash"}, {ncAdd, "Adds a trailing slash where appropriate"}}},
    {"URL.WWW", "www", nullptr, {{ncRemove, "Removes the subdomain if it is \"www\""}, {ncAdd, "If the URL has no existing subdomain, makes it \"www\""}}},
};
// StreetLine
const TOptionSpec StreetLineOptions[] = {
    {"StreetLine.Case", "Case", nullptr, {{ncUppercase, nullptr}, {ncLowercase, nullptr}, {ncProperCase, nullptr}}},
    {"StreetLine.Multiple", "Multiple lines", nullptr, {{ncCombineOnSingleLine, nullptr}, {ncDiscardSecondLine, nullptr}}},
    {"StreetLine.StreetType", "Street type", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"StreetLine.CompassDir", "Compass directions", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"StreetLine.UnitDesignators", "Unit designators", "Unit designators (e.g. Suite, Apt.)", {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"StreetLine.Periods", "Periods", nullptr, {{ncRemove, "All periods are removed"}, {ncAdd, "Periods are added where appropriate"}}},
};
// City
const TOptionSpec CityOptions[] = {
    {"City.Case", "Case", nullptr, {{ncUppercase, nullptr}, {ncLowercase, nullptr}, {ncProperCase, nullptr}}},
    {"City.Prefixes", "Prefixes", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"City.Periods", "Periods", nullptr, {{ncRemove, "Removes periods from abbreviations"}, {ncAdd, "Adds periods to abbreviations where appropriate"}}},
};
// StateProvince
const TOptionSpec StateProvinceOptions[] = {
    {"StateProvince.Case", "Case", nullptr, {{ncUppercase, nullptr}, {ncLowercase, nullptr}, {ncProperCase, nullptr}}},
    {"StateProvince.Format", "Format", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
};
// USPhone
const TOptionSpec USPhoneOptions[] = {
    {"USPhone.Leading1", "Leading 1", nullptr, {{ncRemove, "Leading 1s are removed from US phone numbers"}, {ncAdd, "Leading 1s are always included in US phone numbers"}, {ncConvertToPlusOne, "Leading 1s are converted to +1"}}},
    {"USPhone.AreaCodeParentheses", "Area code parentheses", nullptr, {{ncRemove, "Removes parentheses from area code portion of phone number"}, {ncAdd, "Adds parentheses to area code portion of phone number"}}},
    {"USPhone.AreaCodePadding", "Area code padding", nullptr, {{ncRemove, "Removes spaces around parentheses in area code"}, {ncAdd, "Adds space around parentheses in area code"}}},
    {"USPhone.Separator", "Separator", nullptr, {{ncDash, "Converts all separators to dash (-)"}, {ncDot, "Converts all separators to dot (.)"}, {ncSpace, "Converts all separators to space"}}},
};
// JobTitle
const TOptionSpec JobTitleOptions[] = {
    {"JobTitle.Case", "Case", nullptr, {{ncUppercase, nullptr}, {ncLowercase, nullptr}, {ncProperCase, nullptr}}},
    {"JobTitle.Periods", "Periods", nullptr, {{ncRemove, "All periods are removed"}, {ncAdd, "Periods are added where appropriate"}}},
    {"JobTitle.Commas", "Commas", nullptr, {{ncRemove, "All commas are removed"}}},
    {"JobTitle.DepartmentLiteral", "Department (word)", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.DepartmentNames", "Department names", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.Order", "Department order", nullptr, {{ncDepartmentFirst, nullptr}, {ncDepartmentLast, nullptr}}},
    {"JobTitle.CXO", "CXO titles", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.VP", "VP titles", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.Director", "Director titles", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.Manager", "Manager titles", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.ModifierPrefixes", "Modifier prefixes", nullptr, {{ncAbbreviate, nullptr}, {ncExpand, nullptr}}},
    {"JobTitle.ModifierSuffixes", "Modifier suffixes", nullptr, {{ncRemove, ""}}},
    {"JobTitle.OfUsage", "Phrase: \"of\"", nullptr, {{ncConvertToComma, "All instances of \"of\" between titles and departments are converted to commas"}, {ncConvertToHyphen, "All instances of \"of\" between titles and departments are converted to hyphens"}, {ncRemove, "All instances of \"of\" between titles and departments are removed"}}},
    {"JobTitle.AndUsage", "Phrase: \"and\"", nullptr, {{ncConvertToAmpersand, "All instances of \"and\" are converted to \"&\""}, {ncConvertToAnd, "All instances of \"&\" are converted to \"and\""}}},
    {"JobTitle.Hyphens", "Hyphens", nullptr, {{ncPadWithSpace, "All hyphens are padded with space (e.g. \"Foo-Bar\" becomes \"Foo - Bar\""}, {ncRemoveSpace, "Space surrounding hyphens is removed (e.g. \"Foo - Bar\" becomes \"Foo-Bar\""}, {ncRemove, "All hyphens are converted to space"}}},
};

// Builds one group from an option table. Each option becomes an enum parameter whose first choice
// is Do nothing (id 0), followed by the table's choices in order, so an offer's position in the
// parameter is its table index plus one. With URL.Protocol, for example, Remove sits at 1 and Add
// at 2.
template <size_t N>
void BuildGroup(TNormalizerConfigBlueprint& blueprint, const char* name, const char* caption,
                const char* fieldWord, const TOptionSpec (&options)[N]) {
  TConfigBlueprintGroup* group = blueprint.AddGroup(name, caption, fieldWord);
  for (const TOptionSpec& spec : options) {
    TNormalizerParameterEnum* option = blueprint.AddParameter(group, spec.Key, spec.Caption);
    // Only options with a long caption get a display caption, such as "Ordinals (e.g. 1st, 2nd,
    // etc.)". The rest show their short caption.
    if (spec.LongCaption) option->SetDisplayCaption(spec.LongCaption);
    option->AddChoice(GetNormalizerChoice(ncDoNothing));
    for (const TOfferSpec& offer : spec.Choices) {
      // Before registration GetNormalizerChoice returns null, so building a group needs the
      // choices registered first.
      TNormalizerConfigEnumChoice* choice = GetNormalizerChoice(offer.Id);
      // A null help falls back to the choice's own description. An empty string is kept as given,
      // so JobTitle.ModifierSuffixes' Remove shows no help text at all.
      if (offer.Help) option->AddChoiceWithHelp(choice, offer.Help);
      else option->AddChoice(choice);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Choices

bool TNormalizerConfigEnumChoice::Matches(std::string_view text) const {
  // A choice matches through its own texts in the base, or case-insensitively through its
  // alternate text. ConvertToPlusOne therefore also accepts "ConvertTo+1", but an empty alternate
  // text never matches.
  return TConfigEnumChoice::Matches(text) || (!AlternateText.empty() && SameText(text, AlternateText));
}

// Registers the choice in the shared list and stamps the numeric id that the settings fields are
// compared with.
TNormalizerConfigEnumChoice* CreateNormalizerChoice(uint8_t id, std::string_view name,
                                                    std::string_view caption,
                                                    std::string_view description) {
  TNormalizerConfigEnumChoice* choice =
      RegisterEnumChoice<TNormalizerConfigEnumChoice>(name, caption, description);
  choice->Id = id;
  return choice;
}

void RegisterNormalizerChoices() {
  // Runs once. A filled Do nothing slot means the loop below has completed, and ShutdownNormalizer
  // clears every slot so a later call registers again.
  if (GChoices[0]) return;
  // Choices enter the shared list in ChoiceCreationOrder, not by id, so RemoveSpace (5) comes
  // before Abbreviate (3).
  for (int id : ChoiceCreationOrder) {
    // The -1 marker comes after Space (27), when Dash and Dot both exist, so their alternate texts
    // can be set there.
    if (id < 0) {
      GChoices[ncDash]->AlternateText = ChoiceSpecs[ncDash].AlternateText;
      GChoices[ncDot]->AlternateText = ChoiceSpecs[ncDot].AlternateText;
      continue;
    }
    const TChoiceSpec& spec = ChoiceSpecs[id];
    GChoices[id] = CreateNormalizerChoice(spec.Id, spec.Name, spec.Caption, spec.Description);
    // ConvertToPlusOne gets its alternate text as soon as it is created.
    if (id == ncConvertToPlusOne) GChoices[id]->AlternateText = spec.AlternateText;
  }
}

TNormalizerConfigEnumChoice* GetNormalizerChoice(int id) {
  // Ids below 0 or past the table give null, and so does any id before registration.
  return id >= 0 && id < NormalizerChoiceCount ? GChoices[id] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Options

void TNormalizerParameterEnum::AddChoice(TConfigEnumChoice* choice) {
  // The choice's description serves as help, so FHelpTexts gets one entry per choice even without
  // explicit help.
  AddChoiceWithHelp(choice, choice->GetDescription());
}

void TNormalizerParameterEnum::AddChoiceWithHelp(TConfigEnumChoice* choice, std::string_view helpText) {
  // Both lists grow together, because GetChoiceHelp and GetHint index FHelpTexts by the choice's
  // position.
  FChoices.Add(choice);
  FHelpTexts.emplace_back(helpText);
}

const std::string& TNormalizerParameterEnum::GetChoiceHelp(int index) const {
  // An index outside the help texts raises a list index error rather than reading past the vector.
  if (index < 0 || index >= static_cast<int>(FHelpTexts.size())) RaiseListIndexError(index);
  return FHelpTexts[index];
}

// Detail 0 gives the caption, and 1 adds the description when there is one. Detail 2 adds a blank
// line and one line per choice, such as "-Remove: All periods are removed". A choice with empty
// help shows only "-Caption".
std::string TNormalizerParameterEnum::GetHint(int detailLevel) const {
  std::string hint = GetCaption();
  if (detailLevel >= 1 && !GetDescription().empty()) hint += ": " + GetDescription();
  if (detailLevel >= 2) {
    hint += "\r\n";
    for (int i = 0; i < ChoiceCount(); ++i) {
      hint += "\r\n-" + GetChoice(i)->GetCaption();
      if (!FHelpTexts[i].empty()) hint += ": " + FHelpTexts[i];
    }
  }
  return hint;
}

// ---------------------------------------------------------------------------------------------
// Blueprints

std::string TNormalizerConfigBlueprintBase::ResolveParameterName(std::string_view settingName) const {
  // Aliases are stored upper-cased, so "urlwww" finds the alias "URLWWW" and resolves to
  // "URL.WWW". A name that is no alias comes back unchanged, so real keys pass straight through.
  std::string key = FAliases.GetValue(UpperCase(settingName));
  return key.empty() ? std::string(settingName) : key;
}

TConfigBlueprintParameter* TNormalizerConfigBlueprintBase::FindParameter(std::string_view name) const {
  // FKeys holds the real keys. A name that is neither a key nor an alias of one gives null.
  int i = FKeys.IndexOf(ResolveParameterName(name));
  return i < 0 ? nullptr : static_cast<TConfigBlueprintParameter*>(FKeys.Objects(i));
}

TConfigBlueprintGroup* TNormalizerConfigBlueprintBase::AddGroup(std::string_view name, std::string_view caption,
                                                                std::string_view fieldWord) {
  auto group = std::make_unique<TConfigBlueprintGroup>();
  group->SetName(name);
  group->SetCaption(caption);
  // The field word, such as "Company" for CompanyName, becomes the group's preview categories.
  group->PreviewCategories = fieldWord;
  return AddGroup(std::move(group), nullptr);
}

void TNormalizerConfigBlueprintBase::AddAlias(std::string_view alias, std::string_view key) {
  // Upper-cased here to match the upper-cased lookup in ResolveParameterName.
  FAliases.SetValue(UpperCase(alias), key);
}

TNormalizerConfigBlueprint::TNormalizerConfigBlueprint() : TNormalizerConfigBlueprint(true) {}

// With build false no groups are made. ProfileClass is still set, so CreateScheme works on the
// empty blueprint.
TNormalizerConfigBlueprint::TNormalizerConfigBlueprint(bool build) {
  // Every profile this blueprint creates is a TNormalizerScheme, which CreateScheme checks for
  // below.
  ProfileClass = []() -> std::unique_ptr<TConfigProfile> { return std::make_unique<TNormalizerScheme>(); };
  if (build) {
    BuildGroups();
    SortGroupParameters();
  }
}

std::unique_ptr<TNormalizerScheme> TNormalizerConfigBlueprint::CreateScheme() {
  std::unique_ptr<TConfigProfile> profile = CreateProfile();
  // ProfileClass makes schemes unless a descendant set another class.
  auto* scheme = dynamic_cast<TNormalizerScheme*>(profile.get());
  // On this throw the profile's unique_ptr still owns the object and frees it as the exception
  // leaves.
  if (!scheme) throw EInvalidCast("Invalid class typecast");
  // Ownership passes from the profile pointer to the scheme pointer. Releasing first keeps the
  // object from being deleted twice.
  profile.release();
  return std::unique_ptr<TNormalizerScheme>(scheme);
}

TNormalizerParameterEnum* TNormalizerConfigBlueprint::AddParameter(TConfigBlueprintGroup* group,
                                                                   std::string_view key,
                                                                   std::string_view caption) {
  auto owned = std::make_unique<TNormalizerParameterEnum>();
  TNormalizerParameterEnum* option = owned.get();
  option->SetName(key);
  option->SetCaption(caption);
  // The base gives a parameter made in a group the group's preview categories: its field word.
  AddParameter(std::move(owned), group);
  // The key is recorded in FKeys so FindParameter can reach the option by it.
  FKeys.AddObject(key, option);
  // Every dotted key also answers to its dotless form: "URL.WWW" gets the alias "URLWWW". The
  // alias is stored only when removing the dots changed the key.
  std::string dotless(key);
  std::erase(dotless, '.');
  if (dotless != key) AddAlias(dotless, key);
  return option;
}

void TNormalizerConfigBlueprint::BuildGroups() {
  // Groups keep this build order. SortGroupParameters later reorders the options inside each
  // group, but never the groups themselves.
  BuildCompanyNameGroup();
  BuildNameGroup();
  BuildURLGroup();
  BuildStreetLineGroup();
  BuildCityGroup();
  BuildStateProvinceGroup();
  BuildUSPhoneGroup();
  BuildJobTitleGroup();
}

void TNormalizerConfigBlueprint::BuildCompanyNameGroup() {
  BuildGroup(*this, "CompanyName", "Company names", "Company", CompanyNameOptions);
}

void TNormalizerConfigBlueprint::BuildNameGroup() { BuildGroup(*this, "Name", "Names", "Name", NameOptions); }

void TNormalizerConfigBlueprint::BuildURLGroup() { BuildGroup(*this, "URL", "URLs", "URL", URLOptions); }

void TNormalizerConfigBlueprint::BuildStreetLineGroup() {
  BuildGroup(*this, "StreetLine", "Street lines", "StreetLine", StreetLineOptions);
  // The option's name before it was renamed.
  AddAlias("StreetLine.Suite", "StreetLine.UnitDesignators");
}

void TNormalizerConfigBlueprint::BuildCityGroup() { BuildGroup(*this, "City", "Cities", "City", CityOptions); }

void TNormalizerConfigBlueprint::BuildStateProvinceGroup() {
  BuildGroup(*this, "StateProvince", "States and provinces", "State", StateProvinceOptions);
}

void TNormalizerConfigBlueprint::BuildUSPhoneGroup() {
  BuildGroup(*this, "USPhone", "Phones (US)", "Phone", USPhoneOptions);
}

void TNormalizerConfigBlueprint::BuildJobTitleGroup() {
  BuildGroup(*this, "JobTitle", "Job titles", "JobTitle", JobTitleOptions);
}

void TNormalizerConfigBlueprint::SortGroupOptions(TConfigBlueprintGroup* group) {
  // Each option is put into a string list under its caption. The list is sorted, and the group's
  // own list is overwritten slot by slot in caption order.
  TStringList byCaption;
  for (int i = 0; i < group->ParameterCount(); ++i) {
    TConfigBlueprintParameter* option = group->GetParameter(i);
    byCaption.AddObject(option->GetCaption(), option);
  }
  byCaption.Sort();
  TList& options = GroupParameters(*group);
  // The sorted list holds exactly the group's options. Writing each slot keeps the count the same
  // and changes only the order.
  for (int i = 0; i < byCaption.Count(); ++i) options.SetItem(i, byCaption.Objects(i));
}

void TNormalizerConfigBlueprint::SortGroupParameters() {
  for (int i = 0; i < AllGroupCount(); ++i) SortGroupOptions(GetAllGroup(i));
}

// ---------------------------------------------------------------------------------------------
// The process-wide blueprints

namespace {

using TBlueprintMap = std::map<std::type_index, std::unique_ptr<TNormalizerConfigBlueprint>>;
// Created on first use, with one blueprint per class. Deleted by FreeNormalizerBlueprints.
TBlueprintMap* GBlueprints = nullptr;

}  // namespace

TNormalizerConfigBlueprint* GetNormalizerBlueprintOfClass(
    const std::type_info& blueprintClass, std::unique_ptr<TNormalizerConfigBlueprint> (*create)()) {
  // Choices are registered first, since building a blueprint's groups looks them up by id.
  RegisterNormalizerChoices();
  if (!GBlueprints) GBlueprints = new TBlueprintMap();
  // operator[] adds an empty slot for a class not yet seen. create() fills it, and later calls for
  // that class return the same blueprint.
  std::unique_ptr<TNormalizerConfigBlueprint>& slot = (*GBlueprints)[std::type_index(blueprintClass)];
  // A null result from create() leaves the slot empty, so the next call tries again.
  if (!slot) slot = create();
  return slot.get();
}

void FreeNormalizerBlueprints() {
  // Deleting the map destroys every cached blueprint. The next GetNormalizerBlueprintOfClass
  // starts a fresh map.
  delete GBlueprints;
  GBlueprints = nullptr;
}

void ShutdownNormalizer() {
  // Blueprints go first, since their parameters hold pointers to the shared choices.
  FreeNormalizerBlueprints();
  // The id table is cleared before the choices are freed, so GChoices holds no pointers to freed
  // choices. The next use then registers them again.
  for (TNormalizerConfigEnumChoice*& choice : GChoices) choice = nullptr;
  FreeEnumChoices();
}
