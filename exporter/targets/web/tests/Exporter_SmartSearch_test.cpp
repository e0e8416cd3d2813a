// The SmartSearch exporter against the stand-in: the AddRecord documents of a fixture tree
// against golden files, the field rules case by case, the log, and what a failure leaves.
#include "exporter/targets/web/Exporter_SmartSearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "testing/support/stallgate.h"
#include "SmartSearchStandIn.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "platform/http.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace smartsearch_export_test {

namespace fs = std::filesystem;
using smartsearchtest::TSmartSearchStandIn;

fs::path GoldenPath(const std::string& name) { return webtest::TestDataDir() / "smartsearch" / name; }

// The text equals the golden file (VELMORA_REGENERATE writes it instead).
void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(GoldenPath(name).string(), text);
}

// The record element of an AddRecord document as "Kind: Name=value; ..." (attributes in
// brackets after the name).
std::string Summary(const std::string& xmlData) {
  std::unique_ptr<TElement> root = ParseXMLString(xmlData, xoKeepContent);
  // Parses the whole document and summarises only the first child of the first Data element, so a
  // document with several records shows just one; a missing or empty Data gives "(no record)". For
  // example, a Business holding BusinessName Acme and Source BWEB becomes "Business:
  // BusinessName=Acme; Source=BWEB;".
  TElement* data = root->FindFirst("Data");
  if (!data || data->ChildCount() == 0) return "(no record)";
  TElement* record = data->GetChild(0);
  std::string out = record->Name + ":";
  for (int i = 0; i < record->ChildCount(); ++i) {
    TElement* f = record->GetChild(i);
    out += " " + f->Name;
    // Attributes are shown only when the field has any, so a field without attributes reads
    // "Name=value;" with no empty brackets.
    if (f->Attributes.Count() > 0) out += "[" + f->GetAttributesText() + "]";
    out += "=" + f->Text + ";";
  }
  return out;
}

using Outcome = webtest::TExportOutcome;

// One export of a sketch through the exporter protocol, against a stand-in over plain HTTP.
class SmartSearchExport : public ::testing::Test {
protected:
  // Fields are built in declaration order, so the temporary data directory exists before dataHome
  // points XDG_DATA_HOME at it. That is why LogFile can look for the log under data.path().
  webtest::TNoProxy noProxy;
  ostest::TempDir data;
  ostest::ScopedEnv dataHome{"XDG_DATA_HOME", data.path()};
  // Settings the exporter reads: StartAndPointAt writes the host and SSL keys here, and the
  // logging tests add the debug key.
  smartsearchtest::TAdvKeys keys;
  TSmartSearchStandIn ss;
  std::unique_ptr<TSmartSearchExportConfiguration> config =
      TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
  // Empty unless a test sets it; Run passes its address on every call, while RunSketch called
  // directly passes none.
  std::function<bool(int)> keepGoing;  // asked with the number of the check, from 1

  using TInlineRun = webtest::TExportOutcome;
  // Acme with Ann Lee and Bob Ray, then Beta, exported on the caller's thread to the stand-in
  // the configuration names.
  TInlineRun RunTwoCompaniesInline() {
    return RunSketch("company Acme\n  person Ann Lee\n  person Bob Ray\ncompany Beta\n");
  }
  // An export of the sketch's tree, changed by Adjust when given, on the caller's thread to the
  // stand-in the configuration names; with GoOn the continue query is answered by it.
  TInlineRun RunSketch(const std::string& Sketch, const std::function<void(TTovaContactTree&)>& Adjust = {},
                       const std::function<bool(int)>* GoOn = nullptr) {
    // Called before every fill, so each run registers the contact fields before the sketch is
    // parsed into the tree.
    RegisterTovaContactFields();
    TTovaContactTree tree;
    contactsketch::Fill(Sketch, tree);
    if (Adjust) Adjust(tree);
    TExporterPtr exporter(new TSmartSearchExporter());
    // A continue callback chooses the RunExportOfTree overload that asks it; otherwise the
    // overload without the query is used.
    return GoOn ? webtest::RunExportOfTree(*exporter, config.get(), tree, *GoOn)
                : webtest::RunExportOfTree(*exporter, config.get(), tree);
  }

