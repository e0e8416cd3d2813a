// Target 64 against the Google Co-op stand-in: the sites collected from a contact tree, the
// batches, the counters, the homepage opened at the end, a cancel and a failed batch. Contact
// trees are written in the sketch format of exporter/core/tests.

#include "exporter/targets/web/Exporter_GoogleCoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "AwkwardContacts.h"
#include "GoogleCoopStandIn.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/tests/ContactSketch.h"
#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "testing/support/FakeOpener.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/stallgate.h"
#include "WebTestBed.h"

namespace coop_export_test {

using cooptest::TGoogleCoopStandIn;

struct TCoopRun {
  int32_t Companies = 0;
  int32_t People = 0;
  std::string Error;
  std::vector<int32_t> Positions;
  std::vector<size_t> PostsAtPosition;  // annotation POSTs made when each position was reported
};

class GoogleCoopExport : public ::testing::Test {
protected:
  TGoogleCoopStandIn site;
  TFakeOpener opener;
  std::unique_ptr<TGoogleCoopExportConfiguration> config;
  int stopAt = 0;  // the continue query answers no from this query on (0: never)
  const testsupport::TCancelPress* press = nullptr;  // Cancel, pressed from a thread of its own

  void SetUp() override {
    static std::atomic<int> next{1};
    site.Engines = {{"Acme Search", "acme", true}};
    config = TPersistentConfiguration::Create<TGoogleCoopExportConfiguration>();
    config->U->Value = "exporter" + std::to_string(next++);
    config->P->Password = site.Password;
    config->EngineName->Value = "acme search";
  }

  TCoopRun Run(const std::string& sketch) {
    TTovaContactTree tree;
    contactsketch::Fill(sketch, tree);
    return Run(tree);
  }

  TCoopRun Run(TTovaContactTree& tree) {
    TCoopRun r;
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    auto* exporter = new TGoogleCoopExporter();
    TExporterPtr hold(exporter);
    exporter->TargetConfiguration = config.get();
    int asked = 0;
    exporter->OnContinue = [&](TObject*, bool& goOn) { goOn = (stopAt == 0 || ++asked < stopAt) && !(press && press->Pressed()); };
    exporter->OnProgress = [&](TObject*, int32_t position, int32_t) {
      r.Positions.push_back(position);
      r.PostsAtPosition.push_back(site.Annotations().size());
    };
    exporter->SetAdapterList(list.Get());
    r.Error = webtest::RunExportAsWindow(*exporter).Message;
    r.Companies = exporter->CompaniesExported;
    r.People = exporter->PeopleExported;
    return r;
  }

  // The sites of every annotation POST, in the order sent.
  std::vector<std::string> SentAbout() const {
    std::vector<std::string> sites;
    for (const auto& p : site.Annotations()) {
      for (size_t at = p.Body.find("\"about\":\""); at != std::string::npos; at = p.Body.find("\"about\":\"", at + 1)) {
        const size_t from = at + 9;
        sites.push_back(p.Body.substr(from, p.Body.find('"', from) - from));
      }
    }
    return sites;
  }
};

std::string PeopleWithSites(int Count, const std::string& Prefix = "http://p") {
  std::string sketch;
  for (int i = 1; i <= Count; ++i)
    sketch += "person P" + std::to_string(i) + " Q\n  Website: " + Prefix + std::to_string(i) + ".example\n";
  return sketch;
}

TEST_F(GoogleCoopExport, CollectsEachContactAndItsPeopleInOrderAndOpensTheHomepage) {
  site.Start();
  const TCoopRun r = Run(R"(
company Acme
  Website: http://acme.example
  person Ann Smith
  person Bob Jones
    Website: " http://bob.example "
company Bare
person Cy Young
  Website: http://cy.example
person Di Nosite
)");
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Positions, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.Companies, 1);
  EXPECT_EQ(r.People, 2);
  // One final batch, last collected first: Bob right after his company.
  ASSERT_EQ(site.Annotations().size(), 1u);
  EXPECT_EQ(SentAbout(), (std::vector<std::string>{"http://cy.example", "http://bob.example", "http://acme.example"}));
  EXPECT_EQ(opener.Opened(), site.ServiceUrl() + "/coop/cse?cx=0042%3Aacme\n");
}

TEST_F(GoogleCoopExport, TwentyFiveSitesFlushAtTheTwentyFifthAndTheFinalFlushSendsNothing) {
  site.Start();
  const TCoopRun r = Run(PeopleWithSites(25));
  EXPECT_EQ(r.Error, "");
  ASSERT_EQ(r.PostsAtPosition.size(), 25u);
  EXPECT_EQ(r.PostsAtPosition[23], 0u);
  EXPECT_EQ(r.PostsAtPosition[24], 2u);  // 20 and 5
  EXPECT_EQ(site.Annotations().size(), 2u);
  EXPECT_EQ(r.People, 25);
}

