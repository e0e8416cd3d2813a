#include "platform/ado/testsupport/odbcTestEnvironment.h"

#include <glob.h>
#include <odbcinst.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/ado/odbcinstaller.h"

namespace testsupport {

namespace {

// Where Debian puts the ODBC drivers: the multiarch folder, then the older places.
const char* const kDriverFolders[] = {"/usr/lib/*-linux-gnu/odbc/", "/usr/lib/odbc/", "/usr/lib64/odbc/",
                                      "/usr/lib/*-linux-gnu/", "/usr/lib64/"};

}  // namespace

std::string TOdbcTestEnvironment::DriverLibrary(const std::string& file) {
  for (const char* folder : kDriverFolders) {
    glob_t g{};
    std::string found;
    if (glob((std::string(folder) + file).c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0) found = g.gl_pathv[0];
    globfree(&g);
    if (!found.empty()) return found;
  }
  return "";
}

namespace {

// The driver manager reads ODBCSYSINI once per process and keeps the folder, so every test
// environment of a process shares one folder of drivers; only the data sources are each test's.
const std::string& DriverFolder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/velmora-odbc-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("no folder for the ODBC drivers");
    const std::string dir = tmpl;
    std::ofstream inst(dir + "/odbcinst.ini");
    const std::pair<const char*, const char*> drivers[] = {{"SQLite3", "libsqlite3odbc.so"},
                                                           {"PostgreSQL ANSI", "psqlodbca.so"},
                                                           {"PostgreSQL Unicode", "psqlodbcw.so"},
                                                           {"FreeTDS", "libtdsodbc.so"}};
    for (const auto& [name, file] : drivers) {
      const std::string path = TOdbcTestEnvironment::DriverLibrary(file);
      if (path.empty()) continue;
      // No driver logs: a communication log would hold statements and connection details.
      inst << "[" << name << "]\nDriver=" << path << "\nCommLog=0\nDebug=0\nUsageCount=1\n\n";
    }
    std::ofstream(dir + "/odbc.ini").flush();
    static const std::string removeAtExit = dir;
    std::atexit([] {
      unlink((removeAtExit + "/odbcinst.ini").c_str());
      unlink((removeAtExit + "/odbc.ini").c_str());
      rmdir(removeAtExit.c_str());
    });
    return dir;
  }();
  return folder;
}

}  // namespace

TOdbcTestEnvironment::TOdbcTestEnvironment()
    : sysIni_("ODBCSYSINI", DriverFolder()), instIni_("ODBCINSTINI", "odbcinst.ini"),
      userIni_("ODBCINI", dir_ / "odbc.ini") {
  std::ofstream(dir_ / "odbc.ini").flush();
}

TOdbcTestEnvironment::~TOdbcTestEnvironment() = default;

void TOdbcTestEnvironment::AddDataSource(const std::string& name, const std::string& driver,
                                         const TAttributes& attributes) {
  // Through the installer, which also makes the driver manager forget what it read of the
  // ini files before (it keeps them in memory across connections).
  std::string block = "DSN=" + name + std::string(1, '\0');
  for (const auto& [k, v] : attributes) block += k + "=" + v + std::string(1, '\0');
  block += '\0';
  if (!ado::OdbcConfigDataSource(ado::odbcAddDsn, driver, block))
    throw std::runtime_error("cannot add the data source " + name);
}

void TOdbcTestEnvironment::AddDriver(const std::string& name, const std::string& libraryFile) {
  const std::string path = DriverLibrary(libraryFile);
  if (path.empty()) throw std::runtime_error("the driver library " + libraryFile + " is not installed");
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"Driver", path}, {"CommLog", "0"},
                                   {"Debug", "0"}, {"UsageCount", "1"}})
    if (!SQLWritePrivateProfileString(name.c_str(), key, value.c_str(), "ODBCINST.INI"))
      throw std::runtime_error("cannot add the driver " + name);
  // A write to the drivers file leaves the installer's memory of what it read before (an
  // earlier "no such driver" among it); a write to the data sources file clears that memory.
  // Removing a section that is not there changes nothing else.
  SQLWritePrivateProfileString("Velmora Test Environment Refresh", nullptr, nullptr, "ODBC.INI");
}

std::string TOdbcTestEnvironment::AddSqliteDataSource(const std::string& name) {
  const std::string file = dir_ / (name + ".sqlite");
  AddDataSource(name, "SQLite3", {{"Database", file}, {"Timeout", "5000"}});
  return file;
}

void TOdbcTestEnvironment::AddPostgresDataSource(const std::string& name, const TPostgresServer& server,
                                                 const std::string& database) {
  AddDataSource(name, "PostgreSQL ANSI",
                {{"Servername", server.Tcp() ? std::string("127.0.0.1") : server.SocketDir()},
                 {"Port", std::to_string(server.Port())},
                 {"Database", database},
                 {"CommLog", "0"},
                 {"Debug", "0"}});
}

void TOdbcTestEnvironment::AddSilentDataSource(const std::string& name) {
  if (!silentStarted_) {
    silent_.AddStep("", std::chrono::hours(1));
    silent_.Start();
    silentStarted_ = true;
  }
  AddDataSource(name, "PostgreSQL ANSI",
                {{"Servername", "127.0.0.1"}, {"Port", std::to_string(silent_.Port())}, {"Database", name}});
}

}  // namespace testsupport
