// The Bond Adapt exporter against the Bond Adapt stand-in.

#include "exporter/targets/web/Exporter_BondAdapt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "BondAdaptStandIn.h"
#include "testing/support/stallgate.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace bond_export_test {

using bondtest::TBondAdaptStandIn;

// Golden files for this target sit in their own subfolder of the shared test data directory.
fs::path BondExportDataDir() { return webtest::TestDataDir() / "bondadapt"; }

// Compares the text with the named golden file in that subfolder.
void ExpectGoldenFile(const std::string& Name, const std::string& Text) {
  webtest::ExpectGoldenFile(BondExportDataDir() / Name, Text);
}

// The counter is static and atomic, so every call gives a domain name that no earlier call in the
// process returned: export1, export2, and so on.
std::string NextDomain() {
  static std::atomic<int> n{0};
  return "export" + std::to_string(++n);
}

// The Data elements of one Import message.
std::vector<TElement*> DataOf(TElement& Message) {
  std::vector<TElement*> out;
  TElement* import = Message.FindPath("Integration;Velmora;Import");
  for (int i = 0; import && i < import->ChildCount(); ++i) out.push_back(import->GetChild(i));
  return out;
}

// The name of each record of each Import: a company's Name, a person's FamilyName.
std::vector<std::vector<std::string>> Groups(const TBondAdaptStandIn& s) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& text : s.Imports()) {
    std::unique_ptr<TElement> message = ParseXMLString(text, 0);
    std::vector<std::string> names;
    for (TElement* data : DataOf(*message)) {
      TElement* name = data->Attributes.Values("type") == "Company" ? data->FindPath("OrganizationData;Name")
                                                                    : data->FindPath("PersonalData;PersonName;FamilyName");
      names.push_back(name ? name->Text : "?");
    }
    out.push_back(names);
  }
  return out;
}

class BondExport : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  ostest::TempDir data;
  // Declared after data, so the folder exists when XDG_DATA_HOME is set to it. The variable holds
  // that folder for the test's lifetime.
  ostest::ScopedEnv dataHome{"XDG_DATA_HOME", data.path()};
  testsupport::TAdvancedSettings keys;
  TBondAdaptStandIn s;
  TExporterPtr exporter{new TBondAdaptExporter()};
  // Initialised from exporter, which is declared above it, so the pointer is set once exporter
  // holds its object.
  TBondAdaptExporter* bond = static_cast<TBondAdaptExporter*>(exporter.get());
  TTovaContactTree tree;
  std::unique_ptr<TBondAdaptExportConfiguration> config =
      TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
  // Zero never cancels. Otherwise the cancelAt-th check answers stop, so 1 stops at the first
  // check.
  int cancelAt = 0;
  std::function<bool()> goOnCheck;  // when set, answers the continue query in place of cancelAt

  void SetUp() override {
    RegisterTovaContactFields();
    // The target's log is made before any test turns its key on, so that it never writes into
    // one test's folder.
    GetBondAdaptLogWriter();
    s.Domain = NextDomain();
    // The limit is text. "0" puts all three companies in one Import, as the grouping test shows,
    // while "2" splits them into two and one.
    s.MaxRecordPerCall = "0";
    exporter->SetContactTree(&tree);
    exporter->TargetConfiguration = config.get();
  }
  void Start() {
    s.Start();
    config->URL->Value = s.HostAndPort();
    config->U->Value = s.UserName;
    config->P->Password = s.Password;
    config->AdaptDomain->Value = s.Domain;
  }
  // A contact made with no parent is a top-level company. The cast relies on the tree making
  // records of this type, which TheTreeMakesBondAdaptRecords checks.
  TBondAdaptContact* Company(const std::string& Name) {
    auto* c = static_cast<TBondAdaptContact*>(tree.NewContact(nullptr));
    c->IsCompany = true;
    c->CompanyName = Name;
    return c;
  }
  // Nests the new person under the given company. The first name is always the same and only the
  // last name varies.
  TBondAdaptContact* Person(TBondAdaptContact* Company, const std::string& Last) {
    auto* p = static_cast<TBondAdaptContact*>(tree.NewContact(Company));
    p->SetFirstName("Pat");
    p->SetLastName(Last);
    return p;
  }
  // A whole threaded run; the error it ended with, empty when none.
  std::string Run() {
    int calls = 0;
    exporter->OnContinue = [&](TObject*, bool& goOn) {
      // A query answers go when goOnCheck is unset and cancelAt is 0. Otherwise it answers go
      // until the count reaches cancelAt.
      goOn = goOnCheck ? goOnCheck() : cancelAt == 0 || ++calls < cancelAt;
    };
    std::string error = webtest::RunExportAsWindow(*exporter).Message;
    exporter->RunCleanup();
    return error;
  }
  // The call log's path under the vendor's app-data folder.
  std::string CallLogFile() const { return GetVendorAppDataPath() + "XELTBondAdaptCallLog.xml"; }
  // Each logged call is one child of the log's root element, so the child count is the number of
  // calls.
  int CallsLogged() const {
    std::unique_ptr<TElement> root = LoadXMLFile(CallLogFile(), 0);
    return root->ChildCount();
  }
};

