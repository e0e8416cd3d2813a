/*
 * Serves a loopback HTTPS endpoint that plays the file-import SOAP service for tests. StartTls
 * sets up sign-in and routes every POST on the service path into Answer, which records a Call
 * under lock_ before it picks the reply. Calls, CountOf and Submitted read copies of that record.
 * The counter submits_ picks per-call overrides from Answers (the whole response) or Replies (the
 * result text). The Stall gate lets a test hold or swallow an operation.
 */
#include "WinSearchASPStandIn.h"

#include <atomic>
#include <memory>

#include "components/base/codecs/zanEncoding.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/support/soapmock.h"

namespace winsearchasptest {

TWinSearchASPStandIn::TWinSearchASPStandIn() = default;

TWinSearchASPStandIn::~TWinSearchASPStandIn() {
  // Opening the gate first releases any handler parked in Hold, so stopping the server does not
  // wait on a thread that would never return.
  Stall.Open();
  server_.Stop();
}

int TWinSearchASPStandIn::StartTls(const std::string& CertFile, const std::string& KeyFile) {
  server_.RequireSignIn(kServicePath, HTTPUser, Password, SignInMethods);
  server_.Post(kServicePath, [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    Answer(req, res);
  });
  return server_.StartTls(CertFile, KeyFile);
}

std::string TWinSearchASPStandIn::Url() const { return server_.Url(kServicePath); }

std::vector<Call> TWinSearchASPStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

int TWinSearchASPStandIn::CountOf(const std::string& Operation) const {
  int n = 0;
  // The comparison is a bool, so each matching call adds exactly 1.
  for (const Call& c : Calls()) n += c.Operation == Operation;
  return n;
}

std::vector<Call> TWinSearchASPStandIn::Submitted() const {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.Operation == "SubmitFile") out.push_back(c);
  return out;
}

void TWinSearchASPStandIn::Answer(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response) {
  Response.ContentType = "text/xml; charset=utf-8";
  Call call;
  testsupport::SoapRequest request = testsupport::ReadSoapRequest(Request, Response);
  call.SoapAction = request.SoapAction;
  const std::unique_ptr<TElement> op = std::move(request.Operation);
  // With no operation element nothing is recorded, and whatever ReadSoapRequest wrote into
  // Response is the answer.
  if (!op) return;
  call.Operation = op->Name;
  call.Description = op->GetChildText("fileDescription");
  call.Decoded = Base64DecodeString(op->GetChildText("inputFile"), call.File);
  // The namespace check is textual: the operation element must be unprefixed and carry
  // xmlns="<namespace>" as its first attribute, so a prefixed element counts as not namespaced.
  const bool namespaced = Request.Body.find("<" + call.Operation + " xmlns=\"" + std::string(kNamespace) + "\"") !=
                          std::string::npos;
  std::unique_lock<std::mutex> g(lock_);
  // The call is recorded before any check, so refused SOAP calls still show up in Calls and
  // CountOf.
  calls_.push_back(call);
  // The SOAPAction must equal the namespace immediately followed by the operation name.
  if (call.SoapAction != kNamespace + call.Operation || !namespaced) {
    Response.Status = 500;
    Response.Body = testsupport::SoapFaultEnvelope("soap:Client", "Unknown SOAPAction or namespace");
    return;
  }
  if (StallOn == call.Operation) {
    // The lock is released before waiting so other requests and Calls() are not blocked; the
    // stalled request gets no body.
    g.unlock();
    Stall.Hold();
    return;
  }
  if (HoldOn == call.Operation) {
    g.unlock();
    Stall.Hold();
    // The lock is taken again because submits_ and calls_ are changed below.
    g.lock();
  }
  std::string result;
  if (call.Operation == "Ping") {
    // An empty response.
  } else if (call.Operation == "SubmitFile") {
    // Answers is checked first for the coming index: with Answers[2] set, the second SubmitFile
    // gets that response, the counter still advances and Taken stays false.
    if (auto answer = Answers.find(submits_ + 1); answer != Answers.end()) {
      ++submits_;
      Response = answer->second;
      return;
    }
    // Example: Replies[3] = "busy" makes the third SubmitFile answer "busy" with Taken false;
    // unset indices answer "OK", and "ok" also counts as taken after upper-casing.
    auto set = Replies.find(++submits_);
    const std::string reply = set == Replies.end() ? std::string("OK") : set->second;
    calls_.back().Taken = UpperCase(reply) == "OK";
    result = "<SubmitFileResult>" + EncodeXMLText(reply) + "</SubmitFileResult>";
  } else {
    Response.Status = 500;
    Response.Body = testsupport::SoapFaultEnvelope("soap:Client", "No operation " + EncodeXMLText(call.Operation));
    return;
  }
  Response.Body = testsupport::SoapResultEnvelope("<" + call.Operation + "Response xmlns=\"" + std::string(kNamespace) +
                                                  "\">" + result + "</" + call.Operation + "Response>");
}

std::string FreshUser() {
  // The counter is shared by the whole process and atomic, so concurrent callers get distinct
  // names: user1, user2 and so on.
  static std::atomic<int> next{1};
  return "user" + std::to_string(next++);
}

}  // namespace winsearchasptest
