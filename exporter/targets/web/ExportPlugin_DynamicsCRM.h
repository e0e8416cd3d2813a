#pragma once
// The export body of target 60, Microsoft Dynamics CRM 4.0: a plug-in exporter on the adapter
// list that finds or creates an account per company and a contact or lead per person, adds an
// opportunity for a new account and the primary contact of a new account's sole person, and
// puts every record into the marketing lists chosen on the wizard page.
//
// One export session (TDynamicsCrmExportHelper) holds the settings, the shared connection, the
// session log and the statistics, and does the per-record work. A search before each create
// (unless the merge policy is NoCheck) looks for the same company or person in the CRM and
// gathers in an update node what the found record should receive under the merge policy.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/targets/web/DynamicsCrmWebServices.h"

class TDynamicsCrmConnection;
class TDynamicsCrmExportConfiguration;
class TElement;
class TLogWriter;
class TURLNormalizer;

// ---- The record's working node ----

class TDynamicsCrmContactNode : public TMidContactNode {
public:
  TDynamicsCrmContactNode* Company() const { return static_cast<TDynamicsCrmContactNode*>(Parent); }

  std::string CrmId;
  bool Created = false;
  bool SolePerson = false;
  std::string Phone1, Phone2, Phone3, Fax, Pager, Mobile;
  std::string Email1, Email2, Email3;
  bool AddressFetched = false;
  bool PhonesFetched = false;
  bool EmailsFetched = false;
  TInterfaceRef<IXELT1Adapter_Address> FirstAddress;
  TInterfaceRef<IXELT1Adapter_Address> CommonAddress;
  std::string NamePrefix, FirstName, MiddleName, LastName, NameSuffix;
  std::string CompanyName;  // at most 160 characters
  std::string Score;
  std::string Description;
};

// Control characters other than TAB, LF and CR made spaces in every field of the record; the
// node's names, phones, e-mails and addresses taken from it.
void PrepareContactNode(TDynamicsCrmContactNode& Node);
// The biography, or in corporate mode the venues block before it.
void BuildNodeDescription(TDynamicsCrmContactNode& Node, bool CorporateMode);

// ---- Statistics ----

class TDynamicsCrmOperationStats {
public:
  int Increment(const std::string& Name);
  int Count() const { return static_cast<int>(FCounts.size()); }
  // Name and count of the Index-th kind in sorted order.
  void GetItem(int Index, std::string& Name, int& Value) const;
  void Clear() { FCounts.clear(); }

private:
  struct TLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, int, TLess> FCounts;
};

// ---- Update nodes: what a found record should receive ----

class TUpdateNode {
public:
  virtual ~TUpdateNode() = default;
  virtual int CountValues() const;
  virtual void Clear();
  virtual void CopyPhones(const TDynamicsCrmContactNode& Node);
  // Address 1 from the record's first address, else from Fallback; address 2 from its second.
  void SetAddresses(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Address* Fallback);
  void SetEmails(const TDynamicsCrmContactNode& Node);

  std::string Address1Line1, Address1Line2, Address1City, Address1State, Address1PostalCode, Address1Country;
  std::string Telephone1, Telephone2, Telephone3, Fax;
  std::string Email1, Email2, Email3;
  std::string Address2Line1, Address2Line2, Address2City, Address2State, Address2PostalCode, Address2Country;
  std::string WebSite;
  std::string Description;

  // The six parts of address 1 from an address adapter.
  void SetAddress1(IXELT1Adapter_Address* Address);
};

class TAccountUpdateNode : public TUpdateNode {
public:
  int CountValues() const override;
  void Clear() override;

  std::string Sic, TickerSymbol, NumberOfEmployees, Revenue;
};

class TPersonUpdateNode : public TUpdateNode {
public:
  int CountValues() const override;
  void Clear() override;
  void CopyPhones(const TDynamicsCrmContactNode& Node) override;
  void FillFromNode(const TDynamicsCrmContactNode& Node);

  std::string JobTitle, FirstName, MiddleName, LastName, Salutation, MobilePhone, Pager;
};

class TContactUpdateNode : public TPersonUpdateNode {
public:
  int CountValues() const override;
  void Clear() override;
  std::string Department;
};

