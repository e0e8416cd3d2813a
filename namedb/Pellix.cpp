#include "namedb/Pellix.h"

#include <cstddef>
#include <cstdio>
#include <mutex>

#include "namedb/NameDbTrie.h"
#include "namedb/zanNameTableEncoding.h"
#include "platform/dynlib.h"
#include "platform/exception.h"
#include "platform/sysobjects.h"

// The library's own visible symbol; everything else stays inside (see pellix.map).
#define PELLIX_EXPORT __attribute__((visibility("default")))

namespace {

VELMORA_EXCEPTION(ENameDbLoadError, Exception);

// Library state, global to the library.
dynlib::ResourceHandle Resource = nullptr;  // the loaded resource
// The value table and the trie inside it; empty while no database is loaded, so that every
// lookup then misses.
TNameDbImage Image;
int AttachCount = 0;
std::mutex AttachLock;
std::mutex DetachLock;

// The handle of the library's own module, for as long as the resource is looked up. The handle
// counts as a load of the library; kept, it would stop the library from ever being unloaded.
class TOwnModule {
public:
  TOwnModule() : Handle(dynlib::ModuleOfAddress(reinterpret_cast<const void*>(&LOOKUPNAME))) {}
  ~TOwnModule() {
    if (Handle) dynlib::FreeLibrary(Handle);
  }
  TOwnModule(const TOwnModule&) = delete;
  TOwnModule& operator=(const TOwnModule&) = delete;
  dynlib::ModuleHandle Handle;
};

void LoadNameDatabase() {
  TOwnModule self;
  const dynlib::ResourceHandle found =
      self.Handle ? dynlib::FindResource(self.Handle, "NAMEDB", "NAMETREE") : nullptr;
  if (!found) throw ENameDbLoadError("Could not find the resource");
  const size_t size = dynlib::SizeofResource(self.Handle, found);
  if (size == 0) throw ENameDbLoadError("Resource empty");
  const dynlib::ResourceHandle loaded = dynlib::LoadResource(self.Handle, found);
  if (!loaded) throw ENameDbLoadError("Resource Load Failure");
  const void* data = dynlib::LockResource(loaded);
  // A block too short for its own value table cannot be used either.
  if (!data || !OpenNameDbImage(data, size, Image)) {
    dynlib::FreeResource(loaded);
    Image = {};
    throw ENameDbLoadError("Resource Lock Failure");
  }
  Resource = loaded;
}

void FreeNameDatabase() {
  Image = {};
  if (Resource) dynlib::FreeResource(Resource);
  Resource = nullptr;
}

// The named marker "KovraPellixMutex": it only tells other processes, by name, that the library
// is loaded in some process; the library never waits on it or owns it.
// A plain pointer, closed by the detach: a static object's destructor could run before the
// library's unload notification does.
sysobjects::TNamedMutex* Marker = nullptr;

void OpenNameDbMarker() {
  if (!Marker) Marker = sysobjects::TNamedMutex::Create("KovraPellixMutex").release();
}

void CloseNameDbMarker() {
  delete Marker;
  Marker = nullptr;
}

void AttachNameDatabase() {
  std::lock_guard<std::mutex> lock(AttachLock);
  OpenNameDbMarker();
  if (AttachCount == 0) LoadNameDatabase();
  ++AttachCount;
}

void DetachNameDatabase() {
  std::lock_guard<std::mutex> lock(DetachLock);
  if (AttachCount == 0) {
    // The start-up failed and the library stayed loaded: only the marker may be open.
    CloseNameDbMarker();
    return;
  }
  if (--AttachCount == 0) {
    FreeNameDatabase();
    CloseNameDbMarker();
  }
}

void NameDbDllProc(int Reason) {
  switch (Reason) {
    case 0: DetachNameDatabase(); break;
    case 1: AttachNameDatabase(); break;
    default: break;  // threads starting and ending
  }
}

// The platform's load and unload notifications of a shared object. A load cannot be refused
// here once the loader runs this, so a database that fails to load leaves the library loaded
// but answering every lookup with 0, and says why on stderr.
__attribute__((constructor)) void NameDbLibraryMain() {
  AttachCount = 0;
  try {
    NameDbDllProc(1);
  } catch (const Exception& e) {
    std::fprintf(stderr, "libpellix: %s\n", e.Message.c_str());
  }
}

__attribute__((destructor)) void NameDbLibraryExit() { NameDbDllProc(0); }

}  // namespace

extern "C" PELLIX_EXPORT uint8_t LOOKUPNAME(const char* Key, int16_t* A, int16_t* B, uint8_t* C,
                                            uint8_t* D) {
  if (Key == nullptr) return 0;
  // No stored key is longer than the encoder's longest, so the copy stops there: a longer key
  // is not stored, and the caller's buffer is never read past its terminating zero.
  uint8_t key[NameTableKeyMaxCodes + 1];
  size_t len = 0;
  while (len <= static_cast<size_t>(NameTableKeyMaxCodes) &&
         (key[len] = static_cast<uint8_t>(Key[len])) != 0)
    ++len;
  if (len == 0 || len > static_cast<size_t>(NameTableKeyMaxCodes)) return 0;
  TNameRecord r;
  if (!FindNameDbKey(Image, key, len, r)) return 0;
  if (A) *A = r.A;
  if (B) *B = r.B;
  if (C) *C = r.C;
  if (D) *D = r.D;
  return 1;
}