TEST_F(GoogleCoopExport, ASiteAlreadySentIsSkippedButRepeatsWithinABatchAreNot) {
  site.Start();
  const TCoopRun r = Run(PeopleWithSites(25) + R"(
person Again One
  Website: HTTP://P1.EXAMPLE
person Twin One
  Website: http://twin.example
person Twin Two
  Website: HTTP://TWIN.example
)");
  EXPECT_EQ(r.Error, "");
  const std::vector<std::string> sent = SentAbout();
  ASSERT_EQ(sent.size(), 27u);
  EXPECT_EQ(sent[25], "HTTP://TWIN.example");
  EXPECT_EQ(sent[26], "http://twin.example");
  EXPECT_EQ(r.People, 27);
  EXPECT_EQ(r.Positions.size(), 28u);
}

TEST_F(GoogleCoopExport, AMissingEngineIsMadeWithTheFirstSiteAndItsHomepageOpened) {
  config->EngineName->Value = "Brand New";
  config->Description = "Mine";
  site.Start();
  const TCoopRun r = Run(R"(
company Acme
  Website: http://acme.example
person Cy Young
  Website: http://cy.example
)");
  EXPECT_EQ(r.Error, "");
  const std::vector<cooptest::TCreateForm> forms = site.CreateForms();
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].Fields.at("websites"), "http://acme.example");
  EXPECT_EQ(forms[0].Fields.at("description"), "Mine");
  EXPECT_EQ(SentAbout(), std::vector<std::string>{"http://cy.example"});
  EXPECT_EQ(r.Companies, 1);
  EXPECT_EQ(r.People, 1);
  EXPECT_EQ(opener.Opened(), site.ServiceUrl() + "/coop/cse?cx=0042%3Anew1\n");
}

TEST_F(GoogleCoopExport, ACancelSendsNothingPendingAndOpensNothing) {
  site.Start();
  stopAt = 3;
  const TCoopRun r = Run(PeopleWithSites(5));
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Positions, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(site.Annotations().empty());
  EXPECT_EQ(r.People, 0);
  EXPECT_EQ(opener.Opened(), "");
}

TEST_F(GoogleCoopExport, AFailedSecondPostEndsTheExportAndOnlyTheFirstCounts) {
  site.AnnotationStatus[2] = 500;
  site.Start();
  const TCoopRun r = Run("company Acme\n  Website: http://acme.example\n" + PeopleWithSites(24));
  EXPECT_EQ(r.Error, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(site.Annotations().size(), 2u);
  // The first POST carried the last 20 people; the company was in the failed one.
  EXPECT_EQ(r.People, 20);
  EXPECT_EQ(r.Companies, 0);
  EXPECT_EQ(opener.Opened(), "");
}

// A page in place of the JSON answer of the third POST (45 sites: 20 and 5 at the first flush,
// 20 at the last): the export ends with the status and the start of the page, and the count is
// what the service kept.
TEST_F(GoogleCoopExport, APageInPlaceOfTheThirdAnswerCountsWhatTheServiceKept) {
  struct Case {
    const char* name;
    int status;
    const char* page;   // nullptr: the JSON answer, cut after its first byte
    const char* error;  // with another status than 200, a part of it
  } cases[] = {
      {"a sign-in page with status 200", 200,
       "<html><head><title>Google Accounts</title></head><body><form>Sign in</form></body></html>",
       "Google Co-op error: Unexpected response from the server (HTTP status 200 (OK)): Google Accounts"},
      {"an error page with status 500", 500, "<html><body><h1>Server Error</h1></body></html>", "500"},
      // The batch interface's own refusal: an error status with its JSON error object.
      {"the service's error with status 400", 400,
       "{\"error\":{\"code\":400,\"message\":\"Invalid annotation\"}}", "HTTP/1.1 400 Bad Request"},
      {"a cut answer", 200, nullptr, "transfer closed"},
  };
  int account = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGoogleCoopStandIn other;
    other.Engines = {{"Acme Search", "acme", true}};
    if (c.page)
      other.AnnotationPages[3] = {c.status, c.page};
    else
      other.CutAnnotation[3] = 1;
    other.Start();
    // A user of its own: connections stay cached per account for the whole process.
    config->U->Value += "-" + std::to_string(++account);
    TCoopRun r;
    TTovaContactTree tree;
    contactsketch::Fill(PeopleWithSites(45), tree);
    TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
    TExporterPtr exporter(new TGoogleCoopExporter());
    exporter->TargetConfiguration = config.get();
    exporter->SetAdapterList(list.Get());
    r.Error = webtest::RunExportInline(*exporter).Message;
    exporter->RunCleanup();
    if (c.status == 200 && c.page)
      EXPECT_EQ(r.Error, c.error);
    else
      EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
    EXPECT_EQ(other.Annotations().size(), 3u);
    EXPECT_EQ(other.KeptSites(), 25);
    EXPECT_EQ(exporter->PeopleExported, 25);
    EXPECT_EQ(exporter->CompaniesExported, 0);
    EXPECT_EQ(opener.Opened(), "");
  }
}