  void SetUp() override {
    // A fresh client number for each test keeps this test's records apart from those of other
    // tests.
    ss.ClientNumber = smartsearchtest::FreshClientNumber();
    // Each list maps the codes the service offers to their labels. The configuration below picks
    // only codes that appear in these lists, so every code set here is sent unless a test replaces
    // the list or the value.
    ss.Lists["Folder"] = smartsearchtest::FolderList({{"Leads 2024", "Private"}});
    ss.Lists["ContactSource"] = smartsearchtest::ItemList({{"WEB", "Web"}, {"REF", "Referral"}});
    ss.Lists["ContactStatus"] = smartsearchtest::ItemList({{"NEW", "New"}});
    ss.Lists["CandidateSource"] = smartsearchtest::ItemList({{"CWEB", "Web"}});
    ss.Lists["CandidateSubSource"] = smartsearchtest::ItemList({{"SUB1", "Job board"}});
    ss.Lists["CandidateStatus"] = smartsearchtest::ItemList({{"AVAIL", "Available"}});
    ss.Lists["BusinessSource"] = smartsearchtest::ItemList({{"BWEB", "Web"}});
    ss.Lists["BusinessStatus"] = smartsearchtest::ItemList({{"PROS", "Prospect"}});
    config->U->Value = ss.UserName;
    config->P->Password = ss.Password;
    config->TargetFolder->Value = "Leads 2024";
    config->ContactSource->Value = "WEB";
    config->ContactStatus->Value = "NEW";
    config->CandidateSource->Value = "CWEB";
    config->CandidateSubSource->Value = "SUB1";
    config->CandidateStatus->Value = "AVAIL";
    config->BusinessSource->Value = "BWEB";
    config->BusinessStatus->Value = "PROS";
  }
  // Resets the process-wide HTTP timeouts that the failure test shortens to two seconds, so later
  // tests run without them.
  void TearDown() override { http::SetDefaultTimeouts(0, 0); }

  // Lets Run start ss only once. Tests that call Start themselves, such as the login and cancel
  // tests, then run against that already started server.
  bool started = false;
  void Start() {
    started = true;
    StartAndPointAt(ss);
  }
  // The stand-in started, and the configuration pointed at it over plain HTTP.
  void StartAndPointAt(TSmartSearchStandIn& S) {
    // The host is read only after Start, and the configuration then names whichever server was
    // pointed at last. A later StartOther therefore redirects RunSketch away from ss.
    S.Start();
    keys.Values[SmartSearchServiceHostKey] = S.Host();
    keys.Values["SmartSearch.UseSSL"] = "0";
    config->ClientNumber->Value = S.ClientNumber;
  }
  // Another stand-in, of a client number of its own, with the lists of the first: arranged by
  // Arrange when given, then started and pointed at.
  void StartOther(TSmartSearchStandIn& S, const std::function<void(TSmartSearchStandIn&)>& Arrange = {}) {
    // Copies the fixture's lists before Arrange runs, so Arrange can override one list or add a
    // fault while the rest stay valid.
    S.ClientNumber = smartsearchtest::FreshClientNumber();
    S.Lists = ss.Lists;
    if (Arrange) Arrange(S);
    StartAndPointAt(S);
  }

  // Always runs against the configured server with the continue query answered by keepGoing. Tests
  // that use StartOther call RunSketch instead, because Run would start ss and point the
  // configuration back at it.
  Outcome Run(const std::string& sketch, const std::function<void(TTovaContactTree&)>& adjust = {}) {
    if (!started) Start();
    return RunSketch(sketch, adjust, &keepGoing);
  }

  std::vector<std::string> Summaries() const {
    std::vector<std::string> out;
    // One summary per AddRecord document that ss received, in arrival order.
    for (const std::string& d : ss.AddedRecords()) out.push_back(Summary(d));
    return out;
  }

  // The log lives under the data directory that XDG_DATA_HOME names, so each test reads its own
  // log.
  std::string LogFile() const { return (fs::path(data.path()) / "Velmora Technologies/XELT_SmartSearch.log").string(); }
  // The log's lines without their time stamps.
  std::vector<std::string> LogLines() const { return webtest::LogLinesWithoutStamps(LogFile()); }
};

