/*
 * Talks to the Salesforce enterprise SOAP API for the export target. It registers the target's
 * settings, writes the sObjects and envelopes of hand-built requests, and keeps one cached
 * connection per set of credentials. GetSalesforceConnection finds or opens a connection. Open
 * stores the credentials, and Login posts login through the SOAP client, checks the server URL it
 * names, points the client there, and runs DescribeGlobal to learn the type names and batch size.
 * Every later call starts with CheckSession, which logs in again once the session is too old.
 * Create answers are matched to the sent objects by their order.
 */
#include "exporter/targets/web/Tova_Salesforce.h"

#include <algorithm>

#include "components/base/process/kvrReplyText.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/soap.h"

namespace {

const char* const kEnterpriseNamespace = "urn:enterprise.soap.sforce.com";
const char* const kSObjectNamespace = "urn:sobject.enterprise.soap.sforce.com";
const char* const kInvalidResponse = "Invalid response from server.";
// CheckSession logs in again once TargetNow minus the login time reaches this. For a login at
// 10:00:00, a call at 10:19:59 reuses the session, but one at 10:20:00 logs in again.
constexpr std::chrono::seconds kSessionLifetime(1200);

// Only the value is escaped. The name goes in as it stands, so it must be a literal element name.
std::string Leaf(const std::string& Name, const std::string& Value) {
  return "<" + Name + ">" + EncodeXMLText(Value) + "</" + Name + ">";
}

// The enterprise namespace is the default here, so unprefixed children such as username are in it
// without a prefix of their own.
std::string OperationElement(const std::string& Operation, const std::string& Content) {
  return "<" + Operation + " xmlns=\"" + kEnterpriseNamespace + "\">" + Content + "</" + Operation + ">";
}

// The RESULT of BODY / <operation>RESPONSE, null when the answer has none.
TElement* ResultOf(TElement* Root, const std::string& ResponseName) {
  // Each step accepts a null from the one before, so a missing Body, response or RESULT gives
  // nullptr rather than a dereference. Lookups throughout use upper-case element names.
  TElement* body = Root ? SoapReplyBody(*Root) : nullptr;
  TElement* response = body ? body->FindFirst(ResponseName) : nullptr;
  return response ? response->FindFirst("RESULT") : nullptr;
}

// The text is trimmed first, and "true" is matched in any case. " TRUE " and "1" count as true,
// while "yes" and an empty text do not.
bool IsTrue(const std::string& Text) { return SameText(Trim(Text), "true") || Trim(Text) == "1"; }

}  // namespace

// ---- Settings ---------------------------------------------------------------------------------

TStringEnum* seSalesforceContacts = nullptr;
TStringEnum* seSalesforceLeads = nullptr;

void RegisterSalesforceContactExportModes() {
  GetStringEnum(seSalesforceContacts, "Contacts");
  GetStringEnum(seSalesforceLeads, "Leads");
}

void TSalesForceEnterpriseExportConfiguration::CreateProperties() {
  // The modes are registered again whenever settings are made: a test may have freed the register.
  RegisterSalesforceContactExportModes();
  // The base properties are created before ContactExportMode is added.
  TSalesForceEnterpriseConfiguration::CreateProperties();
  CreateProperty(ContactExportMode, "ContactExportMode");
}

void TSalesForceEnterpriseExportConfiguration::Assign(const TPersistent* Source) {
  // The mode is copied only from another export configuration. The base Assign runs for every
  // source, so a plain Salesforce configuration passes on just its login settings.
  if (auto* other = dynamic_cast<const TSalesForceEnterpriseExportConfiguration*>(Source))
    ContactExportMode->Value = other->ContactExportMode->Value;
  TSalesForceEnterpriseConfiguration::Assign(Source);
}

// ---- Object types and records -----------------------------------------------------------------

