#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/fileutils.h"
#include "platform/shell.h"

namespace registry_detail {
namespace {

// Limits of the Windows registry: a key name holds at most 255 characters, a value name 16,383,
// and keys nest at most 512 deep.
constexpr size_t MaxKeyName = 255;
constexpr size_t MaxValueName = 16383;
constexpr size_t MaxDepth = 512;
constexpr int64_t RootId = 1;
// Short enough that a hive another process keeps locked delays the program's start by two
// seconds at most; far longer than any write of ours takes.
std::atomic<int> BusyTimeoutMs{2000};

enum Stmt {
  sFindChild, sKeyAlive, sInsertKey, sListKeys, sListValues, sGetValue, sPutValue, sDeleteValue,
  sDeleteTreeValues, sDeleteTreeKeys, sBegin, sCommit, sRollback, StmtCount
};

const char* const StmtText[StmtCount] = {
    "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2",
    "SELECT 1 FROM keys WHERE id = ?1",
    "INSERT INTO keys(parent, name, fold) VALUES (?1, ?2, ?3)",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold",
    "SELECT name FROM vals WHERE key = ?1 ORDER BY id",
    "SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2",
    // Written only while the key still exists: a key that another process deleted takes no
    // more values, as a write to a deleted key fails on Windows.
    "INSERT INTO vals(key, name, fold, type, data) SELECT ?1, ?2, ?3, ?4, ?5 FROM keys WHERE id = ?1 "
    "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND fold = ?2",
    "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree ON k.parent = tree.id) "
    "DELETE FROM vals WHERE key IN tree",
    "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN tree ON k.parent = tree.id) "
    "DELETE FROM keys WHERE id IN tree",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

const char* const Schema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  fold BLOB NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  key INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  fold BLOB NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES (1, 0, x'', x'');"
    "PRAGMA user_version = 1;";

// Names compare with the ASCII letters folded to upper case, as Windows orders sub-keys.
std::string Fold(std::string_view name) {
  std::string f(name);
  for (char& c : f)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return f;
}

// Another connection holds the lock: the hive is busy, not read-only.
bool IsBusy(int rc) {
  rc &= 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

bool IsDamaged(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// The per-user hives: the user may always write them, so a failing write is worth telling.
bool IsUserHive(HKEY root) { return root == HKEY_CURRENT_USER || root == HKEY_CLASSES_ROOT; }

// The registry's reports: each goes to the error output and to the program's display. A hive
// whose write failed is reported once, until one of its writes succeeds again.
struct Reports {
  std::mutex m;
  std::function<void(const std::string&)> display;
  std::set<std::string> failing;
  std::atomic<int> failingCount{0};
};

Reports& TheReports() {
  static Reports* reports = new Reports;  // used by writes up to the process's very end
  return *reports;
}

void Say(const std::string& text) {
  std::fprintf(stderr, "registry: %s\n", text.c_str());
  std::function<void(const std::string&)> display;
  {
    std::lock_guard<std::mutex> lk(TheReports().m);
    display = TheReports().display;
  }
  if (display) display(fileutils::FromSystemName(text));
}

void WriteFailed(const std::string& file, const std::string& why) {
  Reports& r = TheReports();
  {
    std::lock_guard<std::mutex> lk(r.m);
    if (!r.failing.insert(file).second) return;
    ++r.failingCount;
  }
  Say("The settings cannot be saved in \"" + file + "\": " + (why.empty() ? "unknown error" : why) + ".");
}

void WriteSucceeded(const std::string& file) {
  Reports& r = TheReports();
  if (r.failingCount.load() == 0) return;
  std::lock_guard<std::mutex> lk(r.m);
  if (r.failing.erase(file) > 0) --r.failingCount;
}

}  // namespace

class Hive {
public:
  Hive(sqlite3* db, bool writable, std::string path, bool lockedOut)
      : db(db), writable(writable), pid(getpid()), path(std::move(path)) {
    if (lockedOut) AfterWrite(SQLITE_BUSY);
  }
  ~Hive() {
    for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
    sqlite3_close(db);
  }

  sqlite3_stmt* Get(Stmt s) {
    if (stmts[s] == nullptr && sqlite3_prepare_v3(db, StmtText[s], -1, SQLITE_PREPARE_PERSISTENT,
                                                  &stmts[s], nullptr) != SQLITE_OK)
      return nullptr;
    return stmts[s];
  }

  // A write found the hive locked past the wait: the next ones do not wait again until one gets
  // through, so a hive another process keeps locked delays the program once, not at every write.
  void AfterWrite(int rc) {
    if (IsBusy(rc)) {
      if (!lockedOut_) sqlite3_busy_timeout(db, 0);
      lockedOut_ = true;
    } else if (lockedOut_ && (rc == SQLITE_DONE || rc == SQLITE_ROW)) {
      lockedOut_ = false;
      sqlite3_busy_timeout(db, BusyTimeoutMs.load());
    }
  }

  // One run of a cached statement; resets it when done.
  class Query {
  public:
    // BEGIN IMMEDIATE counts as a write: it takes the write lock.
    Query(Hive& h, Stmt s) : h_(h), s_(h.Get(s)), write_(s_ != nullptr && (s == sBegin || !sqlite3_stmt_readonly(s_))) {}
    ~Query() {
      if (s_ != nullptr) {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
      }
    }
    bool ok() const { return s_ != nullptr; }
    Query& Bind(int i, int64_t v) {
      if (s_) sqlite3_bind_int64(s_, i, v);
      return *this;
    }
    Query& Bind(int i, std::string_view bytes) {
      static const char empty = 0;
      if (s_) sqlite3_bind_blob(s_, i, bytes.empty() ? &empty : bytes.data(),
                                static_cast<int>(bytes.size()), SQLITE_STATIC);
      return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
      if (s_ == nullptr) return SQLITE_ERROR;
      const int rc = sqlite3_step(s_);
      if (write_) h_.AfterWrite(rc);
      return rc;
    }
    int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Bytes(int col) const {
      const void* p = sqlite3_column_blob(s_, col);
      int n = sqlite3_column_bytes(s_, col);
      return p != nullptr ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

  private:
    Hive& h_;
    sqlite3_stmt* s_;
    bool write_;
  };

  bool Exec(Stmt s) {
    Query q(*this, s);
    return q.Step() == SQLITE_DONE;
  }

  // The reason of the last failed step, for the report.
  std::string Error() const { return sqlite3_errmsg(db); }

  std::mutex m;
  sqlite3* db;
  bool writable;
  pid_t pid;
  std::string path;  // the file, in the file system's bytes

private:
  sqlite3_stmt* stmts[StmtCount] = {};
  bool lockedOut_ = false;  // guarded by m, as every use of the connection
};

namespace {

struct HiveTable {
  std::mutex m;
  std::map<std::string, Hive*> hives;
  // Damaged hive files already told of.
  std::set<std::string> damagedSaid;
  pid_t pid = getpid();

  ~HiveTable() {
    // A forked child must not close its parent's connections.
    if (pid == getpid())
      for (auto& [path, hive] : hives) delete hive;
  }
};

HiveTable& Table() {
  static HiveTable table;
  return table;
}

const char* HiveFile(HKEY root) {
  switch (root) {
    case HKEY_CURRENT_USER: return "HKCU.db";
    case HKEY_LOCAL_MACHINE: return "HKLM.db";
    case HKEY_CLASSES_ROOT: return "HKCR.db";
  }
  return nullptr;
}

std::string HiveDir(HKEY root) {
  if (const char* dir = getenv("VELMORA_REGISTRY_DIR"); dir != nullptr && dir[0] != '\0') return dir;
  if (root == HKEY_LOCAL_MACHINE) return "/var/lib/velmora";
  // The hive folder is kept in the file system's own bytes, as SQLite takes it.
  return fileutils::ToSystemName(shell::GetXdgConfigHome()) + "/velmora";
}

// The journal mode of the open database ("wal", "delete" ...), empty when it cannot be read.
std::string JournalMode(sqlite3* db, bool& damaged) {
  sqlite3_stmt* q = nullptr;
  std::string mode;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    if (const unsigned char* text = sqlite3_column_text(q, 0)) mode = reinterpret_cast<const char*>(text);
  } else if (IsDamaged(rc)) {
    damaged = true;
  }
  sqlite3_finalize(q);
  return mode;
}

// Whether the file has the tables of this layout already (user_version 1).
bool HasCurrentSchema(sqlite3* db) {
  sqlite3_stmt* q = nullptr;
  bool current = false;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
    current = sqlite3_column_int(q, 0) >= 1;
  sqlite3_finalize(q);
  return current;
}

// Opens the hive file; null when it cannot be opened or has no tables, with the reason in why,
// and damaged set when the file is no database or a broken one.
Hive* OpenHive(HKEY root, const std::string& dir, const std::string& path, std::string& why, bool& damaged) {
  damaged = false;
  // The machine folder is created only by whoever may write it; everybody else reads.
  fileutils::os::ForceDirectories(dir, root == HKEY_LOCAL_MACHINE ? 0755 : 0700);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      return nullptr;
    }
  }
  sqlite3_busy_timeout(db, BusyTimeoutMs.load());
  sqlite3_extended_result_codes(db, 1);
  bool writable = sqlite3_db_readonly(db, "main") == 0;
  bool lockedOut = false;
  if (writable) {
    // Per-user hives run in WAL mode, so readers never wait for a writer. The machine hive keeps
    // a rollback journal: readers who may not write its folder could not open a WAL database.
    // The mode stays with the file; it is set only when the file has another, since setting it
    // waits for a writer of another process.
    const char* wanted = root == HKEY_LOCAL_MACHINE ? "delete" : "wal";
    if (JournalMode(db, damaged) != wanted) {
      const std::string mode = std::string("PRAGMA journal_mode=") + wanted;
      if (IsDamaged(sqlite3_exec(db, mode.c_str(), nullptr, nullptr, nullptr))) damaged = true;
    }
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Every user reads the machine hive, whatever umask its writer had.
    struct stat st;
    if (root == HKEY_LOCAL_MACHINE && stat(path.c_str(), &st) == 0 && st.st_uid == geteuid() &&
        (st.st_mode & 0444) != 0444)
      chmod(path.c_str(), (st.st_mode & 0777) | 0444);
    // The tables are made in a write transaction, which waits for another process's writer:
    // only when they are missing (a new file, or one of an older layout).
    rc = HasCurrentSchema(db) ? SQLITE_OK : sqlite3_exec(db, (std::string("BEGIN IMMEDIATE;") + Schema + "COMMIT;").c_str(),
                                                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      if (IsDamaged(rc)) damaged = true;
      // A hive another process keeps locked stays writable: the first write after the lock is
      // released succeeds; until then writes do not wait again. A database we may open but not
      // write (its folder is closed to us) is still readable.
      else if (IsBusy(rc)) lockedOut = true;
      else writable = false;
    }
  }
  // Without its tables (a new file nobody could write) the hive counts as missing.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT 1 FROM keys WHERE id = 1", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) {
    if (IsDamaged(rc)) damaged = true;
    if (why.empty()) why = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  if (damaged) {
    // Its tables read, but writing them found damage.
    sqlite3_close(db);
    return nullptr;
  }
  return new Hive(db, writable, path, lockedOut);
}

// Moves a damaged hive file, with its write-ahead log, to the first free name beside it; the
// new name, or empty when it cannot be moved. Only a file that is still the one found damaged
// moves: another process may have replaced it meanwhile.
std::string MoveAside(const std::string& path, ino_t damagedInode) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || st.st_ino != damagedInode) return {};
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".damaged" + (n > 1 ? "-" + std::to_string(n) : std::string());
    // A hard link takes the new name only when it is free.
    if (link(path.c_str(), aside.c_str()) != 0) {
      if (errno == EEXIST || access(aside.c_str(), F_OK) == 0) continue;
      // A file system without hard links: the name was free a moment ago.
      if (rename(path.c_str(), aside.c_str()) != 0) return {};
    } else if (unlink(path.c_str()) != 0) {
      unlink(aside.c_str());
      return {};
    }
    // The log belongs to the damaged file: left behind, it would be replayed into the new one.
    for (const char* part : {"-wal", "-journal"}) rename((path + part).c_str(), (aside + part).c_str());
    unlink((path + "-shm").c_str());
    return aside;
  }
  return {};
}

