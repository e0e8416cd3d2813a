// The MaxHire target against a fake import object registered under MaxHire's class name; the
// fake keeps the recordset it is handed and, when asked to import, dumps its columns and rows.
#include "exporter/targets/recruiting/Exporter_MaxHire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exporter/targets/files/tests/FileTargetRun.h"
#include "exporter/targets/recruiting/MaxHireAuto_TLB.h"
#include "platform/ado/adodbrecordset.h"
#include "platform/automation/comobj.h"

namespace maxhire_test {

// What the fake was told to answer and what it saw.
struct TFakeState {
  bool Running = true;
  bool Typed = true;  // answers the import interface
  bool Imports = true;
  HRESULT HandOver = S_OK;
  std::vector<std::string> Calls;
  int32_t DataSource = 0;
  std::string Columns;             // "Name type size attributes" per line
  std::vector<std::string> Rows;   // the filled values of each row, "Name=value" joined by "|"
};

class TFakeMaxHire : public TAutoIntfObject, public IMaxHireImportData {
public:
  // Intf decides which interface identity the object presents: kTypedIntf lets the target reach
  // IMaxHireImportData, and kUntypedIntf offers the same members under another interface
  // identifier.
  TFakeMaxHire(std::shared_ptr<TFakeState> State, const TDispInterface& Intf)
      : TAutoIntfObject(Intf), FState(std::move(State)) {}
  // The call is recorded before the answer, so a refused connection still shows as "Connect" in
  // Calls.
  bool Connect() override {
    FState->Calls.push_back("Connect");
    return FState->Running;
  }
  void Disconnect() override { FState->Calls.push_back("Disconnect"); }
  int32_t Get_DataSource() override { return FState->DataSource; }
  void Set_DataSource(int32_t Value) override {
    FState->Calls.push_back("DataSource=" + std::to_string(Value));
    FState->DataSource = Value;
  }
  bool Get_Connected() override { return FState->Running; }
  // The call is logged before HandOver is checked, so a refused hand-over still ends Calls with
  // "Recordset". A failing code returns without keeping the recordset, and the test then expects
  // that code's system message as the export's error.
  HRESULT Set_Recordset(ado::IADORecordset* Recordset) override {
    FState->Calls.push_back("Recordset");
    if (FState->HandOver < 0) return FState->HandOver;
    // Keeping a reference lets ImportData read the recordset after the hand-over returns.
    FRecordset = TInterfaceRef<IDispatch>(Recordset);
    return S_OK;
  }
  // Dump runs only when a recordset was kept. The answer is Imports either way, so false yields
  // "Data transfer failed" after the full call sequence.
  bool ImportData() override {
    FState->Calls.push_back("ImportData");
    if (FRecordset) Dump();
    return FState->Imports;
  }

private:
  // Every read is late-bound through IDispatch, so it also works on a recordset that answers only
  // IDispatch. The first loop writes one Columns line per field and keeps the names. The second
  // loop walks the records and looks each value up by name.
  void Dump() {
    IDispatch* rs = FRecordset.Get();
    const Variant fields = DispGet(rs, "Fields");
    const int count = DispGet(fields.AsDispatch(), "Count").AsInteger();
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
      const Variant f = DispGet(fields.AsDispatch(), "Item", {Variant(i)});
      names.push_back(DispGet(f.AsDispatch(), "Name").AsString());
      FState->Columns += names.back() + " " + DispGet(f.AsDispatch(), "Type").AsString() + " " +
                         DispGet(f.AsDispatch(), "DefinedSize").AsString() + " " +
                         DispGet(f.AsDispatch(), "Attributes").AsString() + "\n";
    }
    // With no records nothing is added to Rows, which is what the empty-list test checks.
    if (DispGet(rs, "RecordCount").AsInteger() == 0) return;
    for (DispCall(rs, "MoveFirst"); !DispGet(rs, "EOF").AsBoolean(); DispCall(rs, "MoveNext")) {
      std::string row;
      for (const std::string& name : names) {
        const Variant value = DispGet(DispGet(fields.AsDispatch(), "Item", {Variant(name)}).AsDispatch(), "Value");
        // Null and empty values are left out, so a row lists only filled columns in field order. A
        // record with none filled still adds an empty string.
        if (value.IsNull() || value.AsString().empty()) continue;
        row += (row.empty() ? "" : "|") + name + "=" + value.AsString();
      }
      FState->Rows.push_back(row);
    }
  }
  std::shared_ptr<TFakeState> FState;
  TInterfaceRef<IDispatch> FRecordset;
};