std::string SalesforceTypeName(int Type) {
  switch (Type) {
    case sotAccount: return "Account";
    case sotContact: return "Contact";
    case sotLead: return "Lead";
    // The loops elsewhere only ask for 0 to 2, so the empty result is reached only by other
    // callers.
    default: return std::string();
  }
}

// Trim drops the joining space when one part is empty: "Ann" and "" give "Ann", and two empty
// names give "".
std::string TSalesForceContact::DisplayName() const { return Trim(FirstName + " " + LastName); }

std::string TSalesForceLead::DisplayName() const { return Trim(FirstName + " " + LastName); }

// ---- The converter ----------------------------------------------------------------------------

void TSalesForceXMLConverter::WriteElement(const std::string& Name, const std::string& Value, std::string& Out) const {
  // An empty field sends no element at all, rather than an empty one.
  if (Value.empty()) return;
  Out += "<ns3:" + Name + ">" + EncodeXMLText(Value) + "</ns3:" + Name + ">";
}

bool TSalesForceXMLConverter::WriteObject(const TSalesForceObject& Object, std::string& Out) const {
  auto open = [&](const char* Type) {
    // Each sObjects element declares its own ns3 prefix for the elements WriteElement adds. The
    // xsi prefix comes from the envelope that WriteEnvelopeStart writes, so an object must be
    // written inside it.
    Out += std::string("<sObjects xsi:type=\"ns3:") + Type + "\" xmlns:ns3=\"" + kSObjectNamespace + "\">";
  };
  auto e = [&](const char* Name, const std::string& Value) { WriteElement(Name, Value, Out); };
  // Only the matching branch calls open, so an object of another type leaves Out unchanged. Inside
  // each branch the elements go out in the order listed.
  if (auto* a = dynamic_cast<const TSalesForceAccount*>(&Object)) {
    open("Account");
    e("AccountNumber", a->AccountNumber);
    e("BillingCity", a->BillingCity);
    e("BillingCountry", a->BillingCountry);
    e("BillingPostalCode", a->BillingPostalCode);
    e("BillingState", a->BillingState);
    e("BillingStreet", a->BillingStreet);
    e("CreatedById", a->CreatedById);
    e("Description", a->Description);
    e("Fax", a->Fax);
    e("Industry", a->Industry);
    e("LastModifiedById", a->LastModifiedById);
    e("Name", a->Name);
    e("OwnerId", a->OwnerId);
    e("Ownership", a->Ownership);
    e("ParentId", a->ParentId);
    e("Phone", a->Phone);
    e("ShippingCity", a->ShippingCity);
    e("ShippingCountry", a->ShippingCountry);
    e("ShippingPostalCode", a->ShippingPostalCode);
    e("ShippingState", a->ShippingState);
    e("ShippingStreet", a->ShippingStreet);
    e("Sic", a->Sic);
    e("Site", a->Site);
    e("Website", a->Website);
  } else if (auto* c = dynamic_cast<const TSalesForceContact*>(&Object)) {
    open("Contact");
    e("AccountId", c->AccountId);
    e("Department", c->Department);
    e("Description", c->Description);
    e("Email", c->Email);
    e("Fax", c->Fax);
    e("FirstName", c->FirstName);
    e("HomePhone", c->HomePhone);
    e("LastName", c->LastName);
    e("LeadSource", c->LeadSource);
    e("MailingCity", c->MailingCity);
    e("MailingCountry", c->MailingCountry);
    e("MailingPostalCode", c->MailingPostalCode);
    e("MailingState", c->MailingState);
    e("MailingStreet", c->MailingStreet);
    e("MobilePhone", c->MobilePhone);
    e("Name", c->Name);
    e("OtherCity", c->OtherCity);
    e("OtherCountry", c->OtherCountry);
    e("OtherPhone", c->OtherPhone);
    e("OtherPostalCode", c->OtherPostalCode);
    e("OtherState", c->OtherState);
    e("OtherStreet", c->OtherStreet);
    e("OwnerId", c->OwnerId);
    e("Phone", c->Phone);
    e("Salutation", c->Salutation);
    e("Title", c->Title);
  } else if (auto* l = dynamic_cast<const TSalesForceLead*>(&Object)) {
    open("Lead");
    e("Company", l->Company);
    e("Street", l->Street);
    e("City", l->City);
    e("State", l->State);
    e("PostalCode", l->PostalCode);
    e("Country", l->Country);
    e("Industry", l->Industry);
    e("Website", l->Website);
    e("Description", l->Description);
    e("Email", l->Email);
    e("Fax", l->Fax);
    e("FirstName", l->FirstName);
    e("LastName", l->LastName);
    e("LeadSource", l->LeadSource);
    e("MobilePhone", l->MobilePhone);
    e("Name", l->Name);
    e("OwnerId", l->OwnerId);
    e("Phone", l->Phone);
    e("Salutation", l->Salutation);
    e("Title", l->Title);
  } else {
    return false;
  }
  Out += "</sObjects>";
  return true;
}

