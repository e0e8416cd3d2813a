// The desktop PCRecruiter exporter on the SQLite stand-in: the row rules case by case, the rows
// of a fixture tree against a golden dump, and what a failure or a cancel leaves in the file.
#include "exporter/targets/web/Exporter_PCRecruiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PCRecruiterStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace pcrecruiter_export_test {

namespace fs = std::filesystem;

using Outcome = webtest::TExportOutcome;

class PCRecruiterExport : public ::testing::Test {
protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before its body when the driver library is not found, so no
    // test body runs without the driver.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // The C library caches the time zone, so tzset is needed before it reads the TZ value the tz
    // member has just set.
    tzset();
  }
  void TearDown() override {
    // Clears any clock a test set, so later tests read the real clock again.
    SetTargetClock({});
    // The tz member is released before tzset, so the C library reads TZ as it is once that member
    // is gone; in the other order it would go on using UTC.
    tz.reset();
    tzset();
  }

  // One export of the sketch into the file, the way the export run drives it; keepGoing is
  // asked with the number of the check, from 1.
  Outcome Run(const std::string& Path, const std::string& Sketch) {
    // The path goes into the shared configuration before the exporter is built, so each run writes
    // to the file the caller has just created.
    config->Path->Value = Path;
    RegisterTovaContactFields();
    // The tree and the exporter live only for this call. A second Run into the same file starts
    // from nothing but the rows the file already holds, and the start-time test relies on that.
    TTovaContactTree tree;
    contactsketch::Fill(Sketch, tree);
    TExporterPtr exporter(new TPCRecruiterExporter());
    // keepGoing is passed on as the test left it; only the cancel test assigns it.
    return webtest::RunExportOfTree(*exporter, config.get(), tree, keepGoing);
  }

  // Local time is UTC here, so that the dates read back are the same everywhere.
  std::unique_ptr<ostest::ScopedEnv> tz = std::make_unique<ostest::ScopedEnv>("TZ", "UTC");
  // Creates the database files, maps the provider when asked, and reads rows back as text for the
  // checks.
  pcrecruitertest::TPCRecruiterStandIn db;
  std::unique_ptr<TPCRecruiterConfiguration> config = TPersistentConfiguration::Create<TPCRecruiterConfiguration>();
  std::function<bool(int)> keepGoing;
};

// 2024-03-05 14:30:15 UTC.
std::chrono::system_clock::time_point FixedTime() { return std::chrono::system_clock::from_time_t(1709649015); }

