// The OnContact database object: the pool, the login check, the rights, record ids, tables,
// code lists, look-ups and new codes, on a SQLite stand-in of the product's database and, for
// the exact statements, on the recording provider.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "components/base/containers/kvrHashMaps.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "testing/support/calendartime.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/crm/tests/OnContactStandIn.h"
#include "platform/ado/dataset.h"
#include "platform/ado/fakeprovider.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "testing/support/advsettings.h"

namespace {

using oncontacttest::TOnContactStandIn;

// A GUID whose Base64 text holds small letters, digits, "+", "/" and the "=" padding.
const std::array<uint8_t, 16> kOncGuidA = {0xfb, 0xff, 0xbf, 0x69, 0xa6, 0x9a, 0x00, 0x10,
                                        0x83, 0x61, 0x62, 0x63, 0x3e, 0x3f, 0x7a, 0x01};
const std::array<uint8_t, 16> kOncGuidB = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Copies the text, but turns each backslash, "x" and two hex digits into the single byte they
// give, e.g. "a\xe9" becomes "a" plus one byte of value 0xe9; i += 3 plus the loop's i++ skips all
// four characters, and an escape too near the end to hold two digits is copied as it stands.
std::string OncUnescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One row of logins.tsv: the user code, the password after unescaping, and the digest text that is
// stored in onca_user.
struct TOncLogin {
  std::string User, Password, Digest;
};

// The logins of data/oncontact/logins.tsv, whose digests Python recomputes.
std::vector<TOncLogin> OncReadLogins() {
  // A missing file reads no lines and gives an empty vector, which the test's check for three
  // logins then reports.
  std::ifstream in(oncontacttest::TestDataFolder() + "logins.tsv");
  std::vector<TOncLogin> out;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with "#" are notes, not logins.
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    // Only the password column is unescaped, so a password with single-byte characters can be
    // written as \x escapes; the user and digest are taken as written, the digest running to the
    // end of the line.
    out.push_back({line.substr(0, a), OncUnescape(line.substr(a + 1, b - a - 1)), line.substr(b + 1)});
  }
  return out;
}

// Each test gets its own SQLite ODBC environment and a freshly built TOnContactStandIn, so rows
// inserted by one test never reach another.
class OnContactStandInDatabase : public ::testing::Test {
protected:
  void SetUp() override {
    // Stops the test at once when the SQLite ODBC driver library cannot be found, since every
    // query below goes through it.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    standIn = std::make_unique<TOnContactStandIn>(odbc);
  }
  void TearDown() override {
    // Freeing the pooled database objects makes the next test's Database() connect and load its
    // lists again, and the clock is reset so a time set by one test does not leak into the next.
    FreeOnContactDatabases();
    SetTargetClock({});
  }
  // Always the server "SQLSRV01" and the data source of the SQLite database, so repeated calls
  // within a test return the same pooled object.
  TOnContactDatabase* Database() { return GetOnContactDatabase("SQLSRV01", standIn->DataSource()); }
  void Run(const std::string& sql) { standIn->Execute(sql); }

  testsupport::TAdvancedSettings settings;
  testsupport::TOdbcTestEnvironment odbc;
  // Declared after odbc, so it is destroyed before the ODBC environment it was built on.
  std::unique_ptr<TOnContactStandIn> standIn;
};

TEST_F(OnContactStandInDatabase, ThePoolHoldsOneObjectPerServerAndDatabaseWhateverTheLetterCase) {
  TOnContactDatabase* first = Database();
  EXPECT_EQ(first->Server, "SQLSRV01");
  EXPECT_EQ(first->DatabaseName, standIn->DataSource());
  // Both letter-case variants of the server and database name return the first pointer, so no
  // second object or connect is made.
  EXPECT_EQ(GetOnContactDatabase("sqlsrv01", "ONCONTACTSTANDIN"), first);
  EXPECT_EQ(GetOnContactDatabase("SqlSrv01", "oncontactstandin"), first);
  // Another server is another database, even where both reach the same data source here.
  TOnContactDatabase* other = GetOnContactDatabase("SQLSRV02", standIn->DataSource());
  EXPECT_NE(other, first);
}

// Each case calls CheckLogin on rows written before the database object is first fetched.
TEST_F(OnContactStandInDatabase, CheckLoginComparesTheStoredDigestOfTheUpperCasedUserAndPassword) {
  const std::vector<TOncLogin> logins = OncReadLogins();
  // Exactly three logins are expected; the JOSE case below takes its password from the third.
  ASSERT_EQ(logins.size(), 3u);
  // BOB's stored digest gets three trailing blanks, and the case BOB/"pw" still expects a match,
  // so the stored value is compared without them.
  for (const TOncLogin& l : logins)
    Run("INSERT INTO onca_user (user_code, password_value) VALUES ('" + l.User + "', '" + l.Digest +
        (l.User == "BOB" ? "   " : "") + "');");
  // EMPTY holds an empty digest and NOVALUE a NULL one; per the cases, both accept only the empty
  // password.
  Run("INSERT INTO onca_user (user_code, password_value) VALUES ('EMPTY', '');"
      "\nINSERT INTO onca_user (user_code, password_value) VALUES ('NOVALUE', NULL);");
  TOnContactDatabase* db = Database();
  // ZED has no row and is refused even with an empty password; "Secret" against ANN shows the
  // password keeps its letter case while the user code does not.
  const struct {
    std::string User, Password;
    bool Expected;
  } cases[] = {
      {"EMPTY", "", true},
      {"EMPTY", "secret", false},
      {"NOVALUE", "", true},
      {"ANN", "secret", true},
      {"ANN", "", false},
      {"ANN", "Secret", false},
      {"ann", "secret", true},  // upper-cased before the search
      {"BOB", "pw", true},      // the stored digest has trailing blanks
      {"BOB", "pw ", false},
      {"JOSE", logins[2].Password, true},  // the bytes of the single-byte text are digested
      {"ZED", "", false},
      {"ZED", "secret", false},
  };
  // The user and password are printed with a failure to name the case that broke.
  for (const auto& c : cases) EXPECT_EQ(db->CheckLogin(c.User, c.Password), c.Expected) << c.User << "/" << c.Password;
}

