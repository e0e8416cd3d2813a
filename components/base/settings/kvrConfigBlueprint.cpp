/*
 * Describes configuration as a blueprint of groups and parameters, and builds profiles that hold
 * one value per parameter. The blueprint keeps every group and parameter in its own lists and also
 * links each into its parent group. CreateProfile makes a profile through ProfileClass, binds it
 * to the blueprint, then adds each parameter's CreateValue in parameter order. An enumeration
 * value points to a choice, accepted only from its parameter's list; choices are shared through a
 * process-wide registry. The escaping pair turns multi-line text into one line and back.
 */
#include "components/base/settings/kvrConfigBlueprint.h"

#include "components/base/text/kvrStrUtils.h"

// ---------------------------------------------------------------------------------------------
// Entities

std::string TConfigEntity::GetCaption() const { return {}; }
std::string TConfigEntity::GetDescription() const { return {}; }
std::string TConfigEntity::GetName() const { return {}; }
void TConfigEntity::SetCaption(std::string_view) {}
std::string TConfigEntity::GetDisplayCaption() const { return GetCaption(); }
void TConfigEntity::SetDisplayCaption(std::string_view) {}
void TConfigEntity::SetDescription(std::string_view) {}
void TConfigEntity::SetName(std::string_view) {}

std::string TConfigBlueprintEntity::GetDisplayCaption() const {
  // An empty display caption falls back to the stored caption, so setting it to "" restores the
  // plain one.
  return FDisplayCaption.empty() ? FCaption : FDisplayCaption;
}

std::string TConfigBlueprintEntity::GetHint(int) const { return GetCaption(); }

// Matches on the name alone, compared with SameText; the caption plays no part.
bool TConfigEnumChoice::Matches(std::string_view text) const { return SameText(text, GetName()); }

// ---------------------------------------------------------------------------------------------
// Values

void TConfigParameterValue::Assign(const TPersistent* source) {
  if (auto* value = dynamic_cast<const TConfigParameterValue*>(source)) {
    FParameter = value->FParameter;
    return;
  }
  TPersistent::Assign(source);
}

std::string TConfigParameterValue::GetCaption() const {
  return FParameter ? FParameter->GetCaption() : std::string();
}

std::string TConfigParameterValue::GetDescription() const {
  return FParameter ? FParameter->GetDescription() : std::string();
}

std::string TConfigParameterValue::GetName() const {
  return FParameter ? FParameter->GetName() : std::string();
}

// The base value holds no data, so resetting and setting text do nothing, and its text reads back
// empty.
void TConfigParameterValue::ResetToDefault() {}
void TConfigParameterValue::SetAsText(std::string_view) {}
std::string TConfigParameterValue::GetAsText() const { return {}; }

TConfigParameterValueEnum::TConfigParameterValueEnum(TConfigBlueprintParameterEnum* parameter)
    : TConfigParameterValue(parameter) {}

TConfigBlueprintParameterEnum* TConfigParameterValueEnum::GetParameter() const {
  return dynamic_cast<TConfigBlueprintParameterEnum*>(FParameter);
}

void TConfigParameterValueEnum::Assign(const TPersistent* source) {
  TConfigParameterValue::Assign(source);
  // The choice is copied only from another enumeration value; any other source leaves FChoice as
  // it was.
  if (auto* value = dynamic_cast<const TConfigParameterValueEnum*>(source)) FChoice = value->FChoice;
}

void TConfigParameterValueEnum::ResetToDefault() {
  TConfigBlueprintParameterEnum* parameter = GetParameter();
  FChoice = parameter ? parameter->DefaultChoice() : nullptr;
}

void TConfigParameterValueEnum::SetAsText(std::string_view text) {
  if (TConfigBlueprintParameterEnum* parameter = GetParameter()) {
    // Example: " High " is trimmed to "High" and checked against each choice in list order, and
    // the first match wins, so a duplicate name resolves to the earlier choice. Text that matches
    // none, or a value with no enumeration parameter, resets to the default instead of keeping the
    // old choice.
    std::string trimmed = Trim(text);
    for (int i = 0; i < parameter->ChoiceCount(); ++i) {
      TConfigEnumChoice* choice = parameter->GetChoice(i);
      if (choice && choice->Matches(trimmed)) {
        FChoice = choice;
        return;
      }
    }
  }
  ResetToDefault();
}

std::string TConfigParameterValueEnum::GetAsText() const {
  return FChoice ? FChoice->GetName() : std::string();
}