// Company A has people Lee and Kim, and B and C have none. Companies go out first in groups of at
// most the limit, and the people follow in one group after them. Kim was added after B and C yet
// still follows Lee.
TEST_F(BondExport, CompaniesGoFirstInGroupsOfTheLimitAndPeopleAfterTheirCompany) {
  struct Case {
    const char* limit;
    std::vector<std::vector<std::string>> groups;
  } cases[] = {
      {"2", {{"A", "B"}, {"C"}, {"Lee", "Kim"}}},
      {"0", {{"A", "B", "C"}, {"Lee", "Kim"}}},
  };
  Start();
  TBondAdaptContact* a = Company("A");
  Person(a, "Lee");
  Company("B");
  Company("C");
  Person(a, "Kim");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    s.MaxRecordPerCall = c.limit;
    // A new domain per case, with references cleared, so every company is sent again instead of
    // being taken as already exported.
    config->AdaptDomain->Value = s.Domain = NextDomain();
    for (TTovaContact* r : tree.All) static_cast<TBondAdaptContact*>(r)->BondAdaptReference.clear();
    const std::size_t before = s.Imports().size();
    // A fresh exporter makes the exported counts start from zero for this case.
    exporter.reset(new TBondAdaptExporter());
    exporter->SetContactTree(&tree);
    exporter->TargetConfiguration = config.get();
    EXPECT_EQ(Run(), "");
    const auto groups = Groups(s);
    EXPECT_EQ(std::vector<std::vector<std::string>>(groups.begin() + before, groups.end()), c.groups);
    EXPECT_EQ(exporter->CompaniesExported, 3);
    EXPECT_EQ(exporter->PeopleExported, 2);
    EXPECT_FALSE(a->BondAdaptReference.empty());
  }
}

