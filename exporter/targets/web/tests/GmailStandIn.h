#pragma once
// Google's sign-in and contacts feeds on 127.0.0.1 for the tests, over TLS with the test CA,
// started by the test in its own process; one server serves both the accounts address and the
// data address.
//
// ClientLogin ("/accounts/ClientLogin") reads the form and answers by LoginAnswer: "Auth=" and
// a new token for the account's password; 403 "Error=BadAuthentication" for a wrong one; with
// a captcha demanded, 403 "Error=CaptchaRequired" with a new captcha token and the path of its
// image ("Captcha?ctoken=..."), served as a small PNG whose width grows with every challenge,
// until a sign-in brings the token and the right answer. The feeds under "/m8/feeds/" refuse a
// request without "GData-Version: 2" or the Authorization of the current token (401), list the
// groups, create groups and contacts with 201, and record every posted entry. Failures, stalls
// and cut answers of the n-th contact come on demand.
//
// Set everything up before Start; the handlers run on the server's threads.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/stallgate.h"
#include "WebTestBed.h"

namespace gmailtest {

struct StandInGroup {
  std::string Id;
  std::string Title;
  bool System = false;
};

// How ClientLogin answers a sign-in without a right captcha answer.
enum class LoginAnswer {
  Normal,           // the password decides
  CaptchaRequired,  // every sign-in without the right answer gets a challenge
  ErrorValue,       // 403 with "Error=" + ErrorValue
  NoAuth,           // 200 without an "Auth" line
};

class TGmailStandIn {
public:
  TGmailStandIn();
  ~TGmailStandIn();

  std::string Password = "secret";
  LoginAnswer Login = LoginAnswer::Normal;
  std::string ErrorValue;
  std::string CaptchaAnswer = "h3llo";
  std::vector<StandInGroup> Groups;
  // The n-th contact post (from 1) is answered with this status and no entry.
  std::map<int, int> ContactStatus;
  // The n-th contact post (from 1) is answered with this status and page (HTML, say); nothing
  // is created.
  std::map<int, std::pair<int, std::string>> ContactPages;
  // The n-th contact post is held at Stall until the stand-in is freed and answers nothing.
  int StallContact = 0;
  testsupport::TStallGate Stall;
  // The n-th contact post's answer is cut after this many body bytes.
  std::map<int, long> CutContact;

  // Over TLS with the certificate and key of WriteTestCertificates; returns the port.
  int Start(const std::string& certFile, const std::string& keyFile);
  // https://127.0.0.1:port, the value of both address keys.
  std::string Address() const;

  std::vector<testsupport::RecordedRequest> Recorded() const { return server_.Recorded(); }
  // The bodies of the sign-in posts, in order.
  std::vector<std::string> LoginBodies() const;
  int LoginCount() const { return static_cast<int>(LoginBodies().size()); }
  // Every contact entry and group entry posted (also refused ones), in order.
  std::vector<std::string> ContactEntries() const;
  std::vector<std::string> GroupEntries() const;
  // The feed user of the last accepted feed request (the path part).
  std::string LastFeedUser() const;
  // The token handed out last, and the captcha token of the last challenge.
  std::string CurrentToken() const;
  std::string CurrentCaptchaToken() const;
  int Challenges() const;

  // A PNG of width x height pixels.
  static std::string Png(int width, int height);

private:
  void Install();
  void AnswerLogin(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response);
  bool FeedAllowed(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response);
  std::string GroupEntry(const StandInGroup& Group) const;

  testsupport::TLoopbackHttpServer server_;
  mutable std::mutex lock_;
  std::vector<std::string> loginBodies_, contactEntries_, groupEntries_;
  std::string token_, captchaToken_, feedUser_;
  int tokens_ = 0, challenges_ = 0, contacts_ = 0, groupsMade_ = 0;
};

using TAdvKeys = testsupport::TAdvancedSettings;

// What every Gmail test needs: no proxy from the environment, the test CA trusted, the stand-in
// and both address keys pointing at it once started (the CA and time-outs restored after).
class TGmailTestBed {
public:
  ~TGmailTestBed() { http::SetDefaultTimeouts(0, 0); }
  void Start() {
    google.Start(ca.certs.CertFile, ca.certs.KeyFile);
    keys.Values["Gmail.Accounts.URL"] = google.Address();
    keys.Values["Gmail.Data.URL"] = google.Address() + "/";
  }

  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  TAdvKeys keys;
  TGmailStandIn google;
};

// An e-mail address no earlier test used: connections stay cached for the whole process.
std::string FreshAccount(const std::string& Domain = "example.com");

}  // namespace gmailtest
