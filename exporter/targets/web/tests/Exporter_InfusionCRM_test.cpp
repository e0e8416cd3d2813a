// Target 63 against the Infusion stand-in: the calls of a contact tree, the selections, and
// the failures. Contact trees are written in the sketch format of exporter/core/tests.

#include "exporter/targets/web/Exporter_InfusionCRM.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "InfusionStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/Tova_InfusionCRM.h"
#include "platform/http.h"
#include "testing/support/missingpackage.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"
#include "WebTestBed.h"

namespace infusion_export_test {

using namespace infusiontest;

// Resolves a name inside the infusion subfolder of the web test data; for example, "export.calls"
// becomes TestDataFile("infusion/export.calls").
std::string InfusionDataFile(const std::string& name) { return webtest::TestDataFile("infusion/" + name); }

// The text equals the golden file (VELMORA_REGENERATE writes it instead).
void ExpectInfusionGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(InfusionDataFile(name), text);
}

// Builds a struct-valued record by adding each name/value pair in the order given, so the seeded
// records below read as literals; an empty list gives an empty struct.
TRpcValue Fields(std::initializer_list<std::pair<const char*, TRpcValue>> Members) {
  TRpcValue record = TRpcValue::Struct();
  for (const auto& m : Members) record.Add(m.first, m.second);
  return record;
}

// Short builders for string and integer values, used only to keep the seeded records and field
// lists compact.
TRpcValue S(const char* Text) { return TRpcValue::String(Text); }
TRpcValue I(int32_t Value) { return TRpcValue::Int(Value); }

// Holds what one Run observed: the two counters read from the exporter after it finished, the
// error message (empty when the run ended without one), every progress position in the order
// reported, and every stage reported.
struct TInfusionRun {
  int32_t Companies = 0;
  int32_t People = 0;
  std::string Error;
  std::vector<int32_t> Positions;
  std::vector<int> Stages;
};

// Each test gets its own site, whose service records every call it receives, and a configuration
// that SetUp points at a fresh URL with that service's API key; tests seed the service and change
// the configuration before starting the site and calling Run.
class InfusionExport : public ::testing::Test {
protected:
  TInfusionTestSite site;
  // A reference into site, so it must be declared after site: members are initialised in
  // declaration order.
  infusiontest::TInfusionStandIn& s = site.Service;
  std::unique_ptr<TInfusionCRMExportConfiguration> config;
  // The continue query answers no from this query on (0: never), or once Cancel was pressed.
  int stopAt = 0;
  // Set only while a cancel test runs; OnContinue reads it during Run, so the object it points to
  // must outlive the run.
  const testsupport::TCancelPress* press = nullptr;

  // SetUp does not start the site, because each test first seeds campaigns, groups or records and
  // may install an Override, and only then calls site.Start().
  void SetUp() override {
    config = TPersistentConfiguration::Create<TInfusionCRMExportConfiguration>();
    config->URL->Value = TInfusionTestSite::FreshURL();
    config->K->Password = s.ApiKey;
    config->K->Remember = true;
  }

  // Fills a contact tree from the sketch, wires the callbacks and runs the exporter; hold deletes
  // the exporter on return unless kept is given, in which case the callback below hands it to the
  // caller, who must then own and delete it (the golden test wraps it in a TExporterPtr again).
  TInfusionRun Run(const std::string& sketch, TInfusionCRMExporter** kept = nullptr) {
    TInfusionRun r;
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    auto* exporter = new TInfusionCRMExporter();
    TExporterPtr hold(exporter);
    exporter->TargetConfiguration = config.get();
    // asked counts the continue queries of this run only; with stopAt = 2, the first query answers
    // yes (++asked is 1, which is less than 2) and every later one answers no.
    int asked = 0;
    exporter->OnContinue = [&](TObject*, bool& goOn) {
      goOn = (stopAt == 0 || ++asked < stopAt) && !(press && press->Pressed());
    };
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { r.Positions.push_back(position); };
    exporter->OnStage = [&](TObject*, uint8_t stage, bool) { r.Stages.push_back(stage); };
    exporter->SetAdapterList(list.Get());
    // Only the message of the run's error is kept; the counters are read from the exporter
    // afterwards, and it is still alive here either way because hold or the caller still owns it.
    r.Error = webtest::RunExportAsWindow(*exporter, true, [&] {
      if (kept) {
        *kept = exporter;
        hold.release();
      }
    }).Message;
    r.Companies = exporter->CompaniesExported;
    r.People = exporter->PeopleExported;
    return r;
  }