// Each case writes to a file of its own, so rows from one case never reach the next.
TEST_F(PCRecruiterExport, RowsFollowTheRules) {
  db.MapJetToSqlite();
  struct Case {
    const char* What;
    std::string Sketch;
    const char* Sql;
    // Each row is one string with fields joined by '|'. A NULL shows as '-': in the first case,
    // group_concat over a company without people gives '-'. An empty company name shows as nothing
    // between two bars.
    std::vector<std::string> Rows;
    // Companies and People are the exporter's counts of contacts exported, not of rows. In the
    // first case the second Acme matches row 1 on name, Leeds, WY and 100, so row 1 takes its
    // address, country and phone, and Dan gets Company_Id 1. Postal code 200 adds row 2, and
    // "acme" adds row 3 because the name match is case-sensitive. That is four companies in three
    // rows, hence 4.
    int Companies, People;
  } cases[] = {
      {"the same name, city, state and postal code update one row, another postal code adds one",
       "company Acme\n"
       "  Address: 1 High St |  | Leeds | WY | 100 | UK\n"
       "company Acme\n"
       "  Address: 2 Low St | Suite 5 | Leeds | WY | 100 | US\n"
       "  Phone: 0 | 555 123 4567\n"
       "  person Dan Roe\n"
       "company Acme\n"
       "  Address: 1 High St |  | Leeds | WY | 200 | UK\n"
       "company acme\n"
       "  Address: 1 High St |  | Leeds | WY | 100 | UK\n",
       "SELECT c.Company_Id, c.Company_Name, c.Address_1, c.Address_2, c.City, c.State, c.Zip, c.Country, c.Phone, "
       "(SELECT group_concat(First_Name) FROM Candidates p WHERE p.Company_Id = c.Company_Id) "
       "FROM Companies c ORDER BY c.Company_Id",
       {"1|Acme|2 Low St|Suite 5|Leeds|WY|100|US|(555)123-4567|Dan", "2|Acme|1 High St|-|Leeds|WY|200|UK|-|-",
        "3|acme|1 High St|-|Leeds|WY|100|UK|-|-"},
       4, 1},
      {"a company without a name is always appended, with an empty name",
       "company\n"
       "  Address: 1 High St |  | Leeds | WY | 100 | UK\n"
       "company\n"
       "  Address: 1 High St |  | Leeds | WY | 100 | UK\n",
       "SELECT Company_Id, Company_Name, City FROM Companies ORDER BY Company_Id", {"1||Leeds", "2||Leeds"}, 2, 0},
      {"a person under a company gets its Company_Id, a lone person none",
       "company Acme\n"
       "  person Ann Lee\n"
       "person Bo Ek\n"
       "company Beta\n"
       "  person Cy Dee\n"
       "  person Di Fox\n",
       "SELECT First_Name, Last_Name, Company_Id FROM Candidates ORDER BY Candidate_Id",
       {"Ann|Lee|1", "Bo|Ek|-", "Cy|Dee|2", "Di|Fox|2"}, 2, 4},
      {"Phone_1 takes a Home phone alone, else the first of Default and Home, with its extension",
       "person Al One\n"
       "  Phone: 6 | 555 0001\n"
       "person Bea Two\n"
       "  Phone: 0 | 555 0002 x 7\n"
       "  Phone: 6 | 555 0003\n"
       "person Cal Three\n"
       "  Phone: 6 | 555 0004\n"
       "  Phone: 0 | 555 0005 x 9\n",
       "SELECT First_Name, Phone_1, Extension FROM Candidates ORDER BY Candidate_Id",
       {"Al|555-0001|-", "Bea|555-0002|7", "Cal|555-0004|-"}, 0, 3},
      {"ten digits get the area code in parentheses, eleven stay as written; the first of each kind",
       "person Ed Four\n"
       "  Phone: 0 | 555 123 4567\n"
       "  Phone: 1 | 1 555 123 4567\n"
       "  Phone: 2 | 555.987.6543\n"
       "  Phone: 2 | 555 000 1111\n"
       "  Phone: 3 | 12345\n"
       "  Phone: 4 | 5551112222\n"
       "  Phone: 5 | 555 333 4444\n",
       "SELECT Phone_1, Fax_Phone, Car_Phone, Work_Phone, Pager_Phone FROM Candidates",
       {"(555)123-4567|1 555 123 4567|(555)987-6543|12345|(555)111-2222"}, 0, 1},
      {"a company without city, state or postal code is found again, also with only some of them",
       "company Acme\n"
       "company Acme\n"
       "company Beta\n"
       "  Address: 1 High St |  |  | WY |  | UK\n"
       "company Beta\n"
       "  Address: 2 Low St |  |  | WY |  | UK\n",
       "SELECT Company_Id, Company_Name, Address_1, City, State, Zip FROM Companies ORDER BY Company_Id",
       {"1|Acme|-|-|-|-", "2|Beta|2 Low St|-|WY|-"}, 4, 0},
      {"values longer than their columns are cut to the sizes the table declares, and found again so",
       "company " + std::string(90, 'A') + "\n"
       "  Address: 1 High St |  | " + std::string(45, 'L') + " | WY | 100 | UK\n"
       "  person " + std::string(45, 'F') + " Lee\n"
       "    Email: " + std::string(130, 'e') + "@x.example\n"
       "company " + std::string(90, 'A') + "\n"
       "  Address: 1 High St |  | " + std::string(45, 'L') + " | WY | 100 | UK\n",
       "SELECT c.Company_Id, length(c.Company_Name), length(c.City), length(p.First_Name), length(p.Email_Address) "
       "FROM Companies c JOIN Candidates p ON p.Company_Id = c.Company_Id",
       {"1|80|40|40|120"}, 2, 1},
  };
  // n numbers the files rules1.mdb, rules2.mdb and so on, one per case.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = db.CreateDatabase("rules" + std::to_string(++n) + ".mdb");
    const Outcome o = Run(path, c.Sketch);
    // An error would make the rows of the case meaningless, so the loop stops at the first one.
    ASSERT_EQ(o.Error, "");
    // In the phone cases, ten digits such as 555 123 4567 or 555.987.6543 become (555)123-4567 and
    // (555)987-6543. The seven digits of 555 0001 become 555-0001, while 1 555 123 4567 and 12345
    // stay as typed.
    EXPECT_EQ(db.Rows(path, c.Sql), c.Rows);
    // In the last case the 90-character name is cut to 80, the 45-character city and first name to
    // 40, and the 140-character e-mail to 120. The second company, cut the same way, matches row
    // 1, so one row holds both exports and Companies is 2.
    EXPECT_EQ(o.Companies, c.Companies);
    EXPECT_EQ(o.People, c.People);
  }
}

