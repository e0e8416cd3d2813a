/*
 * Answers the SmartSearch SOAP calls of the tests from a loopback server. Install routes POSTs on
 * kServicePath to Answer, which reads the operation and its List and xmlData arguments, checks the
 * Login inside xmlData and records the call under lock_ before any configured fault, stall or cut
 * is applied. AddRecord calls are numbered in addRecords_ so that the per-call maps can single
 * them out. Stalls wait on released_ until the destructor sets stopping_, and the query helpers
 * read copies of the recorded calls.
 */
#include "SmartSearchStandIn.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "components/base/settings/zanSimpleXML.h"
#include "testing/support/soapmock.h"

namespace smartsearchtest {

namespace {

std::string X(const std::string& s) { return EncodeXMLText(s); }

const char* const kNamespaceTail = "/Velmora/";

}  // namespace

std::string ItemList(const std::vector<std::pair<std::string, std::string>>& Items) {
  std::string out = "<Items>";
  // Codes and descriptions go through EncodeXMLText before they are placed in the elements.
  for (const auto& [code, desc] : Items) out += "<ITEM><Code>" + X(code) + "</Code><Desc>" + X(desc) + "</Desc></ITEM>";
  return out + "</Items>";
}

std::string FolderList(const std::vector<std::pair<std::string, std::string>>& Folders) {
  std::string out = "<Folders>";
  for (const auto& [name, type] : Folders)
    out += "<FOLDER><Name>" + X(name) + "</Name><Type>" + X(type) + "</Type></FOLDER>";
  return out + "</Folders>";
}

TSmartSearchStandIn::TSmartSearchStandIn() = default;

TSmartSearchStandIn::~TSmartSearchStandIn() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = true;
  }
  // Waking the stalled handlers before Stop lets them return rather than hold the server's threads
  // for up to 30 s.
  released_.notify_all();
  server_.Stop();
}

void TSmartSearchStandIn::Install() {
  server_.Post(kServicePath, [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    Answer(req, res);
  });
}

int TSmartSearchStandIn::Start() {
  // The handler must be installed before the server starts, in Start as in StartTls.
  Install();
  return server_.Start();
}

int TSmartSearchStandIn::StartTls(const std::string& certFile, const std::string& keyFile) {
  Install();
  return server_.StartTls(certFile, keyFile);
}

std::string TSmartSearchStandIn::Host() const { return "127.0.0.1:" + std::to_string(server_.Port()); }

std::vector<Call> TSmartSearchStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

int TSmartSearchStandIn::CountOf(const std::string& Operation) const {
  int n = 0;
  for (const Call& c : Calls()) n += c.Operation == Operation;
  return n;
}

std::vector<std::string> TSmartSearchStandIn::AddedRecords() const {
  std::vector<std::string> out;
  for (const Call& c : Calls())
    if (c.Operation == "AddRecord") out.push_back(c.XmlData);
  return out;
}

int TSmartSearchStandIn::KeptRecords() const {
  int n = 0;
  // A call counts only if its login was accepted and no page, fault, stall or cut cleared Kept;
  // AddRecord calls stopped by FaultOn or StallOn keep Kept true.
  for (const Call& c : Calls()) n += c.Operation == "AddRecord" && c.LoginAccepted && c.Kept;
  return n;
}

