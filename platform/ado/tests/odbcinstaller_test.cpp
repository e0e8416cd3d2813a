// The installer in place of unixODBC's, and a product's driver name served by a driver that is
// installed here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/odbcinstaller.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"

namespace {

using namespace ado;
using namespace std::string_literals;

// Reads the whole file into a string, so a test can look for a section name anywhere in it.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OdbcInstaller, AReplacementTakesTheCallsUntilRemoved) {
  testsupport::TOdbcTestEnvironment odbc;
  ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty());
  std::vector<std::tuple<int, std::string, std::string>> calls;
  // The replacement records every call and reports success only for add requests, so the remove
  // below returns false. This first setting returns false, and clearing it later returns true.
  EXPECT_FALSE(SetDataSourceInstaller([&](int request, const std::string& driver, const std::string& attributes) {
    calls.emplace_back(request, driver, attributes);
    return request == odbcAddDsn;
  }));
  // The s suffix makes a std::string that keeps the embedded nulls. The block is key=value
  // entries, each ended by a null, with one more null closing the list.
  const std::string block = "DSN=Recorded\0Database="s + odbc.Folder() + "/r.sqlite\0\0"s;
  EXPECT_TRUE(ConfigDataSource(odbcAddDsn, "SQLite3", block));
  EXPECT_FALSE(ConfigDataSource(odbcRemoveDsn, "SQLite3", block));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_tuple(static_cast<int>(odbcAddDsn), "SQLite3"s, block));
  EXPECT_EQ(std::get<0>(calls[1]), odbcRemoveDsn);
  // Nothing reached the data sources file; the test environment still writes there itself.
  EXPECT_EQ(FileText(odbc.DataSourcesFile()).find("Recorded"), std::string::npos);
  // The test environment adds through ado::OdbcConfigDataSource, which does not pass through the
  // replacement, so the recorded calls stay at two.
  odbc.AddSqliteDataSource("Direct");
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_NE(FileText(odbc.DataSourcesFile()).find("[Direct]"), std::string::npos);

  // Put back: unixODBC's installer answers again.
  EXPECT_TRUE(SetDataSourceInstaller({}));
  EXPECT_TRUE(ConfigDataSource(odbcAddDsn, "SQLite3", block));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_NE(FileText(odbc.DataSourcesFile()).find("[Recorded]"), std::string::npos);
}

TEST(OdbcInstaller, AnAddedDriverNameServesDataSources) {
  testsupport::TOdbcTestEnvironment odbc;
  ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty());
  const std::string block = "DSN=ByProductDriver\0Database="s + odbc.Folder() + "/p.sqlite\0\0"s;
  // Before the name is added, no installed driver answers to it, so the add fails.
  EXPECT_FALSE(ConfigDataSource(odbcAddDsn, "Velmora Product Driver", block));
  odbc.AddDriver("Velmora Product Driver", "libsqlite3odbc.so");
  ASSERT_TRUE(ConfigDataSource(odbcAddDsn, "Velmora Product Driver", block));
  Connection c;
  c.Open("Provider=MSDASQL.1;Data Source=ByProductDriver");
  c.Execute("CREATE TABLE T (A INTEGER)");
  c.Close();
  // AddDriver throws when no driver folder holds the library file.
  EXPECT_THROW(odbc.AddDriver("Velmora Missing Driver", "libvelmora-no-such-driver.so"), std::runtime_error);
}

}  // namespace
