/*
 * Fakes stand in for the window with its grid, columns and memos, and for automation contact
 * records, so that a TdmMain can run without a real user interface. TRecordingForm publishes
 * itself as the main form interface from its construction to its destruction. It appends each call
 * it receives to Calls, which tests filter with CallsOf. Its grid holds a reference to the form's
 * Table pointer, so the fixture can point it at the module's contacts table after the module
 * exists. The fixture builds the data folder, form and prompt before the module, so the module is
 * destroyed first while they still exist.
 */
#pragma once
// What the main data module's tests put around it: a main window that records what it is
// asked and keeps a grid selection of the contacts table's records, a prompt answered from a
// script, an automation contact record, and a per-user data folder of the test's own. The
// fixture publishes the window and the prompt and makes the module.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "capture/app/tests/ScriptedPrompt.h"
#include "capture/app/Lumivox_TLB.h"
#include "capture/app/MainDM.h"
#include "capture/parser/snapshots/tests/NullMainForm.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/automation/dispatch.h"
#include "platform/memtable/memtable.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace maindmtest {

// Keeps each value the module sets on a created column so a test can read it back. Filtering,
// WordWrap and WantReturns start true and AutoSelect starts false, so a test can tell whether the
// module called the setter.
class TFakeColumn : public IGridColumn {
public:
  void SetCaption(std::string_view Value) override { Caption = Value; }
  void SetChooserAvailable(bool Value) override { ChooserAvailable = Value; }
  void SetVisible(bool Value) override { Visible = Value; }
  void SetName(std::string_view Value) override { Name = Value; }
  void SetTag(int32_t Value) override { Tag = Value; }
  void SetFiltering(bool Value) override { Filtering = Value; }
  void SetField(memtable::TField* Value) override { Field = Value; }
  void SetMemoEditor(bool Wrap, bool Returns, bool Select) override {
    WordWrap = Wrap;
    WantReturns = Returns;
    AutoSelect = Select;
  }

  std::string Caption, Name;
  bool ChooserAvailable = true, Visible = true, Filtering = true, WordWrap = true, WantReturns = true,
       AutoSelect = false;
  int32_t Tag = 0;
  memtable::TField* Field = nullptr;
};

// The grid's selection: bookmark texts of the table's records in selection order.
class TFakeGrid : public IGridView {
public:
  // Holds a reference to the pointer rather than to the table. The grid therefore follows whatever
  // table the form's Table points to, including one assigned after the grid was built.
  explicit TFakeGrid(memtable::TMemTable*& Table) : FTable(Table) {}
  // Updating counts nested begins and ends. Tests expect it back at zero after the module's work,
  // which shows each BeginUpdate was matched by an EndUpdate.
  void BeginUpdate() override { ++Updating; }
  void EndUpdate() override { --Updating; }
  int32_t GetSelectedCount() override { return static_cast<int32_t>(Selected.size()); }
  // Looks for the table's current bookmark in the selection and returns -1 when the cursor is
  // outside it. For example, Selected {c, a, d} with the cursor on b gives -1.
  int32_t GetFocusedSelectedIndex() override {
    const std::string mark = FTable->GetBookmarkStr();
    for (size_t i = 0; i < Selected.size(); ++i)
      if (Selected[i] == mark) return static_cast<int32_t>(i);
    return -1;
  }
  // at() throws std::out_of_range for an index outside the selection instead of reading past the
  // vector.
  void FocusSelectedRecord(int32_t Index) override { FTable->SetBookmarkStr(Selected.at(static_cast<size_t>(Index))); }
  // Moves to each selected record in turn and deletes it, then empties the selection so later
  // counts see none.
  void DeleteSelection() override {
    for (const std::string& mark : Selected) {
      FTable->SetBookmarkStr(mark);
      FTable->Delete();
    }
    Selected.clear();
  }

  std::vector<std::string> Selected;
  int Updating = 0;

private:
  memtable::TMemTable*& FTable;
};

class TFakeMemo : public IWindowControl {};

// Records the calls the module makes, by name, and keeps the window state the module reads.
class TRecordingForm : public TNullMainForm {
public:
  // Registers the form as the main form interface for its lifetime; the destructor clears the
  // registration again.
  TRecordingForm() { SetMainFormIntf(this); }
  ~TRecordingForm() override { SetMainFormIntf(nullptr); }
  // A copy would clear the same registration when it is destroyed, so copying is disabled.
  TRecordingForm(const TRecordingForm&) = delete;
  TRecordingForm& operator=(const TRecordingForm&) = delete;

