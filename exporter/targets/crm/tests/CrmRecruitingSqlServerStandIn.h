#pragma once
// What the SQLite stand-ins of the OnContact and WinSearch SQL Server databases share. While one
// lives, the provider setting of the data-access layer maps "SQLOLEDB" to a data source named by
// the connection string's Initial Catalog, so the target connects with its own connection
// string, the database name being the data source.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/registry.h"

namespace crmrecruitingtest {

inline constexpr const char* ProviderSettingKey = "Software\\Velmora Technologies\\Database Providers\\SQLOLEDB";

class TSqlServerStandIn {
public:
  TSqlServerStandIn(testsupport::TOdbcTestEnvironment& Odbc, std::string DataSource)
      : FDataSource(std::move(DataSource)) {
    FFile = Odbc.AddSqliteDataSource(FDataSource);
    TRegistry reg;
    if (!reg.OpenKey(ProviderSettingKey, true)) throw std::runtime_error("the provider setting cannot be written");
    reg.WriteString("Kind", "Catalog DSN");
  }
  ~TSqlServerStandIn() {
    TRegistry reg;
    reg.DeleteKey(ProviderSettingKey);
  }
  TSqlServerStandIn(const TSqlServerStandIn&) = delete;
  TSqlServerStandIn& operator=(const TSqlServerStandIn&) = delete;

  // The data source, which is the database name the target connects to.
  const std::string& DataSource() const { return FDataSource; }
  const std::string& File() const { return FFile; }

  // The rows of a query, "|" between the columns, "-" for a null.
  std::vector<std::string> Rows(const std::string& Sql) const {
    return testsupport::AdoQueryRows(ConnectionString(), Sql);
  }

  std::string ConnectionString() const { return "Provider=MSDASQL.1;Data Source=" + FDataSource; }

private:
  std::string FDataSource;
  std::string FFile;
};

}  // namespace crmrecruitingtest
