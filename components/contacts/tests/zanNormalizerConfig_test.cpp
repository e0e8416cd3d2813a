/*
 * Tests the normalizer's choice registry and its configuration blueprint. Choices are shared
 * objects looked up by numeric id; each has a name, caption, description and optional alternate
 * text, and Matches compares input against them. The blueprint exists once per class and groups 59
 * enum options into eight groups. It keeps a flat parameter list in build order while each group
 * lists its options by caption, and it finds options by any letter case, with or without the dot,
 * and by older names. Schemes made from the blueprint hold one value per option in the flat order.
 */
#include "components/contacts/zanNormalizerConfig.h"

#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "components/contacts/zanNormalizerScheme.h"

namespace {

// Returns null both when FindParameter finds nothing and when the parameter is not a
// TNormalizerParameterEnum, because dynamic_cast of a null pointer yields null.
TNormalizerParameterEnum* Option(std::string_view key) {
  return dynamic_cast<TNormalizerParameterEnum*>(GetNormalizerBlueprint()->FindParameter(key));
}

// Collects choice names in offered order so a whole choice list can be checked with one
// comparison. The Do nothing choice has an empty name, so each list begins with "".
std::vector<std::string> ChoiceNames(const TNormalizerParameterEnum* option) {
  std::vector<std::string> names;
  for (int i = 0; i < option->ChoiceCount(); ++i) names.push_back(option->GetChoice(i)->GetName());
  return names;
}

}  // namespace

// Each id below NormalizerChoiceCount must give a non-null choice, and 37 distinct names plus a
// null result for id 37 pin the count at exactly 37 with no two choices sharing a name.
TEST(NormalizerChoices, OneSharedObjectPerId) {
  std::set<std::string> names;
  for (int id = 0; id < NormalizerChoiceCount; ++id) {
    TNormalizerConfigEnumChoice* choice = GetNormalizerChoice(id);
    ASSERT_NE(choice, nullptr) << id;
    EXPECT_EQ(choice->Id, id);
    names.insert(choice->GetName());
    // The shared registry hands out the registered object for the same three texts.
    EXPECT_EQ(RegisterEnumChoice<TNormalizerConfigEnumChoice>(choice->GetName(), choice->GetCaption(),
                                                               choice->GetDescription()),
              choice);
  }
  EXPECT_EQ(names.size(), 37u);
  EXPECT_EQ(GetNormalizerChoice(37), nullptr);
  EXPECT_EQ(GetNormalizerChoice(-1), nullptr);
  // A second registration must not break lookups: the same id still answers with its caption
  // afterwards.
  RegisterNormalizerChoices();  // again: the same objects
  EXPECT_EQ(GetNormalizerChoice(ncSpellOut)->GetCaption(), "Spell out");
}

// An empty string here means the choice has no such text. Do nothing has no name, which is why an
// empty setting matches it in the next test. Among these rows, only Dash, Dot and ConvertToPlusOne
// carry alternate text.
TEST(NormalizerChoices, NamedTextsAndAlternates) {
  struct TRow {
    int Id;
    const char* Name;
    const char* Caption;
    const char* Description;
    const char* Alternate;
  };
  const TRow rows[] = {
      {ncDoNothing, "", "Do nothing", "Skips this rule and leaves the input alone", ""},
      {ncConvertToAmpersand, "ConvertToAmpersand", "Convert to \"&\"", "", ""},
      {ncProperCase, "ProperCase", "Convert to proper case", "The entire input is converted to proper title case", ""},
      {ncDash, "Dash", "-", "", "-"},
      {ncDot, "Dot", ".", "", "."},
      {ncConvertToPlusOne, "ConvertToPlusOne", "Convert to +1", "", "ConvertTo+1"},
      {ncSplitIntoTwoLines, "SplitIntoTwoLines", "Split into two lines",
       "Street component is split into two lines where appropriate", ""},
      {ncSpellOut, "SpellOut", "Spell out", "", ""},
  };
  for (const TRow& row : rows) {
    TNormalizerConfigEnumChoice* c = GetNormalizerChoice(row.Id);
    EXPECT_EQ(c->GetName(), row.Name) << row.Id;
    EXPECT_EQ(c->GetCaption(), row.Caption) << row.Id;
    EXPECT_EQ(c->GetDescription(), row.Description) << row.Id;
    EXPECT_EQ(c->AlternateText, row.Alternate) << row.Id;
  }
}

