/*
 * Fakes the automation host behind the ProgID "MaAccess.Host", with every object reading and
 * writing one shared TFakeMaximizerState. Because objects hold that state through shared_ptr, the
 * tables, log and entry counter outlive any released object and stay readable through
 * TFakeMaximizer. TFakeObject turns names into ids and back: GetIDsOfNames hands out ids for names
 * the subclass Knows, and Invoke routes them to Call, turning a thrown exception into
 * DISP_E_EXCEPTION. A working session calls Init, then DBLoginCheck, then CreateObject with the
 * key the login returned.
 */
#include "MaximizerFakeHost.h"

#include <stdexcept>

#include "platform/ansicase.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/oleerror.h"
#include "testing/support/recordingdispatch.h"

namespace maximizertest {

// Compares upper-cased copies, so "people" and "People" are the same key in every map and set
// ordered by it.
bool TCaseLess::operator()(const std::string& A, const std::string& B) const {
  return AnsiUpperCase(A) < AnsiUpperCase(B);
}

namespace fake_detail {

// Formats a value for the log. Strings are quoted, empty values become "(empty)" and dispatch
// values "(object)", so a log line shows a value's kind as well as its text.
std::string Show(const Variant& V) {
  const Variant v = V.Value();
  if (v.VarType() == varOleStr) return "\"" + v.AsString() + "\"";
  if (v.IsEmpty()) return "(empty)";
  if (v.VarType() == varDispatch) return "(object)";
  return v.AsString();
}

// The counted IDispatch of the fake's objects; members by name, ids given out on first use.
class TFakeObject : public recording::TCountedDispatch {
public:
  TFakeObject(std::shared_ptr<TFakeMaximizerState> State, std::string Name)
      : FState(std::move(State)), FName(std::move(Name)) {}
  // Logging the release lets tests check that the exporter lets go of every object it got.
  virtual ~TFakeObject() { FState->Log.push_back(FName + " released"); }

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (!Obj) return E_NOINTERFACE;
    // Only these two interfaces are offered. Each success adds a reference that the caller then
    // owns.
    if (IID == IID_IInterface || IID == IID_IDispatch) {
      *Obj = static_cast<IDispatch*>(this);
      _AddRef();
      return S_OK;
    }
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    const std::string name(Name);
    // An unknown name gets no id, so a later Invoke for it is impossible.
    if (!Knows(name)) return DISP_E_UNKNOWNNAME;
    auto at = FIds.find(name);
    if (at == FIds.end()) {
      // Ids count up from 1 in order of first use. The map ignores case, so "phone_1" after
      // "Phone_1" reuses id 1, and FNames keeps the first spelling.
      at = FIds.emplace(name, static_cast<DISPID>(FNames.size() + 1)).first;
      FNames.push_back(name);
    }
    DispId = at->second;
    return S_OK;
  }
  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override {
    // An id is a 1-based index into FNames, so 0 or any id never handed out is refused.
    if (DispId < 1 || DispId > static_cast<DISPID>(FNames.size())) return DISP_E_MEMBERNOTFOUND;
    try {
      Variant value = Call(FNames[static_cast<size_t>(DispId - 1)], Flags, Args);
      if (Result) *Result = std::move(value);
      return S_OK;
    } catch (const std::exception& e) {
      // The thrown message becomes the error description with source "MaAccess", and Result is
      // left untouched.
      if (ErrorInfo) {
        *ErrorInfo = TOleErrorInfo{};
        ErrorInfo->SCode = E_FAIL_HRESULT;
        ErrorInfo->Description = e.what();
        ErrorInfo->Source = "MaAccess";
      }
      return DISP_E_EXCEPTION;
    }
  }

protected:
  virtual bool Knows(const std::string& Name) const = 0;
  virtual Variant Call(const std::string& Name, uint16_t Flags, const TDispArgs& Args) = 0;
  void Log(const std::string& Line) { FState->Log.push_back(FName + "." + Line); }

  std::shared_ptr<TFakeMaximizerState> FState;
  std::string FName;

private:
  std::map<std::string, DISPID, TCaseLess> FIds;
  std::vector<std::string> FNames;
};

// Two values count as equal when VarToStr gives the same text for both, whatever their variant
// types.
bool SameValue(const Variant& A, const Variant& B) { return VarToStr(A) == VarToStr(B); }

class TFakeDataObject : public TFakeObject {
public:
  using TFakeObject::TFakeObject;

protected:
  // Accepts every name, so any property can be set or read on a data object.
  bool Knows(const std::string&) const override { return true; }

