// The WinSearch ASP exporter against the file-import stand-in over TLS: the batches it cuts,
// their names and text (against golden files), the sign-in, the replies, and what a failure
// leaves.
#include "exporter/targets/recruiting/Exporter_WinSearchASP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WinSearchASPStandIn.h"
#include "exporter/targets/web/tests/AwkwardContacts.h"
#include "components/base/codecs/zanEncoding.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/crm/tests/CrmRecruitingExportRun.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/servedrun.h"
#include "testing/support/soapmock.h"
#include "testing/support/stallgate.h"

namespace winsearchasp_export_test {

namespace fs = std::filesystem;
using winsearchasptest::TWinSearchASPStandIn;

// 2024-03-05 14:07:09 UTC, read in the zone UTC.
constexpr std::time_t kFixedTime = 1709647629;
// The batch stamp kFixedTime gives in UTC, in the month-day-year-hhmmss form FormatBatchTimestamp
// writes.
const char* const kStamp = "03-05-2024-140709";

// Golden files come from VELMORA_TEST_DATA when it is set, else from a relative "data" folder.
fs::path GoldenPath(const std::string& name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return (dir ? fs::path(dir) : fs::path("data")) / "winsearchasp" / name;
}

// The text equals the golden file (VELMORA_REGENERATE writes it instead).
void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string path = GoldenPath(name).string();
  // When regenerating, the file is written first, so the comparison after it always passes.
  if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(path, text);
  EXPECT_EQ(text, ostest::ReadFile(path)) << name;
}

