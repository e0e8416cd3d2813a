/*
 * Owns the in-memory contacts table and everything the program does with it: the column list,
 * per-field metadata, table events, copying between table rows and contact records, selection and
 * deletion, user tags, custom-field slot columns, stored settings and the accumulator command. The
 * table is defined and opened in the constructor, and its fields then get metadata flags that
 * other methods consult to decide which fields to search, fill, accumulate or test for blankness.
 * BeforePost recomputes the quick-filter flag columns, OnFilterRecord reads them against the
 * form's filter buttons, and AfterScroll refreshes the context display unless updates are
 * suspended. SetupCustomSlotColumns must run before the custom-field and tag files are saved,
 * because saving only happens once they were loaded. The global dmMain and the two module
 * interfaces point here from construction until destruction.
 */
#include "capture/app/MainDM.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>

#include "capture/app/AccumulatorUnit.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/Lumivox_TLB.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserTags.h"
// Capture client and capture commands
#include "capture/app/RecentCaptures.h"
// Export hand-over and hub verbs
#include "capture/app/zanAvenorClient.h"
#include "capture/app/ScriptingObjects.h"
#include "capture/parser/engine/LVEClipboard.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/extractor/ixoParser.h"
#include "components/records/CustomFields.h"
#include "components/records/zanContact.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "platform/automation/dispatch.h"
#include "platform/fileutils.h"
#include "platform/memtable/fieldclear.h"
#include "platform/registry.h"

// Set in the constructor and cleared in the destructor only while it still points at that module.
TdmMain* dmMain = nullptr;

