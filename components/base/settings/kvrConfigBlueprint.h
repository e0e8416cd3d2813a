#pragma once
// Configuration blueprints and profiles. A blueprint describes a set of user-choosable settings
// once (parameters with captions, help texts and allowed choices, arranged in a tree of
// groups); a profile is one set of values for all of a blueprint's parameters, such as one
// saved normaliser scheme. Choices are shared objects registered once per process and reused
// by every parameter that offers them. Two text routines escape a value for one ini line and
// back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "components/base/containers/kvrObjectLists.h"
#include "platform/classes.h"

class TConfigBlueprint;
class TConfigBlueprintParameter;
class TConfigBlueprintParameterEnum;
class TConfigEnumChoice;
class TConfigProfile;

// What every item of the model answers: name, captions and description. The base answers
// empty texts and ignores the setters.
class TConfigEntity : public TPersistent {
public:
  // Free for editors' bookkeeping.
  int32_t Tags[3] = {0, 0, 0};
  // Free text an editor shows in a column.
  std::string PreviewCategories;

  virtual std::string GetCaption() const;
  virtual std::string GetDescription() const;
  virtual std::string GetName() const;
  virtual void SetCaption(std::string_view value);
  // The display caption when there is one, else the caption.
  virtual std::string GetDisplayCaption() const;
  virtual void SetDisplayCaption(std::string_view value);
  virtual void SetDescription(std::string_view value);
  virtual void SetName(std::string_view value);
};

// An item of the description: name (the setting's key, such as "City.Case"), caption, an
// optional longer display caption, and description.
class TConfigBlueprintEntity : public TConfigEntity {
public:
  std::string GetCaption() const override { return FCaption; }
  std::string GetDescription() const override { return FDescription; }
  std::string GetName() const override { return FName; }
  void SetCaption(std::string_view value) override { FCaption = value; }
  std::string GetDisplayCaption() const override;
  void SetDisplayCaption(std::string_view value) override { FDisplayCaption = value; }
  void SetDescription(std::string_view value) override { FDescription = value; }
  void SetName(std::string_view value) override { FName = value; }

  // A hint at a level of detail; the base answers the caption whatever the level.
  virtual std::string GetHint(int detailLevel) const;

private:
  std::string FName;
  std::string FCaption;
  std::string FDisplayCaption;
  std::string FDescription;
};

// A parameter's value in one profile; name, caption and description come from the parameter.
class TConfigParameterValue : public TConfigEntity {
public:
  TConfigParameterValue() = default;
  explicit TConfigParameterValue(TConfigBlueprintParameter* parameter) : FParameter(parameter) {}
  VELMORA_NEW_INSTANCE(TConfigParameterValue)

  // From another value: its parameter. Anything else is a conversion error.
  void Assign(const TPersistent* source) override;

  std::string GetCaption() const override;
  std::string GetDescription() const override;
  std::string GetName() const override;
  std::string GetDisplayCaption() const override { return GetCaption(); }

  virtual void ResetToDefault();
  virtual void SetAsText(std::string_view text);
  virtual std::string GetAsText() const;

  TConfigBlueprintParameter* Parameter() const { return FParameter; }

protected:
  TConfigBlueprintParameter* FParameter = nullptr;
};

// One setting.
class TConfigBlueprintParameter : public TConfigBlueprintEntity {
public:
  // A new value for a profile, bound to this parameter.
  virtual std::unique_ptr<TConfigParameterValue> CreateValue() = 0;
};

// One allowed value: its name is the stored text, its caption what is shown.
class TConfigEnumChoice : public TConfigBlueprintEntity {
public:
  // The text equals the name, ignoring the case of ASCII letters.
  virtual bool Matches(std::string_view text) const;
};

// A setting with a fixed list of choices. A descendant fills FChoices and sets FDefaultChoice.
class TConfigBlueprintParameterEnum : public TConfigBlueprintParameter {
public:
  TConfigEnumChoice* GetChoice(int index) const;
  int ChoiceCount() const { return FChoices.Count(); }
  TConfigEnumChoice* DefaultChoice() const { return FDefaultChoice; }

  // A value at the default choice, or at none when the default is not one of the choices.
  std::unique_ptr<TConfigParameterValue> CreateValue() override;
  // Sets result to newChoice when that is one of the choices; otherwise leaves it alone.
  virtual void ValidateChoice(TConfigEnumChoice* oldChoice, TConfigEnumChoice* newChoice,
                              TConfigEnumChoice*& result);

protected:
  // The shared choices, in the order the parameter offers them; not owned.
  TList FChoices;
  TConfigEnumChoice* FDefaultChoice = nullptr;
};

class TConfigParameterValueEnum : public TConfigParameterValue {
public:
  TConfigParameterValueEnum() = default;
  explicit TConfigParameterValueEnum(TConfigBlueprintParameterEnum* parameter);
  VELMORA_NEW_INSTANCE(TConfigParameterValueEnum)

  // From an enumeration value also its current choice.
  void Assign(const TPersistent* source) override;

  // The parameter's default choice, unchecked.
  void ResetToDefault() override;
  // The first choice that matches the trimmed text, else the default.
  void SetAsText(std::string_view text) override;
  // The current choice's name; empty without one.
  std::string GetAsText() const override;
  // Takes the choice only when the parameter accepts it.
  virtual void SetChoice(TConfigEnumChoice* choice);

  TConfigBlueprintParameterEnum* GetParameter() const;
  TConfigEnumChoice* Choice() const { return FChoice; }

private:
  TConfigEnumChoice* FChoice = nullptr;
};