TEST_F(OnContactStandInDatabase, RightsComeFromTheGroupsThatNameThem) {
  // The object is fetched once and each case changes the tables afterwards, so the rights are read
  // from the tables at every call.
  TOnContactDatabase* db = Database();
  // NOCASE on description and active makes SQLite compare these columns as a case-insensitive
  // server collation would.
  const std::string plainGroups =
      "DROP TABLE onca_group;\n"
      "CREATE TABLE onca_group (group_id INTEGER PRIMARY KEY, description VARCHAR(60) COLLATE NOCASE,"
      " active CHAR(1) COLLATE NOCASE DEFAULT 'Y');\n";
  // The same table on a server whose collation compares letter case.
  const std::string caseSensitiveGroups =
      "DROP TABLE onca_group;\n"
      "CREATE TABLE onca_group (group_id INTEGER PRIMARY KEY, description VARCHAR(60), active CHAR(1));\n";
  // 15 is the rights value of a user no group limits. Traced from the cases: an allow group takes
  // its right from everyone outside it (BOB loses export), a prohibit group takes it from its
  // members even if they are in the allow group too (ANN), membership of Administration keeps all
  // rights, an inactive group counts for nothing, and group names match in any letter case.
  const struct {
    std::string Name, Setup;
    std::vector<std::pair<std::string, TOnContactRights>> Expected;
  } cases[] = {
      {"none of the groups",
       plainGroups + "INSERT INTO onca_group VALUES (1, 'Sales Team', 'Y');\nINSERT INTO onca_group_user VALUES (1, 'ANN');",
       {{"ANN", 15}, {"BOB", 15}}},
      {"only the allow-export group",
       plainGroups + "INSERT INTO onca_group VALUES (2, 'Velmora Allow Export', 'Y');\n"
                     "INSERT INTO onca_group_user VALUES (2, 'ann');",
       {{"ANN", 15}, {"BOB", 15 & ~RightExport}}},
      {"allow and prohibit list groups",
       plainGroups + "INSERT INTO onca_group VALUES (3, 'Velmora Allow Create List', 'Y');\n"
                     "INSERT INTO onca_group VALUES (7, 'velmora prohibit create list', 'Y');\n"
                     "INSERT INTO onca_group_user VALUES (3, 'ANN');\nINSERT INTO onca_group_user VALUES (7, 'ANN');\n"
                     "INSERT INTO onca_group_user VALUES (3, 'BOB');",
       {{"ANN", 15 & ~RightCreateList}, {"BOB", 15}, {"CY", 15 & ~RightCreateList}}},
      {"allow and prohibit groups of the other rights",
       plainGroups + "INSERT INTO onca_group VALUES (4, 'Velmora Allow Create Campaign', 'Y');\n"
                     "INSERT INTO onca_group VALUES (5, 'Velmora Allow Create Source', 'Y');\n"
                     "INSERT INTO onca_group VALUES (9, 'Velmora Prohibit Create Source', 'Y');\n"
                     "INSERT INTO onca_group_user VALUES (4, 'ANN');\nINSERT INTO onca_group_user VALUES (5, 'BOB');\n"
                     "INSERT INTO onca_group_user VALUES (9, 'BOB');",
       {{"ANN", 15 & ~RightCreateSource}, {"BOB", 15 & ~RightCreateSource & ~RightCreateCampaign}}},
      {"administration",
       plainGroups + "INSERT INTO onca_group VALUES (1, 'Administration', 'Y');\n"
                     "INSERT INTO onca_group VALUES (6, 'Velmora Prohibit Export', 'Y');\n"
                     "INSERT INTO onca_group_user VALUES (1, 'ANN');\nINSERT INTO onca_group_user VALUES (6, 'ANN');\n"
                     "INSERT INTO onca_group_user VALUES (6, 'CY');",
       {{"ANN", 15}, {"BOB", 15}, {"CY", 15 & ~RightExport}}},
      {"an inactive group",
       plainGroups + "INSERT INTO onca_group VALUES (6, 'Velmora Prohibit Export', 'N');\n"
                     "INSERT INTO onca_group_user VALUES (6, 'ANN');",
       {{"ANN", 15}}},
      {"active in either letter case on a case-sensitive table",
       caseSensitiveGroups + "INSERT INTO onca_group VALUES (6, 'Velmora Prohibit Export', 'y');\n"
                             "INSERT INTO onca_group VALUES (7, 'Velmora Prohibit Create List', 'Y');\n"
                             "INSERT INTO onca_group VALUES (8, 'Velmora Prohibit Create Campaign', 'n');\n"
                             "INSERT INTO onca_group_user VALUES (6, 'ANN');\nINSERT INTO onca_group_user VALUES (7, 'ANN');\n"
                             "INSERT INTO onca_group_user VALUES (8, 'ANN');",
       {{"ANN", 15 & ~RightExport & ~RightCreateList}, {"BOB", 15}}},
  };
  for (const auto& c : cases) {
    // Memberships are cleared first; the case's Setup then drops and recreates onca_group, so no
    // row of an earlier case survives.
    Run("DELETE FROM onca_group_user;\n" + c.Setup);
    for (const auto& [user, rights] : c.Expected) EXPECT_EQ(db->GetUserRights(user), rights) << c.Name << ": " << user;
  }
}

