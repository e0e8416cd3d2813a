#pragma once
// The normaliser's vocabulary. A normaliser scheme holds one choice per option: the 37 choices
// (each with the id the field normalisers compare, the value name scheme files store, a caption
// and a help text) and the blueprint that arranges the 59 options in 8 groups, says which
// choices each option offers and with which help text, and maps old option names to current
// ones. Every scheme, scheme list, normaliser and editor works on the one blueprint that
// GetNormalizerBlueprint hands out.
//
// Start-up and shutdown: RegisterNormalizerChoices at start (GetNormalizerBlueprint also runs it
// when nothing is registered yet); ShutdownNormalizer once at the end, after the last scheme is
// gone, frees the blueprints and then every shared choice.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "components/base/settings/kvrConfigBlueprint.h"
#include "components/base/containers/kvrHashMaps.h"
#include "platform/classes.h"

class TNormalizerScheme;

// The choice ids; names follow the choices' value names.
enum TNormalizerChoiceId : uint8_t {
  ncDoNothing = 0,
  ncRemove = 1,
  ncAdd = 2,
  ncAbbreviate = 3,
  ncExpand = 4,
  ncRemoveSpace = 5,
  ncRemoveDelimiters = 6,
  ncPadWithSpace = 7,
  ncSingleSpaceAfter = 8,
  ncMoveToBegin = 9,
  ncMoveToEnd = 10,
  ncConvertToAmpersand = 11,
  ncConvertToAnd = 12,
  ncConvertToAndCo = 13,
  ncConvertToAndCompany = 14,
  ncParenthesize = 15,
  ncInsertAKA = 16,
  ncTruncate = 17,
  ncAddPeriods = 18,
  ncSpaceOnly = 19,
  ncCompact = 20,
  ncUppercase = 21,
  ncLowercase = 22,
  ncProperCase = 23,
  ncConvertToInitial = 24,
  ncDash = 25,
  ncDot = 26,
  ncSpace = 27,
  ncConvertToPlusOne = 28,
  ncCombineOnSingleLine = 29,
  ncDiscardSecondLine = 30,
  ncSplitIntoTwoLines = 31,
  ncDepartmentFirst = 32,
  ncDepartmentLast = 33,
  ncConvertToComma = 34,
  ncConvertToHyphen = 35,
  ncSpellOut = 36,
};
constexpr int NormalizerChoiceCount = 37;

// One choice of the normaliser. Besides its value name a scheme file may name it by its
// alternate text ("-" for "Dash").
class TNormalizerConfigEnumChoice : public TConfigEnumChoice {
public:
  // The value name or, when there is one, the alternate text, ignoring the case of ASCII letters.
  bool Matches(std::string_view text) const override;

  uint8_t Id = 0;
  std::string AlternateText;
};

// The shared choice with these texts (registered when there is none yet), given the id.
TNormalizerConfigEnumChoice* CreateNormalizerChoice(uint8_t id, std::string_view name,
                                                    std::string_view caption,
                                                    std::string_view description);
// Registers the 37 choices once; later calls change nothing until ShutdownNormalizer.
void RegisterNormalizerChoices();
// The registered choice of an id; nullptr for an id above 36 or before registration.
TNormalizerConfigEnumChoice* GetNormalizerChoice(int id);

// One option. Each offered choice has a help text of its own, kept in the order of the choices.
// No option has a default: a fresh value holds no choice, which reads as id 0.
class TNormalizerParameterEnum : public TConfigBlueprintParameterEnum {
public:
  // Offers the choice with its description as the help text.
  void AddChoice(TConfigEnumChoice* choice);
  void AddChoiceWithHelp(TConfigEnumChoice* choice, std::string_view helpText);
  // The help text of the choice at an index (list index error outside the choices).
  const std::string& GetChoiceHelp(int index) const;

  // Level 0 the caption; level 1 adds ": " and a description (no option has one); level 2 adds
  // an empty line and one line per choice: "-", its caption and ": " with its help when it has
  // one. Lines end with CR LF.
  std::string GetHint(int detailLevel) const override;

private:
  std::vector<std::string> FHelpTexts;
};

// A blueprint whose options are found by key without regard to case, also under old names.
class TNormalizerConfigBlueprintBase : public TConfigBlueprint {
public:
  // The current key of an old name (looked up upper-cased); any other name unchanged.
  std::string ResolveParameterName(std::string_view settingName) const override;
  // The option of a name, resolved first; nullptr when unknown.
  TConfigBlueprintParameter* FindParameter(std::string_view name) const;

  using TConfigBlueprint::AddGroup;
  // A root group; its field word becomes the preview categories of the options made in it.
  TConfigBlueprintGroup* AddGroup(std::string_view name, std::string_view caption,
                                  std::string_view fieldWord);
  void AddAlias(std::string_view alias, std::string_view key);

protected:
  // Every option key with its option as the object; ASCII case ignored.
  TStringList FKeys;
  // Upper-cased old name -> current key.
  TStringToStringHash FAliases;
};

// The blueprint of normaliser schemes; the profiles it creates are TNormalizerScheme objects.
class TNormalizerConfigBlueprint : public TNormalizerConfigBlueprintBase {
public:
  // Builds the 8 groups with their options, then sorts each group's options by caption.
  TNormalizerConfigBlueprint();

  // A new scheme of this blueprint with every option at its default.
  std::unique_ptr<TNormalizerScheme> CreateScheme();

  using TConfigBlueprint::AddParameter;
  // A new option with this key and caption in the group: it takes the group's field word, is
  // listed under its key and, when the key holds dots, also under the key without them.
  TNormalizerParameterEnum* AddParameter(TConfigBlueprintGroup* group, std::string_view key,
                                         std::string_view caption);

protected:
  // For a descendant that overrides builders: it passes false and calls BuildGroups and
  // SortGroupParameters in its own constructor, where its overrides are reached.
  explicit TNormalizerConfigBlueprint(bool build);

  virtual void BuildCompanyNameGroup();
  virtual void BuildNameGroup();
  virtual void BuildCityGroup();
  virtual void BuildStateProvinceGroup();
  virtual void BuildURLGroup();
  virtual void BuildUSPhoneGroup();
  virtual void BuildStreetLineGroup();
  virtual void BuildJobTitleGroup();
  // One group's own option list, rebuilt in the order of the captions.
  virtual void SortGroupOptions(TConfigBlueprintGroup* group);
  // Every group's options by caption; the blueprint's flat option list keeps creation order.
  virtual void SortGroupParameters();

  // The groups in the order scheme files list their options.
  void BuildGroups();
};

// The process-wide blueprint of a class, made on first use (registering the choices first when
// that has not happened).
TNormalizerConfigBlueprint* GetNormalizerBlueprintOfClass(
    const std::type_info& blueprintClass, std::unique_ptr<TNormalizerConfigBlueprint> (*create)());

template <class TBlueprint = TNormalizerConfigBlueprint>
TBlueprint* GetNormalizerBlueprint() {
  return static_cast<TBlueprint*>(GetNormalizerBlueprintOfClass(
      typeid(TBlueprint),
      []() -> std::unique_ptr<TNormalizerConfigBlueprint> { return std::make_unique<TBlueprint>(); }));
}

// Frees every blueprint GetNormalizerBlueprint made.
void FreeNormalizerBlueprints();

// The normaliser's end step, once at program end (and at the end of a test run): frees the
// blueprints, then the shared choices of the blueprint layer (FreeEnumChoices). No scheme may
// outlive it. Registering again afterwards starts afresh.
void ShutdownNormalizer();