Hive* GetHive(HKEY root, std::string* file = nullptr, std::string* why = nullptr) {
  const char* name = HiveFile(root);
  if (name == nullptr) return nullptr;
  std::string dir = HiveDir(root);
  std::string path = dir + "/" + name;
  if (file != nullptr) *file = path;
  std::string note;
  Hive* h = nullptr;
  {
    HiveTable& t = Table();
    std::lock_guard<std::mutex> lk(t.m);
    if (t.pid != getpid()) {
      // After a fork the inherited connections belong to the parent: forget them unclosed.
      t.hives.clear();
      t.pid = getpid();
    }
    auto it = t.hives.find(path);
    if (it != t.hives.end()) return it->second;
    struct stat before;
    const bool existed = stat(path.c_str(), &before) == 0;
    std::string reason;
    bool damaged = false;
    h = OpenHive(root, dir, path, reason, damaged);  // not remembered when missing: a later call tries again
    if (h == nullptr && damaged && existed && IsUserHive(root)) {
      const std::string aside = MoveAside(path, before.st_ino);
      struct stat now;
      const bool replaced = stat(path.c_str(), &now) != 0 || now.st_ino != before.st_ino;
      if (replaced) {
        reason.clear();
        h = OpenHive(root, dir, path, reason, damaged);
      }
      if (!aside.empty())
        note = "The settings file \"" + path + "\" was damaged. It is kept as \"" + aside +
               "\" and new settings were started.";
      else if (!replaced)
        note = "The settings file \"" + path + "\" is damaged and cannot be replaced: " + reason + ".";
      if (!note.empty() && !t.damagedSaid.insert(path).second) note.clear();
    }
    if (h != nullptr) t.hives.emplace(path, h);
    if (why != nullptr) *why = reason;
  }
  if (!note.empty()) Say(note);
  return h;
}

