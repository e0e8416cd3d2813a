/*
 * Fake automation objects stand in for the ACT components in tests. TFakeDispatch maps member
 * names to ids without regard to case, passes each call by its upper-case name to a handler, and
 * turns a thrown Exception into DISP_E_EXCEPTION with error info. Each fake registers factories
 * for its COM classes or OLE ProgIDs in its constructor and unregisters them in its destructor, so
 * those classes can be created only while the fake exists. Handlers record calls as text through
 * CallLine and answer from state the tests set. The ACTOLE fake hands out nested table and view
 * objects that write back into its own tables.
 */
#include "ACTFakes.h"

#include <algorithm>

#include "exporter/targets/crm/Tova_ACT.h"
#include "exporter/targets/crm/Tova_Act8.h"
#include "platform/automation/comobj.h"
#include "platform/automation/oleerror.h"
#include "platform/exception.h"

namespace actfake {

namespace {

// Upper-cases ASCII letters only and keeps every other byte.
std::string Upper(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return Text;
}

// Interfaces lists extra IIDs that QueryInterface accepts on top of IInterface and IDispatch.
TInterfaceRef<IDispatch> Make(std::map<std::string, DISPID> Members, THandler Handler,
                              std::vector<TGUID> Interfaces = {}) {
  return TInterfaceRef<IDispatch>(new TFakeDispatch(std::move(Members), std::move(Handler), std::move(Interfaces)));
}

// Ids start at 1 in list order, so {"Open", "IsMultiUser"} gives 1 and 2.
std::map<std::string, DISPID> Named(std::initializer_list<const char*> Names) {
  std::map<std::string, DISPID> members;
  DISPID id = 1;
  for (const char* name : Names) members[name] = id++;
  return members;
}

}  // namespace

TFakeDispatch::TFakeDispatch(std::map<std::string, DISPID> Members, THandler Handler, std::vector<TGUID> Interfaces)
    : FHandler(std::move(Handler)), FInterfaces(std::move(Interfaces)) {
  // Names are stored upper-cased, so handlers see "GACINSTALL" even for a member registered as
  // "GACInstall", and Fail keys must be upper-case too.
  for (auto& [name, id] : Members) FMembers[Upper(name)] = id;
  // The names by id, for the handler.
}

// Every accepted IID gets the same IDispatch pointer. A hit adds a reference, which the caller
// must release.
HRESULT TFakeDispatch::QueryInterface(const TGUID& IID, void** Obj) {
  *Obj = nullptr;
  if (IID == IID_IInterface || IID == IID_IDispatch ||
      std::find(FInterfaces.begin(), FInterfaces.end(), IID) != FInterfaces.end())
    *Obj = static_cast<IDispatch*>(this);
  if (!*Obj) return E_NOINTERFACE;
  _AddRef();
  return S_OK;
}

// The object deletes itself when the last reference goes, so it must not be touched after that
// release.
int32_t TFakeDispatch::_Release() {
  const int32_t count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT TFakeDispatch::GetIDsOfNames(std::string_view Name, DISPID& DispId) {
  const auto it = FMembers.find(Upper(std::string(Name)));
  if (it == FMembers.end()) return DISP_E_UNKNOWNNAME;
  DispId = it->second;
  return S_OK;
}

// Finds the name for the id by scanning all members. An unknown id gives DISP_E_MEMBERNOTFOUND,
// and a null Result drops the value. Only Exception is caught here; any other exception leaves
// Invoke.
HRESULT TFakeDispatch::Invoke(DISPID DispId, uint16_t, const TDispArgs& Args, Variant* Result,
                              TOleErrorInfo* ErrorInfo) {
  std::string name;
  for (const auto& [n, id] : FMembers)
    if (id == DispId) name = n;
  if (name.empty()) return DISP_E_MEMBERNOTFOUND;
  try {
    Variant result = FHandler(name, Args);
    if (Result) *Result = result;
    return S_OK;
  } catch (const Exception& e) {
    if (ErrorInfo) {
      ErrorInfo->SCode = E_FAIL_HRESULT;
      ErrorInfo->Description = e.Message;
      ErrorInfo->Source = "Fake";
    }
    return DISP_E_EXCEPTION;
  }
}

// Formats a call as a readable line. A string becomes quoted and a boolean becomes True or False,
// so ("jdoe", true) gives "LOGIN('jdoe', True)". Other values go through VarToStr, and a call with
// no arguments is just the name.
std::string CallLine(const std::string& Name, const TDispArgs& Args) {
  std::string line = Name;
  if (Args.empty()) return line;
  line += "(";
  for (size_t i = 0; i < Args.size(); ++i) {
    const Variant& v = Args[i];
    if (i) line += ", ";
    if (v.VarType() == varOleStr) line += "'" + v.AsString() + "'";
    else if (v.VarType() == varBoolean) line += v.AsBoolean() ? "True" : "False";
    else line += VarToStr(v);
  }
  return line + ")";
}

// ---- the add-on -------------------------------------------------------------------------------

TFakeACTAddOn::TFakeACTAddOn(bool Register7, bool Register9) {
  // Both interfaces share these fixed ids, so one handler serves either class.
  const std::map<std::string, DISPID> members = {
      {"LOGIN", 1},          {"LOGOUT", 2},       {"PROBE", 3},        {"BEGINEXPORT", 5},
      {"ENDEXPORT", 6},      {"NEWRECORD", 7},    {"POSTRECORD", 8},   {"SETFIELDVALUE", 9},
      {"SENDCURRENTRECORD", 10}, {"GETLASTERROR", 19}, {"FINDCOMPANY", 23}};
  // Each created object adds to Objects and calls this add-on's Handle, so both classes share
  // Calls and error state. The add-on must outlive every object it made.
  auto make = [this, members](const TGUID& IID) {
    return [this, members, IID] {
      ++Objects;
      return Make(members, [this](const std::string& Name, const TDispArgs& Args) { return Handle(Name, Args); },
                  {IID});
    };
  };
  // Either class can be left unregistered to test a missing version. The destructor unregisters
  // both in any case.
  if (Register7) RegisterComClass(CLASS_ACTFunctions7, make(IID_IACTFunctions7));
  if (Register9) RegisterComClass(CLASS_ACTFunctions9, make(IID_IACTFunctions9));
}

TFakeACTAddOn::~TFakeACTAddOn() {
  UnregisterComClass(CLASS_ACTFunctions7);
  UnregisterComClass(CLASS_ACTFunctions9);
}

// GETLASTERROR is not recorded and returns the error left by the previous call. With ClearOnRead
// set, a second read gives an empty string.
Variant TFakeACTAddOn::Handle(const std::string& Name, const TDispArgs& Args) {
  if (Name == "GETLASTERROR") {
    const std::string error = FError;
    if (ClearOnRead) FError.clear();
    return Variant(error);
  }
  // The call is recorded before Fail is checked, so a failing call still appears in Calls.
  Calls.push_back(CallLine(Name, Args));
  const auto failing = Fail.find(Name);
  if (failing != Fail.end()) throw Exception(failing->second);
  const auto error = ErrorAfter.find(Name);
  // Each recorded call replaces the last error with its ErrorAfter entry, or clears it.
  FError = error != ErrorAfter.end() ? error->second : std::string();
  if (Name == "SENDCURRENTRECORD") Records.push_back(Args.at(0).AsString());
  // Ids count up per add-on: the first post gives "ID1", the next "ID2".
  if (Name == "POSTRECORD") return Variant("ID" + std::to_string(++FNextID));
  if (Name == "FINDCOMPANY") {
    const auto it = Companies.find(Args.at(0).AsString());
    return Variant(it != Companies.end() ? it->second : std::string());
  }
  if (Name == "PROBE") return Variant(std::string("ok"));
  return Variant();
}

// ---- Publish and Skelby ------------------------------------------------------------------------

TFakePublish::TFakePublish() {
  // Publish records each call and fails by name. OnGACInstall runs only after a GACINSTALL that
  // did not fail.
  RegisterComClass(CLASS_Publish, [this] {
    return Make(Named({"RegisterAssembly", "GACInstall"}), [this](const std::string& Name, const TDispArgs& Args) {
      Calls.push_back(CallLine(Name, Args));
      const auto failing = Fail.find(Name);
      if (failing != Fail.end()) throw Exception(failing->second);
      if (Name == "GACINSTALL" && OnGACInstall) OnGACInstall();
      return Variant();
    });
  });
}

TFakePublish::~TFakePublish() { UnregisterComClass(CLASS_Publish); }

TFakeSkelby::TFakeSkelby() {
  // Skelby records every call and answers only PROBE.
  RegisterComClass(CLASS_SKELBYACTKV, [this] {
    return Make({{"FINDCONTACT", 1}, {"SHOWCONTACT", 2}, {"PROBE", 3}},
                [this](const std::string& Name, const TDispArgs& Args) {
                  Calls.push_back(CallLine(Name, Args));
                  return Name == "PROBE" ? Variant(std::string("ok")) : Variant();
                },
                {IID_ISKELBYACTKV});
  });
}

TFakeSkelby::~TFakeSkelby() { UnregisterComClass(CLASS_SKELBYACTKV); }

// ---- ACTOLE ------------------------------------------------------------------------------------

TFakeACTOLE::TFakeACTOLE() {
  RegisterOleClass(ACTOLEDatabaseProgID, [this] {
    return Make(Named({"Open", "IsMultiUser", "IsOpening", "ValidateUser", "Error", "LastError", "IsOpen", "Group",
                       "Contact", "Email"}),
                [this](const std::string& Name, const TDispArgs& Args) { return Database(Name, Args); });
  });
  RegisterOleClass(ACTOLEAppObjectProgID, [this] {
    return Make(Named({"OpenFile", "Views"}),
                [this](const std::string& Name, const TDispArgs& Args) { return App(Name, Args); });
  });
}

TFakeACTOLE::~TFakeACTOLE() {
  UnregisterOleClass(ACTOLEDatabaseProgID);
  UnregisterOleClass(ACTOLEAppObjectProgID);
}

// Status queries are answered from state without being recorded. OPEN runs OnOpen first and then
// applies OpenError: a non-zero code raises the error flag and leaves the database closed.
// VALIDATEUSER does the same with ValidateError.
Variant TFakeACTOLE::Database(const std::string& Name, const TDispArgs& Args) {
  if (Name == "ERROR") return Variant(FError);
  if (Name == "LASTERROR") return Variant(FLastError);
  if (Name == "ISMULTIUSER") return Variant(MultiUser);
  if (Name == "ISOPENING") return Variant(false);
  if (Name == "ISOPEN") return Variant(FOpen);
  Calls.push_back(CallLine(Name, Args));
  if (Name == "OPEN") {
    if (OnOpen) OnOpen();
    FLastError = OpenError;
    FError = OpenError != 0;
    FOpen = OpenError == 0;
  } else if (Name == "VALIDATEUSER") {
    FLastError = ValidateError;
    FError = ValidateError != 0;
    FOpen = ValidateError == 0;
  } else if (Name == "GROUP") {
    // With GiveGroup off, Group returns an empty variant instead of a table.
    return GiveGroup ? NewTable(Groups, "Group") : Variant();
  } else if (Name == "CONTACT") {
    return NewTable(Contacts, "Contact");
  } else if (Name == "EMAIL") {
    return NewTable(Emails, "Email");
  }
  return Variant();
}

// Each call makes a new object over the same table. It holds the table by reference, so the ACTOLE
// fake must outlive it.
Variant TFakeACTOLE::NewTable(TFakeTable& Table, const std::string& Prefix) {
  TInterfaceRef<IDispatch> object =
      Make(Named({"Add", "Data", "Update", "Goto", "Edit", "AddContact", "IsEOF", "MoveNext", "Lookup", "RecordCount"}),
           [this, &Table, Prefix](const std::string& Name, const TDispArgs& Args) {
             return this->Table(Table, Prefix, Name, Args);
           });
  return Variant::Dispatch(object.Get());
}

Variant TFakeACTOLE::Table(TFakeTable& T, const std::string& Prefix, const std::string& Name, const TDispArgs& Args) {
  // After a lookup with no hits, Current is -1, which counts as end of file.
  if (Name == "ISEOF") return Variant(T.Current < 0 || T.Current >= static_cast<int>(T.Rows.size()));
  // Once any lookup has run, the count is the number of hits, and nothing here turns that off.
  if (Name == "RECORDCOUNT") return Variant(static_cast<int>(T.Looked ? T.Found.size() : T.Rows.size()));
  // A one-argument DATA reads from the record being added if there is one, else from the current
  // row. An unknown field gives an empty string, and having no record at all raises an Exception.
  if (Name == "DATA" && Args.size() == 1) {
    const TRecord* record = T.Pending ? T.Pending.get()
                            : (T.Current >= 0 && T.Current < static_cast<int>(T.Rows.size())) ? &T.Rows[T.Current]
                                                                                                 : nullptr;
    if (!record) throw Exception("no current record");
    const auto it = record->find(Args[0].AsInteger());
    return Variant(it != record->end() ? it->second : std::string());
  }
  // Reads are not recorded. Everything else gets the table prefix, as in "Contact.ADD".
  Calls.push_back(Prefix + "." + CallLine(Name, Args));
  if (Name == "ADD") {
    T.Pending = std::make_unique<TRecord>();
  } else if (Name == "DATA") {
    if (!T.Pending) throw Exception("not editing");
    (*T.Pending)[Args.at(0).AsInteger()] = VarToStr(Args.at(1));
  } else if (Name == "UPDATE") {
    // UPDATE without a pending ADD does nothing. Otherwise the id is the prefix plus the new row
    // number, so a third contact gets "Contact3", stored in field 1 and returned.
    if (!T.Pending) return Variant();
    const std::string id = Prefix + std::to_string(T.Rows.size() + 1);
    (*T.Pending)[1] = id;
    T.Rows.push_back(*T.Pending);
    T.Pending.reset();
    return Variant(id);
  } else if (Name == "GOTO") {
    // GOTO matches field 1; the last matching row wins, and no match leaves Current unchanged.
    for (size_t i = 0; i < T.Rows.size(); ++i)
      if (T.Rows[i][1] == VarToStr(Args.at(0))) T.Current = static_cast<int>(i);
  } else if (Name == "MOVENEXT") {
    ++T.Current;
  } else if (Name == "ADDCONTACT") {
    // Appends the argument to the member list of the current row's id.
    GroupMembers[T.Rows.at(static_cast<size_t>(T.Current))[1]].push_back(VarToStr(Args.at(0)));
  } else if (Name == "LOOKUP") {
    T.Looked = true;
    T.Found.clear();
    const int field = Args.at(0).AsInteger();
    for (size_t i = 0; i < T.Rows.size(); ++i)
      if (T.Rows[i][field] == VarToStr(Args.at(1))) T.Found.push_back(static_cast<int>(i));
    // Current moves to the first hit, or to -1 when nothing matched.
    T.Current = T.Found.empty() ? -1 : T.Found.front();
    // A lookup of the Email table also narrows what the Contact table counts, as its rows
    // follow the e-mail's contact.
    if (&T == &Emails) {
      Contacts.Looked = true;
      Contacts.Found.clear();
      // An e-mail hit whose field 28 is "Contact2" puts the row index of contact "Contact2" into
      // Contacts.Found.
      for (int row : T.Found)
        for (size_t i = 0; i < Contacts.Rows.size(); ++i)
          if (Contacts.Rows[i][1] == T.Rows[static_cast<size_t>(row)][28]) Contacts.Found.push_back(static_cast<int>(i));
    }
  }
  return Variant();
}

// Every App call is recorded. Views returns an object whose Create makes a view, and each Goto on
// that view records itself and appends its first argument to Shown.
Variant TFakeACTOLE::App(const std::string& Name, const TDispArgs& Args) {
  Calls.push_back("App." + CallLine(Name, Args));
  if (Name == "VIEWS") {
    return Variant::Dispatch(Make(Named({"Create"}), [this](const std::string& N, const TDispArgs& A) {
                               Calls.push_back("Views." + CallLine(N, A));
                               return Variant::Dispatch(
                                   Make(Named({"Goto"}), [this](const std::string& M, const TDispArgs& B) {
                                     Calls.push_back("View." + CallLine(M, B));
                                     Shown.push_back(VarToStr(B.at(0)));
                                     return Variant();
                                   }).Get());
                             }).Get());
  }
  return Variant();
}

}  // namespace actfake