// The DataSource getter and setter share one DISPID, so the single name serves both reads and
// writes.
enum : DISPID { DispConnect = 1, DispDataSource, DispImportData };
// Both interfaces use this table. Disconnect, Get_Connected and Set_Recordset are not in it, so
// they reach the fake only through the typed interface.
const TDispMember kFakeMembers[] = {
    DispMethod<&TFakeMaxHire::Connect>("Connect", DispConnect),
    DispGet<&TFakeMaxHire::Get_DataSource>("DataSource", DispDataSource),
    DispPut<&TFakeMaxHire::Set_DataSource>("DataSource", DispDataSource),
    DispMethod<&TFakeMaxHire::ImportData>("ImportData", DispImportData),
};
const TDispInterface kTypedIntf = {"IImportData", IID_IMaxHireImportData, nullptr, kFakeMembers,
                                   &DispCast<IMaxHireImportData>};
// The same members under another interface: late binding works, the typed hand-over does not.
constexpr TGUID IID_OtherImport = {0x5B0C1E77u, 0x1D2Au, 0x4E3Fu, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
// The cast yields the fake class rather than IMaxHireImportData. The "no import interface" case
// expects calls to stop after "DataSource=1" with "Data transfer failed".
const TDispInterface kUntypedIntf = {"IOtherImport", IID_OtherImport, nullptr, kFakeMembers, &DispCast<TFakeMaxHire>};

// A recordset that answers only IDispatch: every late-bound call reaches the real one.
class TDispatchOnlyRecordset : public IDispatch {
public:
  // Inner holds the real recordset, and each dispatch call below is forwarded to it unchanged.
  explicit TDispatchOnlyRecordset(TInterfaceRef<IDispatch> Inner) : FInner(std::move(Inner)) {}
  virtual ~TDispatchOnlyRecordset() = default;
  // Only the base and IDispatch identities are answered. Any request for a typed recordset
  // interface gets E_NOINTERFACE, which leads to the "no recordset interface" failure.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (IID == IID_IInterface || IID == IID_IDispatch) {
      *Obj = static_cast<IDispatch*>(this);
      _AddRef();
      return S_OK;
    }
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FCount; }
  // The count starts at 0 and the object deletes itself on the last release. It must therefore
  // live on the heap and go straight into a reference holder, as the factory in the failure test
  // does.
  int32_t _Release() override {
    const int32_t n = --FCount;
    if (n == 0) delete this;
    return n;
  }
  const TDispInterface* GetTypeInfo() override { return FInner->GetTypeInfo(); }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override { return FInner->GetIDsOfNames(Name, DispId); }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result, TOleErrorInfo* Info) override {
    return FInner->Invoke(DispId, Flags, Args, Result, Info);
  }

private:
  TInterfaceRef<IDispatch> FInner;
  int32_t FCount = 0;
};