bool WantsWrite(uint32_t access) { return (access & 0x6u) != 0; }  // KEY_SET_VALUE | KEY_CREATE_SUB_KEY

// The key names of a path, empty ones (doubled or trailing "\") left out; false when a name is
// too long or the path too deep.
bool SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
  parts.clear();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (end - start > MaxKeyName || parts.size() >= MaxDepth) return false;
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return true;
}

// Walks from base along parts; 0 when a key is missing (or the base is gone).
int64_t FindKey(Hive& h, int64_t base, const std::vector<std::string_view>& parts) {
  if (parts.empty()) {
    Hive::Query q(h, sKeyAlive);
    return q.Bind(1, base).Step() == SQLITE_ROW ? base : 0;
  }
  int64_t id = base;
  for (std::string_view part : parts) {
    std::string fold = Fold(part);
    Hive::Query q(h, sFindChild);
    if (q.Bind(1, id).Bind(2, fold).Step() != SQLITE_ROW) return 0;
    id = q.Int(0);
  }
  return id;
}

// Finds or creates the keys along parts in one transaction; 0 on failure, with the database's
// reason in why when it was the database that failed (empty when the base key is gone).
int64_t CreateKey(Hive& h, int64_t base, const std::vector<std::string_view>& parts, std::string& why) {
  if (!h.Exec(sBegin)) {
    why = h.Error();
    return 0;
  }
  int64_t id = FindKey(h, base, {});
  for (size_t i = 0; id != 0 && i < parts.size(); ++i) {
    std::string fold = Fold(parts[i]);
    Hive::Query q(h, sFindChild);
    int rc = q.Bind(1, id).Bind(2, fold).Step();
    if (rc == SQLITE_ROW) {
      id = q.Int(0);
      continue;
    }
    if (rc != SQLITE_DONE) {
      why = h.Error();
      id = 0;
      break;
    }
    Hive::Query ins(h, sInsertKey);
    if (ins.Bind(1, id).Bind(2, parts[i]).Bind(3, fold).Step() == SQLITE_DONE) {
      id = sqlite3_last_insert_rowid(h.db);
    } else {
      why = h.Error();
      id = 0;
    }
  }
  if (id != 0 && !h.Exec(sCommit)) {
    why = h.Error();
    id = 0;
  }
  if (id == 0) h.Exec(sRollback);
  return id;
}

