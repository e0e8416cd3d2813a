#pragma once
// A stand-in for a SalesLogix database: a PostgreSQL server of the test's own with one
// database that speaks enough of the SalesLogix dialect for the writer's statements, reached
// through an ODBC data source that the connection strings name as their Initial Catalog
// (the SLXOLEDB provider maps it so):
//   - the schema "sysdba" first on the search path, so "sysdba.CONTACT" and a bare "CONTACT"
//     name the same table (PostgreSQL folds both to lower case; the SLXOLEDB shims give the
//     column catalogue upper-case names again);
//   - text compared without regard to case, as the SalesLogix database's collation does: "=",
//     "<>", LIKE and NOT LIKE on varchar, char and text ignore case (operators of the sysdba
//     schema, found before PostgreSQL's own), while varchar(n) and char(n) keep their declared
//     lengths for the column catalogue;
//   - isnull(value, replacement) for values of any type;
//   - the key function slx_dbids(table, count): keys of 12 characters, the table's initial, "VLMRA"
//     and a number of 6 digits from one sequence, so that no two keys are the same; count keys
//     are reserved and the first is returned.
// The tables themselves are the test's: create them with Execute (as the owner of the schema;
// every login may read and write them).

#include <memory>
#include <string>

#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "testing/support/pgserver.h"

namespace testsupport {

class TSlxStandIn {
public:
  // Starts the server, creates the database "saleslogix" with the dialect, and adds the data
  // source to the test's ODBC set-up.
  explicit TSlxStandIn(TOdbcTestEnvironment& odbc, std::string dataSource = "SLXSTANDIN");
  ~TSlxStandIn();
  TSlxStandIn(const TSlxStandIn&) = delete;
  TSlxStandIn& operator=(const TSlxStandIn&) = delete;

  // A login of the database, as a SalesLogix user name and password.
  void AddLogin(const std::string& user, const std::string& password);
  // SQL run as the schema's owner (several statements allowed); throws std::runtime_error.
  void Execute(const std::string& sql) const;
  // Rows of a query, one line each, columns joined by "|".
  std::string Query(const std::string& sql) const;

  const std::string& DataSource() const { return dataSource_; }
  static constexpr const char* Database() { return "saleslogix"; }
  // A connection string as the SalesLogix writer builds one for this database.
  std::string ConnectionString(const std::string& user, const std::string& password) const;
  TPostgresServer& Server() { return server_; }

  // The SQL that gives a PostgreSQL database the dialect (run by the constructor).
  static const char* DialectSql();
  // The tables of the SalesLogix users, their security and the plug-ins (SECCODE, USERINFO,
  // USERSECURITY, PLUGIN, ADHOCGROUP), for tests that create them; empty.
  static const char* UserTablesSql();

private:
  std::string dataSource_;
  TPostgresServer server_;
};

// A stand-in a whole test suite shares, with the ODBC set-up it needs: Start in SetUpTestSuite
// (one login, then the suite's tables), Stop in TearDownTestSuite.
class TSuiteSlxStandIn {
public:
  TSlxStandIn* Start(const std::string& user, const std::string& password, const std::string& sql) {
    odbc_ = std::make_unique<TOdbcTestEnvironment>();
    slx_ = std::make_unique<TSlxStandIn>(*odbc_);
    slx_->AddLogin(user, password);
    slx_->Execute(sql);
    return slx_.get();
  }
  void Stop() {
    slx_.reset();
    odbc_.reset();
  }

private:
  std::unique_ptr<TOdbcTestEnvironment> odbc_;
  std::unique_ptr<TSlxStandIn> slx_;
};

}  // namespace testsupport