// The lines of a batch, without their CR LF ends (each line must have one).
std::vector<std::string> LinesOf(const std::string& Batch) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // An empty batch gives no lines; text after the last CR LF is reported as a failure and dropped.
  while (at < Batch.size()) {
    const std::size_t end = Batch.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << Batch.substr(at);
      break;
    }
    lines.push_back(Batch.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

using Outcome = crmrecruitingrun::TExportOutcome;

class WinSearchASPExport : public ::testing::Test {
protected:
  ostest::ScopedEnv http_{"http_proxy", nullptr};
  ostest::ScopedEnv https_{"https_proxy", nullptr};
  ostest::ScopedEnv all_{"all_proxy", nullptr};
  // With TZ at UTC, batch names carry kStamp.
  ostest::ScopedEnv tz_{"TZ", "UTC"};
  ostest::TempDir dir;
  testsupport::TestCertificates certs = testsupport::WriteTestCertificates(dir.path());
  // Kept so TearDown can put the process-wide CA bundle back.
  std::string previousCa = http::GetCaBundle();
  // Advanced settings the exporter reads: the service namespace and, once a server starts, the URL
  // override.
  testsupport::TAdvancedSettings keys;
  TWinSearchASPStandIn ws;
  std::unique_ptr<TWinSearchASPExportConfiguration> config =
      TPersistentConfiguration::Create<TWinSearchASPExportConfiguration>();
  // Lets Start run once; StartOwn and the sign-in cases set it after starting a server of their
  // own.
  bool started = false;
  const testsupport::TCancelPress* press = nullptr;  // Cancel, pressed from a thread of its own

  // tzset makes the C library re-read TZ. The target clock is pinned to kFixedTime so batch names
  // are known in advance. A fresh user each time avoids reusing a connection cached by user name
  // from another test.
  void SetUp() override {
    tzset();
    http::SetCaBundle(certs.CaFile);
    SetTargetClock({[] { return std::chrono::system_clock::from_time_t(kFixedTime); }, {}});
    const std::string user = winsearchasptest::FreshUser();
    ws.HTTPUser = "WINSEARCHASP\\" + user;
    config->U->Value = user;
    config->P->Password = ws.Password;
    keys.Values[WinSearchASPServiceNamespaceKey] = winsearchasptest::kNamespace;
  }
  // Undoes SetUp's process-wide settings and the time-outs a test may lower, then re-reads TZ
  // after the scoped variables are restored.
  void TearDown() override {
    SetTargetClock({});
    http::SetCaBundle(previousCa);
    http::SetDefaultTimeouts(0, 0);
    tzset();
  }

  void Start() {
    if (started) return;
    started = true;
    ws.StartTls(certs.CertFile, certs.KeyFile);
    keys.Values["WinSearchASP.Overrides.URL"] = ws.Url();
  }

  // Points the export at a stand-in of its own, under a new account (the connection of the
  // last account points at the last server); its answers are set before.
  void StartOwn(TWinSearchASPStandIn& server) {
    // A new user name avoids the cached connection, which still points at the previous server.
    const std::string user = winsearchasptest::FreshUser();
    server.HTTPUser = "WINSEARCHASP\\" + user;
    server.StartTls(certs.CertFile, certs.KeyFile);
    keys.Values["WinSearchASP.Overrides.URL"] = server.Url();
    started = true;
    config->U->Value = user;
  }

  Outcome Run(TTovaContactTree& tree) {
    Start();
    TExporterPtr exporter(new TWinSearchASPExporter());
    // The run goes on until a Cancel press is registered; with no press it never stops early.
    exporter->OnContinue = [this](TObject*, bool& go) { go = !(press && press->Pressed()); };
    Outcome o;
    crmrecruitingrun::RunTreeExport(*exporter, config.get(), tree, o);
    return o;
  }

  Outcome Run(const std::string& sketch, const std::function<void(TTovaContactTree&)>& adjust = {}) {
    RegisterTovaContactFields();
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    if (adjust) adjust(tree);
    return Run(tree);
  }

  // Data lines (all lines but the header) of each batch sent.
  std::vector<int> DataLineCounts() const {
    std::vector<int> counts;
    // One line of each batch is its header, so it is left out of the count.
    for (const auto& call : ws.Submitted()) counts.push_back(static_cast<int>(LinesOf(call.File).size()) - 1);
    return counts;
  }
};

// Makes "person P1 Doe" to "person P<Count> Doe"; with an indent they become people of the company
// sketched just before.
std::string People(int Count, const std::string& Indent = "") {
  std::string sketch;
  for (int i = 1; i <= Count; ++i) sketch += Indent + "person P" + std::to_string(i) + " Doe\n";
  return sketch;
}

// An empty export still sets up the connection: exactly one Ping goes out, it is the first call,
// and no batch is submitted.
TEST_F(WinSearchASPExport, NoContactsStillConnectsAndPingsButSendsNothing) {
  const Outcome o = Run("");
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(ws.CountOf("Ping"), 1);
  EXPECT_EQ(ws.CountOf("SubmitFile"), 0);
  ASSERT_FALSE(ws.Calls().empty());
  EXPECT_EQ(ws.Calls()[0].SoapAction, std::string(winsearchasptest::kNamespace) + "Ping");
}

// The ping of a new connection waits for the service on a worker, as the export run starts it,
// while the main thread answers another thread's calls; once the service answers, the batch
// goes out as always.
TEST_F(WinSearchASPExport, ThePingWaitsOnAWorkerWhileTheMainThreadServes) {
  ws.HoldOn = "Ping";
  Start();
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill("person Ann Smith\n", tree);
  TExporterPtr exporter(new TWinSearchASPExporter());
  exporter->TargetConfiguration = config.get();
  exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
  // RunBeginExport may be run on a worker only because the exporter reports it can begin threaded.
  ASSERT_TRUE(exporter->CanBeginThreaded());
  // Begins the export on a worker. The wait ends once the Ping is held, and Open then releases it;
  // the helper records whether the main thread went on serving meanwhile.
  const testsupport::TServedRun run = testsupport::RunWhileTheMainThreadServes(
      [&] { exporter->RunBeginExport(); }, [&] { return ws.Stall.WaitHeld(1, std::chrono::milliseconds(0)); },
      [&] { ws.Stall.Open(); });
  testsupport::ExpectServedWhileWaiting(run);
  ASSERT_EQ(run.Error, "");
  // The remaining stages run in order on the calling thread: export, then cleanup.
  exporter->RunExportStage();
  exporter->RunCleanup();
  EXPECT_EQ(exporter->PeopleExported, 1);
  EXPECT_EQ(ws.CountOf("Ping"), 1);
  const std::vector<winsearchasptest::Call> sent = ws.Submitted();
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<std::string> lines = LinesOf(sent[0].File);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("Ann"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("Smith"), std::string::npos) << lines[1];
}

// A user name with a backslash is sent as is; otherwise it gets the "WINSEARCHASP\" domain. Each
// case also offers one sign-in scheme (Basic or Digest) and checks the request carries the name in
// that scheme's form.
TEST_F(WinSearchASPExport, TheUserNameGoesWithTheDomainUnlessItNamesOneBySchemeTheServerAsks) {
  struct Case {
    std::string user;
    std::string httpUser;
    int methods;
    const char* scheme;
  };
  // Each case adds its own letter to one fresh name, so each case gets a new connection.
  const std::string fresh = winsearchasptest::FreshUser();
  const Case cases[] = {
      {"ACME\\" + fresh + "a", "ACME\\" + fresh + "a", testsupport::kBasicSignIn, "Basic "},
      {fresh + "b", "WINSEARCHASP\\" + fresh + "b", testsupport::kBasicSignIn, "Basic "},
      {"ACME\\" + fresh + "c", "ACME\\" + fresh + "c", testsupport::kDigestSignIn, "Digest "},
      {fresh + "d", "WINSEARCHASP\\" + fresh + "d", testsupport::kDigestSignIn, "Digest "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    TWinSearchASPStandIn server;
    server.HTTPUser = c.httpUser;
    server.SignInMethods = c.methods;
    server.StartTls(certs.CertFile, certs.KeyFile);
    keys.Values["WinSearchASP.Overrides.URL"] = server.Url();
    started = true;
    config->U->Value = c.user;
    const Outcome o = Run("person Ann Smith\n");
    EXPECT_EQ(o.Error, "");
    EXPECT_EQ(server.CountOf("Ping"), 1);
    EXPECT_EQ(server.CountOf("SubmitFile"), 1);
    bool signedIn = false;
    for (const auto& r : server.Recorded()) {
      const std::string auth = r.Header("Authorization");
      // Requests without credentials of this scheme, such as an unauthenticated first attempt, are
      // skipped.
      if (auth.rfind(c.scheme, 0) != 0) continue;
      signedIn = true;
      if (c.methods == testsupport::kBasicSignIn) {
        std::string decoded;
        // The Basic value follows its 6-character "Basic " prefix and decodes to "user:password".
        ASSERT_TRUE(Base64DecodeString(auth.substr(6), decoded));
        EXPECT_EQ(decoded, c.httpUser + ":" + server.Password);
      } else {
        // A quoted string, its backslash escaped.
        std::string quoted;
        // In Digest the user name is a quoted string, so the domain's backslash must appear
        // doubled.
        for (const char ch : c.httpUser) quoted += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        EXPECT_NE(auth.find("username=\"" + quoted + "\""), std::string::npos) << auth;
      }
    }
    EXPECT_TRUE(signedIn);
  }
}

// The cache ignores letter case in user names but matches passwords exactly. A password in the
// wrong case makes a new connection attempt that throws and leaves the cached one in place. One
// Ping in all shows the second lookup did not reconnect.
TEST_F(WinSearchASPExport, ConnectionsAreCachedByUserWithoutLetterCaseAndByExactPassword) {
  Start();
  const std::string user = config->U->Value;
  TWinSearchASPConnection* a = GetWinSearchASPConnection(user, ws.Password);
  EXPECT_EQ(GetWinSearchASPConnection(UpperCase(user), ws.Password), a);
  EXPECT_EQ(ws.CountOf("Ping"), 1);
  EXPECT_THROW(GetWinSearchASPConnection(user, UpperCase(ws.Password)), Exception);
  EXPECT_EQ(GetWinSearchASPConnection(user, ws.Password), a);
  EXPECT_EQ(a->HTTPUserName(), "WINSEARCHASP\\" + user);
  // 524288 bytes (512 × 1024) per batch, and 1048576 (1024 × 1024) per single post.
  EXPECT_EQ(a->MaxBatchBytes, 524288);
  EXPECT_EQ(a->MaxSinglePostBytes, 1048576);
}

// 2500 people fill batches of 1001 data lines: 1001, 1001 and 498. Each name is the description,
// "-" and the stamp, plus "-2", "-3" from the second batch on, all within 32 characters. "Velmora
// Import-" (15) and the 17-character stamp already make 32, and a 32-character description leaves
// room for nothing.
TEST_F(WinSearchASPExport, PeopleWithoutCompaniesGoInBatchesOf1001LinesNamedByDescriptionAndStamp) {
  struct Case {
    std::string description;
    std::vector<std::string> names;
  };
  const std::string stamp = kStamp;
  const std::string exact32 = "Thirty-two characters exactly!!!";
  ASSERT_EQ(exact32.size(), 32u);
  const Case cases[] = {
      // The default description and the stamp already fill the 32 characters: no room for the number.
      {"", {"Velmora Import-" + stamp, "Velmora Import-" + stamp, "Velmora Import-" + stamp}},
      {"Job", {"Job-" + stamp, "Job-" + stamp + "-2", "Job-" + stamp + "-3"}},
      {exact32, {exact32, exact32, exact32}},
  };
  const std::string sketch = People(2500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    TWinSearchASPStandIn server;
    // A server per case, so each case's submissions are counted on their own.
    StartOwn(server);
    config->BatchDescription->Value = c.description;
    const Outcome o = Run(sketch);
    EXPECT_EQ(o.Error, "");
    EXPECT_EQ(o.People, 2500);
    const auto sent = server.Submitted();
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<int> expectedLines = {1001, 1001, 498};
    int person = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].Description, c.names[i]);
      ASSERT_TRUE(sent[i].Decoded);
      const std::vector<std::string> lines = LinesOf(sent[i].File);
      ASSERT_EQ(static_cast<int>(lines.size()) - 1, expectedLines[i]);
      EXPECT_EQ(lines[0], TWinSearchASPExporter::BuildHeaderLine());
      for (std::size_t l = 1; l < lines.size(); ++l)
        ASSERT_EQ(lines[l].rfind(",,,P" + std::to_string(++person) + ",,Doe,", 0), 0u) << lines[l];
    }
    EXPECT_EQ(person, 2500);
  }
}

