// The Pervasive connector's data source and the exporter on the SQLite stand-in, the rows read
// back with plain SQL.
#include "exporter/targets/crm/Exporter_Maximizer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MaximizerFakeHost.h"
#include "MaximizerStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "platform/ado/odbcinstaller.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace maximizer_export_test {

using maximizertest::TMaximizerStandIn;
using namespace std::string_literals;

// 2024-03-05 14:30:15 UTC: day 65 of 2024, second 52215 of the day.
std::chrono::system_clock::time_point FixedTime() { return std::chrono::system_clock::from_time_t(1709649015); }
// The prefix FixedTime gives under UTC: "KV", then day of year 065, two-digit year 24 and second
// of the day 52215. PrefixFromTheClock checks the same layout on other instants.
const std::string Prefix = "KV0652452215";

const std::string SalesFolder = "/srv/maximizer/sales";
// These are the DSN attributes the connector must hand the installer. Each pair ends in a NUL and
// the list ends in a second NUL. The s suffix keeps the embedded NULs in the std::string, where a
// plain char literal would stop at the first one.
const std::string Attributes =
    "DSN=VelmoraDSNODBC\0DataDirectory=/srv/maximizer/sales\0Description=Ombrel Export DSN\0\0"s;

// Error: the class and message of what ended the export; empty when it ended normally.
struct Outcome : crmrecruitingrun::TExportOutcome {
  // Holds each position reported through OnProgress, in order. In the tests that check it, the
  // last value equals Companies + People.
  std::vector<int> Progress;
};

// Fixture for the Pervasive exporter. Each test gets its own installation, workspaces file and
// configuration, with TZ and the target clock pinned so that generated ids are fixed.
class MaximizerExport : public ::testing::Test {
protected:
  void SetUp() override {
    // Stops the test at once when the SQLite ODBC driver library cannot be found, because the
    // database the exports write and max.Rows reads goes through it.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // The tz member has already set TZ to UTC; tzset makes the C library reread it before any
    // local-time conversion.
    tzset();
    // Pins the exporter's clock to FixedTime, so the first generated Client_Id is Prefix followed
    // by "0".
    SetTargetClock({FixedTime, {}});
    max.Install("8.0.2", "20");
    // Sales points its service workspace path at SalesFolder. Empty has a database name but no
    // path, which DataSourceFailures uses to reach "Can't locate database". Lines are separated by
    // CRLF.
    workspaces = max.WriteWorkspaceFile("workspaces.ini",
                                        "[Sales]\r\nDB_NAME=SalesDB\r\nSERVICE_WORKSPACE_PATH=" + SalesFolder +
                                            "\r\n\r\n[Empty]\r\nDB_NAME=NoFolder\r\n");
    // WORKSPACES_PATH under Common Sys is how the connector finds the workspaces file.
    // DataSourceFailures shows that a missing file or an empty value gives "Can't locate
    // Maximizer".
    max.SetCommonSys("WORKSPACES_PATH", workspaces);
    // This is lower case while the workspace says SalesDB. The lookup matches regardless of case,
    // as the SALESDB call in DataSourceMadeAgainOnEachConnect also shows.
    config->DatabaseName->Value = "salesdb";
  }
  void TearDown() override {
    // An empty clock puts the real one back for later tests.
    SetTargetClock({});
    // Destroying the ScopedEnv restores the TZ it replaced; the tzset after it makes that value
    // take effect.
    tz.reset();
    tzset();
  }

  Outcome Run(const std::string& Sketch) {
    // Each call builds its own exporter, and the handlers below capture this call's Outcome by
    // reference.
    TExporterPtr exporter(new TMaximizerPervasiveExporter());
    Outcome o;
    // Every progress report must be of kind 2; the positions are kept for the tests to compare.
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t kind) {
      EXPECT_EQ(kind, 2);
      o.Progress.push_back(position);
    };
    // ErrorWithClass makes Outcome.Error hold the exception class, a space, then the message, as
    // in "ETovaConnector Maximizer 7 or 8 is not installed on this machine.".
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), Sketch, o, {.ErrorWithClass = true});
    return o;
  }

  // Declared first, so TZ is already UTC while the later members are built and when SetUp calls
  // tzset.
  std::unique_ptr<ostest::ScopedEnv> tz = std::make_unique<ostest::ScopedEnv>("TZ", "UTC");
  TMaximizerStandIn max;
  std::string workspaces;
  std::unique_ptr<TMaximizerConfiguration> config = TPersistentConfiguration::Create<TMaximizerConfiguration>();
};

// The layout, read from these cases: "KV", a three-digit day of year, a two-digit year, then a
// five-digit second of the local day.
TEST(MaximizerIds, PrefixFromTheClock) {
  ostest::ScopedEnv tz("TZ", "UTC");
  tzset();
  EXPECT_EQ(MakeMaximizerIdPrefix(FixedTime()), Prefix);
  // 2009-01-01 00:00:07: day 1, second 7.
  EXPECT_EQ(MakeMaximizerIdPrefix(std::chrono::system_clock::from_time_t(1230768007)), "KV0010900007");
  // 2023-12-31 23:59:59: day 365, the last second.
  EXPECT_EQ(MakeMaximizerIdPrefix(std::chrono::system_clock::from_time_t(1704067199)), "KV3652386399");
  {
    // Tokyo is nine hours ahead, so the second of the day becomes 23*3600 + 30*60 + 15 = 84615,
    // with the same day and year.
    ostest::ScopedEnv east("TZ", "Asia/Tokyo");
    tzset();
    // Local time: 2024-03-05 23:30:15 in Tokyo.
    EXPECT_EQ(MakeMaximizerIdPrefix(FixedTime()), "KV0652484615");
  }
  // When east goes out of scope TZ is UTC again, and tzset reloads it. The outer tz then restores
  // whatever the process had before the test.
  tzset();
}

// The connection text is a fixed provider, data source and mode, followed by User ID and an
// optional Password.
TEST(MaximizerConnectionStrings, PervasiveLogin) {
  const std::string start =
      "Provider=MSDASQL.1;Persist Security Info=False;Data Source=VelmoraDSNODBC;Mode=ReadWrite;User ID=";
  // An empty user becomes MASTER, and an empty password leaves out the Password part entirely.
  EXPECT_EQ(MaximizerPervasiveConnectionString("", ""), start + "MASTER");
  EXPECT_EQ(MaximizerPervasiveConnectionString("ANN", "secret"), start + "ANN;Password=secret");
  // A semicolon would end the value early, so the password is wrapped in double quotes.
  EXPECT_EQ(MaximizerPervasiveConnectionString("", "a;b"), start + "MASTER;Password=\"a;b\"");
  // An apostrophe also causes quoting, and an inner double quote is doubled: x"y becomes "x""y".
  EXPECT_EQ(MaximizerPervasiveConnectionString("o'neil", "x\"y"), start + "\"o'neil\";Password=\"x\"\"y\"");
}

