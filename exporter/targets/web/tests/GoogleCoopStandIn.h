#pragma once
// A stand-in of the Google Co-op pages on 127.0.0.1, both over https with the test CA: the
// accounts site (the sign-in page with "url='...'" and the session cookie) and the service
// site (a 302 on the way to the engine page, the engine page, the two create forms, control
// panels, sites pages and the annotation batches). Every service page wants the cookie; each
// annotation body is kept as it arrived.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/stallgate.h"

namespace cooptest {

struct TEngine {
  std::string Name;
  std::string Label;  // the part of the engine id after "%3A"
  bool Homepage = true;
};

struct TAnnotationPost {
  std::string Path;  // raw, with the creator
  std::string ContentType;
  std::string Referer;
  std::string Cookie;
  std::string Body;
};

struct TCreateForm {
  std::map<std::string, std::string> Fields;
  std::string Body;
};

class TGoogleCoopStandIn {
public:
  static constexpr const char* kCookie = "coopsid";
  static constexpr const char* kCookieValue = "c-77";
  std::string Password = "pw&1";
  std::vector<TEngine> Engines;
  // When set, answered in place of the sign-in page or the engine page.
  std::string SignInPage;
  std::string EnginePage;
  std::string PanelPage;
  // The reply to the first create form holds the service's error box with this text.
  std::string CreateError;
  // Annotation POST (from 1) answered with this status.
  std::map<int, int> AnnotationStatus;
  // Annotation POST (from 1) answered with this status and HTML page in place of the JSON
  // answer; the service kept none of its sites.
  std::map<int, std::pair<int, std::string>> AnnotationPages;
  // Annotation POST (from 1) whose JSON answer is cut after this many bytes: the service died
  // while it answered and kept none of its sites.
  std::map<int, long> CutAnnotation;
  // Annotation POST (from 1) held at Stall and never answered.
  int StallAnnotation = 0;
  testsupport::TStallGate Stall;
  bool CutSignIn = false;
  bool StallSignIn = false;

  TGoogleCoopStandIn();
  ~TGoogleCoopStandIn();
  // Starts both sites and points the advanced keys at them.
  void Start();

  std::string AccountsUrl() const;
  std::string ServiceUrl() const;
  std::vector<TAnnotationPost> Annotations() const;
  // The sites the service kept: those of the POSTs answered with status 200 and JSON.
  int KeptSites() const;
  std::vector<TCreateForm> CreateForms() const;  // both steps, in order
  int SignIns() const;
  std::vector<testsupport::RecordedRequest> ServiceRequests() const;
  std::vector<testsupport::RecordedRequest> AccountsRequests() const;
  testsupport::TAdvancedSettings& Settings() { return settings_; }

private:
  std::string EngineListPage();
  // A copy of a member the site threads write, taken under the lock.
  template <class T>
  T Locked(const T& Member) const {
    std::lock_guard<std::mutex> guard(lock_);
    return Member;
  }
  mutable std::mutex lock_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  int signIns_ = 0;
  int nextCx_ = 1;
  std::string pendingName_;
  std::vector<TAnnotationPost> annotations_;
  int keptSites_ = 0;
  std::vector<TCreateForm> forms_;
  std::string certDir_;
  testsupport::TAdvancedSettings settings_;
  std::unique_ptr<testsupport::TLoopbackHttpServer> accounts_;
  std::unique_ptr<testsupport::TLoopbackHttpServer> service_;
};

// Every annotation body read back by Python's json module: the member names of each
// annotation in order and its values, one line per annotation ("" when python3 is missing).
std::string ReadBackWithPython(const std::vector<TAnnotationPost>& Posts);

}  // namespace cooptest
