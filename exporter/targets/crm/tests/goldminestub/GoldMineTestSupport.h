#pragma once
// What the GoldMine tests share: a fake GoldMine with tables of rows, the stand-in library
// copied into a test's system directory with the fake installed, and small dBase tables made
// with shapelib for the local databases.

#include <shapefil.h>
#include <sys/stat.h>
#include <utime.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GoldMineFake.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/dynlib.h"

namespace goldmine_test {

using TRow = std::map<std::string, std::string>;

// A GoldMine whose tables are lists of rows; it logs in when the login's code is not negative
// and counts the calls. Every member may be called from any thread.
class TTableFake : public IGoldMineFake {
public:
  int32_t LoginCode = 1;
  int32_t SQLAnswer = 1;
  std::map<std::string, std::vector<TRow>> Tables;  // by upper-cased name
  std::atomic<int> LoadAPICalls{0}, LoadBDECalls{0}, UnloadAPICalls{0}, UnloadBDECalls{0}, SQLCalls{0}, InFlight{0};
  std::string LastSysDir, LastGoldDir, LastCommonDir, LastUser, LastPassword, LastSQLUser, LastSQLPassword;
  // While set, a login waits until Release (after calling WhileHanging, when set).
  bool Hang = false;
  std::function<void()> WhileHanging;