TEST_F(OnContactStandInDatabase, NewRecordIdsAreBase64OfAGuidInTheColumnsSize) {
  // Two columns of 30 and 16 characters show that the id takes the size of the column asked for.
  Run("CREATE TABLE id_sizes (id30 VARCHAR(30), id16 VARCHAR(16));");
  TOnContactDatabase* db = Database();
  ado::TADOTable table;
  // The table uses the database object's own connection, so it sees the table just created.
  table.SetConnection(db->Connection.get());
  table.SetTableName("id_sizes");
  table.Open();
  std::vector<std::array<uint8_t, 16>> guids;
  int asked = 0;
  // The GUIDs are handed out in order and asked counts the calls; .at throws std::out_of_range if
  // NewRecordId asks for more than the test supplied.
  db->GuidSource = [&] { return guids.at(static_cast<size_t>(asked++)); };

  // One GUID for each call; the 16-character id equals the first 16 characters of the 30-character
  // one.
  guids = {kOncGuidA, kOncGuidA};
  EXPECT_EQ(db->NewRecordId(&table, "id30"), "0000AAAAABCDYWJJPJ96AQ00" "000000");
  EXPECT_EQ(db->NewRecordId(&table, "id16"), "0000AAAAABCDYWJJ");

  // An id a row holds already is never handed out: the source is asked again.
  table.Append();
  // Stores the id the first GUID gives, so the next call's first two GUIDs both collide with this
  // row.
  table.FieldByName("id16").SetAsString("0000AAAAABCDYWJJ");
  table.Post();
  // Two colliding GUIDs then kOncGuidB; asked is reset so the three calls can be counted.
  guids = {kOncGuidA, kOncGuidA, kOncGuidB};
  asked = 0;
  EXPECT_EQ(db->NewRecordId(&table, "id16"), "AAECAWQFBGCICQOL");
  EXPECT_EQ(asked, 3);

  // The system's GUIDs, on a table of the product.
  db->GuidSource = nullptr;
  const std::string id = db->NewRecordId(db->CompanyTable(), "company_id");
  ASSERT_EQ(id.size(), 16u);
  // Per this check, every character of a system-made id is a capital letter or a digit.
  for (char ch : id) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << id;
  EXPECT_TRUE(db->IsPrimaryCompanyLink(""));
}

TEST_F(OnContactStandInDatabase, TablesOpenOnceAndAFailedOpenIsTriedAgain) {
  // Dropping oncd_contact_note makes the first open of its table fail.
  Run("INSERT INTO oncd_company (company_id, company_name_1) VALUES ('C1', 'Acme');\n"
      "DROP TABLE oncd_contact_note;");
  TOnContactDatabase* db = Database();
  ado::TADOTable* companies = db->CompanyTable();
  EXPECT_EQ(companies->TableName(), "oncd_company");
  EXPECT_EQ(companies->RecordCount(), 1);
  // A second call returns the same pointer: each table is opened once and then kept.
  EXPECT_EQ(db->CompanyTable(), companies);
  // A failed open throws and keeps nothing, so a later call tries again.
  EXPECT_THROW(db->ContactNoteTable(), std::exception);
  Run("CREATE TABLE oncd_contact_note (contact_id VARCHAR(16), note TEXT);");
  // Once the table exists, the same getter opens it.
  ado::TADOTable* notes = db->ContactNoteTable();
  EXPECT_TRUE(notes->Active());
  EXPECT_EQ(db->ContactNoteTable(), notes);
  // Member-function pointers pair each getter with the table name it must open.
  const struct {
    ado::TADOTable* (TOnContactDatabase::*Getter)();
    const char* Name;
  } getters[] = {
      {&TOnContactDatabase::CompanyAddressTable, "oncd_company_address"},
      {&TOnContactDatabase::CompanyCampaignTable, "oncd_company_campaign"},
      {&TOnContactDatabase::CompanyEmailTable, "oncd_company_email"},
      {&TOnContactDatabase::CompanyListTable, "oncd_company_list"},
      {&TOnContactDatabase::CompanyNoteTable, "oncd_company_note"},
      {&TOnContactDatabase::CompanyPhoneTable, "oncd_company_phone"},
      {&TOnContactDatabase::CompanySourceTable, "oncd_company_source"},
      {&TOnContactDatabase::CompanyUrlTable, "oncd_company_url"},
      {&TOnContactDatabase::CompanyUserTable, "oncd_company_user"},
      {&TOnContactDatabase::ContactTable, "oncd_contact"},
      {&TOnContactDatabase::ContactAddressTable, "oncd_contact_address"},
      {&TOnContactDatabase::ContactCampaignTable, "oncd_contact_campaign"},
      {&TOnContactDatabase::ContactCompanyTable, "oncd_contact_company"},
      {&TOnContactDatabase::ContactEmailTable, "oncd_contact_email"},
      {&TOnContactDatabase::ContactListTable, "oncd_contact_list"},
      {&TOnContactDatabase::ContactPhoneTable, "oncd_contact_phone"},
      {&TOnContactDatabase::ContactSourceTable, "oncd_contact_source"},
      {&TOnContactDatabase::ContactUserTable, "oncd_contact_user"},
  };
  for (const auto& g : getters) {
    // Calls each getter through its pointer on the same database object.
    ado::TADOTable* t = (db->*g.Getter)();
    EXPECT_EQ(t->TableName(), g.Name);
    EXPECT_TRUE(t->Active()) << g.Name;
  }
}

