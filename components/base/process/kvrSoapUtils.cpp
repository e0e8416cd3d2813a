#include "components/base/process/kvrSoapUtils.h"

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

namespace {

soap::Settings SettingsOf(const TkvrHTTPRIO& rio) {
  soap::Settings s;
  s.Url = rio.URL;
  s.UserName = rio.UserName;
  s.Password = rio.Password;
  s.Proxy = rio.Proxy;
  s.Cookies = rio.Cookies;
  s.TotalTimeoutMs = rio.TimeoutMs;
  return s;
}

[[noreturn]] void RaiseTransport(const http::Response& r) {
  if (r.Status > 0 && (r.Status < 200 || r.Status > 299)) {
    // The reason phrase of "HTTP/1.1 404 Not Found".
    std::string reason;
    std::size_t first = r.StatusLine.find(' ');
    std::size_t second = first == std::string::npos ? first : r.StatusLine.find(' ', first + 1);
    if (second != std::string::npos) reason = r.StatusLine.substr(second + 1);
    throw ESOAPHTTPException("HTTP status " + std::to_string(r.Status) + (reason.empty() ? "" : " (" + reason + ")"),
                             r.Status);
  }
  throw ESOAPHTTPException(r.ErrorText.empty() ? std::string("The SOAP request failed") : r.ErrorText, r.Status);
}

}  // namespace

std::string TkvrHTTPRIO::Execute(const std::string& MethodName, const std::string& Request) {
  TStringStream request(Request);
  DoBeforeExecute(MethodName, request);
  const std::string action = SoapActionPrefix.empty() ? std::string() : SoapActionPrefix + MethodName;
  http::Response r = soap::Post(SettingsOf(*this), action, request.DataString());
  if (r.Status > 0 && OnAfterExecute) {
    TStringStream reply(r.Body);
    OnAfterExecute(MethodName, reply);
  }
  // A Fault arrives with status 500 (or, from some services, 200); it wins over the status.
  if (r.Status > 0 && !r.Body.empty()) {
    std::unique_ptr<TElement> root;
    try {
      root = ReadSoapReply(r.Body);
    } catch (const EXML& e) {
      // The reader's complaint alone ("Unexpected content at 0") tells the user nothing of
      // where it came from.
      if (r.Ok()) throw EXML("Unreadable answer from " + ServerOfURL(URL) + " to " + MethodName + ": " + e.Message);
    }
    if (root) RaiseSoapFault(*root);
  }
  if (!r.Ok()) RaiseTransport(r);
  return r.Body;
}

std::string TkvrHTTPRIO::Fetch() {
  http::Response r = soap::Get(SettingsOf(*this));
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