// One company and one person carrying most mapped fields. Each goes out in its own Import, and its
// Data element is compared with a golden file.
TEST_F(BondExport, TheDataElementsOfARichCompanyAndPersonMatchTheGoldenFiles) {
  s.ReferenceFor["Acme & Sons"] = "ORG-77";
  config->DuplicateActionCompanies->Value = seBondAdaptSkip;
  Start();
  TBondAdaptContact* c = Company("Acme & Sons");
  c->EditExtra().Revenue = "12M";
  c->EditExtra().StockSymbol = "ACME";
  c->EditExtra().DUNS = "123456789";
  c->EditExtra().Employees = "250";
  c->EditExtra().YearEstablished = "1901";
  c->EditExtra().Industry = "Tools";
  c->EditExtra().SIC = "3423";
  c->EditExtra().NAICS = "332216";
  c->AddURL("http://www.acme.example/");
  TkvrAddress* hq = c->AddAddress();
  hq->Line1 = "1 Main St";
  hq->City = "Springfield";
  hq->State = "Illinois";
  hq->PostalCode = "62701";
  hq->Country = "USA";
  TkvrPhone* main = c->AddPhone();
  main->SetText("217-555-0100");
  main->PhoneType = 3;

  TBondAdaptContact* p = Person(c, "O'Hara");
  p->SetNamePrefix("Dr.");
  p->SetMiddleName("Q");
  p->SetNameSuffix("Jr.");
  p->EditExtra().Nickname = "Patty";
  p->JobTitle = "Chief <Engineer>";
  p->EditExtra().Gender = "F";
  p->EditExtra().SpouseName = "Sam O'Hara";
  p->EditExtra().AssistantName = "Ray";
  p->EditExtra().Citizenship = "US";
  p->EditExtra().MaritalStatus = "Married";
  p->EditExtra().Birthday = "not a date";
  p->EditExtra().ResumeSkillsText = "Welding";
  p->EditExtra().SchoolDegree = "BSc";
  p->EditExtra().WillingToTravel = "Yes";
  p->EditExtra().SalaryRequest = "90000";
  p->EditExtra().DateFirstAvailable = "3/15/2024";
  p->Department = "R&D";
  p->EditExtra().Biography = "Builds things.";
  TkvrPhone* voice = p->AddPhone();
  voice->SetNumber("217-555-0199");
  voice->SetExtension("12");
  voice->PhoneType = 5;
  TkvrPhone* cell = p->AddPhone();
  cell->SetText("217-555-0142");
  cell->PhoneType = 2;
  TkvrAddress* home = p->AddAddress();
  home->Line2 = "Apt 4";
  home->State = "Ontario";
  p->SetVenueText(lvVenueIM, 0, "pat.im");
  p->SetVenueText(lvVenueVOIP, 0, "pat.voip");
  p->SetVenueText(lvVenueSocial, 0, "https://social.example/pat");
  p->SetVenueText(lvVenueBlog, 0, "http://blog.example/pat/");
  p->SetVenueText(lvVenueSMS, 0, "+1 217 555 0142");
  p->AddEmail("pat@acme.example");
  p->AddEmail("pat@home.example");
  p->EditExtra().ContactOK = "no";
  p->SourceURL = "http://source.example/page?id=1";
  p->EditExtra().SearchSite = "https://search.example/";
  p->EditExtra().SearchKeywords = "tools welding";
  p->EditExtra().Notes = "Met at the fair";
  p->Context = "Pat O'Hara, Chief Engineer";

  EXPECT_EQ(Run(), "");
  const std::vector<std::string> imports = s.Imports();
  ASSERT_EQ(imports.size(), 2u);
  std::unique_ptr<TElement> first = ParseXMLString(imports[0], 0);
  std::unique_ptr<TElement> second = ParseXMLString(imports[1], 0);
  ASSERT_EQ(DataOf(*first).size(), 1u);
  ASSERT_EQ(DataOf(*second).size(), 1u);
  // The first Import carries the company and the second the person, because people wait for their
  // company.
  ExpectGoldenFile("CompanyData.xml", DataOf(*first)[0]->GetXML(true));
  ExpectGoldenFile("PersonData.xml", DataOf(*second)[0]->GetXML(true));
  EXPECT_EQ(c->BondAdaptReference, "ORG-77");
  // Every message is pure ASCII.
  for (const std::string& call : imports)
    for (char ch : call) EXPECT_GT(static_cast<unsigned char>(ch), 0) << call;
}

// With the logging key on and one record per call, a company and its person make two logged calls.
// The log must match the golden file and must not contain the connection's hash code, either whole
// or as a slice from character 24 of up to 40 characters, though the first Import sent did carry
// it.
TEST_F(BondExport, TheCallLogHoldsEveryMessageWithEmptyHashCodes) {
  keys.Values["BondAdapt.Debug.Logging"] = "1";
  s.MaxRecordPerCall = "1";
  Start();
  TBondAdaptContact* c = Company("Beta");
  Person(c, "Nguyen");
  EXPECT_EQ(Run(), "");
  const std::string log = ostest::ReadFile(CallLogFile());
  ExpectGoldenFile("CallLog.xml", log);
  const std::string hash = bond->Connection->HashCode();
  ASSERT_FALSE(hash.empty());
  EXPECT_EQ(log.find(hash), std::string::npos);
  EXPECT_EQ(log.find(hash.substr(24, 40)), std::string::npos);
  // What was sent did carry it.
  EXPECT_NE(s.Imports()[0].find(hash), std::string::npos);
}

