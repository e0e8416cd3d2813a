// The Orvant exporter: the duplicate tracker's keys and choices, and exports through the
// exporter protocol into plans made by the test, the rows read back with plain SQL on the table
// files, with the refresh message a running Orvant receives.
#include "exporter/targets/recruiting/Exporter_VelmoraPlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OrvantTables.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"

namespace velmoraplan_test {

using tamrintest::Rows;
using tamrintest::Sql;

// ---- The tracker ----

TEST(OrvantDuplicateTracker, CompaniesAreKnownByWebsiteFirstAndByNameSecond) {
  TOrvantCompanyInventory inventory;
  inventory.Add("Acme Inc", "http://www.Acme.com/", 11);
  inventory.Add("Acme  Corp", "acme.com", 12);  // the website's key is taken: only the name is recorded
  inventory.Add("Paths Ltd", "paths.com/a", 13);
  // With an empty name and an empty website, no key can match: the final case ("", "") is not
  // found, so id 14 is never returned.
  inventory.Add("", "", 14);
  const struct {
    std::string name, website;
    bool found;
    int id;
  } cases[] = {
      {"Other", "https://acme.com", true, 11},   {"Other", "ACME.COM/", true, 11},
      {"Other", "www.acme.com", true, 11},       {"Other", "acme.com", true, 11},
      {"Other", "paths.com/a", true, 13},        {"Other", "paths.com/b", false, 0},
      {"  ACME \t corp ", "", true, 12},         {"acme inc", "unknown.org", true, 11},
      {"Nobody", "", false, 0},                  {"", "", false, 0},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that Find writes the id even on a miss, because each miss case
    // expects 0.
    int32_t id = -1;
    EXPECT_EQ(inventory.Find(c.name, c.website, id), c.found) << c.name << " " << c.website;
    EXPECT_EQ(id, c.id) << c.name << " " << c.website;
  }
  EXPECT_EQ(inventory.WebsiteKey("HTTP://WWW.Acme.COM/Path/"), inventory.WebsiteKey("acme.com/path/"));
  // The path stays in the key, which is why "paths.com/b" misses while "paths.com/a" finds 13.
  EXPECT_NE(inventory.WebsiteKey("acme.com/a"), inventory.WebsiteKey("acme.com/b"));
}

// The arguments are Add(company, id, email, last, first) and Find(company, first, id, email,
// last), which is easy to misread. People with the same company and name form a chain. A matching
// e-mail picks its owner; no usable e-mail picks the first member with one; an e-mail nobody has
// picks the first member without one.
TEST(OrvantDuplicateTracker, PeopleAreChosenFromTheirChainByEmail) {
  TOrvantContactInventory inventory;
  inventory.Add(5, 101, "", "Smith", "Ann");                 // first, without e-mail
  inventory.Add(5, 102, " Ann@Example.com ", "smith", "ann");  // second, with e-mail
  // A person with no last name has an empty person key (see the Keys test), so Add records
  // nothing, and Ann has only 101 and 102 in her chain.
  inventory.Add(5, 103, "x", "", "Ann");                     // no last name: never recorded
  // The company id is part of the key, so this Ann at company 6 never competes with the chain at
  // company 5.
  inventory.Add(6, 201, "", "Smith", "Ann");                 // the same name under another company
  const struct {
    int company;
    std::string first, email, last;
    bool found;
    int id;
  } cases[] = {
      {5, "Ann", "", "Smith", true, 102},                  // no e-mail: the first with one
      {5, "Ann", "no-at-sign", "Smith", true, 102},        // no usable e-mail alike
      {5, "Ann", "other@example.com", "Smith", true, 101}, // another e-mail: the first without one
      {5, " ANN ", "ann@example.COM", "SMITH", true, 102}, // the second one's e-mail
      {6, "Ann", "", "Smith", true, 201},
      {7, "Ann", "", "Smith", false, 0},
      {5, "Ann", "", "", false, 0},
      {5, "", "", "Smith", false, 0},
  };
  for (const auto& c : cases) {
    int32_t id = -1;
    EXPECT_EQ(inventory.Find(c.company, c.first, id, c.email, c.last), c.found) << c.company << c.first << c.email;
    EXPECT_EQ(id, c.id) << c.company << c.first << c.email;
  }
  // Every member has an e-mail and none matches, and there is no member without one to fall back
  // on, so Find fails.
  TOrvantContactInventory onlyWithEmail;
  onlyWithEmail.Add(5, 301, "a@b.c", "Smith", "Ann");
  int32_t id = 0;
  EXPECT_FALSE(onlyWithEmail.Find(5, "Ann", id, "other@b.c", "Smith"));
  // When no member has an e-mail and none is asked for, the first added wins (401 over 402).
  TOrvantContactInventory noneWithEmail;
  noneWithEmail.Add(5, 401, "", "Smith", "Ann");
  noneWithEmail.Add(5, 402, "", "Smith", "Ann");
  EXPECT_TRUE(noneWithEmail.Find(5, "Ann", id, "", "Smith"));
  EXPECT_EQ(id, 401);
}

TEST(OrvantDuplicateTracker, Keys) {
  // Names are trimmed, each run of blanks or tabs becomes one space, and letters are lowered.
  EXPECT_EQ(OrvantNameKey("  Acme \t  Corp "), "acme corp");
  EXPECT_EQ(OrvantPersonKey(" Ann ", " Smith "), "ann smith");
  // An empty last name empties the whole key, which is what makes such people untrackable.
  EXPECT_EQ(OrvantPersonKey("Ann", ""), "");
  EXPECT_EQ(OrvantCompanyScopedKey(17, "ann smith"), "17:ann smith");
  EXPECT_EQ(OrvantEmailKey(" Ann@X.Org "), "ann@x.org");
  // Text without '@' yields an empty key, so it counts as "no usable e-mail" when choosing from a
  // chain.
  EXPECT_EQ(OrvantEmailKey("nobody"), "");
  // Only ASCII letters are lowered; the bytes of a non-ASCII letter pass through unchanged.
  EXPECT_EQ(OrvantLowerAscii("ÀB"), "Àb");
}

TEST(OrvantPlanExporter, SimplifiedWebsites) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://www.acme.com/", "acme.com"}, {"HTTPS://WWW.acme.com", "acme.com"}, {"www.acme.com", "acme.com"},
      {"//acme.com/", "acme.com"},          {"www.acme.com/jobs/", "www.acme.com/jobs"}, {"acme.com", "acme.com"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TVelmoraPlanExporter::SimplifyWebsite(in), out) << in;
  EXPECT_EQ(TVelmoraPlanExporter::KeepDigits("(555) 123-4567"), "5551234567");
}

