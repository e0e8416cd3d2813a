// The REA export: the address comparison as tables of cases, the phone format, and exports of
// small contact trees into the PostgreSQL stand-in, read back with plain SQL.

#include "exporter/targets/recruiting/ExportPlugin_REA.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "components/base/process/kvrLogWriter.h"
#include "components/contacts/kvrContact.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/recruiting/tests/REAStandIn.h"
#include "platform/exception.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/servedrun.h"

namespace {

TAddressNode REAAddr(const char* Company, const char* Line1, const char* Line2, const char* City, const char* State,
                     const char* Zip, const char* Country) {
  TAddressNode n;
  n.Company = Company;
  n.Line1 = Line1;
  n.Line2 = Line2;
  n.City = City;
  n.State = State;
  n.Zip = Zip;
  n.CountryKey = Country;
  return n;
}

// Every GUID of the text replaced by K1, K2, ... in the order it first appears.
std::string REAKeysByOrder(const std::string& Text) {
  // Matches a braced GUID of 8-4-4-4-12 hex digits in either case.
  static const std::regex guid("\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}");
  // The map holds each GUID seen so far and its name. Its size plus one numbers a new GUID by the
  // order in which it first appears.
  std::map<std::string, std::string> names;
  std::string out;
  auto begin = std::sregex_iterator(Text.begin(), Text.end(), guid);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const std::string key = it->str();
    // Copies the text between the previous match and this one unchanged.
    out += Text.substr(last, static_cast<size_t>(it->position()) - last);
    // emplace keeps an entry that is already there, so a repeated GUID gets back the name it first
    // got; for example "{A}|{B}|{A}" becomes "K1|K2|K1".
    auto [pos, added] = names.emplace(key, "K" + std::to_string(names.size() + 1));
    out += pos->second;
    last = static_cast<size_t>(it->position() + it->length());
  }
  // Appends whatever follows the last match, or the whole text when nothing matched.
  return out + Text.substr(last);
}

// The user_key of the "reaexport" login that SetUp inserts. Known makes rows visible to it, and it
// appears in the dumps as the company's user_key, created_by and modified_by.
constexpr const char* kREAExportUser = "{11111111-1111-1111-1111-111111111111}";

}  // namespace

// ---- the comparison -----------------------------------------------------------------------

