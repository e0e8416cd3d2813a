/*
 * Loads the name library on demand and answers lookups through its LOOKUPNAME export. Any library
 * file from the program's own folders must pass IsTrustedLibraryFile: its resolved path must lie
 * inside one of those folders, and its SHA-256 must match the machine-wide registry digest for its
 * file name. A shared mutex guards the default binding; lookups hold it shared and binding or
 * release hold it exclusively. A separate mutex guards the cache of alternate-library nodes, keyed
 * by located path, and a third guards the release hook that unbinds the default library when the
 * registered message arrives.
 */
#include "components/records/zanNameTableLookup.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "components/records/KovraCommon.h"
#include "components/base/containers/kvrHashMaps.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "namedb/zanNameTableEncoding.h"
#include "platform/digest.h"
#include "platform/fileutils.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

namespace {

// Each value under this key is named by a library's file name and holds its expected digest.
const char* const kTrustKey = "Software\\Velmora Technologies\\Trusted Libraries";
// BindLocked tries these in this order and keeps the first that loads.
const char* const kLibraryNames[] = {"Pellix32.dll", "Pellix.dll", "Dornap32.dll"};

// Held shared by each lookup and exclusively by binding and release, so that the library is
// never let go under a lookup.
std::shared_mutex bindLock;
dynlib::ModuleHandle libraryHandle = nullptr;
// A non-null lookupProc means the library is bound; both fields change together under the
// exclusive lock.
TLookupNameProc lookupProc = nullptr;

std::mutex hookLock;
std::unique_ptr<TReleaseHook> releaseHook;
// This stays 0 until the hook registers the message, and the hook procedure rejects 0.
unsigned releaseMessage = 0;

std::mutex cacheLock;
// The cache owns its nodes, and resetting it frees their libraries.
std::unique_ptr<TStringToObjectHash> cache;

// Paths are program text (platform/fileutils): converted for the system and back.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  // realpath resolves links and "..", so checks run on the real file; a failure gives an empty
  // string.
  return realpath(fileutils::ToSystemName(path).c_str(), buf) ? fileutils::FromSystemName(buf) : std::string();
}

bool InsideFolder(const std::string& real, const std::string& folder) {
  if (folder.empty()) return false;
  std::string dir = RealPath(folder);
  if (dir.empty()) return false;
  // With the slash added, folder "/opt/app" does not admit "/opt/application/x". The size test
  // then excludes the folder itself.
  if (dir.back() != '/') dir += '/';
  return real.size() > dir.size() && real.compare(0, dir.size(), dir) == 0;
}

std::string TrustedDigestOf(const std::string& fileName) {
  try {
    TRegistry reg(KEY_READ);
    // The digest is read only from the machine root, never from the current user's keys.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(kTrustKey)) return {};
    // Trimming and lower-casing let registry data with spaces or upper-case digits compare equal
    // to FileDigestHex's output.
    return LowerCase(Trim(reg.ReadString(fileName)));
  } catch (const Exception&) {
    return {};
  }
}