// CompanyWebsite uses the company's own website after simplifying it. Otherwise it takes the most
// frequent website among its people, counted after trimming and ignoring letter case but returned
// as first spelled. Majority has "A.com" and " a.com " (2 votes) against "b.com" (1) and yields
// "A.com". Tie yields the first seen, "x.com", and Nobody yields "".
TEST(OrvantPlanExporter, ACompanyWithoutWebsiteTakesTheMostFrequentOfItsPeople) {
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill(R"(
company Own
  Website: https://www.own.com/
  person A B
    Website: other.com
company Majority
  person A B
    Website: b.com
  person C D
    Website: A.com
  person E F
    Website: " a.com "
company Tie
  person A B
    Website: x.com
  person C D
    Website: y.com
company Nobody
  person A B
)",
                      tree);
  // The list's items are the four top-level companies, one website each; the people are reached
  // through their company.
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  std::vector<std::string> sites;
  for (int32_t i = 0; i < list->Count(); ++i) {
    IXELT1Adapter_ContactRef company;
    list->Item(i, company);
    sites.push_back(TVelmoraPlanExporter::CompanyWebsite(company.Get()));
  }
  EXPECT_EQ(sites, (std::vector<std::string>{"own.com", "A.com", "x.com", ""}));
}

// ---- Exports ----

struct Outcome : crmrecruitingrun::TExportOutcome {
  // Collects the position of each OnProgress call in order, so tests can see which contacts
  // advance the progress.
  std::vector<int> Positions;
};

