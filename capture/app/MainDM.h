#pragma once
// The main data module: the in-memory contacts table behind the grid and the single view, and
// everything that reads or writes it for the rest of the program: the per-field metadata, the
// quick-filter flags and the record filter, the context display, the record copies to and from
// automation contact records and capture-side contacts, the selection, the delete commands,
// the user tags of the rows, the custom-field columns, the accumulator, the settings copy with
// the stored export and version values, and the test harness's QA command.
//
// One instance lives for the whole run (dmMain). The window reaches it directly, everything
// else through IMainDataModule. Its questions to the user go through the program's prompt
// (LumivoxPrompt.h). Everything here runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "capture/app/LumivoxAppTypes.h"
#include "capture/app/MainDMIntf.h"
#include "capture/app/MainFrmIntf.h"
#include "platform/classes.h"
#include "platform/memtable/memtable.h"

class TAccumulator;
class TCustomFieldSlot;
class TCustomFieldsConfig;
class TCustomFieldsManager;
class TProgramSettings;
class TUserTagManager;
class TixoParser;
class TUserTagValueState;
class TzanContact;
// Capture client and capture commands
class ICaptureEngineClient;
class TRecentCaptureManager;
class TStringList;
class TzanContactList;
// Export hand-over and hub verbs
class TAvenorClientVerb;
// Script objects
namespace Lumivox {
class TCaptureInfo;
}  // namespace Lumivox

// What the program knows of one column of the contacts table.
class TFieldMeta : public TObject {
public:
  bool Accumulate = false;    // copied to and from the accumulator
  bool Fillable = false;      // a target of fills, and a name fill expressions may use
  bool IsCustomSlot = false;  // one of the custom-field columns
  bool Searchable = false;    // offered by the find dialog
  bool Transposable = false;  // offered by the transpose dialog
  bool HoldsData = false;     // a value counts as data of the record (the blank-record test)
  // The custom-field slot on the column; none until the columns are made.
  TCustomFieldSlot* CustomField = nullptr;

  // A custom slot is offered only while a custom field is placed in it; other fields always.
  bool IsAvailable() const;
};

// The quick filters' kinds, as the window's IsQuickFilterDown takes them.
enum TQuickFilterKind : int32_t {
  qfName = 0,
  qfCompany = 1,
  qfTitle = 2,
  qfAddress = 3,
  qfPhoneOrEmail = 4,
  qfCity = 5,
};

class TdmMain : public TComponent, public IMainDataModule, public IMainDataModuleInfo {
public:
  static constexpr int CustomSlotFieldCount = 16;

  // Creates the table (open and empty) and the owned objects, and publishes the module's
  // interfaces and dmMain.
  explicit TdmMain(TComponent* AOwner = nullptr);
  // Saves the custom-field configuration and the user-tag scheme when they were loaded, and
  // withdraws the interfaces.
  ~TdmMain() override;

  // --- IMainDataModule ---
  Lumivox::ICaptureInfo* GetCaptureInfo() override;
  TCaptureEngine* GetEngine() override { return FEngine.get(); }
  memtable::TMemTable* GetContactsTable() override { return &tblContacts; }
  TCustomFieldsManager* GetCustomFields() override { return FCustomFields.get(); }
  void BeginTableUpdate() override;
  void EndTableUpdate() override;
  // Ids 0 to 33 (TContactFieldId); null for any other.
  memtable::TField* GetTableField(int32_t FieldId) override;
  void UpdateQuickFilterFlags(bool OnlySet) override;
  void SetRecordFromContactRecord(IInterface* Record) override;
  void MergeRecordFromContactRecord(IInterface* Record) override;
  void GetContactRecordFromRecord(IInterface* Record) override;
  void ClearRecords() override;
  int32_t GetHotKey() override;
  void ShowProductWebPage() override;
  std::shared_ptr<IUserTagValueDecoder> GetUserTagDecoder() override;
  std::shared_ptr<IUserTagValueEncoder> GetUserTagEncoder() override;
  void BeginCallerCapture() override;
  std::string EndCallerCapture() override;

  // --- IMainDataModuleInfo ---
  int32_t GetCurrentBuild() override { return FCurrentBuild; }
  void SetCurrentBuild(int32_t Build) override { FCurrentBuild = Build; }

  // --- The table and its records ---

