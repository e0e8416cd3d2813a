/*
 * Builds the SOAP requests for the CRM discovery and CRM services as text, and reads their
 * replies. Each request is assembled inside out: a value or entity fragment, then a body element
 * (Execute, Fetch, Create or Update), then the envelope. The two client classes send the envelope
 * through a caller-owned TkvrHTTPRIO and parse the reply with ReadReply, so a SOAP Fault becomes
 * an exception. CrmServiceSoap also hooks the client's after-execute event to keep the raw reply
 * text. From that text it takes a Fault's detail again, keeping the service's own letter case, and
 * it keeps the last answer for RaiseUnexpectedAnswer.
 */
#include "exporter/targets/web/DynamicsCrmWebServices.h"

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"

namespace CrmSdk {

const char* const WebServicesNamespace = "http://schemas.microsoft.com/crm/2007/WebServices";
const char* const CoreTypesNamespace = "http://schemas.microsoft.com/crm/2007/CoreTypes";
const char* const DiscoveryNamespace = "http://schemas.microsoft.com/crm/2007/CrmDiscoveryService";
const char* const WebServices2006Namespace = "http://schemas.microsoft.com/crm/2006/WebServices";
const char* const CoreTypes2006Namespace = "http://schemas.microsoft.com/crm/2006/CoreTypes";

namespace {

// An empty value yields no attribute at all, so optional attributes such as a Lookup's type and
// name are left out rather than sent empty: ("type", "account") gives ` type="account"`, and
// ("name", "") gives "".
std::string Attribute(const char* name, const std::string& value) {
  return value.empty() ? std::string() : std::string(" ") + name + "=\"" + EncodeXMLText(value) + "\"";
}

// Shared by LookupProperty and CustomerProperty, since Customer is the same struct as Lookup.
std::string LookupValueXml(const Lookup& v) {
  return "<Value" + Attribute("type", v.Type) + Attribute("name", v.Name) + ">" + EncodeXMLText(v.Value) + "</Value>";
}

}  // namespace

// Only the text is escaped; the element name is inserted as given, so callers pass fixed names.
std::string TextElement(const std::string& name, std::string_view text) {
  return "<" + name + ">" + EncodeXMLText(text) + "</" + name + ">";
}

// The xsi prefix is not declared here; it relies on RequestEnvelope declaring xsi on the envelope.
std::string Property::GetXML() const {
  return std::string("<Property xsi:type=\"") + TypeName() + "\"" + Attribute("Name", Name) + ">" + ValueXml() +
         "</Property>";
}

std::string StringProperty::ValueXml() const { return TextElement("Value", Value); }
std::string LookupProperty::ValueXml() const { return LookupValueXml(Value); }
std::string CustomerProperty::ValueXml() const { return LookupValueXml(Value); }
// Numbers are written with std::to_string, whose digits and minus sign need no escaping.
std::string CrmNumberProperty::ValueXml() const { return "<Value>" + std::to_string(Value.Value) + "</Value>"; }
std::string PicklistProperty::ValueXml() const { return "<Value>" + std::to_string(Value.Value) + "</Value>"; }
std::string CrmMoneyProperty::ValueXml() const { return TextElement("Value", Value.Value); }
std::string KeyProperty::ValueXml() const { return TextElement("Value", Value); }

// The default xmlns on this element puts Properties and every Property in the 2006 WebServices
// namespace, whatever the body's namespace is; null entries in Properties are skipped.
std::string DynamicEntity::GetXML(const std::string& elementName, bool withType) const {
  std::string xml = "<" + elementName + (withType ? " xsi:type=\"DynamicEntity\"" : "") + Attribute("Name", Name) +
                    " xmlns=\"" + WebServices2006Namespace + "\"><Properties>";
  for (const Property* p : Properties)
    if (p) xml += p->GetXML();
  return xml + "</Properties></" + elementName + ">";
}

// Each field's ValueXml is inserted unchanged, so the caller must pass it already escaped; only
// the type name is escaped here.
std::string BusinessEntityXml(const std::string& typeName, const std::vector<BusinessEntityField>& fields) {
  std::string xml = "<entity xsi:type=\"" + EncodeXMLText(typeName) + "\">";
  for (const BusinessEntityField& f : fields) xml += "<" + f.Name + ">" + f.ValueXml + "</" + f.Name + ">";
  return xml + "</entity>";
}

std::string TargetCreateDynamicXml(const DynamicEntity& entity) {
  return "<Target xsi:type=\"TargetCreateDynamic\">" + entity.GetXML("Entity", false) + "</Target>";
}

// Declares the xsd and xsi prefixes that the xsi:type attributes in every body depend on; the body
// is wrapped without a SOAP header.
std::string RequestEnvelope(const std::string& bodyXml) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<SOAP-ENV:Body>" +
         bodyXml + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string ExecuteBody(const char* ns, const std::string& requestType, const std::string& fieldsXml) {
  return std::string("<Execute xmlns=\"") + ns + "\"><Request xsi:type=\"" + requestType + "\">" + fieldsXml +
         "</Request></Execute>";
}

std::string FetchBody(const std::string& fetchXml) {
  return std::string("<Fetch xmlns=\"") + WebServicesNamespace + "\">" + TextElement("fetchXml", fetchXml) + "</Fetch>";
}

std::string CreateBody(const std::string& entityXml) {
  return std::string("<Create xmlns=\"") + WebServicesNamespace + "\">" + entityXml + "</Create>";
}

std::string UpdateBody(const std::string& entityXml) {
  return std::string("<Update xmlns=\"") + WebServicesNamespace + "\">" + entityXml + "</Update>";
}

// The Fault check runs before the root is returned, so callers only ever see a reply that holds no
// Fault.
std::unique_ptr<TElement> ReadReply(const std::string& text) {
  std::unique_ptr<TElement> root = ReadSoapReply(text);
  RaiseSoapFault(*root);
  return root;
}

// Parse failures yield an empty string rather than an exception, because this runs inside Call's
// exception handler, where a new exception would replace the fault being rethrown.
std::string FaultDetailOf(const std::string& replyText) {
  std::unique_ptr<TElement> root;
  try {
    root = ParseXMLString(replyText, xoDropNamespace);
  } catch (const EXML&) {
    return {};
  }
  TElement* detail = root->FindPath("Body;Fault;detail");
  if (!detail) return {};
  return SoapFaultDetail(*detail);
}

// Returns null when the body is missing, when the body has no children, or when its first child
// has none.
TElement* ResultElement(TElement& root) {
  TElement* body = SoapReplyBody(root);
  if (!body || body->ChildCount() == 0) return nullptr;
  TElement* response = body->GetChild(0);
  return response->ChildCount() == 0 ? nullptr : response->GetChild(0);
}

namespace {

void Prepare(TkvrHTTPRIO& rio, const char* ns) { rio.SoapActionPrefix = std::string(ns) + "/"; }

}  // namespace

CrmDiscoveryServiceSoap::CrmDiscoveryServiceSoap(TkvrHTTPRIO& rio) : FRio(rio) { Prepare(FRio, DiscoveryNamespace); }

std::unique_ptr<TElement> CrmDiscoveryServiceSoap::Execute(const std::string& requestType,
                                                           const std::string& fieldsXml) {
  return ReadReply(FRio.Execute("Execute", RequestEnvelope(ExecuteBody(DiscoveryNamespace, requestType, fieldsXml))));
}

CrmServiceSoap::CrmServiceSoap(TkvrHTTPRIO& rio) : FRio(rio) { Prepare(FRio, WebServicesNamespace); }

// The handler copies the whole reply stream into raw and then rewinds it, so the chained previous
// handler and the client still read from the start.
std::string CrmServiceSoap::Call(const std::string& method, const std::string& envelope) {
  // The client reads a Fault with upper-cased names; the CRM's description element is looked
  // for as the service wrote it, so the detail is taken again from the raw reply.
  std::string raw;
  TAfterExecuteEvent previous = FRio.OnAfterExecute;
  FRio.OnAfterExecute = [&raw, previous](const std::string& name, TStream& reply) {
    reply.SetPosition(0);
    raw.assign(static_cast<size_t>(reply.Size()), '\0');
    if (!raw.empty()) reply.ReadBuffer(raw.data(), static_cast<int64_t>(raw.size()));
    reply.SetPosition(0);
    if (previous) previous(name, reply);
  };
  // Puts the previous handler back on every exit, including a thrown fault, so the lambda never
  // outlives the local raw string it writes to.
  struct Restore {
    TkvrHTTPRIO& rio;
    TAfterExecuteEvent handler;
    ~Restore() { rio.OnAfterExecute = std::move(handler); }
  } restore{FRio, previous};
  try {
    FLastAnswer = FRio.Execute(method, envelope);
    return FLastAnswer;
  } catch (ERemotableException& e) {
    const std::string detail = FaultDetailOf(raw);
    if (!detail.empty()) e.Detail = detail;
    throw;
  }
}

std::unique_ptr<TElement> CrmServiceSoap::Execute(const std::string& requestType, const std::string& fieldsXml) {
  return ReadReply(Call("Execute", RequestEnvelope(ExecuteBody(WebServicesNamespace, requestType, fieldsXml))));
}

// The reply's names are upper-cased by ReadReply, hence FETCHRESPONSE; a response without
// FETCHRESULT gives an empty string, not an error.
std::string CrmServiceSoap::Fetch(const std::string& fetchXml) {
  std::unique_ptr<TElement> root = ReadReply(Call("Fetch", RequestEnvelope(FetchBody(fetchXml))));
  TElement* body = SoapReplyBody(*root);
  TElement* response = body ? body->FindFirst("FETCHRESPONSE") : nullptr;
  if (!response) RaiseUnexpectedAnswer();
  TElement* result = response->FindFirst("FETCHRESULT");
  return result ? result->Text : std::string();
}

std::string CrmServiceSoap::Create(const std::string& entityXml) {
  std::unique_ptr<TElement> root = ReadReply(Call("Create", RequestEnvelope(CreateBody(entityXml))));
  TElement* body = SoapReplyBody(*root);
  TElement* result = body ? body->FindPath("CREATERESPONSE;CREATERESULT") : nullptr;
  // An answer without the new record's id made no record that can be told.
  if (!result || IsBlank(result->Text)) RaiseUnexpectedAnswer();
  return result->Text;
}

// Nothing is returned; a reply whose body lacks UPDATERESPONSE is treated as an unexpected answer.
void CrmServiceSoap::Update(const std::string& entityXml) {
  std::unique_ptr<TElement> root = ReadReply(Call("Update", RequestEnvelope(UpdateBody(entityXml))));
  TElement* body = SoapReplyBody(*root);
  if (!body || !body->FindFirst("UPDATERESPONSE")) RaiseUnexpectedAnswer();
}

void CrmServiceSoap::RaiseUnexpectedAnswer() const { RaiseUnexpectedReply(FRio, FLastAnswer); }

}  // namespace CrmSdk
