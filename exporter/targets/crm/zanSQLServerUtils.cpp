#include "exporter/targets/crm/zanSQLServerUtils.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "exporter/core/zanFunctionTimeout.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ado/enumerator.h"
#include "platform/automation/variant.h"
#include "platform/classes.h"

namespace {

// The process's enumeration. A worker holds its own share, so a late one never reaches freed
// memory; every field is read and written under Lock.
struct TSQLServerEnumeration {
  std::mutex Lock;
  std::unique_ptr<TStringList> SQLServerCache;
  bool SQLServerListReady = false;
  bool SQLServerEnumTimedOut = false;
  bool Finalized = false;  // the program is ending: the cache is freed and stays so
};

struct TSQLServerUnit {
  std::mutex Lock;
  std::shared_ptr<TSQLServerEnumeration> Current = std::make_shared<TSQLServerEnumeration>();
  // Workers still running, for tests that wait for a late one.
  std::condition_variable WorkerEnded;
  int Workers = 0;
};

// Never freed, so that a worker left behind at program end still finds its lock; only the
// enumeration's cache is freed then.
TSQLServerUnit& SQLServerUnit() {
  static TSQLServerUnit* unit = new TSQLServerUnit;
  return *unit;
}

std::shared_ptr<TSQLServerEnumeration> CurrentEnumeration() {
  TSQLServerUnit& unit = SQLServerUnit();
  std::lock_guard guard(unit.Lock);
  return unit.Current;
}

void FinalizeSQLServerUtils() {
  const std::shared_ptr<TSQLServerEnumeration> e = CurrentEnumeration();
  std::lock_guard guard(e->Lock);
  e->Finalized = true;
  e->SQLServerCache.reset();
}

void RegisterSQLServerFinalization() {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(FinalizeSQLServerUtils); });
}

// The worker's names become the process's list, unless the wait for them has run out.
void HandOverSQLServers(TSQLServerEnumeration& e, const TStringList& Found) {
  std::lock_guard guard(e.Lock);
  if (e.SQLServerEnumTimedOut || e.Finalized) return;
  if (!e.SQLServerCache) e.SQLServerCache = std::make_unique<TStringList>();
  e.SQLServerCache->Assign(&Found);
  e.SQLServerListReady = true;
}

void RunSQLServerWorker(const std::shared_ptr<TSQLServerEnumeration>& e, TStringList* List) {
  TSQLServerUnit& unit = SQLServerUnit();
  {
    std::lock_guard guard(unit.Lock);
    ++unit.Workers;
  }
  struct TEnded {
    TSQLServerUnit& Unit;
    ~TEnded() {
      std::lock_guard guard(Unit.Lock);
      --Unit.Workers;
      Unit.WorkerEnded.notify_all();
    }
  } ended{unit};
  EnumerateSQLServers(List);
  HandOverSQLServers(*e, *List);
}

}  // namespace

void EnumerateSQLServersWorker(TStringList* List) { RunSQLServerWorker(CurrentEnumeration(), List); }

void GetSQLServerList(TStringList* List, int TimeoutMs) {
  RegisterSQLServerFinalization();
  const std::shared_ptr<TSQLServerEnumeration> e = CurrentEnumeration();
  {
    std::lock_guard guard(e->Lock);
    if (e->Finalized) return;
    if (!e->SQLServerCache) e->SQLServerCache = std::make_unique<TStringList>();
    // Ready comes first: a worker that finished just as the wait ran out still serves its list.
    if (e->SQLServerListReady) {
      List->Assign(e->SQLServerCache.get());
      return;
    }
    if (e->SQLServerEnumTimedOut) return;
  }
  const uint32_t timeout = static_cast<uint32_t>(std::max(TimeoutMs, 0));
  bool ended = false;
  bool failed = false;
  try {
    ended = WaitForListCallback(nullptr, std::make_shared<TStringList>(), timeout, std::make_shared<TCallbackEvent>(),
                                [e](TStringList* Found) { RunSQLServerWorker(e, Found); });
  } catch (...) {
    // A failure on the worker thread counts as not returned, as a time-out does; only one of
    // a call made here (no time-out) leaves the enumeration to be tried again.
    failed = true;
  }
  std::lock_guard guard(e->Lock);
  if ((!ended && !failed) || (failed && timeout != 0)) e->SQLServerEnumTimedOut = true;
  if (!e->SQLServerEnumTimedOut && e->SQLServerCache) List->Assign(e->SQLServerCache.get());
}

void EnumerateSQLServers(TStringList* List) {
  List->Clear();
  const std::shared_ptr<ado::TSourcesEnumerator> enumerator = ado::CreateEnumerator("SQLOLEDB Enumerator");
  ado::Recordset sources(enumerator->GetSourcesRowset());
  const ado::Field& name = sources.Fields().Item("SOURCES_NAME");
  const ado::Field& type = sources.Fields().Item("SOURCES_TYPE");
  // Enumerators, multidimensional sources and binders are no servers.
  for (; !sources.Eof(); sources.MoveNext()) {
    const Variant& kind = type.Value();
    if (kind.IsNull() || kind.IsEmpty() || kind.AsInteger() != ado::DBSOURCETYPE_DATASOURCE) continue;
    const std::string text = VarToStr(name.Value());
    if (!text.empty()) List->Add(text);
  }
}

void ListSQLServerDatabases(const std::string& Server, const std::string& UserName, const std::string& Password,
                            TStringList* List) {
  List->Clear();
  // Every value quoted as the connection-string syntax needs; the password goes nowhere else.
  ado::TConnectionString properties;
  properties.Set("Provider", "SQLOLEDB.1");
  properties.Set("Password", Password);
  properties.Set("Persist Security Info", "True");
  properties.Set("User ID", UserName);
  properties.Set("Data Source", Server);
  auto connection = std::make_unique<ado::Connection>();
  connection->SetLoginPrompt(false);
  connection->Open(properties.Text());
  ListConnectionCatalogs(*connection, List);
  connection->Close();
}

void ListConnectionCatalogs(ado::Connection& Connection, TStringList* List) {
  std::unique_ptr<ado::Recordset> catalogs = Connection.OpenSchema(ado::adSchemaCatalogs);
  const ado::Field& name = catalogs->Fields().Item("CATALOG_NAME");
  for (; !catalogs->Eof(); catalogs->MoveNext()) List->Add(VarToStr(name.Value()));
}

TSQLServerListState SQLServerListState() {
  const std::shared_ptr<TSQLServerEnumeration> e = CurrentEnumeration();
  std::lock_guard guard(e->Lock);
  if (e->SQLServerListReady) return slsReady;
  return e->SQLServerEnumTimedOut ? slsTimedOut : slsNotTried;
}

void ResetSQLServerList() {
  TSQLServerUnit& unit = SQLServerUnit();
  std::lock_guard guard(unit.Lock);
  unit.Current = std::make_shared<TSQLServerEnumeration>();
}

bool WaitForSQLServerWorkers(int TimeoutMs) {
  TSQLServerUnit& unit = SQLServerUnit();
  std::unique_lock lock(unit.Lock);
  return unit.WorkerEnded.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&unit] { return unit.Workers == 0; });
}
