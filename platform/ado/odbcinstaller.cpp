/*
 * Carries out the ODBC installer's data-source requests on unixODBC, or hands them to a
 * replacement installer set through SetDataSourceInstaller. ConfigDataSource copies the
 * replacement under the hook's lock and calls it, or calls OdbcConfigDataSource when none is set.
 * OdbcConfigDataSource splits the NUL-separated attribute block into key/value pairs and picks out
 * the DSN. Then, under a second process-wide lock, it sets the installer's configuration mode,
 * checks that the driver or data source exists, writes the ini entries and resets the mode to both
 * user and system.
 */
#include "platform/ado/odbcinstaller.h"

#include <odbcinst.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/ansicase.h"
#include "platform/codepage.h"

namespace ado {

namespace {

// The installer's configuration mode is process-wide: one request at a time.
std::mutex& InstallerLock() {
  static std::mutex m;
  return m;
}

// The empty default makes a missing key come back as an empty string, which the callers below read
// as "not installed" or "does not exist".
std::string ProfileString(const std::string& section, const std::string& key, const char* file) {
  char buf[1024] = {0};
  const int n = SQLGetPrivateProfileString(section.c_str(), key.c_str(), "", buf, sizeof buf, file);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

struct TInstallerHook {
  std::mutex lock;
  TDataSourceInstaller installer;
};

TInstallerHook& Hook() {
  static TInstallerHook h;
  return h;
}

}  // namespace

// The swap leaves the previous installer in the argument, so the caller gets it back and can
// restore it later by passing it in again.
TDataSourceInstaller SetDataSourceInstaller(TDataSourceInstaller installer) {
  TInstallerHook& h = Hook();
  std::lock_guard<std::mutex> guard(h.lock);
  std::swap(h.installer, installer);
  return installer;
}

bool ConfigDataSource(int request, const std::string& driver, const std::string& attributes) {
  TDataSourceInstaller installer;
  {
    TInstallerHook& h = Hook();
    std::lock_guard<std::mutex> guard(h.lock);
    installer = h.installer;
  }
  // Called outside the lock: a replacement may pass requests on or set another installer.
  return installer ? installer(request, driver, attributes) : OdbcConfigDataSource(request, driver, attributes);
}

bool OdbcConfigDataSource(int request, const std::string& driver, const std::string& attributes) {
  // Only the six known request numbers go on; anything else fails before any ini file is read or
  // the configuration mode is changed.
  if (request < odbcAddDsn || request > odbcRemoveSysDsn) return false;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string dsn;
  // Each item runs to the next NUL, and an empty item (the block's closing NUL) ends the walk; an
  // item without '=' is skipped. For example, "DSN=crm\0Server=db1\0\0" gives dsn "crm" and the
  // single pair (Server, db1).
  for (size_t start = 0; start < attributes.size();) {
    const size_t end = attributes.find('\0', start);
    const std::string item = attributes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (item.empty()) break;
    const size_t eq = item.find('=');
    if (eq != std::string::npos) {
      const std::string key = codepage::Cp1252ToUtf8(item.substr(0, eq));
      const std::string value = codepage::Cp1252ToUtf8(item.substr(eq + 1));
      if (AsciiSameText(key, "DSN")) dsn = value;
      else pairs.emplace_back(key, value);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // These are the characters ODBC does not allow in a data source name, so such a DSN is refused
  // like a missing one.
  if (dsn.empty() || dsn.find_first_of("[]{}(),;?*=!@\\") != std::string::npos) return false;
  const std::string driverName = codepage::Cp1252ToUtf8(driver);

  // The configuration mode is process-wide, so it must stay as set here until the reset below,
  // with no other request changing it in between.
  std::lock_guard<std::mutex> guard(InstallerLock());
  const bool system = request >= odbcAddSysDsn;
  SQLSetConfigMode(system ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
  bool ok = false;
  // System requests share the cases of the user requests by subtracting 3; odbcAddSysDsn (4) runs
  // the odbcAddDsn (1) case, with the system mode set just above.
  switch (system ? request - 3 : request) {
    case odbcAddDsn:
      // Adding needs the driver to have a Driver entry in ODBCINST.INI; only then is the
      // data-source section created.
      ok = !ProfileString(driverName, "Driver", "ODBCINST.INI").empty() &&
           SQLWriteDSNToIni(dsn.c_str(), driverName.c_str());
      break;
    // Configuring checks only that the data source exists; the attributes themselves are written
    // after the switch.
    case odbcConfigDsn: ok = !ProfileString(dsn, "Driver", "ODBC.INI").empty(); break;
    case odbcRemoveDsn:
      // Writing the section away (rather than SQLRemoveDSNFromIni) also makes the driver manager
      // drop what it keeps in memory of the file, so the next connection no longer finds it.
      ok = !ProfileString(dsn, "Driver", "ODBC.INI").empty() &&
           SQLWritePrivateProfileString(dsn.c_str(), nullptr, nullptr, "ODBC.INI");
      break;
  }
  // The attributes are written only after an add or a configure. If any write fails, the whole
  // call answers false, although the writes made before it stay in the file.
  if (ok && request != odbcRemoveDsn && request != odbcRemoveSysDsn)
    for (const auto& [key, value] : pairs)
      if (!SQLWritePrivateProfileString(dsn.c_str(), key.c_str(), value.c_str(), "ODBC.INI")) ok = false;
  // The mode is reset even when the request failed, so later installer calls in the process see
  // both user and system data sources.
  SQLSetConfigMode(ODBC_BOTH_DSN);
  return ok;
}

}  // namespace ado