TEST_F(BondExport, FailuresEndTheExportWithTheirMessageAndKeepWhatWasAccepted) {
  struct Case {
    const char* name;
    std::function<void(TBondAdaptStandIn&)> setup;
    const char* limit;
    // A value ending in a space is only the start of the transport's own message and is compared
    // as a prefix.
    std::string error;  // empty: any transport error
    int companies, people;
    std::vector<bool> referenced;  // A, B, C
    int kept = -1;                 // the records the server kept; -1: a reply it mangled on purpose
  } cases[] = {
      {"failed result in the second group", [](TBondAdaptStandIn& s) { s.FailImport["C"] = "Duplicate record"; }, "2",
       "Error: Duplicate record", 2, 0, {true, true, false}},
      {"two results for three", [](TBondAdaptStandIn& s) { s.IndexesOf[1] = {1, 2}; }, "0",
       "Error: Incomplete response:  not enough result nodes", 0, 0, {false, false, false}},
      {"a repeated index", [](TBondAdaptStandIn& s) { s.IndexesOf[1] = {1, 1, 2}; }, "0",
       "Error: Invalid response from server:\r\nExpected occurrence index of 2, got 1", 0, 0, {false, false, false}},
      {"no Velmora", [](TBondAdaptStandIn& s) { s.NoVelmoraOn = {2}; }, "2",
       "Error: Unrecognized response from Bond Adapt", 2, 0, {true, true, false}},
      {"an empty company reference", [](TBondAdaptStandIn& s) { s.ReferenceFor["A"] = ""; }, "0",
       "Error: 2 people were not exported because Bond Adapt gave their company no reference.", 3, 0,
       {false, true, true}},
      {"a stalled reply", [](TBondAdaptStandIn& s) { s.StallOn = {2}; }, "2", "", 2, 0, {true, true, false}},
      {"a cut reply", [](TBondAdaptStandIn& s) { s.CutOn = {1}; }, "2", "", 0, 0, {false, false, false}},
      {"an HTML page with 500 for the third record",
       [](TBondAdaptStandIn& s) { s.PageOn[3] = {500, "<HTML><BODY><H1>Internal Error</H1></BODY></HTML>"}; }, "1",
       "HTTP status 500 (Internal Server Error)", 2, 0, {true, true, false}, 2},
      {"an HTML page with 200 for the third record",
       [](TBondAdaptStandIn& s) {
         s.PageOn[3] = {200, "<html><head><title>Maintenance</title></head><body>Back soon</body></html>"};
       },
       "1", "Unexpected response from the server (HTTP status 200 (OK)): Maintenance", 2, 0, {true, true, false}, 2},
      {"a Fault for the third record", [](TBondAdaptStandIn& s) { s.FaultOn[3] = "Record locked & busy"; }, "1",
       "Record locked & busy", 2, 0, {true, true, false}, 2},
      {"a reply cut half-way for the third record", [](TBondAdaptStandIn& s) { s.CutOn = {3}; }, "1",
       "transfer closed with ", 2, 0, {true, true, false}, 2},
      {"a reply cut after its head for the third record",
       [](TBondAdaptStandIn& s) {
         s.CutOn = {3};
         s.CutBytes = 0;
       },
       "1", "transfer closed with ", 2, 0, {true, true, false}, 2},
  };
  // The defaults are saved here and restored after the loop. In between, a total of 2000 ms turns
  // the stalled reply into a transport error.
  const long connectMs = http::GetDefaultConnectTimeoutMs(), totalMs = http::GetDefaultTotalTimeoutMs();
  http::SetDefaultTimeouts(5000, 2000);
  keys.Values["BondAdapt.Debug.Logging"] = "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBondAdaptStandIn server;
    c.setup(server);
    server.Domain = NextDomain();
    server.MaxRecordPerCall = c.limit;
    server.Start();
    TTovaContactTree records;
    TExporterPtr run(new TBondAdaptExporter());
    run->SetContactTree(&records);
    run->TargetConfiguration = config.get();
    config->URL->Value = server.Url();
    config->U->Value = server.UserName;
    config->P->Password = server.Password;
    config->AdaptDomain->Value = server.Domain;
    std::vector<TBondAdaptContact*> companies;
    for (const char* name : {"A", "B", "C"}) {
      auto* company = static_cast<TBondAdaptContact*>(records.NewContact(nullptr));
      company->IsCompany = true;
      company->CompanyName = name;
      companies.push_back(company);
    }
    for (const char* last : {"Lee", "Kim"}) records.NewContact(companies[0])->SetLastName(last);
    // Removed before the run, so the call count compared below covers only this case's calls.
    fs::remove(CallLogFile());
    std::string error = webtest::RunExportAsWindow(*run).Message;
    run->RunCleanup();
    if (c.error.empty())
      EXPECT_FALSE(error.empty());
    else if (c.error.back() == ' ')  // the start of the transfer's own text
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    else
      EXPECT_EQ(error, c.error);
    EXPECT_EQ(run->CompaniesExported, c.companies);
    if (c.kept >= 0) {
      EXPECT_EQ(server.KeptRecords(), c.kept);
    }
    EXPECT_EQ(run->PeopleExported, c.people);
    // Only companies the service answered for hold a reference. The case with an empty reference
    // for A leaves A unreferenced, so Lee and Kim are not exported.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(!companies[i]->BondAdaptReference.empty(), c.referenced[i]) << i;
    // The call log is written whatever the outcome, with every call made.
    EXPECT_EQ(CallsLogged(), static_cast<int>(server.Imports().size()));
  }
  http::SetDefaultTimeouts(connectMs, totalMs);
}

