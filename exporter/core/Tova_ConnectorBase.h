#pragma once
// What the targets' connectors and record-jump objects stand on, and the environment they
// share for the life of the process: a cache of open connection objects keyed by connection
// parameters, the shared proxy settings and the targets' log writers.
//
// Cache keys are built from the parameters that identify a connection, a password among them
// where a target needs one. A key therefore stays in memory only: it is never logged, shown
// or written anywhere.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/interfaces.h"

class TConnectorConfiguration;
class TLogWriter;

// Base of the connector errors; each target's own derive from it.
VELMORA_EXCEPTION(ETovaConnector, Exception);
// Errors of the wizard pages that the wizard shows to the user as they stand.
VELMORA_EXCEPTION(ETovaConn, Exception);
VELMORA_EXCEPTION(EWizard, ETovaConn);

// Raises "Tova connector: Invalid settings type": a connector was given a configuration of
// another class than its own.
[[noreturn]] void RaiseInvalidSettingsType();

// The address of a vendor's service from its advanced key (AdvVendorAddress); raises
// ETovaConnector naming the key when none is set, so a sign-in fails with what to set.
std::string RequireVendorAddress(const std::string& Key);

// An object that answers interface queries and keeps a reference count (atomically) but is
// never freed by it: its owner frees it.
class TInterfacedObject2 : public TObject, public IInterface {
public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return FRefCount.fetch_add(1) + 1; }
  int32_t _Release() override { return FRefCount.fetch_sub(1) - 1; }
  int32_t RefCount() const { return FRefCount.load(); }

private:
  std::atomic<int32_t> FRefCount{0};
};

// What connectors and record-jump objects share: Open and Close around Connect and Disconnect,
// and a quiet close when an open object is freed.
class TTovaConnectionBase : public TInterfacedObject2 {
public:
  // Freeing an open object closes it; an error of that close is swallowed. Hold these objects
  // through TTovaConnectorPtr or TTovaSkelbyPtr, whose BeforeDestruction reaches the derived
  // Disconnect.
  ~TTovaConnectionBase() override;

  virtual void Connect() = 0;
  virtual void Disconnect() {}
  // Raises ETovaConnector with the message.
  [[noreturn]] virtual void RaiseError(const std::string& Message);
  // Takes the target's settings; each class checks the settings' class (RaiseInvalidSettingsType).
  virtual void SetConfiguration(TConnectorConfiguration* Configuration);

  // Connect, then IsOpen.
  void Open();
  // Disconnect, then not IsOpen.
  void Close();
  // Close when open, any error swallowed; called on freeing while the object is still whole.
  void BeforeDestruction() noexcept;

  bool IsOpen = false;
};

class TTovaConnectorBase : public TTovaConnectionBase {};

// A connector that is also the writer interface I of an export base: the interface queries and
// the reference count of both bases are the connector's one count.
template <class I>
class TTovaConnectorOf : public TTovaConnectorBase, public I {
public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override { return TTovaConnectorBase::QueryInterface(IID, Obj); }
  int32_t _AddRef() override { return TTovaConnectorBase::_AddRef(); }
  int32_t _Release() override { return TTovaConnectorBase::_Release(); }
};

// Opens a record in the target's application.
class TTovaSkelbyBase : public TTovaConnectionBase {
public:
  void Connect() override {}
  // Opens the record described by name=value lines. The values come from a client: an opener
  // hands them to its product as values (query parameters, API arguments), never spliced into
  // SQL or command text.
  virtual void PerformJump(const TStringList& Parameters) = 0;
};

// Frees a connector or record-jump object: BeforeDestruction (the quiet close), then delete.
struct TConnectorFree {
  template <class T>
  void operator()(T* Object) const {
    if (!Object) return;
    Object->BeforeDestruction();
    delete Object;
  }
};
using TTovaConnectorPtr = std::unique_ptr<TTovaConnectorBase, TConnectorFree>;
using TTovaSkelbyPtr = std::unique_ptr<TTovaSkelbyBase, TConnectorFree>;