  // Busy counts open busy spans alongside the recorded call.
  void BeginBusy() override { Calls.push_back("BeginBusy"); ++Busy; }
  void EndBusy() override { Calls.push_back("EndBusy"); --Busy; }
  bool GetVisible() override { return true; }
  IGridView* GetGridView() override { return &Grid; }
  IGridColumn* CreateGridColumn() override {
    Columns.push_back(std::make_unique<TFakeColumn>());
    return Columns.back().get();
  }
  IWindowControl* GetSingleContextMemo() override { return &SingleMemo; }
  IWindowControl* GetGridContextMemo() override { return &GridMemo; }
  // Kinds outside 0..5 read as up, so an unknown kind never indexes past Down.
  bool IsQuickFilterDown(int32_t Kind) override { return Kind >= 0 && Kind < 6 && Down[static_cast<size_t>(Kind)]; }
  bool AnyQuickFilterDown() override {
    for (bool down : Down)
      if (down) return true;
    return false;
  }
  // Records which memo was used (single, grid, or ? for any other) and the three context parts
  // joined by |, for example ShowContext single pre|hit|post.
  void ShowContext(IWindowControl* Memo, const TContextContent& Content) override {
    Calls.push_back(std::string("ShowContext ") + (Memo == &SingleMemo ? "single" : Memo == &GridMemo ? "grid" : "?") +
                    " " + Content.ContextPre + "|" + Content.Context + "|" + Content.ContextPost);
  }
  int32_t GetActiveView() override { return ActiveView; }
  // Through this setter, any view other than 1 is stored as 0.
  void SetActiveView(int32_t View) override { ActiveView = View == 1 ? 1 : 0; }
  // Delegates to the fake grid so that the form's count and the grid's Selected always agree.
  int32_t GetSelectedCount() override { return Grid.GetSelectedCount(); }
  void PostPositionUpdate() override { Calls.push_back("PostPositionUpdate"); }
  void ApplySettings(const TProgramSettings&) override { Calls.push_back("ApplySettings"); }
  void ContextMenuPopup() override { Calls.push_back("ContextMenuPopup"); }
  void ContextShown() override { Calls.push_back("ContextShown"); }
  void RefreshUserTagsPanel() override { Calls.push_back("RefreshUserTagsPanel"); }
  void RefreshUserTagValues() override { Calls.push_back("RefreshUserTagValues"); }

  // The calls whose names begin with Prefix.
  std::vector<std::string> CallsOf(std::string_view Prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : Calls)
      if (call.rfind(Prefix, 0) == 0) found.push_back(call);
    return found;
  }

  // Declared before Grid so that it is initialised first, because the grid keeps a reference to
  // this pointer.
  memtable::TMemTable* Table = nullptr;
  TFakeGrid Grid{Table};
  TFakeMemo SingleMemo, GridMemo;
  std::vector<std::unique_ptr<TFakeColumn>> Columns;
  // One entry per quick-filter kind, indexed by kind, all up at the start.
  std::vector<bool> Down = std::vector<bool>(6, false);
  int32_t ActiveView = 0;
  int Busy = 0;
  std::vector<std::string> Calls;
};

using ::TScriptedPrompt;

// ---- automation contact records ----

inline const TDispInterface& FakeInterface() {
  // Built once and shared by every fake automation object; its last member is a function that
  // returns nullptr for any object.
  static const TDispInterface intf = {
      "IFakeRecord", {0x5A5A0001u, 0x0001u, 0x0001u, {1, 2, 3, 4, 5, 6, 7, 8}}, nullptr, {},
      [](IDispatch&) -> void* { return nullptr; }};
  return intf;
}

// An automation object that is no contact record.
class TOtherObject : public TAutoIntfObject {
public:
  // Unlike TFakeContactRecord, it overrides no GetInterface, so the tests can check how the module
  // treats an automation object of another kind.
  TOtherObject() : TAutoIntfObject(FakeInterface()) {}
};

