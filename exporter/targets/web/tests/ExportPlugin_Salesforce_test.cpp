/*
 * Drives the Salesforce export end to end against a local TLS server and checks what reached it:
 * how the create calls were batched, the fields of each object, the counts the exporter reports
 * and the message each run ends with. The fixture owns the server, a contact tree and a
 * configuration. SetUp fills in the credentials and contacts mode, Start launches the server and
 * points the login URL key at it, and Run builds a new exporter over the tree for each threaded
 * run. Tests set up the tree and the server's switches before Start or between runs. The server's
 * record of creates keeps growing across runs, so tests that run several times compare only the
 * part after a saved size.
 */
#include "exporter/targets/web/ExportPlugin_Salesforce.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "SalesforceStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExportPlugins.h"
#include "platform/http.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace salesforce_export_test {

using sftest::SentObject;
using sftest::TSalesforceStandIn;

// A company (with an address and a work phone, so it has details) and the person under it.
TTovaContact* Company(TTovaContactTree& tree, const std::string& name, bool details = true) {
  TTovaContact* c = tree.NewContact(nullptr);
  c->IsCompany = true;
  c->CompanyName = name;
  // With details false the company keeps only its name, which the reuse test relies on to have an
  // existing Account looked up by name rather than created.
  if (details) {
    TkvrPhone* phone = c->AddPhone();
    phone->SetText("555-0100");
    phone->PhoneType = 3;
  }
  return c;
}

// The person is made under company in the tree; with a null company it is a lone person, and
// CompanyName is not set here.
TTovaContact* Person(TTovaContactTree& tree, TTovaContact* company, const std::string& first, const std::string& last) {
  TTovaContact* p = tree.NewContact(company);
  p->SetFirstName(first);
  p->SetLastName(last);
  if (company) p->CompanyName = company->CompanyName;
  return p;
}

void AddPhone(TTovaContact* c, const std::string& text, uint8_t type) {
  TkvrPhone* phone = c->AddPhone();
  phone->SetText(text);
  phone->PhoneType = type;
}

// Reduces each create call to the number of objects it carried, so a batch layout compares as one
// vector such as {8, 8, 4}.
std::vector<size_t> Sizes(const std::vector<std::vector<SentObject>>& creates) {
  std::vector<size_t> sizes;
  for (const auto& c : creates) sizes.push_back(c.size());
  return sizes;
}

class SalesforceExport : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  sftest::TAdvKeys keys;
  TSalesforceStandIn sf;
  TTovaContactTree tree;
  std::unique_ptr<TSalesForceEnterpriseExportConfiguration> config =
      TPersistentConfiguration::Create<TSalesForceEnterpriseExportConfiguration>();
  // Copied from the exporter after each Run, so they hold only the latest run's counts.
  int32_t companies = 0, people = 0;
  // CanContinue answers false from this call on (1-based); 0 never.
  int cancelAt = 0;
  std::function<bool()> goOnCheck;  // when set, answers the continue query in place of cancelAt

  // Each run logs in as sf.UserName with sf.Password, so a test that wants a new login assigns one
  // name to both the server and the configuration.
  void SetUp() override {
    RegisterTovaContactFields();
    sf.UserName = sftest::FreshUserName();
    config->U->Value = sf.UserName;
    config->P->Password = sf.Password;
    config->ContactExportMode->Value = seSalesforceContacts;
  }
  // Anything the server must know before it serves is set before this call; the login URL goes
  // into the advanced keys so the exporter's login reaches this server.
  void Start() {
    sf.StartTls(ca.certs.CertFile, ca.certs.KeyFile);
    keys.Values[SalesforceLoginURLKey] = sf.LoginUrl();
  }
  // A whole threaded run; the error it ended with, empty when none.
  std::string Run() {
    TExportPluginWrapper exporter(std::make_unique<TSalesforceEnterpriseExporter>());
    exporter.TargetConfiguration = config.get();
    exporter.SetContactTree(&tree);
    exporter.SetAdapterList(BuildAdapterContactList(tree).Get());
    // With cancelAt 8, checks 1 to 7 answer true and the eighth, where ++calls reaches 8, answers
    // false; when cancelAt is 0 the short-circuit never counts at all.
    int calls = 0;
    exporter.OnContinue = [&](TObject*, bool& goOn) {
      goOn = goOnCheck ? goOnCheck() : cancelAt == 0 || ++calls < cancelAt;
    };
    // The message is taken first, and the counts are read only after RunCleanup.
    std::string error = webtest::RunExportAsWindow(exporter).Message;
    exporter.RunCleanup();
    companies = exporter.CompaniesExported;
    people = exporter.PeopleExported;
    return error;
  }
};