// Connection objects by key, keys compared exactly, each key once. The cache owns
// what it holds.
class TConnectionCache : public TObject {
public:
  TConnectionCache();
  ~TConnectionCache() override;
  TConnectionCache(const TConnectionCache&) = delete;
  TConnectionCache& operator=(const TConnectionCache&) = delete;

  // The object stored under the key, null when none.
  TObject* Find(std::string_view Key) const;
  // Stores the object; under a key that holds an object the cache keeps its object and the new
  // one stays with the caller (false then). An emptied entry takes the new object.
  bool Add(std::string_view Key, std::unique_ptr<TObject> Object);
  // Stores the object (null empties the entry) and hands back the one stored before, which the
  // caller then owns; null for a new key.
  std::unique_ptr<TObject> Replace(std::string_view Key, std::unique_ptr<TObject> Object);
  int Count() const { return FKeys.Count(); }

private:
  TStringList FKeys;  // sorted; each string's object is owned
};

class TTovaConnectorEnvironment;

// Holds the environment's lock for its lifetime and hands out the cache: every lock is left
// again, also when the caller's work raises.
class TConnectionCacheLock {
public:
  explicit TConnectionCacheLock(TTovaConnectorEnvironment& Environment);
  TConnectionCacheLock();  // on GetConnectorEnvironment
  ~TConnectionCacheLock();
  TConnectionCacheLock(const TConnectionCacheLock&) = delete;
  TConnectionCacheLock& operator=(const TConnectionCacheLock&) = delete;

  TConnectionCache& Cache() const { return *FCache; }
  TConnectionCache* operator->() const { return FCache; }

private:
  TTovaConnectorEnvironment& FEnvironment;
  TConnectionCache* FCache;
};

class TTovaConnectorEnvironment : public TObject {
public:
  TTovaConnectorEnvironment();
  ~TTovaConnectorEnvironment() override;
  TTovaConnectorEnvironment(const TTovaConnectorEnvironment&) = delete;
  TTovaConnectorEnvironment& operator=(const TTovaConnectorEnvironment&) = delete;

  virtual std::unique_ptr<TConnectionCache> CreateCache();
  // The shared proxy settings; the result of LoadProxySettings.
  virtual bool GetProxySettings(bool& UseProxy, std::string& Server, std::string& Port, std::string& User,
                                std::string& Password);
  // A file writer on Name with the extension ".log" (cleared first unless Cumulative) when
  // Enabled, else a muted writer; the environment keeps it for the life of the process.
  virtual TLogWriter* CreateLogWriter(const std::string& Name, bool Enabled, bool Cumulative);

  // Enters the lock and answers the cache, made on first use. Pair each with UnlockCache;
  // TConnectionCacheLock does both.
  TConnectionCache* LockCache();
  void UnlockCache();

private:
  std::recursive_mutex FLock;
  std::unique_ptr<TConnectionCache> FCache;
  std::vector<std::unique_ptr<TLogWriter>> FLogWriters;
  std::mutex FLogLock;
};

// The process-wide environment, made on first use.
TTovaConnectorEnvironment& GetConnectorEnvironment();

// Every "|" doubled, so the parts of a key stay apart.
std::string EscapeCacheKeyPart(std::string_view Part);
// The parts, escaped, joined with "|". The first names the kind of connection.
std::string MakeCacheKey1(std::string_view P1);
std::string MakeCacheKey2(std::string_view P1, std::string_view P2);
std::string MakeCacheKey3(std::string_view P1, std::string_view P2, std::string_view P3);
std::string MakeCacheKey4(std::string_view P1, std::string_view P2, std::string_view P3, std::string_view P4);
std::string MakeCacheKey5(std::string_view P1, std::string_view P2, std::string_view P3, std::string_view P4,
                          std::string_view P5);
std::string MakeCacheKey6(std::string_view P1, std::string_view P2, std::string_view P3, std::string_view P4,
                          std::string_view P5, std::string_view P6);

// Both trimmed: "" without an address, the address alone without a name, else
// "\"name\"<address>".
std::string FormatEmailAddress(std::string_view Name, std::string_view Address);
// The list with the formatted address appended after "; " (alone for an empty list); the list
// unchanged when the formatted address is empty.
std::string AppendEmailAddress(std::string_view List, std::string_view Name, std::string_view Address);
