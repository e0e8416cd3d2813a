#pragma once
// OLE DB enumerators in place of the ones a Windows machine registers: an enumerator answers
// its sources rowset, the rows of the data sources (and further enumerators) it can see, with
// the columns of OLE DB's ISourcesRowset:
//   SOURCES_NAME, SOURCES_PARSENAME, SOURCES_DESCRIPTION, SOURCES_TYPE, SOURCES_ISPARENT.
//
// Which enumerator a ProgID names, first match wins (names without regard to case):
//   1. an enumerator registered in this process with RegisterEnumerator (tests plug in fakes);
//   2. the built-in table: "SQLOLEDB Enumerator", the SQL Server instances that answer the
//      SQL Server Resolution Protocol (below).
// Anything else fails as creating an unregistered class does (REGDB_E_CLASSNOTREG).
//
// The SQL Server enumerator sends one CLNT_BCAST_EX request (the byte 0x02) over UDP and
// collects the SVR_RESP answers (0x05, a 16-bit little-endian length, then "key;value;" pairs,
// each instance ending with ";;") that arrive within a window of 250 ms, well inside the
// shortest time-out its callers wait. Each instance is one row of type 1 (a data source),
// named "HOST" for the default instance (MSSQLSERVER) and "HOST\INSTANCE" for a named one, in
// the order of the answers, duplicates kept. Where the request goes is an installation
// setting, under HKEY_LOCAL_MACHINE "Software\Velmora Technologies\SQL Server Resolution":
//   "Address"  the IPv4 address (default 255.255.255.255, the limited broadcast address);
//   "Port"     the UDP port (default 1434, the SQL Server Browser's).
// A malformed answer is skipped; at most 4096 instances are taken.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/provider.h"

namespace ado {

// OLE DB's SOURCES_TYPE values.
enum SourceTypeEnum : int32_t {
  DBSOURCETYPE_DATASOURCE = 1,  // a data source (DBSOURCETYPE_DATASOURCE_TDP)
  DBSOURCETYPE_ENUMERATOR = 2,
  DBSOURCETYPE_DATASOURCE_MDP = 3,
  DBSOURCETYPE_BINDER = 4,
};

struct TSourceRow {
  std::string Name;
  std::string ParseName;
  std::string Description;
  int32_t Type = DBSOURCETYPE_DATASOURCE;
  bool IsParent = false;
};

// The rows as a sources rowset, with the columns above.
TRowSet SourcesRowset(const std::vector<TSourceRow>& rows);

class TSourcesEnumerator {
public:
  virtual ~TSourcesEnumerator() = default;
  // Raises what the enumeration fails with.
  virtual TRowSet GetSourcesRowset() = 0;
};

// In-process enumerators, before the built-in table. Safe to call from any thread.
void RegisterEnumerator(const std::string& progID, std::shared_ptr<TSourcesEnumerator> enumerator);
void UnregisterEnumerator(const std::string& progID);

// The enumerator the ProgID names; raises EOleSysError "Class not registered"
// (REGDB_E_CLASSNOTREG) for an unknown one.
std::shared_ptr<TSourcesEnumerator> CreateEnumerator(const std::string& progID);

// The SQL Server Resolution Protocol enumerator, with the address of the setting.
class TSqlServerResolutionEnumerator : public TSourcesEnumerator {
public:
  TRowSet GetSourcesRowset() override;

  // The instances of one SVR_RESP datagram: "HOST" or "HOST\INSTANCE" each; none when the
  // datagram is malformed.
  static std::vector<std::string> ParseResponse(std::string_view datagram);
  // How long answers are collected.
  static constexpr std::chrono::milliseconds Window{250};
};

}  // namespace ado
