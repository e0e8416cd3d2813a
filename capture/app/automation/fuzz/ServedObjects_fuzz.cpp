// Calls the objects both programs serve, as the bus hands a call to them: any member by DISPID
// or by a name, any flags, any number of arguments of any type (objects the calls handed out,
// arguments by reference, arrays, dates no calendar holds). Whatever the call, it answers one of
// the results its interface documents, and flags that ask for no call run nothing.
//
// The capture program's classes stand on a small contacts table of their own and no capture
// engine; everything runs in a home and registry of the target's own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/MainDMIntf.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/LumivoxServer.h"
#include "capture/app/automation/tests/TableDataModule.h"
#include "components/base/process/kvrStartup.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/CLS_ContactExport2.h"
#include "exporter/core/CLS_ContactExport3.h"
#include "exporter/core/CLS_Environment.h"
#include "exporter/core/CLS_ExportBuffer.h"
#include "exporter/core/CLS_RecordJump.h"
#include "exporter/core/ResellerExportLogging.h"
#include "platform/automation/dispatch.h"
#include "platform/mainthread.h"
#include "platform/memtable/memtable.h"
#include "platform/registry.h"
#include "testing/fuzz/FuzzInput.h"
#include "testing/fuzz/FuzzRequire.h"

namespace {

// The contacts table behind the capture program's ContactList: a few columns, no engine.
class TFuzzDataModule : public TTableDataModule {
 public:
  TFuzzDataModule() {
    for (const char* name : {"FirstName", "LastName", "Company"}) Table.AddFieldDef(name, ftString, 50);
    Table.Open();
  }
  void GetContactRecordFromRecord(IInterface* Record) override {
    Record_(Record)->Set_NameLast(Table.FieldByName("LastName").AsString());
  }