// First and its 998 people take 999 lines. Second with its 3 people would need 4 more and pass
// 1001, so it opens the second batch.
TEST_F(WinSearchASPExport, ACompanyThatWouldPassTheLineLimitStartsTheNextBatch) {
  const Outcome o = Run("company First\n" + People(998, "  ") + "company Second\n" + People(3, "  "));
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 2);
  EXPECT_EQ(o.People, 1001);
  EXPECT_EQ(DataLineCounts(), (std::vector<int>{999, 4}));
  const auto sent = ws.Submitted();
  ASSERT_EQ(sent.size(), 2u);
  const std::vector<std::string> second = LinesOf(sent[1].File);
  // A company row has an empty first column and then its company number.
  EXPECT_EQ(second[1].substr(0, 3), ",2,");  // the company row with its number
  // Person rows begin with the number of their company.
  EXPECT_EQ(second[2].substr(0, 3), "2,,");  // its first person
}

// Beta's row is the last to fit in the first batch, so it is repeated once at the head of the
// second batch, ahead of its three people.
TEST_F(WinSearchASPExport, ACompanyRowEndingABatchIsRepeatedOnceBeforeItsPeopleInTheNext) {
  const std::string sketch =
      "company Long Notes Inc\n  Notes: " + std::string(400, 'n') + "\ncompany Beta\n" + People(3, "  ");
  // The row lengths, to set the size limit just below the first two rows.
  RegisterTovaContactFields();
  TTovaContactTree tree;
  contactsketch::Fill(sketch, tree);
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  IXELT1Adapter_ContactRef first, second;
  list->Item(0, first);
  list->Item(1, second);
  // The rows are built on a separate exporter only to measure their text length.
  TWinSearchASPExporter probe;
  probe.AddContactRow(first.Get(), nullptr, -1, 1, true);
  probe.AddContactRow(second.Get(), nullptr, -4, 2, true);
  const std::string header = TWinSearchASPExporter::BuildHeaderLine();
  Start();
  // The lookup uses Run's credentials, so it returns the same cached connection the export will
  // use, and the lowered limit takes effect.
  TWinSearchASPConnection* connection = GetWinSearchASPConnection(config->U->Value, config->P->Password);
  // The limit is one byte below the header plus the first two rows, so neither batch can hold
  // Beta's row together with a person of Beta.
  connection->MaxBatchBytes =
      static_cast<int32_t>(header.size() + probe.Rows[0].Text.size() + probe.Rows[1].Text.size() - 1);

  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  const auto sent = ws.Submitted();
  ASSERT_EQ(sent.size(), 2u);
  const std::vector<std::string> one = LinesOf(sent[0].File), two = LinesOf(sent[1].File);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[2], probe.Rows[1].Text);
  ASSERT_EQ(two.size(), 5u);
  EXPECT_EQ(two[0], header);
  EXPECT_EQ(two[1], probe.Rows[1].Text);  // once, for all three people
  for (int i = 2; i < 5; ++i) EXPECT_EQ(two[i].substr(0, 7), "2,,,P" + std::to_string(i - 1) + ",") << two[i];
  // The connection stays in the cache after this test, so its limit goes back to the default.
  connection->MaxBatchBytes = 524288;
}