// Stores every property as text in Values under the property's name and counts Clear calls, so
// tests can see what the module wrote and whether it cleared the record.
class TFakeContactRecord : public TAutoIntfObject, public Lumivox::IContactRecord {
public:
  TFakeContactRecord() : TAutoIntfObject(FakeInterface()) {}

  std::map<std::string, std::string> Values;
  int Cleared = 0;

// Expands to a getter and setter pair for the named property. The getter uses operator[], so
// reading a property that was never set inserts an empty entry for it.
#define FAKE_PROPERTY(Name)                                                   \
  std::string Get_##Name() override { return Values[#Name]; }               \
  void Set_##Name(std::string_view Value) override { Values[#Name] = Value; }
  FAKE_PROPERTY(FullName)
  FAKE_PROPERTY(NamePrefix)
  FAKE_PROPERTY(NameFirst)
  FAKE_PROPERTY(NameMiddle)
  FAKE_PROPERTY(NameLast)
  FAKE_PROPERTY(NameSuffix)
  FAKE_PROPERTY(Title)
  FAKE_PROPERTY(Department)
  FAKE_PROPERTY(Company)
  FAKE_PROPERTY(Address1)
  FAKE_PROPERTY(Address2)
  FAKE_PROPERTY(City)
  FAKE_PROPERTY(State)
  FAKE_PROPERTY(ZipCode)
  FAKE_PROPERTY(Country)
  FAKE_PROPERTY(WebSite)
  FAKE_PROPERTY(Email)
  FAKE_PROPERTY(Phone1)
  FAKE_PROPERTY(Phone2)
  FAKE_PROPERTY(Phone3)
  FAKE_PROPERTY(Phone4)
  FAKE_PROPERTY(Phone5)
  FAKE_PROPERTY(Phone6)
  FAKE_PROPERTY(ContextPre)
  FAKE_PROPERTY(Context)
  FAKE_PROPERTY(ContextPost)
  FAKE_PROPERTY(Extra)
#undef FAKE_PROPERTY
  void Clear() override {
    Values.clear();
    ++Cleared;
  }

  // The properties that hold text.
  std::map<std::string, std::string> Filled() const {
    std::map<std::string, std::string> filled;
    for (const auto& [name, value] : Values)
      if (!value.empty()) filled[name] = value;
    return filled;
  }

protected:
  // Answers only the contact-record interface id, cast to that base; any other id yields nullptr.
  void* GetInterface(const TGUID& IID) override {
    return IID == Lumivox::IID_IContactRecord ? static_cast<Lumivox::IContactRecord*>(this) : nullptr;
  }
};

// ---- the fixture ----

class MainDMTest : public ::testing::Test {
protected:
  // Makes the module first, then points the form's Table, and through it the grid, at the module's
  // contacts table.
  MainDMTest() : dm(std::make_unique<TdmMain>()) { form.Table = &dm->tblContacts; }

  memtable::TMemTable& Table() { return dm->tblContacts; }

  // Appends and posts a record of the given fields; the quick-filter flags follow on posting.
  std::string AddRow(const std::map<std::string, std::string>& Values) {
    Table().Append();
    for (const auto& [name, value] : Values) Table().FieldByName(name).SetAsString(value);
    Table().Post();
    // Returns the posted record's bookmark so that tests can select it or move back to it later.
    return Table().GetBookmarkStr();
  }
  // The values of one field, record by record, as the table's cursor sees them.
  std::vector<std::string> Column(const std::string& Name) {
    std::vector<std::string> values;
    // A second cursor on the same records, so walking it leaves the table's own position and state
    // untouched.
    memtable::TMemTable rows;
    rows.SetAttachedTo(&Table());
    rows.Open();
    // Copies the table's filter switch and its record filter, so this cursor sees exactly the
    // records the table shows.
    rows.SetFiltered(Table().Filtered());
    rows.OnFilterRecord = Table().OnFilterRecord;
    for (rows.First(); !rows.Eof(); rows.Next()) values.push_back(rows.FieldByName(Name).AsString());
    return values;
  }

  // Members are built in this order and destroyed in reverse, so dm goes before the prompt, the
  // form and the data folder.
  TScratchDataFolder data;
  TRecordingForm form;
  TScriptedPrompt prompt;
  std::unique_ptr<TdmMain> dm;
};

}  // namespace maindmtest