  // Formats the recorded calls from index from on, so a test can skip the connection calls every
  // run begins with; a from past the end gives an empty list.
  std::vector<std::string> CallTexts(size_t from = 0) const {
    std::vector<std::string> texts;
    const std::vector<XmlRpcTestCall> calls = s.Calls();
    for (size_t i = from; i < calls.size(); ++i) texts.push_back(CallText(calls[i]));
    return texts;
  }
};

// The tree of the golden test; the comments inside it state what the exporter is expected to do
// with each part, and the golden files hold the exact calls.
const char* const kTree = R"(
# A new company: added, then linked to itself.
company Acme Corp
  Website: http://acme.example
  Address: 1 Main St | Suite 2 | Springfield | IL | 62701 | USA
  Phone: 3 | 555-0100
  Email: info@acme.example
  # Without addresses and phones of her own she takes the company's.
  person Ann Smith
    Title: Buyer
    Email: ann@acme.example
  # Six phones that are no fax: Phone1 to Phone5; three faxes: Fax1 and Fax2.
  person Bob Jones
    NamePrefix: Dr.
    MiddleName: Q
    NameSuffix: Jr.
    Notes: Met at the fair
    Address: 9 Elm St |  | Shelbyville | IL | 62565 | USA
    Address: 10 Oak St | Floor 3 | Capital City | IL | 62701 | USA
    Address: 11 Pine St |  | Ogdenville | IL | 62702 | USA
    Address: 12 Ash St |  | North Haverbrook | IL | 62703 | USA
    Phone: 2 | 555-0201
    Phone: 3 | 555-0202 ext. 7
    Phone: 1 | 555-0301
    Phone: 4 | 555-0203
    Phone: 5 | 555-0204
    Phone: 1 | 555-0302
    Phone: 6 | 555-0205
    Phone: 0 | 555-0206
    Phone: 1 | 555-0303
    Email: bob@acme.example
    Email: bob@home.example
    Email: bob@third.example
    Email: bob@fourth.example
# A company that is there already: not written again, its known person gets what he lacks.
company Beta Inc
  person Carl King
    Title: Owner
# A name only, with one person: only the person is written.
company Gamma LLC
  ReferenceOnly: yes
  person Dana Lee
# Without a first name: never looked up, always added.
person
  LastName: Nobody
  CompanyName: Beta Inc
# Known, every field filled: no update, still in the campaign and the group.
person Fay Known
  Email: fay@known.example
  Phone: 0 | 5550100
)";

