#pragma once
// A stand-in of the Vispen video-mail service on 127.0.0.1 over https, with a test CA that the
// process trusts while the stand-in lives and the service host key pointed at it. It takes form
// posts to "/api/": "login" and "queue", checking the user name and password, and answers
// name=value lines. Every form is recorded decoded, in the order of its fields.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/support/advsettings.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace vispentest {

struct TVispenForm {
  std::string Path;
  std::string ContentType;
  std::string Raw;  // the body as it arrived
  std::vector<std::pair<std::string, std::string>> Fields;  // decoded, in order

  // The decoded value of the first field of that name, empty when none.
  std::string Value(const std::string& Name) const;
  int CountOf(const std::string& Name) const;
  // How many messages a queue form carries (the highest number of a numbered field).
  int Messages() const;
};

struct TVispenAnswer {
  std::string Body;   // empty: the stand-in's own answer
  int StallMs = 0;    // wait this long before answering
  long CutAfter = -1; // declare the whole body, send only this many bytes
  int Status = 200;
  std::string ContentType = "text/plain";
  bool Silent = false;  // never answer, until the stand-in stops (or a minute has passed)
};

class TVispenStandIn {
public:
  TVispenStandIn();
  ~TVispenStandIn();
  TVispenStandIn(const TVispenStandIn&) = delete;
  TVispenStandIn& operator=(const TVispenStandIn&) = delete;

  std::string User = "jo";
  std::string Password = "pw";
  std::optional<std::string> LimitPerCall = "10";  // absent from the login answer when unset
  std::map<int, TVispenAnswer> LoginAnswers;       // by login number from 1
  std::map<int, TVispenAnswer> QueueAnswers;       // by queue request number from 1
  std::map<int, int> SavedCounts;                  // by queue number; else the messages sent

  // Starts over https and points the host key at it; set the answers first.
  void Start();

  std::vector<TVispenForm> Forms() const;
  std::vector<TVispenForm> Logins() const;
  std::vector<TVispenForm> Queues() const;
  // Waits up to a minute until a request is held by a Silent answer; true when one is.
  bool WaitUntilSilent();

  testsupport::TAdvancedSettings Settings;

private:
  TVispenAnswer Answer(const std::string& Path, const std::string& ContentType, const std::string& Body);

  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca_;
  mutable std::mutex lock_;
  std::condition_variable silence_;
  bool stopping_ = false;
  int silent_ = 0;
  std::vector<TVispenForm> forms_;
  int logins_ = 0;
  int queues_ = 0;
  std::unique_ptr<testsupport::TLoopbackHttpServer> server_;
};

// The values of a form body, each "+" a space and each %XX its byte.
std::vector<std::pair<std::string, std::string>> DecodeVispenForm(const std::string& Body);

}  // namespace vispentest
