/*
 * Serves two loopback HTTPS sites, accounts and service, that imitate the Co-op sign-in, engine
 * pages, two-step engine creation and annotation posts. Start writes certificates into a private
 * temporary directory, trusts their CA, registers every route and then fills the advanced settings
 * with both site addresses. A right sign-in sets the session cookie and refreshes to /coop/signin,
 * whose 302 leads to the engine list. Create step 2 keeps the posted name in pendingName_ for step
 * 3, which adds the engine. All handlers and getters share lock_, and the destructor wakes stalled
 * handlers before it destroys the servers.
 */
#include "GoogleCoopStandIn.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "exporter/targets/web/Tova_GoogleCoop.h"
#include "platform/http.h"
#include "testing/support/os_test_helpers.h"

namespace cooptest {

namespace {

// Empty for a missing parameter, so a sign-in without Email fails.
std::string CoopParam(const testsupport::HttpTestRequest& Request, const std::string& Name) {
  auto it = Request.Params.find(Name);
  return it == Request.Params.end() ? std::string() : it->second;
}

// An engine name as a page shows it: HTML text, its markup characters escaped.
std::string HtmlText(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A step of the create form as posted: its body and its fields.
TCreateForm CreateFormOf(const testsupport::HttpTestRequest& Request) {
  TCreateForm form;
  form.Body = Request.Body;
  for (const auto& p : Request.Params) form.Fields[p.first] = p.second;
  return form;
}

std::string WithoutSlash(std::string Url) {
  while (!Url.empty() && Url.back() == '/') Url.pop_back();
  return Url;
}

}  // namespace

// mkdtemp fills in the XXXXXX and creates the directory; if it fails, certDir_ falls back to /tmp.
TGoogleCoopStandIn::TGoogleCoopStandIn() {
  char tmpl[] = "/tmp/velmora-coop-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  certDir_ = dir ? dir : "/tmp";
}

// Sets stopping_ under the lock and notifies, so a sign-in waiting under StallSignIn returns, and
// opens Stall for a held annotation post; the servers are destroyed before the CA bundle is reset
// and the files removed.
TGoogleCoopStandIn::~TGoogleCoopStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  stopped_.notify_all();
  Stall.Open();
  accounts_.reset();
  service_.reset();
  http::SetCaBundle("");
  std::remove((certDir_ + "/ca.pem").c_str());
  std::remove((certDir_ + "/server.pem").c_str());
  std::remove((certDir_ + "/server-key.pem").c_str());
  std::remove(certDir_.c_str());
}

// Called with lock_ held. EnginePage overrides everything, and no engines gives the link to create
// step 1. Otherwise each engine gets a row with cx 0042%3A plus its label, e.g. label abc gives
// cx=0042%3Aabc, and the homepage link appears only when Homepage is set.
std::string TGoogleCoopStandIn::EngineListPage() {
  if (!EnginePage.empty()) return EnginePage;
  if (Engines.empty())
    return "<html><body><p>You have no engines. <a href=\"/coop/manage/cse/create/1\">Create a new search "
           "engine</a> in two easy steps.</p></body></html>";
  std::string rows;
  for (const TEngine& e : Engines) {
    const std::string cx = "0042%3A" + e.Label;
    rows += "<tr><th align=\"left\">" + HtmlText(e.Name) + "</th><td>";
    if (e.Homepage) rows += "<a class=\"h\" href=\"/coop/cse?cx=" + cx + "\">homepage</a> ";
    rows += "<a href=\"/coop/manage/cse/panel?cx=" + cx + "\">control panel</a></td></tr>";
  }
  return "<html><body><h1>Custom search</h1><h2>My search engines</h2><table>" + rows +
         "</table><h2>Search engines I volunteer for</h2><p>none</p></body></html>";
}

// The settings keys are filled last because the URLs need the running servers.
void TGoogleCoopStandIn::Start() {
  const testsupport::TestCertificates certs = testsupport::WriteTestCertificates(certDir_);
  http::SetCaBundle(certs.CaFile);
  accounts_ = std::make_unique<testsupport::TLoopbackHttpServer>();
  service_ = std::make_unique<testsupport::TLoopbackHttpServer>();

  accounts_->Get("/accounts/ServiceLoginAuth", [this](const testsupport::HttpTestRequest& q,
                                                      testsupport::HttpTestResponse& a) {
    std::unique_lock<std::mutex> guard(lock_);
    ++signIns_;
    if (StallSignIn) {
      // Holds the sign-in for up to 30 seconds or until the destructor sets stopping_, then
      // returns without setting a body.
      stopped_.wait_for(guard, std::chrono::seconds(30), [this] { return stopping_; });
      return;
    }
    a.ContentType = "text/html";
    if (!SignInPage.empty()) {
      a.Body = SignInPage;
    } else if (CoopParam(q, "Passwd") == Password && !CoopParam(q, "Email").empty()) {
      a.Headers.push_back({"Set-Cookie", std::string(kCookie) + "=" + kCookieValue + "; Path=/"});
      a.Body = "<html><head><meta http-equiv=\"refresh\" content=\"0; url='" + ServiceUrl() +
               "/coop/signin?ticket=T1&amp;next=cse'\"></head><body>Moving on</body></html>";
    } else {
      a.Body = "<html><body>The username or password you entered is incorrect.</body></html>";
    }
    // Applied after the body is chosen, so any of the three pages can be cut: a 60-byte page is
    // cut after 30 bytes.
    if (CutSignIn) a.CutAfter = static_cast<long>(a.Body.size() / 2);
  });

  // Every service route is under /coop/, so each one, /coop/signin included, needs the cookie set
  // at sign-in.
  service_->RequireCookie("/coop/.*", kCookie, kCookieValue);
  service_->Get("/coop/signin", [](const testsupport::HttpTestRequest& q, testsupport::HttpTestResponse& a) {
    // 302 only for the ticket and next values that the sign-in refresh carries, otherwise 400;
    // Location is sent either way.
    a.Status = CoopParam(q, "ticket") == "T1" && CoopParam(q, "next") == "cse" ? 302 : 400;
    a.Headers.push_back({"Location", "/coop/manage/cse/"});
  });
  service_->Get("/coop/manage/cse/", [this](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& a) {
    std::lock_guard<std::mutex> guard(lock_);
    a.ContentType = "text/html";
    a.Body = EngineListPage();
  });
  service_->Get("/coop/manage/cse/panel", [this](const testsupport::HttpTestRequest& q,
                                                 testsupport::HttpTestResponse& a) {
    std::lock_guard<std::mutex> guard(lock_);
    a.ContentType = "text/html";
    // The default panel rebuilds the encoded id from cx: the first four characters, then %3A, then
    // everything after the fifth, so 0042:abc gives sites?cx=0042%3Aabc.
    a.Body = !PanelPage.empty() ? PanelPage
                                : "<html><a href=\"/coop/manage/cse/basics\">Basics</a> <a class=\"s\" "
                                  "href=\"/coop/manage/cse/sites?cx=" +
                                      CoopParam(q, "cx").substr(0, 4) + "%3A" + CoopParam(q, "cx").substr(5) +
                                      "&hl=en\">Sites</a></html>";
  });
  service_->Get("/coop/manage/cse/sites", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& a) {
    a.ContentType = "text/html";
    a.Body = "<html><body>Sites of the engine</body></html>";
  });
  service_->Get("/coop/manage/cse/create/1", [](const testsupport::HttpTestRequest&,
                                                testsupport::HttpTestResponse& a) {
    a.ContentType = "text/html";
    a.Body = "<html><form method=\"post\" action=\"/coop/manage/cse/create/2\"><input type=\"hidden\" "
             "name=\"id\" value=\"form-7\"><input name=\"name\"></form></html>";
  });
  service_->Post("/coop/manage/cse/create/2", [this](const testsupport::HttpTestRequest& q,
                                                     testsupport::HttpTestResponse& a) {
    std::lock_guard<std::mutex> guard(lock_);
    // Recorded even when CreateError turns the post down.
    forms_.push_back(CreateFormOf(q));
    a.ContentType = "text/html";
    if (!CreateError.empty()) {
      a.Body = "<html><div class=\"error\">" + CreateError + "</div></html>";
      return;
    }
    pendingName_ = CoopParam(q, "name");
    a.Body = "<html><form action=\"/coop/manage/cse/create/3\" method=\"post\"><input type=\"hidden\" "
             "name=\"cx\" value=\"0042:new" + std::to_string(nextCx_) + "\"></form></html>";
  });
  service_->Post("/coop/manage/cse/create/3", [this](const testsupport::HttpTestRequest& q,
                                                     testsupport::HttpTestResponse& a) {
    std::lock_guard<std::mutex> guard(lock_);
    forms_.push_back(CreateFormOf(q));
    // nextCx_ advances only here, so the cx offered at step 2 matches the new label: the first
    // creation gives new1 and leaves nextCx_ at 2.
    Engines.push_back({pendingName_, "new" + std::to_string(nextCx_++), true});
    a.ContentType = "text/html";
    a.Body = "<html>Done</html>";
  });
  service_->Post("/coop/api/.*/annotations/", [this](const testsupport::HttpTestRequest& q,
                                                     testsupport::HttpTestResponse& a) {
    // Records every post first, so the 1-based number counts all annotation posts; the arranged
    // behaviour is checked as stall, HTML page, status, then cut.
    std::unique_lock<std::mutex> guard(lock_);
    annotations_.push_back({q.Path, q.Header("Content-Type"), q.Header("Referer"), q.Header("Cookie"), q.Body});
    const int number = static_cast<int>(annotations_.size());
    if (number == StallAnnotation) {
      // Unlocks before blocking, so getters and other handlers keep running while this post is
      // held.
      guard.unlock();
      Stall.Hold();
      return;
    }
    if (auto page = AnnotationPages.find(number); page != AnnotationPages.end()) {
      a.Status = page->second.first;
      a.ContentType = "text/html";
      a.Body = page->second.second;
      return;
    }
    auto it = AnnotationStatus.find(number);
    a.Status = it == AnnotationStatus.end() ? 200 : it->second;
    a.ContentType = "text/json";
    a.Body = "{}";
    if (auto cut = CutAnnotation.find(number); cut != CutAnnotation.end()) {
      a.CutAfter = cut->second;
      return;
    }
    // Counts one site per "about": key, only for status 200 with no cut; a batch of three
    // annotations adds 3.
    if (a.Status == 200)
      for (size_t at = q.Body.find("\"about\":"); at != std::string::npos; at = q.Body.find("\"about\":", at + 1))
        ++keptSites_;
  });