TEST_F(OnContactStandInDatabase, CodeListsHoldTheActiveRowsTrimmedInTheirOrder) {
  // The lists are loaded when the database object is made, so every row is inserted before
  // Database() is first called; ' WEB ' checks trimming, 'N' rows check the active filter and 'y'
  // checks an active flag in small letters.
  Run("INSERT INTO onca_source VALUES (' WEB ', ' Web site ', 'Y');\n"
      "INSERT INTO onca_source VALUES ('OLD', 'Retired', 'N');\n"
      "INSERT INTO onca_source VALUES ('TRADE', 'Trade show', 'y');\n"
      "INSERT INTO onca_campaign (campaign_code, description, active) VALUES ('SPRING', 'Spring mailing', 'Y');\n"
      "INSERT INTO onca_company_type VALUES ('VENDOR', 'Vendor', 'Y');\n"
      "INSERT INTO onca_list VALUES ('A', 'Alpha', 'Y');\n"
      "INSERT INTO onca_list VALUES ('C', '', 'Y');\n"
      "INSERT INTO onca_list_subgroup VALUES ('A', 'OLD', 'Old subgroup', 'Y');\n"
      "INSERT INTO onca_phone_type VALUES ('HOME', 'Y');\nINSERT INTO onca_phone_type VALUES ('FAX', 'N');\n"
      "INSERT INTO onca_salutation VALUES ('MR', 'Y');\n"
      "INSERT INTO onca_time_zone VALUES ('EST', 'N');\n"
      "INSERT INTO onca_job_function VALUES ('SALES', 'Y');\nINSERT INTO onca_job_function VALUES ('OLDJOB', 'N');\n"
      "INSERT INTO onca_user (user_code, job_function_code, active) VALUES ('ANN', 'SALES', 'Y');\n"
      "INSERT INTO onca_user (user_code, job_function_code, active) VALUES ('BOB', 'OLDJOB', 'Y');\n"
      "INSERT INTO onca_user (user_code, job_function_code, active) VALUES ('CY', 'NOPE', 'Y');\n"
      "INSERT INTO onca_user (user_code, job_function_code, active) VALUES ('DEE', 'SALES', 'N');");
  TOnContactDatabase* db = Database();
  ASSERT_EQ(db->SourceCount(), 2);
  EXPECT_EQ(db->Source(0)->Code, "WEB");
  EXPECT_EQ(db->Source(0)->Description, "Web site");
  EXPECT_EQ(db->Source(1)->Code, "TRADE");
  // An index past either end throws EListError instead of returning a null node.
  EXPECT_THROW(db->Source(2), EListError);
  EXPECT_THROW(db->Source(-1), EListError);
  ASSERT_EQ(db->CampaignCount(), 1);
  EXPECT_EQ(db->Campaign(0)->Code, "SPRING");
  ASSERT_EQ(db->CompanyTypeCount(), 1);
  EXPECT_EQ(db->CompanyType(0)->Description, "Vendor");
  // Subgroups are not loaded.
  ASSERT_EQ(db->ListCodeCount(), 2);
  EXPECT_EQ(db->ListCode(0)->Code, "A");
  EXPECT_EQ(db->ListCode(0)->Subgroup, "");

  EXPECT_TRUE(db->SourceExists("WEB"));
  // The node lists compare codes exactly, while the plain string lists below ignore letter case.
  EXPECT_FALSE(db->SourceExists("web"));  // nodes compare exactly
  EXPECT_FALSE(db->SourceExists("OLD"));
  EXPECT_TRUE(db->CampaignExists("SPRING"));
  EXPECT_TRUE(db->CompanyTypeExists("VENDOR"));
  EXPECT_TRUE(db->ListCodeExists("A", ""));
  EXPECT_FALSE(db->ListCodeExists("A", "OLD"));
  EXPECT_TRUE(db->PhoneTypeExists("home"));  // the lists of codes ignore letter case
  EXPECT_FALSE(db->PhoneTypeExists("FAX"));
  EXPECT_TRUE(db->SalutationExists("Mr"));
  // The time-zone loader has no active filter, so EST is known although its row says 'N'.
  EXPECT_TRUE(db->TimeZoneExists("EST"));  // every time zone, active or not
  EXPECT_TRUE(db->JobFunctionExists("SALES"));
  EXPECT_FALSE(db->JobFunctionExists("OLDJOB"));

  // Users with an inactive or unknown job function are users all the same.
  EXPECT_EQ(db->UserCodes.Text(), "ANN\r\nBOB\r\nCY\r\n");
  EXPECT_GE(db->UserCodes.IndexOf("bob"), 0);
  // JobFunctionOfUser matches the user code exactly and answers only where the user's job function
  // is active and loaded; BOB's OLDJOB and CY's NOPE give empty text.
  EXPECT_EQ(db->JobFunctionOfUser("ANN"), "SALES");
  EXPECT_EQ(db->JobFunctionOfUser("ann"), "");
  EXPECT_EQ(db->JobFunctionOfUser("BOB"), "");
  EXPECT_EQ(db->JobFunctionOfUser("CY"), "");
  EXPECT_EQ(db->JobFunctionOfUser("DEE"), "");

  // Each of the three code kinds reports a maximum length of 10 characters on this database.
  for (TOnContactCodeKind kind : {ckSource, ckCampaign, ckListCode}) EXPECT_EQ(db->GetCodeMaxLength(kind), 10);
}