TEST_F(MaximizerExport, DataSourceMadeAgainOnEachConnect) {
  TMaximizerPervasiveConnector connector;
  connector.CreateDataSource("SalesDB");
  connector.CreateDataSource("SALESDB");
  // Each CreateDataSource removes the DSN and then adds it again, so two calls make four installer
  // calls alternating remove and add. Both spellings of the database produce the same attributes.
  ASSERT_EQ(max.InstallerCalls.size(), 4u);
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(max.InstallerCalls[i].Request, i % 2 == 0 ? ado::odbcRemoveDsn : ado::odbcAddDsn) << i;
    EXPECT_EQ(max.InstallerCalls[i].Driver, "Maximizer ODBC Driver") << i;
    EXPECT_EQ(max.InstallerCalls[i].Attributes, Attributes) << i;
  }
  TRegistry reg(KEY_READ);
  // Besides the ODBC DSN, the connector writes an alias key whose Connect value names that DSN.
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Opus\\DirectAccess\\Configuration\\Aliases\\VelmoraDSNODBC"));
  EXPECT_EQ(reg.ReadString("Connect"), "ODBC;DSN=VelmoraDSNODBC");
}

TEST_F(MaximizerExport, DataSourceFailures) {
  // Returns the message of the ETovaConnector the body throws, or an empty string when it throws
  // nothing. Any other exception escapes and fails the test.
  auto raised = [](const std::function<void()>& body) {
    try {
      body();
    } catch (const ETovaConnector& e) {
      return e.Message;
    }
    return std::string();
  };
  TMaximizerPervasiveConnector connector;
  // "Nope" has no section in the workspaces file.
  EXPECT_EQ(raised([&] { connector.CreateDataSource("Nope"); }), "Can't locate database \"Nope\"");
  // The Empty section names NoFolder but gives no workspace path. This is reported the same way as
  // an unknown name.
  EXPECT_EQ(raised([&] { connector.CreateDataSource("NoFolder"); }), "Can't locate database \"NoFolder\"");
  // From here on the installer refuses adds. The remove that precedes the add still happens, as
  // the final count shows.
  max.InstallerAdds = false;
  EXPECT_EQ(raised([&] { connector.CreateDataSource("SalesDB"); }), "DSN creation failed");
  // WORKSPACES_PATH now names a file that does not exist.
  max.SetCommonSys("WORKSPACES_PATH", max.Folder() + "/gone.ini");
  EXPECT_EQ(raised([&] { connector.CreateDataSource("SalesDB"); }), "Can't locate Maximizer");
  max.SetCommonSys("WORKSPACES_PATH", "");
  EXPECT_EQ(raised([&] { connector.CreateDataSource("SalesDB"); }), "Can't locate Maximizer");
  max.Uninstall();
  max.Install("8.0", "20");
  // Reinstalled as "8.0" with "20", the connector no longer finds Maximizer, unlike the "8.0.2"
  // install made in SetUp.
  EXPECT_EQ(raised([&] { connector.CreateDataSource("SalesDB"); }), "Can't locate Maximizer");
  EXPECT_EQ(max.InstallerCalls.size(), 2u);  // only the refused add and the remove before it
}

// Collects the key lines of one INI section for comparison. It trims each line and the text on
// both sides of its first '=', skips blank lines, and keeps lines without '=' as they are. Only
// lines between the exactly matching header (case included) and the next header are kept. A
// repeated header adds its lines again, and a missing file or section gives an empty vector.
std::vector<std::string> SectionLines(const std::string& File, const std::string& Section) {
  std::ifstream in(File);
  std::vector<std::string> lines;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (!t.empty() && t[0] == '[') {
      inside = t == "[" + Section + "]";
      continue;
    }
    if (!inside || t.empty()) continue;
    const size_t eq = t.find('=');
    lines.push_back(eq == std::string::npos ? t : Trim(t.substr(0, eq)) + "=" + Trim(t.substr(eq + 1)));
  }
  return lines;
}

TEST_F(MaximizerExport, DataSourceThroughUnixOdbc) {
  // No installer hook is set, so the DSN ends up in the ODBC ini files that max.Odbc() manages, as
  // the check below reads it from there.
  ado::SetDataSourceInstaller({});
  max.Odbc().AddDriver("Maximizer ODBC Driver", "libsqlite3odbc.so");
  // An existing DSN of the same name with other keys. The expected lines show the section is
  // replaced rather than merged, so Database and Stale are gone.
  max.Odbc().AddDataSource("VelmoraDSNODBC", "SQLite3", {{"Database", max.Folder() + "/old.sqlite"}, {"Stale", "1"}});
  TMaximizerPervasiveConnector connector;
  connector.CreateDataSource("SalesDB");
  // The DSN name becomes the section header rather than a key, and the driver name is written as
  // Driver.
  EXPECT_EQ(SectionLines(max.Odbc().DataSourcesFile(), "VelmoraDSNODBC"),
            (std::vector<std::string>{"Driver=Maximizer ODBC Driver", "DataDirectory=" + SalesFolder,
                                      "Description=Ombrel Export DSN"}));
}

