/*
 * Builds each operation's envelope as text and sends it through SendBondAdaptEnvelope. getVersion
 * and executeBOMessage are written once: they call the virtual Build…Envelope for the text, post
 * it, and hand the parsed reply to the virtual Read…Result. The 11.6.4 subclass overrides only the
 * builders, so both dialects read replies the same way. SendBondAdaptEnvelope sorts an HTTP reply
 * into transport failure, non-envelope page, Fault, error status or success before it returns the
 * tree.
 */
#include "exporter/targets/web/BondAdaptExecutor.h"

#include "components/base/process/kvrReplyText.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/soap.h"

namespace bondadapt_executor {

const char* const kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
const char* const kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// Dialect 11 binds the "typ" prefix to the types namespace, and the operation elements use that
// prefix.
std::string Envelope11(const std::string& Body) {
  return std::string("<soapenv:Envelope xmlns:soapenv=\"") + kEnvelopeNamespace + "\" xmlns:typ=\"" +
         BondAdaptTypesNamespace + "\"><soapenv:Header/><soapenv:Body>" + Body + "</soapenv:Body></soapenv:Envelope>";
}

// Dialect 11.6.4 declares xsi and xsd for the typed arguments and binds "web" to the service
// namespace.
std::string Envelope1164(const std::string& Body) {
  return std::string("<soapenv:Envelope xmlns:xsi=\"") + kInstanceNamespace + "\" xmlns:xsd=\"" + kSchemaNamespace +
         "\" xmlns:soapenv=\"" + kEnvelopeNamespace + "\" xmlns:web=\"" + BondAdaptServiceNamespace +
         "\"><soapenv:Header/><soapenv:Body>" + Body + "</soapenv:Body></soapenv:Envelope>";
}

// Argument text is escaped, so a "<" or "&" in a value cannot break the envelope.
std::string Plain(const char* Name, const std::string& Text) {
  return std::string("<") + Name + ">" + EncodeXMLText(Text) + "</" + Name + ">";
}

std::string Typed(const char* Name, const std::string& Text) {
  // The xsi and xsd prefixes used here are declared only by Envelope1164, so Typed belongs with
  // that envelope.
  return std::string("<") + Name + " xsi:type=\"xsd:string\">" + EncodeXMLText(Text) + "</" + Name + ">";
}

// The path is upper-case with ";" between steps because the reply was parsed with names
// upper-cased and namespaces dropped.
std::string ResultAt(TElement& Reply, const char* Path, const char* Operation) {
  TElement* result = Reply.FindPath(Path);
  if (!result) throw ETovaConnector(std::string("Invalid response from call to ") + Operation);
  return result->Text;
}

}  // namespace bondadapt_executor

std::string TBondAdaptExecutor::executeBO(const std::string&, int64_t, const std::string&,
                                          const std::vector<std::string>&) {
  throw Exception("executeBO not implemented");
}

std::string TBondAdaptExecutor::executeBOXML(const std::string&, const std::string&, const std::string&,
                                             const BOExecDataFormatBean*) {
  throw Exception("executeBOXML not implemented");
}

std::string TBondAdaptExecutor::getVersion() {
  // The parsed reply is owned here and freed once the result text is read.
  std::unique_ptr<TElement> reply = SendBondAdaptEnvelope(*Client, BuildGetVersionEnvelope());
  return ReadGetVersionResult(*reply);
}

std::string TBondAdaptExecutor::executeBOMessage(const std::string& String_1, const std::string& String_2,
                                                 const std::string& String_3) {
  std::unique_ptr<TElement> reply =
      SendBondAdaptEnvelope(*Client, BuildExecuteBOMessageEnvelope(String_1, String_2, String_3));
  return ReadExecuteBOMessageResult(*reply);
}

std::string TBondAdaptExecutor::BuildGetVersionEnvelope() { return bondadapt_executor::Envelope11("<typ:getVersion/>"); }

std::string TBondAdaptExecutor::BuildExecuteBOMessageEnvelope(const std::string& String_1, const std::string& String_2,
                                                              const std::string& String_3) {
  // The element names String_1 to String_3 keep the argument order of the call.
  return bondadapt_executor::Envelope11("<typ:executeBOMessage>" + bondadapt_executor::Plain("String_1", String_1) + bondadapt_executor::Plain("String_2", String_2) +
                    bondadapt_executor::Plain("String_3", String_3) + "</typ:executeBOMessage>");
}