  void Release() {
    std::lock_guard lock(FLock);
    Hang = false;
    FReleased.notify_all();
  }
  // Waits until no call is running any more, at most 30 s.
  bool WaitIdle() {
    for (int i = 0; i < 3000 && InFlight.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return InFlight.load() == 0;
  }

  int32_t LoadBDE(const char* s, const char* g, const char* c, const char* u, const char* p) override {
    ++LoadBDECalls;
    return Login(s, g, c, u, p);
  }
  void UnloadBDE() override { ++UnloadBDECalls; }
  int32_t LoadAPI(const char* s, const char* g, const char* c, const char* u, const char* p) override {
    ++LoadAPICalls;
    return Login(s, g, c, u, p);
  }
  void UnloadAPI() override { ++UnloadAPICalls; }
  int32_t SetSQLUserPass(const char* u, const char* p) override {
    ++SQLCalls;
    std::lock_guard lock(FLock);
    LastSQLUser = u;
    LastSQLPassword = p;
    return SQLAnswer;
  }
  int32_t DB_Open(const char* t) override {
    std::lock_guard lock(FLock);
    std::string name = Upper(t);
    if (!Tables.count(name)) return 0;
    const int32_t handle = ++FNextHandle;
    FCursors[handle] = {name, 0};
    return handle;
  }
  void DB_Close(int32_t t) override {
    std::lock_guard lock(FLock);
    FCursors.erase(t);
  }
  int32_t DB_Read(int32_t t, const char* n, char* b, int32_t s) override {
    std::lock_guard lock(FLock);
    const TRow* row = Current(t);
    if (!row) return 0;
    auto it = row->find(n);
    if (it == row->end()) return 0;
    std::strncpy(b, it->second.c_str(), static_cast<size_t>(s));
    return static_cast<int32_t>(it->second.size()) + 1;
  }
  int32_t DB_Top(int32_t t) override {
    std::lock_guard lock(FLock);
    auto c = FCursors.find(t);
    if (c == FCursors.end()) return 0;
    c->second.second = 0;
    return Tables[c->second.first].empty() ? 0 : 1;
  }
  int32_t DB_Skip(int32_t t, int32_t n) override {
    std::lock_guard lock(FLock);
    auto c = FCursors.find(t);
    if (c == FCursors.end()) return 0;
    c->second.second += n;
    return c->second.second < Tables[c->second.first].size() ? 1 : 0;
  }
  int32_t Execute(const char*, int32_t) override { return 0; }
  int32_t NV_Create() override { return 0; }
  void NV_Delete(int32_t) override {}
  const char* NV_GetValue(int32_t, const char*, const char* d) override { return d; }
  int32_t NV_SetValue(int32_t, const char*, const char*) override { return 0; }

private:
  static std::string Upper(const char* s) {
    std::string u(s);
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u;
  }
  const TRow* Current(int32_t t) {
    auto c = FCursors.find(t);
    if (c == FCursors.end()) return nullptr;
    const auto& rows = Tables[c->second.first];
    return c->second.second < rows.size() ? &rows[c->second.second] : nullptr;
  }
  int32_t Login(const char* s, const char* g, const char* c, const char* u, const char* p) {
    ++InFlight;
    std::function<void()> whileHanging;
    {
      std::lock_guard lock(FLock);
      LastSysDir = s;
      LastGoldDir = g;
      LastCommonDir = c;
      LastUser = u;
      LastPassword = p;
      if (Hang) whileHanging = WhileHanging;
    }
    if (whileHanging) whileHanging();
    {
      std::unique_lock lock(FLock);
      FReleased.wait(lock, [this] { return !Hang; });
    }
    --InFlight;
    return LoginCode;
  }

  std::mutex FLock;
  std::condition_variable FReleased;
  int32_t FNextHandle = 0;
  std::map<int32_t, std::pair<std::string, size_t>> FCursors;
};

// A copy of a stand-in library in a folder, under the file name given, with a fake installed.
// The test's own load keeps the copy's image, and with it the fake, in place.
class TInstalledStub {
public:
  TInstalledStub(const std::string& Stub, const std::string& Folder, const std::string& FileName,
                 IGoldMineFake* Fake = nullptr) {
    Path = Folder + "/" + FileName;
    std::filesystem::copy_file(Stub, Path, std::filesystem::copy_options::overwrite_existing);
    Module = dynlib::LoadLibrary(Path);
    if (Module && Fake) Install(Fake);
  }
  ~TInstalledStub() {
    if (Module) {
      Install(nullptr);
      dynlib::FreeLibrary(Module);
    }
  }
  TInstalledStub(const TInstalledStub&) = delete;
  TInstalledStub& operator=(const TInstalledStub&) = delete;
  void Install(IGoldMineFake* Fake) {
    if (auto install = reinterpret_cast<TGMStub_Install>(dynlib::GetProcAddress(Module, "GMStub_Install")))
      install(Fake);
  }
  std::string Path;
  dynlib::ModuleHandle Module = nullptr;
};

// The number a loaded stand-in was built with; -1 for another library.
inline int StubMarker(dynlib::ModuleHandle Module) {
  auto marker = reinterpret_cast<TGMStub_Marker>(dynlib::GetProcAddress(Module, "GMStub_Marker"));
  return marker ? marker() : -1;
}

// A dBase III table of character fields (name and width) with the rows given.
inline void MakeDbf(const std::string& Path, const std::vector<std::pair<std::string, int>>& Fields,
                    const std::vector<std::vector<std::string>>& Rows) {
  DBFHandle h = DBFCreate(Path.c_str());
  if (!h) throw std::runtime_error("cannot create " + Path);
  for (const auto& [name, width] : Fields) DBFAddField(h, name.c_str(), FTString, width, 0);
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t f = 0; f < Rows[r].size(); ++f)
      DBFWriteStringAttribute(h, static_cast<int>(r), static_cast<int>(f), Rows[r][f].c_str());
  DBFClose(h);
}

// "spfiles.dbf" of a database directory: DIRNAME, DIRPATH and DRIVER of each contact set.
inline void MakeSPFiles(const std::string& Path, const std::vector<std::vector<std::string>>& Rows) {
  MakeDbf(Path, {{"DIRNAME", 20}, {"DIRPATH", 100}, {"DRIVER", 10}}, Rows);
}

// "contudef.dbf" of a contact set: FIELD_NAME, DBFNAME, LOCALLABEL and FIELDDESC of each field.
inline void MakeContUDef(const std::string& Path, const std::vector<std::vector<std::string>>& Rows) {
  MakeDbf(Path, {{"FIELD_NAME", 10}, {"DBFNAME", 10}, {"LOCALLABEL", 20}, {"FIELDDESC", 30}}, Rows);
}

inline void WriteText(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// Sets a file's modification time, in seconds since the epoch.
inline void SetFileTime(const std::string& Path, long long Seconds) {
  struct utimbuf t {};
  t.actime = static_cast<time_t>(Seconds);
  t.modtime = static_cast<time_t>(Seconds);
  utime(Path.c_str(), &t);
}

// The message of the E that Call raised; "" when it raised none. Anything else goes on.
template <class E = ETovaConnector>
std::string ErrorOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const E& e) {
    return e.Message;
  }
  return "";
}

}  // namespace goldmine_test