// Any letter case of "OK" accepts a batch. Any other reply stops the export with "Winsearch ASP
// error: " and the reply; " OK " with blanks is refused, since it is not trimmed. Only people of
// accepted batches are counted: a refusal at batch 2 leaves 1001.
TEST_F(WinSearchASPExport, TheReplyDecidesBatchByBatch) {
  struct Case {
    std::map<int, std::string> replies;
    std::string error;
    int sent;
    int people;  // those of the batches taken
  };
  const Case cases[] = {
      {{{1, "ok"}, {2, "Ok"}, {3, "OK"}}, "", 3, 2500},
      {{{2, "Error: bad file"}}, "Winsearch ASP error:  Error: bad file", 2, 1001},
      {{{1, " OK "}}, "Winsearch ASP error:   OK ", 1, 0},
  };
  const std::string sketch = People(2500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    TWinSearchASPStandIn server;
    server.Replies = c.replies;
    StartOwn(server);
    const Outcome o = Run(sketch);
    EXPECT_EQ(o.Error, c.error);
    EXPECT_EQ(server.CountOf("SubmitFile"), c.sent);
    EXPECT_EQ(o.People, c.people);
  }
}

TEST_F(WinSearchASPExport, TheBatchTextMatchesItsGoldenFile) {
  const Outcome o = Run(
      "company Acme, Inc.\n"
      "  SIC: 3599\n"
      "  Website: www.acme.example\n"
      "  SourceURL: http://source.example/acme\n"
      "  Address: 1 Main St | Suite 2 | Springfield | IL | 62701 | USA\n"
      "  Phone: 0 | 555-0100\n"
      "  Phone: 1 | 555-0101\n"
      "  person Ann Smith\n"
      "    NamePrefix: Dr.\n"
      "    MiddleName: Q\n"
      "    Title: Chief \"Fixer\"\n"
      "    Department: R&D\n"
      "    Email: ann@acme.example\n"
      "    Email: ann2@acme.example\n"
      "    Email: ann3@acme.example\n"
      "    Email: ann4@acme.example\n"
      "    Phone: 0 | 555-0110 x12\n"
      "    Phone: 0 | 555-0111\n"
      "    Phone: 2 | 555-0112\n"
      "    Phone: 3 | 555-0113\n"
      "    Phone: 6 | 555-0114\n"
      "    Phone: 4 | 555-0115\n"
      "  person Bob Jones\n"
      "    Website: bob.example\n"
      "    Address: 9 Elm Rd |  | Shelbyville | IL | 62565 | USA\n"
      "    Phone: 5 | 555-0120\n"
      "person Cara Lee\n"
      "  CompanyName: Lee, Lee & Lee\n"
      "  Biography: Runs \"the\" firm\n",
      [](TTovaContactTree& tree) {
        // Notes with line breaks and TABs, set past the sketch's trimming.
        tree.Roots[0]->EditExtra().Notes = "First line\r\n\tsecond\tline  \n";
        // The notes are set after the sketch is filled so that their blanks, TABs and line breaks
        // reach the exporter untouched.
        tree.Roots[0]->Children[0]->EditExtra().Notes = "\t Note one\r\rNote two ";
      });
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 3);
  const auto sent = ws.Submitted();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_TRUE(sent[0].Decoded);
  ExpectGolden("batch.csv", sent[0].File);
}