// The clock gains an hour on each reading, so a Date_Entered that differed between candidates
// would show up as a second DISTINCT value.
TEST_F(PCRecruiterExport, EveryCandidateOfOneExportGetsTheStartTime) {
  db.MapJetToSqlite();
  // Each reading of the clock is an hour later than the one before.
  int readings = 0;
  // readings counts every reading across both runs. The second export is dated 3:30:15 PM, one
  // hour on, so the first export read this clock exactly once.
  SetTargetClock({[&] { return FixedTime() + std::chrono::hours(readings++); }, {}});
  const std::string path = db.CreateDatabase("dates.mdb");
  ASSERT_EQ(Run(path, "company Acme\n  person Ann Lee\n  person Bo Ek\nperson Cy Dee\n").Error, "");
  EXPECT_EQ(db.Rows(path, "SELECT DISTINCT Date_Entered FROM Candidates"),
            std::vector<std::string>{"3/5/2024 2:30:15 PM"});
  EXPECT_EQ(db.Rows(path, "SELECT COUNT(*) FROM Candidates"), std::vector<std::string>{"3"});
  // The next export is a new start.
  ASSERT_EQ(Run(path, "person Di Fox\n").Error, "");
  EXPECT_EQ(db.Rows(path, "SELECT Date_Entered FROM Candidates WHERE First_Name = 'Di'"),
            std::vector<std::string>{"3/5/2024 3:30:15 PM"});
}

// Golden files for this target sit under pcrecruiter in the test data directory.
fs::path GoldenPath(const std::string& name) { return webtest::TestDataDir() / "pcrecruiter" / name; }

TEST_F(PCRecruiterExport, AFixtureTreeReadsBackAsTheGoldenDump) {
  db.MapJetToSqlite();
  // A fixed clock gives every Date_Entered the same value on each run, so the dump can be compared
  // exactly.
  SetTargetClock({[] { return FixedTime(); }, {}});
  const std::string path = db.CreateDatabase("fixture.mdb");
  const Outcome o = Run(path,
                        "company Acme Widgets\n"
                        "  Website: www.acme.example\n"
                        "  Email: info@acme.example\n"
                        "  Address: 1 High St | Floor 2 | Springfield | IL | 62701 | USA\n"
                        "  Address: 9 Other Rd |  | York | NY | 10001 | USA\n"
                        "  Phone: 3 | 555 000 0001\n"
                        "  Phone: 0 | 217 555 0100\n"
                        "  Phone: 1 | 217 555 0101\n"
                        "  Phone: 0 | 217 555 0199\n"
                        "  person Ann Lee\n"
                        "    NamePrefix: Dr.\n"
                        "    MiddleName: Beatrice\n"
                        "    Title: Head of Sales\n"
                        "    Email: ann@acme.example\n"
                        "    Email: ann.lee@home.example\n"
                        "    Address: 5 Elm St | Apt 3 | Chatham | IL | 62629 | USA\n"
                        "    Phone: 5 | 217 555 0102\n"
                        "    Phone: 3 | 217 555 0103 x 44\n"
                        "    Phone: 2 | 217 555 0104\n"
                        "    Phone: 0 | 217 555 0105 ext. 12\n"
                        "    Phone: 4 | 555 0106\n"
                        "    Phone: 1 | 217 555 0107\n"
                        "  person\n"
                        "    LastName: Nameless\n"
                        "company\n"
                        "  CompanyName: \"  Blanks Ltd  \"\n"
                        "  Email: hello@blanks.example\n"
                        "  person Bo Ek\n"
                        "    Email: \"\"\n"
                        "person Cy Dee\n"
                        "  Title: Consultant\n"
                        "  Address: 7 Lane |  | Bath |  | BA1 | UK\n"
                        "  Phone: 6 | +44 1225 123456\n"
                        "company Empty Co\n");
  ASSERT_EQ(o.Error, "");
  // The three companies are Acme Widgets, the one named only through its CompanyName field, and
  // Empty Co. The four people are Ann, the one with only a last name, Bo and Cy.
  EXPECT_EQ(o.Companies, 3);
  EXPECT_EQ(o.People, 4);
  std::string dump = "== Companies ==\n";
  // SELECT * lists the columns in the order the tables declare them, so a change to the table
  // layout changes the dump and calls for a new golden file.
  for (const std::string& row : db.Rows(path, "SELECT * FROM Companies ORDER BY Company_Id")) dump += row + "\n";
  dump += "== Candidates ==\n";
  for (const std::string& row : db.Rows(path, "SELECT * FROM Candidates ORDER BY Candidate_Id")) dump += row + "\n";
  const std::string golden = GoldenPath("readback.txt").string();
  webtest::ExpectGoldenFile(golden, dump);
}