// Matches accepts the whole name or the whole alternate text, ignoring letter case for both:
// "dASH" and "convertto+1" match. "+1" is only part of the alternate "ConvertTo+1", so it fails.
// The empty string matches only the choice with an empty name, and a caption such as "Do nothing"
// is never matched.
TEST(NormalizerChoices, MatchTheValueNameOrTheAlternateText) {
  const std::vector<std::tuple<int, std::string, bool>> cases = {
      {ncDash, "Dash", true},          {ncDash, "dASH", true},   {ncDash, "-", true},
      {ncDash, ".", false},            {ncDot, ".", true},       {ncDot, "DOT", true},
      {ncConvertToPlusOne, "convertto+1", true}, {ncConvertToPlusOne, "+1", false},
      {ncDoNothing, "", true},         {ncDoNothing, "Do nothing", false},
      {ncRemove, "", false},           {ncRemove, "remove", true},
  };
  for (const auto& [id, text, expected] : cases)
    EXPECT_EQ(GetNormalizerChoice(id)->Matches(text), expected) << id << " '" << text << "'";
}

// Each row holds a group name, caption, field word (PreviewCategories) and option count. The
// counts 17+8+4+6+3+2+4+15 add up to the 59 options.
TEST(NormalizerBlueprint, EightGroupsOf59OptionsInFileOrder) {
  TNormalizerConfigBlueprint* bp = GetNormalizerBlueprint();
  const std::vector<std::tuple<std::string, std::string, std::string, int>> groups = {
      {"CompanyName", "Company names", "Company", 17}, {"Name", "Names", "Name", 8},
      {"URL", "URLs", "URL", 4},                       {"StreetLine", "Street lines", "StreetLine", 6},
      {"City", "Cities", "City", 3},                   {"StateProvince", "States and provinces", "State", 2},
      {"USPhone", "Phones (US)", "Phone", 4},          {"JobTitle", "Job titles", "JobTitle", 15},
  };
  ASSERT_EQ(bp->GroupCount(), 8);
  ASSERT_EQ(bp->AllGroupCount(), 8);
  ASSERT_EQ(bp->ParameterCount(), 59);
  // This is the flat-list index where group g's run begins. CompanyName's 17 and Name's 8 options
  // put URL at 25.
  int first = 0;
  for (int g = 0; g < 8; ++g) {
    const auto& [name, caption, fieldWord, count] = groups[g];
    TConfigBlueprintGroup* group = bp->GetGroup(g);
    EXPECT_EQ(group->GetName(), name);
    EXPECT_EQ(group->GetCaption(), caption);
    EXPECT_EQ(group->GetDescription(), "");
    EXPECT_EQ(group->PreviewCategories, fieldWord);
    EXPECT_EQ(group->Parent(), nullptr);
    ASSERT_EQ(group->ParameterCount(), count) << name;
    // The flat list holds the group's options as one run, each carrying the field word.
    std::set<TConfigBlueprintParameter*> inGroup, inRun;
    for (int i = 0; i < count; ++i) {
      inGroup.insert(group->GetParameter(i));
      TConfigBlueprintParameter* option = bp->GetParameter(first + i);
      inRun.insert(option);
      // The prefix includes the dot, so an option of group "City" must start with "City.".
      EXPECT_TRUE(option->GetName().starts_with(name + ".")) << option->GetName();
      EXPECT_EQ(option->PreviewCategories, fieldWord) << option->GetName();
      EXPECT_EQ(option->GetDescription(), "");
    }
    // These are compared as sets because the group orders its options by caption while the flat
    // run keeps build order, so only membership can agree.
    EXPECT_EQ(inGroup, inRun) << name;
    first += count;
  }
  // Creation order of the option tables, not sorted.
  EXPECT_EQ(bp->GetParameter(0)->GetName(), "CompanyName.Case");
  EXPECT_EQ(bp->GetParameter(1)->GetName(), "CompanyName.Periods");
  EXPECT_EQ(bp->GetParameter(16)->GetName(), "CompanyName.Whitespace");
  EXPECT_EQ(bp->GetParameter(17)->GetName(), "Name.Case");
  // The index is 29 because the three groups before StreetLine hold 17+8+4 options.
  EXPECT_EQ(bp->GetParameter(29)->GetName(), "StreetLine.Case");
  // The index is 40 because StreetLine (6), City (3) and State (2) follow index 29.
  EXPECT_EQ(bp->GetParameter(40)->GetName(), "USPhone.Leading1");
  EXPECT_EQ(bp->GetParameter(58)->GetName(), "JobTitle.Hyphens");
}

