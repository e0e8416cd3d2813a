#include "testing/support/soapmock.h"

#include <regex>

namespace testsupport {
namespace {

const char* const kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
const char* const kEnvelopeEnd = "</soap:Body></soap:Envelope>";

}  // namespace

std::string SoapBodyElement(const std::string& envelope) {
  // Group 1 captures any namespace prefix with its colon, so the closing tag is built with the
  // same prefix: "<s:Body>" gives "</s:Body>".
  static const std::regex start("<(([A-Za-z_][\\w.-]*:)?)Body(\\s[^>]*)?>");
  std::smatch m;
  if (!std::regex_search(envelope, m, start)) return std::string();
  const std::string end = "</" + m[1].str() + "Body>";
  std::size_t from = static_cast<std::size_t>(m.position(0) + m.length(0));
  // rfind takes the last closing tag, so a nested element named Body does not cut the text short.
  std::size_t to = envelope.rfind(end);
  return to == std::string::npos || to < from ? std::string() : envelope.substr(from, to - from);
}

std::string SoapResultEnvelope(const std::string& resultXml) { return kEnvelopeStart + resultXml + kEnvelopeEnd; }

std::string SoapFaultEnvelope(const std::string& faultCode, const std::string& faultString,
                              const std::string& detailXml) {
  std::string fault = "<soap:Fault><faultcode>" + faultCode + "</faultcode><faultstring>" + faultString +
                      "</faultstring>";
  if (!detailXml.empty()) fault += "<detail>" + detailXml + "</detail>";
  return SoapResultEnvelope(fault + "</soap:Fault>");
}

SoapRequest ReadSoapRequest(const HttpTestRequest& request, HttpTestResponse& response) {
  SoapRequest read;
  read.SoapAction = request.Header("SOAPAction");
  // One character is dropped from each end once it starts with a quote: "\"urn:Add\"" becomes
  // urn:Add.
  if (read.SoapAction.size() >= 2 && read.SoapAction.front() == '"')
    read.SoapAction = read.SoapAction.substr(1, read.SoapAction.size() - 2);
  try {
    // Wrapping the body in <b> gives its elements a single root, so a body with none still parses;
    // a parse error leaves Operation null.
    std::unique_ptr<TElement> body =
        ParseXMLString("<b>" + SoapBodyElement(request.Body) + "</b>", xoDropNamespace | xoKeepContent);
    if (body->ChildCount() > 0) read.Operation = body->ExtractChild(0);
  } catch (const EXML&) {
  }
  if (!read.Operation) {
    response.Status = 500;
    response.Body = SoapFaultEnvelope("soap:Client", "Malformed request");
  }
  return read;
}

}  // namespace testsupport