TEST_F(WinSearchASPExport, AServerThatNeverAnswersEndsTheExportWithinTheTimeOut) {
  ws.StallOn = "SubmitFile";
  http::SetDefaultTimeouts(5000, 1500);
  const auto before = std::chrono::steady_clock::now();
  const Outcome o = Run("person Ann Smith\n");
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_NE(o.Error, "");
  EXPECT_LT(took, std::chrono::seconds(20));
  // The error text must not carry the password.
  EXPECT_EQ(o.Error.find(ws.Password), std::string::npos) << o.Error;
}

TEST_F(WinSearchASPExport, APlainHttpOverrideIsRefusedBeforeAnyRequest) {
  Start();
  std::string url = ws.Url();
  // The first five characters "https" become "http"; the blanks around the URL are trimmed before
  // the check.
  url.replace(0, 5, "http");
  keys.Values["WinSearchASP.Overrides.URL"] = "  " + url + " ";
  const Outcome o = Run("person Ann Smith\n");
  EXPECT_EQ(o.Error,
            "The WinSearch ASP address in the advanced setting \"WinSearchASP.Overrides.URL\" does not begin with "
            "\"https://\": the account's password is never sent over plain http.");
  EXPECT_TRUE(ws.Recorded().empty());
}

TEST_F(WinSearchASPExport, ARefusedLoginFailsTheExportWithoutThePassword) {
  Start();
  config->P->Password = "wrong-" + ws.Password;
  const Outcome o = Run("person Ann Smith\n");
  EXPECT_NE(o.Error, "");
  EXPECT_EQ(o.Error.find(config->P->Password), std::string::npos) << o.Error;
  // The login fails before the Ping, so no Ping is recorded and no people are counted.
  EXPECT_EQ(o.Error, "HTTP status 401 (Unauthorized)");
  EXPECT_EQ(o.People, 0);
  EXPECT_EQ(ws.CountOf("Ping"), 0);
  // Nothing was kept: the right password connects afterwards.
  config->P->Password = ws.Password;
  // A failed login is not cached: the right password connects at once.
  EXPECT_EQ(Run("person Ann Smith\n").Error, "");
}

