#pragma once
// Salesforce Enterprise: the target's settings and its connection to the enterprise SOAP API,
// version 9.0.
//
// Every call is written here by hand: login, describeSObject and query go through the SOAP
// client as ordinary calls; describeGlobal and create are whole envelopes of our own, posted on
// the client's transport. Only the answer fields the target needs are read.
//
// Connections are process-wide, one per user name and password, kept in the connector
// environment's connection cache. A session is renewed by a new login once it is 1200 seconds
// old (on the targets' clock). The password appears in no message and no log.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/Tova_LoginConfig.h"
#include "platform/classes.h"

class TElement;
class TkvrHTTPRIO;
class TConnectorPasswordProperty;

// The advanced key of the login endpoint.
inline constexpr const char* SalesforceLoginURLKey = "SalesforceEnterprise.Service.URL";

// ---- Settings ---------------------------------------------------------------------------------

class TSalesForceEnterpriseConfiguration : public TUserLoginConfigurationOf<TSalesForceEnterpriseConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TSalesForceEnterpriseConfiguration)
};

class TSalesForceEnterpriseExportConfiguration : public TSalesForceEnterpriseConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSalesForceEnterpriseExportConfiguration)
  void Assign(const TPersistent* Source) override;

  // "Contacts" or "Leads".
  TPersistentStringEnumProperty* ContactExportMode = nullptr;

protected:
  void CreateProperties() override;
};

// The two export modes; compared by identity.
extern TStringEnum* seSalesforceContacts;
extern TStringEnum* seSalesforceLeads;
void RegisterSalesforceContactExportModes();

// ---- Object types and records -----------------------------------------------------------------

enum TSalesforceObjectType { sotAccount = 0, sotContact = 1, sotLead = 2 };
// Bits 0 to 2.
using TSalesforceObjectTypes = unsigned;
constexpr TSalesforceObjectTypes SalesforceTypeBit(TSalesforceObjectType T) { return 1u << T; }
// "Account", "Contact", "Lead"; empty for any other value.
std::string SalesforceTypeName(int Type);

// An object sent in a create request. Created and ErrorMessage tell how its row came back.
class TSalesForceObject : public TObject {
public:
  // The type name of the record ("Account", ...), empty for none of the three.
  virtual std::string TypeName() const { return std::string(); }
  // The name a message shows for it.
  virtual std::string DisplayName() const { return std::string(); }
  // The Id of a created row; records that keep an Id store it.
  virtual void SetObjectId(const std::string& AId) { (void)AId; }

  bool Created = false;
  std::string ErrorMessage;  // the service's message of a row it did not create
};

class TSalesForceAccount : public TSalesForceObject {
public:
  std::string TypeName() const override { return "Account"; }
  std::string DisplayName() const override { return Name; }
  void SetObjectId(const std::string& AId) override { Id = AId; }

  std::string AccountNumber, BillingCity, BillingCountry, BillingPostalCode, BillingState, BillingStreet, CreatedById,
      Description, Fax, Industry, LastModifiedById, Name, OwnerId, Ownership, ParentId, Phone, ShippingCity,
      ShippingCountry, ShippingPostalCode, ShippingState, ShippingStreet, Sic, Site, Website;
  std::string Id;
};

class TSalesForceContact : public TSalesForceObject {
public:
  std::string TypeName() const override { return "Contact"; }
  std::string DisplayName() const override;
  void SetObjectId(const std::string& AId) override { Id = AId; }

  std::string AccountId, Department, Description, Email, Fax, FirstName, HomePhone, LastName, LeadSource, MailingCity,
      MailingCountry, MailingPostalCode, MailingState, MailingStreet, MobilePhone, Name, OtherCity, OtherCountry,
      OtherPhone, OtherPostalCode, OtherState, OtherStreet, OwnerId, Phone, Salutation, Title;
  std::string Id;
};

class TSalesForceLead : public TSalesForceObject {
public:
  std::string TypeName() const override { return "Lead"; }
  std::string DisplayName() const override;

