/*
 * Answers the Sendouts SOAP calls of the tests from a loopback server. Each POST to the service
 * path goes through Answer, which records the call under lock_, checks the SOAPAction against the
 * operation and applies any configured fault. It then handles CheckCredentialsHash by recomputing
 * Hash, and ImportXml by parsing sXML with ReadBatch into a Batch it keeps. Batches are numbered
 * by how many were kept before, and the per-number trouble maps key on that count. Stalled imports
 * wait on released_ with lock_ released, and the destructor wakes them through stopping_ before it
 * stops the server.
 */
#include "SendoutsStandIn.h"

#include <chrono>
#include <memory>
#include <regex>

#include "components/base/codecs/zanHash.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "testing/support/soapmock.h"

namespace sendoutstest {

namespace {

std::string Xs(const std::string& s) { return EncodeXMLText(s); }

std::string Response(const std::string& operation, const std::string& inner) {
  return testsupport::SoapResultEnvelope("<" + operation + "Response xmlns=\"" + std::string(kNamespace) + "\">" +
                                         inner + "</" + operation + "Response>");
}

// Takes the local name of the first element in the SOAP Body and drops any prefix, so a body of
// <v:ImportXml xmlns:v=...> gives ImportXml; a body with no leading element gives an empty name,
// which then fails the SOAPAction check.
std::string LocalOperation(const std::string& envelope) {
  static const std::regex first("^\\s*<(?:[A-Za-z_][\\w.-]*:)?([A-Za-z_][\\w.-]*)");
  std::smatch m;
  const std::string body = testsupport::SoapBodyElement(envelope);
  return std::regex_search(body, m, first) ? m[1].str() : std::string();
}

// A person with neither child is named by a single space.
std::string PersonName(TElement& e) {
  return e.GetChildText("FirstName") + " " + e.GetChildText("LastName");
}

// The batch as the service reads it; a document that does not parse leaves no records.
Batch ReadBatch(const std::string& document) {
  Batch batch;
  batch.Document = document;
  // xoKeepContent keeps the texts as sent; a parse error throws EXML, which Answer turns into an
  // ImportXmlResult of false.
  std::unique_ptr<TElement> root = ParseXMLString(document, xoKeepContent);
  if (TElement* header = root->FindFirst("Header")) {
    for (const char* name : {"File_Type", "File_Version", "Source"}) batch.Header[name] = header->GetChildText(name);
    if (TElement* params = header->FindFirst("Params"))
      for (int i = 0; i < params->ChildCount(); ++i) {
        // Params are kept both by name and in document order, since the map alone loses the order;
        // a repeated name keeps its last text in Params but appears twice in ParamOrder.
        batch.Params[params->GetChild(i)->Name] = params->GetChild(i)->Text;
        batch.ParamOrder.push_back(params->GetChild(i)->Name);
      }
  }
  if (TElement* records = root->FindFirst("Records"))
    for (int i = 0; i < records->ChildCount(); ++i) {
      TElement* r = records->GetChild(i);
      Record record;
      record.Kind = r->Name;
      record.Xml = r->GetXML(false);
      // Only an element named Company is read by its Name; every other kind, Candidate among them,
      // is named by FirstName and LastName.
      record.Name = r->Name == "Company" ? r->GetChildText("Name") : PersonName(*r);
      if (TElement* managers = r->FindFirst("HiringManagers"))
        for (int m = 0; m < managers->ChildCount(); ++m) record.HiringManagers.push_back(PersonName(*managers->GetChild(m)));
      batch.Records.push_back(std::move(record));
    }
  return batch;
}

}  // namespace

std::string TSendoutsStandIn::Hash(const std::string& ClientID, const std::string& UserName,
                                   const std::string& Password) {
  // Client id and user name are joined and upper-cased in ASCII only, so "Acme Staffing" and "ann"
  // give "ACME STAFFINGANN"; the password is hashed on its own and keeps its case.
  std::string name = ClientID + UserName;
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return SHA1Base64OfText(name + SHA1Base64OfText(Password));
}

TSendoutsStandIn::TSendoutsStandIn() = default;

TSendoutsStandIn::~TSendoutsStandIn() {
  {
    std::lock_guard<std::mutex> g(lock_);
    // stopping_ is set under lock_ and the stalled imports are woken before Stop, so their
    // handlers return instead of holding the server's threads for up to 30 s.
    stopping_ = true;
  }
  released_.notify_all();
  server_.Stop();
}

int TSendoutsStandIn::Start() {
  server_.Post("/Velmora.asmx", [this](const testsupport::HttpTestRequest& req, testsupport::HttpTestResponse& res) {
    int status = 200;
    // cut starts at -1, the value CutImportAfter defaults to; only ImportXml changes it.
    long cut = -1;
    res.Body = Answer(req, status, cut);
    res.Status = status;
    res.CutAfter = cut;
    res.ContentType = "text/xml; charset=utf-8";
  });
  return server_.Start();
}

std::vector<Call> TSendoutsStandIn::Calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

std::vector<std::string> TSendoutsStandIn::Operations() const {
  std::vector<std::string> out;
  // Works on the copy that Calls returns, so lock_ is taken once and is not held while the copy is
  // scanned.
  for (const Call& c : Calls()) out.push_back(c.Operation);
  return out;
}

int TSendoutsStandIn::CountOf(const std::string& Operation) const {
  int n = 0;
  for (const Call& c : Calls()) n += c.Operation == Operation;
  return n;
}

std::vector<Batch> TSendoutsStandIn::Batches() const {
  std::lock_guard<std::mutex> g(lock_);
  return batches_;
}

std::string TSendoutsStandIn::Answer(const testsupport::HttpTestRequest& Request, int& Status, long& CutAfter) {
  const std::string operation = LocalOperation(Request.Body);
  const std::string action = Request.Header("SOAPAction");
  std::unique_lock<std::mutex> g(lock_);
  // Every request is recorded before any check, so refused and faulted calls show in Calls too.
  calls_.push_back({operation, action, Request.Body});
  if (action != "\"" + std::string(kNamespace) + operation + "\"") {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soap:Client", Xs("Server did not recognize the value of HTTP Header "
                                                             "SOAPAction: " + action));
  }
  if (auto fault = FaultOn.find(operation); fault != FaultOn.end()) {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soap:Server", Xs(fault->second));
  }
  std::unique_ptr<TElement> root;
  try {
    // Texts kept as sent: the document's line breaks matter.
    root = ParseXMLString(Request.Body, xoDropNamespace | xoKeepContent);
  } catch (const EXML&) {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soap:Client", "Malformed request");
  }
  // xoDropNamespace lets the path match the Body and the operation without their prefixes.
  TElement* op = root->FindPath("Body;" + operation);
  if (!op) {
    Status = 500;
    return testsupport::SoapFaultEnvelope("soap:Client", "No operation");
  }
  if (operation == "CheckCredentialsHash") {
    // Client id and user name are case-blind, as the hash is.
    const std::string client = op->GetChildText("ClientName"), user = op->GetChildText("UserName");
    // SameText compares client and user case-blind, and the hash is recomputed from the names as
    // sent, so any casing of them passes while the password must match exactly.
    const bool ok = SameText(client, ClientID) && SameText(user, UserName) &&
                    op->GetChildText("PasswordHash") == Hash(client, user, Password);
    return Response(operation, std::string("<CheckCredentialsHashResult>") + (ok ? "true" : "false") +
                                   "</CheckCredentialsHashResult>");
  }
  if (operation == "ImportXml") {
    Batch batch;
    try {
      batch = ReadBatch(op->GetChildText("sXML"));
    } catch (const EXML& e) {
      return Response(operation, "<ImportXmlResult>false</ImportXmlResult><ErrorMsg>" + Xs(e.Message) + "</ErrorMsg>");
    }
    // Numbers count every kept batch, accepted or not: after two kept batches the next one is
    // number 3, whatever their answers were.
    const int number = static_cast<int>(batches_.size()) + 1;
    auto refusal = RefuseBatch.find(number);
    auto page = PageOn.find(number);
    auto fault = FaultOnBatch.find(number);
    auto cut = CutBatchAfter.find(number);
    const bool silent = SilentOnBatch == number;
    batch.Accepted = refusal == RefuseBatch.end() && page == PageOn.end() && fault == FaultOnBatch.end() &&
                     cut == CutBatchAfter.end() && !silent;
    // The batch is kept before any trouble is applied, with Accepted false when RefuseBatch,
    // PageOn, FaultOnBatch, CutBatchAfter or SilentOnBatch names its number.
    batches_.push_back(batch);
    // The order of precedence is a page, then a fault, then the wait, then the cut, then the
    // refusal.
    if (page != PageOn.end()) {
      Status = page->second.first;
      return page->second.second;
    }
    if (fault != FaultOnBatch.end()) {
      Status = 500;
      return testsupport::SoapFaultEnvelope("soap:Server", Xs(fault->second));
    }
    // wait_for releases lock_ while it waits, so other calls are answered meanwhile; it ends when
    // the destructor sets stopping_ or after 30 s.
    if (StallImport || silent) released_.wait_for(g, std::chrono::seconds(30), [this] { return stopping_; });
    // A silent batch answers an empty body once the wait ends.
    if (silent) return std::string();
    // A per-batch cut overrides CutImportAfter; CutImportAfter applies to every ImportXml answer
    // that reaches this line, refusals included.
    CutAfter = cut != CutBatchAfter.end() ? cut->second : CutImportAfter;
    // A cut batch is answered true, so the client sees success only if it reads past the cut.
    if (cut != CutBatchAfter.end()) return Response(operation, "<ImportXmlResult>true</ImportXmlResult><ErrorMsg />");
    if (!batch.Accepted)
      return Response(operation,
                      "<ImportXmlResult>false</ImportXmlResult><ErrorMsg>" + Xs(refusal->second) + "</ErrorMsg>");
    return Response(operation, "<ImportXmlResult>true</ImportXmlResult><ErrorMsg />");
  }
  // Operations other than the two above are refused after being recorded.
  Status = 500;
  return testsupport::SoapFaultEnvelope("soap:Client", Xs("Unknown operation " + operation));
}

}  // namespace sendoutstest