// SHA-256 of a file as lower-case hex, mapped rather than read; empty when it cannot be read.
std::string FileDigestHex(const std::string& path) {
  int fd = open(fileutils::ToSystemName(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string hex;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const size_t size = static_cast<size_t>(st.st_size);
    // A zero-length mmap fails, so an empty file is hashed as zero bytes without mapping.
    void* data = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    if (size == 0 || data != MAP_FAILED) {
      try {
        digest::TSHA256Digest d = digest::SHA256(size ? data : "", size);
        static const char kDigits[] = "0123456789abcdef";
        // Each byte becomes two digits, high nibble first: 0xA3 gives "a3", and 32 bytes give the
        // 64 digits that IsTrustedLibraryFile expects.
        for (uint8_t b : d) {
          hex += kDigits[b >> 4];
          hex += kDigits[b & 15];
        }
      } catch (const Exception&) {
        hex.clear();
      }
      if (size) munmap(data, size);
    }
  }
  close(fd);
  return hex;
}

// Loads a file of the program's own folders after the trust check; the resolved path is
// loaded, so that the file checked is the file loaded.
dynlib::ModuleHandle LoadTrustedLibrary(const std::string& path) {
  if (!IsTrustedLibraryFile(path)) return nullptr;
  // The path is resolved again here, giving the same real file whose digest was just checked.
  return dynlib::LoadLibrary(RealPath(path));
}

void EnsureReleaseHook() {
  std::lock_guard<std::mutex> guard(hookLock);
  if (!releaseHook) releaseHook = std::make_unique<TReleaseHook>();
}

bool CallLookup(TLookupNameProc proc, const std::string& Name, std::int32_t& A, std::int32_t& B,
                std::int32_t& C, std::int32_t& D) {
  std::string key;
  // A name that does not encode returns false before the library is called, leaving A..D
  // unchanged.
  if (!EncodeNameTableKey(Name, key)) return false;
  std::int16_t a = 0, b = 0;
  std::uint8_t c = 0, d = 0;
  if (!proc(key.c_str(), &a, &b, &c, &d)) return false;
  // The outputs are written only on success; the 16-bit values are sign-extended and the 8-bit
  // values zero-extended.
  A = a;
  B = b;
  C = c;
  D = d;
  return true;
}

// Binds under the exclusive lock; the caller holds it.
void BindLocked() {
  // A second thread that waited for the exclusive lock finds the library bound and returns, so
  // binding happens once.
  if (lookupProc) return;
  dynlib::ModuleHandle handle = nullptr;
  for (const char* name : kLibraryNames)
    if ((handle = LoadNameLookupLibraryFile(name))) break;
  if (!handle) throw ENameLookupError("Failed to load Pellix.dll");
  auto proc = reinterpret_cast<TLookupNameProc>(dynlib::GetProcAddress(handle, "LOOKUPNAME"));
  if (!proc) {
    // The library is freed before the throw, so a failed bind leaves nothing loaded.
    dynlib::FreeLibrary(handle);
    throw ENameLookupError("could not resolve name lookup function");
  }
  // These are set only once both the load and the export lookup have succeeded.
  libraryHandle = handle;
  lookupProc = proc;
}

// The shared lock with the default library bound.
std::shared_lock<std::shared_mutex> LockBound() {
  // A shared lock cannot be upgraded, so the loop drops it, binds under the exclusive lock and
  // checks again. A release message may unbind the library in between.
  for (;;) {
    std::shared_lock<std::shared_mutex> shared(bindLock);
    if (lookupProc) return shared;
    shared.unlock();
    // An ENameLookupError from binding reaches the lookup's caller.
    EnsureNameLookupLoaded();
  }
}

}  // namespace

TNameTableNode::~TNameTableNode() {
  if (Handle) dynlib::FreeLibrary(Handle);
}

TReleaseHook::TReleaseHook() {
  // The message number is set before the hook is installed, so the procedure never sees a hooked
  // window with a 0 number.
  releaseMessage = mainthread::RegisterWindowMessage("PellixRelease");
  FHookId = mainthread::HookMainWindow(ReleaseHookWindowProc);
}

TReleaseHook::~TReleaseHook() { mainthread::UnhookMainWindow(FHookId); }

bool IsTrustedLibraryFile(const std::string& Path) {
  // Relative paths are refused before anything is resolved.
  if (Path.empty() || Path[0] != '/') return false;
  const std::string real = RealPath(Path);
  if (real.empty()) return false;
  if (!InsideFolder(real, GetCommonFilesDir()) && !InsideFolder(real, GetExeDir())) return false;
  const std::string trusted = TrustedDigestOf(fileutils::ExtractFileName(Path));
  // A missing or malformed registry value fails here, before the file is hashed.
  if (trusted.size() != 64) return false;
  // The hash is taken of the resolved file, not of the path as written.
  return FileDigestHex(real) == trusted;
}

std::string TrustedLibraryDigest(const std::string& FileName) { return TrustedDigestOf(FileName); }

dynlib::ModuleHandle LoadNameLookupLibraryFile(const std::string& FileName) {
  const std::string linuxName = dynlib::LinuxLibraryName(FileName);
  const std::string common = GetCommonFilesDir();
  if (!common.empty()) {
    const std::string path = fileutils::IncludeTrailingPathDelimiter(common) + linuxName;
    // When the file exists in the common folder, that trusted load's result is returned even when
    // it is null; the bare name is not tried.
    if (fileutils::FileExists(path)) return LoadTrustedLibrary(path);
  }
  // A bare name goes through the system's library search path: installed by the system.
  return dynlib::LoadLibrary(linuxName);
}

