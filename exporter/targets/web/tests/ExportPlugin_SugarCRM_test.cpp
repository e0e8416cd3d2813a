/*
 * Runs the SugarCRM export against a local SOAP server and checks the set_entry calls it received,
 * field by field or against golden files, along with the counts, progress positions, log file and
 * final message. The fixture installs a target clock whose pauses are recorded in pauses and an
 * advanced-config handler that answers from the adv map. It also points the data home at a
 * temporary directory so the log lands there; TearDown undoes each of these. Config drops cached
 * sessions for the server's address before building a configuration, and Run drives one threaded
 * export, answering cancel checks first from a list and then from an optional cancel press. Each
 * case starts its own server.
 */
#include "exporter/targets/web/ExportPlugin_SugarCRM.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "SugarSoapStandIn.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/SugarCRMExportHelper.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "platform/http.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"
#include "WebTestBed.h"

namespace {

using sugartest::TSugarSoapStandIn;
using Trouble = TSugarSoapStandIn::Trouble;

// The account id the people of a refused account are expected to carry; the final message calls
// that account "Orphaned Contacts".
const std::string kOrphans = "11994477-6a70-d5bd-1517-44987070d150";

// ---- Fixtures -----------------------------------------------------------------------------

void PrepareServer(TSugarSoapStandIn& s, const std::string& xelt = "") {
  // The single user ann with password secret has the id u-ann, which new accounts are expected to
  // carry as assigned_user_id; xelt is this user's extra setting, where ExportLimit puts
  // export_limit=N.
  s.Users.push_back({"ann", "secret", "u-ann", xelt});
  s.Modules = {"Home", "Accounts", "Contacts", "Leads", "Prospects", "Users"};
}

TTovaContact* NewCompany(TTovaContactTree& tree, const std::string& name) {
  TTovaContact* c = tree.NewContact(nullptr);
  c->IsCompany = true;
  c->CompanyName = name;
  return c;
}

TTovaContact* NewPerson(TTovaContactTree& tree, TTovaContact* company, const std::string& first,
                        const std::string& last) {
  TTovaContact* p = tree.NewContact(company);
  p->SetFirstName(first);
  p->SetLastName(last);
  if (company) p->CompanyName = company->CompanyName;
  return p;
}

// The parts after the city default to empty, so a short call gives a street and a city only.
void AddAddress(TTovaContact* c, const std::string& line1, const std::string& city, const std::string& line2 = "",
                const std::string& state = "", const std::string& zip = "", const std::string& country = "") {
  TkvrAddress* a = c->AddAddress();
  a->Line1 = line1;
  a->Line2 = line2;
  a->City = city;
  a->State = state;
  a->PostalCode = zip;
  a->Country = country;
}

void AddPhone(TTovaContact* c, const std::string& text, uint8_t kind) {
  TkvrPhone* p = c->AddPhone();
  p->SetText(text);
  p->PhoneType = kind;
}

// Two companies with people, one without, a lone person; phones of every kind; one and two
// addresses.
void RichTree(TTovaContactTree& tree) {
  // Three companies and four people give seven records, which the golden test expects as progress
  // positions 1 to 7.
  TTovaContact* acme = NewCompany(tree, "Acme Corp");
  acme->EditExtra().SIC = "3571";
  acme->SetURL("http://www.acme.example");
  AddAddress(acme, "1 Main St", "Springfield", "Suite 5", "IL", "62701", "USA");
  AddAddress(acme, "9 Dock Rd", "Portland", "", "OR", "97201", "USA");
  AddPhone(acme, "555-0100", 3);
  AddPhone(acme, "555-0101", 1);
  AddPhone(acme, "555-0102", 2);
  AddPhone(acme, "555-0103", 0);
  acme->AddEmail("info@acme.example");
  acme->AddEmail("sales@acme.example");
  TTovaContact* ann = NewPerson(tree, acme, "Ann", "Smith");
  ann->SetNamePrefix("Ms.");
  ann->JobTitle = "Buyer";
  ann->Department = "Purchasing";
  AddAddress(ann, "1 Main St", "Springfield", "Room 12", "IL", "62701", "USA");
  AddAddress(ann, "3 Home Ln", "Chatham", "", "IL", "62629", "USA");
  AddPhone(ann, "555-0200", 6);
  AddPhone(ann, "555-0201", 2);
  AddPhone(ann, "555-0202", 3);
  AddPhone(ann, "555-0203", 3);
  AddPhone(ann, "555-0204", 4);
  AddPhone(ann, "555-0205", 1);
  AddPhone(ann, "555-0206", 5);
  ann->AddEmail("ann@acme.example");
  ann->AddEmail("ann.smith@home.example");
  TTovaContact* bob = NewPerson(tree, acme, "Bob", "Jones");
  bob->SetURL("http://bob.example");
  AddAddress(bob, "1 Main St", "Springfield");
  AddPhone(bob, "555-0300", 4);
  AddPhone(bob, "555-0301", 0);

  TTovaContact* beta = NewCompany(tree, "Beta Ltd");
  AddPhone(beta, "555-0400", 5);
  TTovaContact* carl = NewPerson(tree, beta, "Carl", "Diaz");
  carl->SetURL("http://carl.example");
  AddAddress(carl, "4 Elm St", "Dayton", "", "OH", "45402", "USA");
  carl->AddEmail("carl@beta.example");

  TTovaContact* gamma = NewCompany(tree, "Gamma Inc");
  AddAddress(gamma, "8 Gate Ave", "Reno", "", "NV", "89501", "USA");

  TTovaContact* dana = NewPerson(tree, nullptr, "Dana", "Lee");
  AddAddress(dana, "2 Lake Dr", "Madison", "", "WI", "53703", "USA");
  AddPhone(dana, "555-0500", 2);
  dana->AddEmail("dana@lee.example");
}

// Acme Corp with Ann Smith, Beta Ltd with Carl Diaz, and Dana Lee alone: Beta Ltd is the third
// record sent.
void AcmeBetaAndALonePerson(TTovaContactTree& tree) {
  NewPerson(tree, NewCompany(tree, "Acme Corp"), "Ann", "Smith");
  NewPerson(tree, NewCompany(tree, "Beta Ltd"), "Carl", "Diaz");
  NewPerson(tree, nullptr, "Dana", "Lee");
}

// The field lists of every set_entry, in order.
std::string SetEntryLists(const TSugarSoapStandIn& s) {
  // Each call becomes a header line naming its module, followed by its items indented two spaces,
  // in call order, so a golden diff shows both the order of the records and the order of their
  // fields.
  std::string out;
  for (const sugartest::Call& c : s.CallsOf("set_entry")) {
    out += "set_entry " + c.Args.at("module_name") + "\n";
    for (const std::string& item : c.Arrays.at("name_value_list")) out += "  " + item + "\n";
  }
  return out;
}

// The name_value items of one set_entry as a table.
std::map<std::string, std::string> Fields(const sugartest::Call& c) {
  std::map<std::string, std::string> f;
  for (const std::string& item : c.Arrays.at("name_value_list")) {
    // Each item splits at its first '=': "region_c=North" gives region_c and North, and a value
    // that contains '=' stays whole.
    const std::size_t eq = item.find('=');
    f[item.substr(0, eq)] = item.substr(eq + 1);
  }
  return f;
}

std::string Field(const std::map<std::string, std::string>& f, const std::string& name) {
  auto it = f.find(name);
  // Absence comes back as "(none)", so cases can state an expected missing field as a plain
  // string.
  return it == f.end() ? std::string("(none)") : it->second;
}

// The set_entry calls of one module.
std::vector<std::map<std::string, std::string>> SentTo(const TSugarSoapStandIn& s, const std::string& module) {
  // Call order is kept, so index 0 is the first record written to that module.
  std::vector<std::map<std::string, std::string>> out;
  for (const sugartest::Call& c : s.CallsOf("set_entry"))
    if (c.Args.at("module_name") == module) out.push_back(Fields(c));
  return out;
}

struct Outcome : webtest::TExportOutcome {
  // Every progress position reported during the run, in order.
  std::vector<int> Positions;
};

class SugarExport : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTovaContactFields();
    ForgetSugarCRMLog();
    // The export runs on another thread, so each pause it asks the clock for is appended under
    // pauseLock; tests read pauses only after Run has returned.
    SetTargetClock({{}, [this](std::chrono::milliseconds d) {
                      std::lock_guard<std::mutex> g(pauseLock);
                      pauses.push_back(static_cast<int>(d.count()));
                    }});
    // A key present in adv is found with its text; flag is true only for exactly "1", and number
    // follows flag as 1 or 0, so "0" reads as found but off.
    AdvConfigQueryHandler()->SetOnQuery(this, [this](TAdvConfigQueryHandler*, const std::string& key, bool& found,
                                                     std::string& text, bool& flag, int32_t& number) {
      auto it = adv.find(key);
      found = it != adv.end();
      text = found ? it->second : std::string();
      flag = text == "1";
      number = flag ? 1 : 0;
    });
  }
  // Undoes SetUp and puts the HTTP time-outs back, so the short ones set by the transport test
  // reach no later test.
  void TearDown() override {
    AdvConfigQueryHandler()->ClearOnQuery(this);
    SetTargetClock({});
    http::SetDefaultTimeouts(0, 0);
    ForgetSugarCRMLog();
  }

  std::unique_ptr<TSugarCRMExportConfiguration> Config(const TSugarSoapStandIn& s, const std::string& module) {
    // Sessions stay cached by address for the whole process, and a stand-in started after
    // another one stopped may get its port: forget what an earlier server of that address left.
    {
      TConnectionCacheLock cache;
      cache->Replace(MakeCacheKey4("SugarCRM", s.Url(), "ann", "secret"), nullptr);
      cache->Replace(MakeCacheKey2("SugarCRMSoap", s.Url()), nullptr);
    }
    // Only the URL, user, password and module are set here; tests set other options on the
    // returned object before Run.
    auto c = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
    c->URL->Value = s.Url();
    c->U->Value = "ann";
    c->P->Password = "secret";
    c->TargetModule->Value = module;
    return c;
  }

  // A whole export as the driver runs it, threaded; Continues answers the cancel checks (all
  // go on when it runs out, unless Cancel was pressed).
  Outcome Run(TSugarCRMExportConfiguration& config, TTovaContactTree& tree, std::vector<bool> Continues = {},
              const testsupport::TCancelPress* cancel = nullptr) {
    Outcome o;
    TExporterPtr exporter(new TExportPluginWrapper(std::make_unique<TSugarCRMExporter>()));
    exporter->TargetConfiguration = &config;
    exporter->SetContactTree(&tree);
    exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
    std::size_t asked = 0;
    exporter->OnContinue = [&](TObject*, bool& goOn) {
      goOn = asked < Continues.size() ? Continues[asked++] : !(cancel && cancel->Pressed());
    };
    // Every progress callback is recorded in order; the total is ignored.
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { o.Positions.push_back(position); };
    o.Error = webtest::RunExportAsWindow(*exporter).Message;
    // The Outcome's counts come from CleanUpAndCount, which runs after the message is taken.
    webtest::CleanUpAndCount(*exporter, o);
    return o;
  }

  // What the export counted is what the stand-in stored.
  static void ExpectCountsStored(const Outcome& o, const TSugarSoapStandIn& s, const std::string& module) {
    EXPECT_EQ(o.Companies, static_cast<int>(s.StoredIds("Accounts").size()));
    EXPECT_EQ(o.People, static_cast<int>(s.StoredIds(module).size()));
  }

  // The path lies under the temporary directory that dataHome puts in XDG_DATA_HOME.
  std::string LogFile() const { return data / "Velmora Technologies/XELT_SugarCRM.log"; }
  // A log left by an earlier run of the program.
  void WriteEarlierLog() const {
    // mkdir's result is not checked, so a folder left by an earlier call does no harm.
    mkdir((data / "Velmora Technologies").c_str(), 0700);
    ostest::WriteFile(LogFile(), "an earlier run\r\n");
  }
  // The log's lines without their time stamps.
  std::vector<std::string> LogLines() const { return webtest::LogLinesWithoutStamps(LogFile()); }

  ostest::TempDir data;
  // Declared after data, so the temporary directory exists before its path goes into the
  // environment; members are built in declaration order.
  ostest::ScopedEnv dataHome{"XDG_DATA_HOME", data.path()};
  std::map<std::string, std::string> adv;
  std::mutex pauseLock;
  std::vector<int> pauses;
};