class OrvantExport : public ::testing::Test {
protected:
  // Freeing the databases first means no table handle from an earlier test is still open on files
  // about to be recreated. Both installs exist in every test, so a test can check that one
  // version's tables stay untouched.
  void SetUp() override {
    FreeOrvantDatabases();
    install.MakeOrvant2();
    install.MakeOrvant3();
    orvanttest::RegisterOrvant(&install.Program2, &install.Data3);
    Sql(install.File3("FOLDER"), "INSERT INTO FOLDER (DBID, PARENT_ID, FOLDER) VALUES (7, 0, 'Accounts'), (8, 0, 'Other')");
    Sql(install.File2("PLAN_FOLDER"), "INSERT INTO PLAN_FOLDER (DBID, PARENT_ID, FOLDER) VALUES (4, 0, 'Prospects')");
    // The default target is folder 7 ("Accounts") of the version 3 data; folder 8 exists so that
    // rows in another plan can be told apart.
    config->PlanID->Value = 7;
    config->PlanName->Value = "Accounts";
  }
  void TearDown() override {
    FreeOrvantDatabases();
    orvanttest::ForgetOrvant();
  }

  // Each call builds a new exporter and a new Outcome, so running a sketch twice sees only what
  // the first run left in the tables.
  Outcome Run(const std::string& sketch, const std::function<void(TTovaContactTree&)>& adjust = {}) {
    TExporterPtr exporter(new TVelmoraPlanExporter());
    Outcome o;
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { o.Positions.push_back(position); };
    crmrecruitingrun::RunSketchExport(*exporter, config.get(), sketch, o, {.Adjust = adjust, .KeepGoing = keepGoing});
    return o;
  }

  // Rows come back '|'-joined in DBID (insertion) order; "~" marks a NULL column, told apart from
  // an empty string.
  std::vector<std::string> Companies(const std::string& columns = "FOLDER_ID, COMPANY, WWW, ADDRESS, CITY, STATE, ZIP, COUNTRY, PHONE") const {
    return Rows(install.File3("COMPANY"), "SELECT " + columns + " FROM COMPANY ORDER BY DBID");
  }
  std::vector<std::string> Contacts(const std::string& columns) const {
    return Rows(install.File3("CONTACT"), "SELECT " + columns + " FROM CONTACT ORDER BY DBID");
  }
  int Count(const std::string& table) const {
    return std::stoi(Rows(install.File3(table), "SELECT COUNT(*) FROM " + table).at(0));
  }

  tamrintest::TRuntimeFolder runtime;
  orvanttest::TOrvantInstall install;
  std::unique_ptr<TOrvantExportConfiguration> config = TPersistentConfiguration::Create<TOrvantExportConfiguration>();
  // Left empty unless a test sets it; the cancel test uses it to stop the export at a chosen
  // check.
  std::function<bool(int)> keepGoing;
};

// Version 2 writes only into its PLAN table (folder 4, "Prospects"), ignoring both the contacts
// and the merge settings.
TEST_F(OrvantExport, Orvant2GetsCompaniesOnlyWithoutDuplicateTests) {
  config->TargetVersion->Value = "2";
  config->PlanID->Value = 4;
  config->PlanName->Value = "Prospects";
  config->ExportContacts->Value = true;           // no effect for Orvant 2
  config->MergeDuplicateCompanies->Value = true;  // neither
  // Only this alternate mapping name has a listener, so the message must reach Orvant through it.
  tamrintest::TRefreshListener second(Orvant2AltNotifyMappingName);
  ASSERT_TRUE(second.Bound);
  const std::string sketch = R"(
company Acme Inc
  Website: http://www.acme.com/
  SIC: 3599
  Address: 1 Main St | Suite 4 | saint louis | Missouri | 63101 | United States
  Email: info@acme.com
  Email: sales@acme.com
  Phone: 1 | 555-0100
  Phone: 3 | (555) 0101
  person Ann Smith
  person Bob Jones
company Reference Co
  ReferenceOnly: yes
  Address: 2 Side St | | Austin | TX | 78701 | USA
  Email: ref@example.com
  Phone: 0 | 555-0200
  person Cy Young
    Website: ref.example.com
person Lone Person
)";
  const Outcome o = Run(sketch);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 0);
  // Progress advances per contact, people included even though none are written: Acme and its 2
  // people reach 3, Reference Co and its person reach 5, the lone person reaches 6.
  EXPECT_EQ(o.Positions, (std::vector<int>{3, 5, 6}));
  const std::string query = "SELECT FOLDER_ID, COMPANY, WWW, SIC, ADDRESS, CITY, STATE, ZIP, EMAIL, PHONE FROM PLAN ORDER BY DBID";
  // Address lines are joined with ", ", "saint louis" becomes "St. Louis" and "Missouri" becomes
  // "MO", the first e-mail is kept, and the type 3 phone wins as written. Reference Co only takes
  // its website from its person, all else NULL.
  const std::vector<std::string> expected = {
      "4|Acme Inc|acme.com|3599|1 Main St, Suite 4|St. Louis|MO|63101|info@acme.com|(555) 0101",
      "4|Reference Co|ref.example.com||~|~|~|~|~|~",
  };
  EXPECT_EQ(Rows(install.File2("PLAN"), query), expected);
  EXPECT_EQ(second.Received(), std::vector<std::string>{"1125,0,1"});  // the first name has no listener
  // A second identical run adds two more rows (4 in all), because version 2 has no duplicate test.
  ASSERT_EQ(Run(sketch).Error, "");
  EXPECT_EQ(Rows(install.File2("PLAN"), "SELECT COUNT(*) FROM PLAN"), std::vector<std::string>{"4"});
  // The version 3 COMPANY table stays empty.
  EXPECT_EQ(Count("COMPANY"), 0);
}

