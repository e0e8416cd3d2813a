// Target 31 against the xmlio stand-in: the import request, the reply check, the debug report
// and the failures. Contact trees are written in the sketch format of exporter/core/tests.

#include "exporter/targets/web/Exporter_PCRecruiterASP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "PcrAspStandIn.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/Tova_PCRASP.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/stallgate.h"
#include "WebTestBed.h"

namespace pcrasp_export_test {

namespace fs = std::filesystem;

// Resolves a name inside the pcrasp subfolder of the web test data.
std::string DataFile(const std::string& name) { return webtest::TestDataFile("pcrasp/" + name); }

void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(DataFile(name), text, webtest::TGoldenCompare::Visible);
}

// Holds one run's counters, its error message and error class name (such as "ETovaConnector" or
// "EAbort"), and every progress position reported.
struct TRun {
  int32_t Companies = -1;
  int32_t People = -1;
  std::string Error;
  std::string ErrorClass;
  std::vector<int32_t> Positions;
};

// Members are built in declaration order: no proxy, TZ set to UTC, and XDG_DATA_HOME pointed at a
// temporary folder (which must exist first because dataHome_ reads data.path()), so the debug
// report lands in that folder.
class PCRASPExport : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  ostest::ScopedEnv tz_{"TZ", "UTC"};
  ostest::TempDir data;
  ostest::ScopedEnv dataHome_{"XDG_DATA_HOME", data.path()};
  testsupport::TAdvancedSettings keys;
  pcrtest::TPcrAspStandIn s;
  std::unique_ptr<TPCRASPConfiguration> config;
  std::vector<std::string> notices;
  std::vector<std::string> questions;
  // The answer the yes/no hook gives to every question.
  bool answerYes = true;
  // 2024-03-05 14:07:09 UTC.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1709647629);
  // The continue query answers no from this query on (0: never).
  int stopAt = 0;
  const testsupport::TCancelPress* press = nullptr;  // Cancel, pressed from a thread of its own
  // When set, runs on the tree after the sketch is filled and before the adapter list is built,
  // for values a sketch cannot carry.
  std::function<void(TTovaContactTree&)> edit;

  // tzset makes the UTC setting take effect; the lists are reset and the service started before
  // the configuration points at its URL; the hooks record notices and questions instead of showing
  // them, and the clock is fixed at now.
  void SetUp() override {
    tzset();
    ResetPCRASPLists();
    s.Start();
    config = TPersistentConfiguration::Create<TPCRASPConfiguration>();
    config->URL->Value = s.SiteUrl();
    config->SelectedDatabase->Value = "Main";
    config->U->Value = "ann";
    config->P->Password = "Secret";
    config->P->Remember = true;
    config->BatchDescription->Value = "Spring batch";
    SetShowInformationHook([this](const std::string& m) { notices.push_back(m); });
    // Every question asked during these tests must carry the error icon.
    SetYesNoHook([this](const std::string&, const std::string& m, TQuestionIcon icon) {
      EXPECT_EQ(icon, TQuestionIcon::Error);
      questions.push_back(m);
      return answerYes;
    });
    SetTargetClock({[this] { return now; }, {}});
  }
  // Undoes each hook, the clock and the default time-outs, and resets the lists, so nothing
  // carries over into the next test.
  void TearDown() override {
    SetShowInformationHook(nullptr);
    SetYesNoHook(nullptr);
    SetTargetClock({});
    http::SetDefaultTimeouts(0, 0);
    ResetPCRASPLists();
    tzset();
  }

  // Like the Infusion runner, but it keeps the error class and calls RunCleanup after the counters
  // are read.
  TRun Run(const std::string& sketch) {
    TRun r;
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    if (edit) edit(tree);
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    auto* exporter = new TPCRecruiterASPExporter();
    TExporterPtr hold(exporter);
    exporter->TargetConfiguration = config.get();
    int asked = 0;
    // Answers no from the stopAt-th query on, or once Cancel is pressed; with stopAt 0 and no
    // press, it always answers yes.
    exporter->OnContinue = [&](TObject*, bool& goOn) { goOn = (stopAt == 0 || ++asked < stopAt) && !(press && press->Pressed()); };
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) { r.Positions.push_back(position); };
    exporter->SetAdapterList(list.Get());
    const webtest::TRunError error = webtest::RunExportAsWindow(*exporter);
    r.Error = error.Message;
    r.ErrorClass = error.ClassName;
    r.Companies = exporter->CompaniesExported;
    r.People = exporter->PeopleExported;
    exporter->RunCleanup();
    return r;
  }

  // Picks the import requests out of everything the service received, in order.
  std::vector<pcrtest::Request> Imports() const {
    std::vector<pcrtest::Request> out;
    for (const auto& q : s.Requests())
      if (q.Action == "import") out.push_back(q);
    return out;
  }
};