TEST(REAAddressCompare, MergeCodesAndValues) {
  struct Case {
    const char* Name;
    TAddressNode New, Stored;
    int Code;
    TAddressNode Merged;
  } cases[] = {
      {"a zip added to an address without company differs",
       REAAddr("", "1 Elm", "", "Springfield", "IL", "62701", "US"), REAAddr("", "1 Elm", "", "Springfield", "IL", "", "US"),
       0, REAAddr("", "1 Elm", "", "Springfield", "IL", "62701", "US")},
      {"ZIP+4 completes", REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-6789", "US"),
       REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345", "US"), 3,
       REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-6789", "US")},
      {"stored ZIP+4 is more", REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345", "US"),
       REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-6789", "US"), 2,
       REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-6789", "US")},
      {"two ZIP+4 conflict", REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-1111", "US"),
       REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-2222", "US"), 0,
       REAAddr("Acme", "1 Elm", "", "Springfield", "IL", "12345-2222", "US")},
      {"first lines differ, second lines agree", REAAddr("Acme", "100 Main Street", "Suite 5", "Springfield", "IL", "12345", "US"),
       REAAddr("Acme", "100 Main St", "Suite 5", "Springfield", "IL", "12345", "US"), 1,
       REAAddr("Acme", "100 Main St", "Suite 5", "Springfield", "IL", "12345", "US")},
      {"city by letters and digits", REAAddr("Acme", "1 Elm", "", "st louis", "MO", "63101", "US"),
       REAAddr("Acme", "1 Elm", "", "St. Louis", "MO", "63101", "US"), 1,
       REAAddr("Acme", "1 Elm", "", "St. Louis", "MO", "63101", "US")},
      {"state case", REAAddr("Acme", "1 Elm", "", "Fresno", "ca", "93650", "US"),
       REAAddr("Acme", "1 Elm", "", "Fresno", "CA", "93650", "US"), 1,
       REAAddr("Acme", "1 Elm", "", "Fresno", "CA", "93650", "US")},
      {"a second line completes", REAAddr("Acme", "1 Elm St.", "Floor 2", "Fresno", "CA", "93650", "US"),
       REAAddr("Acme", "1 Elm Street", "", "Fresno", "CA", "93650", "US"), 3,
       REAAddr("Acme", "1 Elm Street", "Floor 2", "Fresno", "CA", "93650", "US")},
      {"two second lines conflict", REAAddr("Acme", "1 Elm", "Floor 2", "Fresno", "CA", "93650", "US"),
       REAAddr("Acme", "1 Elm", "Floor 3", "Fresno", "CA", "93650", "US"), 0,
       REAAddr("Acme", "1 Elm", "Floor 3", "Fresno", "CA", "93650", "US")},
      {"a missing city leaves the stored one more", REAAddr("Acme", "1 Elm", "", "", "CA", "93650", "US"),
       REAAddr("Acme", "1 Elm", "", "Fresno", "CA", "93650", "US"), 2,
       REAAddr("Acme", "1 Elm", "", "Fresno", "CA", "93650", "US")},
      {"another company conflicts", REAAddr("Beta", "1 Elm", "", "Fresno", "CA", "93650", "US"),
       REAAddr("Acme", "1 Elm", "", "", "CA", "93650", "US"), 0,
       REAAddr("Acme", "1 Elm", "", "Fresno", "CA", "93650", "US")},
  };
  // The codes in the table are 1 when the two addresses agree once normalised, 2 when the stored
  // one has more, 3 when the new one completes it, and 0 when they differ or conflict.
  for (const Case& c : cases) {
    TAddressNode merged;
    // Both addresses go in together with their normalised forms, and merged starts empty, so every
    // field checked below was written by MergeAddresses.
    const int code = MergeAddresses(c.New, *NormalizeAddressNode(c.New), c.Stored, *NormalizeAddressNode(c.Stored), merged);
    EXPECT_EQ(code, c.Code) << c.Name;
    EXPECT_EQ(merged.Company, c.Merged.Company) << c.Name;
    EXPECT_EQ(merged.Line1, c.Merged.Line1) << c.Name;
    EXPECT_EQ(merged.Line2, c.Merged.Line2) << c.Name;
    EXPECT_EQ(merged.City, c.Merged.City) << c.Name;
    EXPECT_EQ(merged.State, c.Merged.State) << c.Name;
    EXPECT_EQ(merged.Zip, c.Merged.Zip) << c.Name;
    EXPECT_EQ(merged.CountryKey, c.Merged.CountryKey) << c.Name;
  }
}

// By the table, Direction is -1 when only the new zip has a +4 part and 1 when only the stored one
// has it. It is 0 otherwise, including every mismatch.
TEST(REAAddressCompare, ZipCodesAndNormalForms) {
  struct Case {
    const char* New;
    const char* Stored;
    bool Same;
    int Direction;
  } cases[] = {{"12345", "12345", true, 0},       {"12345-6789", "12345", true, -1}, {"12345", "12345-6789", true, 1},
               {"12345-1111", "12345-2222", false, 0}, {"12346", "12345", false, 0}, {"1234-5678", "12345", false, 0}};
  for (const Case& c : cases) {
    // Starting from 7, a value no case expects, shows that every call writes direction.
    int direction = 7;
    EXPECT_EQ(CompareZipCodes(c.New, c.Stored, direction), c.Same) << c.New << " " << c.Stored;
    EXPECT_EQ(direction, c.Direction) << c.New << " " << c.Stored;
  }
  // Normalising strips punctuation and spaces from company and city ("acmeinc", "stlouis"). It
  // only trims and collapses spaces in the street ("100 main st"), lowers the case of all of them,
  // and trims state and zip.
  const auto n = NormalizeAddressNode(REAAddr(" Acme,  Inc. ", " 100  Main St ", "", "St. Louis", " MO ", "63101 ", "US"));
  EXPECT_EQ(n->Company, "acmeinc");
  EXPECT_EQ(n->Line1, "100 main st");
  EXPECT_EQ(n->Street, "100 main st");
  EXPECT_EQ(n->City, "stlouis");
  EXPECT_EQ(n->State, "mo");
  EXPECT_EQ(n->Zip, "63101");
  EXPECT_EQ(NormalizeAddressNode(TAddressNode())->Street, "");
}

TEST(REAAddressCompare, CountryTextAndStateColumn) {
  TkvrContact r;
  // No state and no country give no text. A Canadian province code gives "Canada", a US state code
  // "USA", and a country that is set wins over the state.
  EXPECT_EQ(GetContactCountryText(r), "");
  r.SetState("ON");
  EXPECT_EQ(GetContactCountryText(r), "Canada");
  r.SetState("TX");
  EXPECT_EQ(GetContactCountryText(r), "USA");
  r.SetCountry("Germany");
  EXPECT_EQ(GetContactCountryText(r), "Germany");
  r.SetCountry("");
  r.SetState("Bavaria");
  // With the country cleared, a state that is neither code leaves the text empty.
  EXPECT_EQ(GetContactCountryText(r), "");

  struct Case {
    const char* State;
    bool Written;
    const char* Column;
  } cases[] = {{"", true, ""}, {"TX", true, "TX"}, {"q", true, "q"}, {"Texas", true, "TX"},
               {"Ontario", true, "ON"}, {"Bavaria", false, ""}};
  for (const Case& c : cases) {
    // The column starts as "x" so that each case shows the value written. "Bavaria" returns false
    // and still clears it, while full US and Canadian state names become their codes.
    std::string column = "x";
    EXPECT_EQ(REAStateColumnValue(c.State, column), c.Written) << c.State;
    EXPECT_EQ(column, c.Column) << c.State;
  }
}

// ---- phones -------------------------------------------------------------------------------

TEST(REAPhones, FormatTable) {
  struct Case {
    const char* Text;
    bool Written;
    const char* Out;
  } cases[] = {{"1-800-555-0199 ext. 12", true, "(800) 555-0199 x12"},
               {"800.555.0199", true, "(800) 555-0199"},
               {"555-0199", true, "555-0199"},
               {"5550199 ext 7", true, "555-0199 x7"},
               {"5555-0199", false, ""},
               {"2-800-555-0199", false, ""},
               {"", false, ""}};
  for (const Case& c : cases) {
    // By the table, a leading 1 is dropped, ten digits become "(800) 555-0199" and seven
    // "555-0199", and an extension becomes " x" plus its digits. Any other count or leading digit
    // returns false with an empty result.
    std::string out = "x";
    EXPECT_EQ(FormatREAPhone(c.Text, out), c.Written) << c.Text;
    EXPECT_EQ(out, c.Out) << c.Text;
  }
}

TEST(REAPhones, AFaxIsNeverTheWorkNumber) {
  TkvrContact r;
  TkvrPhone* fax = r.AddPhone();
  fax->SetText("800-555-0100");
  // PhoneType 1 marks a fax here, which goes to Fax and never to Work.
  fax->PhoneType = 1;
  TREAPhones p = GetREAPhones(r);
  EXPECT_EQ(p.Work, "");
  EXPECT_EQ(p.Fax, "(800) 555-0100");
  TkvrPhone* cell = r.AddPhone();
  cell->SetText("800-555-0102");
  cell->PhoneType = 2;
  TkvrPhone* home = r.AddPhone();
  home->SetText("800-555-0106");
  home->PhoneType = 6;
  p = GetREAPhones(r);
  EXPECT_EQ(p.Work, "(800) 555-0102");  // the first phone that is not a fax
  EXPECT_EQ(p.Mobile, "(800) 555-0102");
  EXPECT_EQ(p.Home, "(800) 555-0106");
}

// Tags are matched as whole words, case and surrounding spaces ignored, so "agents" sets no Agent
// flag.
TEST(REATags, WordsOfUserTags) {
  TREAExporterContact r;
  r.EditExtra().UserTags = " Investor,TENANT , agents";
  ParseREATags(r);
  EXPECT_TRUE(r.Investor);
  EXPECT_TRUE(r.Tenant);
  EXPECT_FALSE(r.Agent);
  EXPECT_FALSE(r.Vendor);
  r.EditExtra().UserTags = "";
  ParseREATags(r);
  EXPECT_TRUE(r.Investor);  // an empty text changes nothing
}

// ---- exports into the stand-in ------------------------------------------------------------

class REAExportTest : public reatest::TREAStandInSuite<REAExportTest> {
protected:
  static void SetUpTestSuite() {
    StartStandIn();
    rea_->AddLogin("reaexport", "secret");
  }
  void SetUp() override {
    const std::string u(kREAExportUser);
    // Each test clears every table and inserts one export user with group_permissions 1024. The
    // zip_lookup values 5 and 4 come back as the time_zone_key of US 12345 and Canadian K1A0B1
    // addresses.
    rea_->Execute(
        "DELETE FROM database_info; DELETE FROM version_info; DELETE FROM user_info; DELETE FROM group_info;"
        "DELETE FROM user_groups; DELETE FROM country_info; DELETE FROM zip_info; DELETE FROM zip_lookup;"
        "DELETE FROM company_hash; DELETE FROM contact_hash; DELETE FROM visible_rows;"
        "DELETE FROM contact_info; DELETE FROM company_info; DELETE FROM address_info;"
        "INSERT INTO database_info VALUES (131105, '\\x01'::bytea);"
        "INSERT INTO user_info (user_key, user_id, login_name, active, user_permissions, group_permissions) VALUES "
        "('" + u + "', 'RU', 'reaexport', true, 0, 1024);"
        "INSERT INTO country_info VALUES ('US', 'United States', 'United States', 'USA'),"
        " ('CA', 'Canada', 'Canada', 'CAN');"
        "INSERT INTO zip_info VALUES ('US'), ('CA');"
        "INSERT INTO zip_lookup VALUES ('US', '12345', 5), ('CA', 'K1A0B1', 4);");
    config_ = TPersistentConfiguration::Create<TREAExportConfiguration>();
    // Server, login and password match the login that SetUpTestSuite added.
    config_->ServerName->Value = "REASERVER";
    config_->U->Value = "reaexport";
    config_->P->Password = "secret";
    // Dropping the cached connection makes each test sign in afresh rather than reuse one from the
    // test before.
    Forget();
    // XDG_DATA_HOME points at home_, which is where Log reads the plugin's log file.
    data_ = std::make_unique<ostest::ScopedEnv>("XDG_DATA_HOME", home_.path());
    // Turns on the REA debug logging whose lines the Log checks look for.
    logging_ = std::make_unique<testsupport::TAdvancedSettings>(
        std::map<std::string, std::string>{{"REA.Debug.Logging", "1"}});
    ForgetREALog();
    wrapper_ = std::make_unique<TExportPluginWrapper>(std::make_unique<TREAExportPlugin>());
    wrapper_->TargetConfiguration = config_.get();
    wrapper_->SetContactTree(&tree_);
  }
  void TearDown() override {
    // The wrapper is reset before the tree it was given is cleared.
    wrapper_.reset();
    tree_.Clear();
    ForgetREALog();
    logging_.reset();
    Forget();
  }
  void Forget() {
    TConnectionCacheLock lock;
    // Putting nullptr under this login's cache key, with the lock held, removes the cached
    // connection.
    lock->Replace(rea_->Settings("reaexport", "secret").GetCacheKey(), nullptr);
  }

  TREAExporterContact* Add(TTovaContact* Parent, bool IsCompany, const char* Company, const char* First = "",
                           const char* Last = "") {
    auto* r = dynamic_cast<TREAExporterContact*>(tree_.NewContact(Parent));
    r->IsCompany = IsCompany;
    r->CompanyName = Company;
    r->Name.First = First;
    r->Name.Last = Last;
    return r;
  }
  static void Address(TkvrContact* R, const char* Line1, const char* City, const char* State, const char* Zip,
                      const char* Country) {
    R->SetAddressLine1(Line1);
    R->SetCity(City);
    R->SetState(State);
    R->SetPostalCode(Zip);
    R->SetCountry(Country);
  }
  // A row the stand-in's look-ups find and the user may see.
  static void Known(const char* Kind, const std::string& Key, const std::string& Hash) {
    // A company hash row has two columns and a contact hash row three. The contact hashes the
    // tests pass look like "cygamma/cygamma/gammacy/".
    if (std::string(Kind) == "company")
      rea_->Execute("INSERT INTO company_hash VALUES ('" + Key + "', '" + Hash + "');");
    else
      rea_->Execute("INSERT INTO contact_hash VALUES ('" + Key + "', '" + Hash + "', NULL);");
    // The visible_rows entry lets the export user see the key, which the look-ups need in order to
    // find it.
    rea_->Execute("INSERT INTO visible_rows VALUES ('" + std::string(kREAExportUser) + "', '" + Kind + "', '" + Key +
                  "');");
  }

  // The export as the core runs it; the error text, empty when it went through.
  std::string Run() {
    std::string message;
    try {
      wrapper_->BeginExport();
      wrapper_->Export();
    } catch (const Exception& e) {
      // The error is passed to the wrapper as the core would pass it, which is what puts the
      // "ERROR:" line into the log.
      wrapper_->ExportError(e.ClassName(), e.Message);
      message = e.Message;
    }
    // Cleanup follows both a clean run and a failed one.
    wrapper_->Cleanup();
    return message;
  }
  std::string Log() const {
    ForgetREALog();
    return ostest::ReadFile(home_ / "Velmora Technologies/XELT_REA.log");
  }
  static std::string Companies() {
    // created_date is compared only as whether it is set ("t"), since its value changes from run
    // to run.
    return rea_->Query(
        "SELECT company_key, organization_id, address_key, phone, fax, email, web_site, investor, tenant, user_key,"
        " group_key, created_by, modified_by, created_date IS NOT NULL FROM company_info ORDER BY organization_id,"
        " created_date, address_key");
  }
  static std::string Contacts() {
    return rea_->Query(
        "SELECT contact_key, full_name, company_key, address_key, mailing_address_key, work_address_key,"
        " other_address_key, work, fax, mobile, investor, tenant FROM contact_info ORDER BY last_name");
  }
  static std::string Addresses() {
    return rea_->Query(
        "SELECT address_key, contact_key, company, address_1, city, state, zip_code, country_key, time_zone_key"
        " FROM address_info ORDER BY company, city, address_1");
  }
  // The three tables, keys by order of appearance.
  static std::string Dump() {
    // Numbering runs across all three tables, so one key gets the same name everywhere. In the
    // first test, for example, K2 is both the company's address_key and its address row.
    return REAKeysByOrder("companies\n" + Companies() + "contacts\n" + Contacts() + "addresses\n" + Addresses());
  }

  std::unique_ptr<TREAExportConfiguration> config_;
  ostest::TempDir home_;
  std::unique_ptr<ostest::ScopedEnv> data_;
  std::unique_ptr<testsupport::TAdvancedSettings> logging_;
  TTovaContactTree tree_;
  std::unique_ptr<TExportPluginWrapper> wrapper_;
};

TEST_F(REAExportTest, NewCompanyWithItsPeople) {
  TREAExporterContact* co = Add(nullptr, true, "Newco");
  co->EditExtra().UserTags = "Investor, Tenant";
  Address(co, "1 Elm", "Springfield", "IL", "12345", "United States");
  TkvrPhone* phone = co->AddPhone();
  phone->SetText("1-800-555-0199 ext. 12");
  co->AddEmail("info@newco.example");
  TREAExporterContact* ann = Add(co, false, "Newco", "Ann", "Alpha");
  TkvrPhone* fax = ann->AddPhone();
  fax->SetText("800-555-0100");
  fax->PhoneType = 1;
  // A person with a company name but no parent: the name goes only into her address row.
  TREAExporterContact* bea = Add(nullptr, false, "Loneco", "Bea", "Beta");
  Address(bea, "9 Oak", "Austin", "Texas", "73301", "");
  // A state that is no code of its column is left unset rather than cut.
  Address(Add(nullptr, false, "", "Cal", "Charlie"), "2 Ring", "Munich", "Bavaria", "80331", "Germany");
  // The run must go through with one company and three people, Bea and Cal among them although
  // they have no parent.
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(wrapper_->CompaniesExported, 1);
  EXPECT_EQ(wrapper_->PeopleExported, 3);
  // K3 is kREAExportUser. The Newco address gets time zone 5 from zip_lookup. Bea's "Texas" is
  // written as "TX", while Cal's "Germany", which has no country_info row, leaves country_key
  // empty.
  EXPECT_EQ(Dump(),
            "companies\n"
            "K1|Newco|K2|(800) 555-0199 x12||info@newco.example||t|t|K3||K3|K3|t\n"
            "contacts\n"
            "K4|Ann Alpha|K1||||||(800) 555-0100||f|f\n"  // a fax alone is no work number
            "K5|Bea Beta||K6|K6|K6|||||f|f\n"
            "K7|Cal Charlie||K8|K8|K8|||||f|f\n"
            "addresses\n"
            "K6|K5|Loneco|9 Oak|Austin|TX|73301|US|\n"
            "K2||Newco|1 Elm|Springfield|IL|12345|US|5\n"
            "K8|K7||2 Ring|Munich||80331||\n")
      << Dump();
  const std::string log = Log();
  EXPECT_NE(log.find("state \"Bavaria\" is not a state code; left unset"), std::string::npos) << log;
  // "Texas" maps to a code, so no line in the log names it.
  EXPECT_EQ(log.find("\"Texas\""), std::string::npos) << log;
}

// The login of BeginExport waits on a worker, as the export run starts it, while the main thread
// answers another thread's calls: the server is held until its socket has the login queued and
// a call served on the main thread lets it go on; the company is then written as always.
TEST_F(REAExportTest, TheLoginWaitsOnAWorkerWhileTheMainThreadServes) {
  Address(Add(nullptr, true, "Newco"), "1 Elm", "Springfield", "IL", "12345", "United States");
  ASSERT_TRUE(wrapper_->CanBeginThreaded());
  testsupport::TPostgresServer& server = rea_->Server();
  // With the server paused, the login's connection waits in its queue. The ready lambda sees it
  // there, and only the Resume on the main thread lets BeginExport go on.
  server.Pause();
  const testsupport::TServedRun run = testsupport::RunWhileTheMainThreadServes(
      [&] { wrapper_->BeginExport(); }, [&] { return server.QueuedConnections() > 0; }, [&] { server.Resume(); });
  testsupport::ExpectServedWhileWaiting(run);
  ASSERT_EQ(run.Error, "");
  wrapper_->Export();
  wrapper_->Cleanup();
  EXPECT_EQ(wrapper_->CompaniesExported, 1);
  // The company has no phone, email or tags, so those columns are empty and both flags are "f".
  EXPECT_EQ(REAKeysByOrder(Companies()), "K1|Newco|K2|||||f|f|K3||K3|K3|t\n") << Companies();
}

TEST_F(REAExportTest, AnExistingCompanyThatAddsNothingIsLeftAsItWas) {
  rea_->Execute(
      "INSERT INTO address_info (address_key, company, address_1, city, state, zip_code, country_key) VALUES "
      "('{E0000000-0000-0000-0000-000000000001}', 'Oldco', '1 Elm', 'Springfield', 'IL', '12345', 'US');"
      "INSERT INTO company_info (company_key, organization_id, address_key, phone, investor) VALUES "
      "('{C0000000-0000-0000-0000-000000000001}', 'Oldco', '{E0000000-0000-0000-0000-000000000001}', '(800) 555-0199', true);"
      "INSERT INTO contact_info (contact_key, first_name, last_name, full_name, investor) VALUES "
      "('{D0000000-0000-0000-0000-000000000001}', 'Cy', 'Gamma', 'Cy Gamma', true);");
  // The hashes and visible rows let the look-ups find the stored company and person.
  Known("company", "{C0000000-0000-0000-0000-000000000001}", "oldco");
  Known("contact", "{D0000000-0000-0000-0000-000000000001}", "cygamma/cygamma/gammacy/");
  const std::string before = Dump();
  TREAExporterContact* co = Add(nullptr, true, "Oldco");
  // City and state differ only in case, "USA" stands for the country, and the phone has the same
  // digits as the stored one, so nothing is added.
  Address(co, "1 Elm", "springfield", "il", "12345", "USA");
  co->AddPhone()->SetText("800 555 0199");
  Add(nullptr, false, "", "Cy", "Gamma");  // empty UserTags: the flag stays
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(wrapper_->CompaniesExported, 1);
  EXPECT_EQ(wrapper_->PeopleExported, 1);
  // The dump is unchanged, keys included.
  EXPECT_EQ(Dump(), before);
  const std::string log = Log();
  EXPECT_NE(log.find("No changes for company_info {C0000000-0000-0000-0000-000000000001}"), std::string::npos) << log;
  EXPECT_NE(log.find("No changes for contact_info {D0000000-0000-0000-0000-000000000001}"), std::string::npos) << log;
  // Nothing was posted, since each record was found to have no changes.
  EXPECT_EQ(log.find("posting..."), std::string::npos) << log;
}

TEST_F(REAExportTest, AddressesOfKnownPeopleAndCompanies) {
  rea_->Execute(
      // Dee's own row, to be completed by the ZIP+4 of her record.
      "INSERT INTO address_info (address_key, contact_key, company, address_1, city, state, zip_code, country_key) VALUES "
      "('{E0000000-0000-0000-0000-000000000001}', '{D0000000-0000-0000-0000-000000000001}', 'Acme', '1 Elm', 'Springfield',"
      " 'IL', '12345', 'US'),"
      // Eve's own row, which her record's address does not match.
      "('{E0000000-0000-0000-0000-000000000002}', '{D0000000-0000-0000-0000-000000000002}', '', '5 Pine', 'Boston',"
      " 'MA', '02101', 'US'),"
      // The company's row: another city conflicts, the blank zip is filled.
      "('{E0000000-0000-0000-0000-000000000003}', NULL, 'Zedco', '7 Bay', 'Portland', 'OR', NULL, 'US');"
      "INSERT INTO company_info (company_key, organization_id, address_key) VALUES "
      "('{C0000000-0000-0000-0000-000000000001}', 'Zedco', '{E0000000-0000-0000-0000-000000000003}');"
      "INSERT INTO contact_info (contact_key, first_name, last_name, full_name, address_key) VALUES "
      "('{D0000000-0000-0000-0000-000000000001}', 'Dee', 'Delta', 'Dee Delta', '{E0000000-0000-0000-0000-000000000001}'),"
      "('{D0000000-0000-0000-0000-000000000002}', 'Eve', 'Eps', 'Eve Eps', '{E0000000-0000-0000-0000-000000000002}');");
  Known("company", "{C0000000-0000-0000-0000-000000000001}", "zedco");
  Known("contact", "{D0000000-0000-0000-0000-000000000001}", "deedelta/deedelta/deltadee/");
  Known("contact", "{D0000000-0000-0000-0000-000000000002}", "eveeps/eveeps/epseve/");
  TREAExporterContact* co = Add(nullptr, true, "Zedco");
  // Salem conflicts with the stored Portland, so the city stays, while the stored NULL zip is
  // filled with 97301.
  Address(co, "7 Bay", "Salem", "OR", "97301", "US");
  Address(Add(nullptr, false, "Acme", "Dee", "Delta"), "1 Elm", "Springfield", "IL", "12345-6789", "US");
  // Eve has no country, so CA follows from the Ontario code. Her zip "k1a 0b1" is kept as typed,
  // yet still gets time zone 4.
  Address(Add(nullptr, false, "", "Eve", "Eps"), "8 Main", "Ottawa", "ON", "k1a 0b1", "");
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(Dump(),
            "companies\n"
            "K1|Zedco|K2|||||f|f|||||f\n"  // the conflicting city stays, the zip fills the blank
            "contacts\n"
            "K3|Dee Delta||K4|||||||f|f\n"  // her row completed by the ZIP+4, no new link
            "K5|Eve Eps||K6|K7|K7|||||f|f\n"  // her second address in its own row, linked where empty
            "addresses\n"
            "K6|K5||5 Pine|Boston|MA|02101|US|\n"
            "K4|K3|Acme|1 Elm|Springfield|IL|12345-6789|US|5\n"
            "K2||Zedco|7 Bay|Portland|OR|97301|US|\n"
            "K7|K5||8 Main|Ottawa|ON|k1a 0b1|CA|4\n")
      << Dump();
}

TEST_F(REAExportTest, PeopleOfAnAddresslessCompanyShareOneCopy) {
  rea_->Execute(
      "INSERT INTO company_info (company_key, organization_id, phone, vendor) VALUES "
      "('{C0000000-0000-0000-0000-000000000001}', 'Bareco', '555-0100', true);"
      "INSERT INTO contact_info (contact_key, first_name, last_name, full_name, company_key) VALUES "
      "('{D0000000-0000-0000-0000-000000000001}', 'Fay', 'Foxtrot', 'Fay Foxtrot', '{C0000000-0000-0000-0000-000000000001}'),"
      "('{D0000000-0000-0000-0000-000000000002}', 'Gus', 'Golf', 'Gus Golf', '{C0000000-0000-0000-0000-000000000001}');");
  Known("contact", "{D0000000-0000-0000-0000-000000000001}", "fayfoxtrot/fayfoxtrot/foxtrotfay/");
  Known("contact", "{D0000000-0000-0000-0000-000000000002}", "gusgolf/gusgolf/golfgus/");
  // Bareco has no address, so its two people must share one new copy of it. Fay's blank zip is
  // then completed by Gus's 12345.
  Address(Add(nullptr, false, "Bareco", "Fay", "Foxtrot"), "3 Ash", "Springfield", "IL", "", "US");
  Address(Add(nullptr, false, "Bareco", "Gus", "Golf"), "3 Ash", "Springfield", "IL", "12345", "US");
  EXPECT_EQ(Run(), "");
  // The copy is a second company_info row, and the original addressless row stays.
  EXPECT_EQ(rea_->Query("SELECT COUNT(*) FROM company_info"), "2\n");
  EXPECT_EQ(Dump(),
            "companies\n"
            "K1|Bareco|K2|555-0100||||f|f|K3||K3||t\n"  // the one copy, with the address
            "K4|Bareco||555-0100||||f|f|||||f\n"
            "contacts\n"
            "K5|Fay Foxtrot|K1|K2|K2|K2|||||f|f\n"
            "K6|Gus Golf|K1|K2|K2|K2|||||f|f\n"
            "addresses\n"
            "K2||Bareco|3 Ash|Springfield|IL|12345|US|5\n")  // Gus's zip completed it
      << Dump();
  // The copy takes over the original company's vendor flag.
  EXPECT_EQ(rea_->Query("SELECT vendor FROM company_info WHERE address_key IS NOT NULL"), "t\n");
}

TEST_F(REAExportTest, APersonKeyMissingFromTheTableEndsTheExport) {
  // The hash row points at a key that contact_info does not have.
  Known("contact", "{D0000000-0000-0000-0000-000000000009}", "halhotel/halhotel/hotelhal/");
  Add(nullptr, true, "Firstco");
  Add(nullptr, false, "", "Hal", "Hotel");
  Add(nullptr, true, "Neverco");
  // Firstco comes first and is written. Hal's lookup then fails with this message, and Neverco
  // after him is never reached.
  EXPECT_EQ(Run(), "Database error: \r\nContact not found {D0000000-0000-0000-0000-000000000009}");
  EXPECT_EQ(wrapper_->CompaniesExported, 1);
  EXPECT_EQ(rea_->Query("SELECT organization_id FROM company_info"), "Firstco\n");
  const std::string log = Log();
  EXPECT_NE(log.find("ERROR: (ETovaConnector) Database error: \r\nContact not found"), std::string::npos) << log;
}

TEST_F(REAExportTest, ATeamWithoutTheRightWritesNothing) {
  // Without the 1024 from SetUp, the export refuses before any company is written.
  rea_->Execute("UPDATE user_info SET group_permissions = 1;");
  Add(nullptr, true, "Firstco");
  EXPECT_EQ(Run(), "You are not allowed to add contacts to this team.");
  EXPECT_EQ(rea_->Query("SELECT COUNT(*) FROM company_info"), "0\n");
}