// An engine whose name holds markup characters is made once: the engine page shows its name
// as HTML text, which is read back as the name it is, so the next export finds it.
TEST_F(GoogleCoopExport, AnEngineNamedWithMarkupCharactersIsMadeOnceAndFoundAgain) {
  config->EngineName->Value = "R&D <Engine> \"Labs\"";
  site.Start();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const TCoopRun r = Run("person Cy Young\n  Website: http://cy" + std::to_string(run) + ".example\n");
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(r.People, 1);
  }
  ASSERT_EQ(site.Engines.size(), 2u);  // Acme Search and the new one
  EXPECT_EQ(site.Engines[1].Name, "R&D <Engine> \"Labs\"");
  EXPECT_EQ(site.CreateForms().size(), 2u);  // the two forms of one engine
  EXPECT_EQ(SentAbout(), std::vector<std::string>{"http://cy2.example"});
  TGoogleCoopConnection* connection = FindGoogleCoopConnection(config->U->Value, site.Password);
  ASSERT_NE(connection, nullptr);
  ASSERT_NE(connection->FindEngine("r&d <engine> \"labs\""), nullptr);
  EXPECT_EQ(opener.Opened(), site.ServiceUrl() + "/coop/cse?cx=0042%3Anew1\n" + site.ServiceUrl() +
                                 "/coop/cse?cx=0042%3Anew1\n");
}

TEST_F(GoogleCoopExport, AHomepageThatIsNoWebAddressIsNotOpened) {
  site.EnginePage =
      "<html><h2>Mine</h2><th align=\"left\">Acme Search</th><a href=\"javascript:go()\">homepage</a>"
      "<a href=\"/coop/manage/cse/panel?cx=0042%3Aacme\">control panel</a><h2>Other</h2></html>";
  site.Start();
  const TCoopRun r = Run("person Cy Young\n  Website: http://cy.example\n");
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(site.Annotations().size(), 1u);
  EXPECT_EQ(opener.Opened(), "");
}

TEST_F(GoogleCoopExport, AFailedSignInEndsTheExportBeforeAnything) {
  config->P->Password = "wrong";
  site.Start();
  const TCoopRun r = Run("person Cy Young\n  Website: http://cy.example\n");
  EXPECT_EQ(r.Error, kGoogleCoopLoginFailed);
  EXPECT_EQ(r.People, 0);
  EXPECT_EQ(r.Companies, 0);
  EXPECT_TRUE(site.Annotations().empty());
  EXPECT_EQ(FindGoogleCoopConnection(config->U->Value, "wrong"), nullptr);
}

// The sites of contacts with accents, "&", "<" and quotes in their addresses, read back by
// Python's json from the bytes the service received, taken as UTF-8 with strict errors: every
// site is the text it was, as the body's charset says.
TEST_F(GoogleCoopExport, TheSitesOfAwkwardContactsReadBackByPythonsJsonAsTheTextSent) {
  site.Start();
  TTovaContactTree tree;
  awkward::Fill(tree);
  const TCoopRun r = Run(tree);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.Companies, 1);
  EXPECT_EQ(r.People, 2);  // Ann has no site
  const auto posts = site.Annotations();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].ContentType, "text/json; charset=utf-8");
  ostest::TempDir dir;
  ostest::WriteFile(dir / "batch.json", posts[0].Body);
  awkward::ExpectReadBack(dir.path(), R"py(
import json, sys
with open(sys.argv[1], "rb") as f:
    doc = json.loads(f.read().decode("utf-8", errors="strict"))
sites = [(a["about"], a["AdditionalData"][0]["value"]) for a in doc["Add"]["Annotations"]["Annotation"]]
expected = [(s, s) for s in (LONE_SITE, ZOE_SITE, COMPANY_SITE)]
expect("sites", sites, expected)
finish()
)py", {dir / "batch.json"}, "the upload is read back with Python's json");
}

// A batch the service never answers: Cancel, pressed once the POST is held, ends the run as
// cancelled within two seconds (the idle time-out is 120 s), nothing of that batch counted and
// no homepage opened.
TEST_F(GoogleCoopExport, CancelDuringABatchTheServiceNeverAnswersEndsTheRunAtOnce) {
  site.StallAnnotation = 2;
  site.Start();
  testsupport::TCancelPress user(site.Stall);
  press = &user;
  const TCoopRun r = Run(PeopleWithSites(45));
  user.ExpectCancelledSoon(r.Error, std::chrono::steady_clock::now());
  EXPECT_EQ(site.Annotations().size(), 2u);
  EXPECT_EQ(site.KeptSites(), 20);
  EXPECT_EQ(r.People, 20);
  EXPECT_EQ(opener.Opened(), "");
}

}  // namespace coop_export_test
