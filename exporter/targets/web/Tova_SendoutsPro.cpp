/*
 * Talks to the Sendouts SOAP service by writing each request envelope by hand and sending it
 * through a generic HTTP SOAP client, and defines the target's settings. The connection registers
 * RequestStream as the client's request hook. CheckLogin and ImportXml first call Bind, which
 * points the client at the current address and namespace. They then store their envelope in
 * CredentialsRequest or ImportRequest and call the port type, whose own request the hook
 * overwrites with that stored text. The port parses the answer, finds the operation's response
 * element and reads its result as true or false. GetSendoutsConnection hands every caller the same
 * connection, so its stored envelopes are shared.
 */
#include "exporter/targets/web/Tova_SendoutsPro.h"

#include "components/base/codecs/zanHash.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/stream.h"

namespace sendouts_soap {

const char* const kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
// Bind appends this to the configured base address after RemoveSuffix has taken a trailing '/' off
// it, so an address with or without the slash gives a single separator.
const char* const kServicePath = "/Velmora.asmx";
const char* const kInvalidAnswer = "Invalid response from the Sendouts service.";

// Only the value is escaped; the element name goes in as given, so callers pass fixed names. For
// example, Leaf("UserName", "a<b") yields the UserName element with the '<' escaped by
// EncodeXMLText.
std::string Leaf(const std::string& Name, const std::string& Value) {
  return "<" + Name + ">" + EncodeXMLText(Value) + "</" + Name + ">";
}

// The operation element declares the service namespace as its default, so the unprefixed argument
// elements inside Content belong to it. Content is inserted as is and must already be escaped, as
// Leaf does.
std::string Envelope(const std::string& ServiceNamespace, const std::string& Operation, const std::string& Content) {
  return std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kEnvelopeNamespace +
         "\"><SOAP-ENV:Header /> <SOAP-ENV:Body><" + Operation + " xmlns=\"" + EncodeXMLText(ServiceNamespace) +
         "\">" + Content + "</" + Operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Trims before comparing: " TRUE " and "1" count as true, while "0", "false" and an empty text
// count as false.
bool IsTrueText(const std::string& Text) { return SameText(Trim(Text), "true") || Trim(Text) == "1"; }

// The <Operation>Response element of an answer; raises when the answer has none.
TElement* ResponseOf(TElement& Root, const std::string& Operation) {
  TElement* body = SoapReplyBody(Root);
  // Reply names are compared upper-cased, so "ImportXml" looks for IMPORTXMLRESPONSE. A reply
  // without a body also ends in the raise below.
  TElement* response = body ? body->FindFirst(UpperCase(Operation) + "RESPONSE") : nullptr;
  if (!response) throw ETovaConnector(kInvalidAnswer);
  return response;
}

// The port type over the client: the client's own request for each operation, which the
// connection's hook replaces by its hand-built envelope.
class TVelmoraSoapPort : public Sendouts::VelmoraSoap {
public:
  TVelmoraSoapPort(TkvrHTTPRIO& RIO, std::string ServiceNamespace)
      : FRIO(RIO), FNamespace(std::move(ServiceNamespace)) {}

  bool CheckCredentialsHash(const std::string& ClientName, const std::string& UserName,
                            const std::string& PasswordHash) override {
    return BooleanCall("CheckCredentialsHash",
                       Leaf("ClientName", ClientName) + Leaf("UserName", UserName) + Leaf("PasswordHash", PasswordHash));
  }
  bool CheckCredentials(const std::string& ClientName, const std::string& UserName,
                        const std::string& Password) override {
    return BooleanCall("CheckCredentials",
                       Leaf("ClientName", ClientName) + Leaf("UserName", UserName) + Leaf("Password", Password));
  }
  bool ImportXml(const std::string& sXML, std::string& ErrorMsg) override {
    std::unique_ptr<TElement> root = Call("ImportXml", Leaf("sXML", sXML));
    TElement* response = ResponseOf(*root, "ImportXml");
    ErrorMsg = response->GetChildText("ERRORMSG");
    return IsTrueText(response->GetChildText("IMPORTXMLRESULT"));
  }

private:
  // Posts through the client with the operation as the method name, which is what RequestStream
  // matches on. Only an XML parse failure becomes the connector error; failures raised by Execute
  // itself pass through unchanged.
  std::unique_ptr<TElement> Call(const std::string& Operation, const std::string& Content) {
    const std::string answer = FRIO.Execute(
        Operation, SoapEnvelope("<" + Operation + " xmlns=\"" + EncodeXMLText(FNamespace) + "\">" + Content + "</" +
                                Operation + ">"));
    try {
      return ReadSoapReply(answer);
    } catch (const EXML&) {
      throw ETovaConnector(kInvalidAnswer);
    }
  }
  bool BooleanCall(const std::string& Operation, const std::string& Content) {
    std::unique_ptr<TElement> root = Call(Operation, Content);
    return IsTrueText(ResponseOf(*root, Operation)->GetChildText(UpperCase(Operation) + "RESULT"));
  }

  TkvrHTTPRIO& FRIO;
  std::string FNamespace;
};

}  // namespace sendouts_soap

// ---- Settings ---------------------------------------------------------------------------------

TStringEnum* seSendoutsFirstName = nullptr;
TStringEnum* seSendoutsLastName = nullptr;
TStringEnum* seSendoutsEmail = nullptr;
TStringEnum* seSendoutsNew = nullptr;
TStringEnum* seSendoutsAppend = nullptr;
TStringEnum* seSendoutsSkip = nullptr;

void RegisterSendoutsEnums() {
  GetStringEnum(seSendoutsFirstName, "FirstName");
  GetStringEnum(seSendoutsLastName, "LastName");
  GetStringEnum(seSendoutsEmail, "Email");
  GetStringEnum(seSendoutsNew, "New");
  GetStringEnum(seSendoutsAppend, "Append");
  GetStringEnum(seSendoutsSkip, "Skip");
}

void TSendoutsProExportConfiguration::CreateProperties() {
  // Registered again whenever settings are made: a test may have freed the register.
  RegisterSendoutsEnums();
  CreateProperty(ClientID, "ClientID");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(RecordType, "RecordType");
  CreateProperty(BatchDescription, "BatchDescription");
  CreateProperty(RememberBatchDescription, "RememberBatchDescription");
  CreateProperty(CODupAction, "CODupAction");
  CreateProperty(CNDupAction, "CNDupAction");
  CreateProperty(HMDupAction, "HMDupAction");
  CreateProperty(HMDupChecking, "HMDupChecking");
  CreateProperty(CNDupChecking, "CNDupChecking");
  CreateProperty(COTemplateName, "COTemplateName");
  CreateProperty(HMTemplateName, "HMTemplateName");
  CreateProperty(CNTemplateName, "CNTemplateName");
}

// ForReuse is ignored. A typed description must be remembered: with description "Batch 1" and
// RememberBatchDescription off, the settings are incomplete, while a blank description passes
// either way.
bool TSendoutsProExportConfiguration::IsComplete(bool) const {
  return P->Remember && !U->IsBlank() && !ClientID->IsBlank() &&
         (RememberBatchDescription->Value || BatchDescription->IsBlank());
}

// ---- The service ------------------------------------------------------------------------------

std::string SendoutsPasswordHash(const std::string& ClientID, const std::string& UserName,
                                 const std::string& Password) {
  // Only the joined id and name are upper-cased, not the inner password hash. For client id "acme"
  // and user "bob", the outer hash is taken of "ACMEBOB" followed by the Base64 SHA-1 of the
  // password.
  return SHA1Base64OfText(UpperCase(ClientID + UserName) + SHA1Base64OfText(Password));
}

std::string SendoutsCredentialsEnvelope(const std::string& ServiceNamespace, const std::string& ClientName,
                                        const std::string& UserName, const std::string& PasswordHash) {
  using sendouts_soap::Leaf;
  return sendouts_soap::Envelope(
      ServiceNamespace, "CheckCredentialsHash",
      Leaf("ClientName", ClientName) + Leaf("UserName", UserName) + Leaf("PasswordHash", PasswordHash));
}

// The document travels as escaped text inside sXML, not as nested elements.
std::string SendoutsImportEnvelope(const std::string& ServiceNamespace, const std::string& Document) {
  return sendouts_soap::Envelope(ServiceNamespace, "ImportXml", sendouts_soap::Leaf("sXML", Document));
}

std::unique_ptr<Sendouts::VelmoraSoap> Sendouts::GetVelmoraSoap(TkvrHTTPRIO& RIO, const std::string& ServiceNamespace) {
  return std::make_unique<sendouts_soap::TVelmoraSoapPort>(RIO, ServiceNamespace);
}

TSendoutsSoapConnection::TSendoutsSoapConnection() : FRIO(std::make_unique<TkvrHTTPRIO>()) {
  FRIO->Service = "Velmora";
  FRIO->Port = "VelmoraSoap";
  FRIO->OnRequestStream = [this](const std::string& MethodName, TStream& Request) { RequestStream(MethodName, Request); };
}

TSendoutsSoapConnection::~TSendoutsSoapConnection() = default;

// Runs before every call, so the keys are read fresh each time, and the URL, action prefix and
// proxy are set again.
void TSendoutsSoapConnection::Bind() {
  const std::string address = RequireVendorAddress(SendoutsServiceURLKey);
  const std::string serviceNamespace = RequireVendorAddress(SendoutsServiceNamespaceKey);
  FRIO->URL = RemoveSuffix("/", address, true) + sendouts_soap::kServicePath;
  FRIO->SoapActionPrefix = serviceNamespace;
  ApplyProxySettings(FRIO->Proxy);
  // The port type keeps its namespace, so it is rebuilt only on first use or when the namespace
  // key has changed.
  if (!FService || serviceNamespace != FNamespace) {
    FNamespace = serviceNamespace;
    FService = Sendouts::GetVelmoraSoap(*FRIO, FNamespace);
  }
}

// Both credential operations get the hash envelope, so even CheckCredentials never sends the plain
// password. Any operation not matched here keeps the client's own request.
void TSendoutsSoapConnection::RequestStream(const std::string& MethodName, TStream& Request) {
  const std::string name = UpperCase(MethodName);
  const std::string* replacement = nullptr;
  if (name == "IMPORTXML") replacement = &ImportRequest;
  else if (name == "CHECKCREDENTIALS" || name == "CHECKCREDENTIALSHASH") replacement = &CredentialsRequest;
  if (!replacement) return;
  // Truncating and rewinding first means no byte of the client's request stays behind the
  // replacement.
  Request.SetSize(0);
  Request.SetPosition(0);
  Request.Write(replacement->data(), static_cast<int64_t>(replacement->size()));
}

bool TSendoutsSoapConnection::CheckLogin(const std::string& ClientID, const std::string& UserName,
                                         const std::string& Password) {
  Bind();
  const std::string hash = SendoutsPasswordHash(ClientID, UserName, Password);
  // Stored before the call because the hook reads it while the call is sent. FNamespace is current
  // because Bind ran first.
  CredentialsRequest = SendoutsCredentialsEnvelope(FNamespace, ClientID, UserName, hash);
  return FService->CheckCredentialsHash(ClientID, UserName, hash);
}

bool TSendoutsSoapConnection::ImportXml(const std::string& Document, std::string& ErrorText) {
  Bind();
  ImportRequest = SendoutsImportEnvelope(FNamespace, Document);
  ErrorText.clear();
  // The envelope carries the document; the client's own request is replaced by it.
  return FService->ImportXml(std::string(), ErrorText);
}

TSendoutsSoapConnection& GetSendoutsConnection() {
  static TSendoutsSoapConnection connection;
  return connection;
}

void CheckSendoutsLogin(const std::string& ClientID, const std::string& UserName, const std::string& Password) {
  if (!GetSendoutsConnection().CheckLogin(ClientID, UserName, Password)) throw ETovaConnector(SendoutsLoginError);
}
