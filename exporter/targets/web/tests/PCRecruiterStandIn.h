#pragma once
// The desktop PCRecruiter database stood in by a SQLite file: no Access engine exists here, so
// the Jet provider name of the target's connection string is mapped to the SQLite ODBC driver
// through the data-access layer's provider setting while the object lives. The file holds the
// two tables with the columns the target writes; Company_Id is the database's own key.

#include <string>
#include <vector>

#include "platform/ado/testsupport/odbcTestEnvironment.h"

namespace pcrecruitertest {

// The tables as PCRecruiter's writer needs them, one statement each.
extern const char* const CompaniesTableSql;
extern const char* const CandidatesTableSql;

class TPCRecruiterStandIn {
public:
  TPCRecruiterStandIn();
  ~TPCRecruiterStandIn();
  TPCRecruiterStandIn(const TPCRecruiterStandIn&) = delete;
  TPCRecruiterStandIn& operator=(const TPCRecruiterStandIn&) = delete;

  // Maps the Jet provider to SQLite (undone when the object goes).
  void MapJetToSqlite();
  // A new database file in the scratch folder made by the statements (the two tables when none
  // are given); its path.
  std::string CreateDatabase(const std::string& Name, const std::vector<std::string>& Statements = {});
  // The rows of a query on the file: "|" between the columns, "-" for a null.
  std::vector<std::string> Rows(const std::string& Path, const std::string& Sql);
  const std::string& Folder() const { return FOdbc.Folder(); }

private:
  testsupport::TOdbcTestEnvironment FOdbc;
};

}  // namespace pcrecruitertest