// A user who may not write the machine's keys (the store read-only) still gets the data source.
TEST_F(MaximizerExport, DataSourceWhileTheMachineKeysAreReadOnly) {
  // The directory holding the registry files comes from the environment; the test cannot run
  // without it.
  const char* registryDir = std::getenv("VELMORA_REGISTRY_DIR");
  ASSERT_NE(registryDir, nullptr);
  // The directory's mode is saved so it can be put back after the child ends.
  struct stat before {};
  ASSERT_EQ(stat(registryDir, &before), 0);
  // As root, the child drops to uid and gid 65534 and loses write access that way. Otherwise the
  // write bits of the directory and of HKLM.db are removed for the current user.
  const bool root = geteuid() == 0;
  // The directory, the installation folder and the workspaces file must be readable by the child's
  // user, who may not be their owner.
  chmod(registryDir, 0755);
  chmod(max.Folder().c_str(), 0755);
  chmod(workspaces.c_str(), 0644);
  // Readable by everybody, writable by its owner only: root's file for the user the child becomes.
  chmod((std::string(registryDir) + "/HKLM.db").c_str(), root ? 0644 : 0444);
  // Without root, removing the directory's write bit is what makes the machine store read-only for
  // this process.
  if (!root) chmod(registryDir, 0555);
  // rc is the child's exit code. 10 means privileges could not be dropped and 11 that the machine
  // key still opened for writing. 1 means CreateDataSource threw, 2 that there was not exactly one
  // add, and 0 is success.
  const int rc = ostest::RunChild([root] {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    TRegistry probe;
    probe.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opening for writing must fail here. If it succeeds, the store is still writable and the rest
    // would not show the read-only case.
    if (probe.OpenKey("Software\\Maximizer Software\\Maximizer\\Common\\Sys", false)) return 11;  // writable
    int adds = 0;
    // The hook counts adds instead of touching the system, and fails any call whose attributes
    // differ from the expected ones.
    ado::SetDataSourceInstaller([&](int request, const std::string&, const std::string& attributes) {
      if (attributes != Attributes) return false;
      adds += request == ado::odbcAddDsn;
      return true;
    });
    TMaximizerPervasiveConnector connector;
    try {
      connector.CreateDataSource("SalesDB");
    } catch (const Exception&) {
      return 1;
    }
    return adds == 1 ? 0 : 2;
  });
  // Modes are restored before the assertion, so a failure does not leave the directory or files
  // changed for later tests.
  chmod(registryDir, before.st_mode & 07777);
  chmod((std::string(registryDir) + "/HKLM.db").c_str(), 0644);
  chmod(max.Folder().c_str(), 0700);
  EXPECT_EQ(rc, 0);
}

TEST_F(MaximizerExport, NoMaximizerInstalled) {
  // A database exists, yet without an installation the export stops before any DSN work: no
  // installer calls and no companies.
  max.Uninstall();
  max.CreatePervasiveDatabase();
  const Outcome o = Run("company Acme\n");
  EXPECT_EQ(o.Error, "ETovaConnector Maximizer 7 or 8 is not installed on this machine.");
  EXPECT_TRUE(max.InstallerCalls.empty());
  EXPECT_EQ(o.Companies, 0);
}

TEST_F(MaximizerExport, CompanyWithOnePerson) {
  max.CreatePervasiveDatabase();
  config->U->Value = "ann";
  // The semicolon in the password goes through the quoting that PervasiveLogin checks.
  config->P->Password = "pw;1";
  const Outcome o = Run(
      "company Acme\n"
      "  Website: www.acme.example\n"
      "  Email: info@acme.example\n"
      "  Phone: 3 | 555 0100\n"
      "  Phone: 1 | 555 0101\n"
      "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 | UK\n"
      "  person Ann Lee\n"
      "    NamePrefix: Ms\n"
      "    MiddleName: J.\n"
      "    Title: Buyer\n"
      "    Website: ann.example\n"
      "    Email: ann@acme.example\n"
      "    Email: lee@home.example\n"
      "    Phone: 2 | 555 0199 x 12\n"
      "    Address: 9 Low Rd |  | York | NY | Y01 | UK\n"
      "    Address: 7 Side Rd |  | Hull | HU | H07 | UK\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  // One step per contact written: the company, then the person.
  EXPECT_EQ(o.Progress, (std::vector<int>{1, 2}));
  // The first entry takes Prefix plus counter 0. The person shares that Client_Id with
  // Contact_Number 1.
  const std::string id = Prefix + "0";
  // The person's phones on the company row (the company's second phone stays); the person's
  // first address on the entry's main address row.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,Company_Name,Address_Id,Phone_1,Phone_1_Extension,Phone_2,"
                     "Phone_2_Extension,Phone_3 FROM COMPANY"),
            std::vector<std::string>{id + "|0|Acme|0|555 0199 x 12|Cell|555 0101|Fax|-"});
  // The person's phone appears only on the company row, so Phone_1 here is "-". Mr_Ms and Initial
  // come from NamePrefix and MiddleName.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,Last_Name,First_Name,Initial,Mr_Ms,Title,Address_Id,Phone_1 "
                     "FROM PEOPLE"),
            std::vector<std::string>{id + "|1|Lee|Ann|J.|Ms|Buyer|0|-"});
  // There is only one address row. The company's own address is not written, and the person's
  // second address (Hull) is dropped.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Address_Id,Name,Address_Line_1,Address_Line_2,City,State_Province,Country,"
                     "Zip_Code FROM ADDRESS"),
            std::vector<std::string>{id + "|0|-|9 Low Rd||York|NY|UK|Y01"});
  // The company's web site is at Contact_Number 0 and the person's at 1.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,A_Web_site FROM A_WEB_SITE ORDER BY Row_Id"),
            (std::vector<std::string>{id + "|0|www.acme.example", id + "|1|ann.example"}));
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,A_E_mail_Address FROM A_E_MAIL_ADDRESS ORDER BY Row_Id"),
            (std::vector<std::string>{id + "|0|info@acme.example", id + "|1|ann@acme.example"}));
  // With version 8 the A_ tables are used and the U_ tables stay empty.
  // Maximizer7WritesTheUserTables shows the reverse.
  EXPECT_TRUE(max.Rows("SELECT * FROM U_E_MAIL_ADDRESS").empty());
  EXPECT_TRUE(max.Rows("SELECT * FROM U_WEB_SITE").empty());
}