// Without MergeDuplicateCompanies the tracker is not consulted, so identical second runs duplicate
// both the company and the person rows.
TEST_F(OrvantExport, WithoutMergingEveryExportAddsRowsForKnownNames) {
  config->ExportContacts->Value = true;
  const std::string sketch = R"(
company Acme Inc
  Website: acme.com
  person Ann Smith
    Email: ann@acme.com
)";
  ASSERT_EQ(Run(sketch).Error, "");
  const Outcome o = Run(sketch);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  EXPECT_EQ(Companies("FOLDER_ID, COMPANY, WWW"), (std::vector<std::string>{"7|Acme Inc|acme.com", "7|Acme Inc|acme.com"}));
  // A person without a biography gets BIO_ID 0, and SCORE is written as 500.
  EXPECT_EQ(Contacts("NAME_FIRST, NAME_LAST, EMAIL, SCORE, BIO_ID"),
            (std::vector<std::string>{"Ann|Smith|ann@acme.com|500|0", "Ann|Smith|ann@acme.com|500|0"}));
}

// ExportContacts is left at its default here, so only company rows are written.
TEST_F(OrvantExport, CompaniesOnlyLeavesThePeopleOutButCountsThemInTheProgress) {
  const Outcome o = Run("company Acme\n  person Ann Smith\n  person Bob Jones\nperson Lone Person\ncompany Beta\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 0);
  // Acme and its two people reach 3, the lone person 4, Beta 5; people still count although not
  // written.
  EXPECT_EQ(o.Positions, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(Count("CONTACT"), 0);
  EXPECT_EQ(Companies("COMPANY"), (std::vector<std::string>{"Acme", "Beta"}));
}

TEST_F(OrvantExport, MergingTwiceKeepsTheCountsAndFillsOnlyEmptyColumns) {
  config->ExportContacts->Value = true;
  config->MergeDuplicateCompanies->Value = true;
  // Already in the plan: Acme (known by its website) with a phone, and its Ann with a city and
  // a title; a company of the same name in another plan does not count.
  Sql(install.File3("COMPANY"),
      "INSERT INTO COMPANY (DBID, FOLDER_ID, COMPANY, WWW, PHONE, CITY) VALUES "
      "(50, 8, 'Acme Inc', 'acme.com', '', ''), (51, 7, 'Acme Old Name', 'www.acme.com', '555-9999', '')");
  Sql(install.File3("CONTACT"),
      "INSERT INTO CONTACT (DBID, NAME_FIRST, NAME_LAST, TITLE, CITIES, STATE, COUNTRY, EMAIL, PHONE, PHONE_TYPE, "
      "BIO_ID, COMPANY_ID) VALUES (70, 'Ann', 'Smith', 'Boss', 'Boston', 'MA', 'USA', '', '111', 'w', 0, 51)");
  const std::string sketch = R"(
company Acme Inc
  Website: http://acme.com/
  SIC: 7372
  Address: 9 New Rd | | Denver | Colorado | 80202 | USA
  Phone: 3 | 555-0100
  person Ann Smith
    Title: Engineer
    Email: ann@acme.com
    Address: | | | Texas | | USA
    Phone: 3 | 222
  person Bob Jones
    Title: Clerk
    Address: 1 Elm | | Austin | TX | | USA
    Phone: 1 | 333
)";
  // Merged rows still count as exported: 1 company and 2 people although only Bob's row is new.
  const Outcome first = Run(sketch);
  EXPECT_EQ(first.Error, "");
  EXPECT_EQ(first.Companies, 1);
  EXPECT_EQ(first.People, 2);
  const Outcome second = Run(sketch);
  EXPECT_EQ(second.Error, "");
  EXPECT_EQ(Count("COMPANY"), 2);
  EXPECT_EQ(Count("CONTACT"), 2);
  // "Colorado" is written as "CO"; row 50 stays as inserted, NULLs and empty strings alike.
  EXPECT_EQ(Companies("DBID, FOLDER_ID, COMPANY, WWW, SIC, ADDRESS, CITY, STATE, ZIP, COUNTRY, PHONE"),
            (std::vector<std::string>{"50|8|Acme Inc|acme.com|~|~||~|~|~|",
                                      "51|7|Acme Old Name|www.acme.com|7372|9 New Rd|Denver|CO|80202|USA|555-9999"}));
  // Ann keeps her title, city and phone; her state comes from the export; her e-mail was empty.
  EXPECT_EQ(Contacts("DBID, NAME_FIRST, TITLE, CITIES, STATE, COUNTRY, EMAIL, PHONE, PHONE_TYPE, PHONE2, COMPANY_ID"),
            (std::vector<std::string>{"70|Ann|Boss|Boston|TX|USA|ann@acme.com|111|w|~|51",
                                      "71|Bob|Clerk|Austin|TX|USA||333|f||51"}));
}

// Phones keep only their digits, so an extension's digits are dropped with its words. Types 0 and
// 3 become 'w' and type 1 becomes 'f', while type 2 is never written. "Work And Fax" shows the fax
// taking the second slot ahead of a second work number.
TEST_F(OrvantExport, PhonesOfPeople) {
  config->ExportContacts->Value = true;
  const Outcome o = Run(R"(
company Acme
  person Fax Only
    Phone: 1 | (555) 010-0001
    Phone: 2 | 999
  person Work And Fax
    Phone: 3 | 555-0002
    Phone: 0 | 555-0003
    Phone: 1 | 555-0004
  person Two Works
    Phone: 0 | 555-0005
    Phone: 3 | 555-0006
  person With Extension
    Phone: 3 | (555) 010-0007 ext. 89
  person No Phones
)");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(Contacts("NAME_FIRST, PHONE, PHONE_TYPE, PHONE2, PHONE2_TYPE"),
            (std::vector<std::string>{"Fax|5550100001|f||", "Work|5550002|w|5550004|f", "Two|5550005|w|5550006|w",
                                      "With|5550100007|w||", "No||||"}));
}

