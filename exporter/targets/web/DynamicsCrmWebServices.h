#pragma once
// The two web services of a Dynamics CRM 4.0 server, written by hand in place of clients
// generated from their service descriptions: the discovery service (CrmDiscoveryService) and
// the CRM service (CrmService), document/literal, with the dynamic-entity types the target
// sends. Requests come out as the platform's SOAP client wrote them, with "SOAP-ENV" prefixes
// and no header; the session rewrites the prefixes and adds its token just before sending.
//
// Every inserted text goes through EncodeXMLText, so requests are pure ASCII.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TElement;
class TkvrHTTPRIO;

namespace CrmSdk {

// The vendor's namespaces.
extern const char* const WebServicesNamespace;      // the CRM service, 2007
extern const char* const CoreTypesNamespace;        // the token's fields, 2007
extern const char* const DiscoveryNamespace;        // the discovery service, 2007
extern const char* const WebServices2006Namespace;  // dynamic entities and their properties
extern const char* const CoreTypes2006Namespace;    // Lookup, CrmNumber and the other values

// ---- Values and dynamic entities ----

// A reference to a record: its id as text, the entity type (attribute "type") and display name
// (attribute "name") only when not empty. Customer is the same with the type naming account,
// contact or lead.
struct Lookup {
  std::string Value;
  std::string Type;
  std::string Name;
};
using Customer = Lookup;
struct CrmNumber {
  int32_t Value = 0;
};
// The amount as the service reads it (a decimal with "." as separator).
struct CrmMoney {
  std::string Value;
};
struct Picklist {
  int32_t Value = 0;
};

// One property of a dynamic entity: <Property xsi:type="..." Name="..."><Value ...>...</Value></Property>.
class Property {
public:
  explicit Property(std::string name) : Name(std::move(name)) {}
  virtual ~Property() = default;
  virtual const char* TypeName() const = 0;
  // The Value element, with its attributes and escaped content.
  virtual std::string ValueXml() const = 0;
  std::string GetXML() const;

  std::string Name;
};

class StringProperty : public Property {
public:
  StringProperty(std::string name, std::string value) : Property(std::move(name)), Value(std::move(value)) {}
  const char* TypeName() const override { return "StringProperty"; }
  std::string ValueXml() const override;
  std::string Value;
};

class LookupProperty : public Property {
public:
  LookupProperty(std::string name, Lookup value) : Property(std::move(name)), Value(std::move(value)) {}
  const char* TypeName() const override { return "LookupProperty"; }
  std::string ValueXml() const override;
  Lookup Value;
};

class CustomerProperty : public Property {
public:
  CustomerProperty(std::string name, Customer value) : Property(std::move(name)), Value(std::move(value)) {}
  const char* TypeName() const override { return "CustomerProperty"; }
  std::string ValueXml() const override;
  Customer Value;
};

class CrmNumberProperty : public Property {
public:
  CrmNumberProperty(std::string name, CrmNumber value) : Property(std::move(name)), Value(value) {}
  const char* TypeName() const override { return "CrmNumberProperty"; }
  std::string ValueXml() const override;
  CrmNumber Value;
};

class PicklistProperty : public Property {
public:
  PicklistProperty(std::string name, Picklist value) : Property(std::move(name)), Value(value) {}
  const char* TypeName() const override { return "PicklistProperty"; }
  std::string ValueXml() const override;
  Picklist Value;
};

class CrmMoneyProperty : public Property {
public:
  CrmMoneyProperty(std::string name, CrmMoney value) : Property(std::move(name)), Value(std::move(value)) {}
  const char* TypeName() const override { return "CrmMoneyProperty"; }
  std::string ValueXml() const override;
  CrmMoney Value;
};

// The record's own id (accountid, contactid ...), as a Key.
class KeyProperty : public Property {
public:
  KeyProperty(std::string name, std::string value) : Property(std::move(name)), Value(std::move(value)) {}
  const char* TypeName() const override { return "KeyProperty"; }
  std::string ValueXml() const override;
  std::string Value;
};

using PropertyList = std::vector<std::unique_ptr<Property>>;
// What PropertiesToArray hands over: the properties in list order, owned by the list.
using PropertyArray = std::vector<Property*>;

class DynamicEntity {
public:
  std::string Name;
  PropertyArray Properties;

