/*
 * Implements the shared connector plumbing: a reference-counted interface base, the open and close
 * cycle of connection objects, an owning cache of connection objects keyed by escaped parameter
 * strings, and per-target log writers kept for the life of the process. Callers take a
 * TConnectionCacheLock, which calls LockCache (creating the cache on first use) and later
 * UnlockCache, and then Find, Add or Replace entries under keys built by MakeCacheKeyN. Connection
 * objects go through Open and Close, and BeforeDestruction closes an open one quietly before it is
 * deleted.
 */
#include "exporter/core/Tova_ConnectorBase.h"

#include "components/base/process/kvrLogWriter.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanGlobalProxySettings.h"

void RaiseInvalidSettingsType() { throw Exception("Tova connector: Invalid settings type"); }

// AdvVendorAddress fills the address and answers whether one is set; only the key's name goes into
// the message.
std::string RequireVendorAddress(const std::string& Key) {
  std::string address;
  if (!AdvVendorAddress(Key, address))
    throw ETovaConnector("The address of the service is not set: enter it in the advanced setting \"" + Key + "\".");
  return address;
}

// Only IID_IInterface is answered, and a hit adds a reference for the caller to release; any other
// IID clears *Obj so the caller is never left with an old pointer, and a null Obj fails without
// writing anything.
HRESULT TInterfacedObject2::QueryInterface(const TGUID& IID, void** Obj) {
  if (!Obj) return E_NOINTERFACE;
  if (IID == IID_IInterface) {
    *Obj = static_cast<IInterface*>(this);
    _AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  return E_NOINTERFACE;
}

// ---- TTovaConnectionBase ------------------------------------------------------------------

TTovaConnectionBase::~TTovaConnectionBase() { BeforeDestruction(); }

void TTovaConnectionBase::RaiseError(const std::string& Message) { throw ETovaConnector(Message); }
void TTovaConnectionBase::SetConfiguration(TConnectorConfiguration*) {}

// IsOpen is set only after Connect returns, so a Connect that raises leaves the object closed and
// BeforeDestruction will not try to disconnect it.
void TTovaConnectionBase::Open() {
  Connect();
  IsOpen = true;
}

// If Disconnect raises, IsOpen stays true; BeforeDestruction clears it after swallowing the error.
void TTovaConnectionBase::Close() {
  Disconnect();
  IsOpen = false;
}

// Called from the base destructor, the virtual Disconnect can only reach the base's empty version
// because the derived part is already destroyed, which is why TConnectorFree calls this first,
// while the object is whole.
void TTovaConnectionBase::BeforeDestruction() noexcept {
  if (!IsOpen) return;
  try {
    Close();
  } catch (...) {
  }
  // Set here as well because a Close that raised skipped its own reset.
  IsOpen = false;
}

// ---- TConnectionCache ---------------------------------------------------------------------

TConnectionCache::TConnectionCache() {
  // Exactly: keys hold passwords, and a password that differs only in case is another one.
  FKeys.SetCaseSensitive(true);
  // Sorted, Find is a binary search; with dupError a second string under an existing key is
  // refused, keeping each key once.
  FKeys.SetSorted(true);
  FKeys.SetDuplicates(dupError);
}

TConnectionCache::~TConnectionCache() {
  // Emptied entries hold null, and deleting null does nothing.
  for (int i = 0; i < FKeys.Count(); i++) delete FKeys.Objects(i);
}

// A key whose entry Replace emptied answers null, the same as an absent key.
TObject* TConnectionCache::Find(std::string_view Key) const {
  int index;
  return FKeys.Find(Key, index) ? FKeys.Objects(index) : nullptr;
}

bool TConnectionCache::Add(std::string_view Key, std::unique_ptr<TObject> Object) {
  int index;
  if (!FKeys.Find(Key, index)) {
    FKeys.AddObject(Key, Object.release());
    return true;
  }
  // An entry emptied by Replace is free again: callers keep a raw pointer to what they added.
  if (FKeys.Objects(index)) return false;
  FKeys.SetObjects(index, Object.release());
  return true;
}

std::unique_ptr<TObject> TConnectionCache::Replace(std::string_view Key, std::unique_ptr<TObject> Object) {
  int index;
  if (!FKeys.Find(Key, index)) {
    FKeys.AddObject(Key, Object.release());
    return nullptr;
  }
  // The old object is wrapped before the slot is overwritten, so ownership passes to the caller
  // and the key stays in the list.
  std::unique_ptr<TObject> old(FKeys.Objects(index));
  FKeys.SetObjects(index, Object.release());
  return old;
}

// ---- the environment ----------------------------------------------------------------------

TConnectionCacheLock::TConnectionCacheLock(TTovaConnectorEnvironment& Environment)
    : FEnvironment(Environment), FCache(Environment.LockCache()) {}
// Delegates to the process-wide environment.
TConnectionCacheLock::TConnectionCacheLock() : TConnectionCacheLock(GetConnectorEnvironment()) {}
TConnectionCacheLock::~TConnectionCacheLock() { FEnvironment.UnlockCache(); }

TTovaConnectorEnvironment::TTovaConnectorEnvironment() = default;
TTovaConnectorEnvironment::~TTovaConnectorEnvironment() = default;

// LockCache calls this once, on the first lock; a derived environment may supply another cache.
std::unique_ptr<TConnectionCache> TTovaConnectorEnvironment::CreateCache() {
  return std::make_unique<TConnectionCache>();
}

bool TTovaConnectorEnvironment::GetProxySettings(bool& UseProxy, std::string& Server, std::string& Port,
                                                 std::string& User, std::string& Password) {
  return LoadProxySettings(UseProxy, Server, Port, Password, User);
}

TLogWriter* TTovaConnectorEnvironment::CreateLogWriter(const std::string& Name, bool Enabled, bool Cumulative) {
  std::unique_ptr<TLogWriter> writer;
  if (Enabled) {
    // The name's extension, if any, becomes ".log"; a dot inside a folder name is no extension.
    std::string fileName = Name;
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    // Example: "C:/logs/out.txt" becomes "C:/logs/out.log", while in "my.dir/out" the last dot
    // lies before the last '/', so nothing is cut and the result is "my.dir/out.log".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) fileName.erase(dot);
    fileName += ".log";
    auto file = std::make_unique<TLogFileWriter>(fileName);
    // A non-cumulative log starts empty each time its writer is created.
    if (!Cumulative) file->Clear();
    writer = std::move(file);
  } else {
    writer = std::make_unique<TLogDoNothingWriter>();
  }
  // FLogLock guards only the vector, apart from the cache lock; the returned pointer stays valid
  // as the vector grows because only the unique_ptr moves, not the writer.
  std::lock_guard<std::mutex> lock(FLogLock);
  FLogWriters.push_back(std::move(writer));
  return FLogWriters.back().get();
}

TConnectionCache* TTovaConnectorEnvironment::LockCache() {
  // The mutex is recursive, so a thread holding the cache may lock it again; each LockCache still
  // needs its own UnlockCache.
  FLock.lock();
  try {
    if (!FCache) FCache = CreateCache();
  } catch (...) {
    // No TConnectionCacheLock exists yet to release the lock, so a failing CreateCache must
    // release it before rethrowing.
    FLock.unlock();
    throw;
  }
  return FCache.get();
}

void TTovaConnectorEnvironment::UnlockCache() { FLock.unlock(); }

TTovaConnectorEnvironment& GetConnectorEnvironment() {
  // Kept for the life of the process, with its cached connections and log writers.
  static TTovaConnectorEnvironment* environment = new TTovaConnectorEnvironment();
  return *environment;
}

// ---- keys and addresses -------------------------------------------------------------------

std::string EscapeCacheKeyPart(std::string_view Part) {
  // Each '|' is followed by a second one and every other character is copied, so the result is the
  // part's length plus its count of '|'.
  std::string out;
  out.reserve(Part.size());
  for (char c : Part) {
    out += c;
    if (c == '|') out += '|';
  }
  return out;
}

namespace {

// Example: ("ftp", "host", "pw") gives "ftp|host|pw"; an empty part keeps its place, so ("a", "",
// "b") gives "a||b".
std::string JoinKey(std::initializer_list<std::string_view> Parts) {
  std::string key;
  bool first = true;
  for (std::string_view part : Parts) {
    if (!first) key += '|';
    key += EscapeCacheKeyPart(part);
    first = false;
  }
  return key;
}

}  // namespace

std::string MakeCacheKey1(std::string_view P1) { return JoinKey({P1}); }
std::string MakeCacheKey2(std::string_view P1, std::string_view P2) { return JoinKey({P1, P2}); }
std::string MakeCacheKey3(std::string_view P1, std::string_view P2, std::string_view P3) {
  return JoinKey({P1, P2, P3});
}
std::string MakeCacheKey4(std::string_view P1, std::string_view P2, std::string_view P3, std::string_view P4) {
  return JoinKey({P1, P2, P3, P4});
}
std::string MakeCacheKey5(std::string_view P1, std::string_view P2, std::string_view P3, std::string_view P4,
                          std::string_view P5) {
  return JoinKey({P1, P2, P3, P4, P5});
}
std::string MakeCacheKey6(std::string_view P1, std::string_view P2, std::string_view P3, std::string_view P4,
                          std::string_view P5, std::string_view P6) {
  return JoinKey({P1, P2, P3, P4, P5, P6});
}

std::string FormatEmailAddress(std::string_view Name, std::string_view Address) {
  const std::string name = Trim(Name);
  const std::string address = Trim(Address);
  // Example: (" Sales ", " a@b ") gives "\"Sales\"<a@b>"; a name without an address gives "",
  // which AppendEmailAddress treats as nothing to add.
  if (address.empty()) return {};
  if (name.empty()) return address;
  return "\"" + name + "\"<" + address + ">";
}

// Example: list "x@y", empty name and address "z@w" give "x@y; z@w".
std::string AppendEmailAddress(std::string_view List, std::string_view Name, std::string_view Address) {
  const std::string formatted = FormatEmailAddress(Name, Address);
  if (formatted.empty()) return std::string(List);
  if (List.empty()) return formatted;
  return std::string(List) + "; " + formatted;
}