// ---- The whole tree against golden field lists ----------------------------------------------

TEST_F(SugarExport, TheRecordsSentMatchTheGoldenFiles) {
  // LeadCreate "No accounts" stops company records, level "Minimal" is expected to skip every
  // search and get_entry, and seedExisting stores Beta, Carl and a lead for Ann before the run so
  // that those can be found.
  struct Case {
    const char* name;
    const char* module;
    const char* leadCreate;
    const char* level;
    bool seedExisting;
  } cases[] = {
      {"LeadsWithAccounts", "Leads", "", "Standard", false},
      {"LeadsNoAccounts", "Leads", "No accounts", "", false},
      {"ContactsExistingAccount", "Contacts", "", "", true},
      {"Prospects", "Prospects", "", "", false},
      {"MinimalDuplicateLevel", "Leads", "", "Minimal", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSugarSoapStandIn server;
    PrepareServer(server);
    if (c.seedExisting) {
      server.Records["Accounts"].push_back({"acc-beta",
                                            {{"name", "Beta Ltd"},
                                             {"billing_address_street", "7 Old Rd"},
                                             {"billing_address_city", "Old Town"},
                                             {"website", "http://old-beta.example"}}});
      server.Records["Contacts"].push_back(
          {"con-carl", {{"first_name", "Carl"}, {"last_name", "Diaz"}, {"account_id", "acc-beta"}}});
      server.Records["Leads"].push_back({"lead-ann", {{"first_name", "Ann"}, {"last_name", "Smith"}}});
    }
    server.Start();
    auto config = Config(server, c.module);
    config->LeadCreate->Value = c.leadCreate;
    config->DuplicateCheckLevel->Value = c.level;
    config->BatchDescription->Text = "Trade show";
    // The items include malformed or mistargeted entries and a second region_c for Accounts; the
    // golden files set down which of them reach each record.
    for (const char* item : {"Accounts:region_c=North", "Leads:source_c=Show", "Contacts:nick_c=Pal",
                             "Prospects:tier_c=Gold", "Lead:typo_c=Lost", "Accounts:empty_c=", "nocolon=1",
                             ":field_c=x", "Leads:=y", "Accounts:region_c=South"})
      config->CustomFields->Items.Add(item);
    TTovaContactTree tree;
    RichTree(tree);

    const Outcome o = Run(*config, tree);
    EXPECT_EQ(o.Error, "");
    ExpectCountsStored(o, server, c.module);
    // Accounts are written only while LeadCreate is empty, and then all three companies count;
    // otherwise none do, though each company still takes a progress position.
    const bool accounts = std::string(c.leadCreate).empty();
    EXPECT_EQ(o.Companies, accounts ? 3 : 0);
    EXPECT_EQ(o.People, 4);
    // One position per company, written or not, and per person.
    EXPECT_EQ(o.Positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    if (std::string(c.level) == "Minimal") {
      EXPECT_EQ(server.CountOf("search_by_module"), 0);
      EXPECT_EQ(server.CountOf("search"), 0);
      EXPECT_EQ(server.CountOf("get_entry"), 0);
    }
    if (!accounts) {
      EXPECT_EQ(server.CountOf("search_by_module"), 4);  // the people only
    }

    const std::string lists = SetEntryLists(server);
    // Golden files are named after the case, for example sugarcrm/LeadsWithAccounts.expected.
    const std::string golden = webtest::TestDataFile(std::string("sugarcrm/") + c.name + ".expected");
    webtest::ExpectGoldenFile(golden, lists);
  }
}

// ---- Accounts -------------------------------------------------------------------------------

TEST_F(SugarExport, AccountAddresses) {
  // The target setting matches without regard to case or surrounding spaces, as " billing " shows.
  // With two company addresses the first is billing and the second shipping, whatever the setting.
  // A company with none takes the address of its person who has one. An account found with a
  // stored shipping city gets no address sent.
  struct Case {
    const char* what;
    const char* target;  // "CompanyAddressTarget"
    int companyAddresses;
    bool existingWithShipping;
    bool personAddress;
    const char* billingCity;
    const char* shippingCity;
  } cases[] = {
      {"one address, both", "Both", 1, false, true, "First City", "First City"},
      {"one address, billing", " billing ", 1, false, true, "First City", "(none)"},
      {"one address, shipping", "Shipping", 1, false, true, "(none)", "First City"},
      {"two addresses ignore the setting", "Billing", 2, false, true, "First City", "Second City"},
      {"new account takes the person's", "Both", 0, false, true, "Person City", "Person City"},
      {"new account, the person's to billing", "Billing", 0, false, true, "Person City", "(none)"},
      {"existing shipping address stays", "Both", 0, true, true, "(none)", "(none)"},
      {"no address anywhere", "Both", 0, false, false, "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSugarSoapStandIn server;
    PrepareServer(server);
    if (c.existingWithShipping)
      server.Records["Accounts"].push_back({"acc-delta", {{"name", "Delta Co"}, {"shipping_address_city", "Kept"}}});
    server.Start();
    auto config = Config(server, "Leads");
    config->CompanyAddressTarget->Value = c.target;
    TTovaContactTree tree;
    TTovaContact* delta = NewCompany(tree, "Delta Co");
    if (c.companyAddresses >= 1) AddAddress(delta, "1 First St", "First City");
    if (c.companyAddresses >= 2) AddAddress(delta, "2 Second St", "Second City");
    // Eve has no address and comes first, so the account's borrowed address can only be Fay's.
    NewPerson(tree, delta, "Eve", "Park");
    TTovaContact* fay = NewPerson(tree, delta, "Fay", "Park");
    if (c.personAddress) AddAddress(fay, "3 Person St", "Person City");

    const Outcome o = Run(*config, tree);
    EXPECT_EQ(o.Error, "");
    const auto accounts = SentTo(server, "Accounts");
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(Field(accounts[0], "billing_address_city"), c.billingCity);
    EXPECT_EQ(Field(accounts[0], "shipping_address_city"), c.shippingCity);
    // A found account is updated under its id and keeps its assigned user.
    EXPECT_EQ(Field(accounts[0], "id"), c.existingWithShipping ? "acc-delta" : "(none)");
    EXPECT_EQ(Field(accounts[0], "assigned_user_id"), c.existingWithShipping ? "(none)" : "u-ann");
    ExpectCountsStored(o, server, "Leads");
  }
}

// ---- People ---------------------------------------------------------------------------------

TEST_F(SugarExport, PersonPhones) {
  struct Phone {
    const char* text;
    uint8_t kind;
  };
  // By these cases: the first kind 3 goes to phone_work and a second one to phone_other. Kind 4 or
  // 5 fills phone_other when it is free, and kind 0 fills phone_work when free and is otherwise
  // dropped. Kinds 6, 2 and 1 give phone_home, phone_mobile and phone_fax, the first of each only.
  struct Case {
    const char* what;
    std::vector<Phone> phones;
    const char *work, *other, *home, *mobile, *fax;
  } cases[] = {
      {"two Work phones and a Pager", {{"555-1001", 3}, {"555-1002", 3}, {"555-1003", 4}},
       "555-1001", "555-1002", "(none)", "(none)", "(none)"},
      {"a Pager before the Work phones", {{"555-1003", 4}, {"555-1001", 3}, {"555-1002", 0}},
       "555-1001", "555-1003", "(none)", "(none)", "(none)"},
      {"Default and Voice Mail", {{"555-1004", 0}, {"555-1005", 5}}, "555-1004", "555-1005", "(none)", "(none)",
       "(none)"},
      {"the first of each kind", {{"555-1006", 6}, {"555-1007", 6}, {"555-1008", 2}, {"555-1009", 2},
                                  {"555-1010", 1}, {"555-1011", 1}},
       "(none)", "(none)", "555-1006", "555-1008", "555-1010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSugarSoapStandIn server;
    PrepareServer(server);
    server.Start();
    auto config = Config(server, "Leads");
    TTovaContactTree tree;
    TTovaContact* gil = NewPerson(tree, nullptr, "Gil", "Moss");
    for (const Phone& p : c.phones) AddPhone(gil, p.text, p.kind);
    const Outcome o = Run(*config, tree);
    EXPECT_EQ(o.Error, "");
    const auto leads = SentTo(server, "Leads");
    ASSERT_EQ(leads.size(), 1u);
    EXPECT_EQ(Field(leads[0], "phone_work"), c.work);
    EXPECT_EQ(Field(leads[0], "phone_other"), c.other);
    EXPECT_EQ(Field(leads[0], "phone_home"), c.home);
    EXPECT_EQ(Field(leads[0], "phone_mobile"), c.mobile);
    EXPECT_EQ(Field(leads[0], "phone_fax"), c.fax);
    // Gil has no company, so no account field is sent.
    EXPECT_EQ(Field(leads[0], "account_id"), "(none)");
    EXPECT_EQ(Field(leads[0], "account_name"), "(none)");
  }
}

// A person found by the search is updated only where the account matches, except leads and
// prospects, which belong to no account; on an old server the search is "search".
TEST_F(SugarExport, FoundPeopleAndTheirAccounts) {
  struct Case {
    const char* what;
    const char* version;
    const char* module;
    const char* personAccount;  // the account of the person already stored
    const char* idSent;
  } cases[] = {
      {"contact under another account: a new one", "5.2", "Contacts", "acc-other", "(none)"},
      {"contact under its account: updated", "5.2", "Contacts", "acc-delta", "old-gil"},
      {"lead under another account: updated", "5.2", "Leads", "acc-other", "old-gil"},
      {"old server, contact under another account", "4.5", "Contacts", "acc-other", "(none)"},
      {"old server, contact under its account", "4.5", "Contacts", "acc-delta", "old-gil"},
      {"old server, prospect", "4.5", "Prospects", "acc-other", "old-gil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSugarSoapStandIn server;
    PrepareServer(server);
    server.Version = c.version;
    // The new search compares without case; the old one's stand-in finds the name as written.
    const bool old = std::string(c.version) == "4.5";
    // The stored names are upper-case for the new server, so a match shows that case is ignored;
    // the stored first name is lower-case in both.
    server.Records["Accounts"].push_back({"acc-delta", {{"name", old ? "Delta Co" : "DELTA CO"}}});
    server.Records[c.module].push_back(
        {"old-gil", {{"first_name", "gil"}, {"last_name", old ? "Moss" : "MOSS"}, {"account_id", c.personAccount}}});
    server.Start();
    auto config = Config(server, c.module);
    TTovaContactTree tree;
    NewPerson(tree, NewCompany(tree, "Delta Co"), "Gil", "Moss");
    const Outcome o = Run(*config, tree);
    EXPECT_EQ(o.Error, "");
    const auto accounts = SentTo(server, "Accounts");
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(Field(accounts[0], "id"), "acc-delta");
    const auto people = SentTo(server, c.module);
    ASSERT_EQ(people.size(), 1u);
    // An idSent of "(none)" means a new record is written instead of updating the found one.
    EXPECT_EQ(Field(people[0], "id"), c.idSent);
    EXPECT_EQ(Field(people[0], "account_id"), "acc-delta");
    EXPECT_EQ(Field(people[0], "account_name"), "Delta Co");
    // One search each for the account and the person; the server version decides which call is
    // used.
    EXPECT_EQ(server.CountOf("search"), old ? 2 : 0);
    EXPECT_EQ(server.CountOf("search_by_module"), old ? 0 : 2);
    // Contacts take one get_entry more than Leads or Prospects.
    EXPECT_EQ(server.CountOf("get_entry"), std::string(c.module) == "Contacts" ? 2 : 1);
    ExpectCountsStored(o, server, c.module);
  }
}

// ---- Limits and cancel ----------------------------------------------------------------------

TEST_F(SugarExport, ExportLimit) {
  // The two halves are joined by a lone CR, and the count ends with "record." for one and
  // "records." otherwise.
  const std::string text =
      "Your SugarCRM administrator has set a limit on how many records you may export per session.\r"
      "Export has been aborted after exporting ";
  // The tree is Acme, Ann, Bob and Dana. A limit of 2 lets Acme and Ann through, 1 lets only Acme,
  // and 4 lets everything through with no message. With No accounts, Acme is not written yet still
  // uses one unit, so a limit of 2 writes just Ann.
  struct Case {
    int limit;
    const char* leadCreate;
    int accounts, leads;
    const char* message;
  } cases[] = {
      {2, "", 1, 1, "2 records."},
      {1, "", 1, 0, "1 record."},
      {0, "", 0, 0, "0 records."},
      {4, "", 1, 3, ""},
      // Without accounts each company still counts once against the limit.
      {1, "No accounts", 0, 0, "1 record."},
      {2, "No accounts", 0, 1, "2 records."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + c.leadCreate);
    TSugarSoapStandIn server;
    // The limit travels in the user's setting on the server.
    PrepareServer(server, "export_limit=" + std::to_string(c.limit));
    server.Start();
    auto config = Config(server, "Leads");
    config->LeadCreate->Value = c.leadCreate;
    TTovaContactTree tree;
    TTovaContact* acme = NewCompany(tree, "Acme Corp");
    NewPerson(tree, acme, "Ann", "Smith");
    NewPerson(tree, acme, "Bob", "Jones");
    NewPerson(tree, nullptr, "Dana", "Lee");
    const Outcome o = Run(*config, tree);
    EXPECT_EQ(o.Error, *c.message ? text + c.message : std::string());
    EXPECT_EQ(server.StoredIds("Accounts").size(), static_cast<std::size_t>(c.accounts));
    EXPECT_EQ(server.StoredIds("Leads").size(), static_cast<std::size_t>(c.leads));
    ExpectCountsStored(o, server, "Leads");
  }
}

TEST_F(SugarExport, ACancelInTheFirstPassLeavesTheLonePeople) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.Start();
  auto config = Config(server, "Leads");
  TTovaContactTree tree;
  // Dana comes first in the tree yet is not sent: the lone people are written after the companies,
  // so the stop after Acme leaves Dana, Eve and Beta Ltd unsent, and the cancel ends the run
  // silently.
  NewPerson(tree, nullptr, "Dana", "Lee");
  NewPerson(tree, NewCompany(tree, "Acme Corp"), "Ann", "Smith");
  NewCompany(tree, "Beta Ltd");
  NewPerson(tree, nullptr, "Eve", "Park");
  // Go on after the lone person, stop after Acme.
  const Outcome o = Run(*config, tree, {true, false});
  EXPECT_EQ(o.Error, "");
  std::vector<std::string> sent;
  for (const auto& f : SentTo(server, "Accounts")) sent.push_back(Field(f, "name"));
  for (const auto& f : SentTo(server, "Leads")) sent.push_back(Field(f, "last_name"));
  EXPECT_EQ(sent, (std::vector<std::string>{"Acme Corp", "Smith"}));
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  ExpectCountsStored(o, server, "Leads");
}

// ---- Failures -------------------------------------------------------------------------------

TEST_F(SugarExport, ARefusedAccountSendsItsPeopleToTheFixedAccount) {
  // Logging is on, so the error block written to the log can be checked as well.
  adv["SugarCRM.Debug.Logging"] = "1";
  TSugarSoapStandIn server;
  PrepareServer(server);
  // Every Accounts set_entry named Acme Corp is refused, and the export carries on past it.
  server.SetEntryTroubles.push_back({"Accounts", "name", "Acme Corp", Trouble::Refuse});
  server.Start();
  auto config = Config(server, "Contacts");
  TTovaContactTree tree;
  TTovaContact* acme = NewCompany(tree, "Acme Corp");
  acme->EditExtra().SIC = "3571";
  NewPerson(tree, acme, "Ann", "Smith");
  NewPerson(tree, NewCompany(tree, "Beta Ltd"), "Carl", "Diaz");

  const Outcome o = Run(*config, tree);
  // The export goes on past the refusal and names the account when it ends.
  const std::string refused =
      "SugarCRM refused the account \"Acme Corp\" (Error: Access Denied. You do not have access to this record); "
      "its people were written under \"Orphaned Contacts\".";
  EXPECT_EQ(o.Error, refused);
  const auto contacts = SentTo(server, "Contacts");
  ASSERT_EQ(contacts.size(), 2u);
  // Ann's record goes under the fixed account yet keeps Acme Corp as its account_name; Carl stays
  // under Beta's own id.
  EXPECT_EQ(Field(contacts[0], "account_id"), kOrphans);
  EXPECT_EQ(Field(contacts[0], "account_name"), "Acme Corp");
  EXPECT_NE(Field(contacts[1], "account_id"), kOrphans);
  // The refused account is not counted: the counts are what the server holds.
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
  ExpectCountsStored(o, server, "Contacts");
  // The refusal costs exactly one pause of 500 ms; the transport failures take none at all.
  EXPECT_EQ(pauses, std::vector<int>{500});

  const std::vector<std::string> lines = LogLines();
  const std::vector<std::string> block = {"",
                                          "   ### ERROR while exporting account ###",
                                          "-----------------------------------------",
                                          "Error: Access Denied. You do not have access to this record",
                                          "",
                                          "    Names and Values",
                                          "    ----------------",
                                          " name = Acme Corp",
                                          " sic_code = 3571",
                                          " assigned_user_id = u-ann",
                                          "",
                                          "All child contacts, if any, will be moved to \"Orphaned Contacts\".",
                                          "",
                                          "################ END ERROR ##############",
                                          "",
                                          "Exporting record \"Ann Smith\""};
  // The block must appear as consecutive lines, ending with the next record's line, which is
  // Ann's.
  auto at = std::search(lines.begin(), lines.end(), block.begin(), block.end());
  EXPECT_NE(at, lines.end()) << ostest::ReadFile(LogFile());
  // The refused account never gets a success line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "    \"Acme Corp\" exported successfully"), 0);
  // The final message is logged right after the session's end line.
  const std::vector<std::string> end = {"**** EXPORT SESSION FINISHED ****", refused};
  EXPECT_NE(std::search(lines.begin(), lines.end(), end.begin(), end.end()), lines.end());
}

// Without the log, too, every refused account is named to the user, also when a later failure
// ends the export; the counts are what the server holds.
TEST_F(SugarExport, RefusedAccountsAreNamedWhenTheExportEnds) {
  const std::string denied = "Error: Access Denied. You do not have access to this record";
  // Gamma & Sons puts an ampersand in the message. One refusal is named in a single sentence, two
  // get a count followed by a CRLF list, and a refused person puts its own error first, with the
  // account summary after CRLF.
  struct Case {
    const char* what;
    std::vector<const char*> refusedAccounts;
    const char* refusedPerson;  // last name; none: every person goes in
    std::string message;
    int companies, people;
  } cases[] = {
      {"one account", {"Acme Corp"}, nullptr,
       "SugarCRM refused the account \"Acme Corp\" (" + denied +
           "); its people were written under \"Orphaned Contacts\".",
       2, 4},
      {"two accounts", {"Acme Corp", "Gamma & Sons"}, nullptr,
       "SugarCRM refused 2 accounts; their people were written under \"Orphaned Contacts\".\r\n\"Acme Corp\" (" +
           denied + ")\r\n\"Gamma & Sons\" (" + denied + ")",
       1, 4},
      {"an account, then a person that ends the export", {"Acme Corp"}, "Diaz",
       denied + "\r\nSugarCRM refused the account \"Acme Corp\" (" + denied +
           "); its people were written under \"Orphaned Contacts\".",
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSugarSoapStandIn server;
    PrepareServer(server);
    for (const char* name : c.refusedAccounts) server.SetEntryTroubles.push_back({"Accounts", "name", name, Trouble::Refuse});
    if (c.refusedPerson) server.SetEntryTroubles.push_back({"Contacts", "last_name", c.refusedPerson, Trouble::Refuse});
    server.Start();
    auto config = Config(server, "Contacts");
    TTovaContactTree tree;
    NewPerson(tree, NewCompany(tree, "Acme Corp"), "Ann", "Smith");
    NewPerson(tree, NewCompany(tree, "Beta Ltd"), "Carl", "Diaz");
    NewPerson(tree, NewCompany(tree, "Gamma & Sons"), "Gil", "Moss");
    NewPerson(tree, nullptr, "Dana", "Lee");
    const Outcome o = Run(*config, tree);
    // Refusing only Acme leaves Beta and Gamma counted, so 2. Diaz's refusal ends the run after
    // Acme (refused), Ann and Beta, leaving 1 and 1.
    EXPECT_EQ(o.Error, c.message);
    EXPECT_EQ(o.Companies, c.companies);
    EXPECT_EQ(o.People, c.people);
    ExpectCountsStored(o, server, "Contacts");
  }
}

// Only a refusal is borne: a fault, an error page, a page in place of the answer, a dropped
// connection, an answer cut short or one that never comes ends the export; what was sent before
// stays sent and counted, the failed account (the third record) not.
TEST_F(SugarExport, TransportFailuresAndFaultsEndTheExport) {
  struct Case {
    const char* what;
    bool fault;
    Trouble kind;
    const char* message;  // a part of it
    const char* page = "";
  } cases[] = {
      {"fault", true, Trouble::Refuse, "Database failure"},
      {"fault on the third answer", false, Trouble::Fault, "Database failure"},
      {"an HTML page with 500", false, Trouble::Page500, "HTTP status 500 (Internal Server Error)",
       "<html><body><h1>Internal Server Error</h1><p>Try later</p></body></html>"},
      {"an HTML page with 200", false, Trouble::Page200,
       "Unexpected response from the server (HTTP status 200 (OK)): Down for maintenance",
       "<html><head><title>Down for maintenance</title></head><body>Back &amp; better at 6</body></html>"},
      {"dropped connection", false, Trouble::Drop, "transfer closed"},
      {"answer cut short", false, Trouble::CutShort, "transfer closed"},
      {"stalled answer", false, Trouble::Stall, "timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSugarSoapStandIn server;
    PrepareServer(server);
    server.Start();
    auto config = Config(server, "Leads");
    TTovaContactTree tree;
    AcmeBetaAndALonePerson(tree);
    // Signed in with the usual time-outs; the export's calls then run into short ones.
    GetSugarCRMSession(server.Url(), "ann", "secret");
    // These keep the stalled answer's time-out well within the 20 s checked below; TearDown resets
    // them.
    http::SetDefaultTimeouts(1000, 2000);
    // A Fault on every set_entry makes the very first record fail; otherwise only the set_entry
    // for Beta Ltd's account runs into trouble.
    if (c.fault) {
      server.FaultOn["set_entry"] = "Database failure";
    } else {
      TSugarSoapStandIn::SetEntryTrouble trouble{"Accounts", "name", "Beta Ltd", c.kind};
      // The description feeds the Fault case, and Page gives the body for the two page cases.
      trouble.Error.Description = "Database failure";
      trouble.Page = c.page;
      server.SetEntryTroubles.push_back(trouble);
    }

    const auto start = std::chrono::steady_clock::now();
    const Outcome o = Run(*config, tree);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(o.Error.empty());
    EXPECT_NE(o.Error.find(c.message), std::string::npos) << o.Error;
    // Unlike a refusal's description, none of these messages begins with "Error: ".
    EXPECT_EQ(o.Error.rfind("Error: ", 0), std::string::npos) << o.Error;
    // For a page the whole message must match: the status alone for 500, and the status with the
    // page's title for 200.
    if (*c.page) {
      EXPECT_EQ(o.Error, c.message);
    }
    // Only a refusal pauses.
    EXPECT_TRUE(pauses.empty());
    // With the Fault on every set_entry nothing is stored; otherwise Acme and Ann were written
    // before Beta failed.
    const std::size_t before = c.fault ? 0 : 1;
    EXPECT_EQ(server.StoredIds("Accounts").size(), before);
    EXPECT_EQ(server.StoredIds("Leads").size(), before);
    EXPECT_EQ(o.Companies, static_cast<int>(before));
    EXPECT_EQ(o.People, static_cast<int>(before));
    ExpectCountsStored(o, server, "Leads");
    // Nothing was sent after the failed account: neither its person nor the lone one.
    for (const auto& f : SentTo(server, "Leads")) EXPECT_EQ(Field(f, "last_name"), "Smith");
  }
}

// Unlike an account, a refused person ends the export, with the service's description as the
// message: Acme, Smith and Jones make three set_entry calls, and Dana is never sent.
TEST_F(SugarExport, ARefusedPersonEndsTheExport) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.SetEntryTroubles.push_back({"Leads", "last_name", "Jones", Trouble::Refuse});
  server.Start();
  auto config = Config(server, "Leads");
  TTovaContactTree tree;
  TTovaContact* acme = NewCompany(tree, "Acme Corp");
  NewPerson(tree, acme, "Ann", "Smith");
  NewPerson(tree, acme, "Bob", "Jones");
  NewPerson(tree, nullptr, "Dana", "Lee");
  const Outcome o = Run(*config, tree);
  EXPECT_EQ(o.Error, "Error: Access Denied. You do not have access to this record");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  ExpectCountsStored(o, server, "Leads");
  EXPECT_EQ(server.CountOf("set_entry"), 3);
}

// A server that took the third record and never answers: Cancel ends the export within two
// seconds of the press, as cancelled, counting what the server kept.
TEST_F(SugarExport, CancelEndsAnExportTheServerNeverAnswers) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.SetEntryTroubles.push_back({"Accounts", "name", "Beta Ltd", Trouble::Stall});
  server.Start();
  auto config = Config(server, "Leads");
  TTovaContactTree tree;
  AcmeBetaAndALonePerson(tree);
  // The press waits until the server reports Beta's set_entry stalled, and once the list is empty
  // Run answers every check through it.
  testsupport::TCancelPress cancel([&server] { return server.WaitUntilStalled(); });
  const Outcome o = Run(*config, tree, {}, &cancel);
  const auto ended = std::chrono::steady_clock::now();
  cancel.ExpectCancelledSoon(o.Error, ended);
  // Acme and Ann, written before the stall, are what the server kept.
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 1);
  ExpectCountsStored(o, server, "Leads");
}

TEST_F(SugarExport, ARefusedLoginEndsTheExportBeforeAnyRecord) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.Start();
  auto config = Config(server, "Leads");
  config->P->Password = "wrong";
  TTovaContactTree tree;
  NewPerson(tree, NewCompany(tree, "Acme Corp"), "Ann", "Smith");
  const Outcome o = Run(*config, tree);
  EXPECT_EQ(o.Error, "Error: Invalid Login. Login attempt failed please check the username and password");
  EXPECT_EQ(o.Companies, 0);
  EXPECT_EQ(o.People, 0);
  // No record was reached, so no progress was reported.
  EXPECT_TRUE(o.Positions.empty());
  EXPECT_EQ(server.CountOf("login"), 1);
  EXPECT_EQ(server.CountOf("set_entry"), 0);
}

// Accents, markup characters, quotes, a note of several KB and empty fields, read back from the
// envelopes the server received by Python's xml.etree: every value arrives as typed, in UTF-8
// characters, and an empty field carries nothing.
TEST_F(SugarExport, AccentsMarkupAndALongNoteArriveAsTyped) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.Start();
  auto config = Config(server, "Leads");
  // The batch description is expected as the description of all three records.
  config->BatchDescription->Text = awkward::AccentedNote();
  TTovaContactTree tree;
  contactsketch::Fill(awkward::AccentedSketch(), tree);
  const Outcome o = Run(*config, tree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 2);
  ExpectCountsStored(o, server, "Leads");

  // Each envelope is written to set_entry1.xml, set_entry2.xml and so on, numbered from 1 in call
  // order, and the files are passed to the script.
  ostest::TempDir dir;
  std::vector<std::string> files;
  for (const sugartest::Call& c : server.CallsOf("set_entry")) {
    files.push_back(dir / ("set_entry" + std::to_string(files.size() + 1) + ".xml"));
    ostest::WriteFile(files.back(), c.Envelope);
  }
  // One company and two people.
  ASSERT_EQ(files.size(), 3u);
  awkward::ExpectReadBack(dir.path(), R"py(
import xml.etree.ElementTree as ET

expected = [
    {"name": company, "description": note},
    {"first_name": "Zo\u00eb", "last_name": "O'Brien-Smith", "title": 'R&D <Lead> "Chief"', "department": None,
     "account_name": company, "email1": "zoe@x.example", "primary_address_street": "1 Stra\u00dfe & Weg",
     "primary_address_street_2": None, "primary_address_city": "M\u00fcnchen", "primary_address_state": None,
     "primary_address_postalcode": "80331", "primary_address_country": "Deutschland", "description": note},
    {"first_name": "J\u00fcrgen", "last_name": "M\u00fcller", "title": None, "account_name": None,
     "description": note},
]

def local(tag):
    return tag.rsplit("}", 1)[-1]

for number, (path, wanted) in enumerate(zip(sys.argv[1:], expected), start=1):
    with open(path, "rb") as f:
        root = ET.fromstring(f.read())
    call = next(e for e in root.iter() if local(e.tag) == "set_entry")
    items = next(e for e in call if local(e.tag) == "name_value_list")
    values = {}
    for item in items:
        parts = {local(p.tag): p.text or "" for p in item}
        values[parts["name"]] = parts["value"]
    expect_record(number, values.get, wanted)
finish()
)py", files, "the envelopes are read back with xml.etree");
}

TEST_F(SugarExport, AnUnknownTargetModuleFailsBeforeAnythingIsSent) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.Start();
  // Accounts is a module the server lists, yet it is refused like a misspelling or an empty name;
  // the check comes before any call, so after all three runs the server has seen none.
  for (const char* module : {"Acounts", "Accounts", ""}) {
    auto config = Config(server, module);
    TTovaContactTree tree;
    NewPerson(tree, nullptr, "Dana", "Lee");
    const Outcome o = Run(*config, tree);
    EXPECT_EQ(o.Error, std::string("The SugarCRM target module \"") + module +
                           "\" is not known: choose Leads, Contacts or Prospects.");
  }
  EXPECT_TRUE(server.Calls().empty());
}

