/*
 * Implements the option set's change reporting, copying, defaults and registry round trip, plus
 * the program-wide defaults object. Every setter goes through Set, which calls Changed only when
 * the value differs. Changed fires OnChange at once or, inside BeginUpdate, marks it pending for
 * EndUpdate. LoadFromRegistry writes the fields directly and so reports nothing, while Assign and
 * ResetToDefaults mostly use the setters. SaveToRegistry writes every stored option as text, with
 * flags as "1" or "0", and then creates or removes the autostart entry.
 */
#include "capture/app/ProgramSettings.h"

#include "capture/app/InstanceControl.h"
#include "capture/parser/engine/LVESimpleFilters.h"
#include "components/records/zanRegPaths.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace {

// The values of a settings key with no values: not all of them are the program defaults
// (exclusions are on here, off after a reset).
struct TLoadDefaults {
  static constexpr bool ExclusionsOn = true;
  static constexpr bool SortAfterCapture = false;
  static constexpr bool NormalizeCaseInNames = true;
  static constexpr bool NameAbbrevsHavePeriods = false;
  static constexpr bool IncludePhoneType = true;
  static constexpr bool ConfirmDelete = true;
  static constexpr bool ClearAfterExport = false;
  static constexpr bool RememberGridLayout = true;
  static constexpr bool PreprocessorEnabled = true;
  static constexpr bool AutoSave = false;
  static constexpr bool LabelsOn = true;
  static constexpr bool AutoClear = true;
  static constexpr bool HotKeyNoInform = false;
  static constexpr bool ShowExportSuccess = true;
  static constexpr bool DisableNotifyUpdates = false;
  static constexpr bool AutoGridView = true;
  static constexpr bool AutoSingleView = true;
  static constexpr bool AutoDetectCustomFields = false;
  static constexpr bool RememberRecentCaptures = true;
};

constexpr int kDefaultHotKey = 67;  // C

// The value as text; a value stored with another type counts as missing.
std::string ReadText(TRegistry& Reg, const char* Name) {
  try {
    return Reg.ReadString(Name);
  } catch (const ERegistryException&) {
    return "";
  }
}

// The text's integer, or Default when the text is empty or no number.
int ReadNumber(TRegistry& Reg, const char* Name, int Default) {
  std::string text = ReadText(Reg, Name);
  // Parsing with two different fallbacks tells a number from a non-number. "12" gives 12 both
  // times and is returned, while "" or "x" gives 0 and 1, which differ, so Default is returned.
  int a = StrToIntDef(text, 0);
  int b = StrToIntDef(text, 1);
  return a == b ? a : Default;
}

bool ReadFlag(TRegistry& Reg, const char* Name, bool Default) {
  std::string text = ReadText(Reg, Name);
  int a = StrToIntDef(text, 0);
  int b = StrToIntDef(text, 1);
  // Any integer other than zero is true, so "1" and "5" read as true and "0" as false. Text that
  // is no integer takes Default.
  return a == b ? a != 0 : Default;
}

void WriteFlag(TRegistry& Reg, const char* Name, bool Value) { Reg.WriteString(Name, Value ? "1" : "0"); }

// Made by InitProgramSettings and freed by FreeProgramSettings; GetProgramDefaults hands out the
// object itself.
std::unique_ptr<TProgramSettings> GProgramDefaults;

}  // namespace

TProgramSettings::TProgramSettings() : FQuickFilter(std::make_unique<TSimpleFilter>()) {}

TProgramSettings::~TProgramSettings() = default;

void TProgramSettings::Changed() {
  // Outside an update the change fires now. Inside one it is only marked, so several setter calls
  // in one update fire once.
  if (FUpdateCount > 0)
    FChangePending = true;
  else
    FireChange();
}

void TProgramSettings::EndUpdate() {
  // The count never goes below zero, and a pending change fires at every EndUpdate, whether or not
  // the count has reached zero.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FChangePending) FireChange();
}

void TProgramSettings::FireChange() {
  // Cleared before the handler runs, so a change the handler itself makes can be marked or fired
  // again.
  FChangePending = false;
  if (OnChange) OnChange(this);
}