// A company with a long name and a full address, its people (one with nothing but a Home phone
// and no address of his own), and a person on her own with an unknown state.
const char* const kTree =
    "company Springfield Nuclear Power Plant and Associated Generating Facilities Inc\n"
    "  Address: 742 Evergreen Terrace | Suite 100 | Springfield | Illinois | 62701-12345 | United States\n"
    "  Phone: 3 | (555) 123-4567\n"
    "  Phone: 1 | (555) 123-9999\n"
    "  Email: info@snpp.example\n"
    "  Website: https://snpp.example/\n"
    "  person Maximilianoalexandro Burns\n"
    "    MiddleName: Montgomery\n"
    "    Title: Owner & Chief Executive\n"
    "    Phone: 2 | 555 777 1212\n"
    "    Phone: 0 | 555 100 2000 x12\n"
    "    Email: monty@snpp.example\n"
    "  person Homer Simpson\n"
    "    Phone: 6 | 555 636 0000\n"
    "    Phone: 4 | 555 636 1111\n"
    "person Lisa Simpson\n"
    "  CompanyName: \"  Springfield Elementary  \"\n"
    "  Title: \" \"\n"
    "  Address: 1 School Rd |  | Munich | Bavaria | 80331 | Germany\n"
    "  Email: lisa@example.org\n";

// Matches contacts by first name, so only the two contacts with these names get extended fields.
// The ResumeText value carries a CR LF that the golden files must show.
void AddExtendedFields(TTovaContactTree& tree) {
  for (int i = 0; i < tree.Count(); ++i) {
    TTovaContact* c = tree.GetContact(i);
    if (c->GetFirstName() == "Maximilianoalexandro") {
      c->ExtendedFields.SetValue("VOIP", "skype:monty.burns?call");
      c->ExtendedFields.SetValue("SearchKeywords", "nuclear, power");
      c->ExtendedFields.SetValue("ResumeText", "Owner of the plant.\r\nExcellent.");
      c->ExtendedFields.SetValue("ResumeExperienceText", "Decades");
      c->ExtendedFields.SetValue("ResumeSkillsText", "Hounds");
      c->ExtendedFields.SetValue("ResumeEducationText", "Yale");
    } else if (c->GetFirstName() == "Lisa") {
      c->ExtendedFields.SetValue("VOIP", "lisa.simpson");  // no call or chat address
    }
  }
}

// Every AddRecord document, CR LF shown as line breaks, one after another.
std::string Documents(const TSmartSearchStandIn& ss) {
  std::string out;
  // d is taken by value, so replacing CR LF with LF here leaves the server's stored documents
  // untouched. Each document ends with a "----" line.
  for (std::string d : ss.AddedRecords()) {
    // The search restarts from the beginning after each replace, so every CR LF is turned into LF
    // and a lone CR or LF is left as it is.
    for (std::size_t at; (at = d.find("\r\n")) != std::string::npos;) d.replace(at, 2, "\n");
    out += d + "----\n";
  }
  return out;
}