// Seeds two campaigns, one group and three contact records, then checks the counters, the
// selections as the exporter resolved them, the stages, the progress positions, the golden calls
// and bodies, and the records stored afterwards.
TEST_F(InfusionExport, ATreeGivesTheGoldenCallsAndTheRecordsItShould) {
  s.AddCampaign(1, "Spring", "Active");
  s.AddCampaign(2, "Old", "Inactive");
  s.AddGroup(7, "Press");
  // Record 500 is Beta Inc's company row, linked to itself through CompanyID; Carl's record 510
  // points at it, and his link must survive the update.
  s.AddRecord("Contact", Fields({{"Id", I(500)}, {"Company", S("Beta Inc")}, {"CompanyID", I(500)}}));
  s.AddRecord("Contact", Fields({{"Id", I(510)},
                                 {"FirstName", S("Carl")},
                                 {"LastName", S("King")},
                                 {"Company", S("Beta Inc")},
                                 {"CompanyID", I(500)}}));
  // A stored number of another type counts as filled by its text.
  s.AddRecord("Contact", Fields({{"Id", I(600)},
                                 {"FirstName", S("Fay")},
                                 {"LastName", S("Known")},
                                 {"ContactType", S("Prospect")},
                                 {"Email", S("fay@old.example")},
                                 {"Phone1", I(5550199)}}));
  // The selection texts hold a duplicate, blanks and ids that do not resolve: "1;2;1" must become
  // {1}, with 2 seeded as Inactive, " 7 ;99" must become {7}, with no group 99 seeded, and "
  // client" must become "Client".
  config->Campaigns->Text = "1;2;1";
  config->ContactGroups->Text = " 7 ;99";
  config->ContactType->Value = " client";
  site.Start();
  TInfusionCRMExporter* exporter = nullptr;
  // The exporter is kept so that the selections it resolved can be checked after the run; the next
  // line takes ownership back.
  const TInfusionRun r = Run(kTree, &exporter);
  TExporterPtr hold(exporter);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 2);
  EXPECT_EQ(r.People, 6);
  ASSERT_NE(exporter, nullptr);
  EXPECT_EQ(exporter->ContactType(), "Client");
  EXPECT_EQ(exporter->CampaignIds(), (std::vector<int32_t>{1}));
  EXPECT_EQ(exporter->GroupIds(), (std::vector<int32_t>{7}));
  EXPECT_EQ(r.Stages, (std::vector<int>{esConnecting, esExporting}));
  // Acme and its two people, Beta and its one, Gamma's person counting two; then the five root
  // contacts again.
  EXPECT_EQ(r.Positions, (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));

  // Calls and raw request bodies go to separate golden files, one call per line, in the order the
  // service received them.
  std::string calls, bodies;
  for (const XmlRpcTestCall& call : s.Calls()) {
    calls += CallText(call) + "\n";
    bodies += call.Request.Body + "\n";
  }
  ExpectInfusionGolden("export.calls", calls);
  ExpectInfusionGolden("export.bodies", bodies);

  // Fay's record is as it was, and she joined the campaign and the group.
  const TRpcValue* fay = s.FindRecord("Contact", 600);
  ASSERT_NE(fay, nullptr);
  EXPECT_EQ(fay->Member("Email")->AsString(), "fay@old.example");
  EXPECT_EQ(fay->Member("ContactType")->AsString(), "Prospect");
  // Contact 600 should appear once for campaign 1 and once for group 7, giving 2.
  int fayLists = 0;
  for (const auto& m : s.Memberships()) fayLists += m.ContactId == 600;
  EXPECT_EQ(fayLists, 2);
  // Carl got what he lacked and kept his link.
  const TRpcValue* carl = s.FindRecord("Contact", 510);
  ASSERT_NE(carl, nullptr);
  EXPECT_EQ(carl->Member("JobTitle")->AsString(), "Owner");
  EXPECT_EQ(carl->Member("CompanyID")->AsInteger(), 500);
}

// Fay's stored fields differ from the exported ones, yet no DataService.update is expected: after
// the lookup by first name, last name and (empty) company and a load of just the fields the person
// carries, only the campaign and group joins follow.
TEST_F(InfusionExport, AKnownPersonWithNothingNewGetsNoUpdateYetJoinsTheSelections) {
  s.AddCampaign(1, "Spring", "");
  s.AddGroup(7, "Press");
  s.AddRecord("Contact", Fields({{"Id", I(600)},
                                 {"FirstName", S("Fay")},
                                 {"LastName", S("Known")},
                                 {"Email", S("fay@old.example")}}));
  config->Campaigns->Text = "1";
  config->ContactGroups->Text = "7";
  site.Start();
  const size_t before = 3;  // the echo and the two list queries
  const TInfusionRun r = Run("person Fay Known\n  Email: fay@known.example\n");
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.People, 1);
  EXPECT_EQ(CallTexts(before),
            (std::vector<std::string>{
                "DataService.query(\"KEY-1\", \"Contact\", 1000, 0, {FirstName: \"Fay\", LastName: \"Known\", "
                "Company: \"\"}, [\"Id\"])",
                "DataService.load(\"KEY-1\", \"Contact\", 600, [\"Email\", \"FirstName\", \"LastName\"])",
                "ContactService.addToCampaign(\"KEY-1\", 600, 1)",
                "ContactService.addToGroup(\"KEY-1\", 600, 7)",
            }));
}

