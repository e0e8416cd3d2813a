#pragma once
// The GoldMine a test plays behind the stand-in API library: the library exports every entry
// point GoldMine's has and forwards the calls the exporter makes to the fake that the test
// installs through the library's one extra entry point, GMStub_Install. Without a fake every
// call fails (a login answers -8, a table does not open).

#include <cstdint>

class IGoldMineFake {
public:
  virtual ~IGoldMineFake() = default;
  virtual int32_t LoadBDE(const char* SysDir, const char* GoldDir, const char* CommonDir, const char* UserName,
                          const char* Password) = 0;
  virtual void UnloadBDE() = 0;
  virtual int32_t LoadAPI(const char* SysDir, const char* GoldDir, const char* CommonDir, const char* UserName,
                          const char* Password) = 0;
  virtual void UnloadAPI() = 0;
  virtual int32_t SetSQLUserPass(const char* UserName, const char* Password) = 0;
  virtual int32_t DB_Open(const char* TableName) = 0;
  virtual void DB_Close(int32_t Table) = 0;
  virtual int32_t DB_Read(int32_t Table, const char* FieldName, char* Buffer, int32_t Size) = 0;
  virtual int32_t DB_Top(int32_t Table) = 0;
  virtual int32_t DB_Skip(int32_t Table, int32_t Count) = 0;
  virtual int32_t Execute(const char* FunctionName, int32_t NameValues) = 0;
  virtual int32_t NV_Create() = 0;
  virtual void NV_Delete(int32_t NameValues) = 0;
  virtual const char* NV_GetValue(int32_t NameValues, const char* Name, const char* Default) = 0;
  virtual int32_t NV_SetValue(int32_t NameValues, const char* Name, const char* Value) = 0;
};

// The stand-in library's own entry points.
using TGMStub_Install = void (*)(IGoldMineFake* Fake);
// The number the library was built with, to tell one copy from another.
using TGMStub_Marker = int32_t (*)();