TEST_F(SmartSearchExport, TheDocumentsOfTheTreeMatchTheGoldenFiles) {
  // Client numbers of their own (the documents carry them), used by no other test.
  struct Case {
    const char* golden;
    bool candidate;
    const char* client;
  } cases[] = {{"contacts.expected", false, "9001"}, {"candidates.expected", true, "9002"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TSmartSearchStandIn s;
    s.ClientNumber = c.client;
    s.Lists = ss.Lists;
    // Each case gets its own server, so the two golden files never share records.
    StartAndPointAt(s);
    config->PersonExportType->Value = c.candidate ? seSmartSearchCandidate : seSmartSearchContact;
    // A stored code that the service no longer lists is not sent.
    config->ContactStatus->Value = "GONE";
    const TInlineRun run = RunSketch(kTree, AddExtendedFields);
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(run.Companies, 1);
    // kTree holds one company and three people: two under the company and one on her own.
    EXPECT_EQ(run.People, 3);
    ExpectGolden(c.golden, Documents(s));
    // Every call, not only AddRecord, must have been made with login details that the server
    // accepted.
    for (const auto& call : s.Calls()) EXPECT_TRUE(call.LoginAccepted) << call.Operation;
  }
}

TEST_F(SmartSearchExport, FieldRulesCaseByCase) {
  struct Case {
    const char* name;
    const char* sketch;
    bool candidate;
    // The summaries expected from the server, in the order it received the documents.
    std::vector<std::string> records;
  } cases[] = {
      {"only companies: no placeholder", "company Acme\ncompany Beta\n", false,
       {"Business: BusinessName=Acme; Source=BWEB; Status=PROS;", "Business: BusinessName=Beta; Source=BWEB; Status=PROS;"}},
      {"only people on their own: the placeholder once, first", "person Ann Lee\nperson Bob Ray\n", false,
       {"Business: BusinessName=Unspecified;",
        "Contact: FirstName=Ann; LastName=Lee; FolderName=Leads 2024; BusinessName=Unspecified; Source=WEB; Status=NEW;",
        "Contact: FirstName=Bob; LastName=Ray; FolderName=Leads 2024; BusinessName=Unspecified; Source=WEB; Status=NEW;"}},
      {"no names: Unspecified", "company\n  person\n", false,
       {"Business: BusinessName=Unspecified; Source=BWEB; Status=PROS;",
        "Contact: FirstName=Unspecified; LastName=Unspecified; FolderName=Leads 2024; BusinessName=Unspecified; "
        "Source=WEB; Status=NEW;"}},
      {"cut to the limits; an unknown state cut to two",
       "person Abcdefghijklmnopqrst Lee\n  Address: 1 Main | | Town | Nowhereland | 12345 | Republic of Somewhere\n",
       false,
       {"Business: BusinessName=Unspecified;",
        "Contact: FirstName=Abcdefghijklmnop; LastName=Lee; Address1=1 Main; City=Town; State=No; PostalCode=12345; "
        "Country=Republic o; FolderName=Leads 2024; BusinessName=Unspecified; Source=WEB; Status=NEW;"}},
      {"the company's address for a person without one",
       "company Acme\n  Address: 5 Elm | | Austin | Texas | 73301 | USA\n  person Ann Lee\n", false,
       {"Business: BusinessName=Acme; Address1=5 Elm; City=Austin; State=TX; PostalCode=73301; Country=USA; "
        "Source=BWEB; Status=PROS;",
        "Contact: FirstName=Ann; LastName=Lee; Address1=5 Elm; City=Austin; State=TX; PostalCode=73301; Country=USA; "
        "FolderName=Leads 2024; BusinessName=Acme; Source=WEB; Status=NEW;"}},
      {"a Home phone alone is the work phone of a contact", "company Acme\n  person Ann Lee\n    Phone: 6 | 555-0100\n",
       false,
       {"Business: BusinessName=Acme; Source=BWEB; Status=PROS;",
        "Contact: FirstName=Ann; LastName=Lee; FolderName=Leads 2024; BusinessName=Acme; WorkPhone=555-0100; "
        "Source=WEB; Status=NEW;"}},
      {"and the Phone of a candidate", "company Acme\n  person Ann Lee\n    Phone: 6 | 555-0100\n", true,
       {"Business: BusinessName=Acme; Source=BWEB; Status=PROS;",
        "Candidate: FirstName=Ann; LastName=Lee; FolderName=Leads 2024; Phone=555-0100; Source=CWEB; SubSource=SUB1; "
        "Status=AVAIL;"}},
      {"blanks around a value stay; blanks alone are not sent",
       "company X\n  CompanyName: \"  Acme  \"\n  person Ann Lee\n    Title: \"  Boss \"\n    MiddleName: \"   \"\n", false,
       {"Business: BusinessName=  Acme  ; Source=BWEB; Status=PROS;",
        "Contact: FirstName=Ann; LastName=Lee; Title=  Boss ; FolderName=Leads 2024; BusinessName=  Acme  ; "
        "Source=WEB; Status=NEW;"}},
      {"nothing to export sends nothing", "", false, {}},
  };
  // Each case starts a new server via StartOther, so records never carry over from one case to the
  // next. Worked cut example: a 20-letter first name is sent as its first 16 letters, Nowhereland
  // as No, and the 21-character country as its first 10 characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSmartSearchStandIn s;
    StartOther(s);
    // The configuration is shared across cases, so the person type is set again on every case.
    config->PersonExportType->Value = c.candidate ? seSmartSearchCandidate : nullptr;
    EXPECT_EQ(RunSketch(c.sketch).Error, "");
    std::vector<std::string> records;
    for (const std::string& d : s.AddedRecords()) records.push_back(Summary(d));
    EXPECT_EQ(records, c.records);
  }
}