void TSalesForceXMLConverter::WriteEnvelopeStart(const std::string& SessionId, std::string& Out) const {
  // The Body is left open. Callers write WriteEnvelopeStart, then their content, then
  // WriteEnvelopeEnd, as DescribeGlobal and CreateObjects do.
  Out += std::string(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
             "<soapenv:Header><ns1:SessionHeader soapenv:mustUnderstand=\"0\" xmlns:ns1=\"") +
         kEnterpriseNamespace + "\"><ns2:sessionId xmlns:ns2=\"" + kEnterpriseNamespace + "\">" +
         // The id comes from the server: escaped like every other value (an ordinary id is unchanged).
         EncodeXMLText(SessionId) + "</ns2:sessionId></ns1:SessionHeader></soapenv:Header><soapenv:Body>";
}

void TSalesForceXMLConverter::WriteEnvelopeEnd(std::string& Out) const { Out += "</soapenv:Body></soapenv:Envelope>"; }

// ---- The connection ---------------------------------------------------------------------------

TSalesForceEnterpriseConnection::TSalesForceEnterpriseConnection() = default;
TSalesForceEnterpriseConnection::~TSalesForceEnterpriseConnection() = default;

TkvrHTTPRIO& TSalesForceEnterpriseConnection::GetService() {
  // The client is made lazily, and the login URL is read only here. Because CheckSession resets
  // FClient, a new login starts again at the login address, with the proxy applied again.
  if (!FClient) {
    FClient = std::make_unique<TkvrHTTPRIO>();
    FLoginURL = RequireVendorAddress(SalesforceLoginURLKey);
    FClient->URL = FLoginURL;
    FClient->Service = "SforceService";
    FClient->Port = "Soap";
    ApplyProxySettings(FClient->Proxy);
  }
  return *FClient;
}

std::unique_ptr<TElement> TSalesForceEnterpriseConnection::Call(const std::string& Operation,
                                                                const std::string& BodyXml, bool WithSession) {
  TkvrHTTPRIO& client = GetService();
  std::string header;
  // Login passes false because there is no session yet; query and describeSObject pass true to
  // carry FSessionId.
  if (WithSession)
    header = std::string("<SessionHeader xmlns=\"") + kEnterpriseNamespace + "\">" + Leaf("sessionId", FSessionId) +
             "</SessionHeader>";
  const std::string answer = client.Execute(Operation, SoapEnvelope(OperationElement(Operation, BodyXml), header));
  // Only a parse failure is translated here. Callers look for their own result element and treat
  // its absence as they choose.
  try {
    return ReadSoapReply(answer);
  } catch (const EXML&) {
    throw ETovaConnector(kInvalidResponse);
  }
}

void TSalesForceEnterpriseConnection::Open(const std::string& AUserName, const std::string& APassword) {
  FUserName = AUserName;
  FPassword = APassword;
  Login();
}