void TProgramSettings::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TProgramSettings*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Copying onto itself would change nothing, so it returns before any setter runs.
  if (other == this) return;
  SetAutoClear(other->FAutoClear);
  SetClearAfterExport(other->FClearAfterExport);
  SetConfirmDelete(other->FConfirmDelete);
  SetEmailExclusions(other->FEmailExclusions);
  SetExclusionsOn(other->FExclusionsOn);
  SetHotKey(other->FHotKey);
  SetHotKeyNoInform(other->FHotKeyNoInform);
  SetLabelsOn(other->FLabelsOn);
  SetNameExclusions(other->FNameExclusions);
  SetPhoneExclusions(other->FPhoneExclusions);
  SetCompanyWordExclusions(other->FCompanyWordExclusions);
  SetSortAfterCapture(other->FSortAfterCapture);
  SetRememberGridLayout(other->FRememberGridLayout);
  SetShowExportSuccess(other->FShowExportSuccess);
  SetDisableNotifyUpdates(other->FDisableNotifyUpdates);
  // Copied straight into the field, so a difference in auto-save fires no OnChange. The same holds
  // for the five fields copied the same way below and for the filter.
  FAutoSave = other->FAutoSave;
  SetPreprocessorEnabled(other->FPreprocessorEnabled);
  FQuickFilter->Assign(other->FQuickFilter.get());
  SetRunAtStartup(other->FRunAtStartup);
  SetAutoMinimize(other->FAutoMinimize);
  SetAutoGridView(other->FAutoGridView);
  SetAutoSingleView(other->FAutoSingleView);
  FNormalizeCaseInNames = other->FNormalizeCaseInNames;
  FNameAbbrevsHavePeriods = other->FNameAbbrevsHavePeriods;
  FIncludePhoneType = other->FIncludePhoneType;
  FRememberRecentCaptures = other->FRememberRecentCaptures;
  FUserTagsPanel = other->FUserTagsPanel;
  SetAutoDetectCustomFields(other->FAutoDetectCustomFields);
}

void TProgramSettings::ResetToDefaults() {
  SetAutoClear(true);
  SetClearAfterExport(false);
  SetConfirmDelete(true);
  SetEmailExclusions("");
  SetExclusionsOn(false);
  SetHotKey(kDefaultHotKey);
  SetHotKeyNoInform(false);
  SetLabelsOn(true);
  SetNameExclusions("");
  SetPhoneExclusions("");
  SetCompanyWordExclusions("");
  SetSortAfterCapture(false);
  SetRememberGridLayout(true);
  SetPreprocessorEnabled(true);
  SetShowExportSuccess(true);
  SetDisableNotifyUpdates(false);
  SetAutoSave(false);
  // This step calls no setter, so clearing the filter reports no change through this object.
  FQuickFilter->Clear();
  SetNormalizeCaseInNames(true);
  SetIncludePhoneType(true);
  SetNameAbbrevsHavePeriods(false);
  SetAutoMinimize(true);
  SetAutoGridView(true);
  SetAutoSingleView(true);
  SetAutoDetectCustomFields(false);
}

void TProgramSettings::LoadFromRegistry() {
  using D = TLoadDefaults;
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // The key is opened with creation on, so a first run makes an empty key and every option below
    // takes its load default. If even that open fails, the fields keep their values, and the two
    // options after the block are still read.
    if (reg.OpenKey(GetAppRegKeySettings(), true)) {
      FExclusionsOn = ReadFlag(reg, "exclusions_on", D::ExclusionsOn);
      FSortAfterCapture = ReadFlag(reg, "sort_after_capture", D::SortAfterCapture);
      FNameExclusions = ReadText(reg, "name_exclusions");
      FEmailExclusions = ReadText(reg, "email_exclusions");
      FPhoneExclusions = ReadText(reg, "phone_exclusions");
      FCompanyWordExclusions = ReadText(reg, "company_word_exclusions");
      FNormalizeCaseInNames = ReadFlag(reg, "normalize_case_in_names", D::NormalizeCaseInNames);
      FNameAbbrevsHavePeriods = ReadFlag(reg, "name_abbrevs_have_periods", D::NameAbbrevsHavePeriods);
      FIncludePhoneType = ReadFlag(reg, "include_phone_type", D::IncludePhoneType);
      // The current hot key is the fallback, so a missing value keeps what the object held. That
      // is 0 on a fresh object, which the range check below then turns into C (67).
      FHotKey = ReadNumber(reg, "hot_key", FHotKey);
      FConfirmDelete = ReadFlag(reg, "confirm_delete", D::ConfirmDelete);
      FClearAfterExport = ReadFlag(reg, "clear_after_export", D::ClearAfterExport);
      FRememberGridLayout = ReadFlag(reg, "remember_grid_layout", D::RememberGridLayout);
      FPreprocessorEnabled = ReadFlag(reg, "preprocessor_enabled", D::PreprocessorEnabled);
      FAutoSave = ReadFlag(reg, "auto_save", D::AutoSave);
      // Only the letters A to Z can be the hot key; anything else falls back to C.
      if (FHotKey < 'A' || FHotKey > 'Z') FHotKey = kDefaultHotKey;
      FLabelsOn = ReadFlag(reg, "labels_on", D::LabelsOn);
      FAutoClear = ReadFlag(reg, "auto_clear", D::AutoClear);
      FHotKeyNoInform = ReadFlag(reg, "hotkey_no_inform", D::HotKeyNoInform);
      FShowExportSuccess = ReadFlag(reg, "show_export_success", D::ShowExportSuccess);
      FDisableNotifyUpdates = ReadFlag(reg, "disable_notify_updates", D::DisableNotifyUpdates);
      FAutoGridView = ReadFlag(reg, "auto_grid_view", D::AutoGridView);
      FAutoSingleView = ReadFlag(reg, "auto_single_view", D::AutoSingleView);
      FAutoDetectCustomFields = ReadFlag(reg, "AutoDetectCustomFields", D::AutoDetectCustomFields);
      FRememberRecentCaptures = ReadFlag(reg, "RememberRecentCaptures", D::RememberRecentCaptures);
      FUserTagsPanel = TextToUserTagsPanel(ReadText(reg, "UserTagsPanel"));
    }
  }
  // These two are read outside the settings key. Auto-minimise comes from ReadAutoMinimizeSetting.
  // Run-at-startup is never read from the registry; it is true exactly when the program's
  // autostart entry exists.
  FAutoMinimize = ReadAutoMinimizeSetting();
  FRunAtStartup = shell::AutostartEntryExists(kAutostartEntryId);
}