TEST_F(SmartSearchExport, TheLogShowsEachCallWithThePasswordMasked) {
  // Turns on the debug log, whose directory is created first so that a stale log from an earlier
  // run can be placed there.
  keys.Values["SmartSearch.Debug.Logging"] = "1";
  mkdir((fs::path(data.path()) / "Velmora Technologies").c_str(), 0700);
  // Earlier content that must be gone afterwards, because a new export replaces a non-cumulative
  // log.
  ostest::WriteFile(LogFile(), "an earlier run\r\n");
  // Replies are keyed by the AddRecord call number from 1, so this reply answers the only record
  // of a one-company export.
  ss.AddRecordReplies[1] = "<Result><Id>17</Id></Result>";
  const Outcome o = Run("company Acme\n");
  EXPECT_EQ(o.Error, "");
  const std::vector<std::string> lines = LogLines();
  // The request is logged with its Password content replaced by asterisks, and the reply is logged
  // wrapped in a ROOT element, each indented with tabs below a dashed heading.
  const std::vector<std::string> expected = {
      "AddRecord", "---------", "\tRequest", "\t-------", "\t<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "\t<SmartSearch>", "\t\t<Login>", "\t\t\t<ClientNumber>" + ss.ClientNumber + "</ClientNumber>",
      "\t\t\t<Username>ann</Username>", "\t\t\t<Password>******</Password>", "\t\t</Login>", "\t\t<Action>",
      "\t\t\t<UpdateExisting>True</UpdateExisting>", "\t\t</Action>", "\t\t<Data>", "\t\t\t<Business>",
      "\t\t\t\t<BusinessName>Acme</BusinessName>", "\t\t\t\t<Source>BWEB</Source>", "\t\t\t\t<Status>PROS</Status>",
      "\t\t\t</Business>", "\t\t</Data>", "\t</SmartSearch>", "\t", "\tResponse", "\t--------", "\t<ROOT>",
      "\t\t<Result>", "\t\t\t<Id>17</Id>", "\t\t</Result>", "\t</ROOT>", ""};
  // The earlier run is gone: each export starts a new log unless it is cumulative.
  EXPECT_EQ(lines, expected);
  // A second check on the raw file, separate from the line comparison, that the text secret
  // appears nowhere in the log.
  EXPECT_EQ(ostest::ReadFile(LogFile()).find("secret"), std::string::npos);
}

