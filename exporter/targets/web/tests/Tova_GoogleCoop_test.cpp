// The Google Co-op connection against its stand-in: sign-in and the engine list, engine
// creation, the annotation batches and their JSON, and the failures.

#include "exporter/targets/web/Tova_GoogleCoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "GoogleCoopStandIn.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/http.h"
#include "testing/support/missingpackage.h"

namespace coop_connection_test {

using cooptest::TGoogleCoopStandIn;

// Every case signs in as an account of its own: connections are kept for the process.
std::string FreshCoopUser() {
  // The counter starts at 1 and is incremented atomically, so the first call yields "ann1", the
  // next "ann2", and no two calls in one process return the same name.
  static std::atomic<int> next{1};
  return "ann" + std::to_string(next++);
}

// Returns the message of the Exception that GetGoogleCoopConnection throws, or "(none)" when
// sign-in succeeds; callers compare against "(none)" to tell success from any failure, and
// exceptions of other types pass through.
std::string SignInError(TGoogleCoopStandIn& Site, const std::string& User) {
  try {
    GetGoogleCoopConnection(User, Site.Password);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "(none)";
}

// Builds Count addresses with index 0 holding site1, e.g. Numbered(3) gives site1, site2, site3; a
// Count below 1 gives an empty vector.
std::vector<std::string> Numbered(int Count) {
  std::vector<std::string> sites;
  for (int i = 1; i <= Count; ++i) sites.push_back("http://site" + std::to_string(i) + ".example/");
  return sites;
}

TEST(GoogleCoopConnection, SignsInThroughTheHandedAddressAndReadsTheEngines) {
  TGoogleCoopStandIn site;
  // The third member of each engine decides whether it has a homepage, so the second engine is
  // expected to have an empty HomepageURL.
  site.Engines = {{"Acme Search", "acme", true}, {"Second", "two", false}};
  site.Start();
  const std::string user = FreshCoopUser();
  TGoogleCoopConnection* c = GetGoogleCoopConnection(user, site.Password);
  // ASSERT rather than EXPECT: the GetEngine calls below would index past the list if the count
  // were wrong.
  ASSERT_EQ(c->EngineCount(), 2);
  EXPECT_EQ(c->GetEngineName(0), "Acme Search");
  // The cx value "0042:acme" appears percent-encoded, with ':' as %3A, in both the control panel
  // and homepage addresses.
  EXPECT_EQ(c->GetEngine(0)->ControlPanelURL, site.ServiceUrl() + "/coop/manage/cse/panel?cx=0042%3Aacme");
  EXPECT_EQ(c->GetEngine(0)->HomepageURL, site.ServiceUrl() + "/coop/cse?cx=0042%3Aacme");
  EXPECT_EQ(c->GetEngineName(1), "Second");
  EXPECT_EQ(c->GetEngine(1)->HomepageURL, "");
  // Cached: the same connection without a new sign-in.
  EXPECT_EQ(GetGoogleCoopConnection(user, site.Password), c);
  // Still one sign-in: the second call above returned the cached pointer without contacting the
  // site.
  EXPECT_EQ(site.SignIns(), 1);

  const std::vector<testsupport::RecordedRequest> sign = site.AccountsRequests();
  ASSERT_EQ(sign.size(), 1u);
  EXPECT_TRUE(sign[0].Tls);
  EXPECT_EQ(sign[0].Header("User-Agent"), kGoogleCoopUserAgent);
  // The password "pw&1" goes out with its '&' encoded as %26, so it cannot split the query into
  // another parameter.
  EXPECT_EQ(sign[0].Query, "service=cprose&continue=" + site.ServiceUrl() + "/coop/manage/cse/&hl=uk&Email=" + user +
                               "&Passwd=pw%261");
  // The handed address with "&amp;" read as "&", its 302, and the engine page: all with the
  // session's cookie, all on https.
  const std::vector<testsupport::RecordedRequest> pages = site.ServiceRequests();
  // Exactly two service requests: the handed sign-in address, whose query "ticket=T1&next=cse"
  // shows "&amp;" was read as "&", and the engine page it redirects to.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Path, "/coop/signin");
  EXPECT_EQ(pages[0].Query, "ticket=T1&next=cse");
  EXPECT_EQ(pages[1].Path, "/coop/manage/cse/");
  for (const auto& p : pages) {
    EXPECT_TRUE(p.Tls);
    EXPECT_EQ(p.Cookie(TGoogleCoopStandIn::kCookie), TGoogleCoopStandIn::kCookieValue);
    // These are GETs, so no Content-Type header is sent.
    EXPECT_EQ(p.Header("Content-Type"), "");
  }
}

// Each case replaces the sign-in page or the engine page; an empty expected error means sign-in
// must succeed with the given engine count, and any failure must leave nothing cached.
TEST(GoogleCoopConnection, SignInAnswersByThePageItGets) {
  const std::string noUrl = "<html>Welcome back</html>";
  const struct {
    const char* name;
    std::string signInPage;  // empty: the stand-in's own
    std::string enginePage;  // empty: the stand-in's own (no engines)
    bool wrongPassword;
    std::string error;       // empty: signed in
    int engines;
  } cases[] = {
      {"no url= in the sign-in page", noUrl, "", false, kGoogleCoopLoginFailed, 0},
      {"refused password", "", "", true, kGoogleCoopLoginFailed, 0},
      {"no engines, the offer to create one", "", "", false, "", 0},
      {"a page without headings", "", "<html><p>Nothing here</p></html>", false, "", 0},
      {"no second heading", "", "<html><h2>Mine</h2><th align=\"left\">A</th></html>", false,
       kGoogleCoopLoginFailed, 0},
      {"an engine without its control panel link", "",
       "<html><h2>Mine</h2><th align=\"left\">A</th><a href=\"/x\">settings</a><h2>Other</h2></html>", false,
       std::string(kGoogleCoopErrorPrefix) + kGoogleCoopUnrecognized, 0},
      {"a heading without a name is skipped", "",
       "<html><h2>Mine</h2><th align=\"left\"><b>x</b></th><th align=\"left\">B</th>"
       "<a href=\"/coop/p?cx=1\">control panel</a><h2>Other</h2></html>",
       false, "", 1},
  };
  // Expected outcomes: a sign-in page lacking "url=" or a refused password gives
  // kGoogleCoopLoginFailed; an engine page with one heading but no second heading also fails
  // sign-in; an engine row without its control panel link is reported as unrecognized; a row whose
  // heading has no plain-text name is dropped, leaving one engine.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGoogleCoopStandIn site;
    site.SignInPage = c.signInPage;
    site.EnginePage = c.enginePage;
    if (c.wrongPassword) site.Password = "other";
    site.Start();
    const std::string user = FreshCoopUser();
    std::string error;
    try {
      // The literal "pw&1" is used instead of site.Password, so in the wrong-password case the
      // site (now expecting "other") refuses it.
      TGoogleCoopConnection* connection = GetGoogleCoopConnection(user, "pw&1");
      EXPECT_EQ(connection->EngineCount(), c.engines);
    } catch (const Exception& e) {
      error = e.Message;
    }
    EXPECT_EQ(error, c.error);
    // Only a successful sign-in is cached; after any failure FindGoogleCoopConnection returns
    // null, so a later attempt signs in again.
    EXPECT_EQ(FindGoogleCoopConnection(user, "pw&1") != nullptr, c.error.empty());
  }
}

// FindEngine compares whole names ignoring letter case: "ACME search" matches, while the prefix
// "Acme" matches nothing.
TEST(GoogleCoopConnection, FindsEnginesWithoutRegardToLetterCase) {
  TGoogleCoopStandIn site;
  site.Engines = {{"Acme Search", "acme", true}, {"acme search", "later", true}};
  site.Start();
  TGoogleCoopConnection* c = GetGoogleCoopConnection(FreshCoopUser(), site.Password);
  ASSERT_NE(c->FindEngine("ACME search"), nullptr);
  // Two engines match "ACME search" ignoring case; the one at index 0, first in list order, is
  // returned.
  EXPECT_EQ(c->FindEngine("ACME search"), c->GetEngine(0));
  EXPECT_EQ(c->FindEngine("Acme"), nullptr);
}

// 23 sites go out in two POSTs, indices 22 down to 3 (twenty of them) and then 2, 1, 0; each
// progress callback receives the indices of one POST in sending order.
TEST(GoogleCoopConnection, SendsTwentySitesFromTheEndThenTheRest) {
  TGoogleCoopStandIn site;
  site.Engines = {{"Acme Search", "acme", true}};
  site.Start();
  const std::string user = FreshCoopUser();
  TGoogleCoopConnection* c = GetGoogleCoopConnection(user, site.Password);
  std::vector<std::vector<size_t>> steps;
  // The engine is named "acme SEARCH" here and is still found as "Acme Search", because lookup
  // ignores case.
  c->UploadAnnotations("acme SEARCH", Numbered(23), [&](const std::vector<size_t>& p) { steps.push_back(p); });

  const std::vector<cooptest::TAnnotationPost> posts = site.Annotations();
  ASSERT_EQ(posts.size(), 2u);
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_EQ(steps[0].size(), 20u);
  // For i = 0 this expects index 22 (site23), and for i = 19 index 3 (site4).
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(steps[0][i], 22 - i);
  EXPECT_EQ(steps[1], (std::vector<size_t>{2, 1, 0}));
  for (const auto& p : posts) {
    // The account in the API path is the user name with "@mail.example" added; a user name already
    // holding a domain keeps its own, as the "@corp.example" case below checks.
    EXPECT_EQ(p.Path, "/coop/api/" + user + "@mail.example/annotations/");
    EXPECT_EQ(p.ContentType, "text/json; charset=utf-8");
    EXPECT_FALSE(p.Referer.empty());
    EXPECT_NE(p.Cookie.find(std::string(TGoogleCoopStandIn::kCookie) + "=" + TGoogleCoopStandIn::kCookieValue),
              std::string::npos);
  }
  // The Referer: the sites page, on every annotation POST only (the test server hands its
  // value over decoded).
  const std::string sitesDecoded = site.ServiceUrl() + "/coop/manage/cse/sites?cx=0042:acme&hl=en";
  int withReferer = 0;
  for (const auto& r : site.ServiceRequests()) {
    const bool annotation = r.Path.find("/coop/api/") == 0;
    // Annotation POSTs must carry exactly this Referer and every other service request none;
    // streaming r.Path names the offending request.
    EXPECT_EQ(r.Header("Referer"), annotation ? sitesDecoded : "") << r.Path;
    withReferer += annotation;
  }
  EXPECT_EQ(withReferer, 2);
  // The second batch holds sites 3, 2, 1 in reverse order, and its label is "_cse_" followed by
  // the part of cx "0042:acme" after the colon.
  EXPECT_EQ(posts[1].Body, GoogleCoopAnnotationBody(user + "@mail.example", "_cse_acme",
                                                    {"http://site3.example/", "http://site2.example/",
                                                     "http://site1.example/"}));

  // Read back by Python's json: the members in order, the last site first.
  const std::string read = cooptest::ReadBackWithPython(posts);
  if (read.empty()) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the upload is read back with Python's json");
  // The first line lists the member names in order and then the values; site23 comes first because
  // the first batch starts from the end, and the address appears twice, once as the original_url
  // value and once as "about".
  const std::string first = "creator,Label,AdditionalData,about " + user + "@mail.example _cse_acme original_url " +
                            "\"http://site23.example/\" \"http://site23.example/\"\n";
  EXPECT_EQ(read.substr(0, first.size()), first) << read;
  EXPECT_NE(read.find("\"http://site1.example/\" \"http://site1.example/\"\n"), std::string::npos) << read;
}

// A missing engine is created from the first site alone; the remaining sites follow as annotation
// POSTs, and progress first reports {0} for the site that went into the creation form.
TEST(GoogleCoopConnection, AMissingEngineIsMadeWithTheFirstSite) {
  const struct {
    const char* name;
    std::vector<std::string> sites;
    std::string keywords, description;
    std::string descriptionSent, termsSent;  // termsSent empty: no terms field
    size_t posts;
  } cases[] = {
      {"one site only makes the engine", {"http://first.example/"}, "", "", kGoogleCoopDefaultDescription, "", 0},
      {"the rest go as annotations",
       {" http://first.example/ ", "http://b.example/", "http://c.example/"},
       " cars  trucks ", "  My engine ", "My engine", "cars  trucks", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGoogleCoopStandIn site;
    site.Start();
    // This user name carries its own domain, so the annotation path must keep "@corp.example"
    // instead of adding "@mail.example".
    TGoogleCoopConnection* conn = GetGoogleCoopConnection(FreshCoopUser() + "@corp.example", site.Password);
    ASSERT_EQ(conn->EngineCount(), 0);
    // Keywords and Description are trimmed before sending: " cars  trucks " becomes "cars  trucks"
    // with the inner double space kept, and "  My engine " becomes "My engine"; an empty
    // description is sent as kGoogleCoopDefaultDescription, and empty keywords leave the terms
    // field out.
    conn->Keywords = c.keywords;
    conn->Description = c.description;
    std::vector<std::vector<size_t>> steps;
    conn->UploadAnnotations("New & Co", c.sites, [&](const std::vector<size_t>& p) { steps.push_back(p); });
    ASSERT_EQ(conn->EngineCount(), 1);
    EXPECT_EQ(conn->GetEngineName(0), "New & Co");

    const std::vector<cooptest::TCreateForm> forms = site.CreateForms();
    // Two forms are posted: the creation form and a second one that finishes the new engine.
    ASSERT_EQ(forms.size(), 2u);
    std::map<std::string, std::string> first = forms[0].Fields;
    EXPECT_EQ(first["id"], "form-7");
    EXPECT_EQ(first["name"], "New & Co");
    EXPECT_EQ(first["description"], c.descriptionSent);
    EXPECT_EQ(first.count("terms"), c.termsSent.empty() ? 0u : 1u);
    if (!c.termsSent.empty()) {
      EXPECT_EQ(first["terms"], c.termsSent);
    }
    EXPECT_EQ(first["websites"], "http://first.example/");
    EXPECT_EQ(first["language"], "en");
    EXPECT_EQ(first["mode"], "restrict");
    EXPECT_EQ(first["edition"], "standard");
    EXPECT_EQ(first["tos"], "agree");
    EXPECT_EQ(first["next"], "Next");
    // The finishing form carries the new engine's cx "0042:new1" unencoded.
    EXPECT_EQ(forms[1].Body, "cx=0042:new1&name=test&email=on&finish=ready");

    const std::vector<cooptest::TAnnotationPost> posts = site.Annotations();
    ASSERT_EQ(posts.size(), c.posts);
    // One progress step for the creation, plus one for each annotation POST.
    ASSERT_EQ(steps.size(), 1 + c.posts);
    EXPECT_EQ(steps[0], std::vector<size_t>{0});
    if (c.posts == 1) {
      // The first site went in with the engine and is not sent again; the user's own domain.
      EXPECT_EQ(posts[0].Body,
                GoogleCoopAnnotationBody(conn->UserName, "_cse_new1", {"http://c.example/", "http://b.example/"}));
      EXPECT_NE(posts[0].Path.find("@corp.example/annotations/"), std::string::npos);
    }
  }
}

// Each failure raises an Exception whose Message is the service's own text and ends the upload; a
// failingPost of 0 means no POST fails, and posts is the number of annotation POSTs the site
// records.
TEST(GoogleCoopConnection, FailuresOfTheServiceEndTheUploadWithTheirText) {
  const struct {
    const char* name;
    std::string createError;
    std::string panelPage;
    int failingPost;
    bool engineExists;
    std::string error;
    size_t posts;
  } cases[] = {
      {"the service's error box", "The name is already in use.", "", 0, false,
       std::string(kGoogleCoopErrorPrefix) + "The name is already in use.", 0},
      {"an error box with markup and references", " The name &quot;R&amp;D&quot; is <b>taken</b>. ", "", 0, false,
       std::string(kGoogleCoopErrorPrefix) + "The name \"R&D\" is taken.", 0},
      {"a control panel without the sites link", "", "<html>Basics only</html>", 0, true,
       std::string(kGoogleCoopErrorPrefix) + kGoogleCoopUnrecognized, 0},
      {"HTTP 500 on the second POST", "", "", 2, true, "HTTP/1.1 500 Internal Server Error", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGoogleCoopStandIn site;
    if (c.engineExists) site.Engines = {{"Acme Search", "acme", true}};
    site.CreateError = c.createError;
    site.PanelPage = c.panelPage;
    // Keys of AnnotationStatus count POSTs from 1, so 2 makes the second of the two batches (20
    // and 10 of the 30 sites) answer HTTP 500.
    if (c.failingPost) site.AnnotationStatus[c.failingPost] = 500;
    site.Start();
    TGoogleCoopConnection* conn = GetGoogleCoopConnection(FreshCoopUser(), site.Password);
    std::vector<std::vector<size_t>> steps;
    std::string error;
    try {
      conn->UploadAnnotations("Acme Search", Numbered(30), [&](const std::vector<size_t>& p) { steps.push_back(p); });
    } catch (const Exception& e) {
      error = e.Message;
    }
    EXPECT_EQ(error, c.error);
    // In the HTTP 500 case the site records both POSTs, including the one it refused; when engine
    // creation fails, no annotation is sent.
    EXPECT_EQ(site.Annotations().size(), c.posts);
    // Only the first POST was taken.
    EXPECT_EQ(steps.size(), c.failingPost ? 1u : 0u);
  }
}

TEST(GoogleCoopConnection, AStalledOrCutSignInEndsWithTheTransportError) {
  // Short default timeouts let the stalled sign-in fail instead of waiting; both cases share them.
  http::SetDefaultTimeouts(2000, 1500);
  for (const bool stall : {false, true}) {
    SCOPED_TRACE(stall ? "stalled" : "cut");
    TGoogleCoopStandIn site;
    site.StallSignIn = stall;
    site.CutSignIn = !stall;
    site.Start();
    const std::string user = FreshCoopUser();
    const std::string error = SignInError(site, user);
    EXPECT_NE(error, "(none)");
    EXPECT_NE(error, kGoogleCoopLoginFailed);
    // The transport error must not contain the password or the Passwd parameter from the sign-in
    // query.
    EXPECT_EQ(error.find("pw"), std::string::npos) << error;
    EXPECT_EQ(error.find("Passwd"), std::string::npos) << error;
    // A failed sign-in leaves no cached connection.
    EXPECT_EQ(FindGoogleCoopConnection(user, site.Password), nullptr);
  }
  // The timeouts are set back to 0, 0 so the short limits apply only to this test.
  http::SetDefaultTimeouts(0, 0);
}

// An accounts address on plain http is rejected before any request is made, with an error that
// names the settings key.
TEST(GoogleCoopConnection, APlainHttpAccountsAddressIsRefused) {
  TGoogleCoopStandIn site;
  site.Start();
  // The setting is changed after Start, and the empty AccountsRequests() below shows no request
  // reached the site.
  site.Settings().Values[kGoogleCoopAccountsAddressKey] = "http://127.0.0.1:1";
  const std::string error = SignInError(site, FreshCoopUser());
  EXPECT_NE(error.find(kGoogleCoopAccountsAddressKey), std::string::npos) << error;
  EXPECT_TRUE(site.AccountsRequests().empty());
}

TEST(GoogleCoopConnection, AHandedAddressOnPlainHttpIsNotFollowed) {
  TGoogleCoopStandIn site;
  site.Start();
  // A handed address on plain http is treated like a sign-in page without one and ends in
  // kGoogleCoopLoginFailed.
  site.SignInPage = "<html>url='http://127.0.0.1:1/coop/signin?ticket=T1'</html>";
  EXPECT_EQ(SignInError(site, FreshCoopUser()), kGoogleCoopLoginFailed);
}

TEST(GoogleCoopTexts, PathSegmentsAndJSONStringsAreEscaped) {
  const struct {
    std::string text, segment, json;
  } cases[] = {
      {"ann@mail.example", "ann@mail.example", "\"ann@mail.example\""},
      {"a b/c?d", "a%20b%2Fc%3Fd", "\"a b/c?d\""},
      {"x+y&z%", "x%2By%26z%25", "\"x+y&z%\""},
      {"q\"u\\o", "q%22u%5Co", "\"q\\\"u\\\\o\""},
      {"t\tn\n\x01", "t%09n%0A%01", "\"t\\tn\\n\\u0001\""},
      {"caf\xc3\xa9", "caf%C3%A9", "\"caf\xc3\xa9\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeURLPathSegment(c.text), c.segment) << c.text;
    EXPECT_EQ(GoogleCoopJSONString(c.text), c.json) << c.text;
  }
  // The site is trimmed of surrounding blanks and JSON-escaped, then used both as the original_url
  // value and as "about".
  EXPECT_EQ(GoogleCoopAnnotationBody("a@b", "_cse_x", {" http://s.example/\"q "}),
            "{\"Add\":{\"Annotations\":{\"Annotation\":[{\"creator\":\"a@b\",\"Label\":[{\"name\":\"_cse_x\"}],"
            "\"AdditionalData\":[{\"attribute\":\"original_url\",\"value\":\"http://s.example/\\\"q\"}],"
            "\"about\":\"http://s.example/\\\"q\"}]}}}");
}

TEST(GoogleCoopTexts, TheHrefOfTheLastTagBeforeAMarker) {
  // The href comes from the last tag opened before the marker.
  EXPECT_EQ(GoogleCoopHrefBefore("<p><a class=\"x\" href=\"/one\">homepage</a>", "homepage</a>"), "/one");
  // The last tag before the marker is <b>, which has no href, so the result is empty rather than
  // the href of the earlier <a>.
  EXPECT_EQ(GoogleCoopHrefBefore("<a href=\"/one\">a</a> <b>homepage</a>", "homepage</a>"), "");
  // An href is an attribute value: its references are resolved, "&copy=" is no reference there.
  EXPECT_EQ(GoogleCoopHrefBefore("<a href=\"/s?cx=1%3Aa&amp;hl=en&copy=2\">Sites</a>", "Sites</a>"),
            "/s?cx=1%3Aa&hl=en&copy=2");
  try {
    GoogleCoopHrefBefore("<a href=\"/one\">x</a>", "Sites</a>");
    // Reached only if no exception was thrown: a missing marker must raise ETovaConnector with the
    // unrecognized-page message.
    ADD_FAILURE() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, std::string(kGoogleCoopErrorPrefix) + kGoogleCoopUnrecognized);
  }
}

TEST(GoogleCoopSettings, AssignCopiesTheStoredAndTheUnstoredTexts) {
  auto a = TPersistentConfiguration::Create<TGoogleCoopExportConfiguration>();
  auto b = TPersistentConfiguration::Create<TGoogleCoopExportConfiguration>();
  a->U->Value = "ann";
  a->P->Password = "secret";
  a->P->Remember = true;
  a->EngineName->Value = "Acme";
  a->Description = "d";
  a->Keywords = "k";
  // Assign copies the stored properties (U, P with its Remember flag, EngineName) and the plain
  // Description and Keywords members.
  b->Assign(a.get());
  EXPECT_EQ(b->U->Value, "ann");
  EXPECT_EQ(b->P->Password, "secret");
  EXPECT_TRUE(b->P->Remember);
  EXPECT_EQ(b->EngineName->Value, "Acme");
  EXPECT_EQ(b->Description, "d");
  EXPECT_EQ(b->Keywords, "k");
  // Even with every copied value set, the copy is incomplete in both modes.
  EXPECT_FALSE(b->IsComplete(false));
  EXPECT_FALSE(b->IsComplete(true));
}

}  // namespace coop_connection_test