  Variant Call(const std::string& Name, uint16_t Flags, const TDispArgs& Args) override {
    // Rows are found by this object's table name. Operator[] creates an empty table on first use.
    std::vector<TFakeRow>& rows = FState->Tables[FName];
    // Puts are checked before method names, so assigning to a property called "Clear" only stores
    // a value.
    if (Flags & DISPATCH_PROPERTYPUT) {
      if (Args.size() != 1) throw std::runtime_error("one value expected");
      FBag[Name] = Args[0].Value();
      Log(Name + " = " + Show(Args[0]));
      return Variant();
    }
    const std::string method = AnsiUpperCase(Name);
    if (method == "CLEAR") {
      FBag.clear();
      FCurrent = -1;
      FMatches.clear();
      FNext = 0;
      Log("Clear");
    } else if (method == "STARTSEARCH") {
      // Only search mode 65280 is accepted. Matches are fixed here against the bag as it is now,
      // so later puts don't change them, and an empty bag matches every row.
      if (Args.size() != 1 || Args[0].Value().AsInteger() != 65280) throw std::runtime_error("bad search");
      Log("StartSearch(" + Show(Args[0]) + ")");
      FMatches.clear();
      FNext = 0;
      for (size_t i = 0; i < rows.size(); i++) {
        bool match = true;
        for (const auto& [key, value] : FBag) {
          auto at = rows[i].find(key);
          // A column the row lacks is compared as an empty Variant.
          if (!SameValue(at == rows[i].end() ? Variant() : at->second, value)) match = false;
        }
        if (match) FMatches.push_back(static_cast<int>(i));
      }
    } else if (method == "GETNEXT") {
      const bool found = FNext < FMatches.size();
      if (found) {
        FCurrent = FMatches[FNext++];
        // The whole matched row replaces the bag, so puts made before GetNext are lost, and an
        // Update afterwards writes that row back with any later puts.
        FBag = rows[static_cast<size_t>(FCurrent)];
      }
      Log(std::string("GetNext: ") + (found ? "true" : "false"));
      return Variant(found);
    } else if (method == "ENDSEARCH") {
      FMatches.clear();
      FNext = 0;
      Log("EndSearch");
    } else if (method == "UPDATE") {
      Log("Update");
      // Needs a current row from GetNext or Insert. Clear sets FCurrent back to -1.
      if (FCurrent < 0) throw std::runtime_error("no current row to update");
      rows[static_cast<size_t>(FCurrent)] = FBag;
    } else if (method == "INSERT") {
      Insert(rows);
    } else if (Flags & DISPATCH_PROPERTYGET) {
      if (!Args.empty()) throw std::runtime_error("no arguments expected");
      // A property never set reads as an empty Variant.
      auto at = FBag.find(Name);
      return at == FBag.end() ? Variant() : at->second;
    } else {
      throw std::runtime_error("unknown method " + Name);
    }
    return Variant();
  }

private:
  // Returns the largest integer in Column among rows whose Client_Id text equals Id, or -1 if none
  // match. For example, rows of E1 with Address_Id 0 and 1 give 1.
  int MaxOf(const std::vector<TFakeRow>& Rows, const std::string& Id, const char* Column) {
    int most = -1;
    for (const TFakeRow& r : Rows) {
      auto id = r.find("Client_Id");
      auto value = r.find(Column);
      if (id == r.end() || VarToStr(id->second) != Id || value == r.end()) continue;
      most = std::max(most, value->second.AsInteger());
    }
    return most;
  }

  void NewEntry() {
    // Ids run "E1", "E2" and so on from the shared counter, so they are unique across all data
    // objects of one fake.
    const std::string id = "E" + std::to_string(FState->NextEntry++);
    FBag["Client_Id"] = Variant(id);
    FBag["Contact_Number"] = Variant(0);
    // The main address row goes straight into the Address table and is not logged.
    FState->Tables["Address"].push_back(TFakeRow{{"Client_Id", Variant(id)}, {"Address_Id", Variant(0)}});
  }

  void Insert(std::vector<TFakeRow>& Rows) {
    const std::string table = AnsiUpperCase(FName);
    if (table == "COMPANY") {
      NewEntry();
    } else if (table == "PEOPLE") {
      auto id = FBag.find("Client_Id");
      if (id == FBag.end() || VarToStr(id->second).empty()) {
        NewEntry();
      } else {
        const std::string entry = VarToStr(id->second);
        // The max with 0 makes the next number at least 1, whether the entry has no People rows
        // yet or only contact 0.
        int most = std::max(MaxOf(Rows, entry, "Contact_Number"), 0);
        FBag["Contact_Number"] = Variant(most + 1);
      }
    } else if (table == "ADDRESS") {
      auto id = FBag.find("Client_Id");
      const std::string entry = id == FBag.end() ? std::string() : VarToStr(id->second);
      // An entry made by NewEntry already has Address_Id 0, so its first inserted address gets 1,
      // then 2. Without a Client_Id the bag is matched against empty text.
      FBag["Address_Id"] = Variant(MaxOf(Rows, entry, "Address_Id") + 1);
    }
    // The new row is a copy of the bag and becomes current, so an Update straight after it
    // rewrites this row.
    Rows.push_back(FBag);
    FCurrent = static_cast<int>(Rows.size()) - 1;
    std::string keys;
    // Detail inserts log no keys, only "Insert".
    for (const char* key : {"Client_Id", "Contact_Number", "Address_Id"})
      if (auto at = FBag.find(key); at != FBag.end() && table != "DETAIL")
        keys += std::string(keys.empty() ? ": " : ", ") + key + " " + Show(at->second);
    Log("Insert" + keys);
  }

