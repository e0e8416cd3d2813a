#pragma once
// A stand-in for an REA database: a PostgreSQL server of the test's own with the database
// "rea9" built by data/rea/rea_standin.sql (schema dbo first on the search path), reached as
// REA's catalog "REA9": the provider setting of "SQLOLEDB" names the data source by its Initial
// Catalog and turns on the SystemUser and BracketedNames shims, so the target's statements run
// unchanged. The data source reads booleans as bits. The setting is removed again with the
// object.

#include <string>

#include <gtest/gtest.h>

#include "exporter/targets/recruiting/Tova_REA.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "testing/support/pgserver.h"

namespace reatest {

class TREAStandIn {
public:
  explicit TREAStandIn(testsupport::TOdbcTestEnvironment& odbc);
  ~TREAStandIn();
  TREAStandIn(const TREAStandIn&) = delete;
  TREAStandIn& operator=(const TREAStandIn&) = delete;

  // A login of the server; SYSTEM_USER answers its name.
  void AddLogin(const std::string& user, const std::string& password);
  // SQL as the owner of the schema; throws std::runtime_error.
  void Execute(const std::string& sql) const;
  // Rows of a query, one line each, columns joined by "|".
  std::string Query(const std::string& sql) const;
  // The login as the target's settings hold it.
  TREAConnectionSettings Settings(const std::string& user, const std::string& password) const;

  static std::string SchemaFile();
  testsupport::TPostgresServer& Server() { return server_; }

private:
  testsupport::TPostgresServer server_;
};

// The tests of a suite share one stand-in, with the ODBC set-up it is reached through: the
// suite's SetUpTestSuite calls StartStandIn and adds its logins, and the stand-in is freed
// after the suite's last test. Each suite (Self) has its own.
template <class Self>
class TREAStandInSuite : public ::testing::Test {
protected:
  static void StartStandIn() {
    odbc_ = new testsupport::TOdbcTestEnvironment();
    rea_ = new TREAStandIn(*odbc_);
  }
  static void TearDownTestSuite() {
    delete rea_;
    delete odbc_;
    rea_ = nullptr;
    odbc_ = nullptr;
  }

  static inline testsupport::TOdbcTestEnvironment* odbc_ = nullptr;
  static inline TREAStandIn* rea_ = nullptr;
};

}  // namespace reatest
