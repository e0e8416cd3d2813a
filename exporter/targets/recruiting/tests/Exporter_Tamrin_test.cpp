// The Tamrin exporter through the exporter protocol, on a Tamrin data folder made by the test:
// the SEARCH rows read back with plain SQL, the refresh message a running Tamrin receives, and
// what a refused row and another program's files leave.
#include "exporter/targets/recruiting/Exporter_Tamrin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TamrinTables.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/recruiting/Tova_Tamrin.h"

namespace tamrin_export_test {

namespace fs = std::filesystem;
using tamrintest::Rows;
using tamrintest::Sql;

// Collects each progress position in the order reported.
struct Outcome : crmrecruitingrun::TExportOutcome {
  std::vector<int> Positions;
};

class TamrinExport : public ::testing::Test {
protected:
  void SetUp() override {
    FreeTamrinDatabases();
    tamrintest::CreateTamrinTables(data.path());
    // A folder row with SEARCH_TYPE 0, DBID 17 and label Accounts, which FolderID '17:Accounts'
    // names below; the company searches the export writes are the rows of type 4.
    Sql(SearchFile(), "INSERT INTO SEARCH (DBID, CAT_ID, PARENT_ID, LABEL, SEARCH_TYPE) VALUES (17, 0, 0, 'Accounts', 0)");
    tamrintest::RegisterTamrin(data.path());
    // By default, every search in a test goes under folder 17.
    config->FolderID->Value = "17:Accounts";
  }
  void TearDown() override {
    FreeTamrinDatabases();
    tamrintest::ForgetTamrin();
  }

  std::string SearchFile() const { return data / "SEARCH.adt"; }

  Outcome Run(const std::string& sketch, const std::function<void(TTovaContactTree&)>& adjust = {}) {
    // A fresh exporter per run, owned by TExporterPtr; the configuration and the data folder carry
    // over between runs in one test.
    TExporterPtr exporter(new TTamrinExporter());
    Outcome o;
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { o.Positions.push_back(position); };
    // Adjust edits the contact tree built from the sketch. keepGoing is the fixture member, so a
    // test sets it before calling Run.
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), sketch, o, {.Adjust = adjust, .KeepGoing = keepGoing});
    return o;
  }

  // The company searches: PARENT_ID|LABEL|KEYWORDS|KEYWORDS_IN_TITLE|CITY|STATE|CAT_ID.
  std::vector<std::string> Searches() const {
    // Only rows of SEARCH_TYPE 4, so the folder row inserted in SetUp is left out; DBID order is
    // write order.
    return Rows(SearchFile(),
                "SELECT PARENT_ID, LABEL, KEYWORDS, KEYWORDS_IN_TITLE, CITY, STATE, CAT_ID FROM SEARCH "
                "WHERE SEARCH_TYPE = 4 ORDER BY DBID");
  }

  tamrintest::TRuntimeFolder runtime;
  ostest::TempDir data;
  std::unique_ptr<TTamrinExportConfiguration> config = TPersistentConfiguration::Create<TTamrinExportConfiguration>();
  std::function<bool(int)> keepGoing;
};

