/*
 * Serves the tests a SOAP service with a login and session model. Install posts the handler for
 * the login path and anything below it, and Answer parses each envelope, records it, and applies
 * the test's forced faults or empty envelopes before handling it. login issues a new session id;
 * every other operation needs the current one, and create reads the sent objects by regex and
 * records each batch. A batch can then be answered, by its number from 1, with a canned page, a
 * fault, a stall or a cut. ReadSoqlLiteral parses the quoted name of the one query accepted, and
 * FreshUserName gives each caller a distinct user name.
 */
#include "SalesforceStandIn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "testing/support/soapmock.h"

namespace sftest {

namespace {

std::string X(const std::string& s) { return EncodeXMLText(s); }

// Wraps the inner XML in an element named after the operation plus "Response", inside the support
// library's result envelope.
std::string Response(const std::string& operation, const std::string& inner) {
  return testsupport::SoapResultEnvelope("<" + operation + "Response xmlns=\"urn:enterprise.soap.sforce.com\">" +
                                         inner + "</" + operation + "Response>");
}

// The local name of the first element inside the Body.
std::string OperationOf(const std::string& envelope) {
  // Skips leading whitespace and an optional prefix, so "<urn:login>" gives "login"; a body with
  // no match gives the empty string, which ends in the "No operation" fault once past the session
  // check.
  static const std::regex first("^\\s*<(?:[A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*)");
  std::smatch m;
  const std::string body = testsupport::SoapBodyElement(envelope);
  return std::regex_search(body, m, first) ? m[1].str() : std::string();
}

}  // namespace

// At must point at the opening quote; on success it moves just past the closing quote and Text
// holds the unescaped value, e.g. 'O\'Brien' gives O'Brien. Text is cleared only when the opening
// quote is present.
bool ReadSoqlLiteral(const std::string& Query, std::size_t& At, std::string& Text) {
  if (At >= Query.size() || Query[At] != '\'') return false;
  Text.clear();
  for (std::size_t i = At + 1; i < Query.size(); ++i) {
    const char c = Query[i];
    if (c == '\'') {
      At = i + 1;
      return true;
    }
    if (c != '\\') {
      Text += c;
      continue;
    }
    // A backslash as the last character leaves the literal unterminated.
    if (++i == Query.size()) return false;
    switch (Query[i]) {
      case 'n': Text += '\n'; break;
      case 'r': Text += '\r'; break;
      case 't': Text += '\t'; break;
      case 'b': Text += '\b'; break;
      case 'f': Text += '\f'; break;
      case '\\': case '\'': case '"': Text += Query[i]; break;
      default: return false;  // SOQL knows no other escape
    }
  }
  // No closing quote before the end of the query.
  return false;
}

TSalesforceStandIn::TSalesforceStandIn() = default;

TSalesforceStandIn::~TSalesforceStandIn() {
  {
    std::lock_guard<std::mutex> g(lock_);
    // Set under the lock before notify_all, so a stalled create sees stopping_ and returns before
    // the server stops.
    stopping_ = true;
  }
  released_.notify_all();
  server_.Stop();
}

void TSalesforceStandIn::Install() {
  // The optional subpath lets the server URL that login hands out, the login path plus "/00D1",
  // reach the same handler.
  server_.Post(std::string(kLoginPath) + "(/.*)?",
               [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
                 int status = 200;
                 long cutAfter = -1;
                 res.Body = Answer(req.Body, status, cutAfter);
                 res.Status = status;
                 res.CutAfter = cutAfter;
                 res.ContentType = "text/xml; charset=utf-8";
               });
}

int TSalesforceStandIn::Start() {
  Install();
  return server_.Start();
}

int TSalesforceStandIn::StartTls(const std::string& certFile, const std::string& keyFile) {
  Install();
  return server_.StartTls(certFile, keyFile);
}

std::vector<Call> TSalesforceStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

std::vector<std::string> TSalesforceStandIn::Operations() const {
  std::vector<std::string> out;
  for (const Call& c : Calls()) out.push_back(c.Operation);
  return out;
}

int TSalesforceStandIn::CountOf(const std::string& Operation) const {
  int n = 0;
  for (const Call& c : Calls()) n += c.Operation == Operation;
  return n;
}

std::vector<std::vector<SentObject>> TSalesforceStandIn::Creates() const {
  std::lock_guard<std::mutex> g(lock_);
  return creates_;
}

int TSalesforceStandIn::CreatedCount() const {
  std::lock_guard<std::mutex> g(lock_);
  return created_;
}

std::string TSalesforceStandIn::Answer(const std::string& envelope, int& status, long& cutAfter) {
  // The operation is read from the raw envelope, so a parse failure below returns 500 without the
  // call being recorded.
  const std::string operation = OperationOf(envelope);
  std::unique_ptr<TElement> root;
  try {
    root = ReadSoapReply(envelope);
  } catch (const EXML&) {
    status = 500;
    return testsupport::SoapFaultEnvelope("soapenv:Client", "Malformed request");
  }
  TElement* header = root->FindFirst("HEADER");
  TElement* sessionHeader = header ? header->FindFirst("SESSIONHEADER") : nullptr;
  const std::string sessionId = sessionHeader ? sessionHeader->GetChildText("SESSIONID") : std::string();
  TElement* body = SoapReplyBody(*root);
  TElement* op = body && body->ChildCount() > 0 ? body->GetChild(0) : nullptr;

  // The lock is held from here to the answer; only a stalled create releases it, inside its wait.
  std::unique_lock<std::mutex> g(lock_);
  calls_.push_back({operation, envelope, sessionId, false});
  // Checked before login and the session check, so a fault can be forced on login as well.
  if (auto fault = FaultOn.find(operation); fault != FaultOn.end()) {
    status = 500;
    return testsupport::SoapFaultEnvelope("sf:UNKNOWN_EXCEPTION", X(fault->second));
  }
  // An envelope with no Body, sent with status 200.
  if (std::find(NoBodyOn.begin(), NoBodyOn.end(), operation) != NoBodyOn.end())
    return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "</soapenv:Envelope>";

  if (operation == "login") {
    if (!op || op->GetChildText("USERNAME") != UserName || op->GetChildText("PASSWORD") != Password) {
      status = 500;
      return testsupport::SoapFaultEnvelope("sf:INVALID_LOGIN", "INVALID_LOGIN: Invalid username or password.");
    }
    // Each login replaces session_, so a session id from an earlier login is refused from then on.
    session_ = "SID-" + std::to_string(nextSession_++);
    const std::string serverUrl = ServerUrl.empty() ? server_.Url(std::string(kLoginPath) + "/00D1") : ServerUrl;
    return Response("login", "<result><passwordExpired>" + std::string(PasswordExpired ? "true" : "false") +
                                 "</passwordExpired><serverUrl>" + X(serverUrl) + "</serverUrl><sessionId>" +
                                 X(session_) + "</sessionId><userId>005A</userId></result>");
  }
  // A call before any login, or with a stale or missing id, is recorded as refused.
  if (session_.empty() || sessionId != session_) {
    calls_.back().Refused = true;
    status = 500;
    return testsupport::SoapFaultEnvelope("sf:INVALID_SESSION_ID", "INVALID_SESSION_ID: Invalid Session ID.");
  }
  if (operation == "describeGlobal") {
    std::string inner = "<result><encoding>UTF-8</encoding>";
    if (HasMaxBatchSize) inner += "<maxBatchSize>" + X(MaxBatchSize) + "</maxBatchSize>";
    for (const std::string& t : Types) inner += "<types>" + X(t) + "</types>";
    return Response("describeGlobal", inner + "</result>");
  }
  if (operation == "describeSObject") {
    const std::string type = op ? op->GetChildText("SOBJECTTYPE") : std::string();
    // A type absent from Createable is reported as not createable.
    auto it = Createable.find(type);
    return Response("describeSObject", "<result><name>" + X(type) + "</name><createable>" +
                                           (it != Createable.end() && it->second ? "true" : "false") +
                                           "</createable></result>");
  }
  if (operation == "query") {
    const std::string query = op ? op->GetChildText("QUERYSTRING") : std::string();
    static const std::string prefix = "SELECT Name, Id FROM Account WHERE Name = ";
    std::size_t at = prefix.size();
    std::string name;
    // Only the exact prefix followed by one literal that ends the query is accepted: "... Name =
    // 'Acme'" looks up "Acme", while trailing text such as " LIMIT 1" is a malformed query.
    if (query.compare(0, prefix.size(), prefix) != 0 || !ReadSoqlLiteral(query, at, name) || at != query.size()) {
      status = 500;
      return testsupport::SoapFaultEnvelope("sf:MALFORMED_QUERY", "MALFORMED_QUERY: unexpected token");
    }
    auto it = Accounts.find(name);
    if (it == Accounts.end())
      return Response("query", "<result><done>true</done><size>0</size></result>");
    return Response("query", "<result><done>true</done><records xsi:type=\"sf:Account\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><sf:Id xmlns:sf=\"x\">" +
                                 X(it->second) + "</sf:Id><sf:Name xmlns:sf=\"x\">" + X(it->first) +
                                 "</sf:Name></records><size>1</size></result>");
  }
  if (operation == "create") {
    std::vector<SentObject> objects;
    // ECMAScript's '.' does not match line breaks, so only an object and fields written on one
    // line are read.
    static const std::regex element("<sObjects xsi:type=\"ns3:(\\w+)\"[^>]*>(.*?)</sObjects>");
    static const std::regex field("<ns3:(\\w+)>(.*?)</ns3:\\w+>");
    const std::string bodyXml = testsupport::SoapBodyElement(envelope);
    for (auto it = std::sregex_iterator(bodyXml.begin(), bodyXml.end(), element); it != std::sregex_iterator(); ++it) {
      SentObject o;
      o.Type = (*it)[1].str();
      o.Xml = (*it)[0].str();
      const std::string inner = (*it)[2].str();
      for (auto f = std::sregex_iterator(inner.begin(), inner.end(), field); f != std::sregex_iterator(); ++f)
        o.Fields[(*f)[1].str()] = (*f)[2].str();
      // Falls back to LastName, which is empty when neither field was sent; FailCreate and
      // Accounts are keyed by this name.
      o.Name = o.Fields.count("Name") ? o.Fields["Name"] : o.Fields["LastName"];
      objects.push_back(std::move(o));
    }
    // The batch is recorded before any planned answer, and its number is its position from 1.
    creates_.push_back(objects);
    // A canned page takes precedence over faults, stalls and cuts for the same batch number.
    if (auto page = CreatePages.find(static_cast<int>(creates_.size())); page != CreatePages.end()) {
      status = page->second.first;
      return page->second.second;
    }
    const int number = static_cast<int>(creates_.size());
    if (auto fault = CreateFaults.find(number); fault != CreateFaults.end()) {
      status = 500;
      return testsupport::SoapFaultEnvelope("sf:UNKNOWN_EXCEPTION", X(fault->second));
    }
    if (StallCreate || CreateStalls.count(number)) {
      // The wait releases lock_ and ends when the destructor sets stopping_ or after 30 seconds;
      // the answer is then an empty body.
      released_.wait_for(g, std::chrono::seconds(30), [this] { return stopping_; });
      return std::string();
    }
    const auto cut = CreateCuts.find(number);
    if (cut != CreateCuts.end()) cutAfter = cut->second;
    const bool keep = cut == CreateCuts.end();
    std::string inner;
    for (const SentObject& o : objects) {
      // A failing object takes no id; an empty message gives a failure with no errors element.
      auto failed = FailCreate.find(o.Name);
      if (failed != FailCreate.end()) {
        inner += "<result><success>false</success>";
        if (!failed->second.empty())
          inner += "<errors><message>" + X(failed->second) + "</message><statusCode>FIELD_INTEGRITY_EXCEPTION"
                   "</statusCode></errors>";
        inner += "</result>";
        continue;
      }
      // The prefix depends on the type, with any type other than Account or Contact taking the
      // third; e.g. an Account with the counter at 7 gets "0017".
      const char* prefix = o.Type == "Account" ? "001" : o.Type == "Contact" ? "003" : "00Q";
      const std::string id = prefix + std::to_string(nextId_++);
      if (keep) {
        // Recorded accounts let a later query by name find what was created.
        if (o.Type == "Account") Accounts[o.Name] = id;
        ++created_;
      }
      inner += "<result><id>" + id + "</id><success>true</success></result>";
    }
    return Response("create", inner);
  }
  // Any other operation, reached only with a valid session, is a client fault naming it.
  status = 500;
  return testsupport::SoapFaultEnvelope("soapenv:Client", "No operation " + X(operation));
}

}  // namespace sftest

namespace sftest {

std::string FreshUserName() {
  static std::atomic<int> next{1};
  return "user" + std::to_string(next++) + "@example.com";
}

}  // namespace sftest