namespace {

// One column definition; Size matters only for string columns and is 0 for the rest.
struct TColumn {
  const char* Name;
  TFieldType Type;
  int Size;
};

// The contacts table's fields, in their order.
std::vector<TColumn> ContactColumns() {
  // The vector's order becomes the table's field order, which RegisterFieldMeta and every loop
  // over Fields(i) follow.
  std::vector<TColumn> columns = {
      {"DBID", ftAutoInc, 0},       {"Prefix", ftString, 8},       {"FirstName", ftString, 20},
      {"MiddleName", ftString, 20}, {"LastName", ftString, 20},    {"Suffix", ftString, 20},
      {"Title", ftString, 80},      {"Email", ftString, 40},       {"Company", ftString, 80},
      {"Department", ftString, 50}, {"Address1", ftString, 80},    {"Address2", ftString, 80},
      {"City", ftString, 32},       {"State", ftString, 32},       {"Zip", ftString, 10},
      {"Country", ftString, 40},    {"Web", ftString, 80},
  };
  // Six phone columns of 32 characters each, appended after Web.
  static const char* const phones[] = {"Phone1", "Phone2", "Phone3", "Phone4", "Phone5", "Phone6"};
  for (const char* phone : phones) columns.push_back({phone, ftString, 32});
  for (const char* memo : {"Context", "ContextPre", "ContextPost"}) columns.push_back({memo, ftMemo, 0});
  columns.push_back({"Extra", ftString, 80});
  columns.push_back({"SourceURL", ftString, 80});
  static const char* const venues[] = {"Venue1", "Venue2", "Venue3", "Venue4", "Venue5", "Venue6"};
  for (const char* venue : venues) columns.push_back({venue, ftString, 128});
  for (const char* flag : {"QuickFilterHasName", "QuickFilterHasCompany", "QuickFilterHasTitle", "QuickFilterHasAddress",
                           "QuickFilterHasCity", "QuickFilterHasPhone", "QuickFilterHasEmail"})
    columns.push_back({flag, ftBoolean, 0});
  // Static because each TColumn keeps only slot.c_str(): the names must outlive this function, and
  // a local array would leave those pointers dangling once it returned.
  static const std::array<std::string, TdmMain::CustomSlotFieldCount> slots = [] {
    std::array<std::string, TdmMain::CustomSlotFieldCount> names;
    for (int i = 0; i < TdmMain::CustomSlotFieldCount; ++i) names[static_cast<size_t>(i)] = "CustomSlot_" + std::to_string(i);
    return names;
  }();
  // The custom slots are memo columns; RegisterFieldMeta recognises them by name prefix rather
  // than by type.
  for (const std::string& slot : slots) columns.push_back({slot.c_str(), ftMemo, 0});
  // Set by the program and kept with the record.
  columns.push_back({"UserTags", ftInteger, 0});
  return columns;
}

// The column of each field id (TContactFieldId).
constexpr std::array<const char*, 34> kFieldIdColumns = {
    "Address1",  "Address2", "City",   "Company", "Context", "ContextPost", "ContextPre", "Country", "Department",
    "Email",     "Extra",    "FirstName", "LastName", "MiddleName", "Prefix", "SourceURL", "State", "Suffix",
    "Title",     "Venue1",   "Venue2", "Venue3",  "Venue4",  "Venue5",      "Venue6",     "Web",     "Zip",
    "Phone1",    "Phone2",   "Phone3", "Phone4",  "Phone5",  "Phone6",      "UserTags"};

using Lumivox::IContactRecord;
using TRecordGetter = std::string (IContactRecord::*)();
using TRecordSetter = void (IContactRecord::*)(std::string_view);

// A pointer-to-member getter and setter on IContactRecord, plus the column both map to.
struct TRecordPair {
  TRecordGetter Get;
  TRecordSetter Set;
  const char* Column;
};

// The contact record's properties and the table's columns they go with.
const std::vector<TRecordPair>& RecordPairs() {
  // Built once on first call. The 26 pairs leave out SourceURL, the venues, custom slots, UserTags
  // and the quick-filter flags, so the record copy methods never touch those columns.
  static const std::vector<TRecordPair> pairs = {
      {&IContactRecord::Get_NamePrefix, &IContactRecord::Set_NamePrefix, "Prefix"},
      {&IContactRecord::Get_NameFirst, &IContactRecord::Set_NameFirst, "FirstName"},
      {&IContactRecord::Get_NameLast, &IContactRecord::Set_NameLast, "LastName"},
      {&IContactRecord::Get_NameMiddle, &IContactRecord::Set_NameMiddle, "MiddleName"},
      {&IContactRecord::Get_NameSuffix, &IContactRecord::Set_NameSuffix, "Suffix"},
      {&IContactRecord::Get_Title, &IContactRecord::Set_Title, "Title"},
      {&IContactRecord::Get_Address1, &IContactRecord::Set_Address1, "Address1"},
      {&IContactRecord::Get_Address2, &IContactRecord::Set_Address2, "Address2"},
      {&IContactRecord::Get_City, &IContactRecord::Set_City, "City"},
      {&IContactRecord::Get_State, &IContactRecord::Set_State, "State"},
      {&IContactRecord::Get_ZipCode, &IContactRecord::Set_ZipCode, "Zip"},
      {&IContactRecord::Get_Email, &IContactRecord::Set_Email, "Email"},
      {&IContactRecord::Get_Phone1, &IContactRecord::Set_Phone1, "Phone1"},
      {&IContactRecord::Get_Phone2, &IContactRecord::Set_Phone2, "Phone2"},
      {&IContactRecord::Get_Phone3, &IContactRecord::Set_Phone3, "Phone3"},
      {&IContactRecord::Get_Phone4, &IContactRecord::Set_Phone4, "Phone4"},
      {&IContactRecord::Get_Phone5, &IContactRecord::Set_Phone5, "Phone5"},
      {&IContactRecord::Get_Phone6, &IContactRecord::Set_Phone6, "Phone6"},
      {&IContactRecord::Get_WebSite, &IContactRecord::Set_WebSite, "Web"},
      {&IContactRecord::Get_Company, &IContactRecord::Set_Company, "Company"},
      {&IContactRecord::Get_Department, &IContactRecord::Set_Department, "Department"},
      {&IContactRecord::Get_Country, &IContactRecord::Set_Country, "Country"},
      {&IContactRecord::Get_Context, &IContactRecord::Set_Context, "Context"},
      {&IContactRecord::Get_ContextPre, &IContactRecord::Set_ContextPre, "ContextPre"},
      {&IContactRecord::Get_ContextPost, &IContactRecord::Set_ContextPost, "ContextPost"},
      {&IContactRecord::Get_Extra, &IContactRecord::Set_Extra, "Extra"},
  };
  return pairs;
}

// Throws EIntfCastError when Record does not support IContactRecord, so callers never go on with
// an empty reference.
TInterfaceRef<IContactRecord> AsContactRecord(IInterface* Record) {
  TInterfaceRef<IContactRecord> record = Supports<IContactRecord>(Record);
  if (!record) throw EIntfCastError();
  return record;
}

std::string UserTagsFileName() {
  // The tag scheme file lives in the user data folder, next to whatever else that path holds.
  return fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "UserTags.ini";
}

// Edit or insert state means the current row holds values that are not yet posted.
bool Editing(const memtable::TMemTable& Table) {
  return Table.State() == dsEdit || Table.State() == dsInsert;
}

// Keeps the table's position across a walk: back to the record it stood on, when that record
// is still there.
class TPositionKeeper {
public:
  // The bookmark is taken at construction, so the keeper must be created before the walk moves the
  // cursor.
  explicit TPositionKeeper(memtable::TMemTable& Table) : FTable(Table), FMark(Table.GetBookmark()) {}
  void Restore() {
    // If the marked record was deleted during the walk, the table simply stays wherever the walk
    // left it.
    if (FTable.BookmarkValid(FMark)) FTable.GotoBookmark(FMark);
  }

private:
  memtable::TMemTable& FTable;
  memtable::TBookmark FMark;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Field metadata

bool TFieldMeta::IsAvailable() const { return !IsCustomSlot || (CustomField && CustomField->InUse()); }

// ---------------------------------------------------------------------------------------------
// The user-tag manager's view of the table

class TdmMain::TTagLink : public IUserTagDatabaseLink {
public:
  // Holds a reference back into the module, which is why the destructor resets the tag manager
  // before the module's fields go.
  explicit TTagLink(TdmMain& Module) : FModule(Module) {}

  // With no current record this reports false and writes 0, so callers can tell "no record" from a
  // stored zero.
  bool GetCurrentValue(int32_t& Value) override {
    memtable::TMemTable& table = FModule.tblContacts;
    if (!FModule.HasCurrentRecord()) {
      Value = 0;
      return false;
    }
    Value = table.FieldByName("UserTags").AsInteger();
    return true;
  }

  // Sets the user-tag value on the current row of the module's table, writing it into a pending
  // edit or else doing its own edit and post.
  void SetCurrentValue(int32_t Value) override {
    memtable::TMemTable& table = FModule.tblContacts;
    // During a pending edit the value goes into that edit and is left for its own Post; posting
    // here would end the caller's edit early.
    if (Editing(table)) {
      table.FieldByName("UserTags").SetAsInteger(Value);
      return;
    }
    // With no current record there is nothing to write and the call is ignored.
    if (!FModule.HasCurrentRecord()) return;
    table.Edit();
    table.FieldByName("UserTags").SetAsInteger(Value);
    table.Post();
  }

