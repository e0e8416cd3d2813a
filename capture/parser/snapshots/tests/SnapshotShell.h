/*
 * The class below serves as both the main window and the data module, and publishes itself through
 * SetMainFormIntf and SetMainDataModuleIntf for its lifetime. Quick filters flow from
 * SetQuickFilters into Pressed, then through ApplyFilter into the table's filtering. The table's
 * OnFilterRecord then asks Passes, which compares Pressed against each record's stored flag
 * columns. Those flags are written only by UpdateQuickFilterFlags, which AddRow calls before
 * posting, so rows added another way keep whatever flags they were given. Public counters and
 * FiltersSet record the calls for tests to inspect.
 */
#pragma once
// A stand-in for the capture program's shell, as the snapshot units see it: a main window with
// the six quick-filter buttons (which filter the contacts table by its quick-filter flags),
// and a data module with a contacts table of every column the snapshots read and write,
// sixteen custom-field slots on its custom columns, and a user-tag scheme of a few tags. It
// publishes itself while it lives.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/snapshots/LVEShellIntf.h"
#include "capture/parser/snapshots/tests/NullMainForm.h"
#include "components/records/CustomFields.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/memtable/memtable.h"

namespace snapshottest {

// The index of each name is the filter kind used by Pressed, IsQuickFilterDown and the checks
// array in Passes, so the six must keep this order.
inline const std::vector<std::string>& FilterNames() {
  static const std::vector<std::string> names = {"MustHaveName", "MustHaveCompany", "MustHaveTitle",
                                                 "MustHaveAddress", "MustHaveCity", "MustHavePhoneOrEmail"};
  return names;
}

// The contacts table's columns by their codes (GetTableField), then the others.
inline const std::vector<std::string>& CodedColumns() {
  // A code passed to GetTableField indexes this list: code 0 is Address1, 26 is Zip, 27 to 32 are
  // Phone1 to Phone6, and 33 is UserTags, for 34 codes in all.
  static const std::vector<std::string> names = {
      "Address1", "Address2", "City", "Company", "Context", "ContextPost", "ContextPre", "Country",
      "Department", "Email", "Extra", "FirstName", "LastName", "MiddleName", "Prefix", "SourceURL",
      "State", "Suffix", "Title", "Venue1", "Venue2", "Venue3", "Venue4", "Venue5", "Venue6",
      "Web", "Zip", "Phone1", "Phone2", "Phone3", "Phone4", "Phone5", "Phone6", "UserTags"};
  return names;
}

inline const std::vector<std::string>& FlagColumns() {
  // Seven flags for six filters: the last filter accepts a record whose phone flag or email flag
  // is set.
  static const std::vector<std::string> names = {"QuickFilterHasName", "QuickFilterHasCompany",
                                                 "QuickFilterHasTitle", "QuickFilterHasAddress",
                                                 "QuickFilterHasCity", "QuickFilterHasPhone",
                                                 "QuickFilterHasEmail"};
  return names;
}

// Slot 3 gives "CustomSlot_3"; the constructor creates the columns for slots 0 to 15.
inline std::string SlotColumnName(int Slot) { return "CustomSlot_" + std::to_string(Slot); }

// Tags as the user-tag scheme names them: bit i of the value is Tags()[i].
inline const std::vector<std::string>& Tags() {
  // The bit values are therefore Hot 1, Called 2, Follow up 4 and Partner 8.
  static const std::vector<std::string> tags = {"Hot", "Called", "Follow up", "Partner"};
  return tags;
}

class TTagDecoder : public IUserTagValueDecoder {
public:
  // Called with the raw value before decoding, when set, so a test can see what was asked.
  std::function<void(int32_t)> OnDecode;
  // Lists the names of the set bits in Tags() order, joined by ", ": 5 gives "Hot, Follow up", and
  // 0 or bits above 3 alone give "".
  std::string Decode(int32_t Value) override {
    if (OnDecode) OnDecode(Value);
    std::string text;
    for (size_t i = 0; i < Tags().size(); ++i)
      if (Value & (1 << i)) text += (text.empty() ? "" : ", ") + Tags()[i];
    return text;
  }
};

class TTagEncoder : public IUserTagValueEncoder {
public:
  std::function<void(std::string_view)> OnEncode;
  // Splits on commas, trims each piece and ORs in the bit of each exact, case-sensitive match:
  // "Hot, Partner" gives 9, and unknown or repeated names change nothing. The <= loop also visits
  // the empty piece after a trailing comma. Empty text is one empty piece and gives 0.
  int32_t Encode(std::string_view Text) override {
    if (OnEncode) OnEncode(Text);
    int32_t value = 0;
    size_t from = 0;
    const std::string text(Text);
    while (from <= text.size()) {
      size_t comma = text.find(',', from);
      if (comma == std::string::npos) comma = text.size();
      const std::string tag = Trim(text.substr(from, comma - from));
      for (size_t i = 0; i < Tags().size(); ++i)
        if (tag == Tags()[i]) value |= 1 << i;
      from = comma + 1;
    }
    return value;
  }
};

// Tests read and change the public state below directly; the filter logic is kept private.
class TFakeShell : public TNullMainForm, public IMainDataModule {
public:
  // All columns are defined before Open, and the custom-field slots are then bound to the opened
  // table's sixteen slot columns.
  TFakeShell() {
    for (size_t i = 0; i < CodedColumns().size(); ++i)
      Table.AddFieldDef(CodedColumns()[i], CodedColumns()[i] == "UserTags"                          ? ftInteger
                                           : CodedColumns()[i].rfind("Context", 0) == 0 ? ftMemo
                                                                                         : ftString);
    for (int s = 0; s < 16; ++s) Table.AddFieldDef(SlotColumnName(s), ftMemo);
    for (const auto& flag : FlagColumns()) Table.AddFieldDef(flag, ftBoolean);
    // Consulted only while the table is filtered, and it reads Pressed at the time each record is
    // checked.
    Table.OnFilterRecord = [this](memtable::TMemTable& t, bool& accept) { accept = Passes(t); };
    Table.Open();
    for (int s = 0; s < 16; ++s) Manager.AddSlot(&Table.FieldByName(SlotColumnName(s)), nullptr);
    Decoder = std::make_shared<TTagDecoder>();
    Encoder = std::make_shared<TTagEncoder>();
    // Copying is deleted because a copy's destructor would clear these globals while the original
    // still lives.
    SetMainFormIntf(this);
    SetMainDataModuleIntf(this);
  }
  ~TFakeShell() override {
    SetMainFormIntf(nullptr);
    SetMainDataModuleIntf(nullptr);
  }
  TFakeShell(const TFakeShell&) = delete;
  TFakeShell& operator=(const TFakeShell&) = delete;