std::string Quoted(const char* what, const std::string& name) {
  return std::string(what) + " '" + name + "'";
}

}  // namespace
}  // namespace registry_detail

using registry_detail::Hive;

void SetRegistryErrorDisplay(std::function<void(const std::string& Message)> Display) {
  registry_detail::Reports& r = registry_detail::TheReports();
  std::lock_guard<std::mutex> lk(r.m);
  r.display = std::move(Display);
}

void SetRegistryBusyTimeout(int Milliseconds) { registry_detail::BusyTimeoutMs = Milliseconds < 0 ? 0 : Milliseconds; }

TRegistry::TRegistry() = default;
TRegistry::TRegistry(uint32_t access) : access_(access) {}
TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  if (root == root_) return;
  CloseKey();
  root_ = root;
}

registry_detail::Hive* TRegistry::hive(std::string* file, std::string* why) {
  return registry_detail::GetHive(root_, file, why);
}

void TRegistry::CannotWrite(Hive* h, const std::string& file, const std::string& why) const {
  // The machine hive refuses the user who may not write it, as Windows denies access.
  if (!registry_detail::IsUserHive(root_) || (h == nullptr && file.empty())) return;
  if (h == nullptr) registry_detail::WriteFailed(file, why);
  else registry_detail::WriteFailed(h->path, "the file cannot be written");
}