// A wrong password fails the login with its own message. No Import is sent and nothing is counted.
TEST_F(BondExport, ARefusedLoginSendsNothing) {
  Start();
  Company("A");
  config->P->Password = "wrong";
  EXPECT_EQ(Run(), "Error: Invalid user name or password");
  EXPECT_TRUE(s.Imports().empty());
  EXPECT_EQ(exporter->CompaniesExported + exporter->PeopleExported, 0);
}

// One record per call, with a stop at the first check. Only A's Import goes out before the export
// ends, and no error is reported.
TEST_F(BondExport, ACancelEndsAfterTheGroupInFlight) {
  s.MaxRecordPerCall = "1";
  Start();
  for (const char* name : {"A", "B", "C"}) Company(name);
  cancelAt = 1;
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(s.Imports().size(), 1u);
  EXPECT_EQ(exporter->CompaniesExported, 1);
}

// The server never answers the third group (one record each); Cancel pressed while it waits
// ends the export as cancelled within two seconds, with the two companies it kept counted.
TEST_F(BondExport, CancelDuringASilentAnswerEndsTheExportSoon) {
  s.MaxRecordPerCall = "1";
  s.StallOn = {3};
  Start();
  for (const char* name : {"A", "B", "C", "D"}) Company(name);
  testsupport::TCancelPress press([this] { return s.Imports().size() == 3; });
  // goOnCheck takes precedence over cancelAt in Run, so the press alone decides when the export
  // stops.
  goOnCheck = [&] { return press.GoOn(); };
  const std::string error = Run();
  const auto end = std::chrono::steady_clock::now();
  press.ExpectCancelledSoon(error, end);
  EXPECT_EQ(s.Imports().size(), 3u);
  EXPECT_EQ(s.KeptRecords(), 2);
  EXPECT_EQ(exporter->CompaniesExported, 2);
}