// Twenty companies with one person each: under the default limit of eight, the Accounts go in
// creates of 8, 8 and 4, and the Contacts follow in the same way.
TEST_F(SalesforceExport, AccountsGoFirstInBatchesAndEveryContactCarriesItsAccountsId) {
  for (int i = 0; i < 20; ++i) Person(tree, Company(tree, "Company " + std::to_string(i)), "P", "Person " + std::to_string(i));
  Start();
  EXPECT_EQ(Run(), "");
  const auto creates = sf.Creates();
  EXPECT_EQ(Sizes(creates), (std::vector<size_t>{8, 8, 4, 8, 8, 4}));
  for (int i = 0; i < 3; ++i)
    for (const SentObject& o : creates[i]) EXPECT_EQ(o.Type, "Account");
  for (int i = 3; i < 6; ++i) {
    for (const SentObject& o : creates[i]) {
      EXPECT_EQ(o.Type, "Contact");
      // Contact names are the last names "Person i"; dropping the first seven characters leaves i,
      // which names the company the contact was made under.
      const std::string company = "Company " + o.Name.substr(7);
      ASSERT_TRUE(o.Fields.count("AccountId")) << o.Name;
      EXPECT_EQ(o.Fields.at("AccountId"), sf.Accounts.at(company)) << o.Name;
    }
  }
  EXPECT_EQ(companies, 20);
  EXPECT_EQ(people, 20);
}