  std::string Company, Street, City, State, PostalCode, Country, Industry, Website, Description, Email, Fax, FirstName,
      LastName, LeadSource, MobilePhone, Name, OwnerId, Phone, Salutation, Title;
};

// Writes the objects of a create request and the envelope around every hand-built request.
class TSalesForceXMLConverter {
public:
  // One sObjects element for an Account, Contact or Lead record; false, with nothing written,
  // for any other object.
  bool WriteObject(const TSalesForceObject& Object, std::string& Out) const;
  // "<ns3:Name>value</ns3:Name>", nothing for an empty value.
  void WriteElement(const std::string& Name, const std::string& Value, std::string& Out) const;
  void WriteEnvelopeStart(const std::string& SessionId, std::string& Out) const;
  void WriteEnvelopeEnd(std::string& Out) const;
};

// ---- The connection ---------------------------------------------------------------------------

class TSalesForceEnterpriseConnection : public TObject {
public:
  TSalesForceEnterpriseConnection();
  ~TSalesForceEnterpriseConnection() override;
  TSalesForceEnterpriseConnection(const TSalesForceEnterpriseConnection&) = delete;
  TSalesForceEnterpriseConnection& operator=(const TSalesForceEnterpriseConnection&) = delete;

  // Keeps the credentials and logs in.
  void Open(const std::string& AUserName, const std::string& APassword);
  int BatchSize() const { return FBatchSize; }
  // One create request for the objects (those of none of the three types are left out); each
  // sent object learns whether its row was created, and Accounts and Contacts their new Id.
  void CreateObjects(const std::vector<TSalesForceObject*>& Objects);
  // The Id of the first Account of exactly that name.
  bool FindAccountId(const std::string& Name, std::string& Id);
  bool IsCreateable(const std::string& TypeName);
  TSalesforceObjectTypes GetCreateableTypes(TSalesforceObjectTypes Types);
  // The createable part of both sets; raises naming every required type that is not.
  TSalesforceObjectTypes CheckCreateable(TSalesforceObjectTypes Required, TSalesforceObjectTypes Optional);

  const std::string& ServerURL() const { return FServerURL; }
  const std::string& SessionId() const { return FSessionId; }
  const std::vector<std::string>& TypeNames() const { return FTypeNames; }

  // The parts of the conversation, for the exporter and the tests.
  void Login();
  void DescribeGlobal();
  void CheckSession();
  // Posts a whole request to the session's address; the answer as it came. A 2xx answer that
  // is no SOAP envelope raises ESOAPHTTPException with the status and the start of its text; an
  // error status raises it with the status ("HTTP status 500 (Internal Server Error)"), unless
  // the answer is an envelope with a Fault, which is returned for ParseResponse to raise.
  std::string Execute(const std::string& Request);
  // The parsed answer; raises on an answer without Body or with a Fault.
  std::unique_ptr<TElement> ParseResponse(const std::string& Answer);

private:
  TkvrHTTPRIO& GetService();
  // A call through the SOAP client: the body element, with the session header when asked.
  std::unique_ptr<TElement> Call(const std::string& Operation, const std::string& BodyXml, bool WithSession);

  std::string FUserName;
  std::string FPassword;
  std::string FLoginURL;
  std::string FServerURL;
  std::unique_ptr<TkvrHTTPRIO> FClient;
  long FLastStatus = 0;  // of the last answer Execute got
  std::string FLastStatusLine;
  std::string FSessionId;
  bool FHasSession = false;
  std::chrono::system_clock::time_point FLoginTime;
  std::vector<std::string> FTypeNames;
  int FBatchSize = 200;
  TSalesForceXMLConverter FConverter;
};

// The logged-in connection for the credentials, from the connection cache; a failed login
// caches nothing.
TSalesForceEnterpriseConnection* GetSalesforceConnection(const std::string& UserName, const std::string& Password);

// The text as a SOQL string literal, quotes included.
std::string SOQLStringLiteral(const std::string& Text);
