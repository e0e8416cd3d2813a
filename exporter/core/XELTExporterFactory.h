#pragma once
// The one place that ties an export-target id to the classes that make up the target: the
// configuration that holds and persists its settings, the wizard page that edits them, the
// exporter (or class switch, or plug-in) that performs the export and, for a few targets, the
// record-jump class that opens a record in the outside product. Each target also has a short
// name: the registry subkey of its settings inside a profile and the last part of its page's
// history-list key.
//
// The process has one factory, filled on first use from the registration table the program
// hands to InitExporterFactory (the xelt program's table names the classes of every target
// folder, so it lives beside the program, not here). The same unit keeps the per-profile target
// customisation: the preferred-target list and the "always enable all" flag.
//
// Wizard pages are Qt widgets and this library has no Qt: a page class is a creation function
// that the page's own folder provides. It makes the page with the wizard form as owner and sets
// the page's target id, label and history settings from the set-up it is given.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExporterBase.h"

class TConnectorConfiguration;
class TSubWizardForm;
class TWizardHostForm;

// A configuration class: makes a new configuration with its properties created.
using TConnectorConfigurationClass = std::unique_ptr<TConnectorConfiguration> (*)();

template <class T>
TConnectorConfigurationClass ConfigurationClassOf() {
  return []() -> std::unique_ptr<TConnectorConfiguration> { return TPersistentConfiguration::Create<T>(); };
}

// What the factory sets on a new page, in this order: its target id, its label (the target
// table's full label, empty when the table has no such row), its history switch and its
// history key under HKEY_CURRENT_USER.
struct TSubwizardSetup {
  int32_t TargetID = 0;
  std::string TargetLabel;
  bool HistoryEnabled = false;
  std::string HistoryKey;
};

// A page class: makes the page, owned by the wizard form, and applies the set-up (and whatever
// else the page's class needs on creation). Null when the page cannot be made.
using TSubwizardClass = TSubWizardForm* (*)(TWizardHostForm* Owner, const TSubwizardSetup& Setup);

// One registration.
struct TExporterDescription {
  int32_t ID = 0;
  TSubwizardClass SubwizardClass = nullptr;
  TConnectorConfigurationClass ConfigurationClass = nullptr;
  TExporterClass ExporterClass;
  TRecordJumpClass RecordJumpClass = nullptr;
  std::string ShortName;
};

class TExporterFactory : public TObject {
public:
  static constexpr const char* HistoryListsKey = "Software\\Velmora Technologies\\Exporter\\History Lists\\";

  TExporterFactory() = default;
  TExporterFactory(const TExporterFactory&) = delete;
  TExporterFactory& operator=(const TExporterFactory&) = delete;
  ~TExporterFactory() override;

  // Appends a registration; "Duplicate exporter registration for ID %d" when the id is taken.
  void RegisterExporter(int32_t ID, TConnectorConfigurationClass ConfigurationClass,
                        TSubwizardClass SubwizardClass, std::string_view ShortName,
                        TRecordJumpClass RecordJumpClass, TExporterClass ExporterClass);

  int DescriptionCount() const { return static_cast<int>(FDescriptions.size()); }
  // List index error outside the list.
  const TExporterDescription* Descriptions(int Index) const;
  // The first registration of the id; null when none.
  const TExporterDescription* FindDescription(int32_t ID) const;

  // None when the id is not registered.
  TExporterClass GetExporterClass(int32_t ID) const;
  TRecordJumpClass GetRecordJumpClass(int32_t ID) const;
  // The id of the first registration whose short name is exactly the text (case counts); 0 for
  // an empty or unknown text.
  int32_t FindTargetIDByShortName(std::string_view ShortName) const;
  // One entry per registration with a configuration class, in registration order: the short
  // name and a new configuration whose target id is the registration's.
  TTargetConfigurationList CreateTargetConfigurations() const;
  // A new page owned by the wizard form; null when the id is not registered or has no page.
  TSubWizardForm* CreateTargetSubwizard(TWizardHostForm* WizardForm, int32_t ID) const;

private:
  std::vector<std::unique_ptr<TExporterDescription>> FDescriptions;
};

// The program's registration table: registers every target with the factory, in order.
using TExporterRegistrationTable = void (*)(TExporterFactory& Factory);

// Start-up: names the table the factory is filled from on first use, and points the export
// run's exporter and record-jump lookups and the export configurations' target list at the
// factory. A factory that exists already is never refilled.
void InitExporterFactory(TExporterRegistrationTable Table);

// The process-wide factory; made and filled from the table on the first call (from any thread).
const TExporterFactory& GetExporterFactory();

// The same questions of the process-wide factory.
TExporterClass GetExporterClass(int32_t ID);
TRecordJumpClass GetRecordJumpClass(int32_t ID);
int32_t FindTargetIDByShortName(std::string_view ShortName);
TTargetConfigurationList CreateTargetConfigurations();
TSubWizardForm* CreateTargetSubwizard(TWizardHostForm* WizardForm, int32_t ID);

// Target ids, each at most once, in insertion order.
class TPreferredList : public TObject {
public:
  // Appends the id unless it is present already.
  void AddUnique(int32_t ID);
  bool Contains(int32_t ID) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // List index error outside the list.
  int32_t Get(int Index) const;
  void Clear() { FItems.clear(); }
  // The ids in order, in decimal, joined by ";".
  std::string ToText() const;
  // Clears the list, then adds each ";"-separated item (trimmed) that reads as an integer of 0 or
  // more; empty items and other texts are passed over.
  void FromText(std::string_view Text);

  const std::vector<int32_t>& Items() const { return FItems; }

private:
  std::vector<int32_t> FItems;
};

// The profile's customisation key under HKEY_CURRENT_USER:
// "Software\Velmora Technologies\Exporter\Profiles\" + profile + "\Customize", the profile
// written as the export configuration writes it; empty for an empty profile name (no key).
std::string TargetCustomizationKeyPath(std::string_view Profile);

// The profile's preferred targets and its always-enable-all flag. With "AlwaysEnableAll" on
// ("1" or "true", any case, blanks around it) the flag is set and there is no list; else the
// list is "PreferredTargets" (none when that is empty). A profile without the key gets the ids
// of CommandList, then those of the targets that have settings in the profile; none when that
// gives no id.
std::unique_ptr<TPreferredList> LoadTargetCustomization(std::string_view Profile, const TPreferredList* CommandList,
                                                        bool& AlwaysEnableAll);
// With the flag on writes "AlwaysEnableAll" = "1" and leaves "PreferredTargets" as it is; else
// deletes "AlwaysEnableAll" and writes the list (deletes "PreferredTargets" without one). A key
// that cannot be opened or made writes nothing and reports nothing.
void SaveTargetCustomization(std::string_view Profile, const TPreferredList* List, bool AlwaysEnableAll);

// The argument of SETPREFERREDTARGETS: ","-separated items, trimmed, any case; "basic" names
// Excel, Text, Notepad and vCard (4, 5, 15, 36), "act" the two ACT! targets (1, 41), anything
// else is an id with any "#" taken out. None when no item names an id above 0.
std::unique_ptr<TPreferredList> ParsePreferredTargetsCommand(std::string_view Text);