  TFakeRow FBag;
  int FCurrent = -1;
  std::vector<int> FMatches;
  size_t FNext = 0;
};

class TFakeHost : public TFakeObject {
public:
  explicit TFakeHost(std::shared_ptr<TFakeMaximizerState> State) : TFakeObject(std::move(State), "Host") {}

protected:
  // Only these three names get ids; any other fails at GetIDsOfNames.
  bool Knows(const std::string& Name) const override {
    const std::string n = AnsiUpperCase(Name);
    return n == "INIT" || n == "DBLOGINCHECK" || n == "CREATEOBJECT";
  }

  Variant Call(const std::string& Name, uint16_t, const TDispArgs& Args) override {
    const std::string n = AnsiUpperCase(Name);
    if (n == "INIT") {
      if (Args.size() != 5) throw std::runtime_error("Init takes five arguments");
      std::string line = "Init(";
      for (size_t i = 0; i < Args.size(); i++) line += (i ? ", " : "") + Show(Args[i]);
      Log(line + ")");
      FInitialised = true;
      return Variant();
    }
    if (n == "DBLOGINCHECK") {
      if (Args.size() != 4) throw std::runtime_error("DBLoginCheck takes four arguments");
      // The last three arguments must be by-reference, because the key is written back through the
      // fourth.
      if (!Args[1].IsByRef() || !Args[2].IsByRef() || !Args[3].IsByRef())
        throw std::runtime_error("DBLoginCheck takes the user, the password and the key by reference");
      FState->LastUser = Args[1].AsString();
      FState->LastPassword = Args[2].AsString();
      auto user = FState->Users.find(AnsiUpperCase(FState->LastUser));
      // Login needs Init first. The user is looked up by upper-cased name and the password
      // compared exactly. The key "KEY-" plus the upper-cased user is written only on success.
      const bool ok = FInitialised && user != FState->Users.end() && user->second == FState->LastPassword;
      if (ok) Args[3].SetRefValue(Variant("KEY-" + AnsiUpperCase(FState->LastUser)));
      Log("DBLoginCheck(" + Show(Args[0]) + ", " + Show(Args[1]) + ", (password), key): " + (ok ? "true" : "false"));
      return Variant(ok);
    }
    // Whatever is left here is CreateObject, since Knows lets only three names through.
    if (Args.size() != 2) throw std::runtime_error("CreateObject takes two arguments");
    const std::string object = Args[0].AsString();
    // The key is recognised by its "KEY-" prefix alone and is never checked against a login.
    const bool keyed = Args[1].Value().VarType() == varOleStr && Args[1].AsString().rfind("KEY-", 0) == 0;
    Log("CreateObject(" + Show(Args[0]) + ", " + Show(Args[1]) + ")");
    static const std::set<std::string, TCaseLess> tables = {"People", "Company", "Address", "Detail"};
    // Returns an empty Variant, not an error, for a missing key, an unknown table or a refused
    // one.
    if (!keyed || !tables.count(object) || FState->Refused.count(object)) return Variant();
    return Variant::Dispatch(new TFakeDataObject(FState, object));
  }

private:
  bool FInitialised = false;
};

}  // namespace fake_detail

using namespace fake_detail;

TFakeMaximizer::TFakeMaximizer() : FState(std::make_shared<TFakeMaximizerState>()) {
  // The factory captures the shared state, so every host made while the class is registered writes
  // to the same tables and log.
  RegisterOleClass("MaAccess.Host", [state = FState]() -> TInterfaceRef<IDispatch> { return new TFakeHost(state); });
}

TFakeMaximizer::~TFakeMaximizer() { UnregisterOleClass("MaAccess.Host"); }

// The row is stored as given: no ids or numbers are assigned and nothing is logged, unlike Insert.
void TFakeMaximizer::AddRow(const std::string& Table, const TFakeRow& Row) { FState->Tables[Table].push_back(Row); }

std::vector<std::string> TFakeMaximizer::Rows(const std::string& Table) const {
  std::vector<std::string> out;
  auto at = FState->Tables.find(Table);
  if (at == FState->Tables.end()) return out;
  for (const TFakeRow& row : at->second) {
    std::string line;
    for (const auto& [key, value] : row) {
      const std::string text = VarToStr(value);
      // Empty values are left out. Pairs follow the row map's order, which is name order ignoring
      // case.
      if (text.empty()) continue;
      line += (line.empty() ? "" : "; ") + key + "=" + text;
    }
    out.push_back(line);
  }
  return out;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += l + "\n";
  return text;
}

}  // namespace maximizertest