void EnsureNameLookupLoaded() {
  {
    std::unique_lock<std::shared_mutex> exclusive(bindLock);
    BindLocked();
  }
  // The hook is made outside the bind lock, under its own mutex.
  EnsureReleaseHook();
}

void UnloadNameLookupLibrary() {
  // The exclusive lock waits for every lookup that holds the shared lock.
  std::unique_lock<std::shared_mutex> exclusive(bindLock);
  if (libraryHandle) dynlib::FreeLibrary(libraryHandle);
  libraryHandle = nullptr;
  lookupProc = nullptr;
}

dynlib::ModuleHandle GetNameLookupLibraryHandle() {
  std::shared_lock<std::shared_mutex> shared(bindLock);
  return libraryHandle;
}

bool LookupNameInTable(const std::string& Name, std::int32_t& A, std::int32_t& B, std::int32_t& C,
                       std::int32_t& D) {
  // The shared lock is held through the call, so a release cannot free the library mid-lookup.
  auto shared = LockBound();
  return CallLookup(lookupProc, Name, A, B, C, D);
}

bool LookupNameInNode(TNameTableNode* Node, const std::string& Name, std::int32_t& A, std::int32_t& B,
                      std::int32_t& C, std::int32_t& D) {
  // The shared bind lock also holds off FreeAlternateNameTables, which takes it exclusively before
  // freeing nodes.
  auto shared = LockBound();
  if (!Node || !Node->LookupProc) return false;
  return CallLookup(Node->LookupProc, Name, A, B, C, D);
}

TNameTableNode* OpenAlternateNameTable(const std::string& FileName) {
  // On Linux file names are case-sensitive: the path is kept as written.
  const std::string trimmed = Trim(FileName);
  if (trimmed.empty()) return nullptr;
  // The key is the located, trimmed path, so names that locate to the same file share one node.
  const std::string key = Trim(LocateFile(dynlib::LinuxLibraryName(trimmed)));
  if (key.empty()) return nullptr;
  std::lock_guard<std::mutex> guard(cacheLock);
  if (cache)
    if (auto* node = static_cast<TNameTableNode*>(cache->GetObject(key))) return node;
  auto node = std::make_unique<TNameTableNode>();
  node->Handle = LoadTrustedLibrary(key);
  // Returning here destroys the node, and its destructor frees any loaded library; failures are
  // not cached, so a later call tries again.
  if (!node->Handle) return nullptr;
  node->LookupProc = reinterpret_cast<TLookupNameProc>(dynlib::GetProcAddress(node->Handle, "LOOKUPNAME"));
  if (!node->LookupProc) return nullptr;
  if (!cache) cache = std::make_unique<TStringToObjectHash>(DefaultHashBuckets);
  node->Path = key;
  TNameTableNode* result = node.get();
  // The cache takes ownership; the raw pointer stays valid until FreeAlternateNameTables.
  cache->SetValue(key, static_cast<TObject*>(node.release()));
  return result;
}

TNameTableNode* GetAlternateNameTable(const std::string& FileName) { return OpenAlternateNameTable(FileName); }

void FreeAlternateNameTables() {
  // Locks are taken bind lock first, then the cache lock; OpenAlternateNameTable takes only the
  // cache lock.
  std::unique_lock<std::shared_mutex> exclusive(bindLock);
  std::lock_guard<std::mutex> guard(cacheLock);
  cache.reset();
}

bool ReleaseHookWindowProc(unsigned Msg, std::uintptr_t, std::intptr_t) {
  if (Msg == 0 || Msg != releaseMessage) return false;
  // Only the process's own user may make it let go of the library.
  if (mainthread::MainWindowMessageSender() != geteuid()) return false;
  UnloadNameLookupLibrary();
  return true;
}

void DoneNameTableLookup() {
  // The alternate libraries are freed before the hook is reset, and the default library is not
  // unloaded.
  FreeAlternateNameTables();
  std::lock_guard<std::mutex> guard(hookLock);
  releaseHook.reset();
}
