#pragma once
// GoldMine's API library, bound at run time: found in a GoldMine system directory, its entry
// points bound by name, a login into a GoldMine database and the logout.
//
// The library is loaded only from the system directory it is made for, by its full path, never
// by bare name: a library of that name planted in the working folder or on the search path must
// not run inside the exporter. GoldMine names it "GM<n>S32.DLL"; platform/dynlib gives the Linux
// file name ("libgm8s32.so"), which is found in the folder without regard to letter case.
//
// The entry points use the plain C calling convention; texts are zero-terminated Windows-1252
// texts and handles 32-bit numbers of the library.

#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "platform/dynlib.h"

// The entry points, in the order they are bound; the last two only above version 6.
inline constexpr int GoldMineEntryPointCount = 54;
extern const char* const GoldMineEntryPointNames[GoldMineEntryPointCount];

using TGMW_LoadBDE = int32_t (*)(const char* SysDir, const char* GoldDir, const char* CommonDir, const char* UserName,
                                 const char* Password);
using TGMW_UnloadBDE = void (*)();
using TGMW_SetSQLUserPass = int32_t (*)(const char* SQLUserName, const char* SQLPassword);
using TGMW_DB_Open = int32_t (*)(const char* TableName);
using TGMW_DB_Close = void (*)(int32_t Table);
using TGMW_DB_Read = int32_t (*)(int32_t Table, const char* FieldName, char* Buffer, int32_t Size);
using TGMW_DB_Top = int32_t (*)(int32_t Table);
using TGMW_DB_Skip = int32_t (*)(int32_t Table, int32_t Count);
using TGMW_Execute = int32_t (*)(const char* FunctionName, int32_t NameValues);
using TGMW_NV_Create = int32_t (*)();
using TGMW_NV_Delete = void (*)(int32_t NameValues);
using TGMW_NV_GetValue = const char* (*)(int32_t NameValues, const char* Name, const char* Default);
using TGMW_NV_SetValue = int32_t (*)(int32_t NameValues, const char* Name, const char* Value);

class TGoldMineDLL : public TObject {
public:
  // Loads the newest library of the system directory (versions 8 down to 5) and binds its entry
  // points. Raises ETovaConnector "Can't connect to GoldMine!" when none loads, and names a
  // missing entry point; then nothing stays loaded.
  explicit TGoldMineDLL(const std::string& SysDir);
  // Frees the library; does not log out (every user calls Unload first).
  ~TGoldMineDLL() override;
  TGoldMineDLL(const TGoldMineDLL&) = delete;
  TGoldMineDLL& operator=(const TGoldMineDLL&) = delete;

  // Logs into a database through "GMW_LoadAPI" when it is bound, else "GMW_LoadBDE"; Loaded
  // only when the code is no error.
  void Load(const std::string& SysDir, const std::string& GoldDir, const std::string& CommonDir,
            const std::string& UserName, const std::string& Password);
  // Logs out when Loaded, through the API pair's or the BDE pair's call.
  void Unload();
  // The address of an entry point; raises when the library has none of that name.
  void* GetProc(const char* Name);
  // Raises ETovaConnector with the text of a failed login's code; -1 names the call that was
  // used. Any other code is success.
  void CheckLoadResult(int32_t Code) const;

  int Version = 0;
  bool Loaded = false;
  std::string LibraryName;
  dynlib::ModuleHandle Module = nullptr;

  // Every entry point by its place in GoldMineEntryPointNames (null for the two API calls of
  // versions 5 and 6).
  void* Procs[GoldMineEntryPointCount] = {};
  // The calls the system makes.
  TGMW_LoadBDE GMW_LoadBDE = nullptr;
  TGMW_UnloadBDE GMW_UnloadBDE = nullptr;
  TGMW_SetSQLUserPass GMW_SetSQLUserPass = nullptr;
  TGMW_DB_Open GMW_DB_Open = nullptr;
  TGMW_DB_Close GMW_DB_Close = nullptr;
  TGMW_DB_Read GMW_DB_Read = nullptr;
  TGMW_DB_Top GMW_DB_Top = nullptr;
  TGMW_DB_Skip GMW_DB_Skip = nullptr;
  TGMW_Execute GMW_Execute = nullptr;
  TGMW_NV_Create GMW_NV_Create = nullptr;
  TGMW_NV_Delete GMW_NV_Delete = nullptr;
  TGMW_NV_GetValue GMW_NV_GetValue = nullptr;
  TGMW_NV_SetValue GMW_NV_SetValue = nullptr;
  TGMW_LoadBDE GMW_LoadAPI = nullptr;
  TGMW_UnloadBDE GMW_UnloadAPI = nullptr;
};

// Reads one field of the current record of a library table into a text: a 101-byte buffer
// handed over with the size 100, the text up to its first zero byte, trimmed. Answers the
// library's result (above 0: the field was read).
int32_t GoldMineReadField(TGoldMineDLL& DLL, int32_t Table, const char* FieldName, std::string& Text);