void TSalesForceEnterpriseConnection::Login() {
  std::unique_ptr<TElement> root =
      Call("login", Leaf("username", FUserName) + Leaf("password", FPassword), false);
  TElement* result = ResultOf(root.get(), "LOGINRESPONSE");
  if (!result) throw ETovaConnector(kInvalidResponse);
  // An expired password is reported before the server URL is looked at.
  if (IsTrue(result->GetChildText("PASSWORDEXPIRED")))
    throw ETovaConnector(
        "Your Salesforce password has expired.\r\nPlease log in to Salesforce and reset your password.");
  const std::string serverUrl = Trim(result->GetChildText("SERVERURL"));
  // The session goes only where the login may hand it: never from https down to http.
  if (!http::IsSafeHandover(FLoginURL, serverUrl))
    throw ETovaConnector("The server URL named by the Salesforce login is not allowed for a connection to " +
                         FLoginURL + ": " + serverUrl);
  // The session state changes only after every check has passed. A refused login leaves the
  // earlier server URL and session id as they were.
  FServerURL = serverUrl;
  FSessionId = result->GetChildText("SESSIONID");
  FHasSession = true;
  // From here on, client calls go to the session's server. DescribeGlobal runs last because
  // Execute posts to this URL with the new session id.
  FClient->URL = FServerURL;
  FLoginTime = TargetNow();
  DescribeGlobal();
}

std::string TSalesForceEnterpriseConnection::Execute(const std::string& Request) {
  http::Response r = soap::Post(GetService().SoapSettings(), "", Request);
  // The status is kept for CreateObjects, which reports an envelope lacking its create answer with
  // it.
  FLastStatus = r.Status;
  FLastStatusLine = r.StatusLine;
  // Only an envelope is the service's answer.
  std::string xmlError;
  // An answer with no positive status is never examined as an envelope.
  const bool envelope = r.Status > 0 && IsSoapEnvelope(r.Body, &xmlError);
  if (r.Ok()) {
    // An empty or blank body carries no XML error text into the report.
    if (!envelope) RaiseUnexpectedReply(r.Status, r.StatusLine, r.Body, IsBlank(r.Body) ? std::string() : xmlError);
    return r.Body;
  }
  // A Fault comes with an error status: only its envelope is read for it; any other answer
  // (an error page, an envelope without a Fault) is reported by the status.
  if (envelope) {
    std::unique_ptr<TElement> root = ReadSoapReply(r.Body);
    TElement* body = SoapReplyBody(*root);
    // A Fault envelope is returned as if successful, so that ParseResponse raises its faultstring.
    if (body && body->FindFirst("FAULT")) return r.Body;
  }
  // A status error is reported by its status text, and a transport failure by its own error text
  // or a generic one.
  if (r.Code == http::Error::HttpStatus)
    throw ESOAPHTTPException(HttpStatusText(r.Status, r.StatusLine), r.Status);
  throw ESOAPHTTPException(r.ErrorText.empty() ? std::string("The SOAP request failed") : r.ErrorText, r.Status);
}

std::unique_ptr<TElement> TSalesForceEnterpriseConnection::ParseResponse(const std::string& Answer) {
  std::unique_ptr<TElement> root;
  try {
    root = ReadSoapReply(Answer);
  } catch (const EXML&) {
    throw ETovaConnector(kInvalidResponse);
  }
  TElement* body = SoapReplyBody(*root);
  if (!body) throw ETovaConnector(kInvalidResponse);
  if (TElement* fault = body->FindFirst("FAULT")) {
    std::string text;
    // A Fault without a FAULTSTRING child still raises, with "Unknown Error".
    if (!fault->TryGetChildText("FAULTSTRING", text)) text = "Unknown Error";
    throw ETovaConnector(text);
  }
  return root;
}