// edit gives Ann a note with CR LF, a tab and a lone LF, so the golden request shows how line
// breaks are written.
TEST_F(PCRASPExport, TheRequestOfAFixtureTreeMatchesTheGoldenFile) {
  edit = [](TTovaContactTree& tree) {
    for (int i = 0; i < tree.Count(); ++i)
      if (tree.GetContact(i)->GetFirstName() == "Ann")
        tree.GetContact(i)->EditExtra().Notes = "Line one\r\nLine two\tend\n";
  };
  const TRun r = Run(ostest::ReadFile(DataFile("tree.sketch")));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 2);
  EXPECT_EQ(r.People, 4);
  // Six positions for the six contacts counted, 2 companies and 4 people.
  EXPECT_EQ(r.Positions, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s.Actions(), (std::vector<std::string>{"getdatabases", "sqlquery", "import"}));
  const auto imports = Imports();
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].ContentType, "text/xml; charset=utf-8");
  EXPECT_EQ(imports[0].Database, "Main.pcr7");
  ExpectGolden("import.request", imports[0].Body);
  EXPECT_TRUE(notices.empty());
}

// Each case checks substrings of the import body that must and must not appear; for example, a
// 300-character description is sent as its first 255 characters, so the "ddde" join never appears.
TEST_F(PCRASPExport, TheShapeOfCompaniesPeopleAndValues) {
  const struct {
    const char* name;
    std::string sketch;
    std::string description;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"only people without a company",
       "person Ann Smith\nperson Bob Jones\n",
       "",
       {"<RECORDS>\r\n<COMPANY>\r\n<NAME>Individuals</NAME>\r\n<PEOPLE>\r\n<PERSON>\r\n<NAME>\r\n<FIRST>Ann</FIRST>"},
       {"<description>", "</COMPANY>\r\n<COMPANY>"}},
      {"a company without people", "company Solo\n", "x", {"<COMPANY>\r\n<NAME>Solo</NAME>\r\n</COMPANY>"},
       {"<PEOPLE>", "Individuals"}},
      {"a description of 300 characters", "company Solo\n", std::string(255, 'd') + std::string(45, 'e'),
       {"<description>" + std::string(255, 'd') + "</description>\r\n"},
       {"ddde"}},
      {"line breaks and blanks",
       "company Solo\n  Context: \"   \"\n  person Ann\n    Phone: 0 | 555-0100\n    Title: \"\t\"\n",
       "Spring",
       {"<PHONE>\r\n<BASE>555-0100</BASE>\r\n<TYPE>Main</TYPE>\r\n</PHONE>", "<description>Spring</description>"},
       {"<CONTEXT>", "<JOB_TITLE>", "<EXTENSION>"}},
      {"an export without contacts", "", "", {"</meta>\r\n<RECORDS></RECORDS>\r\n"}, {"<COMPANY>"}},
  };
  // A fresh service for each case keeps each case's import as the only one recorded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcrtest::TPcrAspStandIn fresh;
    fresh.Start();
    ResetPCRASPLists();
    config->URL->Value = fresh.SiteUrl();
    config->BatchDescription->Value = c.description;
    const TRun r = Run(c.sketch);
    EXPECT_EQ(r.Error, "");
    std::string body;
    for (const auto& q : fresh.Requests())
      if (q.Action == "import") body = q.Body;
    ASSERT_FALSE(body.empty());
    for (const std::string& p : c.present) EXPECT_NE(body.find(p), std::string::npos) << p << "\n" << body;
    for (const std::string& a : c.absent) EXPECT_EQ(body.find(a), std::string::npos) << a << "\n" << body;
  }
  // Phone kinds 0 to 7 map to their type texts; 0 and 7 both give "Main".
  for (int kind = 0; kind <= 7; ++kind)
    EXPECT_EQ(PCRPhoneTypeText(kind),
              (std::vector<std::string>{"Main", "Fax", "Cell", "Work", "Pager", "Voice Mail", "Home", "Main"})[kind]);
}

