// The Dynamics CRM exporter's texts and merge rules, without a server.
#include "exporter/targets/web/ExportPlugin_DynamicsCRM.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <locale>
#include <mutex>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "DynamicsCrmStandIn.h"

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "components/base/process/kvrLogWriter.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/soapmock.h"
#include "WebTestBed.h"

namespace {

TEST(DynamicsCrmTexts, AccountURLVariants) {
  const struct {
    const char* site;
    std::vector<std::string> variants;
  } cases[] = {
      {"example.com",
       {"example.com", "http://example.com", "http://www.example.com", "www.example.com", "http://example.com/",
        "example.com/", "http://www.example.com/", "www.example.com/"}},
      {"https://", {"https://"}},
      {"https://secure.example.com", {"https://secure.example.com"}},
      {"www.example.co.uk", {"www.example.co.uk", "http://www.example.co.uk"}},
      {"http://acme.org/", {"http://acme.org/", "acme.org/", "http://www.acme.org/", "www.acme.org/",
                            "http://acme.org", "acme.org", "http://www.acme.org", "www.acme.org"}},
      {"ftp://files.example.com", {"ftp://files.example.com"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AccountURLVariants(c.site), c.variants) << c.site;
}

// Swaps the decimal and thousands marks, so the test can show MoneyTextOf ignores the global C++
// locale.
class CommaDecimalNumbers : public std::numpunct<char> {
protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
};

// Results carry five decimals, and "million" and "thousand" scale the number. Zero, negatives,
// text and "billion" give empty. In "1.200,50" the comma is dropped and the dot kept, giving
// 1.20050.
TEST(DynamicsCrmTexts, MoneyTextsWhateverTheLocale) {
  const struct {
    const char* text;
    const char* money;
  } cases[] = {
      {"$2.5 million", "2500000.00000"}, {"$1,200", "1200.00000"},  {"n/a", ""},
      {"-5", ""},                        {"", ""},                   {" 3 Thousand ", "3000.00000"},
      {"$$7", "7.00000"},                {"1.5e2", "150.00000"},     {"0", ""},
      {"2 billion dollars", ""},         {"1.200,50", "1.20050"},  // a comma is read as a thousands mark
  };
  // locale::global returns the previous locale, which is restored at the end of the test.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimalNumbers));
  // The result of setlocale is copied into a string at once, because the next setlocale call may
  // overwrite the buffer it points to.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  // de_DE may not be installed; then only the C++ locale changes, and the trace shows which case
  // ran.
  const bool cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (const auto& c : cases) EXPECT_EQ(MoneyTextOf(c.text), c.money) << c.text << (cLocale ? " (de_DE)" : "");
  std::setlocale(LC_NUMERIC, previousC.c_str());
  std::locale::global(previous);
}

TEST(DynamicsCrmTexts, URLSchemesAndLooseText) {
  EXPECT_EQ(EnsureURLScheme(""), "");
  EXPECT_EQ(EnsureURLScheme("acme.com"), "http://acme.com");
  EXPECT_EQ(EnsureURLScheme("https://acme.com"), "https://acme.com");
  // Case and runs of spaces and tabs are ignored, but different words still differ.
  EXPECT_TRUE(SameLooseText("  New\t  york ", "NEW YORK"));
  EXPECT_TRUE(SameLooseText("", ""));
  EXPECT_FALSE(SameLooseText("Newark", "New York"));
}

// One record against one candidate reply under a merge policy.
class DynamicsCrmMerge : public ::testing::Test {
protected:
  TTovaContactTree tree;
  TInterfaceRef<IXELT1Adapter_ContactList> adapters;
  TMidContactList list;
  TDynamicsCrmExportHelper helper{nullptr};

  // Builds a fresh tree, adapters and node list from the sketch, prepares every node, and returns
  // the first one. Its address, phone and email Fetched flags are raised before it is checked.
  TDynamicsCrmContactNode& Load(const std::string& sketch) {
    contactsketch::Fill(sketch, tree);
    adapters = BuildAdapterContactList(tree);
    list.NodeClass = &CreateMidContactNodeOf<TDynamicsCrmContactNode>;
    list.Build(adapters.Get());
    for (auto& node : list.AllNodes) PrepareContactNode(static_cast<TDynamicsCrmContactNode&>(*node));
    auto& node = static_cast<TDynamicsCrmContactNode&>(*list.AllNodes.front());
    node.AddressFetched = node.PhonesFetched = node.EmailsFetched = true;
    return node;
  }
};

// The company has three phones, one of kind 3 and two of kind 0, and one email. These are the
// values the candidates below are compared against.
const char* const kAccount =
    "company Acme\n"
    "  CompanyName: Acme\n"
    "  SIC: 3599\n"
    "  Address: 1 Main St | Suite 2 | Springfield | IL | 62701 | USA\n"
    "  Phone: 3 | (555) 1234\n"
    "  Phone: 0 | 555-9999\n"
    "  Phone: 0 | 555-8888\n"
    "  Email: info@acme.com\n";

// With CreateNew, the Shelbyville candidate is refused, but one in "springfield" is taken; its
// telephone1 555-1234 is treated as the record's (555) 1234, so only the other two numbers are
// added. KeepExisting fills only fields the candidate lacks, and Overwrite replaces them. A
// candidate without an accountid is refused.
TEST_F(DynamicsCrmMerge, AccountCandidatesByPolicy) {
  const std::string full = "<accountid>A-1</accountid><address1_line1>9 Elm</address1_line1>"
                           "<address1_city>Shelbyville</address1_city><address1_stateorprovince>IL"
                           "</address1_stateorprovince><sic>1111</sic>";
  const struct {
    int policy;
    std::string candidate;
    bool accepted;
    const char* city;  // the update's address 1 city
    const char* line1;
    const char* telephones;  // telephone 1 | 2 | 3
    const char* sic;
  } cases[] = {
      {mpCreateNew, full, false, "", "", "", ""},
      {mpKeepExisting, full, true, "", "", "(555) 1234|555-9999|555-8888", ""},
      {mpOverwrite, full, true, "Springfield", "1 Main St", "(555) 1234|555-9999|555-8888", "3599"},
      {mpKeepExisting, "<accountid>A-1</accountid>", true, "Springfield", "1 Main St",
       "(555) 1234|555-9999|555-8888", "3599"},
      {mpCreateNew,
       "<accountid>A-1</accountid><address1_city>springfield</address1_city><address1_stateorprovince>IL"
       "</address1_stateorprovince><address1_country>USA</address1_country><telephone1>555-1234</telephone1>",
       true, "", "1 Main St", "|555-9999|555-8888", "3599"},
      {mpCreateNew, "<address1_city>Springfield</address1_city>", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    helper.MergePolicy = c.policy;
    TDynamicsCrmContactNode& node = Load(kAccount);
    std::unique_ptr<TElement> candidate = ParseXMLString("<result>" + c.candidate + "</result>", 0);
    TAccountUpdateNode update;
    EXPECT_EQ(helper.CheckAccountCandidate(*candidate, node, update), c.accepted) << c.policy << c.candidate;
    if (c.accepted) {
      EXPECT_EQ(update.Address1City, c.city) << c.policy << c.candidate;
      EXPECT_EQ(update.Address1Line1, c.line1) << c.policy << c.candidate;
      EXPECT_EQ(update.Telephone1 + "|" + update.Telephone2 + "|" + update.Telephone3, c.telephones)
          << c.policy << c.candidate;
      EXPECT_EQ(update.Sic, c.sic) << c.policy << c.candidate;
      EXPECT_EQ(update.Email1, "info@acme.com");
    }
    // Both are cleared so that the next Load starts from an empty tree and list.
    tree.Clear();
    list.Clear();
  }
}

// The candidate's "555 9999" counts as the record's 555-9999, and its email matches regardless of
// case. Under Overwrite, only the record's other two numbers are added, into slots 2 and 3,
// because slot 1 is already taken.
TEST_F(DynamicsCrmMerge, PhonesAndEmailsAreOnlyAdded) {
  helper.MergePolicy = mpOverwrite;
  TDynamicsCrmContactNode& node = Load(kAccount);
  std::unique_ptr<TElement> candidate = ParseXMLString(
      "<result><accountid>A-1</accountid><telephone1>555 9999</telephone1><emailaddress1>INFO@acme.com"
      "</emailaddress1><emailaddress2>x@y.z</emailaddress2></result>",
      0);
  TAccountUpdateNode update;
  ASSERT_TRUE(helper.CheckAccountCandidate(*candidate, node, update));
  EXPECT_EQ(update.Telephone1, "");
  EXPECT_EQ(update.Telephone2, "(555) 1234");
  EXPECT_EQ(update.Telephone3, "555-8888");
  EXPECT_EQ(update.Email1 + update.Email2 + update.Email3, "");
}

// "Kay" against "Jo" refuses the candidate under every policy, while " jo " matches. The prefix
// fills the empty salutation, and the job title is replaced only under Overwrite.
TEST_F(DynamicsCrmMerge, ADifferentMiddleNameRejectsUnderEveryPolicy) {
  for (int policy : {mpCreateNew, mpKeepExisting, mpOverwrite}) {
    helper.MergePolicy = policy;
    TDynamicsCrmContactNode& node = Load("person Ann Smith\n  MiddleName: Jo\n  NamePrefix: Dr.\n  Title: CEO\n");
    TContactUpdateNode update;
    std::unique_ptr<TElement> other =
        ParseXMLString("<result><contactid>C-1</contactid><middlename>Kay</middlename></result>", 0);
    EXPECT_FALSE(helper.CheckPersonCandidate(*other, node, update, false)) << policy;
    std::unique_ptr<TElement> same = ParseXMLString(
        "<result><contactid>C-1</contactid><middlename> jo </middlename><jobtitle>CFO</jobtitle></result>", 0);
    update.Clear();
    EXPECT_TRUE(helper.CheckPersonCandidate(*same, node, update, false)) << policy;
    EXPECT_EQ(update.Salutation, "Dr.");
    EXPECT_EQ(update.MiddleName, "");
    EXPECT_EQ(update.JobTitle, policy == mpOverwrite ? "CEO" : "") << policy;
    tree.Clear();
    list.Clear();
  }
}

}  // namespace

// ---- Whole exports against the stand-in ------------------------------------------------------

namespace dynamics_export_test {

using crmtest::CrmStandIn;
using crmtest::Mishap;
using crmtest::ServiceCall;

// A log that keeps its lines without the time stamp.
class TRecordedSessionLog : public TLogWriter {
public:
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> g(lock);
    return lines;
  }

  bool muted = false;
  bool IsMuted() const override { return muted; }

protected:
  // An empty prefix leaves each line without its time stamp, so the lines can be compared exactly.
  std::string GetLinePrefix() override { return {}; }
  // Export threads write lines while the test may read them, so both sides take the lock.
  void WriteLine(const std::string& Line) override {
    std::lock_guard<std::mutex> g(lock);
    lines.push_back(Line);
  }

private:
  std::mutex lock;
  std::vector<std::string> lines;
};

TTovaContact* AddCompany(TTovaContactTree& tree, const std::string& name) {
  TTovaContact* c = tree.NewContact(nullptr);
  c->IsCompany = true;
  c->CompanyName = name;
  return c;
}

TTovaContact* AddPerson(TTovaContactTree& tree, TTovaContact* company, const std::string& first,
                        const std::string& last) {
  TTovaContact* p = tree.NewContact(company);
  p->SetFirstName(first);
  p->SetLastName(last);
  return p;
}

void AddPhoneOf(TTovaContact* c, uint8_t kind, const std::string& text) {
  TkvrPhone* phone = c->AddPhone();
  phone->SetText(text);
  phone->PhoneType = kind;
}

void AddAddressOf(TTovaContact* c, const std::string& line1, const std::string& city, const std::string& state,
                  const std::string& zip) {
  TkvrAddress* a = c->AddAddress();
  a->Line1 = line1;
  a->City = city;
  a->State = state;
  a->PostalCode = zip;
  // Every address is given the same country.
  a->Country = "USA";
}

// Acme under one of its names and web addresses: SIC 3599, its Springfield address and its
// business number.
TTovaContact* AddAcme(TTovaContactTree& tree, const std::string& name, const std::string& url) {
  // Takes only the name and URL from the caller; the SIC code, address and kind-3 phone are always
  // the same.
  TTovaContact* acme = AddCompany(tree, name);
  acme->SetURL(url);
  acme->EditExtra().SIC = "3599";
  AddAddressOf(acme, "1 Main St", "Springfield", "IL", "62701");
  AddPhoneOf(acme, 3, "(555) 1234");
  return acme;
}

// Three companies (one with two people, one with its sole person, one without people) and a
// person without a company.
void FixtureTree(TTovaContactTree& tree) {
  TTovaContact* acme = AddAcme(tree, "Acme Corp", "acme.com");
  AddPhoneOf(acme, 1, "555-0001");
  acme->AddEmail("info@acme.com");
  acme->ExtendedFields.SetValue("Revenue", "$2.5 million");
  acme->ExtendedFields.SetValue("Employees", "1,200 staff");
  acme->ExtendedFields.SetValue("StockSymbol", "ACME");
  acme->EditExtra().Biography = "Makes anvils";
  TTovaContact* ann = AddPerson(tree, acme, "Ann", "Smith");
  ann->SetNamePrefix("Dr.");
  // The form feed and the tab in the job title test control characters inside a value.
  ann->JobTitle = "Head\fof\tSales";
  // The department name is 130 characters long.
  ann->Department = "Sales " + std::string(124, 'd');
  ann->AddEmail("ann@acme.com");
  AddPhoneOf(ann, 2, "555-0101");
  AddPhoneOf(ann, 4, "555-0102");
  // Bob has an empty last name.
  TTovaContact* bob = AddPerson(tree, acme, "Bob", "");
  AddPhoneOf(bob, 6, "555-0103");

  TTovaContact* beta = AddCompany(tree, "Beta");
  beta->SetURL("www.beta.co.uk");
  AddAddressOf(beta, "9 Elm", "Shelbyville", "IL", "");
  TTovaContact* carl = AddPerson(tree, beta, "Carl", "Diaz");
  carl->AddEmail("carl@beta.co.uk");

  // Gamma's name is 200 characters long and its biography 3,000, and it has no people.
  TTovaContact* gamma = AddCompany(tree, "Gamma " + std::string(194, 'g'));
  gamma->EditExtra().Biography = std::string(3000, 'b');
  AddPhoneOf(gamma, 0, "555-0300");

  TTovaContact* dana = AddPerson(tree, nullptr, "Dana", "Lee");
  dana->JobTitle = "Consultant";
  dana->AddEmail("dana@lee.net");
}

// What the CRM already holds: Beta in another city with its Carl, and a lead Ann Smith of Acme.
void SeedExisting(CrmStandIn& crm) {
  // Seed returns the account's id, which becomes Carl's parentcustomerid, so the seeded contact
  // belongs to the seeded Beta.
  const std::string beta = crm.Seed("account", {{"name", "Beta"},
                                                {"websiteurl", "http://www.beta.co.uk"},
                                                {"address1_line1", "1 Old Rd"},
                                                {"address1_city", "Capital City"},
                                                {"address1_stateorprovince", "IL"}},
                                    "{B-OLD}");
  crm.Seed("contact", {{"firstname", "Carl"},
                       {"lastname", "Diaz"},
                       {"parentcustomerid", beta},
                       {"emailaddress1", "CARL@beta.co.uk"}},
           "{C-OLD}");
  // The CRM holds a lead for Ann Smith of Acme with a different job title.
  crm.Seed("lead", {{"firstname", "Ann"}, {"lastname", "Smith"}, {"companyname", "Acme Corp"}, {"jobtitle", "Buyer"}},
           "{A-OLD}");
}

struct Outcome : webtest::TExportOutcome {
  std::vector<int> Positions;
  std::vector<std::string> Log;
};

// The Fetch, Create, Update and AddMemberList requests of the export (not those of opening the
// service), one line each.
std::string ExportRequests(const CrmStandIn& crm) {
  // Fetches for lists, currencies and plans come from opening the service and are skipped, so only
  // the export's own requests are listed, in the order they were made.
  std::string out;
  for (const ServiceCall& c : crm.Calls()) {
    if (c.Operation == "Fetch") {
      if (c.Entity == "list" || c.Entity == "transactioncurrency" || c.Entity == "kvr_orvantplan") continue;
      out += "Fetch " + c.Body + "\n";
    } else if (c.Operation == "Create" || c.Operation == "Update") {
      out += c.Operation + " " + crmtest::Between(c.Body, ">", "</" + c.Operation + ">") + "\n";
    } else if (c.RequestType == "AddMemberListRequest") {
      out += "AddMemberList " + crmtest::Between(c.Body, "<EntityId>", "</EntityId>") + " " +
             crmtest::Between(c.Body, "<ListId>", "</ListId>") + "\n";
    }
  }
  return out;
}

// Every line gets its own newline, the last one included.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class DynamicsCrmExport : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  testsupport::TAdvancedSettings settings;
  // Each case that needs a clean configuration replaces this one before calling Configure.
  std::unique_ptr<TDynamicsCrmExportConfiguration> config =
      TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
  // Sets the log to muted for the whole run; when muted, the log is expected to stay empty.
  bool muteLog = false;  // the session log as a muted writer
  std::function<bool()> goOnCheck;  // when set, answers the cancel checks in place of Continues

  void SetUp() override {
    RegisterTovaContactFields();
  }
  // Tests that shorten timeouts may fail before resetting them, so the reset is repeated here.
  void TearDown() override {
    http::SetDefaultTimeouts(0, 0);
  }

  // Install must come before Start. IFD sign-in and the "Sales" organisation are fixed, and the
  // mode and merge policy are passed as text.
  void Configure(CrmStandIn& crm, const std::string& mode, const std::string& policy) {
    crm.Install();
    crm.Start(ca.certs.CertFile, ca.certs.KeyFile);
    config->U->Value = crmtest::kUser;
    config->P->Password = crmtest::kPassword;
    config->ServerURL->Value = crm.server.Url("/");
    config->AuthMethod->SetAsString("IFD");
    config->OrganizationName->Value = "Sales";
    config->ContactExportMode->SetAsString(mode);
    config->MergePolicy->SetAsString(policy);
  }

  // A whole threaded export; Continues answers the cancel checks (all go on when it runs out).
  Outcome Run(TTovaContactTree& tree, std::vector<bool> Continues = {}) {
    Outcome o;
    TRecordedSessionLog log;
    log.muted = muteLog;
    auto plugin = std::make_unique<TDynamicsCrmExporter>();
    plugin->LogWriter = &log;
    // The wrapper takes ownership of the plugin, while `log` stays on this stack frame for the
    // whole run.
    TExporterPtr exporter(new TExportPluginWrapper(std::move(plugin)));
    exporter->TargetConfiguration = config.get();
    exporter->SourceName = "Fair";
    exporter->SetContactTree(&tree);
    exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
    std::size_t asked = 0;
    // goOnCheck, when set, decides every check. Otherwise `Continues` is used in order and then
    // true, so {true, true, false} cancels at the third check.
    exporter->OnContinue = [&](TObject*, bool& goOn) {
      if (goOnCheck)
        goOn = goOnCheck();
      else
        goOn = asked < Continues.size() ? Continues[asked++] : true;
    };
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { o.Positions.push_back(position); };
    // The message from the run is kept even when it is empty, so tests can compare it directly.
    o.Error = webtest::RunExportAsWindow(*exporter).Message;
    webtest::CleanUpAndCount(*exporter, o);
    o.Log = log.Lines();
    return o;
  }

  // Returns the first line starting with the prefix, or -1 if none, so an order check against a
  // missing line compares against -1.
  static int IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

// The counts include the three seeded records. With CreateNew, the four accounts are the seeded
// Beta plus all three companies; with KeepExisting or Overwrite, three accounts means Beta was
// matched to the seed. The contact counts read the same way for Carl.
TEST_F(DynamicsCrmExport, TheFixtureTreeUnderEachModeAndPolicyMatchesTheGoldenFiles) {
  const struct {
    const char* name;
    const char* mode;
    const char* policy;
    int companies, people;
    int accounts, contacts, leads, opportunities;  // stored after the run, seeds included
  } cases[] = {
      {"ContactsCreateNew", "Contacts", "CreateNew", 3, 4, 4, 5, 1, 3},
      {"ContactsKeepExisting", "Contacts", "KeepExisting", 3, 4, 3, 4, 1, 2},
      {"ContactsOverwrite", "Contacts", "Overwrite", 3, 4, 3, 4, 1, 2},
      {"ContactsNoCheck", "Contacts", "NoCheck", 3, 4, 4, 5, 1, 3},
      {"LeadsCreateNew", "Leads", "CreateNew", 1, 4, 1, 1, 5, 0},
      {"LeadsOverwrite", "Leads", "Overwrite", 1, 4, 1, 1, 5, 0},
      {"AutoCreateNew", "Auto", "CreateNew", 3, 4, 4, 4, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrmStandIn crm;
    SeedExisting(crm);
    config = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
    Configure(crm, c.mode, c.policy);
    config->MarketingLists->Text = "{L-1};{L-2};{L-3};{L-9}";
    config->CreateOpportunities->Value = true;
    config->DefaultCurrency->Value = "c-1";
    config->LeadTopic->Value = "Trade show";
    TTovaContactTree tree;
    FixtureTree(tree);

    const Outcome o = Run(tree);
    EXPECT_EQ(o.Error, "");
    EXPECT_EQ(o.Companies, c.companies);
    EXPECT_EQ(o.People, c.people);
    // One position per company, written or not, and per person.
    EXPECT_EQ(o.Positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(crm.Stored("account").size(), static_cast<std::size_t>(c.accounts));
    EXPECT_EQ(crm.Stored("contact").size(), static_cast<std::size_t>(c.contacts));
    EXPECT_EQ(crm.Stored("lead").size(), static_cast<std::size_t>(c.leads));
    EXPECT_EQ(crm.Stored("opportunity").size(), static_cast<std::size_t>(c.opportunities));
    // NoCheck must not search at all, so the export sends no Fetch.
    if (std::string(c.policy) == "NoCheck") {
      EXPECT_EQ(ExportRequests(crm).find("Fetch "), std::string::npos);
    }

    // The requests and the session log are compared together against one golden file per case.
    const std::string text = "---- requests\n" + ExportRequests(crm) + "---- session log\n" + Joined(o.Log);
    const std::string golden = webtest::TestDataFile(std::string("dynamicscrm/") + c.name + ".expected");
    webtest::ExpectGoldenFile(golden, text);
  }
}

// Under CreateNew a new Beta is created, and its only person becomes its primary contact. Under
// KeepExisting the seeded Beta is used, and no primary contact is set. Acme, with two people,
// never gets one.
TEST_F(DynamicsCrmExport, TheSolePersonOfACreatedAccountBecomesItsPrimaryContact) {
  const struct {
    const char* policy;
    bool primary;  // Beta's sole person becomes its primary contact
  } cases[] = {{"CreateNew", true}, {"KeepExisting", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policy);
    CrmStandIn crm;
    SeedExisting(crm);
    config = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
    Configure(crm, "Contacts", c.policy);
    TTovaContactTree tree;
    FixtureTree(tree);
    EXPECT_EQ(Run(tree).Error, "");
    std::string betaPrimary = "(no Beta)", acmePrimary = "(no Acme)";
    for (const crmtest::Record& r : crm.Stored("account")) {
      if (r.Value("name") == "Beta") betaPrimary = r.Value("primarycontactid");
      if (r.Value("name") == "Acme Corp") acmePrimary = r.Value("primarycontactid");
    }
    EXPECT_EQ(acmePrimary, "");  // two people
    if (c.primary) {
      EXPECT_EQ(betaPrimary, "{contact-3}");  // Ann, Bob, then Carl
    } else {
      EXPECT_EQ(betaPrimary, "");
    }
  }
}

// An empty tree sends no export request and logs only the start line.
TEST_F(DynamicsCrmExport, NoRecordsWritesOnlyTheSessionStart) {
  CrmStandIn crm;
  Configure(crm, "Contacts", "CreateNew");
  TTovaContactTree tree;
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Log, (std::vector<std::string>{"Start of export session"}));
  EXPECT_EQ(ExportRequests(crm), "");
}

// The third contact Create faults. The error is the fault string followed by the CRM's
// description, two contacts stay stored, and the error line comes last, after the statistics and
// the end of the session.
TEST_F(DynamicsCrmExport, AFaultOnTheThirdRecordEndsTheExportWithTheCrmsDescription) {
  CrmStandIn crm;
  crm.mishaps.push_back({"Create", "contact", 3, Mishap::Fault, crmtest::MaxLengthDescription("jobtitle", "contact", 100)});
  Configure(crm, "Contacts", "CreateNew");
  TTovaContactTree tree;
  for (const char* last : {"One", "Two", "Three", "Four"}) AddPerson(tree, nullptr, "P", last)->JobTitle = "Owner";
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, crmtest::kFaultString + "\r\ncontact.jobtitle max length = 100");
  EXPECT_EQ(o.People, 2);
  const auto stored = crm.Stored("contact");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Value("lastname"), "One");
  EXPECT_EQ(stored[1].Value("lastname"), "Two");
  // The statistics and the end of the session come first, then the error line.
  const int statistics = IndexOf(o.Log, "Export session statistics");
  const int end = IndexOf(o.Log, "End of export session.");
  const int error = IndexOf(o.Log, "ERROR: (ERemotableException) " + o.Error + "\r\n<error>");
  EXPECT_GE(statistics, 0);
  EXPECT_GT(end, statistics);
  EXPECT_GT(error, end);
  EXPECT_EQ(error, static_cast<int>(o.Log.size()) - 1);
  EXPECT_NE(o.Log.back().find("<description>The length of the &apos;jobtitle&apos; attribute"), std::string::npos);
  // The contact count sits three lines below the statistics heading.
  EXPECT_EQ(IndexOf(o.Log, "\t\tContact: 2"), statistics + 3) << Joined(o.Log);
}

// A page, an envelope without the new record's id, or an answer cut short, in place of the
// answer to the third Create: the export ends with the status (and, with 200, the start of the
// text) or the transfer's failure, and counts the two records the CRM stored.
TEST_F(DynamicsCrmExport, APageOrACutInPlaceOfTheThirdCreatesAnswerCountsWhatTheCrmStored) {
  const std::string noId = testsupport::SoapResultEnvelope(
      "<CreateResponse xmlns=\"http://schemas.microsoft.com/crm/2007/WebServices\"><Note>Queued</Note>"
      "</CreateResponse>");
  const struct {
    const char* name;
    int status;
    std::string page;
    const char* error;  // the whole message; of a cut answer its start
    Mishap kind;
    // By default, 40 bytes of the answer are sent; the last case sets 0 to cut right after the
    // head.
    long cutAfter = 40;
  } cases[] = {
      {"an HTML page with 200", 200, "<html><head><title>Sign in to your account</title></head></html>",
       "Unexpected response from the server (HTTP status 200 (OK)): Sign in to your account", Mishap::Page},
      {"an HTML page with 500", 500, "<HTML><BODY><H2>Runtime Error</H2></BODY></HTML>",
       "HTTP status 500 (Internal Server Error)", Mishap::Page},
      {"an envelope without the id", 200, noId, "Unexpected response from the server (HTTP status 200 (OK)): Queued",
       Mishap::Page},
      {"an answer cut half-way", 200, "", "transfer closed with ", Mishap::Cut},
      {"an answer cut after its head", 200, "", "transfer closed with ", Mishap::Cut, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrmStandIn crm;
    crm.mishaps.push_back({"Create", "contact", 3, c.kind, c.page, c.status, c.cutAfter});
    Configure(crm, "Contacts", "CreateNew");
    TTovaContactTree tree;
    for (const char* last : {"One", "Two", "Three", "Four"}) AddPerson(tree, nullptr, "P", last);
    const Outcome o = Run(tree);
    // After "transfer closed with" the transport's text varies, so only the start of the message
    // is compared.
    if (c.kind == Mishap::Cut)
      EXPECT_EQ(o.Error.rfind(c.error, 0), 0u) << o.Error;
    else
      EXPECT_EQ(o.Error, c.error);
    EXPECT_EQ(crm.Stored("contact").size(), 2u);
    EXPECT_EQ(o.People, 2);
  }
}

// A wrong password: in AD mode the discovery probe's 401 is the refusal the user is told of; in
// IFD mode the discovery service's own 401 reaches the user as its status. Nothing is written.
TEST_F(DynamicsCrmExport, ARefusedSignInWritesAndCountsNothing) {
  // Both modes use NoCheck, so no search runs before the sign-in fails.
  const struct {
    const char* mode;
    const char* error;
  } cases[] = {{"AD", "Invalid username or password"}, {"IFD", "HTTP status 401 (Unauthorized)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CrmStandIn crm;
    Configure(crm, "Contacts", "NoCheck");
    config->AuthMethod->SetAsString(c.mode);
    config->P->Password = "wrong";
    TTovaContactTree tree;
    AddPerson(tree, AddCompany(tree, "Acme Corp"), "Ann", "Smith");
    const Outcome o = Run(tree);
    EXPECT_EQ(o.Error, c.error);
    EXPECT_EQ(o.Companies, 0);
    EXPECT_EQ(o.People, 0);
    EXPECT_TRUE(crm.Stored("account").empty());
    EXPECT_TRUE(crm.Stored("contact").empty());
  }
}

// The CRM never answers the third Create of a contact; Cancel pressed while it waits ends the
// export as cancelled within two seconds, with the two people stored counted.
TEST_F(DynamicsCrmExport, CancelDuringASilentCreateEndsTheExportSoon) {
  CrmStandIn crm;
  crm.mishaps.push_back({"Create", "contact", 3, Mishap::Stall, ""});
  Configure(crm, "Contacts", "NoCheck");
  TTovaContactTree tree;
  for (const char* last : {"One", "Two", "Three", "Four"}) AddPerson(tree, nullptr, "P", last);
  // The press fires once three contact Creates have been seen, that is, while the third one waits
  // for an answer.
  testsupport::TCancelPress press([&crm] {
    int creates = 0;
    // Each matching call adds 1, because the comparison yields a bool.
    for (const ServiceCall& c : crm.Calls()) creates += c.Operation == "Create" && c.Entity == "contact";
    return creates == 3;
  });
  goOnCheck = [&] { return press.GoOn(); };
  const Outcome o = Run(tree);
  const auto end = std::chrono::steady_clock::now();
  press.ExpectCancelledSoon(o.Error, end);
  EXPECT_EQ(crm.Stored("contact").size(), 2u);
  EXPECT_EQ(o.People, 2);
}

// Accents, markup characters, quotes, a long biography (cut at the description's 2,000
// characters) and empty fields, read back from the Create requests as they arrived with
// Python's xml.etree: every property holds the text as typed.
TEST_F(DynamicsCrmExport, AwkwardValuesReadBackByPythonsXmlParserAsTyped) {
  using namespace awkward;
  CrmStandIn crm;
  Configure(crm, "Contacts", "NoCheck");
  TTovaContactTree tree;
  TTovaContact* company = AddCompany(tree, "");
  FillCompany(*company);
  TTovaContact* person = AddPerson(tree, company, "", "");
  FillPerson(*person);
  person->EditExtra().Biography = LongNote();
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  std::vector<std::string> bodies;
  // Only account and contact Create bodies are kept, and the script expects exactly one of each,
  // in that order.
  for (const auto& r : crm.ServiceRequests())
    if (r.Body.find("<Create ") != std::string::npos &&
        (r.Body.find("Name=\"account\"") != std::string::npos || r.Body.find("Name=\"contact\"") != std::string::npos))
      bodies.push_back(r.Body);
  ASSERT_EQ(bodies.size(), 2u);
  ExpectBodiesReadBack(bodies, R"py(
import xml.etree.ElementTree as ET
def entity(path):
    with open(path, "rb") as f:
        envelope = ET.fromstring(f.read())
    found = [e for e in envelope.iter() if e.tag.split("}")[-1] == "entity"]
    expect("entities in " + path, str(len(found)), "1")
    values = {}
    for p in found[0].iter():
        if p.tag.split("}")[-1] == "Property":
            value = next((v for v in p if v.tag.split("}")[-1] == "Value"), None)
            values[p.get("Name")] = None if value is None else value.text
    return found[0].get("Name"), values
(kind1, account), (kind2, contact) = entity(sys.argv[1]), entity(sys.argv[2])
expect("first entity", kind1, "account")
expect("name", account.get("name"), COMPANY)
expect("address1_line1", account.get("address1_line1"), STREET)
expect("address1_city", account.get("address1_city"), CITY)
expect_empty("address1_postalcode", account.get("address1_postalcode"))
expect("second entity", kind2, "contact")
expect("firstname", contact.get("firstname"), FIRST)
expect("lastname", contact.get("lastname"), LAST)
expect_empty("middlename", contact.get("middlename"))
expect("jobtitle", contact.get("jobtitle"), TITLE)
expect("emailaddress1", contact.get("emailaddress1"), EMAIL)
expect("description", contact.get("description"), NOTE[:2000])
finish()
)py");
}

// The first contact search either stalls until the one-second timeout or is cut short. The account
// written before it stays stored, and the error line follows the end of the session.
TEST_F(DynamicsCrmExport, AStalledOrCutFetchEndsTheExportAndKeepsWhatWasWritten) {
  for (Mishap kind : {Mishap::Stall, Mishap::Cut}) {
    SCOPED_TRACE(kind == Mishap::Stall ? "stalled" : "cut");
    http::SetDefaultTimeouts(0, 1000);
    CrmStandIn crm;
    crm.mishaps.push_back({"Fetch", "contact", 1, kind, ""});
    config = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
    Configure(crm, "Contacts", "CreateNew");
    TTovaContactTree tree;
    AddPerson(tree, AddCompany(tree, "Acme Corp"), "Ann", "Smith");
    AddPerson(tree, nullptr, "Dana", "Lee");
    const Outcome o = Run(tree);
    EXPECT_FALSE(o.Error.empty());
    EXPECT_EQ(o.Companies, 1);
    EXPECT_EQ(o.People, 0);
    EXPECT_EQ(crm.Stored("account").size(), 1u);
    EXPECT_EQ(crm.Stored("contact").size(), 0u);
    const int end = IndexOf(o.Log, "End of export session.");
    const int error = IndexOf(o.Log, "ERROR: (");
    EXPECT_GT(end, 0);
    EXPECT_GT(error, end) << Joined(o.Log);
    // The reset is repeated on each pass, so the second kind starts from the same state as the
    // first.
    http::SetDefaultTimeouts(0, 0);
  }
}

// {true, true, false}: both companies are written, and the third check cancels before any person.
// The log then ends with the cancel line, an empty line and 49 asterisks.
TEST_F(DynamicsCrmExport, ACancelBetweenTheLoopsEndsBeforeThePeople) {
  CrmStandIn crm;
  Configure(crm, "Contacts", "NoCheck");
  TTovaContactTree tree;
  AddPerson(tree, AddCompany(tree, "Acme Corp"), "Ann", "Smith");
  AddPerson(tree, AddCompany(tree, "Beta"), "Carl", "Diaz");
  const Outcome o = Run(tree, {true, true, false});
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 0);
  EXPECT_EQ(crm.Stored("contact").size(), 0u);
  const std::vector<std::string> tail(o.Log.end() - std::min<std::size_t>(o.Log.size(), 3), o.Log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Export session canceled by user", "", std::string(49, '*')}));
  EXPECT_LT(IndexOf(o.Log, "Export session statistics"), IndexOf(o.Log, "Export session canceled by user"));
}

// The Beta in Capital City is passed over for the lower-case "shelbyville" one. Diaz is searched
// by last name and that Beta's id. Lee, who has no first name, is never searched but is still
// written as a lead.
TEST_F(DynamicsCrmExport, SearchesTryTheNextCandidateAndSkipPeopleWithoutTheirNames) {
  CrmStandIn crm;
  // Two Betas: the first in another city, the second in the record's.
  crm.Seed("account", {{"name", "Beta"}, {"address1_city", "Capital City"}, {"address1_stateorprovince", "IL"}},
           "{B-FAR}");
  const std::string nearBy = crm.Seed(
      "account", {{"name", "Beta"}, {"address1_city", "shelbyville"}, {"address1_stateorprovince", "IL"}}, "{B-NEAR}");
  Configure(crm, "Auto", "CreateNew");
  TTovaContactTree tree;
  TTovaContact* beta = AddCompany(tree, "Beta");
  AddAddressOf(beta, "9 Elm", "Shelbyville", "IL", "");
  AddPerson(tree, beta, "", "Diaz")->SetNamePrefix("Mr.");  // searched by last name and company
  AddPerson(tree, nullptr, "", "Lee");                       // a lead without a first name: never searched
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(crm.Stored("account").size(), 2u);  // the second Beta was taken
  std::vector<std::string> searches;
  for (const ServiceCall& c : crm.Calls())
    if (c.Operation == "Fetch" && (c.Entity == "contact" || c.Entity == "lead")) searches.push_back(c.Body);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_NE(searches[0].find("<filter><condition attribute=\"lastname\" operator=\"eq\" value=\"Diaz\"/>"
                             "<condition attribute=\"parentcustomerid\" operator=\"eq\" value=\"" + nearBy + "\"/>"),
            std::string::npos)
      << searches[0];
  ASSERT_EQ(crm.Stored("contact").size(), 1u);
  EXPECT_EQ(crm.Stored("contact")[0].Value("parentcustomerid"), nearBy);
  ASSERT_EQ(crm.Stored("lead").size(), 1u);
  const int used = IndexOf(o.Log, "Using existing Account with name of Beta");
  ASSERT_GE(used, 0);
  EXPECT_EQ(o.Log[used + 1], "\tID = {B-NEAR}");
}

// Each record is exported twice. The second run has to find the lead by its stored values, which
// are cut to 100 characters for the company and 50 for the last name, or else a second lead would
// be stored.
TEST_F(DynamicsCrmExport, ALeadWithOverLongValuesIsFoundAgainByWhatTheCrmHolds) {
  const struct {
    const char* what;
    std::string first, last, company;
  } cases[] = {
      {"a company name over 100 characters", "Ann", "Smith", "Acme " + std::string(120, 'c')},
      {"a last name over 50 characters", "Ann", "Smith" + std::string(60, 's'), "Acme"},
      {"a first name over 50 characters", "Ann" + std::string(60, 'a'), "Smith", "Acme"},
      {"a company without people, its name over 100 characters", "", "", "Beta " + std::string(120, 'b')},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CrmStandIn crm;
    Configure(crm, "Leads", "CreateNew");
    TTovaContactTree tree;
    if (k.last.empty()) AddCompany(tree, k.company);
    else AddPerson(tree, nullptr, k.first, k.last)->CompanyName = k.company;
    for (int run = 1; run <= 2; ++run) EXPECT_EQ(Run(tree).Error, "") << "export " << run;
    ASSERT_EQ(crm.Stored("lead").size(), 1u);
    EXPECT_EQ(crm.Stored("lead")[0].Value("companyname"), k.company.substr(0, 100));
    // A company without people is stored with the last name "Unspecified".
    EXPECT_EQ(crm.Stored("lead")[0].Value("lastname"), k.last.empty() ? "Unspecified" : k.last.substr(0, 50));
  }
}

// ---- Export into an Orvant plan ----

// The plan's records: a long-named company with two people, a second long-named company with
// one, a company without people and a person without a company.
void OrvantTree(TTovaContactTree& tree) {
  TTovaContact* acme = AddAcme(tree, "Acme Corporation", "http://www.acme.com/");
  // Spaces around the value test trimming.
  acme->ExtendedFields.SetValue("DUNS", " 12-345-6789 ");
  acme->ExtendedFields.SetValue("Industry", " Anvils ");
  TTovaContact* ann = AddPerson(tree, acme, "Ann", "Smith");
  ann->JobTitle = "CEO";
  ann->EditExtra().Biography = "Founder";
  ann->AddEmail("ann@acme.com");
  AddPhoneOf(ann, 2, "555-0101");  // a mobile alone: telephone1
  // " 12 " is stored as "12" in both score fields, while Bob's "n/a" leaves both empty.
  ann->ExtendedFields.SetValue("Score", " 12 ");
  AddAddressOf(ann, "2 Side St", "Shelbyville", "IN", "46176");
  TTovaContact* bob = AddPerson(tree, acme, "Bob", "Jones");
  bob->SetMiddleName("K");
  AddPhoneOf(bob, 3, "555-0201");
  AddPhoneOf(bob, 2, "555-0202");
  AddPhoneOf(bob, 6, "555-0203");  // phone 2; the mobile is the third
  bob->ExtendedFields.SetValue("Score", "n/a");

  // Once Acme's refusal has taught the limit of 10, this name is cut to "Beta Indus" before its
  // first attempt.
  TTovaContact* beta = AddCompany(tree, "Beta Industries");  // cut before its first attempt
  // Carl's own company name is the one stored as his company name.
  AddPerson(tree, beta, "Carl", "Diaz")->CompanyName = "Beta Ind.";
  AddCompany(tree, "Gamma");
  AddPerson(tree, nullptr, "Dana", "Lee");  // no company: never written
}

// The CreateRequest calls of the export, one line each: the entity as sent, marked when refused.
std::string OrvantRequests(const CrmStandIn& crm) {
  std::string out;
  for (const ServiceCall& c : crm.Calls())
    if (c.RequestType == "CreateRequest")
      out += std::string(c.Refused ? "(refused) " : "") + crmtest::Between(c.Body, "<Target ", "</Target>") + "\n";
  return out;
}

class DynamicsCrmOrvantExport : public DynamicsCrmExport {
protected:
  void ConfigureOrvant(CrmStandIn& crm, bool exportContacts) {
    crm.DefineOrvantAddOn("Global");
    // A 10-character limit on the company name makes "Acme Corporation" fail once and then be sent
    // as "Acme Corpo"; "Gamma" fits as it is.
    crm.maxLengths["kvr_orvantcompany"]["kvr_name"] = 10;
    Configure(crm, "Contacts", "CreateNew");
    config->OrvantPluginMode->Value = true;
    config->OrvantPluginPlan->Value = "{P-1}";
    config->OrvantPluginExportContacts->Value = exportContacts;
  }
};

// The three companies take four attempts, because Acme is retried once; each person adds one more
// attempt. With the log muted, nothing is written to it.
TEST_F(DynamicsCrmOrvantExport, CompaniesAndPeopleMatchTheGoldenFilesWithTheLearnedLengthCut) {
  const struct {
    const char* name;  // golden file; none for the muted log
    bool contacts, muted;
    int people;
  } cases[] = {
      {"OrvantCompaniesAndContacts", true, false, 3},
      {"OrvantCompaniesOnly", false, false, 0},
      {nullptr, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "muted");
    CrmStandIn crm;
    config = TPersistentConfiguration::Create<TDynamicsCrmExportConfiguration>();
    ConfigureOrvant(crm, c.contacts);
    muteLog = c.muted;
    TTovaContactTree tree;
    OrvantTree(tree);
    const Outcome o = Run(tree);
    EXPECT_EQ(o.Error, "");
    EXPECT_EQ(o.Companies, 3);
    EXPECT_EQ(o.People, c.people);
    EXPECT_EQ(o.Positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    const auto companies = crm.Stored("kvr_orvantcompany");
    ASSERT_EQ(companies.size(), 3u);
    EXPECT_EQ(companies[0].Value("kvr_name"), "Acme Corpo");
    EXPECT_EQ(companies[1].Value("kvr_name"), "Beta Indus");
    EXPECT_EQ(companies[2].Value("kvr_name"), "Gamma");
    EXPECT_EQ(companies[0].Value("kvr_url"), "acme.com");
    EXPECT_EQ(companies[0].Value("kvr_planid"), "{P-1}");
    // One refused attempt in all: the second company is cut before it is sent.
    int attempts = 0, refused = 0;
    for (const ServiceCall& call : crm.Calls())
      if (call.RequestType == "CreateRequest") ++attempts, refused += call.Refused;
    EXPECT_EQ(attempts, 4 + c.people);
    EXPECT_EQ(refused, 1);
    const auto people = crm.Stored("kvr_orvantlead");
    ASSERT_EQ(people.size(), static_cast<std::size_t>(c.people));
    if (c.people > 0) {
      EXPECT_EQ(people[0].Value("kvr_telephone1"), "555-0101");
      EXPECT_EQ(people[0].Value("kvr_score"), "12");
      EXPECT_EQ(people[0].Value("kvr_basescore"), "12");
      EXPECT_EQ(people[0].Value("kvr_parentcompanyid"), companies[0].Id);
      EXPECT_EQ(people[1].Value("kvr_telephone1") + "|" + people[1].Value("kvr_telephone2"), "555-0201|555-0203");
      EXPECT_EQ(people[1].Value("kvr_score") + people[1].Value("kvr_basescore"), "");
      EXPECT_EQ(people[2].Value("kvr_companyname"), "Beta Ind.");
    }
    const std::string retry =
        "*** Recovering from error;  max length of kvr_orvantcompany.kvr_name is 10.  Trying again.";
    if (c.muted) {
      EXPECT_TRUE(o.Log.empty()) << Joined(o.Log);
      continue;
    }
    EXPECT_EQ(std::count(o.Log.begin(), o.Log.end(), retry), 1);
    const std::string text = "---- requests\n" + OrvantRequests(crm) + "---- session log\n" + Joined(o.Log);
    const std::string golden = webtest::TestDataFile(std::string("dynamicscrm/") + c.name + ".expected");
    webtest::ExpectGoldenFile(golden, text);
  }
}

// Acme is created and Ann is written, while Dana has no company. The helper refuses a person whose
// parent has no id, and also one with no parent.
TEST_F(DynamicsCrmOrvantExport, PeopleOfACompanyWithoutAnIdAreSkipped) {
  CrmStandIn crm;
  ConfigureOrvant(crm, true);
  TTovaContactTree tree;
  TTovaContact* acme = AddCompany(tree, "Acme");
  AddPerson(tree, acme, "Ann", "Smith");
  AddPerson(tree, nullptr, "Dana", "Lee");
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.People, 1);  // Ann; Dana has no company
  // A company that got no id (its creation did not go through) takes its people with it.
  TDynamicsCrmExportHelper helper{nullptr};
  TDynamicsCrmContactNode company, person, alone;
  person.Parent = &company;
  EXPECT_FALSE(helper.ExportOrvantPerson(person));
  EXPECT_FALSE(helper.ExportOrvantPerson(alone));
}

// The refusal names a limit of 20, which "Beta" already keeps, so cutting cannot help. The faults
// cover every attempt after Acme's, so Beta runs out of tries, the export ends, and Gamma is never
// sent.
TEST_F(DynamicsCrmOrvantExport, ALengthFaultThatKeepsComingUsesUpTheTriesAndEndsTheExport) {
  CrmStandIn crm;
  ConfigureOrvant(crm, false);
  // The first company is written; the second, of two properties, is refused every time with a
  // length its value already keeps.
  const std::string description = crmtest::MaxLengthDescription("kvr_name", "kvr_orvantcompany", 20);
  for (int at = 2; at <= 10; ++at) crm.mishaps.push_back({"Execute", "CreateRequest", at, Mishap::Fault, description});
  TTovaContactTree tree;
  AddCompany(tree, "Acme");
  AddCompany(tree, "Beta");
  AddCompany(tree, "Gamma");
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, crmtest::kFaultString + "\r\nkvr_orvantcompany.kvr_name max length = 20");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(crm.Stored("kvr_orvantcompany").size(), 1u);
  // Acme once, Beta's two properties plus one.
  EXPECT_EQ(crm.Posts("CreateRequest"), 1 + 3);
  const std::string retry =
      "*** Recovering from error;  max length of kvr_orvantcompany.kvr_name is 20.  Trying again.";
  EXPECT_EQ(std::count(o.Log.begin(), o.Log.end(), retry), 2) << Joined(o.Log);
  EXPECT_GT(IndexOf(o.Log, "ERROR: (ERemotableException)"), IndexOf(o.Log, "End of export session."));
}

// A cut reply is not a fault: it is not retried, it gives the transport's error rather than the
// fault string, and it leaves only Acme stored.
TEST_F(DynamicsCrmOrvantExport, ACutCreateReplyEndsTheExportWithTheTransportError) {
  CrmStandIn crm;
  ConfigureOrvant(crm, false);
  crm.mishaps.push_back({"Execute", "CreateRequest", 2, Mishap::Cut, ""});
  TTovaContactTree tree;
  AddCompany(tree, "Acme");
  AddCompany(tree, "Beta");
  const Outcome o = Run(tree);
  EXPECT_FALSE(o.Error.empty());
  EXPECT_EQ(o.Error.find(crmtest::kFaultString), std::string::npos) << o.Error;
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(crm.Posts("CreateRequest"), 2);
  EXPECT_EQ(crm.Stored("kvr_orvantcompany").size(), 1u);
  EXPECT_GT(IndexOf(o.Log, "ERROR: ("), IndexOf(o.Log, "End of export session."));
}

}  // namespace dynamics_export_test