  // <Element [xsi:type="DynamicEntity"] Name="..." xmlns="2006 WebServices"><Properties>...</Properties></Element>.
  std::string GetXML(const std::string& elementName, bool withType) const;
};

// A typed business entity: <entity xsi:type="TypeName"> and one child per field, in order.
struct BusinessEntityField {
  std::string Name;
  std::string ValueXml;  // already escaped
};
std::string BusinessEntityXml(const std::string& typeName, const std::vector<BusinessEntityField>& fields);

// <Target xsi:type="TargetCreateDynamic"><Entity ...>...</Entity></Target>.
std::string TargetCreateDynamicXml(const DynamicEntity& entity);

// A simple element: <name>escaped text</name>.
std::string TextElement(const std::string& name, std::string_view text);

// ---- Requests ----

// The envelope around one body element, as the SOAP client writes it.
std::string RequestEnvelope(const std::string& bodyXml);
// <Execute xmlns="ns"><Request xsi:type="Type">fields</Request></Execute>
std::string ExecuteBody(const char* ns, const std::string& requestType, const std::string& fieldsXml);
// <Fetch xmlns="ws"><fetchXml>escaped query</fetchXml></Fetch>
std::string FetchBody(const std::string& fetchXml);
// <Create xmlns="ws">entity</Create>, <Update xmlns="ws">entity</Update>
std::string CreateBody(const std::string& entityXml);
std::string UpdateBody(const std::string& entityXml);

// ---- Replies ----

// The reply parsed (names upper-cased, no prefixes); a Fault raises ERemotableException.
std::unique_ptr<TElement> ReadReply(const std::string& text);
// The detail of a Fault in the reply text, its element names as the service wrote them (without
// namespace prefixes); empty when the text holds no Fault detail.
std::string FaultDetailOf(const std::string& replyText);
// The first child of the body's first child (the Response of an ExecuteResponse, the
// FetchResult of a FetchResponse, the CreateResult of a CreateResponse); null when missing.
TElement* ResultElement(TElement& root);

// ---- Clients ----

// The discovery service on a SOAP client object that the caller keeps.
class CrmDiscoveryServiceSoap {
public:
  explicit CrmDiscoveryServiceSoap(TkvrHTTPRIO& rio);
  // Execute of the named request with its fields; answers the parsed reply, whose Response
  // element ResultElement finds.
  std::unique_ptr<TElement> Execute(const std::string& requestType, const std::string& fieldsXml);

private:
  TkvrHTTPRIO& FRio;
};

// The CRM service on a SOAP client object that the caller keeps.
class CrmServiceSoap {
public:
  explicit CrmServiceSoap(TkvrHTTPRIO& rio);
  std::unique_ptr<TElement> Execute(const std::string& requestType, const std::string& fieldsXml);
  // The result text of the query (the service's own XML document, unescaped).
  std::string Fetch(const std::string& fetchXml);
  // The new record's id.
  std::string Create(const std::string& entityXml);
  void Update(const std::string& entityXml);
  // The answer of the last call holds no answer to it (no id of a new record, say): raises
  // ESOAPHTTPException with its HTTP status and the start of its text.
  [[noreturn]] void RaiseUnexpectedAnswer() const;

private:
  // The call; a Fault's detail keeps the letter case of the service's element names.
  std::string Call(const std::string& method, const std::string& envelope);
  TkvrHTTPRIO& FRio;
  std::string FLastAnswer;
};

}  // namespace CrmSdk