// CheckImportResponse finds the response block even after leading junk and in any letter case, and
// trims the code. Only code 0 succeeds, so "E0" fails. An error shows verbose if it isn't blank,
// else message, else "Code N". Entities and CDATA are decoded. A missing or blank code, an
// unclosed block, another root or an empty reply gives PCRMalformedResponse.
TEST_F(PCRASPExport, TheImportReplyIsReadFromItsResponseBlock) {
  const struct {
    const char* reply;
    const char* error;
  } cases[] = {
      {"<response><code>0</code></response>", "(no error)"},
      {"junk<Response>\r\n<Code> 0 </Code></Response>", "(no error)"},
      {"<response><code>E12</code></response>", "PC Recruiter Error: Code E12"},
      {"<response><code>E0</code></response>", "PC Recruiter Error: Code E0"},
      {"<response><code>-1</code><message>Refused</message></response>", "PC Recruiter Error: Refused"},
      {"<response><code>7</code><message>Short</message><verbose>Long text</verbose></response>",
       "PC Recruiter Error: Long text"},
      {"<response><code>7</code><message>Short</message><verbose> </verbose></response>",
       "PC Recruiter Error: Short"},
      {"<response><code>7</code><message></message><verbose></verbose></response>", "PC Recruiter Error: Code 7"},
      // The reply is XML: its text is shown as the service meant it.
      {"<response><code>7</code><verbose>Import failed &amp; stopped</verbose></response>",
       "PC Recruiter Error: Import failed & stopped"},
      {"<response><code>7</code><message>&lt;NAME&gt; is &quot;required&quot; &#233;</message></response>",
       "PC Recruiter Error: <NAME> is \"required\" \xE9"},
      {"<response><code>7</code><verbose><![CDATA[a & b]]></verbose></response>", "PC Recruiter Error: a & b"},
      {"<response><message>no code</message></response>", PCRMalformedResponse},
      {"<response><code> </code></response>", PCRMalformedResponse},
      {"<response><code>0</code>", PCRMalformedResponse},
      {"<records/>", PCRMalformedResponse},
      {"", PCRMalformedResponse},
  };
  // RaisedText gives the text of what the call raised, or "(no error)" when it raised nothing, as
  // the success rows show.
  for (const auto& c : cases)
    EXPECT_EQ(webtest::RaisedText([&] { TPCRecruiterASPExporter::CheckImportResponse(c.reply); }), c.error) << c.reply;
}