// People with no company, wherever they stand in the sketch, share one placeholder company row. It
// is created at the first of them (DBID 1 before Acme), is not counted, and is reused by a later
// run even without merging.
TEST_F(OrvantExport, PeopleWithoutCompanyShareOnePlaceholderCompany) {
  config->ExportContacts->Value = true;
  const std::string sketch = "person Ann Smith\ncompany Acme\nperson Bob Jones\n";
  const Outcome o = Run(sketch);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);  // the placeholder is not counted
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(Companies("DBID, COMPANY"), (std::vector<std::string>{"1|[No Company Name]", "2|Acme"}));
  ASSERT_EQ(Run(sketch).Error, "");
  EXPECT_EQ(Rows(install.File3("COMPANY"), "SELECT COUNT(*) FROM COMPANY WHERE COMPANY = '[No Company Name]'"),
            std::vector<std::string>{"1"});
  // All four contacts of the two runs point at the single placeholder, DBID 1.
  EXPECT_EQ(Contacts("COMPANY_ID"), (std::vector<std::string>{"1", "1", "1", "1"}));
}

// A reference-only company gets no address, city or phone, but still gets its SIC, website and the
// extended fields; TICKER stays NULL because it was never set.
TEST_F(OrvantExport, AReferenceOnlyCompanyGetsNoAddressOrPhoneButItsExtendedFields) {
  const Outcome o = Run(R"(
company Ref Co
  ReferenceOnly: yes
  SIC: 1234
  Website: ref.com
  Address: 1 Main | | Austin | TX | 78701 | USA
  Phone: 3 | 555-0100
)",
                        [](TTovaContactTree& tree) {
                          // Extended fields are set after the sketch is filled, on the first
                          // contact, which is the company Ref Co.
                          tree.All.at(0)->ExtendedFields.SetValue("NAICSCode", "541511");
                          tree.All.at(0)->ExtendedFields.SetValue("YearEstablished", "1999");
                          tree.All.at(0)->ExtendedFields.SetValue("DUNS", "123456789");
                        });
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(Companies("COMPANY, WWW, SIC, NAICS, FOUNDED, DUNS, TICKER, ADDRESS, CITY, PHONE"),
            std::vector<std::string>{"Ref Co|ref.com|1234|541511|1999|123456789|~|~|~|~"});
}

