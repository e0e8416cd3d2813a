/*
 * Binds GoldMine's API library at run time. The constructor loads the newest GM<n>S32 library of
 * the system directory, binds every entry point by name into Procs and copies the ones the
 * connector calls into typed pointers. Load and Unload pick the API pair or the BDE pair by
 * whether GMW_LoadAPI was bound, and Unload does nothing until a Load has succeeded.
 * GoldMineReadField reads one field of a table's current record into a trimmed text.
 */
#include "exporter/targets/crm/Tova_GoldMineDLL.h"

#include <cstdio>
#include <cstring>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/fileutils.h"

// The order fixes each entry point's index in Procs; the constructor takes its typed pointers by
// these positions, so an insertion shifts every later binding.
const char* const GoldMineEntryPointNames[GoldMineEntryPointCount] = {
    "GMW_LoadBDE",         "GMW_UnloadBDE",       "GMW_SetSQLUserPass",       "GMW_GetLicenseInfo",
    "GMW_UpdateSyncLog",   "GMW_ReadImpTLog",     "GMW_NewRecID",             "GMW_SyncStamp",
    "GMW_DS_Range",        "GMW_DS_Query",        "GMW_DS_Fetch",             "GMW_DS_Close",
    "GMW_DB_Open",         "GMW_DB_Close",        "GMW_DB_Append",            "GMW_DB_Replace",
    "GMW_DB_Delete",       "GMW_DB_Unlock",       "GMW_DB_Read",              "GMW_DB_Top",
    "GMW_DB_Bottom",       "GMW_DB_SetOrder",     "GMW_DB_Seek",              "GMW_DB_Skip",
    "GMW_DB_Goto",         "GMW_DB_Move",         "GMW_DB_Search",            "GMW_DB_Filter",
    "GMW_DB_Range",        "GMW_DB_RecNo",        "GMW_DB_IsSQL",             "GMW_DB_QuickSeek",
    "GMW_DB_QuickRead",    "GMW_DB_QuickReplace", "GMW_IsUserGroupMember",    "GMW_UserAccess",
    "GMW_CalAccess",       "GMW_HistAccess",      "GMW_Execute",              "GMW_NV_Create",
    "GMW_NV_CreateCopy",   "GMW_NV_Delete",       "GMW_NV_Copy",              "GMW_NV_GetValue",
    "GMW_NV_SetValue",     "GMW_NV_NameExists",   "GMW_NV_EraseName",         "GMW_NV_EraseAll",
    "GMW_NV_Count",        "GMW_NV_GetNameFromIndex", "GMW_NV_GetValueFromIndex", "GMW_NV_SetStr",
    "GMW_LoadAPI",         "GMW_UnloadAPI",
};

namespace goldmine_dll {

// Entry points every version has; the API pair follows them from version 7 on.
constexpr int kCommonEntryPoints = 52;

[[noreturn]] void RaiseMissingEntryPoint(const char* Name) {
  throw ETovaConnector(std::string("GoldMine: Function \"") + Name + "\" can't be located");
}

// The library file of version n in the folder, or empty when the folder has none.
std::string LibraryFileOf(const std::string& Folder, int Version) {
  char windowsName[32];
  std::snprintf(windowsName, sizeof windowsName, "GM%dS32.DLL", Version);
  // The Windows name goes through the platform's Linux name before the folder is searched without
  // regard to case; for version 8 the Windows name is GM8S32.DLL.
  return fileutils::ExistingFileIgnoringCase(Folder + dynlib::LinuxLibraryName(windowsName));
}

template <class T>
T As(void* Address) {
  return reinterpret_cast<T>(Address);
}

}  // namespace goldmine_dll