  accounts_->StartTls(certs.CertFile, certs.KeyFile);
  service_->StartTls(certs.CertFile, certs.KeyFile);
  settings_.Values[kGoogleCoopAccountsAddressKey] = AccountsUrl();
  settings_.Values[kGoogleCoopServiceAddressKey] = ServiceUrl();
  settings_.Values[kGoogleCoopMailDomainKey] = "mail.example";
}

std::string TGoogleCoopStandIn::AccountsUrl() const { return WithoutSlash(accounts_->Url()); }
std::string TGoogleCoopStandIn::ServiceUrl() const { return WithoutSlash(service_->Url()); }

std::vector<TAnnotationPost> TGoogleCoopStandIn::Annotations() const { return Locked(annotations_); }
int TGoogleCoopStandIn::KeptSites() const { return Locked(keptSites_); }
std::vector<TCreateForm> TGoogleCoopStandIn::CreateForms() const { return Locked(forms_); }
int TGoogleCoopStandIn::SignIns() const { return Locked(signIns_); }

std::vector<testsupport::RecordedRequest> TGoogleCoopStandIn::ServiceRequests() const { return service_->Recorded(); }
std::vector<testsupport::RecordedRequest> TGoogleCoopStandIn::AccountsRequests() const {
  return accounts_->Recorded();
}