// Each case makes one method fail at its Nth occurrence and checks the error, the people counted,
// and that the records added before the failure remain; for "fault", the third add fails, so two
// people were added and counted.
TEST_F(InfusionExport, ARefusedOrFailedCallEndsTheExportKeepingWhatWasSent) {
  // A well-formed answer; the cut cases send a prefix of it, or stop the connection partway
  // through it.
  const std::string answer = XmlRpcResponse("<value><int>1234</int></value>");
  // With exact set, the error must equal the expected text; otherwise it only has to contain it.
  // The "cut xml" text is derived by parsing the same truncated answer and dropping the "Malformed
  // XML-RPC answer" prefix, so it follows the reader's wording.
  const struct {
    const char* name;
    const char* method;
    int occurrence;
    TAnswer answer;
    std::string error;
    bool exact;  // else the error holds the text
    int people;  // counted and stored before the failure
  } cases[] = {
      {"fault", "DataService.add", 3, {XmlRpcFault(7, "[DatabaseError]Record limit reached")},
       "[DatabaseError]Record limit reached", true, 2},
      {"update refused", "DataService.update", 1, {XmlRpcResponse("<value><int>0</int></value>")},
       "Infusion CRM did not update the existing contact record 600.", true, 0},
      {"http 500", "DataService.add", 2, {"Internal error", 500}, "500", false, 1},
      // The whole answer arrives, but its XML ends early: the reader's text, naming the call.
      {"cut xml", "DataService.add", 2, {answer.substr(0, 40)},
       ParseRpcResponse(answer.substr(0, 40), "", "DataService.add")
           .ErrorText()
           .substr(std::string_view("Malformed XML-RPC answer").size()),
       false, 1},
      // The connection closes in the middle of the answer: the transport's text.
      {"cut connection", "DataService.add", 1, {answer, 200, 40}, "", false, 0},
      {"cut connection on the third", "DataService.add", 3, {answer, 200, 40}, "transfer closed", false, 2},
      {"the head only on the third", "DataService.add", 3, {answer, 200, 0}, "transfer closed", false, 2},
      // A page is no XML-RPC answer: its status and first line.
      {"an HTML page with 200 on the third", "DataService.add", 3,
       {"<html><head><title>Scheduled maintenance</title></head><body>Back soon</body></html>"},
       "Unexpected response from the server (HTTP status 200 (OK)): Scheduled maintenance", true, 2},
      {"an HTML page with 500 on the third", "DataService.add", 3, {"<html><body>Server Error</body></html>", 500},
       "500", false, 2},
  };
  // Each case builds its own site and service, so call counts, occurrences and records start from
  // zero, and the configuration is pointed at that case's URL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfusionTestSite caseSite;
    infusiontest::TInfusionStandIn& service = caseSite.Service;
    // Fay (600) exists so that the update case finds a record to update; she is excluded from the
    // count of added records below.
    service.AddRecord("Contact", Fields({{"Id", I(600)}, {"FirstName", S("Fay")}, {"LastName", S("Known")}}));
    // The override captures c by reference and replaces the answer only for the chosen method at
    // the chosen occurrence; std::nullopt lets the service answer as usual.
    service.Override = [&](const XmlRpcTestCall& call, int occurrence) -> std::optional<TAnswer> {
      if (call.Method == c.method && occurrence == c.occurrence) return c.answer;
      return std::nullopt;
    };
    caseSite.Start();
    config->URL->Value = TInfusionTestSite::FreshURL();
    // The update case exports only Fay, so the one update is the refused one; every other case
    // exports four new people, so a third add is always reached.
    const std::string sketch = std::string(c.method) == "DataService.update"
                                   ? "person Fay Known\n  Email: fay@known.example\n"
                                   : "person Ann One\nperson Bob Two\nperson Cid Three\nperson Dee Four\n";
    const TInfusionRun r = Run(sketch);
    EXPECT_NE(r.Error, "");
    if (c.exact) {
      EXPECT_EQ(r.Error, c.error);
    }
    else EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
    EXPECT_EQ(r.People, c.people);
    // What the service took before the failure stays.
    int added = 0;
    // Counts every stored contact except the seeded 600, that is, the ones this run added.
    for (const TRpcValue& record : service.Records("Contact")) added += record.Member("Id")->AsInteger() != 600;
    EXPECT_EQ(added, c.people);
  }
}