TEST_F(OnContactStandInDatabase, ListCodesAndTheirSubgroups) {
  Run("INSERT INTO onca_list VALUES ('A', 'Alpha', 'Y');\nINSERT INTO onca_list VALUES ('C', '', 'Y');\n"
      "INSERT INTO onca_list_subgroup VALUES ('A', 'OLD', 'Old subgroup', 'Y');");
  TOnContactDatabase* db = Database();
  EXPECT_FALSE(db->CreateListCode("", "", "Nothing"));
  // An existing list gives false without an exception, unlike an existing source or campaign.
  EXPECT_FALSE(db->CreateListCode("A", "", "Again"));  // an existing list: no message
  EXPECT_TRUE(db->CreateListCode("NEWL", "", ""));     // a list needs no description
  // A subgroup needs its parent list among the loaded nodes (Z fails below) and a code not yet
  // held as a node or a row.
  EXPECT_TRUE(db->CreateListCode("A", "B", "Beta"));
  EXPECT_FALSE(db->CreateListCode("A", "B", "Beta"));  // its node exists now
  EXPECT_FALSE(db->CreateListCode("A", "OLD", "Old"));  // its row exists
  EXPECT_FALSE(db->CreateListCode("Z", "B", "No parent"));
  EXPECT_TRUE(db->CreateListCode("C", "D", "Delta"));
  // A subgroup whose parent list is not loaded at all.
  db->ListCodeNodes.push_back(std::make_unique<TOnContactListCodeNode>("Q", "B", "Beta"));

  // Six nodes: A, C, NEWL, A/B, C/D and Q/B in that order of adding.
  ASSERT_EQ(db->ListCodeCount(), 6);
  // A list shows its own description; a subgroup shows "parent (own)" where the parent's
  // description is not empty, and only its own where the parent's is empty (C) or the parent is
  // missing (Q).
  const std::vector<std::string> shown = {"Alpha", "", "", "Alpha (Beta)", "Delta", "Beta"};
  for (int i = 0; i < db->ListCodeCount(); i++) EXPECT_EQ(db->ListCodeDescription(i), shown[i]) << i;
  EXPECT_TRUE(db->ListCodeExists("A", "B"));
  // Rows() joins each row's columns with "|"; new rows are written active 'Y', NEWL with an empty
  // description.
  EXPECT_EQ(standIn->Rows("SELECT list_code, description, active FROM onca_list ORDER BY list_code"),
            (std::vector<std::string>{"A|Alpha|Y", "C||Y", "NEWL||Y"}));
  EXPECT_EQ(standIn->Rows("SELECT list_code, list_subgroup_code, description, active FROM onca_list_subgroup "
                          "ORDER BY list_code, list_subgroup_code"),
            (std::vector<std::string>{"A|B|Beta|Y", "A|OLD|Old subgroup|Y", "C|D|Delta|Y"}));

  // A database error is a false answer too, and adds no node.
  Run("DROP TABLE onca_list_subgroup;");
  EXPECT_FALSE(db->CreateListCode("A", "E", "Epsilon"));
  EXPECT_EQ(db->ListCodeCount(), 6);
}

TEST_F(OnContactStandInDatabase, NewSourcesAndCampaigns) {
  Run("INSERT INTO onca_source VALUES ('WEB', 'Web site', 'Y');\n"
      "INSERT INTO onca_campaign (campaign_code, description, active) VALUES ('SPRING', 'Spring', 'Y');");
  TOnContactDatabase* db = Database();
  // An empty code or an empty description gives false before anything is written.
  EXPECT_FALSE(db->CreateSource("", "Nothing", "ANN"));
  EXPECT_FALSE(db->CreateSource("TRADE", "", "ANN"));
  // An existing code, also in other letters (which the database holds as the same code), is
  // reported as existing; no node is added.
  const struct {
    // Source selects CreateSource or CreateCampaign; Message is the exact text of the
    // ETovaConnector, which repeats the code as it was passed.
    bool Source;
    const char* Code;
    const char* Message;
  } existing[] = {{true, "WEB", "Source code WEB already exists"},
                  {true, "web", "Source code web already exists"},
                  {true, "Web", "Source code Web already exists"},
                  {false, "SPRING", "Campaign code SPRING already exists"},
                  {false, "spring", "Campaign code spring already exists"}};
  // Each call must throw; reaching ADD_FAILURE means it returned instead.
  for (const auto& c : existing) {
    try {
      if (c.Source) db->CreateSource(c.Code, "Again", "ANN");
      else db->CreateCampaign(c.Code, "Again", "ANN");
      ADD_FAILURE() << c.Code << " was created again";
    } catch (const ETovaConnector& e) {
      EXPECT_EQ(e.Message, c.Message);
    }
  }
  // The refused calls added no node to either list.
  EXPECT_EQ(db->SourceCount(), 1);
  EXPECT_EQ(db->CampaignCount(), 1);
  // A new source is appended after the loaded ones and written active 'Y', as the rows below show.
  EXPECT_TRUE(db->CreateSource("TRADE", "Trade show", "ANN"));
  ASSERT_EQ(db->SourceCount(), 2);
  EXPECT_EQ(db->Source(1)->Code, "TRADE");
  EXPECT_EQ(db->Source(1)->Description, "Trade show");
  EXPECT_EQ(standIn->Rows("SELECT source_code, description, active FROM onca_source ORDER BY source_code"),
            (std::vector<std::string>{"TRADE|Trade show|Y", "WEB|Web site|Y"}));

  const auto now = testsupport::LocalTime(2026, 3, 14, 9, 30, 15);
  // Every time the code takes from the target clock is now this fixed moment.
  SetTargetClock({[now] { return now; }, {}});
  // A campaign without a description is refused like a source.
  EXPECT_FALSE(db->CreateCampaign("FALL", "", "ANN"));
  try {
    // The existing code throws even with a description given.
    db->CreateCampaign("SPRING", "Spring again", "ANN");
    ADD_FAILURE() << "an existing campaign was created";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "Campaign code SPRING already exists");
  }
  EXPECT_TRUE(db->CreateCampaign("FALL", "Fall mailing", "ANN"));
  ASSERT_EQ(db->CampaignCount(), 2);
  EXPECT_EQ(db->Campaign(1)->Code, "FALL");
  // The creation date is written as text from the target clock, 3/14/2026 9:30:15 AM, and the
  // creator is the third argument.
  EXPECT_EQ(standIn->Rows("SELECT campaign_code, description, active, creation_date, created_by_user_code "
                          "FROM onca_campaign WHERE campaign_code = 'FALL'"),
            std::vector<std::string>{"FALL|Fall mailing|Y|3/14/2026 9:30:15 AM|ANN"});
}