// The order must be strictly ascending under CompareStrings, so two captions in one group that are
// equal ignoring case would fail. USPhone.Leading1 comes first in build order (index 40) but not
// first in its group, where AreaCodePadding leads and Separator is fourth.
TEST(NormalizerBlueprint, GroupsListTheirOptionsByCaption) {
  TNormalizerConfigBlueprint* bp = GetNormalizerBlueprint();
  const TStringList order;  // the platform's case-insensitive comparison
  for (int g = 0; g < bp->GroupCount(); ++g) {
    TConfigBlueprintGroup* group = bp->GetGroup(g);
    for (int i = 1; i < group->ParameterCount(); ++i)
      EXPECT_LT(order.CompareStrings(group->GetParameter(i - 1)->GetCaption(), group->GetParameter(i)->GetCaption()), 0)
          << group->GetName() << " " << i;
  }
  TConfigBlueprintGroup* company = bp->GetGroup(0);
  EXPECT_EQ(company->GetParameter(0)->GetCaption(), "Case");
  EXPECT_EQ(company->GetParameter(1)->GetCaption(), "Commas");
  EXPECT_EQ(company->GetParameter(2)->GetCaption(), "Hyphens");
  TConfigBlueprintGroup* phone = bp->GetGroup(6);
  EXPECT_EQ(phone->GetParameter(0)->GetName(), "USPhone.AreaCodePadding");
  EXPECT_EQ(phone->GetParameter(3)->GetName(), "USPhone.Separator");
}

// Every option offers at least one real choice after Do nothing. Every option also has no default,
// so a fresh value has empty text and no choice.
TEST(NormalizerBlueprint, EveryOptionOffersDoNothingFirstAndHasNoDefault) {
  TNormalizerConfigBlueprint* bp = GetNormalizerBlueprint();
  std::set<int> offered;
  for (int i = 0; i < bp->ParameterCount(); ++i) {
    auto* option = dynamic_cast<TNormalizerParameterEnum*>(bp->GetParameter(i));
    ASSERT_NE(option, nullptr);
    ASSERT_GE(option->ChoiceCount(), 2) << option->GetName();
    EXPECT_EQ(option->GetChoice(0), GetNormalizerChoice(ncDoNothing));
    EXPECT_EQ(option->GetChoiceHelp(0), "Skips this rule and leaves the input alone");
    EXPECT_EQ(option->DefaultChoice(), nullptr);
    std::unique_ptr<TConfigParameterValue> value = option->CreateValue();
    EXPECT_EQ(value->GetAsText(), "");
    EXPECT_EQ(static_cast<TConfigParameterValueEnum*>(value.get())->Choice(), nullptr);
    for (int c = 0; c < option->ChoiceCount(); ++c)
      offered.insert(static_cast<TNormalizerConfigEnumChoice*>(option->GetChoice(c))->Id);
  }
  // Every choice but "Split into two lines" is offered somewhere.
  EXPECT_EQ(offered.size(), 36u);
  // Of the 37 choices, 36 are offered by some option; only ncSplitIntoTwoLines is offered by none.
  EXPECT_EQ(offered.count(ncSplitIntoTwoLines), 0u);
  // City.Case has fewer than five choices, so index 4 is out of range, and GetChoiceHelp reports
  // this with EListError rather than empty text.
  EXPECT_THROW(Option("City.Case")->GetChoiceHelp(4), EListError);
}

