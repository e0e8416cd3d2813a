/*
 * Checks that each normalizer component matches its group in the normalizer blueprint, and that
 * options load from a scheme. CheckAgainstBlueprint finds a component's group by name and matches
 * every option to a blueprint parameter keyed "Group.Option". It then writes distinct bytes to
 * show that each option has its own field, and collects keys across all eight groups so none
 * repeats. LoadFrom builds the same keys to read a parsed scheme into a component. The last test
 * attaches four components to one engine and loads them from an INI-style text.
 */
#include "components/contacts/zanNormalizeSettings.h"

#include <set>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"

namespace {

// What the engine does for one component: each option byte from the scheme's choice for the
// key made of the group name, a period and the option name.
template <class TSettings>
void LoadFrom(TSettings& settings, const TNormalizerScheme& scheme) {
  // Options pairs each name with a pointer to a byte member, so one loop fills any component; a
  // key absent from the scheme reads as 0, as the check on company->Case below expects.
  for (const auto& option : TSettings::Options)
    settings.*option.Field = scheme.GetChoiceId(std::string(TSettings::GroupName) + "." + option.Name);
}

// The component's options against its group in the blueprint: the same keys, each option
// its own byte, and a fresh component all zero.
template <class TSettings>
void CheckAgainstBlueprint(std::set<std::string>& keys) {
  SCOPED_TRACE(TSettings::GroupName);
  TNormalizerConfigBlueprint* bp = GetNormalizerBlueprint();
  TConfigBlueprintGroup* group = nullptr;
  // A linear search by name; if no group matches, group stays null and the assertion below ends
  // this helper early.
  for (int g = 0; g < bp->GroupCount(); ++g)
    if (bp->GetGroup(g)->GetName() == TSettings::GroupName) group = bp->GetGroup(g);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(static_cast<int>(TSettings::Options.size()), group->ParameterCount());

  TSettings settings;
  EXPECT_EQ(settings.Owner(), nullptr);
  // Writing 1, 2, 3 and so on and reading them back catches two options sharing a byte, because
  // the later write would replace the earlier one.
  uint8_t mark = 1;
  for (const auto& option : TSettings::Options) {
    const std::string key = std::string(TSettings::GroupName) + "." + option.Name;
    TConfigBlueprintParameter* parameter = bp->FindParameter(key);
    ASSERT_NE(parameter, nullptr) << key;
    EXPECT_EQ(parameter->GetName(), key);
    // keys is shared by every call, so a key seen twice in any group fails here.
    EXPECT_TRUE(keys.insert(key).second) << key;
    // The field must still be zero before it is written, which also fails if an earlier option's
    // write landed on it.
    EXPECT_EQ(settings.*option.Field, 0) << key;
    settings.*option.Field = mark++;
  }
  mark = 1;
  for (const auto& option : TSettings::Options) EXPECT_EQ(settings.*option.Field, mark++) << option.Name;
}

}  // namespace

TEST(NormalizeSettings, EveryOptionOfTheBlueprintHasOneByteInItsGroupsComponent) {
  std::set<std::string> keys;
  CheckAgainstBlueprint<TCompanyNameNormalizerSettings>(keys);
  CheckAgainstBlueprint<TURLNormalizerSettings>(keys);
  CheckAgainstBlueprint<TNameNormalizer>(keys);
  CheckAgainstBlueprint<TStreetLineNormalizer>(keys);
  CheckAgainstBlueprint<TCityNormalizer>(keys);
  CheckAgainstBlueprint<TStateProvinceNormalizerSettings>(keys);
  CheckAgainstBlueprint<TPhoneNormalizer>(keys);
  CheckAgainstBlueprint<TJobTitleNormalizerSettings>(keys);
  // The eight groups together must yield exactly 59 distinct keys.
  EXPECT_EQ(keys.size(), 59u);
}

TEST(NormalizeSettings, ComponentsAddNothingButTheirBytes) {
  constexpr size_t align = alignof(TCompanyNameNormalizerSettings);
  // The expected size is the base plus 17 bytes rounded up to the alignment; with a base of 40 and
  // alignment 8, 57 rounds up to 64.
  EXPECT_EQ(sizeof(TCompanyNameNormalizerSettings), (sizeof(TComponent) + 17 + align - 1) / align * align);
  static_assert(std::is_base_of_v<TURLNormalizerSettings, TURLNormalizer>);
  // Equal sizes show that TURLNormalizer adds no data to its settings base.
  EXPECT_EQ(sizeof(TURLNormalizer), sizeof(TURLNormalizerSettings));
}

TEST(NormalizeSettings, EmptyOnlyWhileEveryOptionIsZero) {
  TCompanyNameNormalizerSettings company;
  EXPECT_TRUE(company.IsEmpty());
  for (const auto& option : TCompanyNameNormalizerSettings::Options) {
    // Any one nonzero option must make the component non-empty, and resetting it to 0 must make it
    // empty again.
    company.*option.Field = ncRemove;
    EXPECT_FALSE(company.IsEmpty()) << option.Name;
    company.*option.Field = 0;
  }
  EXPECT_TRUE(company.IsEmpty());
  TURLNormalizer url;
  EXPECT_TRUE(url.IsEmpty());
  url.PathPortion = ncTruncate;
  EXPECT_FALSE(url.IsEmpty());
}

TEST(NormalizeSettings, OwnedByTheEngineAndLoadedFromASchemeByKey) {
  TComponent engine;
  auto* company = new TCompanyNameNormalizerSettings(&engine);
  auto* url = new TURLNormalizer(&engine);
  auto* phone = new TPhoneNormalizer(&engine);
  auto* street = new TStreetLineNormalizer(&engine);
  // Constructing each component with &engine registers it there, so the engine counts four.
  ASSERT_EQ(engine.ComponentCount(), 4);
  EXPECT_EQ(url->Owner(), &engine);

  std::unique_ptr<TNormalizerScheme> scheme = GetNormalizerBlueprint()->CreateScheme();
  // The option name in a key need not match the field name: StreetLine.Suite fills
  // UnitDesignators, and "." selects ncDot.
  scheme->ReadFromText(
      "[Settings]\r\nCompanyName.Numbers=SpellOut\r\nURLWWW=Remove\r\nUSPhone.Separator=.\r\n"
      "USPhone.Leading1=ConvertTo+1\r\nStreetLine.Suite=Abbreviate\r\n");
  LoadFrom(*company, *scheme);
  LoadFrom(*url, *scheme);
  LoadFrom(*phone, *scheme);
  LoadFrom(*street, *scheme);
  EXPECT_EQ(company->Numbers, ncSpellOut);
  EXPECT_EQ(company->Case, 0);
  EXPECT_EQ(url->WWW, ncRemove);
  EXPECT_EQ(phone->Separator, ncDot);
  EXPECT_EQ(phone->Leading1, ncConvertToPlusOne);
  EXPECT_EQ(street->UnitDesignators, ncAbbreviate);
  EXPECT_FALSE(url->IsEmpty());
}
