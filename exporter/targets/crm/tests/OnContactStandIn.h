#pragma once
// A SQLite database standing in for an OnContact SQL Server database (see
// CrmRecruitingSqlServerStandIn.h). The tables are those of data/oncontact/schema.sql.

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/targets/crm/tests/CrmRecruitingSqlServerStandIn.h"
#include "platform/ado/ado.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"

namespace oncontacttest {

using crmrecruitingtest::ProviderSettingKey;

// The folder of the test data (VELMORA_TEST_DATA) and this target's part of it.
inline std::string TestDataFolder() {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/oncontact/";
}

class TOnContactStandIn : public crmrecruitingtest::TSqlServerStandIn {
public:
  explicit TOnContactStandIn(testsupport::TOdbcTestEnvironment& Odbc, std::string DataSource = "OnContactStandIn")
      : TSqlServerStandIn(Odbc, std::move(DataSource)) {
    Execute(ReadFileToString(TestDataFolder() + "schema.sql"));
  }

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
};

}  // namespace oncontacttest
