#pragma once
// A SQLite database standing in for an OnContact SQL Server database. The provider setting of
// the data-access layer maps "SQLOLEDB" to a data source named by the connection string's
// Initial Catalog, so the target connects with its own connection string, the database name
// being the data source. The tables are those of data/oncontact/schema.sql.

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/base/codecs/zanStreamUtils.h"
#include "platform/ado/ado.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/registry.h"

namespace oncontacttest {

inline constexpr const char* ProviderSettingKey = "Software\\Velmora Technologies\\Database Providers\\SQLOLEDB";

// The folder of the test data (VELMORA_TEST_DATA) and this target's part of it.
inline std::string TestDataFolder() {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/oncontact/";
}

class TOnContactStandIn {
public:
  explicit TOnContactStandIn(testsupport::TOdbcTestEnvironment& Odbc, std::string DataSource = "OnContactStandIn")
      : FDataSource(std::move(DataSource)) {
    FFile = Odbc.AddSqliteDataSource(FDataSource);
    TRegistry reg;
    if (!reg.OpenKey(ProviderSettingKey, true)) throw std::runtime_error("the provider setting cannot be written");
    reg.WriteString("Kind", "Catalog DSN");
    Execute(ReadFileToString(TestDataFolder() + "schema.sql"));
  }
  ~TOnContactStandIn() {
    TRegistry reg;
    reg.DeleteKey(ProviderSettingKey);
  }
  TOnContactStandIn(const TOnContactStandIn&) = delete;
  TOnContactStandIn& operator=(const TOnContactStandIn&) = delete;

  // The data source, which is the database name the target connects to.
  const std::string& DataSource() const { return FDataSource; }
  const std::string& File() const { return FFile; }

  // Runs statements, each ending with ";" at the end of a line; lines starting with "--" are
  // left out.
  void Execute(const std::string& Sql) const {
    ado::Connection c;
    c.Open(ConnectionString());
    std::string statement;
    size_t start = 0;
    while (start < Sql.size()) {
      size_t end = Sql.find('\n', start);
      if (end == std::string::npos) end = Sql.size();
      std::string line = Sql.substr(start, end - start);
      start = end + 1;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      const size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
      statement += line + "\n";
      if (line.back() == ';') {
        statement.erase(statement.size() - 2);
        c.Execute(statement, nullptr, ado::adCmdText | ado::adExecuteNoRecords);
        statement.clear();
      }
    }
    if (statement.find_first_not_of(" \n") != std::string::npos)
      c.Execute(statement, nullptr, ado::adCmdText | ado::adExecuteNoRecords);
    c.Close();
  }

  // The rows of a query, "|" between the columns, "-" for a null.
  std::vector<std::string> Rows(const std::string& Sql) const {
    return testsupport::AdoQueryRows(ConnectionString(), Sql);
  }

  std::string ConnectionString() const { return "Provider=MSDASQL.1;Data Source=" + FDataSource; }

private:
  std::string FDataSource;
  std::string FFile;
};

}  // namespace oncontacttest