TEST_F(MaximizerExport, CompanyWithTwoPeople) {
  max.CreatePervasiveDatabase();
  const Outcome o = Run(
      "company Acme\n"
      "company Beta\n"
      "  Phone: 0 | 555 0500\n"
      "  person Bo Ek\n"
      "    Phone: 0 | 555 0001\n"
      "    Address: 1 A St |  | Hull | HU | H1 | UK\n"
      "    Address: 2 B St |  | Hull | HU | H2 | UK\n"
      "  person Cy Dee\n"
      "    Address: 3 C St |  | York | NY | Y3 | UK\n"
      "  person Di Ek\n"
      "    Address: 4 D St |  | Ely | CB | E4 | UK\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 3);
  // Acme took counter 0, so Beta is Prefix + "1".
  const std::string id = Prefix + "1";
  // Beta has more than one person, so its own phone stays. A type-0 phone gets an empty label,
  // while Acme, with no phones, shows "-" in both cells.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Company_Name,Phone_1,Phone_1_Extension FROM COMPANY ORDER BY Row_Id"),
            (std::vector<std::string>{Prefix + "0|Acme|-|-", id + "|Beta|555 0500|"}));
  // Addresses of a company's people are rows named by the last name; a person points at the
  // first of them. Two people of one last name find the first such row.
  EXPECT_EQ(max.Rows("SELECT Address_Id,Name,Address_Line_1 FROM ADDRESS WHERE Client_Id = '" + id +
                     "' ORDER BY Address_Id"),
            (std::vector<std::string>{"0|-|-", "1|Ek|1 A St", "2|Ek|2 B St", "3|Dee|3 C St", "4|Ek|4 D St"}));
  // With several people on the company, Bo keeps his own phone on his row, and a type-0 phone
  // again has an empty label. Cy points at Address_Id 3 and Di at 1, by the rule above.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,Last_Name,First_Name,Address_Id,Phone_1,Phone_1_Extension "
                     "FROM PEOPLE ORDER BY Row_Id"),
            (std::vector<std::string>{id + "|1|Ek|Bo|1|555 0001|", id + "|2|Dee|Cy|3|-|-", id + "|3|Ek|Di|1|-|-"}));
}

TEST_F(MaximizerExport, PersonWithoutCompany) {
  max.CreatePervasiveDatabase();
  const Outcome o = Run(
      "person Di Fox\n"
      "  Website: di.example\n"
      "  Email: di@example.org\n"
      "  Email: second@example.org\n"
      "  Address: 5 D St |  | Ely | CB | E5 | UK\n"
      "  Address: 6 E St |  | Ely | CB | E6 | UK\n"
      "person Eve Gray\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(o.Companies, 0);
  // The Client_Id the database gave the marker row, for the person and its rows.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,Last_Name,First_Name,Address_Id FROM PEOPLE ORDER BY Row_Id"),
            (std::vector<std::string>{"DB000001|0|Fox|Di|0", "DB000002|0|Gray|Eve|0"}));
  EXPECT_EQ(max.Rows("SELECT Client_Id,Address_Id,Address_Line_1 FROM ADDRESS ORDER BY Row_Id"),
            (std::vector<std::string>{"DB000001|0|5 D St", "DB000002|0|-"}));
  // Each contact writes one web site, with Contact_Number 0 for a person without a company.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,A_Web_site FROM A_WEB_SITE"),
            std::vector<std::string>{"DB000001|0|di.example"});
  // The second email of Di is not written.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,A_E_mail_Address FROM A_E_MAIL_ADDRESS"),
            std::vector<std::string>{"DB000001|0|di@example.org"});
}

TEST_F(MaximizerExport, Maximizer7WritesTheUserTables) {
  max.Uninstall();
  max.Install("7.1", "21");
  // After reinstalling as 7.1, WORKSPACES_PATH is set again to the same workspaces file.
  max.SetCommonSys("WORKSPACES_PATH", workspaces);
  max.CreatePervasiveDatabase();
  const Outcome o = Run(
      "company Acme\n"
      "  Website: www.acme.example\n"
      "  Email: info@acme.example\n");
  EXPECT_EQ(o.Error, "");
  // Version 7 writes web sites and emails to the U_ tables and their U_ column names.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,U_Web_site FROM U_WEB_SITE"),
            std::vector<std::string>{Prefix + "0|0|www.acme.example"});
  EXPECT_EQ(max.Rows("SELECT Client_Id,Contact_Number,U_E_mail_Address FROM U_E_MAIL_ADDRESS"),
            std::vector<std::string>{Prefix + "0|0|info@acme.example"});
  EXPECT_TRUE(max.Rows("SELECT * FROM A_WEB_SITE").empty());
  EXPECT_TRUE(max.Rows("SELECT * FROM A_E_MAIL_ADDRESS").empty());
}

TEST_F(MaximizerExport, PhonesNamesAndLabels) {
  max.CreatePervasiveDatabase();
  // A company with no name is written as "-", and Ed's blank last name also becomes "-".
  const Outcome o = Run(
      "company\n"
      "  Phone: 0 | 555 0001\n"
      "  Phone: 1 | 555 0002\n"
      "  Phone: 2 | 555 0003\n"
      "  Phone: 3 | 555 0004 x 9\n"
      "  Phone: 6 | 555 0005\n"
      "  person Ed\n"
      "    LastName: \"  \"\n"
      "  person Flo Ray\n"
      "person Gus\n"
      "  Phone: 4 | 555 0006\n"
      "  Phone: 5 | 555 0007\n"
      "  Phone: 6 | 555 0008\n");
  // The company's fifth phone, type 6, is not written. Types 1, 2 and 3 get the labels Fax, Cell
  // and Work.
  EXPECT_EQ(o.Error, "");
  // Four phones at most; type 0 has no label.
  EXPECT_EQ(max.Rows("SELECT Company_Name,Phone_1,Phone_1_Extension,Phone_2,Phone_2_Extension,Phone_3,"
                     "Phone_3_Extension,Phone_4,Phone_4_Extension FROM COMPANY"),
            std::vector<std::string>{"-|555 0001||555 0002|Fax|555 0003|Cell|555 0004 x 9|Work"});
  // With two people on the company, its phones stay there and neither person gets any. Gus, alone,
  // keeps his three phones, labelled Pager, VMail and Home for types 4, 5 and 6.
  EXPECT_EQ(max.Rows("SELECT Last_Name,First_Name,Phone_1,Phone_1_Extension,Phone_2,Phone_2_Extension,Phone_3,"
                     "Phone_3_Extension,Phone_4 FROM PEOPLE ORDER BY Row_Id"),
            (std::vector<std::string>{"-|Ed|-|-|-|-|-|-|-", "Ray|Flo|-|-|-|-|-|-|-",
                                      "-|Gus|555 0006|Pager|555 0007|VMail|555 0008|Home|-"}));
}

