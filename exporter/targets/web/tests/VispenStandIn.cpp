/*
 * A TLS loopback server that answers form posts the way the Vispen API does, with "key=value"
 * lines, and records every form it receives. Each post is decoded into name/value pairs, stored
 * under the lock and numbered per action ("login" or "queue"). It is then answered either from a
 * scripted answer for that number or from default rules that check the path, user and password.
 * Scripted answers can stall, set status and content type, or go silent: a silent request blocks
 * until the destructor sets stopping_ or a minute passes, and WaitUntilSilent lets a test wait for
 * the first one. Start must run before any request, because it writes the server's host and port
 * into Settings.
 */
#include "exporter/targets/web/tests/VispenStandIn.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"
#include "platform/codepage.h"
#include "platform/http.h"

namespace vispentest {

namespace {

// As a form reader decodes a part: "+" a space, the escapes UTF-8, here taken back into the
// program's text to compare with what was sent.
std::string VispenFormPart(std::string Text) {
  for (char& c : Text)
    if (c == '+') c = ' ';
  return codepage::Utf8ToCp1252(URLDecode(Text));
}

}  // namespace

// Splits on "&", then each part at its first "="; a part without "=" gets an empty value. For
// example, "a=login&u=jo+x" gives ("a","login") and ("u","jo x").
std::vector<std::pair<std::string, std::string>> DecodeVispenForm(const std::string& Body) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t at = 0;
  while (at < Body.size()) {
    std::size_t end = Body.find('&', at);
    if (end == std::string::npos) end = Body.size();
    const std::string pair = Body.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos) fields.emplace_back(VispenFormPart(pair), std::string());
    else fields.emplace_back(VispenFormPart(pair.substr(0, eq)), VispenFormPart(pair.substr(eq + 1)));
    at = end + 1;
  }
  return fields;
}

// The first field with that name wins; a missing name gives the same empty string as a field that
// is present but empty.
std::string TVispenForm::Value(const std::string& Name) const {
  for (const auto& [name, value] : Fields)
    if (name == Name) return value;
  return {};
}

int TVispenForm::CountOf(const std::string& Name) const {
  int n = 0;
  for (const auto& field : Fields) n += field.first == Name;
  return n;
}

// Returns the largest number found as a suffix on a field name that also has a non-digit prefix.
// For example, "m1", "m3" and "x" give 3; names made only of digits are skipped, and 0 means no
// numbered field.
int TVispenForm::Messages() const {
  int most = 0;
  for (const auto& field : Fields) {
    std::size_t digits = field.first.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(field.first[digits - 1]))) --digits;
    if (digits == 0 || digits == field.first.size()) continue;
    most = std::max(most, std::stoi(field.first.substr(digits)));
  }
  return most;
}

TVispenStandIn::TVispenStandIn() = default;

// stopping_ is set under the lock before notifying, so the wait predicate of any silent handler
// sees it and returns before the server is stopped.
TVispenStandIn::~TVispenStandIn() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  silence_.notify_all();
  if (server_) server_->Stop();
}

TVispenAnswer TVispenStandIn::Answer(const std::string& Path, const std::string& ContentType, const std::string& Body) {
  TVispenForm form{Path, ContentType, Body, DecodeVispenForm(Body)};
  // The first login is number 1 and the first queue is number 1; any other action stays 0, so no
  // scripted answer is looked up for it.
  int number = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    forms_.push_back(form);
    if (form.Value("a") == "login") number = ++logins_;
    if (form.Value("a") == "queue") number = ++queues_;
  }
  const std::string action = form.Value("a");
  const std::map<int, TVispenAnswer>& answers = action == "login" ? LoginAnswers : QueueAnswers;
  TVispenAnswer a;
  if (auto it = answers.find(number); number > 0 && it != answers.end()) a = it->second;
  // A scripted answer with an empty Body keeps its Status, StallMs and other fields, and only its
  // body comes from the rules below.
  if (!a.Body.empty()) return a;
  if (Path != "/api/" || (action != "login" && action != "queue")) {
    a.Body = "status=error\r\nerror_message=Unknown request";
  } else if (form.Value("u") != User || form.Value("p") != Password) {
    a.Body = "status=error\r\nerror_message=Invalid username or password";
  } else if (action == "login") {
    a.Body = "status=ok\r\n";
    if (LimitPerCall) a.Body += "limit_per_call=" + *LimitPerCall + "\r\n";
  } else {
    // saved_count is taken from SavedCounts for this queue call, or else from the number of
    // messages the form carries.
    auto saved = SavedCounts.find(number);
    a.Body = "status=ok\r\nsaved_count=" +
             std::to_string(saved != SavedCounts.end() ? saved->second : form.Messages()) + "\r\n";
  }
  return a;
}

void TVispenStandIn::Start() {
  server_ = std::make_unique<testsupport::TLoopbackHttpServer>();
  server_->Post(".*", [this](const testsupport::HttpTestRequest& r, testsupport::HttpTestResponse& out) {
    TVispenAnswer a = Answer(r.Path, r.Header("Content-Type"), r.Body);
    if (a.StallMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.StallMs));
    // Counts the silent request and wakes WaitUntilSilent, then holds the reply until the
    // destructor sets stopping_ or a minute passes.
    if (a.Silent) {
      std::unique_lock<std::mutex> guard(lock_);
      ++silent_;
      silence_.notify_all();
      silence_.wait_for(guard, std::chrono::minutes(1), [this] { return stopping_; });
    }
    out.Body = a.Body;
    out.CutAfter = a.CutAfter;
    out.Status = a.Status;
    out.ContentType = a.ContentType;
  });
  const int port = server_->StartTls(ca_.certs.CertFile, ca_.certs.KeyFile);
  Settings.Values[kVispenServiceHostKey] = "127.0.0.1:" + std::to_string(port);
}

std::vector<TVispenForm> TVispenStandIn::Forms() const {
  std::lock_guard<std::mutex> guard(lock_);
  return forms_;
}

std::vector<TVispenForm> TVispenStandIn::Logins() const {
  std::vector<TVispenForm> out;
  // Logins and Queues filter a copy taken through Forms, so the lock is held only while that copy
  // is made.
  for (const TVispenForm& f : Forms())
    if (f.Value("a") == "login") out.push_back(f);
  return out;
}

bool TVispenStandIn::WaitUntilSilent() {
  std::unique_lock<std::mutex> guard(lock_);
  return silence_.wait_for(guard, std::chrono::minutes(1), [this] { return silent_ > 0; });
}

std::vector<TVispenForm> TVispenStandIn::Queues() const {
  std::vector<TVispenForm> out;
  for (const TVispenForm& f : Forms())
    if (f.Value("a") == "queue") out.push_back(f);
  return out;
}

}  // namespace vispentest