TGoldMineDLL::TGoldMineDLL(const std::string& SysDir) {
  using namespace goldmine_dll;
  // Only a folder is searched: an empty one would stand for the working folder.
  const std::string folder =
      IsBlank(SysDir) ? std::string() : fileutils::IncludeTrailingPathDelimiter(fileutils::ExpandFileName(SysDir));
  if (!folder.empty()) {
    // Tries versions 8 down to 5 and stops at the first that loads; a file that exists but fails
    // to load lets the next lower version be tried.
    for (int n = 8; n >= 5 && !Module; --n) {
      const std::string file = LibraryFileOf(folder, n);
      if (file.empty()) continue;
      Module = dynlib::LoadLibrary(file);
      if (Module) {
        Version = n;
        LibraryName = file;
      }
    }
  }
  // A blank SysDir skips the search and also ends here.
  if (!Module) throw ETovaConnector("Can't connect to GoldMine!");
  // Versions 5 and 6 bind only 52 entry points, so Procs[52] and Procs[53] stay null and
  // GMW_LoadAPI and GMW_UnloadAPI below become null; versions 7 and 8 must have all 54.
  const int count = Version > 6 ? GoldMineEntryPointCount : kCommonEntryPoints;
  for (int i = 0; i < count; ++i) {
    Procs[i] = dynlib::GetProcAddress(Module, GoldMineEntryPointNames[i]);
    if (!Procs[i]) {
      // A constructor that throws runs no destructor, so the library is freed here and nothing
      // stays loaded.
      dynlib::FreeLibrary(Module);
      Module = nullptr;
      RaiseMissingEntryPoint(GoldMineEntryPointNames[i]);
    }
  }
  GMW_LoadBDE = As<TGMW_LoadBDE>(Procs[0]);
  GMW_UnloadBDE = As<TGMW_UnloadBDE>(Procs[1]);
  GMW_SetSQLUserPass = As<TGMW_SetSQLUserPass>(Procs[2]);
  GMW_DB_Open = As<TGMW_DB_Open>(Procs[12]);
  GMW_DB_Close = As<TGMW_DB_Close>(Procs[13]);
  GMW_DB_Read = As<TGMW_DB_Read>(Procs[18]);
  GMW_DB_Top = As<TGMW_DB_Top>(Procs[19]);
  GMW_DB_Skip = As<TGMW_DB_Skip>(Procs[23]);
  GMW_Execute = As<TGMW_Execute>(Procs[38]);
  GMW_NV_Create = As<TGMW_NV_Create>(Procs[39]);
  GMW_NV_Delete = As<TGMW_NV_Delete>(Procs[41]);
  GMW_NV_GetValue = As<TGMW_NV_GetValue>(Procs[43]);
  GMW_NV_SetValue = As<TGMW_NV_SetValue>(Procs[44]);
  GMW_LoadAPI = As<TGMW_LoadBDE>(Procs[52]);
  GMW_UnloadAPI = As<TGMW_UnloadBDE>(Procs[53]);
}

TGoldMineDLL::~TGoldMineDLL() {
  if (Module) dynlib::FreeLibrary(Module);
}

void* TGoldMineDLL::GetProc(const char* Name) {
  void* address = Module ? dynlib::GetProcAddress(Module, Name) : nullptr;
  if (!address) goldmine_dll::RaiseMissingEntryPoint(Name);
  return address;
}

void TGoldMineDLL::Load(const std::string& SysDir, const std::string& GoldDir, const std::string& CommonDir,
                        const std::string& UserName, const std::string& Password) {
  // Version 7 or 8 logs in through GMW_LoadAPI and version 5 or 6 through GMW_LoadBDE; both share
  // one signature.
  TGMW_LoadBDE login = GMW_LoadAPI ? GMW_LoadAPI : GMW_LoadBDE;
  const int32_t code = login(SysDir.c_str(), GoldDir.c_str(), CommonDir.c_str(), UserName.c_str(), Password.c_str());
  CheckLoadResult(code);
  Loaded = true;
}

void TGoldMineDLL::Unload() {
  // Without a successful Load there is no session to end; clearing Loaded below makes a second
  // Unload do nothing.
  if (!Loaded) return;
  if (GMW_UnloadAPI)
    GMW_UnloadAPI();
  else
    GMW_UnloadBDE();
  Loaded = false;
}

void TGoldMineDLL::CheckLoadResult(int32_t Code) const {
  const char* text = nullptr;
  switch (Code) {
    case -1: text = GMW_LoadAPI ? "GoldMine: failed to load API" : "GoldMine: failed to load BDE"; break;
    case -2: text = "GoldMine: Cannot find license file"; break;
    case -3: text = "GoldMine: Cannot load license file"; break;
    case -4: text = "GoldMine: Invalid username or password"; break;
    case -5: text = "GoldMine: Invalid GoldDir"; break;
    case -6: text = "GoldMine: Invalid CommonDir"; break;
    case -7: text = "GoldMine: Failed to allocate the needed TLS slot"; break;
    case -8: text = "GoldMine: General failure"; break;
    case -9: text = "GoldMine: No access to specified contact set for this user"; break;
    // Only codes -1 to -9 raise; any other code, such as 0 or 1, counts as success and returns.
    default: return;
  }
  throw ETovaConnector(text);
}

int32_t GoldMineReadField(TGoldMineDLL& DLL, int32_t Table, const char* FieldName, std::string& Text) {
  char buffer[101];
  std::memset(buffer, 0, sizeof buffer);
  const int32_t result = DLL.GMW_DB_Read(Table, FieldName, buffer, 100);
  // Forces a terminator at the last byte, so strlen stops inside the buffer whatever the library
  // writes into the 100 bytes it was given.
  buffer[100] = '\0';
  Text = Trim(std::string(buffer, std::strlen(buffer)));
  return result;
}