TEST(SmartSearchMask, OnlyThePasswordElementIsMasked) {
  struct Case {
    const char* text;
    const char* masked;
  } cases[] = {{"<a><Password>pw</Password></a>", "<a><Password>**</Password></a>"},
               {"<PASSWORD>x&amp;y</password><Password>z</Password>", "<PASSWORD>*******</password><Password>z</Password>"},
               {"<Password/>", "<Password/>"},
               {"<Password>open", "<Password>open"},
               {"</Password><Password>", "</Password><Password>"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(MaskPasswordElement(c.text), c.masked) << c.text;
}

TEST_F(SmartSearchExport, FailuresEndTheExportWithNothingLost) {
  struct Case {
    const char* name;
    std::function<void(TSmartSearchStandIn&)> arrange;
    bool logging;
    // counted is the number of companies and people the exporter reports; recorded is the number
    // of AddRecord documents the server received, including one that failed.
    const char* error;  // "*": any error; "": none
    int counted;
    int recorded;
  } cases[] = {
      {"ERROR for the third record", [](auto& s) { s.AddRecordReplies[3] = "ERROR:  duplicate  "; }, false,
       "Error: duplicate", 2, 3},
      {"a Fault", [](auto& s) { s.FaultOn["AddRecord"] = "Server was unable to process request."; }, false,
       "Server was unable to process request.", 0, 1},
      {"a stalled call", [](auto& s) { s.StallOn = "AddRecord"; }, false, "*", 0, 1},
      {"a cut reply", [](auto& s) { s.CutOn["AddRecord"] = 60; }, false, "*", 0, 1},
      {"a reply that is no XML, logged", [](auto& s) { s.AddRecordReplies[2] = "Added <b>1 & 2"; }, true, "", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSmartSearchStandIn s;
    StartOther(s, c.arrange);
    // Process-wide timeouts, which TearDown resets to zero.
    http::SetDefaultTimeouts(2000, 2000);
    keys.Values["SmartSearch.Debug.Logging"] = c.logging ? "1" : "0";
    const TInlineRun run = RunTwoCompaniesInline();
    const std::string& error = run.Error;
    if (std::string(c.error) == "*")
      EXPECT_FALSE(error.empty());
    else
      EXPECT_EQ(error, c.error);
    // No error message may carry the server's password, whatever the failure.
    EXPECT_EQ(error.find(s.Password), std::string::npos);
    EXPECT_EQ(run.Companies + run.People, c.counted);
    EXPECT_EQ(static_cast<int>(s.AddedRecords().size()), c.recorded);
    if (c.logging) {
      const std::string log = ostest::ReadFile(LogFile());
      EXPECT_NE(log.find("Added <b>1 & 2"), std::string::npos);
      EXPECT_EQ(log.find(s.Password), std::string::npos);
    }
  }
}

// A page, a Fault or a cut answer in place of the third AddRecord answer: the export ends with
// the status and the start of the page, the service's faultstring or the transfer's failure,
// and the count is what the service kept.
TEST_F(SmartSearchExport, APageAFaultOrACutInPlaceOfTheThirdAnswerCountsWhatTheServiceKept) {
  const std::string envelopeWithoutAnswer =
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><Notice>Queued for "
      "review</Notice></soap:Body></soap:Envelope>";
  // Captures status and body by value, so each case's arrange still holds its page after the
  // loop's temporaries are gone.
  auto page = [](int status, std::string body) {
    return [status, body](TSmartSearchStandIn& s) { s.AddRecordPages[3] = {status, body}; };
  };
  struct Case {
    const char* name;
    std::function<void(TSmartSearchStandIn&)> arrange;
    const char* error;  // the whole message, or with cutAnswer its start
    bool cutAnswer;
  } cases[] = {
      {"an HTML page with status 200",
       page(200, "<html><head><title>Service Unavailable</title></head><body>Try again later</body></html>"),
       "Unexpected response from the server (HTTP status 200 (OK)): Service Unavailable", false},
      {"an HTML page with status 500", page(500, "<HTML><BODY><H1>Server Error</H1></BODY></HTML>"),
       "HTTP status 500 (Internal Server Error)", false},
      {"an envelope without the AddRecord answer", page(200, envelopeWithoutAnswer),
       "Unexpected response from the server (HTTP status 200 (OK)): Queued for review", false},
      {"a Fault", [](TSmartSearchStandIn& s) { s.AddRecordFaults[3] = "Server was unable to process request."; },
       "Server was unable to process request.", false},
      {"an answer cut half-way", [](TSmartSearchStandIn& s) { s.AddRecordCuts[3] = 120; },
       "transfer closed with ", true},
      {"an answer cut after its head", [](TSmartSearchStandIn& s) { s.AddRecordCuts[3] = 0; },
       "transfer closed with ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSmartSearchStandIn s;
    StartOther(s, c.arrange);
    const TInlineRun run = RunTwoCompaniesInline();
    const std::string& error = run.Error;
    if (c.cutAnswer)
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    else
      EXPECT_EQ(error, c.error);
    // The server received three records but kept two, and the exporter counts just those two
    // companies.
    EXPECT_EQ(s.AddedRecords().size(), 3u);
    EXPECT_EQ(s.KeptRecords(), 2);
    EXPECT_EQ(run.Companies, 2);
    EXPECT_EQ(run.People, 0);
  }
}

// The service never answers the third AddRecord; Cancel pressed while it waits ends the export
// as cancelled within two seconds, with the two records the service kept counted.
TEST_F(SmartSearchExport, CancelDuringASilentAnswerEndsTheExportSoon) {
  // The third AddRecord gets no answer, so Cancel has to end the wait.
  ss.AddRecordStalls = {3};
  Start();
  // The press is tied to the moment the third record has arrived, that is, while the export waits
  // on the silent answer.
  testsupport::TCancelPress press([this] { return ss.AddedRecords().size() == 3; });
  keepGoing = [&](int) { return press.GoOn(); };
  const Outcome o = Run("company Acme\n  person Ann Lee\n  person Bob Ray\ncompany Beta\n");
  // The end time is taken as soon as Run returns, for ExpectCancelledSoon to compare with the
  // press.
  const auto end = std::chrono::steady_clock::now();
  press.ExpectCancelledSoon(o.Error, end);
  EXPECT_EQ(ss.AddedRecords().size(), 3u);
  EXPECT_EQ(ss.KeptRecords(), 2);
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 0);
}

// Accents, markup characters, quotes, a long résumé and empty fields, read back from the
// requests as they arrived with Python's xml.etree (the envelope, then the xmlData document in
// it): every field holds the text as typed.
TEST_F(SmartSearchExport, AwkwardValuesReadBackByPythonsXmlParserAsTyped) {
  using namespace awkward;
  // The empty fields between the bars leave the address without a second line, state, postal code
  // or country, which the script expects to be absent or empty.
  const std::string sketch = "company " + kCompany + "\n  Address: " + kStreet + " |  | " + kCity +
                             " |  |  | \n  person " + kFirstName + " " + kLastName + "\n    Title: " + kTitle +
                             "\n    Email: " + kEmail + "\n";
  const Outcome o = Run(sketch, [](TTovaContactTree& tree) {
    // Only people get the long ResumeText; companies are left as filled from the sketch.
    for (int i = 0; i < tree.Count(); ++i)
      if (!tree.GetContact(i)->IsCompany) tree.GetContact(i)->ExtendedFields.SetValue("ResumeText", LongNote());
  });
  EXPECT_EQ(o.Error, "");
  std::vector<std::string> bodies;
  // Bodies exactly as they arrived, restricted to AddRecord: one for the business and one for the
  // contact.
  for (const smartsearchtest::Call& c : ss.Calls())
    if (c.Operation == "AddRecord") bodies.push_back(c.Body);
  ASSERT_EQ(bodies.size(), 2u);
  // The script parses each SOAP envelope, finds xmlData with or without a namespace, parses its
  // text as a second document and compares the first record under Data with the typed values.
  ExpectBodiesReadBack(bodies, R"py(
import xml.etree.ElementTree as ET
def record(path):
    with open(path, "rb") as f:
        envelope = ET.fromstring(f.read())
    data = next(e for e in envelope.iter() if e.tag.endswith("}xmlData") or e.tag == "xmlData")
    document = ET.fromstring(data.text)
    return document.find("Data")[0]
business, contact = record(sys.argv[1]), record(sys.argv[2])
expect("Business tag", business.tag, "Business")
expect("BusinessName", business.findtext("BusinessName"), COMPANY)
expect("Address1", business.findtext("Address1"), STREET)
expect_empty("Address2", business.findtext("Address2"))
expect("City", business.findtext("City"), CITY)
expect("Contact tag", contact.tag, "Contact")
expect("FirstName", contact.findtext("FirstName"), FIRST)
expect_empty("MiddleName", contact.findtext("MiddleName"))
expect("LastName", contact.findtext("LastName"), LAST)
expect("Title", contact.findtext("Title"), TITLE)
expect("Email", contact.findtext("Email"), EMAIL)
expect("Contact's Address1", contact.findtext("Address1"), STREET)
expect("Contact's BusinessName", contact.findtext("BusinessName"), COMPANY)
expect("ResumeText", contact.findtext("ResumeText"), NOTE)
finish()
)py");
}

TEST_F(SmartSearchExport, ACancelEndsAfterTheCurrentRecord) {
  // Check 1 is answered yes and check 2 no, so two company records go out. The stop counts as no
  // error, and the person under the third company is never sent.
  keepGoing = [](int check) { return check < 2; };
  const Outcome o = Run("company Acme\ncompany Beta\ncompany Gamma\n  person Ann Lee\n");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 0);
  EXPECT_EQ(ss.AddedRecords().size(), 2u);
}

TEST_F(SmartSearchExport, ALoginRefusedAtTheStartSendsNoRecord) {
  Start();
  // Changed after Start, so the server keeps its own password and refuses the one the
  // configuration sends.
  config->P->Password = "wrong";
  const Outcome o = Run("company Acme\n");
  EXPECT_EQ(o.Error, "Login error: Invalid login");
  // The refusal comes before any record, so nothing is sent or counted.
  EXPECT_TRUE(ss.AddedRecords().empty());
  EXPECT_EQ(o.Companies + o.People, 0);
}

TEST_F(SmartSearchExport, ACodeListThatCannotLoadStopsTheStart) {
  // A list that answers with ERROR stops the export before any record; its text comes back as
  // "Error: try later", the same rewriting applied to an AddRecord reply.
  ss.Lists["BusinessStatus"] = "ERROR: try later";
  const Outcome o = Run("company Acme\n");
  EXPECT_EQ(o.Error, "Error: try later");
  EXPECT_TRUE(ss.AddedRecords().empty());
}

}  // namespace smartsearch_export_test