TEST_F(TamrinExport, EachNamedCompanyBecomesASearchWithItsQuotedNameAndTheExtraKeywords) {
  // The blanks and tab around and between the words collapse to one blank, so the keywords come
  // out as 'sales manager', after the quoted name.
  config->Keywords->Value = "  sales \t  manager  ";
  config->KeywordsOnlyInTitle->Value = true;
  tamrintest::TRefreshListener listener;
  // The listener is bound before the run, so the message sent at its end can be received.
  ASSERT_TRUE(listener.Bound);
  const Outcome o = Run(R"(
company Acme Inc
  person Ann Smith
  person Bob Jones
company "Quoted Co"
company
  person Nameless Child
company Half"
person Lone Person
)",
                        [](TTovaContactTree& tree) {
                          // A name with blanks around it keeps them in the label only.
                          TTovaContact* spaced = tree.NewContact(nullptr);
                          spaced->IsCompany = true;
                          spaced->CompanyName = "  Spaced  Out ";
                        });
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 4);
  // People are never counted, since only companies become searches.
  EXPECT_EQ(o.People, 0);
  EXPECT_EQ(o.Positions, (std::vector<int>{3, 4, 6, 7, 8}));
  // The label is 'Company: ' plus the name as given, blanks and quotes kept. The keyword is the
  // name trimmed and in double quotes. A name already in quotes is not quoted twice, and the stray
  // quote of 'Half"' is dropped. The nameless company writes nothing, and the inner double blank
  // of the spaced name stays.
  EXPECT_EQ(Searches(), (std::vector<std::string>{
                            "17|Company: Acme Inc|\"Acme Inc\" sales manager|1|~|~|0",
                            "17|Company: \"Quoted Co\"|\"Quoted Co\" sales manager|1|~|~|0",
                            "17|Company: Half\"|\"Half\" sales manager|1|~|~|0",
                            "17|Company:   Spaced  Out |\"Spaced  Out\" sales manager|1|~|~|0",
                        }));
  // One message for the whole run, not one per search.
  EXPECT_EQ(listener.Received(), std::vector<std::string>{"1125,0,1"});
}