class TConfigBlueprintGroup : public TConfigBlueprintEntity {
public:
  TConfigBlueprintGroup* Parent() const { return FParent; }
  TConfigBlueprintParameter* GetParameter(int index) const;
  int ParameterCount() const { return FParameters.Count(); }
  TConfigBlueprintGroup* GetSubGroup(int index) const;
  int SubGroupCount() const { return FSubGroups.Count(); }

private:
  friend class TConfigBlueprint;
  TConfigBlueprintGroup* FParent = nullptr;
  TList FParameters;  // not owned
  TList FSubGroups;   // not owned
};

// The values of one profile, owned; Assign clones them.
class TConfigParameterValueList : public TGenericObjectList {
public:
  TConfigParameterValue* GetValue(int index) const;
  void Add(std::unique_ptr<TConfigParameterValue> value);
};

// One set of values for a blueprint's parameters. Its own name, caption and description
// describe the profile.
class TConfigProfile : public TConfigBlueprintEntity {
public:
  TConfigProfile() = default;
  VELMORA_NEW_INSTANCE(TConfigProfile)

  // From another profile: its blueprint and copies of its values (not its name, caption or
  // description). Anything else is a conversion error.
  void Assign(const TPersistent* source) override;

  // The first value whose name is the blueprint's current name for the setting, ignoring the
  // case of ASCII letters; nullptr when none.
  virtual TConfigParameterValue* FindValue(std::string_view settingName) const;
  TConfigParameterValue* FindValueByParameter(const TConfigBlueprintParameter* parameter) const;
  // The current choice of the parameter's value when that is an enumeration value.
  TConfigEnumChoice* GetChoice(const TConfigBlueprintParameter* parameter) const;

  void ClearValues() { FValues.Clear(); }
  TConfigParameterValue* GetValue(int index) const { return FValues.GetValue(index); }
  int ValueCount() const { return FValues.Count(); }
  void AddValue(std::unique_ptr<TConfigParameterValue> value) { FValues.Add(std::move(value)); }
  void ResetToDefaults();

  TConfigBlueprint* Blueprint() const { return FBlueprint; }
  void SetBlueprint(TConfigBlueprint* blueprint) { FBlueprint = blueprint; }

private:
  TConfigBlueprint* FBlueprint = nullptr;
  TConfigParameterValueList FValues;
};

// Makes a new, empty profile of the kind a blueprint hands out.
using TConfigProfileClass = std::unique_ptr<TConfigProfile> (*)();

class TConfigBlueprint : public TPersistent {
public:
  TConfigBlueprint();
  ~TConfigBlueprint() override;
  TConfigBlueprint(const TConfigBlueprint&) = delete;
  TConfigBlueprint& operator=(const TConfigBlueprint&) = delete;

  // Maps old or alternative setting names to current ones; the identity here.
  virtual std::string ResolveParameterName(std::string_view settingName) const;

  // The blueprint owns what it is given. A group without parent is a root group.
  TConfigBlueprintGroup* AddGroup(std::unique_ptr<TConfigBlueprintGroup> group, TConfigBlueprintGroup* parent);
  // A parameter added to a group takes the group's preview categories when it has none.
  TConfigBlueprintParameter* AddParameter(std::unique_ptr<TConfigBlueprintParameter> parameter,
                                          TConfigBlueprintGroup* group);
  void Clear();

  TConfigBlueprintParameter* GetParameter(int index) const;
  int ParameterCount() const { return FParameters.Count(); }
  // Root groups only.
  TConfigBlueprintGroup* GetGroup(int index) const;
  int GroupCount() const { return FRootGroups.Count(); }
  // Every group, in the order added.
  TConfigBlueprintGroup* GetAllGroup(int index) const;
  int AllGroupCount() const { return FAllGroups.Count(); }

  // A new profile of ProfileClass with one value per parameter, in parameter order.
  std::unique_ptr<TConfigProfile> CreateProfile();
  void AddDefaultValues(TConfigProfile& profile);

  TConfigProfileClass ProfileClass;

protected:
  // A group's own parameter list, for a descendant that puts it in another order.
  static TList& GroupParameters(TConfigBlueprintGroup& group) { return group.FParameters; }

private:
  TkvrObjectList FAllGroups;   // owned
  TList FRootGroups;           // not owned
  TkvrObjectList FParameters;  // owned
};

// The shared choice with exactly these three texts and of exactly this class, created (and
// kept in the process-wide list) when there is none yet.
TConfigEnumChoice* RegisterEnumChoiceOfClass(std::string_view name, std::string_view caption,
                                             std::string_view description, const std::type_info& choiceClass,
                                             std::unique_ptr<TConfigEnumChoice> (*create)());

template <class TChoice = TConfigEnumChoice>
TChoice* RegisterEnumChoice(std::string_view name, std::string_view caption, std::string_view description) {
  return static_cast<TChoice*>(RegisterEnumChoiceOfClass(
      name, caption, description, typeid(TChoice),
      []() -> std::unique_ptr<TConfigEnumChoice> { return std::make_unique<TChoice>(); }));
}

// Frees every shared choice and the list; at program end.
void FreeEnumChoices();

// One setting text for one ini line: "\" as "\\", line breaks as "\n", TAB as "\t", other
// control characters as blanks.
std::string EscapeConfigText(std::string_view text);
// "\n" becomes CR LF, "\t" TAB, "\" and any other character that character.
std::string UnescapeConfigText(std::string_view text);