void TSmartSearchStandIn::Answer(const testsupport::HttpTestRequest& Request, testsupport::HttpTestResponse& Response) {
  Response.ContentType = "text/xml; charset=utf-8";
  Call call;
  call.Body = Request.Body;
  testsupport::SoapRequest request = testsupport::ReadSoapRequest(Request, Response);
  call.SoapAction = request.SoapAction;
  const std::unique_ptr<TElement> op = std::move(request.Operation);
  // When ReadSoapRequest yields no operation, the call is not recorded.
  if (!op) return;
  call.Operation = op->Name;
  call.List = op->GetChildText("List");
  call.XmlData = op->GetChildText("xmlData");
  // The operation element names the service's namespace.
  const bool namespaced =
      Request.Body.find("<" + call.Operation + " xmlns=\"http://" + Host() + kNamespaceTail + "\">") != std::string::npos;
  std::unique_lock<std::mutex> g(lock_);
  try {
    // An xmlData that does not parse throws EXML, which is caught below; LoginAccepted stays false
    // and the call is still recorded.
    std::unique_ptr<TElement> data = ParseXMLString(call.XmlData, 0);
    TElement* login = data->Name == "SmartSearch" ? data->FindFirst("Login") : nullptr;
    call.LoginAccepted = namespaced && login && login->GetChildText("ClientNumber") == ClientNumber &&
                         login->GetChildText("Username") == UserName && login->GetChildText("Password") == Password;
  } catch (const EXML&) {
  }
  calls_.push_back(call);
  // FaultOn and StallOn apply before the login check, so they answer bad logins too.
  if (auto fault = FaultOn.find(call.Operation); fault != FaultOn.end()) {
    Response.Status = 500;
    Response.Body = testsupport::SoapFaultEnvelope("soap:Server", X(fault->second));
    return;
  }
  if (StallOn == call.Operation) {
    released_.wait_for(g, std::chrono::seconds(30), [this] { return stopping_; });
    return;
  }
  std::string reply;
  if (!call.LoginAccepted) {
    // A refused login is answered with status 200 and this text as its result, not with a Fault.
    reply = "ERROR: Invalid login";
  } else if (call.Operation == "VerifyLogin") {
    reply = LoginReply;
  } else if (call.Operation == "LoadList") {
    auto list = Lists.find(call.List);
    reply = list == Lists.end() ? "ERROR: Unknown list" : list->second;
  } else if (call.Operation == "AddRecord") {
    // Only AddRecord calls with an accepted login that got past FaultOn and StallOn take a number:
    // after one refused login, the next good call is still number 1.
    const int number = ++addRecords_;
    if (auto page = AddRecordPages.find(number); page != AddRecordPages.end()) {
      // calls_.back() is this call, pushed under the same lock.
      calls_.back().Kept = false;
      Response.Status = page->second.first;
      Response.ContentType = "text/html";
      Response.Body = page->second.second;
      return;
    }
    if (auto fault = AddRecordFaults.find(number); fault != AddRecordFaults.end()) {
      calls_.back().Kept = false;
      Response.Status = 500;
      Response.Body = testsupport::SoapFaultEnvelope("soap:Server", X(fault->second));
      return;
    }
    if (AddRecordStalls.count(number)) {
      calls_.back().Kept = false;
      // wait_for releases lock_ during the wait, so other calls proceed.
      released_.wait_for(g, std::chrono::seconds(30), [this] { return stopping_; });
      return;
    }
    if (auto cut = AddRecordCuts.find(number); cut != AddRecordCuts.end()) {
      calls_.back().Kept = false;
      // A cut call still gets its reply below, and is then cut; a CutOn entry for AddRecord
      // replaces this count.
      Response.CutAfter = cut->second;
    }
    auto set = AddRecordReplies.find(number);
    reply = set == AddRecordReplies.end() ? "Record added" : set->second;
  } else {
    Response.Status = 500;
    Response.Body = testsupport::SoapFaultEnvelope("soap:Client", "No operation " + X(call.Operation));
    return;
  }
  // The reply is escaped into the Result element, and the response names the same host-based
  // namespace as the request.
  Response.Body = testsupport::SoapResultEnvelope("<" + call.Operation + "Response xmlns=\"http://" + X(Host()) +
                                                  kNamespaceTail + "\"><" + call.Operation + "Result>" + X(reply) +
                                                  "</" + call.Operation + "Result></" + call.Operation + "Response>");
  if (auto cut = CutOn.find(call.Operation); cut != CutOn.end()) Response.CutAfter = cut->second;
}

std::string FreshClientNumber() {
  // The atomic counter gives "5000", "5001" and so on, distinct across threads for the life of the
  // process.
  static std::atomic<int> next{5000};
  return std::to_string(next++);
}

}  // namespace smartsearchtest