// ---- The log --------------------------------------------------------------------------------

TEST_F(SugarExport, LoggingOffTouchesNoFile) {
  TSugarSoapStandIn server;
  PrepareServer(server);
  server.Start();
  auto config = Config(server, "Leads");
  TTovaContactTree tree;
  NewPerson(tree, nullptr, "Dana", "Lee");
  EXPECT_EQ(Run(*config, tree).Error, "");
  // access returns nonzero when the file does not exist, so with logging off no log is created.
  EXPECT_NE(access(LogFile().c_str(), F_OK), 0);

  // An earlier log and a new program run: even so, the file must be left exactly as it was.
  WriteEarlierLog();
  ForgetSugarCRMLog();
  EXPECT_EQ(Run(*config, tree).Error, "");
  EXPECT_EQ(ostest::ReadFile(LogFile()), "an earlier run\r\n");
}

TEST_F(SugarExport, LoggingOnWritesTheRecordLines) {
  struct Case {
    bool cumulative;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cumulative);
    // Cumulative decides whether a log left by an earlier program run is kept.
    adv["SugarCRM.Debug.Logging"] = "1";
    adv["SugarCRM.Debug.Logging.Cumulative"] = c.cumulative ? "1" : "0";
    ForgetSugarCRMLog();  // a new run of the program
    WriteEarlierLog();
    TSugarSoapStandIn server;
    PrepareServer(server);
    server.Start();
    auto config = Config(server, "Leads");
    TTovaContactTree tree;
    NewPerson(tree, NewCompany(tree, "Acme Corp"), "Ann", "Smith");
    NewPerson(tree, nullptr, "Dana", "Lee");
    // Two exports in one run: the file is removed (unless cumulative) only before the first.
    EXPECT_EQ(Run(*config, tree).Error, "");
    EXPECT_EQ(Run(*config, tree).Error, "");
    const std::vector<std::string> one = {"**** BEGINNING EXPORT SESSION ****",
                                          "Exporting record \"Acme Corp\"",
                                          "    \"Acme Corp\" exported successfully",
                                          "Exporting record \"Ann Smith\"",
                                          "    \"Ann Smith\" exported successfully",
                                          "Exporting record \"Dana Lee\"",
                                          "    \"Dana Lee\" exported successfully",
                                          "**** EXPORT SESSION FINISHED ****"};
    // A cumulative log keeps the earlier line at the top; either way, the two sessions follow in
    // order.
    std::vector<std::string> expected;
    if (c.cumulative) expected.push_back("an earlier run");
    expected.insert(expected.end(), one.begin(), one.end());
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(LogLines(), expected);
  }
}

}  // namespace
