#pragma once
// What stands behind a connection: a provider opens sessions, a session runs statements and
// answers schema questions. The ODBC provider (unixODBC) serves the OLE DB provider names the
// system's connection strings use; tests register the recording fake (fakeprovider.h) or a
// provider of their own under a name of their choosing.
//
// Which provider serves a "Provider" name, first match wins (names without regard to case):
//   1. a provider registered in this process with RegisterProvider;
//   2. a setting under "Software\Velmora Technologies\Database Providers\<name>" in
//      HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE, with the string values
//        "Kind"   "ODBC" (Data Source names a data source; Extended Properties are passed on),
//                 "SQL Server" (Data Source is a server, "host", "host\instance" or "host,port";
//                 Initial Catalog its database; Integrated Security asks for a trusted login),
//                 "Catalog DSN" (Initial Catalog names a data source) or
//                 "File" (Data Source is the database file);
//        "Driver" the ODBC driver's name (odbcinst.ini) where the kind needs one;
//        "Shims"  a comma-separated list of the dialect shims below;
//   3. the built-in table: MSDASQL (ODBC); SQLOLEDB, SQLNCLI, SQLNCLI10, SQLNCLI11, MSOLEDBSQL
//      (SQL Server on the FreeTDS driver); SLXOLEDB (Catalog DSN with both shims). A version
//      suffix (".1") is ignored. An empty Provider means MSDASQL, as in ADO.
// Anything else fails as ADO does for a missing provider (adErrProviderNotFound).
//
// Shims, the least a stand-in database needs to answer statements written for another:
//   "BareCalls"        a statement that is only a function call, "name(args)", runs as
//                      "SELECT name(args)" (a provider's bare key request);
//   "UpperCaseCatalog" the names in schema rowsets (schemas, tables, columns) are upper-cased,
//                      as a database that folds names to lower case would not give them;
//   "SystemUser"       the word SYSTEM_USER outside quotes is read as SESSION_USER, for a
//                      database that knows only the latter;
//   "BracketedNames"   names in brackets outside quotes, "[name]", are sent as quoted names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/connstring.h"
#include "platform/ado/types.h"
#include "platform/automation/oleerror.h"
#include "platform/automation/variant.h"

namespace ado {

struct TColumnInfo {
  std::string Name;
  DataTypeEnum Type = adEmpty;
  int32_t DefinedSize = 0;  // characters of text, bytes of binary data, the size of fixed types
  uint8_t Precision = 0;
  int8_t NumericScale = 0;
  bool Nullable = true;
};

struct TRowSet {
  std::vector<TColumnInfo> Columns;
  std::vector<std::vector<Variant>> Rows;
};

struct TStatementResult {
  bool HasRows = false;  // the statement produced a row set (perhaps of no rows)
  TRowSet Rows;
  int64_t RecordsAffected = -1;  // -1 when the statement changes no rows
};

// One parameter as the command hands it on: what the caller created and appended.
struct TParameterValue {
  std::string Name;
  DataTypeEnum Type = adEmpty;
  ParameterDirectionEnum Direction = adParamInput;
  int32_t Size = 0;
  Variant Value;
  uint8_t Precision = 0;
  uint8_t NumericScale = 0;
};

// One diagnostic of the database or driver, as the Errors collection keeps it.
struct TProviderError {
  int32_t Number = E_FAIL_HRESULT;
  std::string Description;
  std::string SQLState;
  int32_t NativeError = 0;
  std::string Source;
};

// Raised by sessions and providers for what the database reports; the connection puts the
// errors in its Errors collection and raises the first as an EOleException.
class EProviderError : public std::exception {
public:
  explicit EProviderError(std::vector<TProviderError> errors) : Errors(std::move(errors)) {}
  const char* what() const noexcept override {
    return Errors.empty() ? "provider error" : Errors.front().Description.c_str();
  }
  std::vector<TProviderError> Errors;
};

class TProviderSession {
public:
  virtual ~TProviderSession() = default;
  // Runs one statement with its parameters (one per "?" marker, in marker order).
  virtual TStatementResult Execute(const std::string& text, const std::vector<TParameterValue>& parameters) = 0;
  // A schema rowset with the OLE DB columns of the schema (see Connection::OpenSchema).
  virtual TRowSet OpenSchema(SchemaEnum schema) = 0;
  // The columns of the table's primary key, in key order; empty when it has none or the
  // provider cannot tell.
  virtual std::vector<std::string> PrimaryKeyColumns(const std::string& table) = 0;
  // The identifier in the quotes the database uses.
  virtual std::string QuoteIdentifier(const std::string& name) const = 0;
  virtual void Close() = 0;
};

struct TConnectOptions {
  int32_t ConnectionTimeout = 15;  // seconds, 0 = none
  int32_t CommandTimeout = 30;
};

class TProvider {
public:
  virtual ~TProvider() = default;
  // A session for the connection string's properties (the provider name is already resolved).
  virtual std::unique_ptr<TProviderSession> Connect(const TConnectionString& properties,
                                                    const TConnectOptions& options) = 0;
  // A new, empty database where the properties point (the catalog's Create, adox.h). The base
  // raises adErrFeatureNotAvailable; the ODBC provider creates the file of the "File" kind.
  virtual void CreateDatabase(const TConnectionString& properties, const TConnectOptions& options);
};

// In-process providers, before the settings and the built-in table.
void RegisterProvider(const std::string& name, std::shared_ptr<TProvider> provider);
void UnregisterProvider(const std::string& name);

// The provider that serves the name (see above); raises adErrProviderNotFound.
std::shared_ptr<TProvider> FindProvider(const std::string& name);

}  // namespace ado
