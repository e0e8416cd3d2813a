// The catalog's Create: a new file database through a provider setting, an existing file left
// alone, and ADO's own error for a provider name that nothing serves.
#include <gtest/gtest.h>

#include <string>

#include "platform/ado/ado.h"
#include "platform/ado/adox.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

using namespace ado;

const char kJetKey[] = "Software\\Velmora Technologies\\Database Providers\\Microsoft.Jet.OLEDB.4.0";

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOleException& e) {
    return e.Message;
  }
  return "";
}

// The Jet name, even without its ".0", is neither registered nor built in, so Create fails until
// the File setting below is written.
TEST(Catalog, CreatesAFileDatabaseOnceThroughTheProviderSetting) {
  testsupport::TOdbcTestEnvironment odbc;
  ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
      << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  const std::string mdb = odbc.Folder() + "/Go4Velmora.mdb";
  const std::string create = "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Engine Type=5;Data Source=" + mdb;
  Catalog catalog;
  EXPECT_EQ(ErrorOf([&] { catalog.Create(create); }), "Provider cannot be found. It may not be properly installed.");
  EXPECT_FALSE(fileutils::FileExists(mdb));
  {
    // The block ends this TRegistry before Create reads the key.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kJetKey, true));
    reg.WriteString("Kind", "File");
    reg.WriteString("Driver", "SQLite3");
  }
  catalog.Create(create);
  EXPECT_TRUE(fileutils::FileExists(mdb));
  // Opening the new file through the same setting shows it is a usable database.
  Connection c;
  c.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + mdb);
  // The table makes the file differ from a freshly created one, so an unchanged file after the
  // second Create shows it was not recreated.
  c.Execute("CREATE TABLE CompanyContacts (Id INTEGER)");
  c.Close();
  const std::string before = ostest::ReadFile(mdb);
  EXPECT_EQ(ErrorOf([&] { catalog.Create(create); }), "Database already exists.");
  EXPECT_EQ(ostest::ReadFile(mdb), before);
  // A provider that cannot make databases says so.
  EXPECT_EQ(ErrorOf([&] { catalog.Create("Provider=MSDASQL;Data Source=Nothing"); }),
            AdoErrorText(adErrFeatureNotAvailable));
  TRegistry reg;
  // Deleting the whole providers key keeps this setting from reaching other tests.
  reg.DeleteKey("Software\\Velmora Technologies\\Database Providers");
}

}  // namespace