TEST_F(OnContactStandInDatabase, CountryCodesUseTheDatabasesOwnCodeForTheUnitedStates) {
  Run("INSERT INTO onca_country VALUES ('USA', '1', 'UNITED STATES');\n"
      "INSERT INTO onca_country VALUES ('CAN', '1', 'CANADA');");
  TOnContactDatabase* db = Database();
  // Found by the loader's query for prefix '1' and a name starting "UNITED"; CAN does not match
  // it.
  EXPECT_EQ(db->UnitedStatesCode, "USA");
  EXPECT_EQ(db->CountryCodeFor("United States"), "USA");
  // France has no row here yet maps to "FR", so only the United States name depends on the table.
  EXPECT_EQ(db->CountryCodeFor("France"), "FR");
  EXPECT_EQ(db->CountryCodeFor("Narnia"), "");
  // Freeing the pool makes the next Database() connect again and reload without the USA row.
  FreeOnContactDatabases();
  Run("DELETE FROM onca_country WHERE country_code = 'USA';");
  db = Database();
  EXPECT_EQ(db->UnitedStatesCode, "");
  // With no code loaded, "United States" maps to empty text.
  EXPECT_EQ(db->CountryCodeFor("United States"), "");
  EXPECT_EQ(db->CountryCodeFor("France"), "FR");
}

TEST_F(OnContactStandInDatabase, TimeZonesComeFromTheZipAndCountyTables) {
  // ANCHORAGE points at AKST, which onca_time_zone lacks, and the 00000 zip has an empty county.
  Run("INSERT INTO onca_time_zone VALUES ('EST', 'Y');\n"
      "INSERT INTO onca_zip VALUES ('14850', 'NY', 'USA', 'TOMPKINS');\n"
      "INSERT INTO onca_zip VALUES ('99501', 'AK', 'USA', 'ANCHORAGE');\n"
      "INSERT INTO onca_zip VALUES ('00000', 'NY', 'USA', '');\n"
      "INSERT INTO onca_county VALUES ('TOMPKINS', 'EST');\n"
      "INSERT INTO onca_county VALUES ('ANCHORAGE', 'AKST');");
  TOnContactDatabase* db = Database();
  EXPECT_EQ(db->LookupTimeZone("14850", "NY", "USA"), "EST");
  EXPECT_EQ(db->LookupTimeZone("99501", "AK", "USA"), "");  // a time zone the product lacks
  EXPECT_EQ(db->LookupTimeZone("00000", "NY", "USA"), "");  // no county
  EXPECT_EQ(db->LookupTimeZone("12345", "NY", "USA"), "");  // no zip
  // An empty country gives empty text; the provider test below shows that no statement is run.
  EXPECT_EQ(db->LookupTimeZone("14850", "NY", ""), "");
}

// ---- The recording provider: the exact statements ----

const char kOncLoaderStatements[] =
    "select source_code as code, description from onca_source where active = 'Y'\n"
    "select campaign_code as code, description from onca_campaign where active = 'Y'\n"
    "select company_type_code as code, description from onca_company_type where active = 'Y'\n"
    "select list_code as code, description from onca_list where active = 'Y'\n"
    "select phone_type_code from onca_phone_type where active='Y'\n"
    "select salutation_code from onca_salutation where active='Y'\n"
    "select time_zone_code from onca_time_zone\n"
    "select job_function_code from onca_job_function where active='Y'\n"
    "select country_code from onca_country where country_code_prefix='1' and country_name like 'UNITED%'\n"
    "select user_code, job_function_code from onca_user where active='Y'\n";

// Every column of the canned replies is adVarChar of size 20.
ado::TColumnInfo OncTextColumn(const char* name) { return {name, ado::adVarChar, 20}; }