void TSalesForceEnterpriseConnection::DescribeGlobal() {
  FTypeNames.clear();
  // The type names and batch size are reset before the request. An answer without a result leaves
  // an empty list, so IsCreateable then answers false for every type, and a batch size of 200.
  FBatchSize = 200;
  std::string request;
  FConverter.WriteEnvelopeStart(FSessionId, request);
  request += std::string("<describeGlobal xmlns=\"") + kEnterpriseNamespace + "\"/>";
  FConverter.WriteEnvelopeEnd(request);
  std::unique_ptr<TElement> root = ParseResponse(Execute(request));
  TElement* result = ResultOf(root.get(), "DESCRIBEGLOBALRESPONSE");
  if (!result) return;
  std::string size;
  // A value that is not a number keeps 200. " 500 " becomes 500 after trimming.
  if (result->TryGetChildText("MAXBATCHSIZE", size)) FBatchSize = StrToIntDef(Trim(size), FBatchSize);
  for (int i = 0; i < result->ChildCount(); ++i) {
    TElement* child = result->GetChild(i);
    // Only direct TYPES children with text are kept, in the order they came.
    if (child->Name == "TYPES" && !child->Text.empty()) FTypeNames.push_back(child->Text);
  }
}

void TSalesForceEnterpriseConnection::CheckSession() {
  // A session counts as valid only while FHasSession is set and its age is under the lifetime.
  // Otherwise the session id and client are dropped, so Login starts from a fresh client.
  if (FHasSession && TargetNow() - FLoginTime < kSessionLifetime) return;
  FHasSession = false;
  FSessionId.clear();
  FClient.reset();
  Login();
}

void TSalesForceEnterpriseConnection::CreateObjects(const std::vector<TSalesForceObject*>& Objects) {
  // CheckSession comes first so that the envelope carries the current session id.
  CheckSession();
  std::string request;
  FConverter.WriteEnvelopeStart(FSessionId, request);
  request += std::string("<create xmlns=\"") + kEnterpriseNamespace + "\">";
  std::vector<TSalesForceObject*> sent;
  for (TSalesForceObject* object : Objects) {
    // Objects of other types are not sent and keep their earlier Created and ErrorMessage.
    if (!FConverter.WriteObject(*object, request)) continue;
    // The outcome is reset before sending, so a sent object that gets no result ends with Created
    // false and no message.
    object->Created = false;
    object->ErrorMessage.clear();
    sent.push_back(object);
  }
  request += "</create>";
  FConverter.WriteEnvelopeEnd(request);
  const std::string answer = Execute(request);
  std::unique_ptr<TElement> root = ParseResponse(answer);
  // ParseResponse has already raised on a missing Body, so body is not null here.
  TElement* body = SoapReplyBody(*root);
  TElement* response = body->FindFirst("CREATERESPONSE");
  // An envelope without the create's answer created nothing that can be told.
  if (!response) RaiseUnexpectedReply(FLastStatus, FLastStatusLine, answer);
  std::size_t n = 0;
  // RESULT elements are matched to sent objects by position. With three objects sent and two
  // results back, the third stays uncreated with no message, and any extra results are ignored.
  for (int i = 0; i < response->ChildCount() && n < sent.size(); ++i) {
    TElement* result = response->GetChild(i);
    if (result->Name != "RESULT") continue;
    TSalesForceObject* object = sent[n++];
    std::string id;
    // An Id of only spaces counts as none.
    if (result->TryGetChildText("ID", id) && !Trim(id).empty()) {
      object->SetObjectId(id);
      object->Created = true;
    } else if (TElement* errors = result->FindFirst("ERRORS")) {
      // Only the MESSAGE of the first ERRORS element is kept.
      object->ErrorMessage = errors->GetChildText("MESSAGE");
    }
  }
}

bool TSalesForceEnterpriseConnection::FindAccountId(const std::string& Name, std::string& Id) {
  // An empty name returns false with no session check and no call, leaving Id untouched.
  if (Name.empty()) return false;
  CheckSession();
  std::unique_ptr<TElement> root = Call(
      "query", Leaf("queryString", "SELECT Name, Id FROM Account WHERE Name = " + SOQLStringLiteral(Name)), true);
  TElement* result = ResultOf(root.get(), "QUERYRESPONSE");
  // Only the first RECORDS element is read. With several accounts of that name, the first in the
  // answer wins.
  TElement* record = result ? result->FindFirst("RECORDS") : nullptr;
  if (!record) return false;
  const std::string found = record->GetChildText("ID");
  if (found.empty()) return false;
  Id = found;
  return true;
}