void TConfigParameterValueEnum::SetChoice(TConfigEnumChoice* choice) {
  if (TConfigBlueprintParameterEnum* parameter = GetParameter())
    parameter->ValidateChoice(FChoice, choice, FChoice);
}

// ---------------------------------------------------------------------------------------------
// Parameters and groups

TConfigEnumChoice* TConfigBlueprintParameterEnum::GetChoice(int index) const {
  return static_cast<TConfigEnumChoice*>(FChoices.Items(index));
}

std::unique_ptr<TConfigParameterValue> TConfigBlueprintParameterEnum::CreateValue() {
  auto value = std::make_unique<TConfigParameterValueEnum>(this);
  // Goes through SetChoice, so a default choice that is null or not in FChoices is not taken.
  value->SetChoice(FDefaultChoice);
  return value;
}

void TConfigBlueprintParameterEnum::ValidateChoice(TConfigEnumChoice*, TConfigEnumChoice* newChoice,
                                                   TConfigEnumChoice*& result) {
  // The old choice is not looked at; a null choice, or one outside FChoices, leaves result
  // untouched.
  if (newChoice && FChoices.IndexOf(newChoice) >= 0) result = newChoice;
}

TConfigBlueprintParameter* TConfigBlueprintGroup::GetParameter(int index) const {
  return static_cast<TConfigBlueprintParameter*>(FParameters.Items(index));
}

TConfigBlueprintGroup* TConfigBlueprintGroup::GetSubGroup(int index) const {
  return static_cast<TConfigBlueprintGroup*>(FSubGroups.Items(index));
}

// ---------------------------------------------------------------------------------------------
// Profiles

TConfigParameterValue* TConfigParameterValueList::GetValue(int index) const {
  return static_cast<TConfigParameterValue*>(GetItem(index));
}

void TConfigParameterValueList::Add(std::unique_ptr<TConfigParameterValue> value) {
  Insert(Count(), std::move(value));
}

void TConfigProfile::Assign(const TPersistent* source) {
  auto* profile = dynamic_cast<const TConfigProfile*>(source);
  if (!profile) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning a profile to itself would copy its value list onto itself, so it is skipped.
  if (profile == this) return;
  FValues.Assign(&profile->FValues);
  FBlueprint = profile->FBlueprint;
}

TConfigParameterValue* TConfigProfile::FindValue(std::string_view settingName) const {
  // The blueprint may map a setting name to a parameter name; the base blueprint returns it
  // unchanged. Values are then compared by name with SameText, and the first match wins.
  std::string name = FBlueprint ? FBlueprint->ResolveParameterName(settingName) : std::string(settingName);
  for (int i = 0; i < FValues.Count(); ++i) {
    TConfigParameterValue* value = FValues.GetValue(i);
    if (value && SameText(value->GetName(), name)) return value;
  }
  return nullptr;
}

TConfigParameterValue* TConfigProfile::FindValueByParameter(const TConfigBlueprintParameter* parameter) const {
  for (int i = 0; i < FValues.Count(); ++i) {
    TConfigParameterValue* value = FValues.GetValue(i);
    // Compares parameter pointers, so a value bound to a different parameter object with the same
    // name is not found.
    if (value && value->Parameter() == parameter) return value;
  }
  return nullptr;
}

TConfigEnumChoice* TConfigProfile::GetChoice(const TConfigBlueprintParameter* parameter) const {
  auto* value = dynamic_cast<TConfigParameterValueEnum*>(FindValueByParameter(parameter));
  return value ? value->Choice() : nullptr;
}

void TConfigProfile::ResetToDefaults() {
  for (int i = 0; i < FValues.Count(); ++i)
    if (TConfigParameterValue* value = FValues.GetValue(i)) value->ResetToDefault();
}

// ---------------------------------------------------------------------------------------------
// Blueprint

namespace {

std::unique_ptr<TConfigProfile> MakeConfigProfile() { return std::make_unique<TConfigProfile>(); }

}  // namespace

TConfigBlueprint::TConfigBlueprint() : ProfileClass(MakeConfigProfile) {}

TConfigBlueprint::~TConfigBlueprint() { Clear(); }

std::string TConfigBlueprint::ResolveParameterName(std::string_view settingName) const {
  return std::string(settingName);
}

TConfigBlueprintGroup* TConfigBlueprint::AddGroup(std::unique_ptr<TConfigBlueprintGroup> group,
                                                  TConfigBlueprintGroup* parent) {
  TConfigBlueprintGroup* g = group.get();
  // Add comes before release, so if adding throws, the unique_ptr still frees the group. The group
  // is then linked under its parent, or among the roots when parent is null.
  FAllGroups.Add(g);
  group.release();
  g->FParent = parent;
  if (parent) parent->FSubGroups.Add(g);
  else FRootGroups.Add(g);
  return g;
}