// The provider is registered under the name "SQLOLEDB.1", so each connect made through that
// provider reaches it and gets the canned answers of the list loaders.
class OnContactStatements : public ::testing::Test {
protected:
  void SetUp() override { UseProvider(std::make_shared<ado::TFakeProvider>()); }
  // Registers the provider with the loaders' answers after any rules it has already.
  void UseProvider(std::shared_ptr<ado::TFakeProvider> provider) {
    // The old registration goes before the provider is replaced, so two registrations for the same
    // name never exist together.
    registration.reset();
    fake = std::move(provider);
    registration = std::make_unique<ado::TFakeProviderRegistration>("SQLOLEDB.1", fake);
    // Builds a two-column code/description reply from the given rows.
    auto codes = [](std::vector<std::vector<Variant>> rows) {
      return ado::TFakeReply::Rows({OncTextColumn("code"), OncTextColumn("description")}, std::move(rows));
    };
    auto column = [](const char* name, std::vector<std::vector<Variant>> rows) {
      return ado::TFakeReply::Rows({OncTextColumn(name)}, std::move(rows));
    };
    // The padded "WEB  " and " Web site" check that codes and descriptions are trimmed.
    fake->ReplyTo("select source_code as code, description from onca_source where active = 'Y'",
                  codes({{"WEB  ", " Web site"}}));
    fake->ReplyTo("select campaign_code as code, description from onca_campaign where active = 'Y'", codes({}));
    fake->ReplyTo("select company_type_code as code, description from onca_company_type where active = 'Y'",
                  codes({{"VENDOR", "Vendor"}}));
    fake->ReplyTo("select list_code as code, description from onca_list where active = 'Y'", codes({{"A", "Alpha"}}));
    fake->ReplyTo("select phone_type_code from onca_phone_type where active='Y'", column("phone_type_code", {{"HOME"}}));
    fake->ReplyTo("select salutation_code from onca_salutation where active='Y'", column("salutation_code", {{"MR"}}));
    // Two rows, so TimeZones must hold both in order.
    fake->ReplyTo("select time_zone_code from onca_time_zone", column("time_zone_code", {{"EST"}, {"PST"}}));
    fake->ReplyTo("select job_function_code from onca_job_function where active='Y'",
                  column("job_function_code", {{" SALES "}}));
    // Two matching countries; the first, US1, becomes UnitedStatesCode.
    fake->ReplyTo("select country_code from onca_country where country_code_prefix='1' and country_name like 'UNITED%'",
                  column("country_code", {{"US1"}, {"US2"}}));
    // " ANN " checks trimming of user codes, and BOB's NULL job function must still list BOB as a
    // user.
    fake->ReplyTo("select user_code, job_function_code from onca_user where active='Y'",
                  ado::TFakeReply::Rows({OncTextColumn("user_code"), OncTextColumn("job_function_code")},
                                        {{" ANN ", "SALES "}, {"BOB", Variant::Null()}}));
  }
  // The pool is freed before the registration and provider members are destroyed.
  void TearDown() override { FreeOnContactDatabases(); }

  testsupport::TAdvancedSettings settings;
  std::shared_ptr<ado::TFakeProvider> fake;
  std::unique_ptr<ado::TFakeProviderRegistration> registration;
};

TEST_F(OnContactStatements, ConnectingUsesTheWindowsLoginAndRunsTheLoadersInOrder) {
  TOnContactDatabase* db = GetOnContactDatabase("Srv1", "OnC");
  // One connect with Windows login (SSPI), the catalog taken from the database name and the data
  // source from the server.
  EXPECT_EQ(fake->Connects(),
            std::vector<std::string>{"Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=OnC;Data Source=Srv1"});
  // The loaders run once each, in exactly the order of kOncLoaderStatements.
  EXPECT_EQ(ado::FormatStatements(fake->Statements()), kOncLoaderStatements);
  EXPECT_FALSE(db->Connection->LoginPrompt());
  ASSERT_EQ(db->SourceCount(), 1);
  EXPECT_EQ(db->Source(0)->Code, "WEB");
  EXPECT_EQ(db->Source(0)->Description, "Web site");
  EXPECT_EQ(db->TimeZones.Text(), "EST\r\nPST\r\n");
  EXPECT_EQ(db->JobFunctions.Text(), "SALES\r\n");
  EXPECT_EQ(db->UnitedStatesCode, "US1");
  EXPECT_EQ(db->UserCodes.Text(), "ANN\r\nBOB\r\n");
  EXPECT_EQ(db->JobFunctionOfUser("ANN"), "SALES");
  // The loaders shown leave CorporateMode false.
  EXPECT_FALSE(db->CorporateMode);

  // Names that need quoting in a connection string are quoted.
  GetOnContactDatabase("Srv;2", "On\"C");
  // A value holding ";" or a double quote is wrapped in double quotes and each inner quote
  // doubled: On"C becomes "On""C".
  EXPECT_EQ(fake->Connects().back(),
            "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=\"On\"\"C\";Data Source=\"Srv;2\"");
}

TEST_F(OnContactStatements, AFailedConnectLeavesNothingBehindAndTheNextCallConnectsAgain) {
  // The error record's text becomes what() of the exception the connect throws.
  fake->FailNextConnect({{E_FAIL_HRESULT, "Login failed for user 'VELMORA\\ann'.", "28000", 18456, ""}});
  try {
    GetOnContactDatabase("Srv1", "OnC");
    ADD_FAILURE() << "the connect succeeded";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Login failed for user 'VELMORA\\ann'.");
  }
  // A loader that fails fails the connect too.
  auto failing = std::make_shared<ado::TFakeProvider>();
  // Added before UseProvider adds the loaders' replies, so the time-zone loader gets this error on
  // the next connect.
  failing->ReplyTo("select time_zone_code from onca_time_zone", ado::TFakeReply::Error("Invalid object name"), true);
  UseProvider(failing);
  EXPECT_THROW(GetOnContactDatabase("Srv1", "OnC"), std::exception);
  // Other letter case, same pool key: this call connects anew, so the failed attempt left no
  // object in the pool.
  TOnContactDatabase* db = GetOnContactDatabase("SRV1", "onc");
  // fake is now the failing provider; it saw the failed connect and this one.
  EXPECT_EQ(fake->Connects().size(), 2u);
  // The pooled object is returned without a third connect.
  EXPECT_EQ(GetOnContactDatabase("Srv1", "OnC"), db);
  EXPECT_EQ(fake->Connects().size(), 2u);
}