// Each case makes the single import fail: the run must end with an ETovaConnector error, count
// nothing, and send the import exactly once; the short time-outs let the stall case end.
TEST_F(PCRASPExport, FailuresEndTheExportWithTheirMessageAndNothingCounted) {
  http::SetDefaultTimeouts(2000, 1500);
  const struct {
    const char* name;
    std::function<void(pcrtest::TPcrAspStandIn&)> setup;
    const char* error;  // "" any non-empty text
  } cases[] = {
      {"code 7", [](pcrtest::TPcrAspStandIn& f) { f.ImportReply = f.Reply("7", "Import refused", "", ""); },
       "PC Recruiter Error: Import refused"},
      {"code 7 with an ampersand",
       [](pcrtest::TPcrAspStandIn& f) { f.ImportReply = f.Reply("7", "", "Import failed & stopped", ""); },
       "PC Recruiter Error: Import failed & stopped"},
      {"no response block", [](pcrtest::TPcrAspStandIn& f) { f.ImportReply = "<html>Service down</html>"; },
       PCRMalformedResponse},
      {"status 500",
       [](pcrtest::TPcrAspStandIn& f) {
         f.ImportStatus = 500;
         f.ImportReply = "oops";
       },
       "HTTP/1.1 500 Internal Server Error"},
      {"stall", [](pcrtest::TPcrAspStandIn& f) { f.StallImport = true; }, ""},
      {"cut", [](pcrtest::TPcrAspStandIn& f) { f.CutImportAfter = 10; }, ""},
      // The import is the third request (after the database list and the login probe).
      {"an HTML page with 500",
       [](pcrtest::TPcrAspStandIn& f) {
         f.ImportStatus = 500;
         f.ImportReply = "<html><head><title>Runtime Error</title></head><body><h1>Server Error</h1></body></html>";
       },
       "HTTP/1.1 500 Internal Server Error"},
      {"an HTML page with 200",
       [](pcrtest::TPcrAspStandIn& f) {
         f.ImportReply = "<html><head><title>Sign in</title></head><body><form>PCRecruiter login</form></body></html>";
       },
       PCRMalformedResponse},
      {"cut after the head", [](pcrtest::TPcrAspStandIn& f) { f.CutImportAfter = 0; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pcrtest::TPcrAspStandIn fresh;
    c.setup(fresh);
    fresh.Start();
    ResetPCRASPLists();
    config->URL->Value = fresh.SiteUrl();
    const TRun r = Run("company Acme\n  person Ann\nperson Bob\n");
    // An empty expected text accepts any non-empty error, but it must not name PC Recruiter, which
    // keeps transport failures apart from service replies.
    if (*c.error) {
      EXPECT_EQ(r.Error, c.error);
    } else {
      EXPECT_NE(r.Error, "");
      EXPECT_EQ(r.Error.find("PC Recruiter"), std::string::npos) << r.Error;
    }
    EXPECT_EQ(r.ErrorClass, "ETovaConnector");
    EXPECT_EQ(r.Companies, 0);
    EXPECT_EQ(r.People, 0);
    EXPECT_EQ(fresh.CountOf("import"), 1);
  }
}

// For each stop from 1 to 4, cancelling sends no import and counts nothing; the positions stop at
// min(stop, 3) for three contacts, and since stop 4 also sends nothing, a query must come after
// the last contact and before the import.
TEST_F(PCRASPExport, ACancelSendsNothingAndCountsNothing) {
  for (int stop : {1, 2, 3, 4}) {
    SCOPED_TRACE(stop);
    pcrtest::TPcrAspStandIn fresh;
    fresh.Start();
    ResetPCRASPLists();
    config->URL->Value = fresh.SiteUrl();
    stopAt = stop;
    const TRun r = Run("company Acme\n  person Ann\nperson Bob\n");
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(fresh.CountOf("import"), 0);
    EXPECT_EQ(r.Companies, 0);
    EXPECT_EQ(r.People, 0);
    EXPECT_EQ(r.Positions.size(), static_cast<size_t>(std::min(stop, 3)));
  }
}

// Checks, in turn, an address the target rejects, a wrong password, which fails before any
// progress is reported, and an unknown database; the service counts over the whole test, so the
// last two good runs add two imports but leave the probe count at 2.
TEST_F(PCRASPExport, BeginExportChecksTheAddressAndTheLogin) {
  config->URL->Value = "https://host.example/pcrbin/";
  TRun r = Run("company Acme\n");
  EXPECT_EQ(r.Error, "Error exporting to PCRecruiter ASP:\r\nInvalid URL: https://host.example/pcrbin/");
  config->URL->Value = s.SiteUrl();
  config->P->Password = "wrong";
  r = Run("company Acme\n");
  EXPECT_EQ(r.Error, "An error occurred while logging in:\r\nCode: 7 - Login failed\r\nUser ann cannot log in to Main.pcr7");
  EXPECT_TRUE(r.Positions.empty());
  EXPECT_EQ(r.Companies, 0);
  EXPECT_EQ(r.People, 0);
  config->P->Password = "Secret";
  config->SelectedDatabase->Value = "Payroll";
  r = Run("company Acme\n");
  EXPECT_EQ(r.Error, "Invalid database name: Payroll");
  EXPECT_EQ(s.CountOf("import"), 0);
  // A login checked once is not checked again by the next export.
  config->SelectedDatabase->Value = "Main";
  Run("company Acme\n");
  Run("company Acme\n");
  EXPECT_EQ(s.CountOf("sqlquery"), 2);
  EXPECT_EQ(s.CountOf("import"), 2);
}

// With debug logging on, one notice names the report folder, and the folder holds exactly three
// files sharing one prefix built from the fixed clock; the header masks the password while the
// request sent still carries it.
TEST_F(PCRASPExport, TheDebugReportKeepsTheThreeFilesUnderOnePrefixWithoutThePassword) {
  keys.Values["PCRecruiterASP.Debug.Logging"] = "1";
  const TRun r = Run("company Acme\n  person Ann\n");
  EXPECT_EQ(r.Error, "");
  const std::string folder = data.path() + "/Velmora Technologies/XELT_PCRecruiterASPDebugLog/";
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(folder), std::string::npos) << notices[0];
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"KV2PCR_2024-3-5_1479_body.xml", "KV2PCR_2024-3-5_1479_header.xml",
                                             "KV2PCR_2024-3-5_1479_response.xml"}));
  const std::string header = ostest::ReadFile(folder + "KV2PCR_2024-3-5_1479_header.xml");
  EXPECT_EQ(header.find("Secret"), std::string::npos);
  EXPECT_NE(header.find("<pass>***not shown***</pass>\r\n"), std::string::npos) << header;
  const auto imports = Imports();
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].Pass, "Secret");
  // The header and body files are the request, but for the password.
  std::string request = imports[0].Body;
  const std::string real = "<pass>Secret</pass>";
  // Masking the request's pass element the same way makes the header file plus the body file equal
  // to it.
  request.replace(request.find(real), real.size(), "<pass>***not shown***</pass>");
  EXPECT_EQ(header + ostest::ReadFile(folder + "KV2PCR_2024-3-5_1479_body.xml"), request);
  EXPECT_EQ(ostest::ReadFile(folder + "KV2PCR_2024-3-5_1479_response.xml").rfind("<response><code>0</code>", 0), 0u);
  EXPECT_TRUE(questions.empty());
}

