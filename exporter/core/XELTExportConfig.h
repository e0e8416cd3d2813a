#pragma once
// Target settings by profile. A profile is named after the client that asks for an export (its
// SourceName; "Default" when blank), so each calling program keeps its own file names, logins
// and options for each target. A TExportConfiguration holds, for one profile, the settings of
// every registered target that has a configuration class, and the target chosen last. In the
// current user's registry, under "Software\Velmora Technologies\Exporter":
//
//   Profiles\<profile>\Target Settings        "target" = the last chosen id, as decimal text
//   Profiles\<profile>\Target Settings\<short> the target's own property values
//   Targets\<short>                           "Last Profile" = the profile saved last
//   Profiles\<profile>\Status\Reusable        one empty text value per target id: the last
//                                             successful export used reusable settings
//   Profiles\<profile>\Status\Failure         the same: the last export failed
//
// <short> is the target's registry word ("Bullhorn"). <profile> is the profile name trimmed,
// "Default" when nothing is left, written as one key name: a backslash, a control character or
// a "%" in it becomes "%" and two hex digits, so a client's name can never reach another key,
// and a name longer than a key name may be is cut at 255 characters.
//
// A target without settings of its own in a profile takes those of the profile that saved it
// last, so a new client starts from the settings the user gave the target elsewhere.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TRegistry;

// One target's entry: its registry word and a new configuration whose target id is set.
struct TTargetConfigurationEntry {
  std::string ShortName;
  std::unique_ptr<TConnectorConfiguration> Configuration;
};
using TTargetConfigurationList = std::vector<TTargetConfigurationEntry>;

// Where new configurations come from: the exporter factory sets this to its list of
// registered targets (in registration order) when the program starts. Without it an export
// configuration has no targets.
using TTargetConfigurationsHook = std::function<TTargetConfigurationList()>;
void SetTargetConfigurationsHook(TTargetConfigurationsHook Hook);

class TExportConfiguration : public TPersistent {
public:
  static constexpr const char* ExporterKey = "Software\\Velmora Technologies\\Exporter";
  static constexpr const char* DefaultProfile = "Default";
  static constexpr size_t MaxProfileKeyName = 255;

  // Takes the targets from the configurations hook.
  TExportConfiguration();
  TExportConfiguration(const TExportConfiguration&) = delete;
  TExportConfiguration& operator=(const TExportConfiguration&) = delete;
  ~TExportConfiguration() override;

  // From another export configuration: CurrentTarget, and each own target's settings from the
  // source's configuration of the same target id where it has one. Else the conversion error.
  void Assign(const TPersistent* Source) override;

  // The first configuration of the target id; null when none.
  TConnectorConfiguration* Find(int32_t TargetID) const;
  // Its position in Targets, -1 when absent.
  int IndexOfTarget(int32_t TargetID) const;
  // True when the target has no configuration or its settings are not complete.
  bool NeedsWizard(int32_t TargetID) const;
  // The target's settings may be reused; false without a configuration.
  bool IsReusable(int32_t TargetID) const;

  // Reads "target" of the profile, when its key exists, into CurrentTarget, then the settings
  // of the given target (every target for a negative id) from the profile, else from the
  // profile that saved them last; a target found in neither keeps its settings and gets an
  // empty ProfileName.
  void Load(std::string_view Profile, int32_t TargetID);
  // Writes "target" and the settings of every target (only CurrentTarget's with OnlyCurrent),
  // each with its "Last Profile".
  void Save(std::string_view Profile, bool OnlyCurrent);
  void SaveCurrent(std::string_view Profile) { Save(Profile, true); }

  // The status keys of the profile.
  static std::string ReusableKeyPath(std::string_view Profile);
  static std::string FailureKeyPath(std::string_view Profile);

  // The profile as it names its keys: trimmed, "Default" when empty.
  static std::string NormalizeProfile(std::string_view Profile);
  // The profile's key name (see above); ProfileFromKeyName turns it back into the name.
  static std::string ProfileKeyName(std::string_view Profile);
  static std::string ProfileFromKeyName(std::string_view KeyName);
  // The settings key of the profile, its subkey for a target, and the target's last-profile key.
  static std::string SettingsKeyPath(std::string_view Profile);
  static std::string TargetSettingsKeyPath(std::string_view Profile, std::string_view ShortName);
  static std::string LastProfileKeyPath(std::string_view ShortName);

  int32_t CurrentTarget = 0;
  TTargetConfigurationList Targets;

private:
  // Loads one entry from the profile (already normalised) or from its last profile.
  static void LoadTargetSettings(TTargetConfigurationEntry& Entry, const std::string& Profile);
};

// Status marks: a value named by the decimal target id under one of the status keys. Registry
// errors are swallowed: a mark that cannot be written or read counts as absent.
void WriteStatusMark(const std::string& KeyPath, int32_t TargetID);
void DeleteStatusMark(const std::string& KeyPath, int32_t TargetID);
bool StatusMarkExists(const std::string& KeyPath, int32_t TargetID);
