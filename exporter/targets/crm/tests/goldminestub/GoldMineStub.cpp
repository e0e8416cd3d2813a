// A stand-in for GoldMine's API library, built by the tests only. It exports every entry point
// GoldMine's library has, except those a variant leaves out on purpose (GMSTUB_NO_API: the API
// pair of versions 5 and 6; GMSTUB_NO_SEEK: "GMW_DB_Seek"), and forwards the calls the exporter
// makes to the installed fake.
#include <atomic>
#include <cstdint>

#include "GoldMineFake.h"

// extern "C" keeps each name unmangled, so a lookup by GoldMine's own entry-point name finds it,
// and default visibility keeps it exported even when the rest of the library is built hidden.
#define GMSTUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The fake every forwarder reaches; null until a test installs one. It is atomic so that a test
// thread can swap it while exporter threads read it.
std::atomic<IGoldMineFake*> Fake{nullptr};
}  // namespace

// Installing null makes later calls fail again. A call that has already loaded the old pointer
// still finishes on that fake.
GMSTUB_EXPORT void GMStub_Install(IGoldMineFake* AFake) { Fake.store(AFake); }
// GMSTUB_MARKER comes from the build, so two copies built with different numbers can be told apart
// once loaded.
GMSTUB_EXPORT int32_t GMStub_Marker() { return GMSTUB_MARKER; }

// Each forwarder loads the pointer once and tests that local copy, so a concurrent install cannot
// turn it null between the check and the call. Without a fake, a login answers -8.
GMSTUB_EXPORT int32_t GMW_LoadBDE(const char* s, const char* g, const char* c, const char* u, const char* p) {
  IGoldMineFake* f = Fake.load();
  return f ? f->LoadBDE(s, g, c, u, p) : -8;
}
GMSTUB_EXPORT void GMW_UnloadBDE() {
  if (IGoldMineFake* f = Fake.load()) f->UnloadBDE();
}
GMSTUB_EXPORT int32_t GMW_SetSQLUserPass(const char* u, const char* p) {
  IGoldMineFake* f = Fake.load();
  return f ? f->SetSQLUserPass(u, p) : 0;
}
// Without a fake, 0 is returned, so no table opens.
GMSTUB_EXPORT int32_t GMW_DB_Open(const char* t) {
  IGoldMineFake* f = Fake.load();
  return f ? f->DB_Open(t) : 0;
}
GMSTUB_EXPORT void GMW_DB_Close(int32_t t) {
  if (IGoldMineFake* f = Fake.load()) f->DB_Close(t);
}
GMSTUB_EXPORT int32_t GMW_DB_Read(int32_t t, const char* n, char* b, int32_t s) {
  IGoldMineFake* f = Fake.load();
  return f ? f->DB_Read(t, n, b, s) : 0;
}
GMSTUB_EXPORT int32_t GMW_DB_Top(int32_t t) {
  IGoldMineFake* f = Fake.load();
  return f ? f->DB_Top(t) : 0;
}
GMSTUB_EXPORT int32_t GMW_DB_Skip(int32_t t, int32_t n) {
  IGoldMineFake* f = Fake.load();
  return f ? f->DB_Skip(t, n) : 0;
}
GMSTUB_EXPORT int32_t GMW_Execute(const char* n, int32_t v) {
  IGoldMineFake* f = Fake.load();
  return f ? f->Execute(n, v) : 0;
}
GMSTUB_EXPORT int32_t GMW_NV_Create() {
  IGoldMineFake* f = Fake.load();
  return f ? f->NV_Create() : 0;
}
GMSTUB_EXPORT void GMW_NV_Delete(int32_t v) {
  if (IGoldMineFake* f = Fake.load()) f->NV_Delete(v);
}
// Without a fake, the caller's own default comes back unchanged, so the caller still gets a usable
// pointer.
GMSTUB_EXPORT const char* GMW_NV_GetValue(int32_t v, const char* n, const char* d) {
  IGoldMineFake* f = Fake.load();
  return f ? f->NV_GetValue(v, n, d) : d;
}
GMSTUB_EXPORT int32_t GMW_NV_SetValue(int32_t v, const char* n, const char* x) {
  IGoldMineFake* f = Fake.load();
  return f ? f->NV_SetValue(v, n, x) : 0;
}
#ifndef GMSTUB_NO_API
// A build with GMSTUB_NO_API exports neither of these two, so a lookup by either name finds
// nothing in that variant.
GMSTUB_EXPORT int32_t GMW_LoadAPI(const char* s, const char* g, const char* c, const char* u, const char* p) {
  IGoldMineFake* f = Fake.load();
  return f ? f->LoadAPI(s, g, c, u, p) : -8;
}
GMSTUB_EXPORT void GMW_UnloadAPI() {
  if (IGoldMineFake* f = Fake.load()) f->UnloadAPI();
}
#endif

// Entry points the exporter binds and never calls.
#define GMSTUB_UNUSED(Name) \
  GMSTUB_EXPORT int32_t Name() { return 0; }
// Each of these is declared with no parameters and answers 0; only its exported name matters to a
// lookup by name.
GMSTUB_UNUSED(GMW_GetLicenseInfo)
GMSTUB_UNUSED(GMW_UpdateSyncLog)
GMSTUB_UNUSED(GMW_ReadImpTLog)
GMSTUB_UNUSED(GMW_NewRecID)
GMSTUB_UNUSED(GMW_SyncStamp)
GMSTUB_UNUSED(GMW_DS_Range)
GMSTUB_UNUSED(GMW_DS_Query)
GMSTUB_UNUSED(GMW_DS_Fetch)
GMSTUB_UNUSED(GMW_DS_Close)
GMSTUB_UNUSED(GMW_DB_Append)
GMSTUB_UNUSED(GMW_DB_Replace)
GMSTUB_UNUSED(GMW_DB_Delete)
GMSTUB_UNUSED(GMW_DB_Unlock)
GMSTUB_UNUSED(GMW_DB_Bottom)
GMSTUB_UNUSED(GMW_DB_SetOrder)
#ifndef GMSTUB_NO_SEEK
GMSTUB_UNUSED(GMW_DB_Seek)
#endif
GMSTUB_UNUSED(GMW_DB_Goto)
GMSTUB_UNUSED(GMW_DB_Move)
GMSTUB_UNUSED(GMW_DB_Search)
GMSTUB_UNUSED(GMW_DB_Filter)
GMSTUB_UNUSED(GMW_DB_Range)
GMSTUB_UNUSED(GMW_DB_RecNo)
GMSTUB_UNUSED(GMW_DB_IsSQL)
GMSTUB_UNUSED(GMW_DB_QuickSeek)
GMSTUB_UNUSED(GMW_DB_QuickRead)
GMSTUB_UNUSED(GMW_DB_QuickReplace)
GMSTUB_UNUSED(GMW_IsUserGroupMember)
GMSTUB_UNUSED(GMW_UserAccess)
GMSTUB_UNUSED(GMW_CalAccess)
GMSTUB_UNUSED(GMW_HistAccess)
GMSTUB_UNUSED(GMW_NV_CreateCopy)
GMSTUB_UNUSED(GMW_NV_Copy)
GMSTUB_UNUSED(GMW_NV_NameExists)
GMSTUB_UNUSED(GMW_NV_EraseName)
GMSTUB_UNUSED(GMW_NV_EraseAll)
GMSTUB_UNUSED(GMW_NV_Count)
GMSTUB_UNUSED(GMW_NV_GetNameFromIndex)
GMSTUB_UNUSED(GMW_NV_GetValueFromIndex)
GMSTUB_UNUSED(GMW_NV_SetStr)
