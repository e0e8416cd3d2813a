#include "components/base/process/kvrSoapUtils.h"

#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/soap.h"

void TkvrHTTPRIO::DoBeforeExecute(const std::string& MethodName, TStream& Request) {
  if (OnRequestStream) {
    Request.SetPosition(0);
    OnRequestStream(MethodName, Request);
    Request.SetPosition(0);
  }
  if (OnBeforeExecute) OnBeforeExecute(MethodName, Request);
}

soap::Settings TkvrHTTPRIO::SoapSettings() const {
  soap::Settings s;
  s.Url = URL;
  s.UserName = UserName;
  s.Password = Password;
  s.Proxy = Proxy;
  s.Cookies = Cookies;
  s.TotalTimeoutMs = TimeoutMs;
  return s;
}

namespace {

// A whole answer with an error status is told by its status. A time-out, a refused connection
// or a cut answer is told as such, whatever status an earlier answer (a sign-in challenge) or
// the cut one's head had: only a whole answer's status is the server's word.
[[noreturn]] void RaiseTransport(const http::Response& r) {
  if (r.Code == http::Error::HttpStatus) throw ESOAPHTTPException(HttpStatusText(r.Status, r.StatusLine), r.Status);
  throw ESOAPHTTPException(r.ErrorText.empty() ? std::string("The SOAP request failed") : r.ErrorText, 0);
}

const char* const kSoap11EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";

// The namespace of the element's name: its prefix's declaration on the element or the nearest
// ancestor that has one, "xmlns" for a name without prefix.
std::string NamespaceOf(const TElement& Element, std::string& LocalName) {
  const std::size_t colon = Element.Name.find(':');
  const std::string attribute =
      colon == std::string::npos ? std::string("xmlns") : "xmlns:" + Element.Name.substr(0, colon);
  LocalName = colon == std::string::npos ? Element.Name : Element.Name.substr(colon + 1);
  for (const TElement* e = &Element; e; e = e->Parent)
    if (e->Attributes.IndexOfName(attribute) >= 0) return e->Attributes.Values(attribute);
  return std::string();
}

}  // namespace

bool IsSoapEnvelope(std::string_view text, std::string* xmlError, bool anyCase) {
  std::unique_ptr<TElement> root;
  try {
    root = ParseXMLString(text, 0);
  } catch (const EXML& e) {
    if (xmlError) *xmlError = e.Message;
    return false;
  }
  if (!root) return false;
  std::string local;
  const std::string ns = NamespaceOf(*root, local);
  const bool named = anyCase ? SameText(local, "Envelope") : local == "Envelope";
  return named && (ns == kSoap11EnvelopeNamespace || ns == kSoap12EnvelopeNamespace);
}

void RaiseUnexpectedReply(long status, const std::string& statusLine, const std::string& text,
                          const std::string& detail) {
  throw ESOAPHTTPException(UnexpectedReplyMessage(status, statusLine, text, detail), status);
}

void RaiseUnexpectedReply(const TkvrHTTPRIO& client, const std::string& text) {
  RaiseUnexpectedReply(client.LastStatus, client.LastStatusLine, text);
}

std::string TkvrHTTPRIO::Execute(const std::string& MethodName, const std::string& Request) {
  TStringStream request(Request);
  DoBeforeExecute(MethodName, request);
  const std::string action = SoapActionPrefix.empty() ? std::string() : SoapActionPrefix + MethodName;
  http::Response r = soap::Post(SoapSettings(), action, request.DataString());
  LastStatus = r.Status;
  LastStatusLine = r.StatusLine;
  if (r.Status > 0 && OnAfterExecute) {
    TStringStream reply(r.Body);
    OnAfterExecute(MethodName, reply);
  }
  // Only an envelope is the service's answer. A Fault arrives with status 500 (or, from some
  // services, 200); it wins over the status.
  std::string xmlError;
  const bool envelope = r.Status > 0 && IsSoapEnvelope(r.Body, &xmlError);
  if (envelope && r.Body.find("Fault") != std::string::npos) RaiseSoapFault(*ReadSoapReply(r.Body));
  if (!r.Ok()) RaiseTransport(r);
  // An empty answer is just that; the scanner's word on it would say nothing more.
  if (!envelope) RaiseUnexpectedReply(r.Status, r.StatusLine, r.Body, IsBlank(r.Body) ? std::string() : xmlError);
  return r.Body;
}

std::string TkvrHTTPRIO::Fetch() {
  http::Response r = soap::Get(SoapSettings());
  LastStatus = r.Status;
  LastStatusLine = r.StatusLine;
  if (!r.Ok()) RaiseTransport(r);
  return r.Body;
}

std::string SoapEnvelope(const std::string& bodyXml, const std::string& headerXml) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
  if (!headerXml.empty()) xml += "<soap:Header>" + headerXml + "</soap:Header>";
  xml += "<soap:Body>" + bodyXml + "</soap:Body></soap:Envelope>";
  return xml;
}

std::unique_ptr<TElement> ReadSoapReply(const std::string& text) {
  return ParseXMLString(text, xoUpperCaseNames | xoDropNamespace);
}

TElement* SoapReplyBody(TElement& root) {
  if (root.Name == "BODY") return &root;
  return root.Name == "ENVELOPE" ? root.FindFirst("BODY") : nullptr;
}

namespace {

// The texts of an element and its descendants in document order, separated by single spaces.
void AppendTexts(const TElement& e, std::string& out) {
  if (!e.Text.empty()) {
    if (!out.empty()) out += ' ';
    out += e.Text;
  }
  for (int i = 0; i < e.ChildCount(); ++i) AppendTexts(*e.GetChild(i), out);
}

}  // namespace

std::string SoapFaultDetail(const TElement& Detail) {
  if (Detail.ChildCount() == 0) return Detail.Text;
  std::string xml;
  try {
    for (int i = 0; i < Detail.ChildCount(); ++i) xml += Detail.GetChild(i)->GetXML(false);
  } catch (const EXML&) {
    xml.clear();
    AppendTexts(Detail, xml);
  }
  return xml;
}

void RaiseSoapFault(TElement& root) {
  TElement* body = SoapReplyBody(root);
  TElement* fault = body ? body->FindFirst("FAULT") : nullptr;
  if (!fault) return;
  std::string detail;
  if (TElement* d = fault->FindFirst("DETAIL")) detail = SoapFaultDetail(*d);
  std::string code = fault->GetChildText("FAULTCODE"), text = fault->GetChildText("FAULTSTRING");
  // SOAP 1.2 names them Code/Value and Reason/Text.
  if (code.empty())
    if (TElement* v = fault->FindPath("CODE;VALUE")) code = v->Text;
  if (text.empty())
    if (TElement* t = fault->FindPath("REASON;TEXT")) text = t->Text;
  throw ERemotableException(code, text, detail);
}