// Accents, markup characters, quotes, a long note and empty fields, read back from the Import
// envelopes as they arrived with Python's xml.etree (the envelope, then the message it carries
// as text): every field holds the text as typed.
TEST_F(BondExport, AwkwardValuesReadBackByPythonsXmlParserAsTyped) {
  using namespace awkward;
  // An empty company and an empty person are filled by the awkward helpers, and the person also
  // gets the long note.
  Start();
  TBondAdaptContact* c = Company("");
  FillCompany(*c);
  TBondAdaptContact* p = Person(c, "");
  FillPerson(*p);
  p->EditExtra().Notes = LongNote();
  EXPECT_EQ(Run(), "");
  // The whole envelopes as received, not the inner messages. The script pulls the message out as
  // text and parses it a second time.
  const std::vector<std::string> bodies = s.ImportEnvelopes();
  ASSERT_EQ(bodies.size(), 2u);
  ExpectBodiesReadBack(bodies, R"py(
import xml.etree.ElementTree as ET
def data(path):
    with open(path, "rb") as f:
        envelope = ET.fromstring(f.read())
    text = next(e for e in envelope.iter() if e.tag.lower().endswith("string_3")).text
    message = ET.fromstring(text)
    found = message.findall("./Integration/Velmora/Import/Data")
    expect("records in " + path, str(len(found)), "1")
    return found[0]
company, person = data(sys.argv[1]), data(sys.argv[2])
expect("company type", company.get("type"), "Company")
expect("Name", company.findtext("OrganizationData/Name"), COMPANY)
expect("AddressLine", company.findtext("ContactMethod/PostalAddress/DeliveryAddress/AddressLine"), STREET)
expect("Municipality", company.findtext("ContactMethod/PostalAddress/Municipality"), CITY)
expect("person type", person.get("type"), "Person")
expect("FamilyName", person.findtext("PersonalData/PersonName/FamilyName"), LAST)
expect("GivenName", person.findtext("PersonalData/PersonName/GivenName"), FIRST)
expect_empty("MiddleName", person.findtext("PersonalData/PersonName/MiddleName"))
expect("Title", person.findtext("PersonalData/Title"), TITLE)
expect_empty("Department", person.findtext("PersonalData/Department"))
expect("InternetEmailAddress", person.findtext("ContactMethod/InternetEmailAddress"), EMAIL)
expect("Notes", person.findtext("UserData/Search/Notes"), NOTE)
finish()
)py");
}

// A record made by the fixture's tree is of this target's type, which the casts in Company and
// Person rely on.
TEST_F(BondExport, TheTreeMakesBondAdaptRecords) {
  TTovaContact* record = tree.NewContact(nullptr);
  EXPECT_NE(dynamic_cast<TBondAdaptContact*>(record), nullptr);
}

// The tree is given the record class directly, without an exporter. The queue hands out groups of
// one kind, and a person is held back until its company has a reference.
TEST(BondAdaptQueue, GroupsAreOfOneKindAndPeopleWaitForTheirCompany) {
  TTovaContactTree tree;
  tree.RecordClass = &CreateTovaContactOf<TBondAdaptContact>;
  auto make = [&](TTovaContact* parent, bool company) {
    auto* r = static_cast<TBondAdaptContact*>(tree.NewContact(parent));
    r->IsCompany = company;
    return r;
  };
  TBondAdaptContact* a = make(nullptr, true);
  TBondAdaptContact* b = make(nullptr, true);
  TBondAdaptContact* pa = make(a, false);
  TBondAdaptContact* solo = make(nullptr, false);
  TBondAdaptContact* pb = make(b, false);
  TBondAdaptExportQueue queue;
  for (TBondAdaptContact* r : {a, b, pa, solo, pb}) queue.Add(r);
  auto take = [&](int maximum) {
    std::vector<TBondAdaptExportRequest*> list;
    queue.Take(list, maximum);
    std::vector<TBondAdaptContact*> records;
    for (auto* r : list) records.push_back(r->Record);
    return records;
  };
  // With a maximum of 1, only the first company comes out although b is of the same kind.
  EXPECT_EQ(take(1), std::vector<TBondAdaptContact*>{a});
  // Only the person without company is ready; the companies' people wait.
  b->BondAdaptReference.clear();
  // A maximum of 0 is no limit. b is the only company left, so it is alone in its group.
  EXPECT_EQ(take(0), std::vector<TBondAdaptContact*>{b});
  EXPECT_EQ(take(0), std::vector<TBondAdaptContact*>{solo});
  // pa and pb still wait for their companies' references.
  EXPECT_EQ(queue.WaitingCount(), 2);
  b->BondAdaptReference = "B1";
  EXPECT_EQ(take(0), std::vector<TBondAdaptContact*>{pb});
  a->BondAdaptReference = "A1";
  // Once A has a reference its person comes out, and the maximum of 5 leaves room for more but
  // there are no more.
  EXPECT_EQ(take(5), std::vector<TBondAdaptContact*>{pa});
  EXPECT_EQ(queue.WaitingCount(), 0);
  EXPECT_TRUE(take(0).empty());
  // The chain stays whole after its tail went: a new request is found.
  TBondAdaptContact* late = make(nullptr, true);
  queue.Add(late);
  // A company added after the queue was emptied is still found on the next take.
  EXPECT_EQ(take(0), std::vector<TBondAdaptContact*>{late});
}

}  // namespace bond_export_test