class TLeadUpdateNode : public TPersonUpdateNode {
public:
  int CountValues() const override;
  void Clear() override;
  std::string CompanyName;
};

// ---- Entities as sent ----

// A dynamic entity with the properties set on it, in the order they were set.
class TDynamicsCrmEntity {
public:
  explicit TDynamicsCrmEntity(std::string LogicalName) : Name(std::move(LogicalName)) {}

  void SetString(const std::string& Attribute, const std::string& Value);
  // The value cut to MaxLength characters; nothing when it is empty.
  void SetLimited(const std::string& Attribute, const std::string& Value, std::size_t MaxLength);
  void SetKey(const std::string& Attribute, const std::string& Id);
  void SetLookup(const std::string& Attribute, const std::string& Type, const std::string& Id);
  void SetCustomer(const std::string& Attribute, const std::string& Type, const std::string& Id);
  void SetNumber(const std::string& Attribute, int32_t Value);
  void SetMoney(const std::string& Attribute, const std::string& Value);
  // The text of a string or key property; empty when it is not set.
  std::string Text(const std::string& Attribute) const;
  // <entity xsi:type="DynamicEntity" Name="..."> with its properties.
  std::string GetXML() const;

  std::string Name;
  CrmSdk::PropertyList Properties;
};

// Revenue of the record as a decimal text with five decimals and a full stop, or empty.
std::string ParseMoneyText(IXELT1Adapter_Contact* Contact);
// The revenue rule on a text (the part ParseMoneyText applies to the record's value).
std::string MoneyTextOf(const std::string& Text);
// "http://" in front unless empty or holding "://".
std::string EnsureURLScheme(const std::string& Text);
// The addresses the CRM may hold for the web site, without duplicates.
std::vector<std::string> AccountURLVariants(const std::string& WebSite);
// Equal after CollapseBlanks, letter case ignored.
bool SameLooseText(const std::string& A, const std::string& B);

// The FetchXML of the searches.
std::string AccountFetchXml(const std::vector<std::string>& Attributes, const std::vector<std::string>& URLs,
                            const std::string& CompanyName);
std::string PersonFetchXml(bool Lead, const std::vector<std::string>& Attributes, const std::string& FirstName,
                           const std::string& LastName, const std::string& CompanyKey);

// ---- The session ----

constexpr int cmContacts = 0, cmLeads = 1, cmAuto = 2;
constexpr int mpCreateNew = 0, mpKeepExisting = 1, mpOverwrite = 2, mpNoCheck = 3;

class TDynamicsCrmExportHelper {
public:
  // The target's log writer, or the one given (a test's).
  TDynamicsCrmExportHelper();
  explicit TDynamicsCrmExportHelper(TLogWriter* Writer);
  ~TDynamicsCrmExportHelper();
  TDynamicsCrmExportHelper(const TDynamicsCrmExportHelper&) = delete;
  TDynamicsCrmExportHelper& operator=(const TDynamicsCrmExportHelper&) = delete;

  void Connect();
  void LoadStandardSettings();
  void LoadOrvantSettings();
  void ResetStats();
  void WriteStatistics();
  void LogSessionEnd(bool Canceled);

  void ExportAccount(TDynamicsCrmContactNode& Node);
  void ExportCompanyAsLead(TDynamicsCrmContactNode& Node);
  void ExportPerson(TDynamicsCrmContactNode& Node);
  void ExportContact(TDynamicsCrmContactNode& Node);
  void ExportLead(TDynamicsCrmContactNode& Node);
  // The Orvant plan forms of the two: records of the add-on's company and lead entities in
  // the chosen plan. A person is written only when its company was; the answer says whether.
  void ExportOrvantCompany(TDynamicsCrmContactNode& Node);
  bool ExportOrvantPerson(TDynamicsCrmContactNode& Node);
  // Creates the entity through Execute; an over-long value answered with the CRM's length
  // fault is cut to the length it names and the record sent again, at most once per property.
  std::string CreateDynamicEntity(TDynamicsCrmEntity& Entity);
  // Every text property with a learned length cut to it.
  void ApplyMaxLengths(TDynamicsCrmEntity& Entity) const;
  // The length named by the CRM's length fault in the detail, kept for the rest of the export.
  bool LearnMaxLength(const std::string& FaultDetail);