// The server's advertised maximum is read as text: "5" splits nine Accounts into 5 and 4, " 7 "
// gives 7 and 2, "abc" falls back to 8 and 1, and "0" and "-3" are raised to 1, which gives nine
// single creates.
TEST_F(SalesforceExport, TheBatchSizeIsTheServersUpToEightAndAtLeastOne) {
  struct Case {
    const char* max;
    std::vector<size_t> sizes;
  } cases[] = {{"5", {5, 4}}, {"0", {1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"abc", {8, 1}}, {" 7 ", {7, 2}}, {"-3", {1, 1, 1, 1, 1, 1, 1, 1, 1}}};
  for (int i = 0; i < 9; ++i) Company(tree, "C" + std::to_string(i));
  Start();
  for (const Case& c : cases) {
    sf.MaxBatchSize = c.max;
    // Creates() keeps every run's calls, so only the slice after before belongs to this case.
    const size_t before = sf.Creates().size();
    config->U->Value = sf.UserName = sftest::FreshUserName();
    EXPECT_EQ(Run(), "") << c.max;
    const auto creates = sf.Creates();
    EXPECT_EQ(Sizes({creates.begin() + before, creates.end()}), c.sizes) << "'" << c.max << "'";
  }
}

// Both companies are looked up by name, one query each. O'Hara Ltd's existing id becomes Ann's
// AccountId, so only Reference Inc is created: one create holding one Account, then one holding
// two Contacts.
TEST_F(SalesforceExport, ACompanyWithoutDetailsReusesTheAccountOfItsName) {
  sf.Accounts["O'Hara Ltd"] = "001EXIST";
  TTovaContact* known = Company(tree, "O'Hara Ltd", false);
  Person(tree, known, "Ann", "Smith");
  TTovaContact* reference = Company(tree, "Reference Inc");
  reference->ReferenceOnly = true;
  Person(tree, reference, "Bob", "Jones");
  Start();
  EXPECT_EQ(Run(), "");
  const auto creates = sf.Creates();
  ASSERT_EQ(Sizes(creates), (std::vector<size_t>{1, 2}));
  // The reference-only company was not found: created with its name alone.
  EXPECT_EQ(creates[0][0].Fields, (std::map<std::string, std::string>{{"Name", "Reference Inc"}}));
  EXPECT_EQ(creates[1][0].Fields.at("AccountId"), "001EXIST");
  EXPECT_EQ(creates[1][1].Fields.at("AccountId"), sf.Accounts.at("Reference Inc"));
  EXPECT_EQ(sf.CountOf("query"), 2);
  // The reused Account was not created, so it is not counted.
  EXPECT_EQ(companies, 1);
  EXPECT_EQ(people, 2);
}

// A company with people is sent only as the Company field of its leads. A company without people
// becomes an Account only while Account is createable. A lone person's lead carries its own
// CompanyName.
TEST_F(SalesforceExport, LeadsModeMakesLeadsAndAccountsOnlyForCompaniesWithoutPeople) {
  config->ContactExportMode->Value = seSalesforceLeads;
  TTovaContact* beta = Company(tree, "Beta");
  beta->EditExtra().Industry = "Retail";
  TTovaContact* ann = Person(tree, beta, "Ann", "Smith");
  ann->EditExtra().Industry = "Retail";
  AddPhone(ann, "555-0200", 6);
  Person(tree, beta, "Bob", "Jones");
  Company(tree, "Lonely Co");
  TTovaContact* solo = Person(tree, nullptr, "Cy", "Solo");
  solo->CompanyName = "Solo Works";
  for (bool accounts : {true, false}) {
    // Start runs only on the first pass; the second pass turns Account off on the server that is
    // already running.
    sf.Createable["Account"] = accounts;
    config->U->Value = sf.UserName = sftest::FreshUserName();
    if (accounts) Start();
    const size_t before = sf.Creates().size();
    EXPECT_EQ(Run(), "") << accounts;
    const auto all = sf.Creates();
    const std::vector<std::vector<SentObject>> creates(all.begin() + before, all.end());
    std::vector<std::string> sent;
    for (const auto& c : creates)
      for (const SentObject& o : c) sent.push_back(o.Type + ":" + o.Name + ":" + (o.Fields.count("Company") ? o.Fields.at("Company") : ""));
    if (accounts)
      EXPECT_EQ(sent, (std::vector<std::string>{"Account:Lonely Co:", "Lead:Smith:Beta", "Lead:Jones:Beta", "Lead:Solo:Solo Works"}));
    else
      EXPECT_EQ(sent, (std::vector<std::string>{"Lead:Smith:Beta", "Lead:Jones:Beta", "Lead:Solo:Solo Works"}));
    // A lead whose only phone is a home number gets it as its Phone; Industry comes along.
    const SentObject& lead = creates[accounts ? 1 : 0][0];
    // With Accounts on, the first create holds Lonely Co's Account, so Ann's lead opens the second
    // create; without them it opens the first.
    EXPECT_EQ(lead.Fields.at("Phone"), "555-0200");
    EXPECT_EQ(lead.Fields.at("Industry"), "Retail");
    EXPECT_EQ(people, 3);
  }
}

// Read from these expectations: kind 1 goes to Fax, 2 to MobilePhone and 6 to HomePhone. The first
// kind 3 becomes Phone and the second OtherPhone. Kind 4 becomes Phone only when nothing else took
// it. A company with only kind 1 gets Fax and no Phone.
TEST_F(SalesforceExport, PhoneRules) {
  TTovaContact* faxOnly = tree.NewContact(nullptr);
  faxOnly->IsCompany = true;
  faxOnly->CompanyName = "Fax Only";
  AddPhone(faxOnly, "555-0300", 1);
  TTovaContact* pagerCo = tree.NewContact(nullptr);
  pagerCo->IsCompany = true;
  pagerCo->CompanyName = "Pager Co";
  AddPhone(pagerCo, "555-0301", 1);
  AddPhone(pagerCo, "555-0302", 4);
  TTovaContact* p = Person(tree, faxOnly, "Ann", "Smith");
  AddPhone(p, "555-0401", 3);
  AddPhone(p, "555-0402", 3);
  AddPhone(p, "555-0403", 4);
  AddPhone(p, "555-0404", 2);
  AddPhone(p, "555-0405", 6);
  AddPhone(p, "555-0406", 1);
  Start();
  EXPECT_EQ(Run(), "");
  const auto creates = sf.Creates();
  ASSERT_EQ(Sizes(creates), (std::vector<size_t>{2, 1}));
  EXPECT_EQ(creates[0][0].Fields, (std::map<std::string, std::string>{{"Fax", "555-0300"}, {"Name", "Fax Only"}}));
  EXPECT_EQ(creates[0][1].Fields.at("Phone"), "555-0302");  // no Default or Work: the first other one
  const auto& f = creates[1][0].Fields;
  EXPECT_EQ(f.at("Phone"), "555-0401");
  EXPECT_EQ(f.at("OtherPhone"), "555-0402");
  EXPECT_EQ(f.at("MobilePhone"), "555-0404");
  EXPECT_EQ(f.at("HomePhone"), "555-0405");
  EXPECT_EQ(f.at("Fax"), "555-0406");
  // Searching the whole envelope shows the kind 4 number went into no field at all.
  EXPECT_EQ(creates[1][0].Xml.find("555-0403"), std::string::npos);
}

// With no contacts the run still logs in, lists the types and describes two object types, then
// sends no create.
TEST_F(SalesforceExport, AnEmptyListLogsInAndChecksTheTypesOnly) {
  Start();
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(sf.Operations(), (std::vector<std::string>{"login", "describeGlobal", "describeSObject", "describeSObject"}));
  EXPECT_EQ(companies + people, 0);
}

// The type check fails before any create; the message puts each problem on its own line between a
// fixed head and tail joined by CRLF.
TEST_F(SalesforceExport, ARequiredTypeThatIsNotCreateableStopsBeforeAnything) {
  sf.Createable["Contact"] = false;
  Company(tree, "Acme");
  Start();
  EXPECT_EQ(Run(),
            "Cannot export to this Salesforce account due to the following problems:\r\n"
            "  -Objects of type \"Contact\" are not createable for this user\r\n"
            "Please see your Salesforce administrator.");
  EXPECT_EQ(sf.CountOf("create"), 0);
}

// Three companies fit one Account create, so C2's failed row is in the only create sent. C0 and C1
// were made and counted, and no Contact create follows.
TEST_F(SalesforceExport, ARowTheServiceDidNotCreateEndsTheExport) {
  struct Case {
    std::string message;
    std::string expected;
  } cases[] = {{"Name too long", "Salesforce did not create the Account \"C2\": Name too long"},
               {"", "Salesforce did not create the Account \"C2\"."}};
  for (int i = 0; i < 3; ++i) Person(tree, Company(tree, "C" + std::to_string(i)), "P", "Person" + std::to_string(i));
  Start();
  for (const Case& c : cases) {
    // An empty service message drops the colon, and the sentence ends with a period instead.
    sf.FailCreate = {{"C2", c.message}};
    config->U->Value = sf.UserName = sftest::FreshUserName();
    const size_t before = sf.Creates().size();
    EXPECT_EQ(Run(), c.expected);
    EXPECT_EQ(sf.Creates().size(), before + 1) << "no Contact is sent after it";
    EXPECT_EQ(companies, 2);
    EXPECT_EQ(people, 0);
  }
  // A person's row names the person.
  sf.FailCreate = {{"Person1", "Bad email"}};
  config->U->Value = sf.UserName = sftest::FreshUserName();
  // All three Accounts were made, then Person1's row fails inside the Contact create; the other
  // two rows of that same create are still counted.
  EXPECT_EQ(Run(), "Salesforce did not create the Contact \"P Person1\": Bad email");
  EXPECT_EQ(companies, 3);
  EXPECT_EQ(people, 2);
}

// Each case clears every failure switch before setting its own, since the server keeps them from
// run to run; in none of these cases is an Account made.
TEST_F(SalesforceExport, FailuresOfTheServiceReachTheUser) {
  Company(tree, "Acme");
  Start();
  struct Case {
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {[&] { sf.FaultOn["create"] = "INVALID_FIELD: bad"; }, "INVALID_FIELD: bad"},
      {[&] { sf.NoBodyOn = {"create"}; }, "Invalid response from server."},
      {[&] { sf.PasswordExpired = true; },
       "Your Salesforce password has expired.\r\nPlease log in to Salesforce and reset your password."},
  };
  for (const Case& c : cases) {
    sf.FaultOn.clear();
    sf.NoBodyOn.clear();
    sf.PasswordExpired = false;
    c.arrange();
    config->U->Value = sf.UserName = sftest::FreshUserName();
    EXPECT_EQ(Run(), c.message);
    EXPECT_EQ(companies, 0) << c.message;
  }
}

// A page, a Fault or a cut answer in place of the answer to the third create (of 8, 8 and 4
// Accounts): the export ends with the status (with a 2xx page the start of its text), the
// service's faultstring or the transfer's failure, and counts what the server made.
TEST_F(SalesforceExport, APageAFaultOrACutInPlaceOfTheThirdCreateCountsWhatTheServerMade) {
  for (int i = 0; i < 20; ++i) Company(tree, "Company " + std::to_string(i));
  Start();
  // page builds a step that puts an HTTP answer with that status and body in place of the create
  // numbered third.
  auto page = [this](int status, std::string body) {
    return [this, status, body](int third) { sf.CreatePages = {{third, {status, body}}}; };
  };
  struct Case {
    const char* name;
    std::function<void(int)> arrange;  // with the number of the third create
    const char* message;               // the whole message, or with cutAnswer its start
    bool cutAnswer;
  } cases[] = {
      {"an HTML page with 500",
       page(500, "<html><body><h1>Internal Server Error</h1><p>Try later</p></body></html>"),
       "HTTP status 500 (Internal Server Error)", false},
      {"an HTML page with 200", page(200, "<html><head><title>Scheduled maintenance</title></head></html>"),
       "Unexpected response from the server (HTTP status 200 (OK)): Scheduled maintenance", false},
      {"an envelope without the create's answer",
       page(200,
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><notice>"
            "Read only</notice></soapenv:Body></soapenv:Envelope>"),
       "Unexpected response from the server (HTTP status 200 (OK)): Read only", false},
      {"a Fault", [this](int third) { sf.CreateFaults = {{third, "UNKNOWN_EXCEPTION: storage & limits"}}; },
       "UNKNOWN_EXCEPTION: storage & limits", false},
      {"an answer cut half-way", [this](int third) { sf.CreateCuts = {{third, 150}}; }, "transfer closed with ", true},
      {"an answer cut after its head", [this](int third) { sf.CreateCuts = {{third, 0}}; }, "transfer closed with ",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config->U->Value = sf.UserName = sftest::FreshUserName();
    // Creates accumulates, so this run's third create is number before + 3; clearing Accounts
    // makes all 20 companies new again.
    const int before = static_cast<int>(sf.Creates().size());
    const int createdBefore = sf.CreatedCount();
    sf.Accounts.clear();
    sf.CreatePages.clear();
    sf.CreateFaults.clear();
    sf.CreateCuts.clear();
    c.arrange(before + 3);
    const std::string message = Run();
    // A cut transfer's message goes on past the expected start, so only the prefix is compared:
    // rfind at 0 returns 0 only when the message begins with it.
    if (c.cutAnswer)
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    else
      EXPECT_EQ(message, c.message);
    // Exactly three creates arrive, and the 16 Accounts of the first two are both stored and
    // counted.
    EXPECT_EQ(static_cast<int>(sf.Creates().size()), before + 3);
    EXPECT_EQ(sf.Accounts.size(), 16u);
    EXPECT_EQ(sf.CreatedCount() - createdBefore, 16);
    EXPECT_EQ(companies, 16);
    EXPECT_EQ(people, 0);
  }
}

// A wrong password stops right after the login call: no describe and no create.
TEST_F(SalesforceExport, ARefusedLoginSendsAndCountsNothing) {
  Person(tree, Company(tree, "Acme"), "Ann", "Lee");
  Start();
  config->P->Password = "wrong";
  EXPECT_EQ(Run(), "INVALID_LOGIN: Invalid username or password.");
  EXPECT_EQ(sf.Operations(), std::vector<std::string>{"login"});
  EXPECT_EQ(companies, 0);
  EXPECT_EQ(people, 0);
}

// The server never answers the third create (of 8, 8 and 4 Accounts); Cancel pressed while it
// waits ends the export as cancelled within two seconds, with the 16 Accounts made counted.
TEST_F(SalesforceExport, CancelDuringASilentCreateEndsTheExportSoon) {
  for (int i = 0; i < 20; ++i) Company(tree, "Company " + std::to_string(i));
  sf.CreateStalls = {3};
  Start();
  // The press is tied to the moment the server has received three creates, and goOnCheck routes
  // every continue query through it.
  testsupport::TCancelPress press([this] { return sf.Creates().size() == 3; });
  goOnCheck = [&] { return press.GoOn(); };
  const std::string message = Run();
  const auto end = std::chrono::steady_clock::now();
  press.ExpectCancelledSoon(message, end);
  EXPECT_EQ(sf.Creates().size(), 3u);
  EXPECT_EQ(sf.CreatedCount(), 16);
  EXPECT_EQ(companies, 16);
  EXPECT_EQ(people, 0);
}

// Accents, markup characters, quotes, a long text (a department: the target sends no notes)
// and empty fields, read back from the create envelopes as they arrived with Python's
// xml.etree: every field holds the text as typed.
TEST_F(SalesforceExport, AwkwardValuesReadBackByPythonsXmlParserAsTyped) {
  using namespace awkward;
  TTovaContact* c = Company(tree, "");
  FillCompany(*c);
  TTovaContact* p = Person(tree, c, "", "");
  FillPerson(*p);
  p->Department = LongNote();
  Start();
  EXPECT_EQ(Run(), "");
  std::vector<std::string> bodies;
  // Only create calls are kept, in arrival order: the Account's envelope first, then the
  // Contact's, as the script reads them.
  for (const sftest::Call& call : sf.Calls())
    if (call.Operation == "create") bodies.push_back(call.Envelope);
  ASSERT_EQ(bodies.size(), 2u);
  ExpectBodiesReadBack(bodies, R"py(
import xml.etree.ElementTree as ET
def objects(path):
    with open(path, "rb") as f:
        envelope = ET.fromstring(f.read())
    found = [e for e in envelope.iter() if e.tag.split("}")[-1] == "sObjects"]
    expect("objects in " + path, str(len(found)), "1")
    return {e.tag.split("}")[-1]: e.text for e in found[0]}
account, contact = objects(sys.argv[1]), objects(sys.argv[2])
expect("Account Name", account.get("Name"), COMPANY)
expect("BillingStreet", account.get("BillingStreet"), STREET)
expect("BillingCity", account.get("BillingCity"), CITY)
expect_empty("BillingState", account.get("BillingState"))
expect("FirstName", contact.get("FirstName"), FIRST)
expect("LastName", contact.get("LastName"), LAST)
expect("Title", contact.get("Title"), TITLE)
expect("Department", contact.get("Department"), NOTE)
expect("Email", contact.get("Email"), EMAIL)
expect_empty("MobilePhone", contact.get("MobilePhone"))
finish()
)py");
}

// Three companies and no people: the stop comes while Accounts are still being queued into a batch
// short of eight, so no create is sent, and as a cancel the run ends with an empty message.
TEST_F(SalesforceExport, ACancelEndsQuietlyAndTheWaitingBatchIsNotSent) {
  for (int i = 0; i < 3; ++i) Company(tree, "C" + std::to_string(i));
  Start();
  // Six checks while building, then one after each queued Account: the eighth asks to stop.
  cancelAt = 8;
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(sf.CountOf("create"), 0);
  EXPECT_EQ(companies, 0);
}

}  // namespace salesforce_export_test