// A file stands where the vendor folder would go, so the report folder cannot be made; answering
// no aborts before any request is sent, and answering yes runs the export without a report or a
// notice.
TEST_F(PCRASPExport, AReportFolderThatCannotBeMadeIsAskedAbout) {
  keys.Values["PCRecruiterASP.Debug.Logging"] = "1";
  // A file where the vendor folder should be.
  ostest::WriteFile(data.path() + "/Velmora Technologies", "not a folder");
  answerYes = false;
  TRun r = Run("company Acme\n");
  EXPECT_EQ(r.ErrorClass, "EAbort");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].rfind("Debug report for PCR ASP is enabled in XELT advanced config, but there was an error "
                               "while creating the directory:\r\n\r\nDirectory: " +
                                   data.path() + "/Velmora Technologies/XELT_PCRecruiterASPDebugLog/\r\nError: ",
                               0),
            0u)
      << questions[0];
  EXPECT_NE(questions[0].find("\r\n\r\nProceed with export anyway, without the report?"), std::string::npos);
  EXPECT_EQ(s.CountOf("getdatabases"), 0);
  answerYes = true;
  r = Run("company Acme\n");
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 1);
  EXPECT_TRUE(notices.empty());
}

// Contacts with accents, markup characters, quotes, a long note and empty fields, a password
// and a description with accents: the request read back by Python's xml.etree from the bytes
// the service received (taken as UTF-8, as the content type says, with strict errors) holds
// every value as it was, where the import maps it.
TEST_F(PCRASPExport, AwkwardContactsReadBackByPythonsXmlParserAsTheTextSent) {
  // The account and the configuration get the same awkward password, so the login succeeds and the
  // script can check how it was escaped.
  s.Accounts["Main.pcr7"]["ann"] = "p&w <\xE9t\xE9> \"1\"";
  config->P->Password = "p&w <\xE9t\xE9> \"1\"";
  config->BatchDescription->Value = "Fr\xFChjahr & <Q2>";
  edit = awkward::AddNotes;
  const TRun r = Run(awkward::kSketch);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 1);  // "Individuals" is no company of the export
  EXPECT_EQ(r.People, 3);
  const auto imports = Imports();
  ASSERT_EQ(imports.size(), 1u);
  ostest::TempDir dir;
  // The body is stored as it was received and handed to the script as its single argument.
  ostest::WriteFile(dir / "import", imports[0].Body);
  awkward::ExpectReadBack(dir.path(), R"py(
import sys, xml.etree.ElementTree as ET
with open(sys.argv[1], "rb") as f:
    text = f.read().decode("utf-8", errors="strict")
head, end, body = text.partition("</meta>\r\n")
meta, records = ET.fromstring(head + end), ET.fromstring(body)
expect("pass", leaf(meta, "auth/pass"), "p&w <\u00e9t\u00e9> \"1\"")
expect("description", leaf(meta, "content/description"), "Fr\u00fchjahr & <Q2>")
company, individuals = records.findall("COMPANY")
expect("company", leaf(company, "NAME"), TREE_COMPANY)
expect("company e-mails", [e.text for e in company.findall("EMAIL")], [COMPANY_SITE, "info@zoe.example"])
expect("company address", [leaf(company, "ADDRESS/" + n) for n in ("LINE1", "LINE2", "CITY", "STATE", "ZIP", "COUNTRY")],
      [COMPANY_LINE1, None, COMPANY_CITY, "NRW", "50667", "Deutschland"])
expect("company phone", [leaf(company, "PHONE/" + n) for n in ("BASE", "EXTENSION", "TYPE")], ["+49 30 1234", None, "Main"])
expect("company site", leaf(company, "WEBSITE"), COMPANY_SITE)
expect("company notes", leaf(company, "NOTES"), TREE_NOTE)
zoe, ann = company.findall("PEOPLE/PERSON")
expect("name", (leaf(zoe, "NAME/FIRST"), leaf(zoe, "NAME/LAST")), (FIRST, LAST))
expect("title", leaf(zoe, "JOB_TITLE"), TREE_TITLE)
expect("biography", leaf(zoe, "BIOGRAPHY"), BIOGRAPHY)
expect("site", leaf(zoe, "WEBSITE"), ZOE_SITE)
expect("notes", leaf(zoe, "NOTES"), TREE_NOTE)
expect("empty fields", [e.tag for e in ann.iter()], ["PERSON", "NAME", "FIRST"])
expect("individuals", leaf(individuals, "NAME"), "Individuals")
lone = individuals.find("PEOPLE/PERSON")
expect("lone", (leaf(lone, "NAME/FIRST"), leaf(lone, "NAME/LAST"), leaf(lone, "WEBSITE")), (LONE_FIRST, LONE_LAST, LONE_SITE))
finish()
)py", {dir / "import"}, "the request is read back with xml.etree");
}

// An import the service never answers: Cancel, pressed once the request is held, ends the
// run as cancelled within two seconds (the idle time-out is 120 s), nothing counted.
TEST_F(PCRASPExport, CancelDuringAnImportTheServiceNeverAnswersEndsTheRunAtOnce) {
  // This service never answers the import; the cancel press is tied to its Stall signal, so it
  // fires only once the request is held.
  pcrtest::TPcrAspStandIn silent;
  silent.StallImport = true;
  silent.Start();
  ResetPCRASPLists();
  config->URL->Value = silent.SiteUrl();
  testsupport::TCancelPress user(silent.Stall);
  press = &user;
  const TRun r = Run("company Acme\n  person Ann\nperson Bob\n");
  // The end time is taken right after Run returns, and the single import shows the request was
  // sent once before the cancel.
  user.ExpectCancelledSoon(r.Error, std::chrono::steady_clock::now());
  EXPECT_EQ(silent.CountOf("import"), 1);
  EXPECT_EQ(r.Companies, 0);
  EXPECT_EQ(r.People, 0);
}

}  // namespace pcrasp_export_test