std::string TBondAdaptExecutor::ReadGetVersionResult(TElement& Reply) {
  return bondadapt_executor::ResultAt(Reply, "BODY;GETVERSIONRESPONSE;RESULT", "getVersion");
}

std::string TBondAdaptExecutor::ReadExecuteBOMessageResult(TElement& Reply) {
  return bondadapt_executor::ResultAt(Reply, "BODY;EXECUTEBOMESSAGERESPONSE;RESULT", "executeBOMessage");
}

std::string TBondAdaptExecutor1164::BuildGetVersionEnvelope() {
  // The encoding style goes on the operation element, which marks the call as RPC-encoded.
  return bondadapt_executor::Envelope1164(std::string("<web:getVersion soapenv:encodingStyle=\"") + bondadapt_executor::kEncodingNamespace + "\"/>");
}

std::string TBondAdaptExecutor1164::BuildExecuteBOMessageEnvelope(const std::string& String_1,
                                                                  const std::string& String_2,
                                                                  const std::string& String_3) {
  return bondadapt_executor::Envelope1164(std::string("<web:executeBOMessage soapenv:encodingStyle=\"") + bondadapt_executor::kEncodingNamespace + "\">" +
                      bondadapt_executor::Typed("String_1", String_1) + bondadapt_executor::Typed("String_2", String_2) + bondadapt_executor::Typed("String_3", String_3) +
                      "</web:executeBOMessage>");
}

std::shared_ptr<IBOExecutor> CreateBondAdaptExecutor(bool Is1164, const std::string& URL, TkvrHTTPRIO* Client) {
  // An empty URL leaves the client's URL as it was; the executor keeps the given URL either way.
  if (!URL.empty() && Client) Client->URL = URL;
  if (Is1164) return std::make_shared<TBondAdaptExecutor1164>(Client, URL);
  return std::make_shared<TBondAdaptExecutor>(Client, URL);
}

std::unique_ptr<TElement> SendBondAdaptEnvelope(TkvrHTTPRIO& Client, const std::string& Envelope) {
  // No SOAP action of our own: the service reads the operation from the body.
  http::Response r = soap::Post(Client.SoapSettings(), "", Envelope);
  // An HTTP error status that carries a body goes on to parsing, because that body may hold a
  // Fault; only a failed transport or an empty error reply raises here.
  const bool statusWithBody = r.Code == http::Error::HttpStatus && !r.Body.empty();
  if (!r.Ok() && !statusWithBody)
    throw ESOAPHTTPException(r.ErrorText.empty() ? std::string("The SOAP request failed") : r.ErrorText, r.Status);
  // The status text is raised wherever the reply is no usable envelope but the status explains the
  // failure.
  const auto raiseStatus = [&r] { throw ESOAPHTTPException(HttpStatusText(r.Status, r.StatusLine), r.Status); };
  // Only an envelope of SOAP's namespace is the service's answer; the service may write its
  // names in any case, an HTML page's <BODY> is none all the same.
  std::string xmlError;
  // The envelope check runs on the raw text before parsing, so an HTML page never reaches the
  // parser.
  if (!IsSoapEnvelope(r.Body, &xmlError, true)) {
    // An error page: the status is the news.
    if (!r.Ok()) raiseStatus();
    // A 2xx reply that is no envelope raises with its status and text; the XML error is passed on
    // only when the body is not blank.
    RaiseUnexpectedReply(r.Status, r.StatusLine, r.Body, IsBlank(r.Body) ? std::string() : xmlError);
  }
  // Upper-casing names and dropping prefixes turns "soap:Body" and "S:BODY" alike into BODY.
  std::unique_ptr<TElement> root = ParseXMLString(r.Body, xoUpperCaseNames | xoDropNamespace);
  TElement* body = root->FindFirst("BODY");
  if (!body) {
    if (!r.Ok()) raiseStatus();
    throw ETovaConnector("Invalid response from server.");
  }
  // The Fault is read before the status is checked, so a 500 carrying a Fault raises its fault
  // string rather than the status.
  if (TElement* fault = body->FindFirst("FAULT")) {
    std::string text;
    if (!fault->TryGetChildText("FAULTSTRING", text)) text = "Unknown Error";
    throw ETovaConnector(text);
  }
  // An envelope without a Fault under an error status answers nothing.
  if (!r.Ok()) raiseStatus();
  return root;
}