// Every add stalls; the run must still end with an error well inside 20 seconds once the short
// default time-outs apply.
TEST_F(InfusionExport, AStalledCallEndsWithTheTransportErrorWithinTheTimeOut) {
  s.Override = [](const XmlRpcTestCall& call, int) -> std::optional<TAnswer> {
    if (call.Method != "DataService.add") return std::nullopt;
    TAnswer stalled{XmlRpcResponse("<value><int>1</int></value>")};
    stalled.Stall = true;
    return stalled;
  };
  site.Start();
  // The connection is obtained while the default time-outs are still in force; the shorter ones
  // are set only afterwards.
  GetInfusionConnection(config->URL->Value);  // checked before the short time-outs apply
  http::SetDefaultTimeouts(2000, 2000);
  const auto start = std::chrono::steady_clock::now();
  const TInfusionRun r = Run("person Ann One\n");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_NE(r.Error, "");
  EXPECT_EQ(r.People, 0);
  EXPECT_LT(took, std::chrono::seconds(20));
}

// The third add is taken and never answered: Cancel ends the export within two seconds of the
// press, as cancelled, counting the two records the service kept.
TEST_F(InfusionExport, CancelWhileTheThirdAddIsNeverAnsweredCountsTheTwoKept) {
  // Only the third add stalls; the first two are answered as usual.
  s.Override = [](const XmlRpcTestCall& call, int occurrence) -> std::optional<TAnswer> {
    if (call.Method != "DataService.add" || occurrence != 3) return std::nullopt;
    TAnswer silent{XmlRpcResponse("<value><int>1</int></value>")};
    silent.Stall = true;
    return silent;
  };
  site.Start();
  // Counts the adds received so far; the cancel press fires once this reaches 3, that is, while
  // the third add is held.
  const auto adds = [this] {
    int n = 0;
    for (const XmlRpcTestCall& call : s.Calls()) n += call.Method == "DataService.add";
    return n;
  };
  testsupport::TCancelPress cancel([&] { return adds() == 3; });
  press = &cancel;
  const TInfusionRun r = Run("person Ann One\nperson Bob Two\nperson Cid Three\nperson Dee Four\n");
  // The end time is taken right after Run returns, so ExpectCancelledSoon measures from the press
  // to the end of the export.
  const auto ended = std::chrono::steady_clock::now();
  press = nullptr;
  cancel.ExpectCancelledSoon(r.Error, ended);
  EXPECT_EQ(r.People, 2);
  EXPECT_EQ(s.Records("Contact").size(), 2u);
}