void TRegistry::CloseKey() {
  currentKey_ = 0;
  currentWritable_ = false;
  currentPath_.clear();
}

bool TRegistry::ResolveFrom(const std::string& key, int64_t& base, std::vector<std::string_view>& parts,
                            bool& relative) const {
  relative = key.empty() || key[0] != '\\';
  base = relative && currentKey_ != 0 ? currentKey_ : registry_detail::RootId;
  return registry_detail::SplitPath(std::string_view(key).substr(relative ? 0 : 1), parts);
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  const bool write = registry_detail::WantsWrite(access_) || canCreate;
  std::string file, why;
  Hive* h = hive(&file, &why);
  if (h == nullptr || (write && !h->writable)) {  // access denied when it cannot be written
    if (write) CannotWrite(h, file, why);
    return false;
  }

  int64_t base;
  bool relative;
  std::vector<std::string_view> parts;
  if (!ResolveFrom(key, base, parts, relative)) return false;

  int64_t id;
  why.clear();
  const bool creating = canCreate && !parts.empty();
  {
    std::lock_guard<std::mutex> lk(h->m);
    id = creating ? registry_detail::CreateKey(*h, base, parts, why) : registry_detail::FindKey(*h, base, parts);
  }
  if (creating) {
    if (id != 0) registry_detail::WriteSucceeded(h->path);
    else if (!why.empty()) registry_detail::WriteFailed(h->path, why);
  }
  if (id == 0) return false;

  std::string joined;
  for (std::string_view p : parts) {
    if (!joined.empty()) joined += '\\';
    joined += p;
  }
  if (relative && currentKey_ != 0) {
    if (!joined.empty()) currentPath_ = currentPath_.empty() ? joined : currentPath_ + "\\" + joined;
  } else {
    currentPath_ = joined;
  }
  currentKey_ = id;
  currentWritable_ = registry_detail::WantsWrite(access_) && h->writable;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  uint32_t saved = access_;
  access_ = KEY_READ;
  bool ok = OpenKey(key, false);
  access_ = saved;
  return ok;
}