// SetUp registers the standard recordset class. TearDown removes the fake import class and
// registers the standard recordset again, undoing any replacement a test made.
class MaxHireTarget : public ::testing::Test {
protected:
  void SetUp() override { ado::RegisterAdoRecordsetClass(); }
  void TearDown() override {
    UnregisterOleClass(MaxHireImportProgID);
    ado::RegisterAdoRecordsetClass();
  }
  // The factory captures the shared pointer held at install time. Every object it creates writes
  // into that state, so a later reassignment of `fake` reaches nothing until InstallFake runs
  // again.
  void InstallFake() {
    auto state = fake;
    RegisterOleClass(MaxHireImportProgID, [state] {
      return TInterfaceRef<IDispatch>(new TFakeMaxHire(state, state->Typed ? kTypedIntf : kUntypedIntf));
    });
  }
  // The message of the export's failure; empty when it ran.
  std::string Export(const std::string& Sketch, const std::function<void(TTovaContactTree&)>& Adjust = {}) {
    TMaxHire3Exporter exporter;
    // Only the position is kept; each progress event appends one entry.
    exporter.OnProgress = [this](TObject*, int32_t Position, int32_t) { positions.push_back(Position); };
    try {
      filetargets::RunExport(exporter, nullptr, Sketch, Adjust);
    } catch (const std::exception& e) {
      return e.what();
    }
    // The counts are read only after a successful run; on failure they keep their previous values.
    companies = exporter.CompaniesExported;
    people = exporter.PeopleExported;
    return "";
  }
  std::shared_ptr<TFakeState> fake = std::make_shared<TFakeState>();
  std::vector<int32_t> positions;
  int32_t companies = 0, people = 0;
};

using Lines = std::vector<std::string>;

// The recordset has 44 columns: Position followed by the 43 names below, all checked through the
// fake's column dump.
TEST_F(MaxHireTarget, TheRecordsetHasItsFortyFourColumns) {
  InstallFake();
  ASSERT_EQ(Export(""), "");
  std::string expected = "Position 3 0 32\n";
  const char* const names[] = {"FullName", "Pre", "First", "Middle", "Last", "Post", "CompanyName", "Title",
                               "Department", "Email", "Email2", "Address", "AddressLine1", "AddressLine2", "City",
                               "State", "Zip", "Country", "Address2", "Address2Line1", "Address2Line2", "City2",
                               "State2", "Zip2", "Country2", "Phone", "Phone2", "Phone3", "HomePhone", "Fax",
                               "CellPhone", "Pager", "VoiceMail", "WorkPhone", "Website", "Context", "Notes",
                               "Biography", "User1", "User2", "User3", "User4", "SIC"};
  // Every name column carries the same three numbers; only Position differs.
  for (const char* name : names) expected += std::string(name) + " 200 1000 32\n";
  EXPECT_EQ(fake->Columns, expected);
  // An empty list still connects, hands over the empty recordset and asks for the import.
  EXPECT_EQ(fake->Calls, (Lines{"Connect", "DataSource=1", "Recordset", "ImportData"}));
  EXPECT_TRUE(fake->Rows.empty());
  // No contacts means no progress events.
  EXPECT_TRUE(positions.empty());
}

// Three rows are expected: the company, its person and the person without company. A
// 1500-character biography comes out as its first 1000 characters. Only two e-mails have columns,
// so the third e-mail is not in the row.
TEST_F(MaxHireTarget, RowsOfTheTreeWithLongValuesCut) {
  InstallFake();
  const std::string sketch =
      "company Acme\n"
      "  Website: acme.example\n"
      "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 | UK\n"
      "  Phone: 3 | 555 0002\n"
      "  person Ann Lee\n"
      "    CompanyName: Acme\n"
      "    Title: Buyer\n"
      "    Email: ann@acme.example\n"
      "    Email: ann2@acme.example\n"
      "    Email: ann3@acme.example\n"
      "    Phone: 2 | 555 0003\n"
      "person Bo Ek\n"
      "  User2: second\n";
  const std::string longText(1500, 'b');
  // All[2] is the third contact in walk order, the person without company.
  ASSERT_EQ(Export(sketch, [&](TTovaContactTree& tree) { tree.All[2]->EditExtra().Biography = longText; }), "");
  ASSERT_EQ(fake->Rows.size(), 3u);
  // A company phone of kind 3 fills both Phone and WorkPhone. Address joins lines one and two with
  // a space, and each part also gets its own column.
  EXPECT_EQ(fake->Rows[0],
            "CompanyName=Acme|Address=1 High St Floor 2|AddressLine1=1 High St|AddressLine2=Floor 2|City=Leeds|"
            "State=WY|Zip=LS1|Country=UK|Phone=555 0002|WorkPhone=555 0002|Website=acme.example");
  EXPECT_EQ(fake->Rows[1],
            "FullName=Ann Lee|First=Ann|Last=Lee|CompanyName=Acme|Title=Buyer|Email=ann@acme.example|"
            "Email2=ann2@acme.example|CellPhone=555 0003");
  EXPECT_EQ(fake->Rows[2], "FullName=Bo Ek|First=Bo|Last=Ek|Biography=" + std::string(1000, 'b') + "|User2=second");
  EXPECT_EQ(companies, 1);
  EXPECT_EQ(people, 2);
  // One progress position per contact, counting from 1.
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3}));
}