// Each list starts with "", the Do nothing choice's empty name, and the rest follow in offered
// order.
TEST(NormalizerBlueprint, OptionsOfferTheirChoicesInOrder) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"CompanyName.Hyphens", {"", "PadWithSpace", "RemoveSpace", "Remove"}},
      {"CompanyName.AndCompany", {"", "ConvertToAndCompany", "ConvertToAndCo"}},
      {"USPhone.Leading1", {"", "Remove", "Add", "ConvertToPlusOne"}},
      {"USPhone.Separator", {"", "Dash", "Dot", "Space"}},
      {"JobTitle.OfUsage", {"", "ConvertToComma", "ConvertToHyphen", "Remove"}},
      {"StreetLine.Multiple", {"", "CombineOnSingleLine", "DiscardSecondLine"}},
      {"Name.Case", {"", "Uppercase", "Lowercase", "ProperCase"}},
  };
  for (const auto& [key, names] : cases) EXPECT_EQ(ChoiceNames(Option(key)), names) << key;
  // The job-title hyphens share the company-name help texts.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Option("JobTitle.Hyphens")->GetChoiceHelp(i), Option("CompanyName.Hyphens")->GetChoiceHelp(i));
}

// GetDisplayCaption can give a longer text than GetCaption, as Ordinals shows. The Separator
// choices use the bare characters "-" and "." as captions.
TEST(NormalizerBlueprint, CaptionsAndLongCaptions) {
  EXPECT_EQ(Option("CompanyName.Ordinals")->GetDisplayCaption(), "Ordinals (e.g. 1st, 2nd, etc.)");
  EXPECT_EQ(Option("CompanyName.Ordinals")->GetCaption(), "Ordinals");
  EXPECT_EQ(Option("StreetLine.UnitDesignators")->GetDisplayCaption(), "Unit designators (e.g. Suite, Apt.)");
  EXPECT_EQ(Option("CompanyName.LeadingArticles")->GetDisplayCaption(), "Leading \"The\"");
  EXPECT_EQ(Option("URL.WWW")->GetCaption(), "www");
  EXPECT_EQ(Option("USPhone.Separator")->GetChoice(1)->GetCaption(), "-");
  EXPECT_EQ(Option("USPhone.Separator")->GetChoice(2)->GetCaption(), ".");
}

// At levels 0 and 1 the hint is only the caption. At level 2 it adds a blank line, then one "-"
// line per choice joined by CRLF, with ": help" only where help exists (Remove has none). Because
// the dash choice's caption is "-", its line at level 3 begins "--:".
TEST(NormalizerBlueprint, HintsGrowWithTheLevel) {
  TNormalizerParameterEnum* suffixes = Option("JobTitle.ModifierSuffixes");
  EXPECT_EQ(suffixes->GetHint(0), "Modifier suffixes");
  EXPECT_EQ(suffixes->GetHint(1), "Modifier suffixes");
  EXPECT_EQ(suffixes->GetHint(2),
            "Modifier suffixes\r\n\r\n-Do nothing: Skips this rule and leaves the input alone\r\n-Remove");
  EXPECT_EQ(Option("USPhone.Separator")->GetHint(3),
            "Separator\r\n"
            "\r\n-Do nothing: Skips this rule and leaves the input alone"
            "\r\n--: Converts all separators to dash (-)"
            "\r\n-.: Converts all separators to dot (.)"
            "\r\n-Space: Converts all separators to space");
  EXPECT_EQ(Option("City.Prefixes")->GetHint(2),
            "Prefixes\r\n"
            "\r\n-Do nothing: Skips this rule and leaves the input alone"
            "\r\n-Abbreviate: Abbreviations are used where possible"
            "\r\n-Expand: Abbreviations are expanded to their more verbose forms");
}