  // --- IMainForm ---
  void BeginBusy() override {
    // Busy tracks the nesting depth and BusyCalls the total number of calls; balanced pairs leave
    // Busy at 0.
    ++Busy;
    ++BusyCalls;
  }
  void EndBusy() override { --Busy; }
  // Joins the pressed names with ";" in FilterNames order: with kinds 0 and 4 pressed this gives
  // "MustHaveName;MustHaveCity", and with none it gives "".
  std::string GetQuickFilters() override {
    std::string text;
    for (size_t i = 0; i < FilterNames().size(); ++i)
      if (Pressed[i]) text += (text.empty() ? "" : ";") + FilterNames()[i];
    return text;
  }
  void SetQuickFilters(std::string_view Filters) override {
    // The raw string is recorded before parsing, including strings that name no filter.
    FiltersSet.emplace_back(Filters);
    // Built from scratch, so any filter the string leaves out is released. Pieces are trimmed and
    // matched case-insensitively, and unknown pieces are ignored: " mustHaveCity ;x" presses only
    // kind 4.
    std::vector<bool> pressed(FilterNames().size(), false);
    const std::string text(Filters);
    size_t from = 0;
    while (from <= text.size()) {
      size_t semi = text.find(';', from);
      if (semi == std::string::npos) semi = text.size();
      const std::string piece = Trim(text.substr(from, semi - from));
      for (size_t i = 0; i < FilterNames().size(); ++i)
        if (SameText(piece, FilterNames()[i])) pressed[i] = true;
      from = semi + 1;
    }
    // Pressed is assigned before ApplyFilter because Passes reads it while the table refilters.
    Pressed = pressed;
    ApplyFilter();
  }
  // The bounds check guards the index into the six-entry Pressed; out-of-range kinds answer false.
  bool IsQuickFilterDown(int32_t Kind) override { return Kind >= 0 && Kind < 6 && Pressed[static_cast<size_t>(Kind)]; }
  // Derived from GetQuickFilters, so a test that overrides that method also changes this answer.
  bool AnyQuickFilterDown() override { return !GetQuickFilters().empty(); }
  // The rest of the window does nothing here.