TEST_F(TamrinExport, CityAndStateComeFromTheCompanyOrItsFirstPersonWithAnAddress) {
  config->ExportCityState->Value = true;
  // Texan Tools has no address of its own, so its first person with one gives Austin, and Texas
  // becomes TX; the later Dallas is ignored. Own Address uses its own Toronto over its person's
  // Boston, with Ontario as ON. An unknown state name leaves the state empty but keeps the city.
  const Outcome o = Run(R"(
company Texan Tools
  person No Address
  person Has Address
    Address: 1 Main St | | Austin | Texas | 78701 | USA
  person Third Person
    Address: 9 Side St | | Dallas | TX | | USA
company Own Address
  Address: 5 Elm | | Toronto | Ontario | | Canada
  person Other Place
    Address: 2 Oak | | Boston | MA | | USA
company Unknown State
  Address: 7 Pine | | Springfield | Nowhere Land | | USA
company No Address At All
  person Nobody Here
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(Searches(), (std::vector<std::string>{
                            "17|Company: Texan Tools|\"Texan Tools\"|0|Austin|TX|0",
                            "17|Company: Own Address|\"Own Address\"|0|Toronto|ON|0",
                            "17|Company: Unknown State|\"Unknown State\"|0|Springfield|~|0",
                            "17|Company: No Address At All|\"No Address At All\"|0|~|~|0",
                        }));
}

TEST_F(TamrinExport, ASearchTamrinHasNotRunIsUpdatedAndOneItHasRunGetsASuccessor) {
  config->ExportCityState->Value = true;
  const std::string acme = "company Acme\n  Address: 1 Main | | Austin | TX | | USA\n";
  ASSERT_EQ(Run(acme).Error, "");
  config->Keywords->Value = "engineer";
  config->KeywordsOnlyInTitle->Value = true;
  // Same label and same folder, never run: the existing row is updated in place with the new
  // keywords, title flag and address, so one search remains.
  ASSERT_EQ(Run("company Acme\n  Address: 3 High | | Denver | CO | | USA\n").Error, "");
  EXPECT_EQ(Searches(), std::vector<std::string>{"17|Company: Acme|\"Acme\" engineer|1|Denver|CO|0"});

  // Tamrin ran the search meanwhile (the database stays open in between).
  Sql(SearchFile(), "UPDATE SEARCH SET RESULTS_RUNS = 1, RESULTS_ALL = 12 WHERE SEARCH_TYPE = 4");
  config->Keywords->Value = "";
  // Once the row shows runs, a new search is appended instead. The old row keeps its values and
  // results, and the new one has neither results nor runs. KeywordsOnlyInTitle is still true,
  // hence 1.
  ASSERT_EQ(Run(acme).Error, "");
  EXPECT_EQ(Searches(), (std::vector<std::string>{"17|Company: Acme|\"Acme\" engineer|1|Denver|CO|0",
                                                  "17|Company: Acme|\"Acme\"|1|Austin|TX|0"}));
  EXPECT_EQ(Rows(SearchFile(), "SELECT RESULTS_RUNS, RESULTS_ALL FROM SEARCH WHERE SEARCH_TYPE = 4 ORDER BY DBID"),
            (std::vector<std::string>{"1|12", "~|~"}));
  // The same label in another folder is another search.
  config->FolderID->Value = "0";
  // Folder '0' sends the search to the top level, where no Acme search exists yet, so a third row
  // is written.
  ASSERT_EQ(Run(acme).Error, "");
  EXPECT_EQ(Searches().size(), 3u);
  EXPECT_EQ(Searches().back(), "0|Company: Acme|\"Acme\"|1|Austin|TX|0");
}

TEST_F(TamrinExport, WithoutCityAndStateAnExistingSearchKeepsItsOldValues) {
  config->ExportCityState->Value = true;
  ASSERT_EQ(Run("company Acme\n  Address: 1 Main | | Austin | TX | | USA\n").Error, "");
  config->ExportCityState->Value = false;
  // With city and state off, the existing Acme keeps Austin and TX rather than taking Denver, and
  // the new Fresh gets none.
  ASSERT_EQ(Run("company Acme\n  Address: 3 High | | Denver | CO | | USA\ncompany Fresh\n"
                "  Address: 3 High | | Denver | CO | | USA\n")
                .Error,
            "");
  EXPECT_EQ(Searches(), (std::vector<std::string>{"17|Company: Acme|\"Acme\"|0|Austin|TX|0",
                                                  "17|Company: Fresh|\"Fresh\"|0|~|~|0"}));
}

TEST_F(TamrinExport, AStoredFolderThatIsGoneOrRenamedSendsTheSearchesToTheTopLevel) {
  // A bare ID needs only the folder to exist. An ID with a label also needs the label to match, so
  // '17:Old name' falls back to 0, like a missing folder or an empty reference.
  const struct {
    const char* reference;
    const char* parent;
  } cases[] = {{"17:Accounts", "17"}, {"17", "17"}, {"17:Old name", "0"}, {"99:Gone", "0"}, {"", "0"}};
  for (const auto& c : cases) {
    // Clearing the company searches before each case leaves exactly one row to check.
    Sql(SearchFile(), "DELETE FROM SEARCH WHERE SEARCH_TYPE = 4");
    config->FolderID->Value = c.reference;
    ASSERT_EQ(Run("company Acme\n").Error, "") << c.reference;
    ASSERT_EQ(Searches().size(), 1u) << c.reference;
    // The parent is the text before the first bar of the search row.
    EXPECT_EQ(Searches()[0].substr(0, Searches()[0].find('|')), c.parent) << c.reference;
  }
}

TEST_F(TamrinExport, PeopleOnlyWriteNothingAndTellTamrinNothing) {
  tamrintest::TRefreshListener listener;
  ASSERT_TRUE(listener.Bound);
  // People alone make no search, and no refresh message is sent.
  const Outcome o = Run("person Ann Smith\nperson Bob Jones\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 0);
  EXPECT_EQ(o.People, 0);
  EXPECT_TRUE(Searches().empty());
  EXPECT_TRUE(listener.Received().empty());
}

TEST_F(TamrinExport, ACancelStopsAfterTheCurrentCompanyAndStillTellsTamrin) {
  tamrintest::TRefreshListener listener;
  ASSERT_TRUE(listener.Bound);
  // True for checks 0 and 1 only: two companies are written before the stop, and the refresh
  // message still goes out.
  keepGoing = [](int check) { return check < 2; };
  const Outcome o = Run("company A\ncompany B\ncompany C\n");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(Searches().size(), 2u);
  EXPECT_EQ(listener.Received(), std::vector<std::string>{"1125,0,1"});
}

TEST_F(TamrinExport, WithoutARunningTamrinTheExportSucceeds) {
  EXPECT_EQ(Run("company A\n").Error, "");
  // A plain file sits where the notify socket would be; the export still succeeds, and both
  // searches are written.
  const std::string path = ProductNotifySocketPath(TamrinNotifyMappingName);
  ostest::WriteFile(path, "");
  EXPECT_EQ(Run("company B\n").Error, "");
  EXPECT_EQ(Searches().size(), 2u);
}

TEST_F(TamrinExport, ARowTheTableRefusesEndsTheExportAndKeepsTheSearchesBeforeIt) {
  {
    // The table is opened with unique labels inside its own block, so it is closed again before
    // the export runs.
    localdb::TAdsTable t;
    tamrintest::OpenSearchWithUniqueLabels(t, data.path());
    // A search of that label in another folder: not the one the export looks for.
    t.AppendRecord({{"PARENT_ID", "5"}, {"LABEL", "Company: Third"}, {"SEARCH_TYPE", "4"}});
  }
  tamrintest::TRefreshListener listener;
  ASSERT_TRUE(listener.Bound);
  // Third is looked for under folder 17, not found, and appended, which the unique labels refuse.
  // First and Second stay, Fourth is never reached, and no message is sent.
  const Outcome o = Run("company First\ncompany Second\ncompany Third\ncompany Fourth\n");
  EXPECT_NE(o.Error.find("UNIQUE"), std::string::npos) << o.Error;
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(Rows(SearchFile(), "SELECT LABEL FROM SEARCH WHERE PARENT_ID = 17 ORDER BY DBID"),
            (std::vector<std::string>{"Company: First", "Company: Second"}));
  EXPECT_TRUE(listener.Received().empty());
  // The open table is not left with the refused row: the next export writes.
  EXPECT_EQ(Run("company Fourth\n").Error, "");
  EXPECT_EQ(Searches().back(), "17|Company: Fourth|\"Fourth\"|0|~|~|0");
}

TEST_F(TamrinExport, TamrinMissingOrItsFilesForeignEndTheExportBeforeAnythingIsWritten) {
  tamrintest::ForgetTamrin();
  EXPECT_EQ(Run("company A\n").Error, "Tamrin is not installed on this system.");
  const std::string windows = data / "windows";
  fs::create_directories(windows);
  ostest::WriteFile(windows + "/SEARCH.adt", std::string("\x03\x00\x10\x00" "ADT table\x1a", 14));
  ostest::WriteFile(windows + "/Job.adt", std::string("\x03\x00\x10\x00" "ADT table\x1a", 14));
  // The registered folder now holds two files of another program. The error names the SEARCH file,
  // its bytes stay as they were, and no third file appears.
  tamrintest::RegisterTamrin(windows);
  const Outcome o = Run("company A\n");
  EXPECT_NE(o.Error.find(windows + "/SEARCH.adt"), std::string::npos) << o.Error;
  EXPECT_EQ(ostest::ReadFile(windows + "/SEARCH.adt"), std::string("\x03\x00\x10\x00" "ADT table\x1a", 14));
  EXPECT_EQ(std::distance(fs::directory_iterator(windows), fs::directory_iterator()), 2);
}

TEST_F(TamrinExport, SettingsOfAnotherTargetAreRefused) {
  TTamrinExporter exporter;
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  // A configuration of another class makes BeginExport throw. message stays empty if nothing is
  // thrown, so the comparison then fails.
  exporter.TargetConfiguration = other.get();
  std::string message;
  try {
    exporter.BeginExport();
  } catch (const Exception& e) {
    message = e.Message;
  }
  EXPECT_EQ(message, "Tova connector: Invalid settings type");
}

}  // namespace tamrin_export_test
