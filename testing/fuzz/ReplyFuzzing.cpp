/*
 * Builds HTTP answers from a fuzz input and serves them from two loopback servers that share one
 * queue. SplitInput cuts the input at each separator, SplitAnswers turns each piece into a whole
 * answer through HttpAnswer, and Queue hands that list to Impl, whose Next pops one answer per
 * request for both the plain and the TLS server under one mutex. The singleton's constructor sets
 * up the private folders first, because the TLS certificates are written into their cache folder.
 * It then points the HTTP layer's CA bundle and every proxy variable at these servers.
 */
#include "testing/fuzz/ReplyFuzzing.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/http.h"
#include "testing/support/rawhttpserver.h"

namespace fuzzsupport {

namespace {

// Empty until UsePrivateFolders has made the folder, so RemovePrivateFolder does nothing before
// then.
std::string privateFolder;

void RemovePrivateFolder() {
  std::error_code ec;
  // Runs from atexit; the error_code overload reports a failed removal in ec instead of throwing
  // during shutdown.
  if (!privateFolder.empty()) std::filesystem::remove_all(privateFolder, ec);
}

}  // namespace

std::string HttpAnswer(int status, std::string_view body, std::string_view contentType) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " Fuzz\r\nContent-Type: ";
  out.append(contentType);
  // For example, HttpAnswer(404, "abc", "text/plain") gives "HTTP/1.1 404 Fuzz\r\nContent-Type:
  // text/plain\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc".
  out += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  out.append(body);
  return out;
}

std::vector<std::string_view> SplitInput(std::string_view input) {
  std::vector<std::string_view> parts;
  while (true) {
    // There is always at least one part: an empty input gives one empty part, and an input ending
    // in the separator gives an empty last part. With no separator left, substr(0, npos) takes the
    // rest.
    const std::size_t end = input.find(kAnswerSeparator);
    parts.push_back(input.substr(0, end));
    if (end == std::string_view::npos) return parts;
    input.remove_prefix(end + kAnswerSeparator.size());
  }
}

std::vector<std::string> SplitAnswers(std::string_view input, std::string_view contentType) {
  std::vector<std::string> answers;
  for (std::string_view answer : SplitInput(input)) {
    // A status of its own only from 200 on: an interim answer (1xx) would leave the client
    // waiting for the real one, and no answer here ever names another address to go to.
    int status = 200;
    // "503 busy" gives status 503 and body "busy". "600 x", "20 x" and "2000" keep status 200 and
    // their whole text as the body.
    if (answer.size() >= 4 && answer[3] == ' ' && answer[0] >= '2' && answer[0] <= '5' && answer[1] >= '0' &&
        answer[1] <= '9' && answer[2] >= '0' && answer[2] <= '9') {
      status = (answer[0] - '0') * 100 + (answer[1] - '0') * 10 + (answer[2] - '0');
      answer.remove_prefix(4);
    }
    answers.push_back(HttpAnswer(status, answer, contentType));
  }
  return answers;
}

struct TReplyServer::Impl {
  testsupport::TRawHttpServer plain, tls;
  std::mutex lock;
  std::deque<std::string> answers;

  // Returns an empty string once the queue has run dry; the header states that such a call finds
  // the connection closed.
  std::string Next() {
    // The fuzz target's thread calls Queue while the server threads call Next.
    std::lock_guard<std::mutex> guard(lock);
    if (answers.empty()) return std::string();
    std::string next = std::move(answers.front());
    answers.pop_front();
    return next;
  }
};

TReplyServer::TReplyServer() : impl_(new Impl) {
  UsePrivateFolders();
  for (testsupport::TRawHttpServer* server : {&impl_->plain, &impl_->tls}) {
    // Captures the raw Impl pointer, which lives as long as the never-destroyed singleton.
    server->SetResponder([impl = impl_](const testsupport::RecordedRequest&) { return impl->Next(); });
    server->KeepRecords(false);
  }
  impl_->plain.Start();
  // Needs privateFolder, which UsePrivateFolders set just above.
  const testsupport::TestCertificates certificates = testsupport::WriteTestCertificates(privateFolder + "/cache");
  impl_->tls.StartTls(certificates.CertFile, certificates.KeyFile);
  // Lets TLS calls verify the test server's certificate.
  http::SetCaBundle(certificates.CaFile);
  const std::string proxy = impl_->plain.Url("/");
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::setenv(name, proxy.c_str(), 1);
  // Only the loopback addresses the HTTP layer always adds go without the proxy.
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
}

TReplyServer& TReplyServer::Instance() {
  // Never destroyed: the server threads may still be closing a connection as the process ends.
  static TReplyServer* server = new TReplyServer;
  return *server;
}

void TReplyServer::Queue(std::vector<std::string> answers) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  // Drops whatever the previous input left unserved.
  impl_->answers.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

std::string TReplyServer::Url(const std::string& path) const { return impl_->plain.Url(path); }

std::string TReplyServer::TlsUrl(const std::string& path) const { return impl_->tls.Url(path); }

void UsePrivateFolders() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the writable buffer itself. Without a folder there
    // is nowhere private to store anything, so the process stops.
    if (!::mkdtemp(pattern.data())) std::abort();
    privateFolder = pattern;
    std::atexit(RemovePrivateFolder);
    for (const char* sub : {"registry", "data", "config", "cache"})
      std::filesystem::create_directories(privateFolder + "/" + sub);
    ::setenv("HOME", privateFolder.c_str(), 1);
    ::setenv("VELMORA_REGISTRY_DIR", (privateFolder + "/registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (privateFolder + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (privateFolder + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (privateFolder + "/cache").c_str(), 1);
  });
}

}  // namespace fuzzsupport