void TProgramSettings::SaveToRegistry() const {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(GetAppRegKeySettings(), true)) {
      WriteFlag(reg, "confirm_delete", FConfirmDelete);
      WriteFlag(reg, "exclusions_on", FExclusionsOn);
      reg.WriteString("name_exclusions", FNameExclusions);
      reg.WriteString("email_exclusions", FEmailExclusions);
      reg.WriteString("phone_exclusions", FPhoneExclusions);
      reg.WriteString("company_word_exclusions", FCompanyWordExclusions);
      WriteFlag(reg, "sort_after_capture", FSortAfterCapture);
      reg.WriteString("hot_key", std::to_string(FHotKey));
      WriteFlag(reg, "labels_on", FLabelsOn);
      WriteFlag(reg, "auto_clear", FAutoClear);
      WriteFlag(reg, "normalize_case_in_names", FNormalizeCaseInNames);
      WriteFlag(reg, "name_abbrevs_have_periods", FNameAbbrevsHavePeriods);
      WriteFlag(reg, "include_phone_type", FIncludePhoneType);
      WriteFlag(reg, "hotkey_no_inform", FHotKeyNoInform);
      WriteFlag(reg, "clear_after_export", FClearAfterExport);
      WriteFlag(reg, "show_export_success", FShowExportSuccess);
      WriteFlag(reg, "disable_notify_updates", FDisableNotifyUpdates);
      WriteFlag(reg, "remember_grid_layout", FRememberGridLayout);
      WriteFlag(reg, "auto_save", FAutoSave);
      WriteFlag(reg, "preprocessor_enabled", FPreprocessorEnabled);
      // Auto-minimise is written into the settings key here, while LoadFromRegistry takes it from
      // ReadAutoMinimizeSetting instead.
      WriteFlag(reg, "autominimize", FAutoMinimize);
      WriteFlag(reg, "auto_grid_view", FAutoGridView);
      WriteFlag(reg, "auto_single_view", FAutoSingleView);
      WriteFlag(reg, "AutoDetectCustomFields", FAutoDetectCustomFields);
      WriteFlag(reg, "RememberRecentCaptures", FRememberRecentCaptures);
      reg.WriteString("UserTagsPanel", UserTagsPanelToText(FUserTagsPanel));
    }
  }
  // Run-at-startup lives only in the autostart entry. When it is on, the entry is written with the
  // executable's path and the "/autostart" argument; when it is off, the entry is removed.
  if (FRunAtStartup)
    shell::WriteAutostartEntry(kAutostartEntryId, "Lumivox", shell::GetExecutablePath(), {"/autostart"});
  else
    shell::RemoveAutostartEntry(kAutostartEntryId);
}

void InitProgramSettings() {
  // A second call keeps the existing object and its values.
  if (GProgramDefaults) return;
  GProgramDefaults = std::make_unique<TProgramSettings>();
  // OnChange is empty on a new object, so the setters fire nothing. RunAtStartup,
  // RememberRecentCaptures and UserTagsPanel keep their initial false, false and Auto.
  GProgramDefaults->ResetToDefaults();
}

void FreeProgramSettings() { GProgramDefaults.reset(); }

TProgramSettings& GetProgramDefaults() {
  if (!GProgramDefaults) throw Exception("The program settings have not been started");
  return *GProgramDefaults;
}