// Writes each body as one line, because the script json-parses line by line and asserts the member
// layout; stderr is merged, so a failed assertion shows in the result.
std::string ReadBackWithPython(const std::vector<TAnnotationPost>& Posts) {
  ostest::TempDir dir;
  const std::string file = dir / "bodies.txt";
  {
    std::ofstream out(file, std::ios::binary);
    for (const TAnnotationPost& p : Posts) out << p.Body << "\n";
  }
  const std::string script =
      "import json,sys\n"
      "for line in open(sys.argv[1],encoding='utf-8'):\n"
      "  doc=json.loads(line)\n"
      "  assert list(doc)==['Add'] and list(doc['Add'])==['Annotations']\n"
      "  assert list(doc['Add']['Annotations'])==['Annotation']\n"
      "  for a in doc['Add']['Annotations']['Annotation']:\n"
      "    assert len(a['Label'])==1 and list(a['Label'][0])==['name']\n"
      "    assert len(a['AdditionalData'])==1 and list(a['AdditionalData'][0])==['attribute','value']\n"
      "    print(','.join(a), a['creator'], a['Label'][0]['name'], a['AdditionalData'][0]['attribute'],"
      " json.dumps(a['AdditionalData'][0]['value']), json.dumps(a['about']))\n";
  std::ofstream(dir / "read.py") << script;
  const std::string command = "python3 " + (dir / "read.py") + " " + file + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::string();
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace cooptest
