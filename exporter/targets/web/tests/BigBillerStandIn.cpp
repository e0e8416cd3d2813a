/*
 * Runs a fake import endpoint for tests. Install registers a POST handler on the import path, plus
 * catch-all GET and POST handlers that only count strays. Start or StartTls then runs the server.
 * Each import post is numbered, given its planned answer and recorded with its Accepted verdict,
 * all under lock_. A Held answer waits on Stall, which Stop opens before it stops the server.
 */
#include "BigBillerStandIn.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace bigbillertest {

namespace {

constexpr const char* kStandInImportPath = "/rextabs/velmora/import.asp";

// Trims whitespace from both ends of a copy and upper-cases it, so " ok\n" reads as OK but "OK."
// does not.
bool ReadsAsOk(std::string Text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  Text.erase(Text.begin(), std::find_if_not(Text.begin(), Text.end(), blank));
  Text.erase(std::find_if_not(Text.rbegin(), Text.rend(), blank).base(), Text.end());
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text == "OK";
}

}  // namespace

TBigBillerStandIn::TBigBillerStandIn() = default;
TBigBillerStandIn::~TBigBillerStandIn() { Stop(); }

void TBigBillerStandIn::Install() {
  server_.Post(kStandInImportPath, [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    TImportAnswer answer;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // The number comes from the documents recorded so far, taken under the lock, so two posts
      // arriving together still get distinct numbers.
      const int number = static_cast<int>(documents_.size()) + 1;
      auto it = Answers.find(number);
      if (it != Answers.end()) answer = it->second;
      TPostedDocument doc;
      doc.ContentType = req.Header("Content-Type");
      doc.Body = req.Body;
      // The verdict follows the plan, not what was delivered: status 204 with body "ok" counts,
      // while a 302 or any stall, cut or hold does not.
      doc.Accepted = answer.Status / 100 == 2 && !answer.Cut && answer.StallMs == 0 && !answer.Held &&
                     ReadsAsOk(answer.Body);
      documents_.push_back(doc);
    }
    // A held post leaves the response untouched and blocks here, outside the lock, so other posts
    // are still recorded.
    if (answer.Held) {
      Stall.Hold();
      return;
    }
    if (answer.StallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.StallMs));
    res.Status = answer.Status;
    res.Body = answer.Body;
    res.ContentType = "text/html";
    if (answer.Cut) res.CutAfter = 0;
  });
  auto stray = [this](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
    std::lock_guard<std::mutex> guard(lock_);
    ++stray_;
    res.Status = 404;
  };
  server_.Get(".*", stray);
  server_.Post(".*", stray);
}

int TBigBillerStandIn::Start() {
  Install();
  return server_.Start();
}

int TBigBillerStandIn::StartTls(const std::string& CertFile, const std::string& KeyFile) {
  Install();
  return server_.StartTls(CertFile, KeyFile);
}

void TBigBillerStandIn::Stop() {
  Stall.Open();
  server_.Stop();
}

std::string TBigBillerStandIn::HostAndPort() const { return "127.0.0.1:" + std::to_string(server_.Port()); }

std::vector<TPostedDocument> TBigBillerStandIn::Documents() const {
  std::lock_guard<std::mutex> guard(lock_);
  return documents_;
}

// Filters the copy that Documents returns, so the lock is not taken twice; bodies come back in
// posting order.
std::vector<std::string> TBigBillerStandIn::Accepted() const {
  std::vector<std::string> out;
  for (const TPostedDocument& d : Documents())
    if (d.Accepted) out.push_back(d.Body);
  return out;
}

int TBigBillerStandIn::StrayRequests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stray_;
}

}  // namespace bigbillertest