bool TRegistry::KeyExists(const std::string& key) {
  Hive* h = hive();
  if (h == nullptr) return false;
  int64_t base;
  bool relative;
  std::vector<std::string_view> parts;
  if (!ResolveFrom(key, base, parts, relative)) return false;
  std::lock_guard<std::mutex> lk(h->m);
  return registry_detail::FindKey(*h, base, parts) != 0;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string file, why;
  Hive* h = hive(&file, &why);
  if (h == nullptr || !h->writable) {
    CannotWrite(h, file, why);
    return false;
  }
  int64_t base;
  bool relative;
  std::vector<std::string_view> parts;
  if (!ResolveFrom(key, base, parts, relative) || parts.empty()) return false;

  bool ok = false;
  {
    std::lock_guard<std::mutex> lk(h->m);
    if (!h->Exec(registry_detail::sBegin)) {
      why = h->Error();
    } else {
      int64_t id = registry_detail::FindKey(*h, base, parts);
      ok = id != 0 && id != registry_detail::RootId;
      if (ok) {
        Hive::Query vals(*h, registry_detail::sDeleteTreeValues);
        ok = vals.Bind(1, id).Step() == SQLITE_DONE;
        if (ok) {
          Hive::Query keys(*h, registry_detail::sDeleteTreeKeys);
          ok = keys.Bind(1, id).Step() == SQLITE_DONE;
        }
        if (!ok) why = h->Error();
      }
      if (ok && !h->Exec(registry_detail::sCommit)) {
        why = h->Error();
        ok = false;
      }
      if (!ok) h->Exec(registry_detail::sRollback);
    }
  }
  if (ok) registry_detail::WriteSucceeded(h->path);
  else if (!why.empty()) registry_detail::WriteFailed(h->path, why);
  return ok;
}

// Names below the open key, in the order the statement gives them.
std::vector<std::string> TRegistry::ListNames(int stmt) {
  std::vector<std::string> names;
  Hive* h = currentKey_ != 0 ? hive() : nullptr;
  if (h == nullptr) return names;
  std::lock_guard<std::mutex> lk(h->m);
  Hive::Query q(*h, static_cast<registry_detail::Stmt>(stmt));
  q.Bind(1, currentKey_);
  while (q.Step() == SQLITE_ROW) names.push_back(q.Bytes(0));
  return names;
}

std::vector<std::string> TRegistry::GetKeyNames() { return ListNames(registry_detail::sListKeys); }

std::vector<std::string> TRegistry::GetValueNames() { return ListNames(registry_detail::sListValues); }

// False for a missing value (or no open key); a failing database raises.
bool TRegistry::ReadValue(const std::string& name, uint32_t& type, std::string& data) {
  Hive* h = currentKey_ != 0 ? hive() : nullptr;
  if (h == nullptr || name.size() > registry_detail::MaxValueName) return false;
  std::lock_guard<std::mutex> lk(h->m);
  std::string fold = registry_detail::Fold(name);
  Hive::Query q(*h, registry_detail::sGetValue);
  int rc = q.Bind(1, currentKey_).Bind(2, fold).Step();
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) throw ERegistryException(registry_detail::Quoted("Failed to get data for", name));
  type = static_cast<uint32_t>(q.Int(0));
  data = q.Bytes(1);
  return true;
}