  std::unique_ptr<TElement> RunFetch(const std::string& FetchXml);
  bool FindAccount(TDynamicsCrmContactNode& Node, std::string& Id, TAccountUpdateNode& Update);
  bool FindPerson(TDynamicsCrmContactNode& Node, bool Lead, std::string& Id, TPersonUpdateNode& Update);
  bool CheckAccountCandidate(TElement& Candidate, TDynamicsCrmContactNode& Node, TAccountUpdateNode& Update);
  bool CheckPersonCandidate(TElement& Candidate, TDynamicsCrmContactNode& Node, TPersonUpdateNode& Update,
                            bool Lead);
  bool MergeAddress(TElement& Candidate, TDynamicsCrmContactNode& Node, TUpdateNode& Update);
  bool MergePhones(TElement& Candidate, TDynamicsCrmContactNode& Node, TUpdateNode& Update);
  bool MergeEmails(TElement& Candidate, TDynamicsCrmContactNode& Node, TUpdateNode& Update);
  void LogUsingExisting(const std::string& Kind, const std::string& Attributes, const std::string& Id,
                        const std::string& Value);

  void SetAccountValues(TDynamicsCrmEntity& Entity, const TAccountUpdateNode& Update);
  void SetContactValues(TDynamicsCrmEntity& Entity, const TContactUpdateNode& Update);
  void SetLeadValues(TDynamicsCrmEntity& Entity, const TLeadUpdateNode& Update);
  std::string CreateEntity(const TDynamicsCrmEntity& Entity);
  void UpdateEntity(const TDynamicsCrmEntity& Entity);
  // A record the search found (entity Name, key Name + "id") gets the values it lacks, set on
  // it by SetValues; nothing is sent when it lacks none.
  void UpdateFoundEntity(const std::string& Name, const std::string& Id, const TUpdateNode& Found,
                         const std::function<void(TDynamicsCrmEntity&)>& SetValues);
  bool DescribeEntity(const TDynamicsCrmEntity& Entity, std::string& Kind, std::string& Display) const;
  void AddListMember(const std::string& RecordId, const std::string& ListId);
  // transactioncurrencyid set to the default currency, when there is one.
  void CurrencyLookup(TDynamicsCrmEntity& Entity) const;

  TDynamicsCrmConnection* Connection = nullptr;
  bool CreateOpportunities = false;
  std::string OpportunityTopic;
  std::string DefaultCurrency;
  int ContactExportMode = cmContacts;
  int MergePolicy = mpCreateNew;
  std::string LeadTopic;
  std::string SourceName;
  bool Logging = false;
  TLogWriter* Log = nullptr;
  std::unique_ptr<TDynamicsCrmOperationStats> Updated;
  std::unique_ptr<TDynamicsCrmOperationStats> Created;
  std::vector<std::string> AccountLists, ContactLists, LeadLists;
  TDynamicsCrmExportConfiguration* Configuration = nullptr;
  std::string OrganizationName;
  std::map<std::string, int32_t> MaxLengths;  // entity "." attribute
  bool OrvantPluginMode = false;
  std::string OrvantPlanId;
  bool OrvantExportContacts = false;
  std::unique_ptr<TURLNormalizer> URLNormalizer;

private:
  bool FirstMatchingAccount(const std::string& FetchXml, TDynamicsCrmContactNode& Node, TAccountUpdateNode& Update,
                            std::string& Id);
  bool FirstMatchingPerson(const std::string& FetchXml, TDynamicsCrmContactNode& Node, TPersonUpdateNode& Update,
                           std::string& Id, bool Lead);
  void SetPersonValues(TDynamicsCrmEntity& Entity, const TPersonUpdateNode& Update, const std::string* Department);
};

// ---- The plug-in ----

class TDynamicsCrmExporter : public TExportPluginBase_XELT1 {
public:
  TDynamicsCrmExporter();
  ~TDynamicsCrmExporter() override;

  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void FinishExport() override;
  void Execute() override;

  void BuildNodeList();
  void ExportAll();

  std::unique_ptr<TDynamicsCrmExportHelper> Helper;
  std::unique_ptr<TMidContactList> NodeList;
  int32_t Position = 0;
  // Where the session lines go: the target's writer unless a test puts its own.
  TLogWriter* LogWriter = nullptr;
};
