#pragma once
// Test ground for the Tamrin target: a Tamrin data folder with its tables SEARCH and JOB made
// by the test, Tamrin's registry entries in the scratch registry, plain SQL on the table files,
// and a listener standing in for a running Tamrin on its refresh socket.

#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exporter/targets/recruiting/Tova_Tamrin.h"
#include "exporter/targets/recruiting/Tova_VelmoraProducts.h"
#include "platform/exception.h"
#include "platform/localdb/localdb.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace tamrintest {

inline constexpr char SearchFieldList[] =
    "DBID,AUTOINC,0,0;CAT_ID,INTEGER,0,0;PARENT_ID,INTEGER,0,0;LABEL,CHARACTER,120,0;SEARCH_TYPE,SHORTINT,0,0;"
    "KEYWORDS_IN_TITLE,LOGICAL,0,0;RESULTS_TS,TIMESTAMP,0,0;RESULTS_ALL,INTEGER,0,0;RESULTS_NEW,INTEGER,0,0;"
    "CITY,CHARACTER,60,0;STATE,CHARACTER,30,0;KEYWORDS,MEMO,0,0;RESULTS_RUNS,INTEGER,0,0;"
    "RESULTS_TS_FIRST,TIMESTAMP,0,0;FILTER_RECRUITERS,LOGICAL,0,0;";

inline constexpr char JobFieldList[] =
    "DBID,AUTOINC,0,0;SEARCH_ID,INTEGER,0,0;SOURCE,CHARACTER,60,0;FOUND,TIMESTAMP,0,0;POSTED,DATE,0,0;"
    "LABEL,CHARACTER,200,0;URL,MEMO,0,0;KEYWORD_IN_TITLE,LOGICAL,0,0;KEYWORDS,MEMO,0,0;COMPANY,CHARACTER,120,0;"
    "CITY,CHARACTER,60,0;STATE,CHARACTER,30,0;URL0,MEMO,0,0;DATA,MEMO,0,0;COMPENSATION,CHARACTER,60,0;"
    "JOB_TYPE,CHARACTER,60,0;INDUSTRY,CHARACTER,60,0;PHONE,CHARACTER,40,0;FAX,CHARACTER,40,0;"
    "EMAIL,CHARACTER,80,0;CONTACT,CHARACTER,80,0;ZIP,CHARACTER,20,0;ADDRESS,CHARACTER,120,0;WWW,CHARACTER,120,0;"
    "COMPANY_ID,INTEGER,0,0;COMPANY_TYPE_ID,INTEGER,0,0;RECRUITER_ID,INTEGER,0,0;RECRUITER,CHARACTER,80,0;"
    "SEARCH_SCOPE,INTEGER,0,0;DELETED,LOGICAL,0,0;GUID,CHARACTER,40,0;";

inline void CreateTable(const std::string& Folder, const std::string& Name, const std::string& Fields) {
  localdb::AdsCreateTable(Folder + "/" + Name, "", localdb::ADS_ADT, localdb::ADS_ANSI,
                          localdb::ADS_PROPRIETARY_LOCKING, localdb::ADS_IGNORERIGHTS, 512, Fields);
}

// SEARCH.adt and JOB.adt in the folder (JobFile names the JOB file, letter case as given).
inline void CreateTamrinTables(const std::string& Folder, const std::string& JobFile = "JOB") {
  CreateTable(Folder, "SEARCH", SearchFieldList);
  CreateTable(Folder, JobFile, JobFieldList);
}

// The folder's SEARCH table opened in Table, with a unique index on LABEL added: from then on a
// row whose label is there already is refused.
inline void OpenSearchWithUniqueLabels(localdb::TAdsTable& Table, const std::string& Folder) {
  Table.DatabaseName = Folder;
  Table.TableName = "SEARCH";
  Table.Open();
  Table.AddIndex("", "LABEL", "LABEL", localdb::ADS_UNIQUE);
}

// Statements on a table file, as another program would run them; the data table inside the
// file has the table's name.
inline void Sql(const std::string& File, const std::string& Statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, Statements.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << Statements;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The rows of a query, each as its columns joined by "|" (NULL as "~").
inline std::vector<std::string> Rows(const std::string& File, const std::string& Query) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << File;
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, Query.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << Query;
    sqlite3_close(db);
    return out;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      if (i) row += "|";
      const unsigned char* text = sqlite3_column_text(st, i);
      row += text ? reinterpret_cast<const char*>(text) : "~";
    }
    out.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Tamrin's registry entries: the machine key when Installed, the user's key with "DataUser"
// when DataUser is given. Removed again by Forget.
inline void RegisterTamrin(bool Installed, const std::string* DataUser) {
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  machine.DeleteKey(TamrinMachineKey);
  if (Installed) {
    ASSERT_TRUE(machine.OpenKey(TamrinMachineKey, true));
  }
  TRegistry user;
  user.DeleteKey(TamrinUserKey);
  if (DataUser) {
    ASSERT_TRUE(user.OpenKey(TamrinUserKey, true));
    user.WriteString(TamrinDataFolderValue, *DataUser);
  }
}
inline void RegisterTamrin(const std::string& DataUser) { RegisterTamrin(true, &DataUser); }
inline void ForgetTamrin() { RegisterTamrin(false, nullptr); }

// A datagram socket bound where the product listens for its refresh message.
class TRefreshListener {
public:
  explicit TRefreshListener(const std::string& MappingName = TamrinNotifyMappingName) {
    Path = ProductNotifySocketPath(MappingName);
    unlink(Path.c_str());
    FSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Path.c_str(), sizeof address.sun_path - 1);
    Bound = !Path.empty() && FSocket >= 0 &&
            bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TRefreshListener() {
    if (FSocket >= 0) close(FSocket);
    if (Bound) unlink(Path.c_str());
  }
  TRefreshListener(const TRefreshListener&) = delete;
  TRefreshListener& operator=(const TRefreshListener&) = delete;

  // The messages that arrived before a marker this listener sends itself now, each as
  // "message,wParam,lParam" (a datagram of another size as "?N"); the marker is the last datagram
  // queued, so whatever was sent before it is in the queue by then.
  std::vector<std::string> Received() {
    std::vector<std::string> out;
    const int marker = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Path.c_str(), sizeof address.sun_path - 1);
    const char end[] = "end";
    sendto(marker, end, 3, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(marker);
    while (true) {
      pollfd p{FSocket, POLLIN, 0};
      if (poll(&p, 1, 30000) != 1) {
        ADD_FAILURE() << "the marker never arrived";
        return out;
      }
      unsigned char buffer[64];
      const ssize_t n = recv(FSocket, buffer, sizeof buffer, 0);
      if (n == 3 && std::memcmp(buffer, end, 3) == 0) return out;
      if (n != 12) {
        out.push_back("?" + std::to_string(n));
        continue;
      }
      auto value = [&](int i) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = (v << 8) | buffer[i * 4 + b];
        return std::to_string(static_cast<int32_t>(v));
      };
      out.push_back(value(0) + "," + value(1) + "," + value(2));
    }
  }

  std::string Path;
  bool Bound = false;

private:
  int FSocket = -1;
};

// A test folder standing in for the user's runtime folder, so that the refresh socket lives in
// it and in no real one.
class TRuntimeFolder {
public:
  ostest::TempDir Dir;
  ostest::ScopedEnv Env{"XDG_RUNTIME_DIR", Dir.path()};
};

// The message of the Exception Call raised; "(none)" when it raised none.
inline std::string MessageOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "(none)";
}

}  // namespace tamrintest