 private:
  static TInterfaceRef<Lumivox::IContactRecord> Record_(IInterface* Record) {
    TInterfaceRef<Lumivox::IContactRecord> record = Supports<Lumivox::IContactRecord>(Record);
    if (!record) throw EInvalidCast("Invalid class typecast");
    return record;
  }
  void Write(IInterface* Record) override {
    TInterfaceRef<Lumivox::IContactRecord> record = Record_(Record);
    Table.FieldByName("FirstName").SetAsString(record->Get_NameFirst());
    Table.FieldByName("LastName").SetAsString(record->Get_NameLast());
    Table.FieldByName("Company").SetAsString(record->Get_Company());
  }
};

IDispatch* NewContactExport1() { return new TContactExport1(); }
IDispatch* NewContactExport2() { return new TContactExport2(); }
IDispatch* NewContactExport3() { return new TContactExport3(); }
IDispatch* NewEnvironment() { return new TEnvironment(); }
IDispatch* NewRecordJump() { return new TRecordJump(); }
IDispatch* NewExportBuffer() { return new TExportBuffer(); }

std::vector<IDispatch* (*)()>& Classes() {
  static std::vector<IDispatch* (*)()> classes;
  return classes;
}

TFuzzDataModule* DataModule = nullptr;

using fuzzsupport::TInput;

// The objects the calls handed out, which later calls pass as arguments or call themselves.
std::vector<TInterfaceRef<IDispatch>> Pool;

Variant MakeValue(TInput& In, int Depth) {
  static const double kDates[] = {0.0, 1.5e155, -1.5e155, 2958465.999, -657434.0, 2958466.0,
                                  std::numeric_limits<double>::quiet_NaN(), HUGE_VAL};
  switch (In.Byte() % 15) {
    case 0: return Variant();
    case 1: return Variant::Null();
    case 2: return Variant::Smallint(static_cast<int16_t>(In.Word()));
    case 3: return Variant(static_cast<int>(In.Word()));
    case 4: return Variant(static_cast<int64_t>(static_cast<uint64_t>(In.Word()) << 32 | In.Word()));
    case 5: return Variant::Byte(In.Byte());
    case 6: return Variant(In.Double());
    case 7: {
      const uint8_t pick = In.Byte();
      return Variant::Date(pick < 8 ? kDates[pick] : In.Double());
    }
    case 8: return Variant((In.Byte() & 1) != 0);
    case 9:
    case 10: return Variant(In.Text());
    case 11: return Variant::Bytes(In.Text());
    case 12: {
      std::vector<Variant> items;
      const int count = Depth < 2 ? In.Byte() % 4 : 0;
      for (int i = 0; i < count; ++i) items.push_back(MakeValue(In, Depth + 1));
      return Variant::Array(std::move(items));
    }
    default: {
      const uint8_t pick = In.Byte();
      if (Pool.empty() || pick % 8 == 0) return Variant::Dispatch(nullptr);
      return Variant::Dispatch(Pool[pick % Pool.size()].Get());
    }
  }
}

// A DISPID of the object's table (or of none), to reach members more often than by chance.
DISPID PickDispId(TInput& In, IDispatch& Object) {
  const uint8_t pick = In.Byte();
  const TDispInterface* intf = Object.GetTypeInfo();
  if (pick >= 0xF0 || !intf) return static_cast<DISPID>(In.Word());
  size_t count = 0;
  for (const TDispInterface* i = intf; i; i = i->Parent) count += i->Members.size();
  if (count == 0) return static_cast<DISPID>(In.Word());
  size_t index = pick % count;
  for (const TDispInterface* i = intf; i; i = i->Parent) {
    if (index < i->Members.size()) return i->Members[index].DispId;
    index -= i->Members.size();
  }
  return 0;
}

uint16_t PickFlags(TInput& In) {
  static const uint16_t kFlags[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT,
                                    DISPATCH_METHOD | DISPATCH_PROPERTYGET};
  const uint8_t pick = In.Byte();
  if (pick < 0xE0) return kFlags[pick % 4];
  return static_cast<uint16_t>(In.Word());
}

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A home and registry of the target's own, made before anything reads them.
  char base[] = "/tmp/velmora-served-fuzz-XXXXXX";
  if (!mkdtemp(base)) std::abort();
  static const std::string home = base;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  });
  for (const char* sub : {"/home", "/registry", "/runtime"}) std::filesystem::create_directories(home + sub);
  setenv("HOME", (home + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/home/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/home/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/home/.cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
  setenv("VELMORA_REGISTRY_DIR", (home + "/registry").c_str(), 1);
  setenv("TMP", home.c_str(), 1);
  InitFoundation();
  mainthread::InitMainThread();
  // A reseller logging command reaches no service: the port refuses at once.
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(ResellerLogServerKey, true)) reg.WriteString(ResellerLogServerValue, "127.0.0.1:9");
  }
  SetResellerLogTimeouts(200, 500);
  DataModule = new TFuzzDataModule();
  SetMainDataModuleIntf(DataModule);
  RegisterLumivoxDispatchWrappers();
  for (const TLumivoxServedClass& c : LumivoxServedClasses()) Classes().push_back(c.Create);
  for (auto create : {&NewContactExport1, &NewContactExport2, &NewContactExport3, &NewEnvironment, &NewRecordJump,
                      &NewExportBuffer})
    Classes().push_back(create);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInput in(data, size);
  // Each input starts from the same state: a fresh object, an empty table and pool.
  Pool.clear();
  DataModule->Table.EmptyTable();
  TInterfaceRef<IDispatch> object(Classes()[in.Byte() % Classes().size()]());
  Pool.push_back(object);
  for (int call = 0; call < 6 && !in.AtEnd(); ++call) {
    IDispatch& target = *Pool[in.Byte() % Pool.size()];
    DISPID id = 0;
    if (in.Byte() % 8 == 0) {
      const std::string name = in.Text();
      const HRESULT found = target.GetIDsOfNames(name, id);
      Require(found == S_OK || found == DISP_E_UNKNOWNNAME);
      if (found != S_OK) continue;
    } else {
      id = PickDispId(in, target);
    }
    const uint16_t flags = PickFlags(in);
    const int count = in.Byte() % 4;
    std::vector<Variant> values;
    for (int i = 0; i < count; ++i) values.push_back(MakeValue(in, 0));
    // Some arguments by reference, as InvokeByRef passes all of them.
    const bool byRef = (in.Byte() & 1) != 0;
    TDispArgs args;
    for (Variant& v : values) args.push_back(byRef ? Variant::Ref(v) : v);
    Variant result("untouched");
    TOleErrorInfo info;
    const HRESULT hr = target.Invoke(id, flags, args, &result, &info);
    Require(hr == S_OK || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_TYPEMISMATCH ||
            hr == DISP_E_OVERFLOW || hr == DISP_E_EXCEPTION);
    if (!ValidDispatchFlags(flags)) Require(hr == DISP_E_TYPEMISMATCH && result.VarType() == varOleStr);
    if (hr == S_OK && result.VarType() == varDispatch && result.AsDispatch() && Pool.size() < 16)
      Pool.emplace_back(result.AsDispatch());
    // What a failed capture queues for the screen.
    mainthread::ProcessPending();
  }
  return 0;
}