// In place of the third answer (of three batches of 1001, 1001 and 498 people): the service's
// Fault, an HTML page with 500 or 200, or an answer cut short. The export ends with the Fault's
// text, the status (and for 200 the start of the page) or the failed transfer, and counts the
// people of the two batches the service took.
TEST_F(WinSearchASPExport, AFailedThirdAnswerCountsWhatTheServiceTook) {
  // A CutAfter of -1 sends the whole answer; 0 cuts it right after its head, 40 after 40 bytes of
  // body.
  const auto answer = [](int status, const std::string& body, const std::string& type, long cut = -1) {
    testsupport::HttpTestResponse r;
    r.Status = status;
    r.Body = body;
    r.ContentType = type;
    r.CutAfter = cut;
    return r;
  };
  // A well-formed answer, used for the cut cases, so that only the cut makes them fail.
  const std::string ok = testsupport::SoapResultEnvelope(
      "<SubmitFileResponse xmlns=\"" + std::string(winsearchasptest::kNamespace) +
      "\"><SubmitFileResult>OK</SubmitFileResult></SubmitFileResponse>");
  const struct {
    const char* name;
    testsupport::HttpTestResponse third;
    const char* error;  // "": a failed transfer, whatever its words
  } cases[] = {
      {"the service's Fault", answer(500, testsupport::SoapFaultEnvelope("soap:Server", "Import queue is full"),
                                     "text/xml; charset=utf-8"),
       "Import queue is full"},
      {"an HTML page with 500",
       answer(500, "<html><head><title>Runtime Error</title></head><body>Server Error in '/' Application.</body></html>",
              "text/html"),
       "HTTP status 500 (Internal Server Error)"},
      {"an HTML page with 200",
       answer(200, "<html><head><title>Down for maintenance</title></head><body>Back soon</body></html>", "text/html"),
       "Unexpected response from the server (HTTP status 200 (OK)): Down for maintenance"},
      {"a cut answer", answer(200, ok, "text/xml; charset=utf-8", 40), ""},
      {"an answer cut after its head", answer(200, ok, "text/xml; charset=utf-8", 0), ""},
  };
  const std::string sketch = People(2500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWinSearchASPStandIn server;
    // Only the third SubmitFile gets this answer; the first two are taken as usual.
    server.Answers[3] = c.third;
    StartOwn(server);
    const Outcome o = Run(sketch);
    if (*c.error) {
      EXPECT_EQ(o.Error, c.error);
    } else {
      EXPECT_NE(o.Error, "");
      EXPECT_EQ(o.Error.find("Winsearch ASP error"), std::string::npos) << o.Error;
    }
    EXPECT_EQ(server.CountOf("SubmitFile"), 3);
    int taken = 0;
    for (const auto& call : server.Submitted()) taken += call.Taken ? static_cast<int>(LinesOf(call.File).size()) - 1 : 0;
    EXPECT_EQ(taken, 2002);
    EXPECT_EQ(o.People, taken);
    EXPECT_EQ(o.Companies, 0);
  }
}