  // The table stands on a record (or is editing or inserting one).
  bool HasCurrentRecord() const;
  // Records, or a record being edited or inserted.
  bool HasRecords() const;
  void PostPendingEdit();
  // False on an empty table; else whether every field that holds data is null in the current
  // record.
  bool IsCurrentRecordBlank();
  // Made on first request; a field the module does not know gets every flag off.
  TFieldMeta& GetFieldMeta(const memtable::TField& Field);
  // The name of the custom field placed in the field's slot, else the field's name.
  std::string GetFieldCaption(const memtable::TField& Field);
  // The window-ready step, once the main window exists: a grid column and a custom-field slot
  // for each custom slot field, then the custom-field configuration and the user-tag scheme of
  // the per-user data folder.
  void SetupCustomSlotColumns();
  // Applies an edited configuration, then empties, in every record, the columns whose slots
  // the manager marked for clearing.
  void ApplyCustomFieldsConfig(const TCustomFieldsConfig& Config);
  // The bookmark texts of the grid's selected records in selection order, or of the current
  // record when at most one is selected.
  void GetSelectedBookmarks(std::vector<std::string>& List);
  // The delete commands ask first when the window or the "confirm_delete" setting wants it.
  void DeleteCurrentRecord();
  void DeleteSelectedRecords();
  // The grid's selection in the grid view, else the current record; nothing on an empty table.
  void DeleteRecordCommand();
  // The current record as a capture-side contact (cleared first; only cleared without one).
  void ReadContact(TzanContact& Contact);
  // The current record's tags; false without a current record.
  bool GetCurrentTagState(TUserTagValueState& State);
  // Sets the tags of the selected records, or of every record the table shows.
  void ApplyTagState(TUserTagValueState& State, bool SelectedOnly);

  // --- Context display and quick filters ---

  void BeginContextRefreshSuspend();
  void EndContextRefreshSuspend();
  // The current record's context texts into both context memos, then the window's tag values
  // and record position; nothing while suspended.
  void RefreshContextDisplay();
  // Filters the table by the window's quick filters.
  void ApplyQuickFilters();
  void popContextDummyPopup();
  // The data module's part of the window's enabling state.
  void GetApplicationState(TApplicationState& State);
  // The grid and the edits show the table only while the data source is enabled.
  bool InputEnabled() const { return FInputEnabled; }
  void SetInputEnabled(bool Value) { FInputEnabled = Value; }

  // --- Settings and stored values ---

  TProgramSettings& GetSettings() { return *FSettings; }
  // The settings copy's change event.
  void ApplyCurrentSettings();
  // The settings into the capture engine (when there is one), the window and the quick filters.
  void ApplySettingsToEngine(TProgramSettings& Settings);
  // The settings copy, then the last export target and the last-run version from the registry.
  void LoadSettings();
  void SaveSettings();
  // False before any run was recorded; else whether Version is at least the last-run version.
  bool IsVersionAtLeastLastRun(std::string_view Version) const;
  void HandleQACommand(TQACommand& Command);

  int32_t LastExportTargetId = -1;
  std::string LastExportTarget;
  int32_t LastExportMethod = 0;
  // The version that saved the settings last, and the running version ("%d.%d.%d.%d").
  std::string LastRunVersion;
  std::string CurrentVersion;

  // --- Owned objects ---

  // The parser for names typed or copied into a record: names, nothing else.
  TixoParser& NameParser() { return *FNameParser; }
  TAccumulator& GetAccumulator() { return *FAccumulator; }
  TUserTagManager& GetUserTagManager() { return *FUserTagManager; }
  // The accumulator command: the dialog, then send, recall or clear.
  void actAccumDialogExecute();

  // --- Table events ---

  void tblContactsBeforePost(memtable::TMemTable& DataSet);
  void tblContactsAfterScroll(memtable::TMemTable& DataSet);
  void tblContactsFilterRecord(memtable::TMemTable& DataSet, bool& Accept);

  memtable::TMemTable tblContacts;

  // --- Capture client and capture commands ---

  // The merge of several contacts into one: false when nothing was merged (fewer than two,
  // or the user cancelled); the forms library installs the dialog's.
  using TMergeContactsProc = std::function<bool(TzanContactList& Contacts, const std::vector<std::string>& CustomNames,
                                                std::unique_ptr<TzanContact>& Merged)>;

  // The program's "internaldebug" switch, set by start-up before the module is made: the
  // engine then hands the parsers' reports to the debug memo.
  static inline bool InternalDebugSwitch = false;

  // What the engine calls, through the client it was given at creation.
  ICaptureEngineClient& CaptureClient();
  // Writes the contact into the current row (being edited or inserted) under the engine's
  // name-case, period and phone-type options; BarePhones writes each phone's number alone.
  void WriteContactToRecord(const TzanContact& Contact, bool BarePhones);
  void ShowStatus(const std::string& Text);
  void HideStatus();
  void AddContact(const TzanContact& Contact);
  void UpdateCurrentContact(const TzanContact& Contact);
  void ShowParserReport(const TStringList& Lines);
  // Custom-field detection, the capture normaliser, then the script pass over the list.
  void ContactsParsed(TzanContactList& Contacts);
  // Remembers the capture and switches the view.
  void CaptureFinished(int32_t Count, bool SkipRemembering);
  void PreprocessInput(std::string& Text, uint8_t Kind);

