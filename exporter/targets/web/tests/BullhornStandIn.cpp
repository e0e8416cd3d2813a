/*
 * Runs a fake profile import for tests. Start picks a raw HTTP server when Tls is false, or the
 * loopback server with TLS. Both paths feed each request to Respond, which records the post under
 * lock_, numbers it and applies its planned answer. Only the raw path uses the answer's stall and
 * cut values, writing its own head with the full Content-Length. stopping_ and stopped_ hold
 * Silent answers until the destructor frees them.
 */
#include "exporter/targets/web/tests/BullhornStandIn.h"

#include <chrono>
#include <thread>

#include "exporter/targets/web/Tova_Bullhorn.h"

namespace bullhorntest {

bool TProfilePost::Has(const std::string& Name) const {
  for (const auto& part : Parts)
    if (part.Name == Name) return true;
  return false;
}

std::string TProfilePost::Value(const std::string& Name) const {
  for (const auto& part : Parts)
    if (part.Name == Name) return part.Data;
  return {};
}

// Parts "a" and "b" give "a,b"; no parts give an empty string.
std::string TProfilePost::Names() const {
  std::string names;
  for (const auto& part : Parts) names += (names.empty() ? "" : ",") + part.Name;
  return names;
}

// Status and Message are inserted without escaping.
std::string BullhornReplyXml(const std::string& Status, const std::string& Message) {
  return "<?xml version=\"1.0\"?><RESPONSE><STATUS>" + Status + "</STATUS><STATUSMESSAGE>" + Message +
         "</STATUSMESSAGE></RESPONSE>";
}

TBullhornStandIn::TBullhornStandIn() = default;
// Waiting Silent answers are woken before the servers are reset, so their responders can return.
TBullhornStandIn::~TBullhornStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  stopped_.notify_all();
  raw_.reset();
  server_.reset();
}

void TBullhornStandIn::WaitUntilFreed() {
  std::unique_lock<std::mutex> guard(lock_);
  // The predicate makes a wait that starts after the destructor set stopping_ return at once.
  stopped_.wait_for(guard, std::chrono::minutes(1), [this] { return stopping_; });
}

std::string TBullhornStandIn::Respond(const testsupport::RecordedRequest& Request, int& Status, int& StallMs,
                                      int& CutTo, std::string& ContentType) {
  Status = 200;
  StallMs = 0;
  CutTo = -1;
  ContentType = "text/xml";
  // A request on another path or with another method is answered 404 but is neither recorded in
  // posts_ nor given a number.
  if (Request.Method != "POST" || Request.Path != kBullhornProfileImportPath) {
    Status = 404;
    return "not here";
  }
  TProfilePost post{Request.Header("Content-Type"), Request.Body, {}};
  // Bodies are split into parts only over http; over https Parts stays empty.
  if (!tls_) post.Parts = testsupport::ReadMultipart(post.ContentType, post.Body);
  int number;
  {
    std::lock_guard<std::mutex> guard(lock_);
    posts_.push_back(post);
    number = static_cast<int>(posts_.size());
  }
  TBullhornAnswer answer;
  if (auto it = Answers.find(number); it != Answers.end()) answer = it->second;
  StallMs = answer.StallMs;
  CutTo = answer.CutTo;
  Status = answer.HttpStatus;
  // A Silent post still gets its planned reply once it is freed.
  if (answer.Silent) WaitUntilFreed();
  switch (answer.Kind) {
    case TBullhornAnswer::Html:
      ContentType = "text/html";
      return "<html><head><title>Maintenance</title></head><body><p>Back soon.</p></body></html>";
    case TBullhornAnswer::Nothing:
      return {};
    default:
      return BullhornReplyXml(answer.Status, answer.Message);
  }
}

std::string TBullhornStandIn::Start(bool Tls, const std::string& CertFile, const std::string& KeyFile) {
  tls_ = Tls;
  if (!Tls) {
    raw_ = std::make_unique<testsupport::TRawHttpServer>();
    raw_->SetResponder([this](const testsupport::RecordedRequest& r) {
      int status, stall, cut;
      std::string type;
      std::string body = Respond(r, status, stall, cut, type);
      if (stall > 0) std::this_thread::sleep_for(std::chrono::milliseconds(stall));
      // Only 200 and 500 get their own reason phrase; any other status is sent with " Not Found".
      const char* reason = status == 200 ? " OK" : status == 500 ? " Internal Server Error" : " Not Found";
      std::string head = "HTTP/1.1 " + std::to_string(status) + reason +
                         "\r\nContent-Type: " + type + "\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n";
      // The head already declares the full length, so a 120-byte body with CutTo 10 sends 10 bytes
      // and a mismatched Content-Length.
      if (cut >= 0) body.resize(static_cast<std::size_t>(cut));
      return head + body;
    });
    const int port = raw_->Start();
    return "127.0.0.1:" + std::to_string(port);
  }
  server_ = std::make_unique<testsupport::TLoopbackHttpServer>();
  server_->Post(".*", [this](const testsupport::HttpTestRequest& r, testsupport::HttpTestResponse& out) {
    testsupport::RecordedRequest recorded;
    recorded.Method = r.Method;
    recorded.Path = r.Path;
    recorded.Headers = r.Headers;
    recorded.Body = r.Body;
    int stall, cut;
    // Over https the stall and cut values are ignored, and status and content type are written
    // straight into the response.
    out.Body = Respond(recorded, out.Status, stall, cut, out.ContentType);
  });
  const int port = server_->StartTls(CertFile, KeyFile);
  return "127.0.0.1:" + std::to_string(port);
}

std::vector<TProfilePost> TBullhornStandIn::Posts() const {
  std::lock_guard<std::mutex> guard(lock_);
  return posts_;
}

std::vector<testsupport::RecordedRequest> TBullhornStandIn::Recorded() const {
  // Reads from whichever server Start created.
  return raw_ ? raw_->Recorded() : server_->Recorded();
}

}  // namespace bullhorntest