TEST_F(PCRecruiterExport, WithoutTheJetProviderNothingIsWritten) {
  // MapJetToSqlite is not called here, so the exporter cannot open the provider.
  const std::string path = db.CreateDatabase("unmapped.mdb");
  const Outcome o = Run(path, "company Acme\n  person Ann Lee\nperson Bo Ek\n");
  // The error is the provider's own message, and neither count moves.
  EXPECT_EQ(o.Error, "Provider cannot be found. It may not be properly installed.");
  EXPECT_EQ(o.Companies, 0);
  EXPECT_EQ(o.People, 0);
  // One row holds the sum of both table counts, so "0" means neither table got a row.
  EXPECT_EQ(db.Rows(path, "SELECT (SELECT COUNT(*) FROM Companies) + (SELECT COUNT(*) FROM Candidates)"),
            std::vector<std::string>{"0"});
}

TEST_F(PCRecruiterExport, AMissingColumnEndsTheExportAndKeepsTheRowsBefore) {
  db.MapJetToSqlite();
  // Candidates without Car_Phone: the first person with a cell phone fails.
  std::string candidates = pcrecruitertest::CandidatesTableSql;
  candidates.replace(candidates.find("Car_Phone VARCHAR(30),"), std::string("Car_Phone VARCHAR(30),").size(), "");
  const std::string path = db.CreateDatabase("nocell.mdb", {pcrecruitertest::CompaniesTableSql, candidates});
  const Outcome o = Run(path,
                        "company Acme\n"
                        "  person Ann Lee\n"
                        "  person Bo Ek\n"
                        "    Phone: 2 | 555 0001\n"
                        "person Cy Dee\n");
  // Acme and Ann, written before Bo, stay in the file and in the counts; Cy, who comes after him,
  // is never written.
  EXPECT_EQ(o.Error, "Field 'Car_Phone' not found");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  EXPECT_EQ(db.Rows(path, "SELECT Company_Name FROM Companies"), std::vector<std::string>{"Acme"});
  EXPECT_EQ(db.Rows(path, "SELECT First_Name FROM Candidates"), std::vector<std::string>{"Ann"});
}

TEST_F(PCRecruiterExport, ACancelAfterTheSecondTopLevelContactKeepsWhatWasWritten) {
  db.MapJetToSqlite();
  const std::string path = db.CreateDatabase("cancel.mdb");
  // Check 1 answers yes; check 2 and every later check answer no.
  keepGoing = [](int check) { return check < 2; };
  const Outcome o = Run(path,
                        "company Acme\n"
                        "  person Ann Lee\n"
                        "person Bo Ek\n"
                        "company Beta\n"
                        "  person Cy Dee\n"
                        "person Di Fox\n");
  // Stopping this way is no error. Error stays empty and the counts match the rows left: Acme with
  // Ann, and the loose Bo. Beta, Cy and Di are never written.
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(db.Rows(path, "SELECT Company_Name FROM Companies"), std::vector<std::string>{"Acme"});
  EXPECT_EQ(db.Rows(path, "SELECT First_Name FROM Candidates ORDER BY Candidate_Id"),
            (std::vector<std::string>{"Ann", "Bo"}));
}

}  // namespace pcrecruiter_export_test