TEST_F(MaximizerExport, PeopleWhoseMarkerIsNotFoundAgainFailTheExport) {
  // The stand-in loses the markers of the second company's people and of one lone person.
  max.CreatePervasiveDatabase(
      {"CREATE TRIGGER lose_marker AFTER INSERT ON PEOPLE WHEN NEW.Client_Id = '" + Prefix +
       "1' OR NEW.First_Name = '" + Prefix + "3' BEGIN UPDATE PEOPLE SET Last_Name = 'LOST' WHERE Row_Id = NEW.Row_Id; END"});
  // Entries are numbered Acme 0, Beta 1, Di 2, Eve 3. The trigger catches Bo and Cy through Beta's
  // Client_Id, and Eve through Prefix + "3", which her marker row carries in First_Name.
  const Outcome o = Run(
      "company Acme\n"
      "  person Ann Lee\n"
      "company Beta\n"
      "  person Bo Ek\n"
      "  person Cy Dee\n"
      "person Di Fox\n"
      "person Eve Gray\n");
  // All people not found again are named together in export order, so the export went on past the
  // first one: Di after Bo and Cy is still written.
  EXPECT_EQ(o.Error, "EMaximizerExporter Could not write these people to the Maximizer database: Bo Ek, Cy Dee, Eve Gray");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 2);
  // Progress counts only what was written: two companies and two people.
  EXPECT_EQ(o.Progress, (std::vector<int>{1, 2, 3, 4}));
  // Ann carries the generated prefix id, while Di carries the id the database gave her marker row.
  EXPECT_EQ(max.Rows("SELECT Client_Id,Last_Name,First_Name FROM PEOPLE WHERE Last_Name <> 'LOST' ORDER BY Row_Id"),
            (std::vector<std::string>{Prefix + "0|Lee|Ann", "DB000004|Fox|Di"}));
}

TEST_F(MaximizerExport, ARefusedRowEndsTheExport) {
  // The database aborts every insert into A_WEB_SITE with this message.
  max.CreatePervasiveDatabase(
      {"CREATE TRIGGER refuse_web BEFORE INSERT ON A_WEB_SITE BEGIN SELECT RAISE(ABORT, 'no web sites here'); END"});
  const Outcome o = Run(
      "company Acme\n"
      "  Website: www.acme.example\n"
      "company Beta\n");
  // The message parts are joined with \r, and the database's own error text sits inside the final
  // parentheses.
  const std::string start =
      "EMaximizerExporter An error occurred while trying to add a web site to the database.\rYou may not have the "
      "appropriate user rights set.  Check with your administrator.\r(";
  EXPECT_EQ(o.Error.substr(0, start.size()), start);
  EXPECT_NE(o.Error.find("no web sites here"), std::string::npos);
  EXPECT_EQ(o.Error.back(), ')');
  // What was posted before stays.
  EXPECT_EQ(max.Rows("SELECT Company_Name FROM COMPANY"), std::vector<std::string>{"Acme"});
  // Acme's company row stays but is not counted, and Beta is never written.
  EXPECT_EQ(o.Companies, 0);
}

}  // namespace maximizer_export_test

// ---- Maximizer Enterprise SQL through the fake automation library -------------------------

namespace maximizer_sql_export_test {

using maximizertest::JoinLines;
using maximizertest::TFakeMaximizer;
using maximizertest::TFakeRow;
using maximizertest::TMaximizerStandIn;

// Golden logs live under VELMORA_TEST_DATA, or under "data" relative to the working directory when
// that variable is unset.
std::string GoldenFile(const std::string& Name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/maximizer/" + Name;
}

// The call log against its golden file; MAXIMIZER_WRITE_GOLDEN=1 writes the file instead.
void ExpectGoldenLog(const std::vector<std::string>& Log, const std::string& Name) {
  const std::string path = GoldenFile(Name);
  const std::string text = JoinLines(Log);
  // With MAXIMIZER_WRITE_GOLDEN=1 the log overwrites the golden file and nothing is compared, so a
  // run in that mode passes whatever the log holds.
  if (const char* write = std::getenv("MAXIMIZER_WRITE_GOLDEN"); write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  // Binary mode on both sides keeps line endings byte for byte in the comparison.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(text, expected.str()) << Name;
}

struct SQLOutcome : crmrecruitingrun::TExportOutcome {
  std::vector<int> Progress;
  // Holds each stage number reported through OnStage, in order.
  std::vector<int> Stages;
};

// Fixture for the SQL exporter. It pairs an installation and MaConfig with a fake automation
// library whose log and tables the tests inspect.
class MaximizerSQLExport : public ::testing::Test {
public:
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // The pre-query cache is reached through a function and outlives a single test. It is cleared
    // here, in Fresh and in TearDown so that no result carries over between tests or cases.
    MaximizerPreQueryCache().Clear();
    max.Install("8.0", "40");
    max.SetCommonSys("DB_SERVER", "SQL1");
    // There are three workspaces. Main and Other share the name Sales but sit on different
    // servers, and Odd has DSN text holding a semicolon. The configuration's "sales" on "sql1"
    // selects Main, as ClosingReleasesTheObjectsInOrder shows through the DSN MaxSales.
    max.CreateMaConfig({{"Global Settings", "COMMON_WORKSPACES", "Main,Other,Odd"},
                        {"Main", "DB_SERVER", "SQL1"},
                        {"Main", "DB_NAME", "Sales"},
                        {"Main", "SERVICE_WORKSPACE_PATH", "DSN:MaxSales"},
                        {"Other", "DB_SERVER", "SQL2"},
                        {"Other", "DB_NAME", "Sales"},
                        {"Odd", "DB_SERVER", "SQL1"},
                        {"Odd", "DB_NAME", "Odd"},
                        {"Odd", "SERVICE_WORKSPACE_PATH", "DSN:Max;UID=sa"}});
    // Built last, after the installation and MaConfig exist.
    Fresh();
  }
  // New settings and a new fake library, nothing cached.
  void Fresh() {
    MaximizerPreQueryCache().Clear();
    // The old fake is destroyed before the new one is made.
    fake.reset();
    config = TPersistentConfiguration::Create<TMaximizerConfiguration>();
    config->DatabaseName->Value = "sales";
    config->DatabaseServer->Value = "sql1";
    // Typed in lower case: the default entry is the upper-cased name's.
    config->U->Value = "jane";
    config->P->Password = "secret";
    fake = std::make_unique<TFakeMaximizer>();
    // The fake knows the user under the upper-cased name. Logins in these tests succeed although
    // the configuration holds "jane".
    fake->State().Users["JANE"] = "secret";
  }
  void TearDown() override { MaximizerPreQueryCache().Clear(); }

  // The user's default entry, with these values beside its keys.
  void DefaultEntry(TFakeRow Values) {
    // The default entry is the row whose Client_Id is "@" plus the upper-cased user name, at
    // Contact_Number 0. Written leaves it out because of the "@".
    Values["Client_Id"] = Variant("@JANE");
    Values["Contact_Number"] = Variant(0);
    fake->AddRow("People", Values);
  }
  void DefaultDetail(const std::string& Description, const std::string& Alpha, const std::string& Date = "",
                     const std::string& Numeric = "") {
    TFakeRow row{{"Client_Id", Variant("@JANE")}, {"Contact_Number", Variant(0)}, {"Description", Variant(Description)}};
    // Only the columns given are set, so a detail carries just the kinds of value the test
    // supplies.
    if (!Alpha.empty()) row["AlphaNumericCol"] = Variant(Alpha);
    if (!Date.empty()) row["DateCol"] = Variant(Date);
    if (!Numeric.empty()) row["NumericCol"] = Variant(Numeric);
    fake->AddRow("Detail", row);
  }

  // The export; StopAfter > 0 answers the continue question false at that call.
  SQLOutcome Run(const std::string& Sketch, int StopAfter = 0) {
    // Each call builds its own exporter; the handlers capture this call's SQLOutcome and counter
    // by reference.
    TExporterPtr exporter(new TMaximizerSQLExporter());
    SQLOutcome o;
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t kind) {
      EXPECT_EQ(kind, 2);
      o.Progress.push_back(position);
    };
    exporter->OnStage = [&](TObject*, uint8_t stage, bool) { o.Stages.push_back(stage); };
    int asked = 0;
    // asked counts questions across the run. With StopAfter 3, the first two answers are true and
    // the third is false.
    exporter->OnContinue = [&](TObject*, bool& go) { go = StopAfter == 0 || ++asked < StopAfter; };
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), Sketch, o, {.ErrorWithClass = true});
    return o;
  }

  // The rows of a table that belong to the entries the export made (not the default entry's).
  std::vector<std::string> Written(const std::string& Table) {
    std::vector<std::string> out;
    // Rows of the default entry contain "Client_Id=@"; every other row belongs to the entries the
    // export made.
    for (const std::string& row : fake->Rows(Table))
      if (row.find("Client_Id=@") == std::string::npos) out.push_back(row);
    return out;
  }

  TMaximizerStandIn max;
  std::unique_ptr<TFakeMaximizer> fake;
  std::unique_ptr<TMaximizerConfiguration> config = TPersistentConfiguration::Create<TMaximizerConfiguration>();
};