TEST_F(OnContactStatements, TheGroupsAreReadActiveWhateverTheLetterCase) {
  TOnContactDatabase* db = GetOnContactDatabase("Srv1", "OnC");
  // Drops the loader statements so only the rights queries are compared.
  fake->ClearStatements();
  // The reply's active 'y' is accepted because the query filters on upper(active).
  fake->ReplyTo("select * from onca_group where upper(active)='Y'",
                ado::TFakeReply::Rows({{"group_id", ado::adInteger, 4}, OncTextColumn("description"), OncTextColumn("active")},
                                      {{6, "Velmora Prohibit Export", "y"}}));
  fake->ReplyTo("SELECT * FROM onca_group_user",
                ado::TFakeReply::Rows({{"group_id", ado::adInteger, 4}, OncTextColumn("user_code")}, {{6, "ANN"}}));
  EXPECT_EQ(db->GetUserRights("ANN"), 15 & ~RightExport);
  // Groups are read first, then memberships, each by one statement.
  EXPECT_EQ(ado::FormatStatements(fake->Statements()),
            "select * from onca_group where upper(active)='Y'\n"
            "SELECT * FROM onca_group_user\n");
}

TEST_F(OnContactStatements, TimeZoneLookupsPassTheAddressAsParametersAndRememberOnlyTheMisses) {
  TOnContactDatabase* db = GetOnContactDatabase("Srv1", "OnC");
  fake->ClearStatements();
  // Rules are tried in the order added: this one answers zip 14850 with TOMPKINS ahead of the
  // catch-all zip rule below, which answers every other zip with no rows.
  fake->ReplyWhen(
      [](const ado::TFakeStatement& s) {
        return s.Text.rfind("select county_code from onca_zip", 0) == 0 && s.Parameters[0].Value.AsString() == "14850";
      },
      ado::TFakeReply::Rows({OncTextColumn("county_code")}, {{"TOMPKINS"}}));
  fake->ReplyWhen(
      [](const ado::TFakeStatement& s) { return s.Text.rfind("select county_code from onca_zip", 0) == 0; },
      ado::TFakeReply::Rows({OncTextColumn("county_code")}, {}));
  fake->ReplyWhen(
      [](const ado::TFakeStatement& s) { return s.Text.rfind("select time_zone_code from onca_county", 0) == 0; },
      ado::TFakeReply::Rows({OncTextColumn("time_zone_code")}, {{"EST"}}));

  // An empty zip, state or country gives empty text without any statement, as the check below
  // shows.
  for (const auto& [zip, state, country] : {std::tuple{"", "NY", "USA"}, {"14850", "", "USA"}, {"14850", "NY", ""}})
    EXPECT_EQ(db->LookupTimeZone(zip, state, country), "");
  EXPECT_TRUE(fake->Statements().empty());

  // The address goes as typed parameters: zip adVarChar(5), state (2), country (3) and county (8).
  const char found[] =
      "select county_code from onca_zip where zip_code = ? and state_code = ? and country_code = ?\n"
      "  1 zip_code adVarChar(5) = '14850'\n"
      "  2 state_code adVarChar(2) = 'NY'\n"
      "  3 country_code adVarChar(3) = 'USA'\n"
      "select time_zone_code from onca_county where county_code = ?\n"
      "  1 county_code adVarChar(8) = 'TOMPKINS'\n";
  EXPECT_EQ(db->LookupTimeZone("14850", "NY", "USA"), "EST");
  EXPECT_EQ(ado::FormatStatements(fake->Statements()), found);
  // A found time zone is asked for again.
  EXPECT_EQ(db->LookupTimeZone("14850", "NY", "USA"), "EST");
  // Both statements run again, so a found time zone is not cached.
  EXPECT_EQ(ado::FormatStatements(fake->Statements()), std::string(found) + found);

  fake->ClearStatements();
  // A miss runs only the zip query, once; the second call is answered from TimeZoneCache.
  EXPECT_EQ(db->LookupTimeZone("99999", "NY", "USA"), "");
  EXPECT_EQ(db->LookupTimeZone("99999", "NY", "USA"), "");
  EXPECT_EQ(ado::FormatStatements(fake->Statements()),
            "select county_code from onca_zip where zip_code = ? and state_code = ? and country_code = ?\n"
            "  1 zip_code adVarChar(5) = '99999'\n"
            "  2 state_code adVarChar(2) = 'NY'\n"
            "  3 country_code adVarChar(3) = 'USA'\n");
  // The cache key is zip, country and state joined by ":", and a miss is kept as a single blank; a
  // found zip has no entry, so GetValue gives empty text.
  EXPECT_EQ(db->TimeZoneCache->GetValue("99999:USA:NY"), " ");
  EXPECT_EQ(db->TimeZoneCache->GetValue("14850:USA:NY"), "");
}

}  // namespace