TConfigBlueprintParameter* TConfigBlueprint::AddParameter(std::unique_ptr<TConfigBlueprintParameter> parameter,
                                                          TConfigBlueprintGroup* group) {
  TConfigBlueprintParameter* p = parameter.get();
  FParameters.Add(p);
  parameter.release();
  if (group) {
    group->FParameters.Add(p);
    // A parameter without preview categories of its own copies its group's as they are at this
    // moment; later changes to the group's are not copied.
    if (p->PreviewCategories.empty()) p->PreviewCategories = group->PreviewCategories;
  }
  return p;
}

void TConfigBlueprint::Clear() {
  FRootGroups.Clear();
  FAllGroups.Clear();
  FParameters.Clear();
}

TConfigBlueprintParameter* TConfigBlueprint::GetParameter(int index) const {
  return static_cast<TConfigBlueprintParameter*>(FParameters.Items(index));
}

TConfigBlueprintGroup* TConfigBlueprint::GetGroup(int index) const {
  return static_cast<TConfigBlueprintGroup*>(FRootGroups.Items(index));
}

TConfigBlueprintGroup* TConfigBlueprint::GetAllGroup(int index) const {
  return static_cast<TConfigBlueprintGroup*>(FAllGroups.Items(index));
}

std::unique_ptr<TConfigProfile> TConfigBlueprint::CreateProfile() {
  std::unique_ptr<TConfigProfile> profile = ProfileClass();
  profile->SetBlueprint(this);
  AddDefaultValues(*profile);
  return profile;
}

void TConfigBlueprint::AddDefaultValues(TConfigProfile& profile) {
  for (int i = 0; i < ParameterCount(); ++i) profile.AddValue(GetParameter(i)->CreateValue());
}

// ---------------------------------------------------------------------------------------------
// Shared choices

namespace {

// Created by the first registration, freed by FreeEnumChoices.
TkvrObjectList* GEnumChoices = nullptr;

}  // namespace

TConfigEnumChoice* RegisterEnumChoiceOfClass(std::string_view name, std::string_view caption,
                                             std::string_view description, const std::type_info& choiceClass,
                                             std::unique_ptr<TConfigEnumChoice> (*create)()) {
  // Made on first registration; FreeEnumChoices deletes it and resets it to null, so a later
  // registration starts a new registry.
  if (!GEnumChoices) GEnumChoices = new TkvrObjectList();
  // Linear search: an existing choice is returned only when class, name, caption and description
  // all match; any difference adds a separate choice.
  for (int i = 0; i < GEnumChoices->Count(); ++i) {
    auto* choice = static_cast<TConfigEnumChoice*>(GEnumChoices->Items(i));
    // A choice of another class is never handed out: the caller relies on the class it asked for.
    if (typeid(*choice) == choiceClass && choice->GetName() == name && choice->GetCaption() == caption &&
        choice->GetDescription() == description)
      return choice;
  }
  std::unique_ptr<TConfigEnumChoice> choice = create();
  choice->SetName(name);
  choice->SetCaption(caption);
  choice->SetDescription(description);
  TConfigEnumChoice* result = choice.get();
  GEnumChoices->Add(result);
  choice.release();
  return result;
}

void FreeEnumChoices() {
  delete GEnumChoices;
  GEnumChoices = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Escaping

std::string EscapeConfigText(std::string_view text) {
  std::string out;
  // Reserves an eighth extra, because each backslash, line break or tab grows by one character.
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r':
        out += "\\n";
        // A CR LF pair and a lone CR both become one backslash-n, so "a", CR, LF, "b" and "a", CR,
        // "b" escape alike.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      // Any other byte up to and including the space becomes a space, and UnescapeConfigText
      // cannot bring it back.
      default: out += c <= ' ' ? ' ' : static_cast<char>(c);
    }
  }
  return out;
}

std::string UnescapeConfigText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char next = text[++i];
    // An escaped n comes back as CR LF, so text with bare LF breaks returns with CR LF. An escaped
    // t becomes a tab, and any other escaped character stands for itself, which restores a doubled
    // backslash; a lone trailing backslash is kept above.
    if (next == 'n') out += "\r\n";
    else if (next == 't') out += '\t';
    else out += next;
  }
  return out;
}
