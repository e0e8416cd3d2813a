#pragma once
// The capture program's user options: exclusion lists, capture behaviour, start-up behaviour,
// notifications and a few view choices. Loaded from and saved to the current user's registry
// (the settings key of the program; every value a text), copied with Assign, reset to the
// program defaults, and every effective change reported through OnChange. "Start with the
// session" is the desktop's autostart entry of the program.

#include <functional>
#include <memory>
#include <string>

#include "capture/app/LumivoxAppTypes.h"
#include "platform/classes.h"

class TSimpleFilter;

class TProgramSettings : public TPersistent {
public:
  TProgramSettings();
  ~TProgramSettings() override;
  VELMORA_NEW_INSTANCE(TProgramSettings)

  // From other settings, property by property in a fixed order; the setters among them report
  // their changes. Any other source raises the conversion error.
  void Assign(const TPersistent* Source) override;
  // Missing values and values that are not numbers take the load defaults; a value stored with
  // another registry type is passed over the same way, so one bad value never stops the load.
  void LoadFromRegistry();
  void SaveToRegistry() const;
  // The program defaults, through the setters; RunAtStartup, RememberRecentCaptures and
  // UserTagsPanel stay as they are.
  void ResetToDefaults();

  // Changes inside an update are reported once, at the EndUpdate that follows them.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Changed();
  std::function<void(TObject* Sender)> OnChange;

  bool ShowExportSuccess() const { return FShowExportSuccess; }
  void SetShowExportSuccess(bool Value) { Set(FShowExportSuccess, Value); }
  bool SortAfterCapture() const { return FSortAfterCapture; }
  void SetSortAfterCapture(bool Value) { Set(FSortAfterCapture, Value); }
  bool AutoClear() const { return FAutoClear; }
  void SetAutoClear(bool Value) { Set(FAutoClear, Value); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { Set(FConfirmDelete, Value); }
  bool HotKeyNoInform() const { return FHotKeyNoInform; }
  void SetHotKeyNoInform(bool Value) { Set(FHotKeyNoInform, Value); }
  bool RememberGridLayout() const { return FRememberGridLayout; }
  void SetRememberGridLayout(bool Value) { Set(FRememberGridLayout, Value); }
  bool ClearAfterExport() const { return FClearAfterExport; }
  void SetClearAfterExport(bool Value) { Set(FClearAfterExport, Value); }
  bool LabelsOn() const { return FLabelsOn; }
  void SetLabelsOn(bool Value) { Set(FLabelsOn, Value); }
  bool ExclusionsOn() const { return FExclusionsOn; }
  void SetExclusionsOn(bool Value) { Set(FExclusionsOn, Value); }
  // The letter code (65 to 90) of the capture hot key Ctrl + letter.
  int HotKey() const { return FHotKey; }
  void SetHotKey(int Value) { Set(FHotKey, Value); }
  const std::string& NameExclusions() const { return FNameExclusions; }
  void SetNameExclusions(const std::string& Value) { Set(FNameExclusions, Value); }
  const std::string& EmailExclusions() const { return FEmailExclusions; }
  void SetEmailExclusions(const std::string& Value) { Set(FEmailExclusions, Value); }
  const std::string& PhoneExclusions() const { return FPhoneExclusions; }
  void SetPhoneExclusions(const std::string& Value) { Set(FPhoneExclusions, Value); }
  bool DisableNotifyUpdates() const { return FDisableNotifyUpdates; }
  void SetDisableNotifyUpdates(bool Value) { Set(FDisableNotifyUpdates, Value); }
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool Value) { Set(FAutoSave, Value); }
  // Owned; not stored in the registry.
  TSimpleFilter& QuickFilter() const { return *FQuickFilter; }
  const std::string& CompanyWordExclusions() const { return FCompanyWordExclusions; }
  void SetCompanyWordExclusions(const std::string& Value) { Set(FCompanyWordExclusions, Value); }
  bool PreprocessorEnabled() const { return FPreprocessorEnabled; }
  void SetPreprocessorEnabled(bool Value) { Set(FPreprocessorEnabled, Value); }
  bool IncludePhoneType() const { return FIncludePhoneType; }
  void SetIncludePhoneType(bool Value) { Set(FIncludePhoneType, Value); }
  bool NameAbbrevsHavePeriods() const { return FNameAbbrevsHavePeriods; }
  void SetNameAbbrevsHavePeriods(bool Value) { Set(FNameAbbrevsHavePeriods, Value); }
  bool NormalizeCaseInNames() const { return FNormalizeCaseInNames; }
  void SetNormalizeCaseInNames(bool Value) { Set(FNormalizeCaseInNames, Value); }
  // The program starts with the desktop session.
  bool RunAtStartup() const { return FRunAtStartup; }
  void SetRunAtStartup(bool Value) { Set(FRunAtStartup, Value); }
  bool AutoMinimize() const { return FAutoMinimize; }
  void SetAutoMinimize(bool Value) { Set(FAutoMinimize, Value); }
  bool AutoSingleView() const { return FAutoSingleView; }
  void SetAutoSingleView(bool Value) { Set(FAutoSingleView, Value); }
  bool AutoGridView() const { return FAutoGridView; }
  void SetAutoGridView(bool Value) { Set(FAutoGridView, Value); }
  TUserTagsPanelVisibility UserTagsPanel() const { return FUserTagsPanel; }
  void SetUserTagsPanel(TUserTagsPanelVisibility Value) { Set(FUserTagsPanel, Value); }
  bool AutoDetectCustomFields() const { return FAutoDetectCustomFields; }
  void SetAutoDetectCustomFields(bool Value) { Set(FAutoDetectCustomFields, Value); }
  bool RememberRecentCaptures() const { return FRememberRecentCaptures; }
  void SetRememberRecentCaptures(bool Value) { Set(FRememberRecentCaptures, Value); }

