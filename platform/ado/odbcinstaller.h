#pragma once
// The ODBC installer's data-source call, in its Windows form: a request, a driver name and an
// attribute block of "keyword=value" strings, each ended by a NUL, the block ended by a further
// NUL. On unixODBC the data source is written to the user's (or, for the system requests, the
// machine's) odbc.ini through the installer library, without a driver's set-up library.

#include <functional>
#include <string>

namespace ado {

// The request numbers of the ODBC installer.
enum TOdbcInstallerRequest : int {
  odbcAddDsn = 1,
  odbcConfigDsn = 2,
  odbcRemoveDsn = 3,
  odbcAddSysDsn = 4,
  odbcConfigSysDsn = 5,
  odbcRemoveSysDsn = 6,
};

// False when the request is unknown, the attributes name no DSN, the driver is not installed
// (adding), the data source does not exist (configuring, removing), or the ini file cannot be
// written.
// The call goes to the installer in place, which is unixODBC's unless one was set below.
bool ConfigDataSource(int request, const std::string& driver, const std::string& attributes);

// unixODBC's installer itself, whatever installer is in place.
bool OdbcConfigDataSource(int request, const std::string& driver, const std::string& attributes);

// Another installer in place of unixODBC's (tests record the calls with it); an empty function
// puts unixODBC's back. Answers the installer that was in place before, empty for unixODBC's.
using TDataSourceInstaller =
    std::function<bool(int request, const std::string& driver, const std::string& attributes)>;
TDataSourceInstaller SetDataSourceInstaller(TDataSourceInstaller installer);

}  // namespace ado
