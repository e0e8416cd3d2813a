#pragma once
// The ODBC set-up of one test, with no need of root: a folder with an odbcinst.ini that names
// the installed drivers, and an odbc.ini of the test's data sources. ODBCSYSINI, ODBCINSTINI
// and ODBCINI point the driver manager there while the object lives, so the machine's own
// /etc/odbcinst.ini, /etc/odbc.ini and ~/.odbc.ini are never read or written.
//
// Drivers, by the names the tests use:
//   "SQLite3"             libsqlite3odbc.so (Debian libsqliteodbc)
//   "PostgreSQL ANSI"     psqlodbca.so      (Debian odbc-postgresql)
//   "PostgreSQL Unicode"  psqlodbcw.so
//   "FreeTDS"             libtdsodbc.so     (Debian tdsodbc)
// A driver whose library is not installed is left out.

#include <string>
#include <utility>
#include <vector>

#include "testing/support/os_test_helpers.h"
#include "testing/support/pgserver.h"
#include "testing/support/rawhttpserver.h"

namespace testsupport {

class TOdbcTestEnvironment {
public:
  using TAttributes = std::vector<std::pair<std::string, std::string>>;

  TOdbcTestEnvironment();
  ~TOdbcTestEnvironment();
  TOdbcTestEnvironment(const TOdbcTestEnvironment&) = delete;
  TOdbcTestEnvironment& operator=(const TOdbcTestEnvironment&) = delete;

  const std::string& Folder() const { return dir_.path(); }
  // The user data sources file (ODBCINI).
  std::string DataSourcesFile() const { return dir_ / "odbc.ini"; }

  // Appends a data source to the data sources file, through unixODBC's installer even while a
  // test has another installer in place.
  void AddDataSource(const std::string& name, const std::string& driver, const TAttributes& attributes);
  // A driver entry under the name, for the installed driver library file ("libsqlite3odbc.so"):
  // a product's own driver name that the code under test asks for, served by a driver that is
  // here. The entry stays in the drivers file of the process (see DriverFolder) until it ends.
  // Throws when the library is not installed or the entry cannot be written.
  void AddDriver(const std::string& name, const std::string& libraryFile);
  // A data source on a new SQLite database file in the folder; returns the file's path.
  std::string AddSqliteDataSource(const std::string& name);
  // A data source on a database of the server; the login comes with the connection string.
  void AddPostgresDataSource(const std::string& name, const TPostgresServer& server, const std::string& database);

  // A data source of the PostgreSQL driver on a loopback port that takes the connection and never
  // answers, as a database server that hangs after the connect: a login to it waits for the
  // connection's time-out. The port stays open while the environment lives.
  void AddSilentDataSource(const std::string& name);

  // The full path of an installed driver library ("psqlodbca.so"); empty when it is missing.
  static std::string DriverLibrary(const std::string& file);

private:
  TRawHttpServer silent_;
  bool silentStarted_ = false;
  ostest::TempDir dir_;
  ostest::ScopedEnv sysIni_;
  ostest::ScopedEnv instIni_;
  ostest::ScopedEnv userIni_;
};

}  // namespace testsupport