// A batch the service never answers: Cancel, pressed once the call is held, ends the run as
// cancelled within two seconds (the idle time-out is 120 s), nothing counted.
TEST_F(WinSearchASPExport, CancelDuringABatchTheServiceNeverAnswersEndsTheRunAtOnce) {
  ws.StallOn = "SubmitFile";
  testsupport::TCancelPress user(ws.Stall);
  press = &user;
  const Outcome o = Run("company Acme\n  person Ann Smith\nperson Bob Ray\n");
  user.ExpectCancelledSoon(o.Error, std::chrono::steady_clock::now());
  // The run ends during the first batch, so no second SubmitFile goes out and nothing is counted.
  EXPECT_EQ(ws.CountOf("SubmitFile"), 1);
  EXPECT_EQ(o.Companies, 0);
  EXPECT_EQ(o.People, 0);
}

// Contacts with accents, markup characters, quotes, a long note and empty fields: the SOAP
// request read back by Python's xml.etree (the description, with its accent, as the text it
// was), and its file, decoded from base64, read by Python's csv as the Windows-1252 text the
// service takes, each value in its column.
TEST_F(WinSearchASPExport, AwkwardContactsReadBackByPythonsXmlAndCsvReaders) {
  // A byte above 127, an ampersand and angle brackets, which must survive XML escaping and the
  // Windows-1252 file.
  config->BatchDescription->Value = "Fr\xFCh & <Q>";
  TTovaContactTree tree;
  awkward::Fill(tree);
  const Outcome o = Run(tree);
  EXPECT_EQ(o.Error, "");
  EXPECT_EQ(o.Companies, 1);
  EXPECT_EQ(o.People, 3);
  std::string request;
  // Keeps the last recorded body holding a SubmitFile.
  for (const auto& r : ws.Recorded())
    if (r.Body.find("SubmitFile") != std::string::npos) request = r.Body;
  ASSERT_FALSE(request.empty());
  ostest::TempDir out;
  ostest::WriteFile(out / "request", request);
  awkward::ExpectReadBack(out.path(), R"py(
import base64, csv, io, sys, xml.etree.ElementTree as ET
NS = "{http://winsearch.test/FileImport/}"
with open(sys.argv[1], "rb") as f:
    envelope = ET.fromstring(f.read())
submit = envelope.find(".//" + NS + "SubmitFile")
expect("description", submit.find(NS + "fileDescription").text, "Fr\u00fch & <Q>-03-05-2024-140709")
text = base64.b64decode(submit.find(NS + "inputFile").text, validate=True).decode("cp1252")
rows = list(csv.DictReader(io.StringIO(text, newline="")))
expect("rows", len(rows), 4)
company, zoe, ann, lone = rows
expect("company", (company["COMNAME"], company["COMNOTES"], company["COMUDF Web Site"], company["COMADDRESS_1"],
                  company["COMADDRESS_2"], company["COMCITY"], company["COMSIC"]),
      (TREE_COMPANY, TREE_NOTE, COMPANY_SITE, COMPANY_LINE1, "", COMPANY_CITY, "5812"))
expect("zoe", (zoe["FIRSTNAME"], zoe["LASTNAME"], zoe["TITLE"], zoe["COMNAME"], zoe["NOTES"], zoe["RESTEXT"],
              zoe["UDF Website"], zoe["EMAILADDRESS"]),
      (FIRST, LAST, TREE_TITLE, TREE_COMPANY, TREE_NOTE, BIOGRAPHY, ZOE_SITE, "zoe@zoe.example"))
expect("ann", (ann["FIRSTNAME"], ann["LASTNAME"], ann["TITLE"], ann["NOTES"], ann["UDF Website"], ann["COMCITY"]),
      ("Ann", "", "", "", COMPANY_SITE, COMPANY_CITY))
expect("lone", (lone["KVTempIDContact"], lone["FIRSTNAME"], lone["LASTNAME"], lone["COMNAME"], lone["UDF Website"]),
      ("", LONE_FIRST, LONE_LAST, "", LONE_SITE))
finish()
)py", {out / "request"}, "the request is read back with xml.etree and csv");
}

TEST(WinSearchASPService, TheDefaultEndpointAndNamespaceLieUnderInvalid) {
  testsupport::TAdvancedSettings keys;
  // Without settings the service host and namespace are both under "winsearchasp.invalid", on port
  // 83 for the service.
  EXPECT_EQ(GetWinSearchASPServiceURL(), "https://winsearchasp.invalid:83/FileImportService.asmx");
  EXPECT_EQ(GetWinSearchASPServiceNamespace(), "http://winsearchasp.invalid/");
  // The host setting changes only the host; the port and path stay.
  keys.Values[WinSearchASPServiceHostKey] = "import.example.com";
  EXPECT_EQ(GetWinSearchASPServiceURL(), "https://import.example.com:83/FileImportService.asmx");
  // The URL override wins over the host, trimmed of blanks and TABs, with its scheme's letter case
  // kept.
  keys.Values["WinSearchASP.Overrides.URL"] = " HTTPS://other.example/x.asmx\t";
  EXPECT_EQ(GetWinSearchASPServiceURL(), "HTTPS://other.example/x.asmx");
}

