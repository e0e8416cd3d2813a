// The connection of the desktop PCRecruiter target: its connection string, its settings class
// and the two open tables, on the SQLite stand-in.
#include "exporter/targets/web/Tova_PCRecruiter.h"

#include <gtest/gtest.h>

#include <string>

#include "PCRecruiterStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "platform/ado/dataset.h"

namespace pcrecruiter_connector_test {

// The path follows Data Source as it is unless it holds a semicolon; then it is wrapped in double
// quotes so ";Mode=Read" stays inside the value. Mode=Share Deny None ends the string in each case
// here.
TEST(PCRecruiterConnectionString, NamesTheJetProviderTheQuotedFileAndTheShareMode) {
  struct Case {
    std::string Path, Text;
  } cases[] = {
      {"C:\\PCR\\pcr.mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\PCR\\pcr.mdb;Mode=Share Deny None"},
      {"/data/my pcr.mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/my pcr.mdb;Mode=Share Deny None"},
      // A ";" of the path stays inside the value instead of starting a key of its own.
      {"/a;Mode=Read/pcr.mdb",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/a;Mode=Read/pcr.mdb\";Mode=Share Deny None"},
  };
  for (const Case& c : cases) EXPECT_EQ(PCRecruiterConnectionString(c.Path), c.Text) << c.Path;
}

// IsComplete(false) needs a Path that is not blank, while IsComplete(true) passes even with no
// path set.
TEST(PCRecruiterConfiguration, IsAPathConfiguration) {
  auto config = TPersistentConfiguration::Create<TPCRecruiterConfiguration>();
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
  config->Path->Value = "  ";
  EXPECT_FALSE(config->IsComplete(false));
  config->Path->Value = "/data/pcr.mdb";
  EXPECT_TRUE(config->IsComplete(false));
}

// SetConfiguration checks the configuration's exact class. A TSimplePathConfiguration is refused
// with the "Invalid settings type" exception even though it also holds a path.
TEST(PCRecruiterConnector, TakesOnlyItsOwnSettings) {
  TTovaConnectorPtr connector(new TPCRecruiterConnector());
  auto foreign = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  try {
    connector->SetConfiguration(foreign.get());
    FAIL() << "a path configuration of another class was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Tova connector: Invalid settings type");
  }
}

// SetUp stops the test when the SQLite ODBC driver library cannot be found, because these tests
// open a real database file through it.
class PCRecruiterConnectorOnStandIn : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  }
  pcrecruitertest::TPCRecruiterStandIn db;
  std::unique_ptr<TPCRecruiterConfiguration> config = TPersistentConfiguration::Create<TPCRecruiterConfiguration>();
};

// After Open, both tables exist, are active and expose their columns. Close must clear IsOpen and
// release both tables, so the accessors return nullptr.
TEST_F(PCRecruiterConnectorOnStandIn, OpensBothTablesWholeAndFreesThemOnClose) {
  config->Path->Value = db.CreateDatabase("pcr.mdb");
  db.MapJetToSqlite();
  TPCRecruiterConnector connector;
  connector.SetConfiguration(config.get());
  EXPECT_EQ(connector.DatabasePath(), config->Path->Value);
  connector.Open();
  ASSERT_TRUE(connector.IsOpen);
  ASSERT_NE(connector.CompaniesTable(), nullptr);
  ASSERT_NE(connector.CandidatesTable(), nullptr);
  EXPECT_EQ(connector.CompaniesTable()->TableName(), "Companies");
  EXPECT_EQ(connector.CandidatesTable()->TableName(), "Candidates");
  EXPECT_TRUE(connector.CompaniesTable()->Active());
  EXPECT_NE(connector.CompaniesTable()->FindField("Company_Id"), nullptr);
  EXPECT_NE(connector.CandidatesTable()->FindField("Date_Entered"), nullptr);
  connector.Close();
  EXPECT_FALSE(connector.IsOpen);
  EXPECT_EQ(connector.CompaniesTable(), nullptr);
  EXPECT_EQ(connector.CandidatesTable(), nullptr);
}

// The database holds only the Companies table. The first Open fails because no Jet provider is
// known. After MapJetToSqlite the provider is found, but the missing Candidates table still fails
// the open. The connector stays closed and keeps no Companies table.
TEST_F(PCRecruiterConnectorOnStandIn, AMissingTableOrProviderFailsTheOpen) {
  config->Path->Value = db.CreateDatabase("companies-only.mdb", {pcrecruitertest::CompaniesTableSql});
  TPCRecruiterConnector connector;
  connector.SetConfiguration(config.get());
  // Without the mapping Linux knows no Jet provider.
  try {
    connector.Open();
    FAIL() << "opened without a provider";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Provider cannot be found. It may not be properly installed.");
  }
  EXPECT_FALSE(connector.IsOpen);
  db.MapJetToSqlite();
  EXPECT_ANY_THROW(connector.Open());
  EXPECT_FALSE(connector.IsOpen);
  EXPECT_EQ(connector.CompaniesTable(), nullptr);
}

}  // namespace pcrecruiter_connector_test