bool TSalesForceEnterpriseConnection::IsCreateable(const std::string& TypeName) {
  // The name is first matched case-insensitively against DescribeGlobal's list. An unknown type
  // costs no call.
  const bool known = std::any_of(FTypeNames.begin(), FTypeNames.end(),
                                 [&](const std::string& t) { return SameText(t, TypeName); });
  if (!known) return false;
  CheckSession();
  std::unique_ptr<TElement> root = Call("describeSObject", Leaf("sObjectType", TypeName), true);
  TElement* result = ResultOf(root.get(), "DESCRIBESOBJECTRESPONSE");
  return result && IsTrue(result->GetChildText("CREATEABLE"));
}

TSalesforceObjectTypes TSalesForceEnterpriseConnection::GetCreateableTypes(TSalesforceObjectTypes Types) {
  TSalesforceObjectTypes createable = 0;
  for (int t = sotAccount; t <= sotLead; ++t) {
    const auto type = static_cast<TSalesforceObjectType>(t);
    // Only the types in Types are asked about. For Account and Lead, IsCreateable runs for
    // "Account" and "Lead" and never for "Contact", so the result is a subset of Types.
    if ((Types & SalesforceTypeBit(type)) && IsCreateable(SalesforceTypeName(t))) createable |= SalesforceTypeBit(type);
  }
  return createable;
}

TSalesforceObjectTypes TSalesForceEnterpriseConnection::CheckCreateable(TSalesforceObjectTypes Required,
                                                                        TSalesforceObjectTypes Optional) {
  // Required and optional types are asked about in one pass. A missing optional type is simply
  // absent from the result.
  const TSalesforceObjectTypes createable = GetCreateableTypes(Required | Optional);
  std::string problems;
  for (int t = sotAccount; t <= sotLead; ++t) {
    const auto bit = SalesforceTypeBit(static_cast<TSalesforceObjectType>(t));
    // With Required Account, Optional Lead and only Lead createable, this names Account and the
    // whole call raises.
    if ((Required & bit) && !(createable & bit))
      problems += "\r\n  -Objects of type \"" + SalesforceTypeName(t) + "\" are not createable for this user";
  }
  if (!problems.empty())
    throw ETovaConnector("Cannot export to this Salesforce account due to the following problems:" + problems +
                         "\r\nPlease see your Salesforce administrator.");
  return createable;
}

TSalesForceEnterpriseConnection* GetSalesforceConnection(const std::string& UserName, const std::string& Password) {
  const std::string key = MakeCacheKey3("SalesForceEnterprise", UserName, Password);
  // Held until the new connection is stored, its login included.
  TConnectionCacheLock cache;
  // An entry of another type under this key counts as not found.
  if (auto* found = dynamic_cast<TSalesForceEnterpriseConnection*>(cache->Find(key))) return found;
  auto connection = std::make_unique<TSalesForceEnterpriseConnection>();
  // If Open throws, the unique_ptr frees the new connection before anything reaches the cache.
  connection->Open(UserName, Password);
  TSalesForceEnterpriseConnection* result = connection.get();
  // The cache now owns the connection; callers get a pointer they must not delete.
  cache->Add(key, std::move(connection));
  return result;
}

std::string SOQLStringLiteral(const std::string& Text) {
  std::string out = "'";
  // Backslash, both quotes and six control characters are escaped, and all other bytes are copied
  // as they are. O'Brien becomes 'O\'Brien', and an empty text becomes ''.
  for (char c : Text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default: out += c;
    }
  }
  return out + "'";
}
