/*
 * Keeps one description per target id and answers lookups by id or short name with a linear scan
 * of the descriptions. The process-wide factory is built lazily under a lock, on the first
 * GetExporterFactory call, from the registration table that InitExporterFactory stored.
 * InitExporterFactory also installs the lookup hooks, so the exporter base and the
 * target-configuration code reach this registry without a direct dependency. TPreferredList holds
 * an ordered list of target ids without duplicates and is stored as ";"-separated text. The
 * customisation functions read and write such a list under the profile's registry key, and
 * ParsePreferredTargetsCommand builds one from a comma-separated command text.
 */
#include "exporter/core/XELTExporterFactory.h"

#include <algorithm>
#include <mutex>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/XELTExportTargets.h"
#include "platform/registry.h"

namespace {

// InitExporterFactory and GetExporterFactory share this lock. As a function-local static it is
// constructed on the first call, so it exists whatever the order of static initialisation.
std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

// Null until InitExporterFactory stores a table. A factory built while it is null stays empty for
// the rest of the program.
TExporterRegistrationTable& RegistrationTable() {
  static TExporterRegistrationTable table = nullptr;
  return table;
}

// Kept until the program ends; the factory never changes once filled.
std::unique_ptr<TExporterFactory>& FactoryInstance() {
  static std::unique_ptr<TExporterFactory> factory;
  return factory;
}

// The ","- or ";"-separated items of a text, trimmed, empty ones left out.
std::vector<std::string> TrimmedItems(std::string_view Text, char Separator) {
  std::vector<std::string> items;
  // Pieces are trimmed and blank ones dropped, so "4; ;5" yields "4" and "5".
  for (const std::string& piece : SplitToList(Text, Separator, sfKeepEmpty)) {
    std::string item = Trim(piece);
    if (!item.empty()) items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

// ---- TExporterFactory ----------------------------------------------------------------------

TExporterFactory::~TExporterFactory() = default;

void TExporterFactory::RegisterExporter(int32_t ID, TConnectorConfigurationClass ConfigurationClass,
                                        TSubwizardClass SubwizardClass, std::string_view ShortName,
                                        TRecordJumpClass RecordJumpClass, TExporterClass ExporterClass) {
  // Each id may be registered only once, so FindDescription always has at most one match.
  if (FindDescription(ID))
    throw Exception("Duplicate exporter registration for ID " + std::to_string(ID));
  auto description = std::make_unique<TExporterDescription>();
  description->ID = ID;
  description->SubwizardClass = SubwizardClass;
  description->ConfigurationClass = ConfigurationClass;
  description->ExporterClass = ExporterClass;
  description->RecordJumpClass = RecordJumpClass;
  description->ShortName = std::string(ShortName);
  FDescriptions.push_back(std::move(description));
}

const TExporterDescription* TExporterFactory::Descriptions(int Index) const {
  // The index is checked against DescriptionCount before the vector is indexed.
  if (Index < 0 || Index >= DescriptionCount()) RaiseListIndexError(Index);
  return FDescriptions[static_cast<size_t>(Index)].get();
}

const TExporterDescription* TExporterFactory::FindDescription(int32_t ID) const {
  for (const auto& description : FDescriptions)
    if (description->ID == ID) return description.get();
  return nullptr;
}

TExporterClass TExporterFactory::GetExporterClass(int32_t ID) const {
  const TExporterDescription* description = FindDescription(ID);
  // An unknown id gives a default TExporterClass, whose IsNone answers true.
  return description ? description->ExporterClass : TExporterClass{};
}

TRecordJumpClass TExporterFactory::GetRecordJumpClass(int32_t ID) const {
  const TExporterDescription* description = FindDescription(ID);
  return description ? description->RecordJumpClass : nullptr;
}

int32_t TExporterFactory::FindTargetIDByShortName(std::string_view ShortName) const {
  // An empty name answers 0 without scanning, so a description with an empty ShortName is never
  // found by name. 0 means not found.
  if (ShortName.empty()) return 0;
  for (const auto& description : FDescriptions)
    if (description->ShortName == ShortName) return description->ID;
  return 0;
}

TTargetConfigurationList TExporterFactory::CreateTargetConfigurations() const {
  TTargetConfigurationList list;
  for (const auto& description : FDescriptions) {
    // Descriptions without a configuration class, or whose class returns null, are skipped, so the
    // list can be shorter than the descriptions.
    if (!description->ConfigurationClass) continue;
    TTargetConfigurationEntry entry;
    entry.ShortName = description->ShortName;
    entry.Configuration = description->ConfigurationClass();
    if (!entry.Configuration) continue;
    entry.Configuration->TargetID = description->ID;
    list.push_back(std::move(entry));
  }
  return list;
}

TSubWizardForm* TExporterFactory::CreateTargetSubwizard(TWizardHostForm* WizardForm, int32_t ID) const {
  const TExporterDescription* description = FindDescription(ID);
  // Null when the id is unknown or its target has no subwizard.
  if (!description || !description->SubwizardClass) return nullptr;
  TSubwizardSetup setup;
  setup.TargetID = ID;
  setup.TargetLabel = GetExportTargets()->GetTargetLabel(ID);
  setup.HistoryEnabled = true;
  // Each target gets its own history, keyed by HistoryListsKey followed by its short name.
  setup.HistoryKey = std::string(HistoryListsKey) + description->ShortName;
  return description->SubwizardClass(WizardForm, setup);
}

// ---- The process-wide factory --------------------------------------------------------------

void InitExporterFactory(TExporterRegistrationTable Table) {
  {
    std::lock_guard<std::mutex> guard(FactoryLock());
    // Only the table is stored here. A factory that an earlier GetExporterFactory call already
    // built keeps its contents, and a table stored after that is not used.
    RegistrationTable() = Table;
  }
  TExporterFactoryLookup lookup;
  // These lambdas go through GetExporterFactory, so the factory is built on the first lookup, not
  // here.
  lookup.FindExporterClass = [](int32_t ID) { return GetExporterClass(ID); };
  lookup.FindRecordJumpClass = [](int32_t ID) { return GetRecordJumpClass(ID); };
  SetExporterFactoryLookup(std::move(lookup));
  SetTargetConfigurationsHook([] { return CreateTargetConfigurations(); });
}

const TExporterFactory& GetExporterFactory() {
  std::lock_guard<std::mutex> guard(FactoryLock());
  std::unique_ptr<TExporterFactory>& factory = FactoryInstance();
  if (!factory) {
    auto made = std::make_unique<TExporterFactory>();
    // A table that fails leaves no half-filled factory behind; the next call tries again.
    if (TExporterRegistrationTable table = RegistrationTable()) table(*made);
    factory = std::move(made);
  }
  return *factory;
}

TExporterClass GetExporterClass(int32_t ID) { return GetExporterFactory().GetExporterClass(ID); }

TRecordJumpClass GetRecordJumpClass(int32_t ID) { return GetExporterFactory().GetRecordJumpClass(ID); }

int32_t FindTargetIDByShortName(std::string_view ShortName) {
  return GetExporterFactory().FindTargetIDByShortName(ShortName);
}

TTargetConfigurationList CreateTargetConfigurations() { return GetExporterFactory().CreateTargetConfigurations(); }

TSubWizardForm* CreateTargetSubwizard(TWizardHostForm* WizardForm, int32_t ID) {
  return GetExporterFactory().CreateTargetSubwizard(WizardForm, ID);
}

// ---- TPreferredList ------------------------------------------------------------------------

void TPreferredList::AddUnique(int32_t ID) {
  // The Contains check keeps each id at the place where it first appeared.
  if (!Contains(ID)) FItems.push_back(ID);
}

bool TPreferredList::Contains(int32_t ID) const {
  return std::find(FItems.begin(), FItems.end(), ID) != FItems.end();
}

int32_t TPreferredList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

std::string TPreferredList::ToText() const {
  std::string text;
  for (int32_t id : FItems) {
    // The separator goes only between items, e.g. {4, 15} gives "4;15".
    if (!text.empty()) text += ';';
    text += std::to_string(id);
  }
  return text;
}

void TPreferredList::FromText(std::string_view Text) {
  Clear();
  for (const std::string& item : TrimmedItems(Text, ';')) {
    // Items that are not numbers read as -1 and are dropped along with negative ones, while 0 is
    // kept: "4;x;4;0" gives {4, 0}.
    const int id = StrToIntDef(item, -1);
    if (id >= 0) AddUnique(id);
  }
}

// ---- Target customisation ------------------------------------------------------------------

std::string TargetCustomizationKeyPath(std::string_view Profile) {
  // An empty profile gives an empty key, which the load and save functions take as no
  // customisation.
  if (Profile.empty()) return {};
  return std::string(TExportConfiguration::ExporterKey) + "\\Profiles\\" +
         TExportConfiguration::ProfileKeyName(Profile) + "\\Customize";
}

std::unique_ptr<TPreferredList> LoadTargetCustomization(std::string_view Profile, const TPreferredList* CommandList,
                                                        bool& AlwaysEnableAll) {
  // Reset first, so every return path leaves it defined.
  AlwaysEnableAll = false;
  const std::string key = TargetCustomizationKeyPath(Profile);
  if (key.empty()) return nullptr;
  try {
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(key)) {
      const std::string all = Trim(UpperCase(reg.ValueExists("AlwaysEnableAll") ? reg.ReadString("AlwaysEnableAll") : ""));
      // The value is compared trimmed and upper-cased, so " true" and "1" both enable all. No list
      // is returned then.
      if (all == "1" || all == "TRUE") {
        AlwaysEnableAll = true;
        return nullptr;
      }
      const std::string preferred = Trim(reg.ValueExists("PreferredTargets") ? reg.ReadString("PreferredTargets") : "");
      // The key exists but holds no list, so the answer is null rather than the defaults below.
      if (preferred.empty()) return nullptr;
      auto list = std::make_unique<TPreferredList>();
      list->FromText(preferred);
      return list;
    }
  } catch (const ERegistryException&) {
    // A value of another type reads as absent.
    return nullptr;
  }

  // No customisation yet: the targets the client named, then those the profile has settings for.
  auto list = std::make_unique<TPreferredList>();
  // This point is reached only when the customisation key could not be opened: the client's ids
  // come first, then the profile's.
  if (CommandList)
    for (int32_t id : CommandList->Items()) list->AddUnique(id);
  TRegistry reg(KEY_READ);
  if (reg.OpenKeyReadOnly(TExportConfiguration::SettingsKeyPath(Profile))) {
    for (const std::string& name : reg.GetKeyNames()) {
      // Subkey names of the profile's settings are looked up as short names. Unknown names give 0
      // and are skipped.
      const int32_t id = FindTargetIDByShortName(name);
      if (id > 0) list->AddUnique(id);
    }
  }
  // Null rather than an empty list when neither source named a target.
  if (list->Count() == 0) return nullptr;
  return list;
}

void SaveTargetCustomization(std::string_view Profile, const TPreferredList* List, bool AlwaysEnableAll) {
  const std::string key = TargetCustomizationKeyPath(Profile);
  if (key.empty()) return;
  try {
    TRegistry reg;
    // The key is created when it is missing. If it cannot be opened, nothing is saved.
    if (!reg.OpenKey(key, true)) return;
    if (AlwaysEnableAll) {
      reg.WriteString("AlwaysEnableAll", "1");
      return;
    }
    // Clearing AlwaysEnableAll lets the loader read the list. A null List deletes
    // PreferredTargets, and the loader then answers null instead of building defaults, since the
    // key exists.
    reg.DeleteValue("AlwaysEnableAll");
    if (List) reg.WriteString("PreferredTargets", List->ToText());
    else reg.DeleteValue("PreferredTargets");
  } catch (const ERegistryException&) {
    // Saving the customisation is a courtesy; a failure must not fail the export.
  }
}

std::unique_ptr<TPreferredList> ParsePreferredTargetsCommand(std::string_view Text) {
  // The list stays null until an id is added, so text without a valid item answers null, not an
  // empty list.
  std::unique_ptr<TPreferredList> list;
  auto add = [&list](int32_t ID) {
    if (!list) list = std::make_unique<TPreferredList>();
    list->AddUnique(ID);
  };
  for (const std::string& raw : TrimmedItems(Text, ',')) {
    // Keywords are matched case-insensitively, and each adds a fixed group of ids in the order
    // given.
    const std::string item = LowerCase(raw);
    if (item == "basic") {
      for (int32_t id : {4, 5, 15, 36}) add(id);
    } else if (item == "act") {
      add(1);
      add(41);
    } else {
      std::string digits;
      // Every '#' is removed wherever it stands, so "#15" and "1#5" both give 15. Only positive
      // ids are added.
      for (char c : item)
        if (c != '#') digits += c;
      const int id = StrToIntDef(digits, -1);
      if (id > 0) add(id);
    }
  }
  return list;
}