void TRegistry::WriteValue(const std::string& name, uint32_t type, const void* data, size_t size) {
  Hive* h = currentKey_ != 0 && currentWritable_ ? hive() : nullptr;
  bool ok = h != nullptr && h->writable && name.size() <= registry_detail::MaxValueName &&
            size <= 0x7FFFFFFFu;
  std::string why;
  if (ok) {
    {
      std::lock_guard<std::mutex> lk(h->m);
      std::string fold = registry_detail::Fold(name);
      Hive::Query q(*h, registry_detail::sPutValue);
      q.Bind(1, currentKey_).Bind(2, name).Bind(3, fold).Bind(4, static_cast<int64_t>(type));
      q.Bind(5, std::string_view(static_cast<const char*>(data), size));
      if (q.Step() != SQLITE_DONE) why = h->Error();
      // No row changed: another process deleted the key, which takes no more values.
      ok = why.empty() && sqlite3_changes(h->db) > 0;
    }
    if (why.empty()) registry_detail::WriteSucceeded(h->path);
    else registry_detail::WriteFailed(h->path, why);
  }
  if (!ok) throw ERegistryException(registry_detail::Quoted("Failed to set data for", name));
}

bool TRegistry::ValueExists(const std::string& name) {
  uint32_t type;
  std::string data;
  try {
    return ReadValue(name, type, data);
  } catch (const ERegistryException&) {
    return false;
  }
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  uint32_t type;
  std::string data;
  if (!ReadValue(name, type, data)) return rdUnknown;
  switch (type) {
    case REG_SZ: return rdString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
  }
  return rdUnknown;
}

int TRegistry::GetDataSize(const std::string& name) {
  uint32_t type;
  std::string data;
  if (!ReadValue(name, type, data)) return -1;
  return static_cast<int>(data.size()) + (type == REG_SZ ? 1 : 0);
}

bool TRegistry::DeleteValue(const std::string& name) {
  Hive* h = currentKey_ != 0 && currentWritable_ ? hive() : nullptr;
  if (h == nullptr || !h->writable) return false;
  std::string why;
  bool ok;
  {
    std::lock_guard<std::mutex> lk(h->m);
    std::string fold = registry_detail::Fold(name);
    Hive::Query q(*h, registry_detail::sDeleteValue);
    if (q.Bind(1, currentKey_).Bind(2, fold).Step() != SQLITE_DONE) why = h->Error();
    ok = why.empty() && sqlite3_changes(h->db) > 0;
  }
  if (why.empty()) registry_detail::WriteSucceeded(h->path);
  else registry_detail::WriteFailed(h->path, why);
  return ok;
}

std::string TRegistry::ReadString(const std::string& name) {
  uint32_t type;
  std::string data;
  if (!ReadValue(name, type, data)) return {};
  if (type != REG_SZ) throw ERegistryException(registry_detail::Quoted("Invalid data type for", name));
  return data;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  size_t n = value.find('\0');
  WriteValue(name, REG_SZ, value.data(), n == std::string::npos ? value.size() : n);
}

int32_t TRegistry::ReadInteger(const std::string& name) {
  uint32_t type;
  std::string data;
  if (!ReadValue(name, type, data)) throw ERegistryException(registry_detail::Quoted("Failed to get data for", name));
  if (type != REG_DWORD || data.size() != 4)
    throw ERegistryException(registry_detail::Quoted("Invalid data type for", name));
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(v);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  WriteValue(name, REG_DWORD, b, 4);
}

std::string TRegistry::ReadBinaryData(const std::string& name) {
  uint32_t type;
  std::string data;
  if (!ReadValue(name, type, data)) return {};
  if (type != REG_BINARY) throw ERegistryException(registry_detail::Quoted("Invalid data type for", name));
  return data;
}

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize) {
  std::string data = ReadBinaryData(name);
  if (static_cast<int64_t>(data.size()) > bufSize)
    throw ERegistryException(registry_detail::Quoted("Invalid data type for", name));
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return static_cast<int>(data.size());
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize) {
  if (bufSize < 0 || (buffer == nullptr && bufSize > 0))
    throw ERegistryException(registry_detail::Quoted("Failed to set data for", name));
  WriteValue(name, REG_BINARY, buffer, static_cast<size_t>(bufSize));
}

void TRegistry::WriteBinaryData(const std::string& name, const std::string& data) {
  WriteValue(name, REG_BINARY, data.data(), data.size());
}