  // --- IMainDataModule ---
  Lumivox::ICaptureInfo* GetCaptureInfo() override { return nullptr; }
  // Null unless a test assigns Engine.
  TCaptureEngine* GetEngine() override { return Engine; }
  memtable::TMemTable* GetContactsTable() override { return &Table; }
  TCustomFieldsManager* GetCustomFields() override { return &Manager; }
  // ControlsDisabled counts the nesting depth of unmatched Begin and End calls.
  void BeginTableUpdate() override {
    ++ControlsDisabled;
    Table.DisableControls();
  }
  void EndTableUpdate() override {
    --ControlsDisabled;
    Table.EnableControls();
  }
  memtable::TField* GetTableField(int32_t Code) override {
    // Negative codes and codes from 34 up give nullptr.
    if (Code < 0 || Code >= static_cast<int32_t>(CodedColumns().size())) return nullptr;
    return &Table.FieldByName(CodedColumns()[static_cast<size_t>(Code)]);
  }
  // Recomputes all seven flags from the table's current record and ignores its argument. A column
  // counts as filled when its text is non-empty, so a single space counts. The name flag looks at
  // LastName only and the phone flag at any of Phone1 to Phone6.
  void UpdateQuickFilterFlags(bool) override {
    auto filled = [&](const char* name) { return !Table.FieldByName(name).AsString().empty(); };
    bool phone = false;
    for (int i = 1; i <= 6; ++i) phone = phone || filled(("Phone" + std::to_string(i)).c_str());
    Table.FieldByName("QuickFilterHasName").SetAsBoolean(filled("LastName"));
    Table.FieldByName("QuickFilterHasCompany").SetAsBoolean(filled("Company"));
    Table.FieldByName("QuickFilterHasTitle").SetAsBoolean(filled("Title"));
    Table.FieldByName("QuickFilterHasAddress").SetAsBoolean(filled("Address1") || filled("Address2"));
    Table.FieldByName("QuickFilterHasCity").SetAsBoolean(filled("City"));
    Table.FieldByName("QuickFilterHasPhone").SetAsBoolean(phone);
    Table.FieldByName("QuickFilterHasEmail").SetAsBoolean(filled("Email"));
  }
  // The record copies and the rest are not the snapshots' business.
  void SetRecordFromContactRecord(IInterface*) override {}
  void MergeRecordFromContactRecord(IInterface*) override {}
  void GetContactRecordFromRecord(IInterface*) override {}
  // Only the records go; slots, pressed filters and counters stay.
  void ClearRecords() override { Table.EmptyTable(); }
  int32_t GetHotKey() override { return 'C'; }
  void ShowProductWebPage() override {}
  std::shared_ptr<IUserTagValueDecoder> GetUserTagDecoder() override { return Decoder; }
  std::shared_ptr<IUserTagValueEncoder> GetUserTagEncoder() override { return Encoder; }
  void BeginCallerCapture() override {}
  std::string EndCallerCapture() override { return {}; }

  // --- For the tests ---