  // Every capture command starts with this.
  void StartCapture();
  void CaptureClipboard(bool FromTray);
  // The whole file as plain text, whatever its extension; the file error when it cannot be read.
  void CaptureFile(const std::string& FileName);
  // False, with the table unchanged, when the file is gone.
  bool ReplayRecentCapture(const std::string& FileName);
  // Fetches SamplePageURL and captures it as HTML; a failed fetch raises and captures nothing.
  void CaptureSamplePage();
  // The text parsed as one contact into the current record; the context display follows also
  // when that fails.
  void ParseAgain(const std::string& Text);
  // The engine's question after a failed preprocessing script; Continue is true for Ignore.
  void PreprocessorErrorPrompt(const std::string& Message, bool& Continue);
  // The grid's selected records merged into one new record.
  void MergeSelectedRecords();

  TRecentCaptureManager& GetRecentCaptures() { return *FRecentCaptures; }
  // The recent capture being captured again; empty when none.
  const std::string& ReplayName() const { return FReplayName; }
  // The sample page the developer key captures: the program's sample-page setting, the one the
  // "Lumivox is now active" alert links to.
  std::string SamplePageURL;
  TMergeContactsProc MergeProcedure;

private:
  class TTagLink;

  void DefineTable();
  void RegisterFieldMeta();
  void DeleteWithConfirmation(const char* Question, bool Selected);
  bool ConfirmationWanted();
  void SaveUserFiles() noexcept;

  std::unique_ptr<TixoParser> FNameParser;
  std::unique_ptr<TProgramSettings> FSettings;
  std::unique_ptr<TAccumulator> FAccumulator;
  std::unique_ptr<TCustomFieldsManager> FCustomFields;
  std::unique_ptr<TUserTagManager> FUserTagManager;
  std::unordered_map<const memtable::TField*, TFieldMeta*> FFieldMetaMap;
  std::vector<std::unique_ptr<TFieldMeta>> FFieldMetaList;
  int FCustomSlotFieldCount = 0;
  int32_t FCurrentBuild = 0;
  int FContextRefreshSuspend = 0;
  bool FInputEnabled = true;
  // The files of the per-user data folder are written back only once they were read, so a
  // run that never got that far, or could not read them, leaves them alone.
  bool FCustomFieldsLoaded = false;
  bool FUserTagsLoaded = false;

  // Capture client and capture commands
  class TCaptureClient;
  void CreateCaptureObjects();
  void DestroyCaptureObjects() noexcept;
  void CopySettingsToEngine(const TProgramSettings& Settings);
  std::shared_ptr<TCaptureClient> FCaptureClient;
  std::unique_ptr<TRecentCaptureManager> FRecentCaptures;
  std::string FReplayName;
  // Between BeginCallerCapture and EndCallerCapture: the caller hears what fails after the
  // contacts are in, kept here.
  bool FCallerCapture = false;
  std::string FCallerCaptureFailure;
  // Made last and freed first: a running capture is cancelled before anything it calls goes.
  std::unique_ptr<TCaptureEngine> FEngine;

  // --- Export hand-over and hub verbs ---
  // The export (export/MainDMExport.cpp) needs the export library; the hub verbs
  // (MainDMHubVerbs.cpp) only this one.
public:
  // Mode 3 every record, 2 the selected ones (companies first, then persons), any other the
  // current record. The exporter's error propagates after the clean-up. True when the exporter
  // counted every row it was sent as exported, the one case in which the rows may be cleared.
  bool RunExport(int32_t Mode, int32_t TargetID);
  // Target -1: the user chooses in the exporter.
  void ExportAll(int32_t TargetID);
  void ExportSelected(int32_t TargetID);
  // The hub verb items are rebuilt after every load of the hub client, and now.
  void BindHubClient();
  void BuildHubVerbItems();
  bool QuickSearchUpdate();
  void QuickSearchExecute();
  bool AddCompanyUpdate();
  void AddCompanyExecute();
  // The add verb's data for the current record: <COMPANIES><ITEM>...</ITEM></COMPANIES>.
  std::string BuildAddCompanyXML();
  // Whether the list-cleaning product was installed when the module was made.
  bool FennickInstalled() const { return FFennickInstalled; }
  // The hub verbs found by the last build (none when the hub does not list them).
  TAvenorClientVerb* QuickSearchURLVerb = nullptr;
  TAvenorClientVerb* QuickSearchCompanyNameVerb = nullptr;
  TAvenorClientVerb* AddNewCompaniesXMLVerb = nullptr;
  // The export's result message of the last run (empty when none was built).
  std::string ExportResultMessage;

private:
  void FreeHubVerbItems() noexcept;
  std::vector<IGridPopupItem*> FHubItems;
  bool FFennickInstalled = false;
  bool FHubClientBound = false;

  // Script objects
  // What the scripts learn of the capture in progress; made with the engine, and cut loose
  // from it before the engine goes.
  TInterfaceRef<Lumivox::TCaptureInfo> FCaptureInfo;
};

// The one instance while it exists.
extern TdmMain* dmMain;

// The maker's product page ShowProductWebPage opens.
inline constexpr const char* kProductWebPage = "https://www.velmora.com/lumivox/";