TEST(WinSearchASPService, HTTPUserNames) {
  // The domain is added only when the name has no backslash; a leading backslash counts as one,
  // and an empty name still gets the domain.
  EXPECT_EQ(WinSearchASPHTTPUserName("ann"), "WINSEARCHASP\\ann");
  EXPECT_EQ(WinSearchASPHTTPUserName("ACME\\ann"), "ACME\\ann");
  EXPECT_EQ(WinSearchASPHTTPUserName("\\ann"), "\\ann");
  EXPECT_EQ(WinSearchASPHTTPUserName(""), "WINSEARCHASP\\");
}

// Every run of blanks, TABs, CRs and LFs becomes one space and the ends are trimmed; commas and
// quotes pass through unchanged.
TEST(WinSearchASPRows, CleanFieldFoldsEveryRunOfBlanksAndLineBreaks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"one", "one"},
      {"\t one  two \r\n three\t", "one two three"},
      {"a\r\rb\n\nc", "a b c"},
      {"comma, and \"quote\"", "comma, and \"quote\""},
  };
  for (const Case& c : cases) EXPECT_EQ(TWinSearchASPExporter::CleanField(c.in), c.out) << c.in;
}

TEST(WinSearchASPRows, TheHeaderHasTheFortyTwoColumns) {
  // One header name for each of the 42 columns, starting at KVTempIDContact and ending at
  // COMCOUNTRY.
  ASSERT_EQ(WinSearchASPColumns().size(), 42u);
  const std::string header = TWinSearchASPExporter::BuildHeaderLine();
  EXPECT_EQ(header.substr(0, 40), "KVTempIDContact,KVTempIDCompany,HONORIFI");
  EXPECT_EQ(header.substr(header.size() - 11), ",COMCOUNTRY");
}

TEST(WinSearchASPRows, TheBatchStampIsLocalTime) {
  // The stamp follows the TZ zone, so the same instant gives a different hour in New York than in
  // UTC.
  ostest::ScopedEnv tz("TZ", "America/New_York");
  tzset();
  // 2024-03-05 14:07:09 UTC is 09:07:09 in New York.
  EXPECT_EQ(FormatBatchTimestamp(std::chrono::system_clock::from_time_t(kFixedTime)), "03-05-2024-090709");
  ostest::ScopedEnv utc("TZ", "UTC");
  tzset();
  EXPECT_EQ(FormatBatchTimestamp(std::chrono::system_clock::from_time_t(kFixedTime)), kStamp);
  // A second instant checks the format with other digits in each field.
  EXPECT_EQ(FormatBatchTimestamp(std::chrono::system_clock::from_time_t(946684799)), "12-31-1999-235959");
}

// IsComplete holds only when its argument is true (the reuse the test's name speaks of) and the
// password is remembered.
TEST(WinSearchASPSettings, CompleteOnlyForReuseWithARememberedPassword) {
  auto config = TPersistentConfiguration::Create<TWinSearchASPExportConfiguration>();
  config->U->Value = "ann";
  config->P->Password = "pw";
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_FALSE(config->IsComplete(true));
  config->P->Remember = true;
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
}

TEST(WinSearchASPSettings, AssignCopiesTheThreeSettings) {
  auto a = TPersistentConfiguration::Create<TWinSearchASPExportConfiguration>();
  auto b = TPersistentConfiguration::Create<TWinSearchASPExportConfiguration>();
  a->U->Value = "Ann";
  a->P->Password = "pw";
  a->P->Remember = true;
  a->BatchDescription->Value = "Spring fair";
  // Assign copies the user, the password with its Remember flag, and the batch description.
  b->Assign(a.get());
  EXPECT_EQ(b->U->Value, "Ann");
  EXPECT_EQ(b->P->Password, "pw");
  EXPECT_TRUE(b->P->Remember);
  EXPECT_EQ(b->BatchDescription->Value, "Spring fair");
}

}  // namespace winsearchasp_export_test