  // Adds a row of the given columns (the others stay empty) and sets its flags.
  void AddRow(const std::map<std::string, std::string>& Values) {
    // The flags are set between Append and Post, so they are posted with the row and the filter
    // can judge it.
    Table.Append();
    for (const auto& [name, value] : Values) {
      // UserTags goes through std::stoi, so a non-numeric value throws std::invalid_argument
      // before the row is posted.
      if (name == "UserTags") Table.FieldByName(name).SetAsInteger(std::stoi(value));
      else Table.FieldByName(name).SetAsString(value);
    }
    UpdateQuickFilterFlags(false);
    Table.Post();
  }
  // Every row, also those the quick filters hide, as its non-empty columns.
  std::vector<std::map<std::string, std::string>> Rows() {
    // Reads through a second table attached to Table, so the filter set on Table does not hide
    // rows here.
    std::vector<std::map<std::string, std::string>> rows;
    memtable::TMemTable all;
    all.SetAttachedTo(&Table);
    all.Open();
    for (all.First(); !all.Eof(); all.Next()) {
      std::map<std::string, std::string> row;
      for (int f = 0; f < all.FieldCount(); ++f) {
        const memtable::TField& field = all.Fields(f);
        // Boolean flag columns and null columns are left out, so each map holds only the values a
        // row was given.
        if (field.IsNull() || field.DataType() == ftBoolean) continue;
        row[field.FieldName()] = field.AsString();
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // The slots in use, as "slot:name" with "*" for a dynamic field.
  std::vector<std::string> SlotsInUse() const {
    std::vector<std::string> slots;
    // A slot 2 named Notes and marked dynamic is listed as "2:Notes*"; unused slots are skipped.
    for (int s = 0; s < Manager.GetSlotCount(); ++s) {
      const TCustomFieldSlot* slot = Manager.GetSlot(s);
      if (slot->InUse()) slots.push_back(std::to_string(s) + ":" + slot->Name() + (slot->Dynamic ? "*" : ""));
    }
    return slots;
  }
  // Puts a custom field on a slot, as the user creates one.
  void UseSlot(int Slot, const std::string& Name, bool Dynamic = false) {
    // No range check: Slot must be 0 to 15 here.
    TCustomFieldSlot* slot = Manager.GetSlot(Slot);
    slot->SetName(Name);
    slot->Dynamic = Dynamic;
    slot->Use(true);
  }

  memtable::TMemTable Table;
  TCustomFieldsManager Manager;
  TCaptureEngine* Engine = nullptr;
  std::shared_ptr<TTagDecoder> Decoder;
  std::shared_ptr<TTagEncoder> Encoder;
  // One entry per FilterNames index, all released at start.
  std::vector<bool> Pressed = std::vector<bool>(6, false);
  // Every string passed to SetQuickFilters, in call order and unparsed.
  std::vector<std::string> FiltersSet;
  int Busy = 0;
  int BusyCalls = 0;
  int ControlsDisabled = 0;

private:
  // Each pressed filter requires its check to hold; with none pressed every record passes.
  bool Passes(memtable::TMemTable& t) const {
    auto flag = [&](const char* name) { return t.FieldByName(name).AsBoolean(); };
    const bool checks[] = {flag("QuickFilterHasName"), flag("QuickFilterHasCompany"), flag("QuickFilterHasTitle"),
                           flag("QuickFilterHasAddress"), flag("QuickFilterHasCity"),
                           flag("QuickFilterHasPhone") || flag("QuickFilterHasEmail")};
    for (size_t i = 0; i < FilterNames().size(); ++i)
      if (Pressed[i] && !checks[i]) return false;
    return true;
  }
  // Filtering is switched only when the on or off state changes. When filtering is already on,
  // Refresh re-runs Passes so a changed set of pressed filters takes effect. When it is already
  // off, nothing is done.
  void ApplyFilter() {
    bool any = false;
    for (bool p : Pressed) any = any || p;
    if (any != Table.Filtered()) Table.SetFiltered(any);
    else if (any) Table.Refresh();
  }
};

}  // namespace snapshottest