  // Every row, also those the quick filters hide: a hidden row left with a value of the old
  // scheme would show the wrong tags once the filter is released. A cursor of its own walks
  // them, so the table's own cursor stays on its record.
  void RemapAll(IUserTagValueRemapper& Remapper) override {
    memtable::TMemTable& table = FModule.tblContacts;
    table.DisableControls();
    TryFinally(
        [&] {
          // A pending edit is posted first so its values are stored before the second cursor reads
          // the rows.
          if (Editing(table)) table.Post();
          memtable::TMemTable rows;
          rows.SetAttachedTo(&table);
          rows.Open();
          memtable::TField& tags = rows.FieldByName("UserTags");
          for (rows.First(); !rows.Eof(); rows.Next()) {
            const int32_t old = tags.AsInteger();
            const int32_t remapped = Remapper.Remap(old);
            // Rows whose value the remapper leaves unchanged are skipped, so only changed rows go
            // through Edit and Post.
            if (remapped == old) continue;
            rows.Edit();
            tags.SetAsInteger(remapped);
            rows.Post();
          }
        },
        [&] { table.EnableControls(); });
  }

private:
  TdmMain& FModule;
};

// ---------------------------------------------------------------------------------------------
// Creation and destruction

TdmMain::TdmMain(TComponent* AOwner) : TComponent(AOwner) {
  // Fields must be defined before Open, and the event hooks are attached before it too.
  DefineTable();
  tblContacts.BeforePost = [this](memtable::TMemTable& t) { tblContactsBeforePost(t); };
  tblContacts.AfterScroll = [this](memtable::TMemTable& t) { tblContactsAfterScroll(t); };
  tblContacts.OnFilterRecord = [this](memtable::TMemTable& t, bool& accept) { tblContactsFilterRecord(t, accept); };
  tblContacts.Open();
  FNameParser = std::make_unique<TixoParser>();
  // Switches off the address, title, email, URL, phone, relocation-travel and citizenship passes
  // of this parser.
  TixoParserParserSettings& passes = FNameParser->ParserSettings();
  passes.ParseAddress = passes.ParseTitles = passes.ParseNameTitles = passes.ParseEmails = passes.ParseUrls =
      passes.ParsePhones = passes.ParseReloTravel = passes.ParseCitizenship = false;
  FNameParser->QuickEmailsParsing = true;
  FNameParser->DisableCityChecking = true;
  FNameParser->ContactsEnabled = true;
  FNameParser->DocumentType = ixodtUnknown;
  FNameParser->NameSettings().SetIgnoreInitialWord1000(false);

  // The global and the two module interfaces are registered before the settings exist; the
  // settings' OnChange hook, set just below, calls ApplyCurrentSettings.
  dmMain = this;
  SetMainDataModuleIntf(this);
  SetMainDataModuleInfoIntf(this);
  FSettings = std::make_unique<TProgramSettings>();
  FSettings->Assign(&GetProgramDefaults());
  FSettings->OnChange = [this](TObject*) { ApplyCurrentSettings(); };
  LastExportTarget.clear();
  LastExportTargetId = -1;
  FNameParser->NameSettings().AllowDuplicates = true;
  FAccumulator = std::make_unique<TAccumulator>();
  FCustomFields = std::make_unique<TCustomFieldsManager>(this);
  FUserTagManager = std::make_unique<TUserTagManager>();
  FUserTagManager->OnSchemeChanged = [](TObject*) {
    if (IMainForm* form = MainFormIntf()) form->RefreshUserTagsPanel();
  };
  // The link is shared with the tag manager but refers back to this module by reference, so it
  // must not be used once the module is gone.
  FUserTagManager->DatabaseLink = std::make_shared<TTagLink>(*this);
  CreateCaptureObjects();
  // Runs after the table is defined so that every field gets its metadata entry.
  RegisterFieldMeta();
  FFennickInstalled = IsFennickInstalled();
}

TdmMain::~TdmMain() {
  // Teardown runs in dependency order: capture objects and hub hooks first, then metadata, then
  // the user files while the custom-field and tag managers still exist.
  DestroyCaptureObjects();
  // The hub client outlives the module: it must not call back into it.
  if (TAvenorClient* client = AvenorClientIfCreated(); client && FHubClientBound) client->OnChange = nullptr;
  FreeHubVerbItems();
  FFieldMetaMap.clear();
  FFieldMetaList.clear();
  // Must come before the tag manager is reset, since saving reads its scheme.
  SaveUserFiles();
  FSettings.reset();
  // The tag manager's link reaches back into this module: it goes first.
  FUserTagManager.reset();
  // Only registrations that still point at this module are cleared, so one set by another module
  // is left alone.
  if (MainDataModuleIntf() == this) SetMainDataModuleIntf(nullptr);
  if (MainDataModuleInfoIntf() == this) SetMainDataModuleInfoIntf(nullptr);
  if (dmMain == this) dmMain = nullptr;
  // The table hooks capture this; clearing them keeps any later table event from calling into a
  // destroyed module.
  tblContacts.BeforePost = nullptr;
  tblContacts.AfterScroll = nullptr;
  tblContacts.OnFilterRecord = nullptr;
}

// Writes the custom-field configuration and the tag scheme back to their files, each only if its
// Loaded flag is set.
void TdmMain::SaveUserFiles() noexcept {
  // A destructor cannot report; a file that cannot be written keeps its old content (both are
  // replaced through temporary files).
  if (FCustomFieldsLoaded) {
    try {
      TCustomFieldsConfig config;
      FCustomFields->SaveToConfig(config);
      config.SaveToFile(GetCustomFieldsFileName());
    } catch (...) {
    }
  }
  if (FUserTagsLoaded) {
    try {
      FUserTagManager->GetScheme().SaveToFile(UserTagsFileName());
    } catch (...) {
    }
  }
}

void TdmMain::DefineTable() {
  // Adds one field definition for each entry of ContactColumns, in that order.
  for (const TColumn& column : ContactColumns()) tblContacts.AddFieldDef(column.Name, column.Type, column.Size);
}

// Flags each field by kind; for example Context (memo) gets Accumulate and HoldsData,
// QuickFilterHasName (boolean) and DBID (auto-increment) get no flags.
void TdmMain::RegisterFieldMeta() {
  for (int i = 0; i < tblContacts.FieldCount(); ++i) {
    const memtable::TField& field = tblContacts.Fields(i);
    const std::string& name = field.FieldName();
    TFieldMeta& meta = GetFieldMeta(field);
    // The prefix test comes first because the slots are memo fields and would otherwise fall into
    // the memo branch.
    if (name.rfind("CustomSlot", 0) == 0) {
      meta.Accumulate = meta.Fillable = meta.IsCustomSlot = meta.Searchable = meta.Transposable = meta.HoldsData = true;
      // Counts the slot fields found in the table; it starts from whatever value the field held
      // before this runs.
      ++FCustomSlotFieldCount;
    } else if (field.DataType() == ftString) {
      meta.Accumulate = meta.Fillable = meta.Searchable = meta.Transposable = meta.HoldsData = true;
    } else if (field.DataType() == ftMemo || name == "UserTags") {
      meta.Accumulate = meta.HoldsData = true;
    }
  }
}

// Keyed by the field's address; an unknown field gets a fresh default entry, which the list owns
// so its address stays stable while the map points at it.
TFieldMeta& TdmMain::GetFieldMeta(const memtable::TField& Field) {
  auto found = FFieldMetaMap.find(&Field);
  if (found != FFieldMetaMap.end()) return *found->second;
  FFieldMetaList.push_back(std::make_unique<TFieldMeta>());
  TFieldMeta* meta = FFieldMetaList.back().get();
  FFieldMetaMap.emplace(&Field, meta);
  return *meta;
}

std::string TdmMain::GetFieldCaption(const memtable::TField& Field) {
  const TFieldMeta& meta = GetFieldMeta(Field);
  // A slot with an assigned custom field shows the user's field name; any other field shows its
  // column name.
  return meta.CustomField ? meta.CustomField->Name() : Field.FieldName();
}

// ---------------------------------------------------------------------------------------------
// The table

void TdmMain::BeginTableUpdate() { tblContacts.DisableControls(); }

// AfterScroll skips the context refresh while controls are disabled, so this catches up once
// updates end.
void TdmMain::EndTableUpdate() {
  tblContacts.EnableControls();
  RefreshContextDisplay();
}

// Maps a field id to its column through kFieldIdColumns; for example id 0 gives Address1 and id 27
// gives Phone1. An id outside 0 to 33 or a missing column gives nullptr.
memtable::TField* TdmMain::GetTableField(int32_t FieldId) {
  if (FieldId < 0 || FieldId >= static_cast<int32_t>(kFieldIdColumns.size())) return nullptr;
  return tblContacts.FindField(kFieldIdColumns[static_cast<size_t>(FieldId)]);
}

bool TdmMain::HasCurrentRecord() const {
  // An insert being edited counts as a current record even though it has no stored bookmark yet.
  return tblContacts.Active() && (Editing(tblContacts) || static_cast<bool>(tblContacts.GetBookmark()));
}

// True when the table holds any row or has an edit pending.
bool TdmMain::HasRecords() const { return Editing(tblContacts) || !tblContacts.IsEmpty(); }

void TdmMain::PostPendingEdit() {
  if (Editing(tblContacts)) tblContacts.Post();
}

bool TdmMain::IsCurrentRecordBlank() {
  // An empty table is not a blank record: there is no record at all, so the answer is false.
  if (tblContacts.IsEmpty() && !Editing(tblContacts)) return false;
  for (int i = 0; i < tblContacts.FieldCount(); ++i) {
    const memtable::TField& field = tblContacts.Fields(i);
    // Only HoldsData fields count, so the quick-filter flags and DBID never make a record
    // non-blank.
    if (GetFieldMeta(field).HoldsData && !field.IsNull()) return false;
  }
  return true;
}

// Recomputes the seven quick-filter flag columns from the current row's data fields.
void TdmMain::UpdateQuickFilterFlags(bool OnlySet) {
  auto filled = [&](const char* name) { return !tblContacts.FieldByName(name).AsString().empty(); };
  auto flag = [&](const char* name, bool value) {
    // With OnlySet true a flag is only ever raised: a record whose LastName was emptied keeps
    // QuickFilterHasName true.
    if (value || !OnlySet) tblContacts.FieldByName(name).SetAsBoolean(value);
  };
  bool phone = false;
  // The phone flag is raised when any of the six phone columns holds text.
  for (const char* name : {"Phone1", "Phone2", "Phone3", "Phone4", "Phone5", "Phone6"}) phone = phone || filled(name);
  // Only LastName decides the name flag; a first name alone does not raise it.
  flag("QuickFilterHasName", filled("LastName"));
  flag("QuickFilterHasCompany", filled("Company"));
  flag("QuickFilterHasTitle", filled("Title"));
  flag("QuickFilterHasAddress", filled("Address1") || filled("Address2"));
  flag("QuickFilterHasCity", filled("City"));
  flag("QuickFilterHasPhone", phone);
  flag("QuickFilterHasEmail", filled("Email"));
}

// Every post recomputes all flags from scratch, including clearing those whose fields were
// emptied.
void TdmMain::tblContactsBeforePost(memtable::TMemTable&) { UpdateQuickFilterFlags(false); }

void TdmMain::tblContactsAfterScroll(memtable::TMemTable&) {
  // Skipped while controls are disabled or input is off, so bulk walks do not redraw the context
  // on each row.
  if (!tblContacts.ControlsDisabled() && FInputEnabled) RefreshContextDisplay();
}

// Hides a row when any pressed quick filter finds its matching flag false; with no form or no
// filter pressed every row passes.
void TdmMain::tblContactsFilterRecord(memtable::TMemTable& DataSet, bool& Accept) {
  IMainForm* form = MainFormIntf();
  Accept = true;
  if (!form || !form->AnyQuickFilterDown()) return;
  auto has = [&](const char* name) { return DataSet.FieldByName(name).AsBoolean(); };
  // The loop indexes this array by filter kind, so its order must follow the kinds from qfName to
  // qfCity; the fifth entry accepts either a phone or an email.
  const bool holds[] = {has("QuickFilterHasName"),    has("QuickFilterHasCompany"),
                        has("QuickFilterHasTitle"),   has("QuickFilterHasAddress"),
                        has("QuickFilterHasPhone") || has("QuickFilterHasEmail"), has("QuickFilterHasCity")};
  for (int32_t kind = qfName; kind <= qfCity; ++kind)
    if (form->IsQuickFilterDown(kind) && !holds[kind]) {
      Accept = false;
      return;
    }
}

void TdmMain::ApplyQuickFilters() {
  // Filtering is switched on unconditionally; Refresh then re-runs the filter over every row.
  tblContacts.SetFiltered(true);
  tblContacts.Refresh();
  if (IMainForm* form = MainFormIntf()) form->PostPositionUpdate();
}

void TdmMain::ClearRecords() {
  const bool enabled = FInputEnabled;
  FInputEnabled = false;
  // Input is turned off while the table empties so AfterScroll does not refresh once per removed
  // row; the old state comes back even if emptying throws.
  TryFinally([&] { tblContacts.EmptyTable(); }, [&] { FInputEnabled = enabled; });
  RefreshContextDisplay();
}

// ---------------------------------------------------------------------------------------------
// Context display

void TdmMain::BeginContextRefreshSuspend() { ++FContextRefreshSuspend; }

void TdmMain::EndContextRefreshSuspend() {
  // An End without a matching Begin is ignored instead of letting the counter go negative.
  if (FContextRefreshSuspend == 0) return;
  // Only the outermost End refreshes, once, after all nested suspensions are over.
  if (--FContextRefreshSuspend == 0) RefreshContextDisplay();
}

void TdmMain::RefreshContextDisplay() {
  // While a suspension is open the refresh is skipped, not queued; EndContextRefreshSuspend does
  // it later.
  if (FContextRefreshSuspend > 0) return;
  IMainForm* form = MainFormIntf();
  if (!form) return;
  TContextContent content;
  content.ContextPre = tblContacts.FieldByName("ContextPre").AsString();
  content.Context = tblContacts.FieldByName("Context").AsString();
  content.ContextPost = tblContacts.FieldByName("ContextPost").AsString();
  // The same context is shown in both the single-record memo and the grid memo, then tag values
  // and position are updated.
  form->ShowContext(form->GetSingleContextMemo(), content);
  form->ShowContext(form->GetGridContextMemo(), content);
  form->RefreshUserTagValues();
  form->PostPositionUpdate();
  form->ContextShown();
}

void TdmMain::popContextDummyPopup() {
  if (IMainForm* form = MainFormIntf()) form->ContextMenuPopup();
}

void TdmMain::GetApplicationState(TApplicationState& State) {
  // Gathers the clipboard and table-cursor facts into State.
  State.ClipboardHasText = ClipboardHasCaptureContent();
  State.TableIsEmpty = tblContacts.IsEmpty();
  State.TableAtBof = tblContacts.Bof();
  State.TableAtEof = tblContacts.Eof();
}

// ---------------------------------------------------------------------------------------------
// Contact records

void TdmMain::SetRecordFromContactRecord(IInterface* Record) {
  // Overwrites all 26 mapped columns, empty values included, then recomputes the flags, clearing
  // those for fields that became empty.
  TInterfaceRef<IContactRecord> record = AsContactRecord(Record);
  for (const TRecordPair& pair : RecordPairs())
    tblContacts.FieldByName(pair.Column).SetAsString(((*record).*pair.Get)());
  UpdateQuickFilterFlags(false);
}

void TdmMain::MergeRecordFromContactRecord(IInterface* Record) {
  TInterfaceRef<IContactRecord> record = AsContactRecord(Record);
  for (const TRecordPair& pair : RecordPairs()) {
    const std::string value = ((*record).*pair.Get)();
    // Empty values are skipped, so the merge only adds or replaces; the flags are left for
    // BeforePost to recompute when the row is posted.
    if (!value.empty()) tblContacts.FieldByName(pair.Column).SetAsString(value);
  }
}

void TdmMain::GetContactRecordFromRecord(IInterface* Record) {
  TInterfaceRef<IContactRecord> record = AsContactRecord(Record);
  // With no current record the contact record is cleared instead of being filled with the fields
  // of no row.
  if (!HasCurrentRecord()) {
    record->Clear();
    return;
  }
  for (const TRecordPair& pair : RecordPairs())
    ((*record).*pair.Set)(tblContacts.FieldByName(pair.Column).AsString());
}

void TdmMain::ReadContact(TzanContact& Contact) {
  // Cleared first, so with no current record the contact comes back empty.
  Contact.Clear();
  if (!HasCurrentRecord()) return;
  auto text = [&](const char* name) { return tblContacts.FieldByName(name).AsString(); };
  Contact.Name.Pre = text("Prefix");
  Contact.Name.First = text("FirstName");
  Contact.Name.Middle = text("MiddleName");
  Contact.Name.Last = text("LastName");
  Contact.Name.SetSuffix(text("Suffix"));
  Contact.JobTitle = text("Title");
  Contact.Address1 = text("Address1");
  Contact.Address2 = text("Address2");
  Contact.City = text("City");
  Contact.State = text("State");
  Contact.Zip = text("Zip");
  Contact.Email = text("Email");
  Contact.Website = text("Web");
  Contact.Company = text("Company");
  Contact.Department = text("Department");
  Contact.Country = text("Country");
  Contact.Context = text("Context");
  Contact.ContextPre = text("ContextPre");
  Contact.ContextPost = text("ContextPost");
  Contact.Extra = text("Extra");
  Contact.SourceUrl = text("SourceURL");
  for (const char* name : {"Phone1", "Phone2", "Phone3", "Phone4", "Phone5", "Phone6"})
    if (std::string phone = text(name); !phone.empty()) Contact.AddPhone(phone, 0);
  for (const char* name : {"Venue1", "Venue2", "Venue3", "Venue4", "Venue5", "Venue6"})
    if (std::unique_ptr<TVenue> venue = ParseVenueDisplayText(text(name))) Contact.VenueList.Add(std::move(venue));
  for (int i = 0; i < FCustomFields->GetSlotCount(); ++i) {
    const TCustomFieldSlot* slot = FCustomFields->GetSlot(i);
    // A slot contributes only when it is in use and its field really is a table field.
    const auto* field = dynamic_cast<const memtable::TField*>(slot->Field());
    if (slot->InUse() && field) Contact.CustomFieldValues.SetValue(slot->Name(), field->AsString());
  }
}

// ---------------------------------------------------------------------------------------------
// Selection and deletion

void TdmMain::GetSelectedBookmarks(std::vector<std::string>& List) {
  // Appends bookmark strings for the grid's selected rows to List, in their order in the
  // selection.
  IMainForm* form = MainFormIntf();
  IGridView* grid = form ? form->GetGridView() : nullptr;
  // Without a grid or with at most one row selected, only the current record's bookmark is added,
  // and only if it has one.
  if (!grid || form->GetSelectedCount() <= 1) {
    if (std::string mark = tblContacts.GetBookmarkStr(); !mark.empty()) List.push_back(std::move(mark));
    return;
  }
  // Focusing each selected row moves the table cursor, so redraws and context refreshes are held
  // off and the position is restored afterwards, even on error.
  BeginContextRefreshSuspend();
  grid->BeginUpdate();
  TPositionKeeper position(tblContacts);
  TryFinally(
      [&] {
        const int32_t count = grid->GetSelectedCount();
        const int32_t focused = grid->GetFocusedSelectedIndex();
        // The focused row is current before the loop, so its bookmark is read here and its index
        // is skipped below.
        const std::string focusedMark = focused >= 0 ? tblContacts.GetBookmarkStr() : std::string();
        std::vector<std::string> marks;
        for (int32_t i = 0; i < count; ++i) {
          if (i == focused) continue;
          grid->FocusSelectedRecord(i);
          marks.push_back(tblContacts.GetBookmarkStr());
        }
        // Puts the focused mark back at its index; for 3 selected with focus at 1, marks from 0
        // and 2 become m0, focused, m2. The min keeps the insert inside the vector.
        if (focused >= 0) marks.insert(marks.begin() + std::min<size_t>(static_cast<size_t>(focused), marks.size()), focusedMark);
        List.insert(List.end(), marks.begin(), marks.end());
      },
      [&] {
        position.Restore();
        grid->EndUpdate();
        EndContextRefreshSuspend();
      });
}

bool TdmMain::ConfirmationWanted() {
  IMainForm* form = MainFormIntf();
  // Either the form's grid option or the stored setting is enough to ask.
  return (form && form->ConfirmBeforeGridDelete()) || FSettings->ConfirmDelete();
}

void TdmMain::DeleteWithConfirmation(const char* Question, bool Selected) {
  // A declined question leaves everything as it was.
  if (ConfirmationWanted() && !ConfirmYesNo(Question)) return;
  if (!Selected) {
    if (HasCurrentRecord()) tblContacts.Delete();
    return;
  }
  IMainForm* form = MainFormIntf();
  // Without a form or grid a selected delete does nothing.
  if (IGridView* grid = form ? form->GetGridView() : nullptr) grid->DeleteSelection();
}

void TdmMain::DeleteCurrentRecord() { DeleteWithConfirmation("Delete current record?", false); }

void TdmMain::DeleteSelectedRecords() { DeleteWithConfirmation("Delete all selected records?", true); }

void TdmMain::DeleteRecordCommand() {
  if (tblContacts.IsEmpty()) return;
  IMainForm* form = MainFormIntf();
  // The selection is deleted only when rows are selected and the form's active view is 1;
  // otherwise just the current record.
  if (form && form->GetSelectedCount() > 0 && form->GetActiveView() == 1) DeleteSelectedRecords();
  else DeleteCurrentRecord();
}

// ---------------------------------------------------------------------------------------------
// User tags

std::shared_ptr<IUserTagValueDecoder> TdmMain::GetUserTagDecoder() { return FUserTagManager->CreateDecoder(); }

std::shared_ptr<IUserTagValueEncoder> TdmMain::GetUserTagEncoder() { return FUserTagManager->CreateEncoder(); }

bool TdmMain::GetCurrentTagState(TUserTagValueState& State) {
  int32_t value = 0;
  // No current record returns false and leaves State untouched.
  if (!FUserTagManager->DatabaseLink->GetCurrentValue(value)) return false;
  State.Clear();
  // Without a packer the state stays cleared and the call still reports true.
  if (const auto packer = FUserTagManager->Packer()) packer->Unpack(value, State);
  return true;
}

// Packs State once and stores that value in the UserTags column of the selected rows, or of every
// row the table's cursor walks.
void TdmMain::ApplyTagState(TUserTagValueState& State, bool SelectedOnly) {
  const auto packer = FUserTagManager->Packer();
  // Without a scheme there are no tags to set.
  if (!packer) return;
  // Packed once; every target row gets the same integer.
  const int32_t value = packer->Pack(State);
  tblContacts.DisableControls();
  TPositionKeeper position(tblContacts);
  TryFinally(
      [&] {
        PostPendingEdit();
        memtable::TField& tags = tblContacts.FieldByName("UserTags");
        auto store = [&] {
          tblContacts.Edit();
          tags.SetAsInteger(value);
          tblContacts.Post();
        };
        // Each store posts, so BeforePost recomputes the row's flags. The full walk uses the
        // table's own cursor, so with a quick filter on only the rows it accepts are changed,
        // unlike RemapAll.
        if (SelectedOnly) {
          std::vector<std::string> marks;
          // GetSelectedBookmarks restores its own position; the keeper above restores the one from
          // before this call.
          GetSelectedBookmarks(marks);
          for (const std::string& mark : marks) {
            tblContacts.SetBookmarkStr(mark);
            store();
          }
        } else {
          for (tblContacts.First(); !tblContacts.Eof(); tblContacts.Next()) store();
        }
      },
      [&] {
        position.Restore();
        tblContacts.EnableControls();
      });
  // Runs after controls are enabled again, since AfterScroll skipped the refresh during the walk.
  RefreshContextDisplay();
}

// ---------------------------------------------------------------------------------------------
// Custom-field columns

void TdmMain::SetupCustomSlotColumns() {
  // Creates a grid column and a custom-field slot for each CustomSlot field, then loads the
  // custom-field and tag files.
  IMainForm* form = MainFormIntf();
  for (int n = 0; n < CustomSlotFieldCount; ++n) {
    const std::string name = "CustomSlot_" + std::to_string(n);
    memtable::TField* field = tblContacts.FindField(name);
    // Every slot number below CustomSlotFieldCount must have its column; a missing one stops setup
    // with an exception.
    if (!field) throw ELumivoxApp("Assertion failed: the contacts table has no field " + name);
    // Without a form the slot is still added, with no column.
    IGridColumn* column = form ? form->CreateGridColumn() : nullptr;
    if (column) {
      column->SetVisible(false);
      column->SetName("Grid" + name);
      column->SetFiltering(false);
      column->SetTag(1);
      column->SetChooserAvailable(false);
      column->SetField(field);
      column->SetMemoEditor(false, false, true);
    }
    // Links the field's metadata to its slot, which GetFieldCaption and IsAvailable then read.
    GetFieldMeta(*field).CustomField = FCustomFields->AddSlot(field, column);
  }
  TCustomFieldsConfig config;
  config.LoadFromFile(GetCustomFieldsFileName());
  FCustomFields->ApplyConfig(config, true);
  // Each Loaded flag is set only after its load returns, so a load that throws leaves the flag
  // false and SaveUserFiles will not overwrite that file.
  FCustomFieldsLoaded = true;
  TUserTagScheme scheme;
  scheme.LoadFromFile(UserTagsFileName());
  FUserTagManager->SetScheme(scheme);
  FUserTagsLoaded = true;
}

// Applies Config, then empties the column of each in-use slot marked NeedsClear.
void TdmMain::ApplyCustomFieldsConfig(const TCustomFieldsConfig& Config) {
  FCustomFields->ApplyConfig(Config, true);
  std::vector<TCustomFieldSlot*> cleared;
  for (int i = 0; i < FCustomFields->GetSlotCount(); ++i) {
    TCustomFieldSlot* slot = FCustomFields->GetSlot(i);
    if (slot->InUse() && slot->NeedsClear) cleared.push_back(slot);
  }
  // No slot needs clearing, so the table is not touched and no refresh happens.
  if (cleared.empty()) return;
  // Every record, also those the quick filters hide: the new field must not show the old
  // field's values once the filter is released. A cursor of its own keeps the table's place.
  tblContacts.DisableControls();
  TryFinally(
      [&] {
        PostPendingEdit();
        memtable::TMemTable rows;
        rows.SetAttachedTo(&tblContacts);
        rows.Open();
        for (TCustomFieldSlot* slot : cleared) {
          const auto* column = dynamic_cast<const memtable::TField*>(slot->Field());
          if (!column) continue;
          memtable::ClearFieldInEveryRecord(rows, rows.FieldByName(column->FieldName()));
        }
        // Flags are reset only after every column was cleared, so an exception leaves them set for
        // another try.
        for (TCustomFieldSlot* slot : cleared) slot->NeedsClear = false;
      },
      [&] { tblContacts.EnableControls(); });
  RefreshContextDisplay();
}

// ---------------------------------------------------------------------------------------------
// Settings and stored values

int32_t TdmMain::GetHotKey() { return FSettings->HotKey(); }

// Opens the product page through the shell.
void TdmMain::ShowProductWebPage() { ShellOpen(kProductWebPage); }

// Runs on every settings change through the OnChange hook set in the constructor.
void TdmMain::ApplyCurrentSettings() { ApplySettingsToEngine(*FSettings); }

void TdmMain::ApplySettingsToEngine(TProgramSettings& Settings) {
  CopySettingsToEngine(Settings);
  if (IMainForm* form = MainFormIntf()) form->ApplySettings(Settings);
  // Re-runs the filter, since the form may have changed which quick filters are pressed.
  ApplyQuickFilters();
}

void TdmMain::LoadSettings() {
  // Reads the stored settings, copies them to the engine, then reads the last export target and
  // the last-run version.
  FSettings->LoadFromRegistry();
  // Loading changes the copy without telling anyone; the captures go by the stored options too.
  CopySettingsToEngine(*FSettings);
  TRegistry reg;
  auto text = [&](const char* name) {
    try {
      return reg.ReadString(name);
    } catch (const Exception&) {
      // A value of another type reads as none.
      return std::string();
    }
  };
  // A missing key leaves the export fields as the constructor set them: empty target and id -1.
  if (reg.OpenKeyReadOnly("\\" + GetAppRegKeyExport())) {
    // Unreadable or non-numeric text gives -1; for example " 12 " trims to 12 and "abc" gives -1.
    LastExportTargetId = StrToIntDef(Trim(text("last_export_target_id")), -1);
    LastExportTarget = text("last_export_target");
    (void)text("last_export_method");
    reg.CloseKey();
  }
  if (reg.OpenKeyReadOnly("\\" + GetAppRegKeyVersion())) {
    LastRunVersion = text("LastRun");
    reg.CloseKey();
  }
}

// Saves the settings, then the last export target, a fixed method value and the current version as
// LastRun, creating keys when needed.
void TdmMain::SaveSettings() {
  FSettings->SaveToRegistry();
  TRegistry reg;
  if (reg.OpenKey("\\" + GetAppRegKeyExport(), true)) {
    reg.WriteString("last_export_target_id", std::to_string(LastExportTargetId));
    reg.WriteString("last_export_target", LastExportTarget);
    // The method is always written as "0", whatever was read.
    reg.WriteString("last_export_method", "0");
    reg.CloseKey();
  }
  if (reg.OpenKey("\\" + GetAppRegKeyVersion(), true)) {
    reg.WriteString("LastRun", CurrentVersion);
    reg.CloseKey();
  }
}

bool TdmMain::IsVersionAtLeastLastRun(std::string_view Version) const {
  // A first run with no stored version answers false.
  if (LastRunVersion.empty()) return false;
  // CompareVersions answers 1 when its second version is the higher one.
  return CompareVersions(LastRunVersion, Version) >= 0;
}

void TdmMain::HandleQACommand(TQACommand& Command) {
  // The command is matched without regard to case; any other command sets ResultCode -1 and leaves
  // Result untouched.
  if (UpperCase(Command.Command) == "PING") Command.Result = "Pong";
  else Command.ResultCode = -1;
}

// ---------------------------------------------------------------------------------------------
// The accumulator command

void TdmMain::actAccumDialogExecute() {
  // The form, when present, is marked busy for the whole command and released in the finally step
  // even if an action throws.
  IMainForm* form = MainFormIntf();
  if (form) form->BeginBusy();
  TryFinally(
      [&] {
        // The dialog's answer picks the action; any value other than 1 to 3 does nothing.
        switch (ShowAccumulatorDialog(FAccumulator->RowCount())) {
          case 1:  // send: every record the table shows moves into the accumulator
            BeginTableUpdate();
            TryFinally(
                [&] {
                  PostPendingEdit();
                  // Always copies and deletes the first row until the table reports empty; only
                  // fields flagged Accumulate are copied, as text.
                  while (!tblContacts.IsEmpty()) {
                    tblContacts.First();
                    TAccumulatorRow* row = FAccumulator->AddRow();
                    for (int i = 0; i < tblContacts.FieldCount(); ++i) {
                      const memtable::TField& field = tblContacts.Fields(i);
                      if (GetFieldMeta(field).Accumulate) row->SetValue(field.FieldName(), field.AsString());
                    }
                    tblContacts.Delete();
                  }
                },
                [&] { EndTableUpdate(); });
            break;
          case 2:  // recall: the accumulated rows replace the table's records
            BeginTableUpdate();
            TryFinally(
                [&] {
                  // ClearRecords empties the table first, so the accumulator rows replace the
                  // records instead of being added to them.
                  ClearRecords();
                  for (int r = 0; r < FAccumulator->RowCount(); ++r) {
                    const TAccumulatorRow* row = FAccumulator->Rows(r);
                    tblContacts.Append();
                    for (int i = 0; i < tblContacts.FieldCount(); ++i) {
                      memtable::TField& field = tblContacts.Fields(i);
                      // Only Accumulate fields are filled, all as text; DBID is left to the table
                      // and the flags to BeforePost on the Post below.
                      if (GetFieldMeta(field).Accumulate) field.SetAsString(row->GetValue(field.FieldName()));
                    }
                    tblContacts.Post();
                  }
                },
                [&] { EndTableUpdate(); });
            break;
          case 3:
            // Empties the accumulator only; the table is not touched.
            FAccumulator->Clear();
            break;
          default:
            break;
        }
      },
      [&] {
        if (form) form->EndBusy();
      });
}