// FindParameter ignores case and accepts a key with its dot removed. StreetLine.Suite is an older
// name for UnitDesignators, but only in its dotted form: "StreetLineSuite" fails. Bare groups,
// trailing dots, misspellings and unprefixed option names give null. ResolveParameterName returns
// the canonical spelling, or an unknown key unchanged.
TEST(NormalizerBlueprint, OptionsAreFoundByAnyCaseWithOrWithoutDotsAndByOldNames) {
  TConfigBlueprintParameter* cityCase = GetNormalizerBlueprint()->FindParameter("City.Case");
  ASSERT_NE(cityCase, nullptr);
  for (const char* name : {"city.case", "CITY.CASE", "cItY.cAsE", "CityCase", "citycase", "CITYCASE"})
    EXPECT_EQ(GetNormalizerBlueprint()->FindParameter(name), cityCase) << name;
  TConfigBlueprintParameter* units = GetNormalizerBlueprint()->FindParameter("StreetLine.UnitDesignators");
  for (const char* name : {"StreetLine.Suite", "streetline.suite", "StreetLineUnitDesignators"})
    EXPECT_EQ(GetNormalizerBlueprint()->FindParameter(name), units) << name;
  for (const char* name : {"", "City", "City.", "City.Case.", "Cty.Case", "StreetLineSuite", "Case"})
    EXPECT_EQ(GetNormalizerBlueprint()->FindParameter(name), nullptr) << name;
  EXPECT_EQ(GetNormalizerBlueprint()->ResolveParameterName("jobtitlecxo"), "JobTitle.CXO");
  EXPECT_EQ(GetNormalizerBlueprint()->ResolveParameterName("Unknown.Key"), "Unknown.Key");
}

// GetNormalizerBlueprint<T> keeps a separate instance per class. The small one's empty job-title
// builder leaves 7 groups and 59-15 = 44 options, while the plain blueprint still has 59.
TEST(NormalizerBlueprint, OneInstancePerBlueprintClass) {
  // A descendant that builds through its own constructor reaches its own builders.
  class TSmallBlueprint : public TNormalizerConfigBlueprint {
  public:
    TSmallBlueprint() : TNormalizerConfigBlueprint(false) {
      BuildGroups();
      // Sorting runs after building so the small blueprint's groups also list their options by
      // caption.
      SortGroupParameters();
    }

  protected:
    void BuildJobTitleGroup() override {}
  };
  TNormalizerConfigBlueprint* plain = GetNormalizerBlueprint();
  EXPECT_EQ(GetNormalizerBlueprint(), plain);
  TSmallBlueprint* small = GetNormalizerBlueprint<TSmallBlueprint>();
  EXPECT_NE(static_cast<TNormalizerConfigBlueprint*>(small), plain);
  EXPECT_EQ(GetNormalizerBlueprint<TSmallBlueprint>(), small);
  EXPECT_EQ(small->GroupCount(), 7);
  EXPECT_EQ(small->ParameterCount(), 44);
  EXPECT_EQ(small->FindParameter("JobTitle.Case"), nullptr);
  EXPECT_EQ(plain->ParameterCount(), 59);
}

// Value i of a new scheme belongs to flat parameter i, and the scheme points back to the blueprint
// that made it.
TEST(NormalizerBlueprint, SchemesHoldOneValuePerOptionInBlueprintOrder) {
  TNormalizerConfigBlueprint* bp = GetNormalizerBlueprint();
  std::unique_ptr<TNormalizerScheme> scheme = bp->CreateScheme();
  ASSERT_EQ(scheme->ValueCount(), 59);
  for (int i = 0; i < 59; ++i) EXPECT_EQ(scheme->GetValue(i)->Parameter(), bp->GetParameter(i));
  EXPECT_EQ(scheme->Blueprint(), bp);
  // The profile class makes schemes, through the model's own CreateProfile too.
  EXPECT_NE(dynamic_cast<TNormalizerScheme*>(bp->CreateProfile().get()), nullptr);
}