// The reference-only company yields no row and is not counted in companies. It still takes a
// progress position, so three positions are reported for two rows.
TEST_F(MaxHireTarget, AReferenceOnlyCompanyGivesOnlyItsPeopleButCountsInTheProgress) {
  InstallFake();
  ASSERT_EQ(Export("company Ghost Inc\n  ReferenceOnly: yes\n  person Ann Lee\n    CompanyName: Ghost Inc\n"
                   "  person Bo Ek\n"), "");
  ASSERT_EQ(fake->Rows.size(), 2u);
  EXPECT_EQ(fake->Rows[0], "FullName=Ann Lee|First=Ann|Last=Lee|CompanyName=Ghost Inc");
  EXPECT_EQ(fake->Rows[1], "FullName=Bo Ek|First=Bo|Last=Ek");
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(companies, 0);
  EXPECT_EQ(people, 2);
}

// Each case starts from fresh fake state with the import class removed. It installs the fake only
// when setup is given, and it can swap the recordset class for the dispatch-only wrapper.
TEST_F(MaxHireTarget, TheMessagesOfEachFailure) {
  const struct {
    const char* what;
    std::function<void(TFakeState&)> setup;  // null: MaxHire is not installed
    // False makes new recordsets answer only IDispatch.
    bool recordsetTyped;
    std::string message;
    Lines calls;
  } cases[] = {
      {"not installed", nullptr, true, "MaxHire is not installed", {}},
      {"not running", [](TFakeState& s) { s.Running = false; }, true, "MaxHire is not running", {"Connect"}},
      {"no import interface", [](TFakeState& s) { s.Typed = false; }, true, "Data transfer failed",
       {"Connect", "DataSource=1"}},
      {"no recordset interface", [](TFakeState&) {}, false, "Data transfer failed", {"Connect", "DataSource=1"}},
      {"import refused", [](TFakeState& s) { s.Imports = false; }, true, "Data transfer failed",
       {"Connect", "DataSource=1", "Recordset", "ImportData"}},
      {"hand-over refused", [](TFakeState& s) { s.HandOver = E_NOINTERFACE; }, true, OleSysErrorMessage(E_NOINTERFACE),
       {"Connect", "DataSource=1", "Recordset"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The state is replaced before InstallFake, because the factory keeps the pointer it sees at
    // install time.
    fake = std::make_shared<TFakeState>();
    UnregisterOleClass(MaxHireImportProgID);
    // With no setup the import class stays unregistered, which gives "MaxHire is not installed"
    // with no calls.
    if (c.setup) {
      c.setup(*fake);
      InstallFake();
    }
    // Registering under the standard recordset name makes the target's recordset a wrapper around
    // a real one, so only the typed hand-over can fail.
    if (!c.recordsetTyped)
      RegisterOleClass(ado::AdoRecordsetProgID,
                       [] { return TInterfaceRef<IDispatch>(new TDispatchOnlyRecordset(ado::NewAdoRecordset())); });
    else
      ado::RegisterAdoRecordsetClass();
    EXPECT_EQ(Export("person Ann Lee\n"), c.message);
    EXPECT_EQ(fake->Calls, c.calls);
  }
}

}  // namespace maxhire_test
