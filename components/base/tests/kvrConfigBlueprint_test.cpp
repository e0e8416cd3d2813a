#include "components/base/settings/kvrConfigBlueprint.h"

#include <gtest/gtest.h>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"

namespace {

// ------------------------------------------------------------------------------------------
// Escaping

TEST(ConfigText, EscapeAndUnescape) {
  struct Case {
    std::string text, escaped, back;
  } cases[] = {
      {"a\\b\r\nc\nd\te", "a\\\\b\\nc\\nd\\te", "a\\b\r\nc\r\nd\te"},
      {"lone\rcr", "lone\\ncr", "lone\r\ncr"},
      {"x\x01y\x1F z", "x y  z", "x y  z"},
      {"\x80\xE9\xFF", "\x80\xE9\xFF", "\x80\xE9\xFF"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeConfigText(c.text), c.escaped);
    EXPECT_EQ(UnescapeConfigText(c.escaped), c.back);
  }
}

TEST(ConfigText, UnescapePairs) {
  struct Case {
    std::string text, back;
  } cases[] = {
      {"\\nx", "\r\nx"},          // not CR LF, n and x
      {"end\\", "end\\"},         // a lone backslash at the end stays
      {"\\q", "q"},
      {"\\\\n", "\\n"},
      {"\\t\\\\\\", "\t\\\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeConfigText(c.text), c.back) << c.text;
}

TEST(ConfigText, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    std::string one = "a" + std::string(1, static_cast<char>(b)) + "z";
    std::string expected = one;
    if (b == '\r' || b == '\n') expected = "a\r\nz";
    else if (b < 32 && b != '\t') expected = "a z";
    std::string escaped = EscapeConfigText(one);
    EXPECT_EQ(escaped.find_first_of("\r\n\t"), std::string::npos) << b;
    EXPECT_EQ(UnescapeConfigText(escaped), expected) << "byte " << b;
  }
}

// ------------------------------------------------------------------------------------------
// Model

class TTestChoice : public TConfigEnumChoice {
public:
  int Code = 0;
};

class TTestParameter : public TConfigBlueprintParameterEnum {
public:
  TTestParameter(std::string_view name, std::initializer_list<TConfigEnumChoice*> choices,
                 TConfigEnumChoice* defaultChoice) {
    SetName(name);
    SetCaption(std::string(name) + " caption");
    SetDescription("about " + std::string(name));
    for (auto* c : choices) FChoices.Add(c);
    FDefaultChoice = defaultChoice;
  }
};

class TRenamingBlueprint : public TConfigBlueprint {
public:
  std::string ResolveParameterName(std::string_view name) const override {
    return SameText(name, "City.OldCase") ? "City.Case" : std::string(name);
  }
};

class ConfigModel : public ::testing::Test {
protected:
  void SetUp() override {
    keep = RegisterEnumChoice("Keep", "Keep as is", "");
    upper = RegisterEnumChoice("Upper", "Upper case", "");
    lower = RegisterEnumChoice("Lower", "Lower case", "");
    remove = RegisterEnumChoice("Remove", "Remove", "");
    auto* city = blueprint.AddGroup(std::make_unique<TConfigBlueprintGroup>(), nullptr);
    city->SetName("City");
    auto* state = blueprint.AddGroup(std::make_unique<TConfigBlueprintGroup>(), nullptr);
    state->PreviewCategories = "address";
    sub = blueprint.AddGroup(std::make_unique<TConfigBlueprintGroup>(), state);
    cityCase = static_cast<TTestParameter*>(blueprint.AddParameter(
        std::make_unique<TTestParameter>("City.Case", std::initializer_list<TConfigEnumChoice*>{keep, upper, lower},
                                         keep),
        city));
    stateCase = static_cast<TTestParameter*>(blueprint.AddParameter(
        std::make_unique<TTestParameter>("State.Case", std::initializer_list<TConfigEnumChoice*>{keep, upper}, remove),
        state));
    loose = static_cast<TTestParameter*>(blueprint.AddParameter(
        std::make_unique<TTestParameter>("Loose", std::initializer_list<TConfigEnumChoice*>{keep, remove}, remove),
        nullptr));
  }
  void TearDown() override {
    blueprint.Clear();
    FreeEnumChoices();
  }

  TRenamingBlueprint blueprint;
  TConfigEnumChoice *keep, *upper, *lower, *remove;
  TConfigBlueprintGroup* sub;
  TTestParameter *cityCase, *stateCase, *loose;
};

TEST_F(ConfigModel, TreeOfGroups) {
  EXPECT_EQ(blueprint.GroupCount(), 2);
  EXPECT_EQ(blueprint.ParameterCount(), 3);
  TConfigBlueprintGroup* state = blueprint.GetGroup(1);
  EXPECT_EQ(state->SubGroupCount(), 1);
  EXPECT_EQ(state->GetSubGroup(0), sub);
  EXPECT_EQ(sub->Parent(), state);
  EXPECT_EQ(blueprint.GetGroup(0)->Parent(), nullptr);
  EXPECT_EQ(state->ParameterCount(), 1);
  EXPECT_EQ(state->GetParameter(0), stateCase);
  EXPECT_EQ(stateCase->PreviewCategories, "address");
  EXPECT_EQ(cityCase->PreviewCategories, "");
  EXPECT_THROW(blueprint.GetGroup(2), EListError);
  ASSERT_EQ(blueprint.AllGroupCount(), 3);
  EXPECT_EQ(blueprint.GetAllGroup(1), state);
  EXPECT_EQ(blueprint.GetAllGroup(2), sub);
}

TEST_F(ConfigModel, ProfileValuesFollowTheParameters) {
  auto profile = blueprint.CreateProfile();
  ASSERT_EQ(profile->ValueCount(), 3);
  EXPECT_EQ(profile->Blueprint(), &blueprint);
  EXPECT_EQ(profile->GetValue(0)->GetName(), "City.Case");
  EXPECT_EQ(profile->GetValue(0)->GetCaption(), "City.Case caption");
  EXPECT_EQ(profile->GetValue(0)->GetDisplayCaption(), "City.Case caption");
  EXPECT_EQ(profile->GetValue(0)->GetDescription(), "about City.Case");
  EXPECT_EQ(profile->GetValue(0)->GetAsText(), "Keep");
  // A default that is not one of the choices gives no choice and an empty text.
  EXPECT_EQ(profile->GetChoice(stateCase), nullptr);
  EXPECT_EQ(profile->GetValue(1)->GetAsText(), "");
  EXPECT_EQ(profile->GetChoice(loose), remove);
}

TEST_F(ConfigModel, SetAsTextAndSetChoice) {
  auto profile = blueprint.CreateProfile();
  auto* value = static_cast<TConfigParameterValueEnum*>(profile->FindValue("city.case"));
  ASSERT_NE(value, nullptr);
  value->SetAsText("  uPPer \t");
  EXPECT_EQ(value->Choice(), upper);
  value->SetAsText("nothing");
  EXPECT_EQ(value->Choice(), keep);
  value->SetChoice(lower);
  EXPECT_EQ(value->Choice(), lower);
  value->SetChoice(remove);  // not one of this parameter's choices
  EXPECT_EQ(value->Choice(), lower);
  value->ResetToDefault();
  EXPECT_EQ(value->Choice(), keep);
  // An old name maps to the current one.
  EXPECT_EQ(profile->FindValue("CITY.OLDCASE"), value);
  EXPECT_EQ(profile->FindValue("none"), nullptr);
  EXPECT_EQ(profile->FindValueByParameter(loose), profile->GetValue(2));
}

TEST_F(ConfigModel, AssignCopiesValuesNotTheProfilesOwnTexts) {
  auto a = blueprint.CreateProfile();
  a->SetName("A");
  a->GetValue(0)->SetAsText("Lower");
  TConfigProfile b;
  b.SetName("B");
  b.Assign(a.get());
  EXPECT_EQ(b.GetName(), "B");
  EXPECT_EQ(b.Blueprint(), &blueprint);
  ASSERT_EQ(b.ValueCount(), 3);
  EXPECT_NE(b.GetValue(0), a->GetValue(0));
  EXPECT_EQ(b.GetChoice(cityCase), lower);
  b.GetValue(0)->SetAsText("Upper");
  EXPECT_EQ(a->GetChoice(cityCase), lower);
  a->ResetToDefaults();
  EXPECT_EQ(a->GetChoice(cityCase), keep);
  EXPECT_EQ(b.GetChoice(cityCase), upper);

  TConfigBlueprintGroup foreign;
  EXPECT_THROW(b.Assign(&foreign), EConvertError);
  EXPECT_THROW(b.GetValue(0)->Assign(&foreign), EConvertError);
  EXPECT_EQ(b.ValueCount(), 3);
  b.ClearValues();
  EXPECT_EQ(b.ValueCount(), 0);
}

TEST_F(ConfigModel, SharedChoices) {
  EXPECT_EQ(RegisterEnumChoice("Keep", "Keep as is", ""), keep);
  TConfigEnumChoice* other = RegisterEnumChoice("Keep", "Leave alone", "");
  EXPECT_NE(other, keep);
  EXPECT_EQ(other->GetName(), "Keep");
  EXPECT_EQ(other->GetDisplayCaption(), "Leave alone");
  EXPECT_NE(RegisterEnumChoice("keep", "Keep as is", ""), keep);  // exact texts only
  // Never a choice of another class than the one asked for.
  TTestChoice* typed = RegisterEnumChoice<TTestChoice>("Keep", "Keep as is", "");
  EXPECT_NE(static_cast<TConfigEnumChoice*>(typed), keep);
  EXPECT_EQ(typeid(*typed), typeid(TTestChoice));
  EXPECT_EQ(RegisterEnumChoice<TTestChoice>("Keep", "Keep as is", ""), typed);
  EXPECT_TRUE(typed->Matches("KEEP"));
  EXPECT_FALSE(typed->Matches("Kee"));
}

TEST_F(ConfigModel, CustomProfileClass) {
  struct TScheme : TConfigProfile {};
  blueprint.ProfileClass = []() -> std::unique_ptr<TConfigProfile> { return std::make_unique<TScheme>(); };
  auto profile = blueprint.CreateProfile();
  EXPECT_NE(dynamic_cast<TScheme*>(profile.get()), nullptr);
  EXPECT_EQ(profile->ValueCount(), 3);
}

TEST(ConfigEntity, DisplayCaptionAndHint) {
  TConfigBlueprintGroup g;
  g.SetCaption("Case");
  EXPECT_EQ(g.GetDisplayCaption(), "Case");
  EXPECT_EQ(g.GetHint(3), "Case");
  g.SetDisplayCaption("Letter case of the city");
  EXPECT_EQ(g.GetDisplayCaption(), "Letter case of the city");
  TConfigParameterValue unbound;
  EXPECT_EQ(unbound.GetName(), "");
  unbound.SetName("ignored");
  EXPECT_EQ(unbound.GetName(), "");
}

// A profile stored as ini text and read back: values with a text in "Settings", escaped;
// names changed since are mapped; unknown names and choices fall back.
TEST_F(ConfigModel, ProfileThroughIniText) {
  auto profile = blueprint.CreateProfile();
  profile->SetDescription("line one\r\nline two\\end");
  profile->GetValue(0)->SetAsText("Upper");
  TkvrMemIniFile ini;
  ini.WriteString("Profile", "Description", EscapeConfigText(profile->GetDescription()));
  for (int i = 0; i < profile->ValueCount(); ++i) {
    std::string text = profile->GetValue(i)->GetAsText();
    if (!text.empty()) ini.WriteString("Settings", profile->GetValue(i)->GetName(), EscapeConfigText(text));
  }
  TStringStream stored;
  ini.SaveToStream(stored);
  EXPECT_EQ(stored.DataString(),
            "[Profile]\r\nDescription=line one\\nline two\\\\end\r\n\r\n"
            "[Settings]\r\nCity.Case=Upper\r\nLoose=Remove\r\n\r\n");

  TkvrMemIniFile back;
  TStringStream in(stored.DataString() + "[Settings]\r\nCity.OldCase=Lower\r\nGone=x\r\nLoose=bogus\r\n");
  back.LoadFromStream(in);
  auto read = blueprint.CreateProfile();
  read->SetDescription(UnescapeConfigText(back.ReadString("Profile", "Description", "")));
  TStringList names;
  back.ReadSection("Settings", names);
  for (int i = 0; i < names.Count(); ++i)
    if (TConfigParameterValue* v = read->FindValue(names.Strings(i)))
      v->SetAsText(UnescapeConfigText(back.ReadString("Settings", names.Strings(i), "")));
  EXPECT_EQ(read->GetDescription(), profile->GetDescription());
  EXPECT_EQ(read->GetChoice(cityCase), lower);
  EXPECT_EQ(read->GetChoice(loose), remove);
}

}  // namespace