// A key the service does not know: its fault ends the export before any record is written.
TEST_F(InfusionExport, ARefusedKeyEndsTheExportBeforeAnyRecord) {
  // The wrong key is set after SetUp, so it is the key Run sends; the expected text is the fault's
  // own text.
  site.Start();
  config->K->Password = "KEY-WRONG";
  const TInfusionRun r = Run("company Acme\n  person Ann One\nperson Cid Three\n");
  EXPECT_EQ(r.Error, "[InvalidKey]Invalid Key");
  EXPECT_EQ(r.Companies, 0);
  EXPECT_EQ(r.People, 0);
  EXPECT_TRUE(s.Records("Contact").empty());
  for (const XmlRpcTestCall& call : s.Calls()) EXPECT_NE(call.Method, "DataService.add");
}

// Accents, markup characters, quotes, a note of several KB and empty fields, read back from the
// calls the service received by Python's xmlrpc.client: every value arrives as typed, and an
// empty field is left out of the record.
TEST_F(InfusionExport, AccentsMarkupAndALongNoteArriveAsTyped) {
  // The sketch should give one company and two people, hence exactly three adds, read back in
  // order against the three expected records of the script.
  site.Start();
  const TInfusionRun r = Run(awkward::AccentedSketch("Notes"));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 1);
  EXPECT_EQ(r.People, 2);
  ostest::TempDir dir;
  std::vector<std::string> files;
  for (const XmlRpcTestCall& call : s.Calls()) {
    if (call.Method != "DataService.add") continue;
    // Each add body is written to add1.xml, add2.xml and so on in the order received, which is the
    // order the script pairs with its expected list.
    files.push_back(dir / ("add" + std::to_string(files.size() + 1) + ".xml"));
    ostest::WriteFile(files.back(), call.Request.Body);
  }
  ASSERT_EQ(files.size(), 3u);
  awkward::ExpectReadBack(dir.path(), R"py(
import xmlrpc.client

# None: the member is absent (or empty).
expected = [
    {"Company": company, "FirstName": None, "LastName": None},
    {"FirstName": "Zo\u00eb", "LastName": "O'Brien-Smith", "JobTitle": 'R&D <Lead> "Chief"', "Company": company,
     "ContactNotes": note, "Email": "zoe@x.example", "StreetAddress1": "1 Stra\u00dfe & Weg",
     "StreetAddress2": None, "City": "M\u00fcnchen", "State": None, "PostalCode": "80331",
     "Country": "Deutschland", "MiddleName": None},
    {"FirstName": "J\u00fcrgen", "LastName": "M\u00fcller", "JobTitle": None, "Company": None, "ContactNotes": None},
]
for number, (path, wanted) in enumerate(zip(sys.argv[1:], expected), start=1):
    with open(path, "rb") as f:
        params, method = xmlrpc.client.loads(f.read())
    expect_record(number, params[2].get, wanted)
finish()
)py", files, "the calls are read back with xmlrpc.client");
}

// With stopAt = 2, the query after Acme answers yes and the one after Ann answers no, so Bob and
// Cid are never written and the run ends without an error.
TEST_F(InfusionExport, ACancelStopsQuietly) {
  site.Start();
  // Asked after the company, then after its first person: no from there on.
  stopAt = 2;
  const TInfusionRun r = Run("company Acme\n  person Ann One\n  person Bob Two\nperson Cid Three\n");
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 1);
  EXPECT_EQ(r.People, 1);
  // Company records carry no FirstName, so their Company text stands for them in the list.
  std::vector<std::string> added;
  for (const TRpcValue& record : s.Records("Contact"))
    added.push_back(record.Member("FirstName") ? record.Member("FirstName")->AsString()
                                               : record.Member("Company")->AsString());
  EXPECT_EQ(added, (std::vector<std::string>{"Acme", "Ann"}));
}

// An empty sketch: the only call is the echo, and the exporting stage is never reported.
TEST_F(InfusionExport, NoContactsMeansOnlyTheConnectingStage) {
  site.Start();
  const TInfusionRun r = Run("");
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Stages, (std::vector<int>{esConnecting}));
  EXPECT_EQ(s.Methods(), (std::vector<std::string>{"DataService.echo"}));
}

}  // namespace infusion_export_test