// The second run merges Ann, and a known person gets no second BIO row; the BIO row is linked to
// company 1.
TEST_F(OrvantExport, BiographiesAreWrittenOnceForAKnownPerson) {
  config->ExportContacts->Value = true;
  config->MergeDuplicateCompanies->Value = true;
  const std::string sketch = "company Acme\n  person Ann Smith\n    Biography: Grew up in Ohio.\n  person Bob Jones\n";
  ASSERT_EQ(Run(sketch).Error, "");
  ASSERT_EQ(Run(sketch).Error, "");
  EXPECT_EQ(Rows(install.File3("BIO"), "SELECT DBID, NAME, BIO, COMPANY_ID FROM BIO"),
            std::vector<std::string>{"1|Ann Smith|Grew up in Ohio.|1"});
  EXPECT_EQ(Contacts("NAME_FIRST, BIO_ID"), (std::vector<std::string>{"Ann|1", "Bob|0"}));
}

TEST_F(OrvantExport, ACancelAfterAContactStillTellsOrvant) {
  config->ExportContacts->Value = true;
  tamrintest::TRefreshListener listener(Orvant3NotifyMappingName);
  ASSERT_TRUE(listener.Bound);
  // Checks numbered below 2 go on and later ones stop. Acme and its two people get out, Beta does
  // not, and a cancel leaves Error empty.
  keepGoing = [](int check) { return check < 2; };
  const Outcome o = Run("company Acme\n  person Ann Smith\n  person Bob Jones\ncompany Beta\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(Companies("COMPANY"), std::vector<std::string>{"Acme"});
  // The refresh message is sent even though the run was cut short.
  EXPECT_EQ(listener.Received(), std::vector<std::string>{"1125,0,1"});
}

// A unique index on EMAIL makes the table refuse Cy's row, which repeats Ann's address. Ann and
// Bob stay written, and no refresh message is sent after the failure.
TEST_F(OrvantExport, ARefusedRowEndsTheExportAndKeepsWhatWasWritten) {
  config->ExportContacts->Value = true;
  {
    localdb::TAdsTable contacts;
    contacts.DatabaseName = install.Data3;
    contacts.TableName = "CONTACT";
    contacts.Open();
    contacts.AddIndex("", "EMAIL", "EMAIL", localdb::ADS_UNIQUE);
  }
  tamrintest::TRefreshListener listener(Orvant3NotifyMappingName);
  const Outcome o = Run(R"(
company Acme
  person Ann Smith
    Email: same@acme.com
  person Bob Jones
    Email: bob@acme.com
  person Cy Young
    Email: same@acme.com
)");
  // The table layer's own message reaches the user as it stands.
  EXPECT_NE(o.Error.find("EMAIL"), std::string::npos) << o.Error;
  EXPECT_EQ(o.People, 2);
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(Contacts("NAME_FIRST"), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_TRUE(listener.Received().empty());
}

TEST_F(OrvantExport, ADeletedPlanEndsTheExportBeforeAnythingIsWritten) {
  // Plan 99 has no FOLDER row, so the export stops with this message before writing any company.
  config->PlanID->Value = 99;
  const Outcome o = Run("company Acme\n");
  EXPECT_EQ(o.Error, "Velmora Orvant plan does not exist");
  EXPECT_EQ(Count("COMPANY"), 0);
}

}  // namespace velmoraplan_test