  bool NotifyUpdates() const { return !DisableNotifyUpdates(); }
  void SetNotifyUpdates(bool Value) { SetDisableNotifyUpdates(!Value); }
  bool InformHotKey() const { return !HotKeyNoInform(); }
  void SetInformHotKey(bool Value) { SetHotKeyNoInform(!Value); }
  // The preprocessor settings are always kept.
  bool SavePreprocessor() const { return true; }
  void SetSavePreprocessor(bool) {}

private:
  template <class T>
  void Set(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void FireChange();

  bool FShowExportSuccess = false;
  bool FSortAfterCapture = false;
  bool FAutoClear = false;
  bool FConfirmDelete = false;
  bool FHotKeyNoInform = false;
  bool FRememberGridLayout = false;
  bool FClearAfterExport = false;
  bool FLabelsOn = false;
  bool FExclusionsOn = false;
  int FHotKey = 0;
  std::string FNameExclusions;
  std::string FEmailExclusions;
  std::string FPhoneExclusions;
  bool FDisableNotifyUpdates = false;
  bool FAutoSave = false;
  std::unique_ptr<TSimpleFilter> FQuickFilter;
  std::string FCompanyWordExclusions;
  bool FPreprocessorEnabled = false;
  bool FIncludePhoneType = false;
  bool FNameAbbrevsHavePeriods = false;
  bool FNormalizeCaseInNames = false;
  bool FRunAtStartup = false;
  bool FAutoMinimize = false;
  bool FAutoSingleView = false;
  bool FAutoGridView = false;
  TUserTagsPanelVisibility FUserTagsPanel = TUserTagsPanelVisibility::Auto;
  bool FAutoDetectCustomFields = false;
  bool FRememberRecentCaptures = false;

  int FUpdateCount = 0;
  bool FChangePending = false;
};

// The autostart entry of the program: $XDG_CONFIG_HOME/autostart/lumivox.desktop.
inline constexpr const char* kAutostartEntryId = "lumivox";

// Start-up step: creates the program-wide defaults (ResetToDefaults), once.
void InitProgramSettings();
void FreeProgramSettings();
// The program-wide defaults, never loaded or saved; raises before InitProgramSettings.
TProgramSettings& GetProgramDefaults();
