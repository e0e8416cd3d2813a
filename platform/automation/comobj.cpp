#include "platform/automation/comobj.h"

#include <map>
#include <mutex>

#include "platform/automation/classfactory.h"


namespace {

// The tables' key: the ProgID with A-Z lower-cased, so any case finds the class.
std::string Key(const std::string& ProgID) {
  std::string key = ProgID;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return key;
}

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, TOleClassCreate>& Classes() {
  static std::map<std::string, TOleClassCreate> classes;
  return classes;
}
std::map<std::string, TInterfaceRef<IDispatch>>& Running() {
  static std::map<std::string, TInterfaceRef<IDispatch>> running;
  return running;
}

// Class identifiers by their canonical text, so equal identifiers share one entry.
std::map<std::string, TOleClassCreate>& ClassesByID() {
  static std::map<std::string, TOleClassCreate> classes;
  return classes;
}

}  // namespace

void RegisterOleClass(const std::string& ProgID, TOleClassCreate Create) {
  std::lock_guard<std::mutex> guard(Lock());
  Classes()[Key(ProgID)] = std::move(Create);
}

void UnregisterOleClass(const std::string& ProgID) {
  std::lock_guard<std::mutex> guard(Lock());
  Classes().erase(Key(ProgID));
}

TInterfaceRef<IDispatch> CreateOleObject(const std::string& ProgID) {
  TOleClassCreate create;
  {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = Classes().find(Key(ProgID));
    if (it != Classes().end()) create = it->second;
  }
  // Made outside the lock: a class may itself look up other classes.
  if (!create) throw EOleSysError(OleSysErrorMessage(CO_E_CLASSSTRING), CO_E_CLASSSTRING);
  return create();
}

void RegisterActiveObject(const std::string& ProgID, IDispatch* Object) {
  TInterfaceRef<IDispatch> old;
  std::lock_guard<std::mutex> guard(Lock());
  auto& running = Running();
  const auto it = running.find(Key(ProgID));
  if (it != running.end()) {
    old = std::move(it->second);  // released after the lock, in case it unregisters itself
    running.erase(it);
  }
  if (Object) running.emplace(Key(ProgID), TInterfaceRef<IDispatch>(Object));
}

void RevokeActiveObject(const std::string& ProgID) { RegisterActiveObject(ProgID, nullptr); }

TInterfaceRef<IDispatch> GetActiveOleObject(const std::string& ProgID) {
  std::lock_guard<std::mutex> guard(Lock());
  const auto it = Running().find(Key(ProgID));
  if (it == Running().end()) throw EOleSysError(OleSysErrorMessage(MK_E_UNAVAILABLE), MK_E_UNAVAILABLE);
  return it->second;
}

void RegisterComClass(const TGUID& CLSID, TOleClassCreate Create) {
  std::lock_guard<std::mutex> guard(Lock());
  ClassesByID()[GUIDToString(CLSID)] = std::move(Create);
}

void UnregisterComClass(const TGUID& CLSID) {
  std::lock_guard<std::mutex> guard(Lock());
  ClassesByID().erase(GUIDToString(CLSID));
}

TInterfaceRef<IDispatch> CreateComObject(const TGUID& CLSID) {
  TOleClassCreate create;
  {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = ClassesByID().find(GUIDToString(CLSID));
    if (it != ClassesByID().end()) create = it->second;
  }
  if (!create) throw EOleSysError(OleSysErrorMessage(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
  TInterfaceRef<IDispatch> object = create();
  // A coclass always gives an object; none is a class that cannot serve.
  if (!object) throw EOleSysError(OleSysErrorMessage(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
  return object;
}

TInterfaceRef<IDispatch> CreateComObjectWith(const TGUID& CLSID, const TGUID& IID) {
  TInterfaceRef<IDispatch> object = CreateComObject(CLSID);
  void* found = nullptr;
  if (object->QueryInterface(IID, &found) != S_OK || !found)
    throw EOleSysError(OleSysErrorMessage(E_NOINTERFACE), E_NOINTERFACE);
  static_cast<IInterface*>(found)->_Release();  // the query's own count; we hold the object
  return object;
}