TEST_F(MaximizerSQLExport, DefaultsOfTheUsersEntryFillWhatTheContactLacks) {
  DefaultEntry({{"Phone_1_Desc", Variant("Main line")},
                {"Phone_3", Variant("555-0000")},
                {"Zip_Code", Variant("90210")},
                {"Address_Line_1", Variant("1 Default Way")},
                {"City", Variant("Springfield")},
                {"Firm", Variant("Default Firm")},
                {"Title", Variant("Buyer")},
                {"Email_1_Desc", Variant("Office")}});
  // The detail is copied to each new entry with both its text and its numeric value.
  DefaultDetail("Category", "Lead", "", "3");
  const SQLOutcome o = Run(
      "person Ann Lee\n"
      "  Title: Director\n"
      "  Phone: 3 | 555-1000\n"
      "  Phone: 2 | 555-2000\n"
      "  Address: 5 Elm Street | | Portland | OR | | USA\n"
      "person Bob Ray\n"
      "  Address: | | Salem | OR | 97301 | USA\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(o.Companies, 0);
  EXPECT_EQ(o.Progress, (std::vector<int>{1, 2}));
  // A single stage is reported, numbered 1.
  EXPECT_EQ(o.Stages, std::vector<int>{1});
  // The login uses the name as typed, in lower case, while the default entry was found under JANE.
  EXPECT_EQ(fake->State().LastUser, "jane");
  EXPECT_EQ(fake->State().LastPassword, "secret");
  // Ann's own title and her two phones, Work and Cell for types 3 and 2, win. Phone_3,
  // Phone_1_Desc, Firm and Email_1_Desc come from the defaults. Bob has no title, so Buyer fills
  // it.
  EXPECT_EQ(Written("People"),
            (std::vector<std::string>{
                "Address_Id=0; Client_Id=E1; Contact_Number=0; Email_1_Desc=Office; "
                "Firm=Default Firm; First_Name=Ann; Last_Name=Lee; Phone_1=555-1000; Phone_1_Desc=Main line; "
                "Phone_1_Extension=Work; Phone_2=555-2000; Phone_2_Extension=Cell; Phone_3=555-0000; Title=Director",
                "Address_Id=0; Client_Id=E2; Contact_Number=0; Email_1_Desc=Office; "
                "Firm=Default Firm; First_Name=Bob; Last_Name=Ray; Phone_1_Desc=Main line; Phone_3=555-0000; "
                "Title=Buyer"}));
  // Both have an address, so their entries take no address defaults. Ann's postal code comes
  // from the defaults, her own line 1 stays; Bob has neither line, so both come from the
  // defaults, and his own city and postal code stay.
  EXPECT_EQ(Written("Address"),
            (std::vector<std::string>{
                "Address_Id=0; Address_Line_1=5 Elm Street; City=Portland; Client_Id=E1; Country=USA; "
                "State_Province=OR; Zip_Code=90210",
                "Address_Id=0; Address_Line_1=1 Default Way; City=Salem; Client_Id=E2; Country=USA; "
                "State_Province=OR; Zip_Code=97301"}));
  EXPECT_EQ(Written("Detail"),
            (std::vector<std::string>{
                "AlphaNumericCol=Lead; Client_Id=E1; Contact_Number=0; Description=Category; NumericCol=3",
                "AlphaNumericCol=Lead; Client_Id=E2; Contact_Number=0; Description=Category; NumericCol=3"}));
  // Compares the whole call log with sql-defaults.log.
  ExpectGoldenLog(fake->Log(), "sql-defaults.log");
}

TEST_F(MaximizerSQLExport, WithoutADefaultEntryNothingIsAdded) {
  // A default entry belonging to another user is not used.
  fake->AddRow("People", {{"Client_Id", Variant("@JOHN")}, {"Contact_Number", Variant(0)}, {"Firm", Variant("Not hers")}});
  const SQLOutcome o = Run("person Ann Lee\n  Address: | | | | |\n");
  EXPECT_EQ(o.Error, "");
  // Without a default entry nothing is added, and a missing last name is not written as "-" here
  // because Ann has one.
  EXPECT_EQ(Written("People"), std::vector<std::string>{"Address_Id=0; Client_Id=E1; Contact_Number=0; First_Name=Ann; Last_Name=Lee"});
  // The blank address still produces an Address row holding only its keys.
  EXPECT_EQ(Written("Address"), std::vector<std::string>{"Address_Id=0; Client_Id=E1"});
  EXPECT_EQ(Written("Detail"), std::vector<std::string>{});
}

TEST_F(MaximizerSQLExport, TheOnePersonAndTheCompanyShareTheirPhonesAndWebSites) {
  const SQLOutcome o = Run(
      "company Acme\n"
      "  Website: www.acme.example\n"
      "  person Ann Lee\n"
      "    Phone: 3 | 555-1000\n"
      "company Beta\n"
      "  Phone: 1 | 555-9000\n"
      "  person Bob Ray\n"
      "    Website: www.bob.example\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(o.Progress, (std::vector<int>{1, 2, 3, 4}));
  // With one person, the company takes the person's phone (Acme) and the person takes the
  // company's (Bob), each with its label.
  EXPECT_EQ(Written("Company"),
            (std::vector<std::string>{
                "Address_Id=0; Client_Id=E1; Company_Name=Acme; Contact_Number=0; Phone_1=555-1000; Phone_1_Extension=Work",
                "Address_Id=0; Client_Id=E2; Company_Name=Beta; Contact_Number=0; Phone_1=555-9000; Phone_1_Extension=Fax"}));
  EXPECT_EQ(Written("People"),
            (std::vector<std::string>{
                "Address_Id=0; Client_Id=E1; Contact_Number=1; First_Name=Ann; Last_Name=Lee; Phone_1=555-1000; "
                "Phone_1_Extension=Work",
                "Address_Id=0; Client_Id=E2; Contact_Number=1; First_Name=Bob; Last_Name=Ray; Phone_1=555-9000; "
                "Phone_1_Extension=Fax"}));
  // A web site from either side is written as a Web Site detail for both the company
  // (Contact_Number 0) and the person (1).
  EXPECT_EQ(Written("Detail"),
            (std::vector<std::string>{
                "AlphaNumericCol=www.acme.example; Client_Id=E1; Contact_Number=0; Description=Web Site",
                "AlphaNumericCol=www.acme.example; Client_Id=E1; Contact_Number=1; Description=Web Site",
                "AlphaNumericCol=www.bob.example; Client_Id=E2; Contact_Number=0; Description=Web Site",
                "AlphaNumericCol=www.bob.example; Client_Id=E2; Contact_Number=1; Description=Web Site"}));
  ExpectGoldenLog(fake->Log(), "sql-single-child.log");
}

TEST_F(MaximizerSQLExport, PeopleOfACompanyGetAddressRowsNamedByTheirLastName) {
  const SQLOutcome o = Run(
      "company Acme\n"
      "  Address: 1 Main St | | Boston | MA | 02101 | USA\n"
      "  person Ann Lee\n"
      "    Address: 2 Oak St | Suite 4 | Boston | MA | 02102 | USA\n"
      "    Address: 3 Pine St | | Salem | MA | 01970 | USA\n"
      "  person Bob\n"
      "    Phone: 3 | 555-1000\n"
      "    Phone: 2 | 555-1001\n"
      "    Phone: 6 | 555-1002\n"
      "    Phone: 4 | 555-1003\n"
      "    Phone: 1 | 555-1004\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 2);
  // The company's address is Address_Id 0 with no Name. Ann's two become 1 and 2, named Lee.
  EXPECT_EQ(Written("Address"),
            (std::vector<std::string>{
                "Address_Id=0; Address_Line_1=1 Main St; City=Boston; Client_Id=E1; Country=USA; State_Province=MA; "
                "Zip_Code=02101",
                "Address_Id=1; Address_Line_1=2 Oak St; Address_Line_2=Suite 4; City=Boston; Client_Id=E1; "
                "Country=USA; Name=Lee; State_Province=MA; Zip_Code=02102",
                "Address_Id=2; Address_Line_1=3 Pine St; City=Salem; Client_Id=E1; Country=USA; Name=Lee; "
                "State_Province=MA; Zip_Code=01970"}));
  // Bob has no last name ("-") and five phones, of which four are written.
  EXPECT_EQ(Written("People"),
            (std::vector<std::string>{
                "Address_Id=1; Client_Id=E1; Contact_Number=1; First_Name=Ann; Last_Name=Lee",
                "Address_Id=0; Client_Id=E1; Contact_Number=2; First_Name=Bob; Last_Name=-; Phone_1=555-1000; "
                "Phone_1_Extension=Work; Phone_2=555-1001; Phone_2_Extension=Cell; Phone_3=555-1002; "
                "Phone_3_Extension=Home; Phone_4=555-1003; Phone_4_Extension=Pager"}));
  // With two people, the company takes none of Bob's phones.
  EXPECT_EQ(Written("Company"),
            std::vector<std::string>{"Address_Id=0; Client_Id=E1; Company_Name=Acme; Contact_Number=0"});
  ExpectGoldenLog(fake->Log(), "sql-two-people.log");
}

TEST_F(MaximizerSQLExport, AnExistingEmailDetailIsUpdatedNotDuplicated) {
  DefaultEntry({});
  // For the default E-mail Address detail, each new entry gets one such detail holding its own
  // first email, not a second row.
  DefaultDetail("E-mail Address", "someone@example.com");
  // A date detail without text is copied with only its DateCol.
  DefaultDetail("Since", "", "2024-01-02");
  const SQLOutcome o = Run(
      "company\n"
      "  Email: info@acme.example\n"
      "person Ann Lee\n"
      "  Email: ann@example.com\n"
      "  Email: ann2@example.com\n");
  EXPECT_EQ(o.Error, "");
  // The unnamed company is written as "-".
  EXPECT_EQ(Written("Company"), std::vector<std::string>{"Address_Id=0; Client_Id=E1; Company_Name=-; Contact_Number=0"});
  EXPECT_EQ(Written("Detail"),
            (std::vector<std::string>{
                "AlphaNumericCol=info@acme.example; Client_Id=E1; Contact_Number=0; Description=E-mail Address",
                "Client_Id=E1; Contact_Number=0; DateCol=2024-01-02; Description=Since",
                "AlphaNumericCol=ann@example.com; Client_Id=E2; Contact_Number=0; Description=E-mail Address",
                "Client_Id=E2; Contact_Number=0; DateCol=2024-01-02; Description=Since"}));
  ExpectGoldenLog(fake->Log(), "sql-email-upsert.log");
}

TEST_F(MaximizerSQLExport, StoppingAfterTheThirdContact) {
  const SQLOutcome o = Run(
      "company Acme\n"
      "  person Ann Lee\n"
      "  person Bob Ray\n"
      "person Cy Moe\n"
      "company Beta\n"
      "person Dee Fox\n"
      "person Eve Kim\n",
      3);
  // With the third answer false, Acme with Ann and Bob, then Cy and Beta are written, and Dee and
  // Eve are not. Stopping is not reported as an error.
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 3);
  EXPECT_EQ(Written("Company").size(), 2u);
  EXPECT_EQ(Written("People").size(), 3u);
  // Progress reaches 5, the number of contacts written.
  EXPECT_EQ(o.Progress, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Connecting: each failure's message, and what was made released in its order.
TEST_F(MaximizerSQLExport, ConnectFailures) {
  // Each case has a name for the trace, a change made after Fresh, the expected error, and the
  // lines the fake's log must end with.
  struct Case {
    const char* Name;
    std::function<void(MaximizerSQLExport&)> Arrange;
    std::string Error;
    std::vector<std::string> LogTail;
  };
  // The cases follow the steps of connecting: finding the workspace, making the host, logging in,
  // then the table objects. Each later failure releases what was already made, as the log tails
  // show.
  const std::vector<Case> cases = {
      {"unlisted database", [](MaximizerSQLExport& t) { t.config->DatabaseServer->Value = "SQL3"; },
       "ETovaConnector Error connecting to Maximizer:  Could not find database named 'sales'", {}},
      {"no library", [](MaximizerSQLExport& t) { t.fake.reset(); },
       "ETovaConnector Maximizer's MaAccessLib is not available (Invalid class string.)", {}},
      {"refused login", [](MaximizerSQLExport& t) { t.config->P->Password = "wrong"; },
       "ETovaConnector Invalid username or password;  connection to Maximizer has failed",
       {"Host.DBLoginCheck(\"\", \"jane\", (password), key): false", "Host released"}},
      {"no People", [](MaximizerSQLExport& t) { t.fake->State().Refused.insert("People"); },
       "ETovaConnector Could not connect to Maximizer's \"People\" table",
       {"Host.CreateObject(\"People\", \"KEY-JANE\")", "Host released"}},
      {"no Address", [](MaximizerSQLExport& t) { t.fake->State().Refused.insert("Address"); },
       "ETovaConnector Could not connect to Maximizer's \"Address\" table",
       {"Host.CreateObject(\"Address\", \"KEY-JANE\")", "People released", "Company released", "Host released"}},
      {"no Detail", [](MaximizerSQLExport& t) { t.fake->State().Refused.insert("Detail"); },
       "ETovaConnector Could not create Maximizer's \"Detail\" object",
       {"Host.CreateObject(\"Detail\", \"KEY-JANE\")", "People released", "Company released", "Address released",
        "Host released"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from new settings and a new fake, so one case's change does not reach the
    // next.
    Fresh();
    c.Arrange(*this);
    const SQLOutcome o = Run("person Ann Lee\n");
    EXPECT_EQ(o.Error, c.Error);
    EXPECT_EQ(o.People, 0);
    // In the "no library" case there is no fake to inspect.
    if (fake) {
      EXPECT_EQ(Written("People"), std::vector<std::string>{});
      std::vector<std::string>& log = fake->Log();
      ASSERT_GE(log.size(), c.LogTail.size());
      // Only the tail is compared, so the calls before the failure are not fixed by this test.
      EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(c.LogTail.size()), log.end()),
                c.LogTail);
      // An empty tail means nothing at all reached the fake, as when no workspace matched.
      if (c.LogTail.empty()) {
        EXPECT_EQ(log, std::vector<std::string>{});
      }
    }
  }
}

TEST_F(MaximizerSQLExport, ClosingReleasesTheObjectsInOrder) {
  TMaximizerSQLConnector connector;
  connector.SetConfiguration(config.get());
  // Open initialises the host, logs in and makes the four objects in the order checked below.
  connector.Open();
  // The Main workspace was chosen: its server, and its service path with "DSN:" taken off.
  EXPECT_EQ(connector.SQLServer, "SQL1");
  EXPECT_EQ(connector.DSN, "MaxSales");
  EXPECT_EQ(fake->Log(), (std::vector<std::string>{
                             "Host.Init(\"XELT Export\", \"DSN=MaxSales\", 5, \"\", \"\")",
                             "Host.DBLoginCheck(\"\", \"jane\", (password), key): true",
                             "Host.CreateObject(\"People\", \"KEY-JANE\")",
                             "Host.CreateObject(\"Company\", \"KEY-JANE\")",
                             "Host.CreateObject(\"Address\", \"KEY-JANE\")",
                             "Host.CreateObject(\"Detail\", \"KEY-JANE\")",
                         }));
  fake->Log().clear();
  connector.Close();
  // Release order differs from creation order: Detail goes last, after the host.
  EXPECT_EQ(fake->Log(), (std::vector<std::string>{"People released", "Company released", "Address released",
                                                   "Host released", "Detail released"}));
  // The key of the login stays with the connector.
  EXPECT_EQ(connector.LoginKey.AsString(), "KEY-JANE");
  // A null configuration is refused with an Exception.
  EXPECT_THROW(connector.SetConfiguration(nullptr), Exception);
}

// A data source name from MaConfig that would change the host's connection text is quoted.
TEST_F(MaximizerSQLExport, AnOddDataSourceNameIsQuoted) {
  // Odd's service path is "DSN:Max;UID=sa".
  config->DatabaseName->Value = "Odd";
  TMaximizerSQLConnector connector;
  connector.SetConfiguration(config.get());
  connector.Open();
  // The DSN is wrapped in double quotes inside the Init text, so ";UID=sa" stays part of the name.
  EXPECT_EQ(fake->Log().front(), "Host.Init(\"XELT Export\", \"DSN=\"Max;UID=sa\"\", 5, \"\", \"\")");
}

}  // namespace maximizer_sql_export_test
