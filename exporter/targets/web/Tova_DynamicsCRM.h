#pragma once
// Target 60, Microsoft Dynamics CRM 4.0: its settings, its sign-in modes, and the session with
// one server that the wizard page and the exporter share. The session finds the discovery
// service from the server URL the user typed, lists the organisations, opens the CRM service of
// the chosen one with a token header on every request, and loads the user's privileges, the
// Orvant add-on's presence, the marketing lists, the currencies and the Orvant plans.
//
// Sessions are kept in the connector environment's cache for the life of the process, one per
// server URL, user name, password and sign-in mode. What a cached session found once (the
// discovery address, the Windows Live ID ticket, the organisations) is never looked up again.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/Tova_LoginConfig.h"
#include "exporter/targets/web/DynamicsCrmWebServices.h"

class TElement;
class TkvrHTTPRIO;
class TLogWriter;
class TStream;

// ---- Settings ----

extern TStringEnum* seDynamicsCrmAuto;
extern TStringEnum* seDynamicsCrmContacts;
extern TStringEnum* seDynamicsCrmLeads;
extern TStringEnum* seDynamicsCrmNoCheck;
extern TStringEnum* seDynamicsCrmCreateNew;
extern TStringEnum* seDynamicsCrmKeepExisting;
extern TStringEnum* seDynamicsCrmOverwrite;
extern TStringEnum* seDynamicsCrmAD;
extern TStringEnum* seDynamicsCrmIFD;
extern TStringEnum* seDynamicsCrmWLID;

// Registers the values above, in that order (again: nothing changes).
void RegisterDynamicsCrmEnums();

// The login (complete as a login alone is), then where and how to sign in.
class TDynamicsCrmConfiguration : public TUserLoginConfigurationOf<TDynamicsCrmConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TDynamicsCrmConfiguration)
  // From a Dynamics CRM configuration: the sign-in settings; else the base assignment.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* ServerURL = nullptr;
  TPersistentStringProperty* OrganizationName = nullptr;
  TPersistentStringEnumProperty* AuthMethod = nullptr;

protected:
  void CreateProperties() override;
};

class TDynamicsCrmExportConfiguration : public TDynamicsCrmConfiguration {
public:
  VELMORA_NEW_INSTANCE(TDynamicsCrmExportConfiguration)
  // Strict also asks for a remembered marketing-list selection.
  bool IsComplete(bool ForReuse) const override;
  // From an export configuration: the ten export settings; from anything else the
  // marketing-list selection is emptied. Then the sign-in settings.
  void Assign(const TPersistent* Source) override;

  TPersistentStringBoolProperty* MarketingLists = nullptr;
  TPersistentStringEnumProperty* ContactExportMode = nullptr;
  TPersistentStringProperty* LeadTopic = nullptr;
  TPersistentBooleanProperty* CreateOpportunities = nullptr;
  TPersistentStringProperty* OpportunityTopic = nullptr;
  TPersistentStringProperty* DefaultCurrency = nullptr;
  TPersistentStringEnumProperty* MergePolicy = nullptr;
  TPersistentBooleanProperty* OrvantPluginMode = nullptr;
  TPersistentStringProperty* OrvantPluginPlan = nullptr;
  TPersistentBooleanProperty* OrvantPluginExportContacts = nullptr;

protected:
  void CreateProperties() override;
};

// ---- Sign-in modes ----

// 0 Active Directory, 1 Internet-Facing Deployment, 2 Windows Live ID.
using TDynamicsCrmAuthCode = uint8_t;
constexpr TDynamicsCrmAuthCode acActiveDirectory = 0;
constexpr TDynamicsCrmAuthCode acIFD = 1;
constexpr TDynamicsCrmAuthCode acWindowsLiveID = 2;

class TDynamicsCrmAuthMethodMeta : public TObject {
public:
  std::string ShortName;
  TDynamicsCrmAuthCode AuthCode = 0;
  std::string Caption;
  TStringEnum* AuthMethod = nullptr;
};

class TDynamicsCrmEnvironment : public TObject {
public:
  TDynamicsCrmEnvironment();
  ~TDynamicsCrmEnvironment() override;
  // The entries; the virtual steps run here, so a subclass calls Initialize from its own
  // constructor instead.
  void Initialize();

  // The code of the entry whose AuthMethod text equals Text without case; else the first's.
  TDynamicsCrmAuthCode AuthCodeFromText(const std::string& Text) const;
  // The entry filled and appended (made when none is given); for a disabled code nothing.
  TDynamicsCrmAuthMethodMeta* AddAuthMethod(TDynamicsCrmAuthMethodMeta* Entry, const std::string& Caption,
                                            TStringEnum* Value, TDynamicsCrmAuthCode Code,
                                            const std::string& ShortName);

  const std::vector<std::unique_ptr<TDynamicsCrmAuthMethodMeta>>& AuthMethods() const { return FAuthMethods; }

protected:
  virtual void RegisterAuthMethods();
  virtual bool IsAuthMethodEnabled(TDynamicsCrmAuthCode Code) const;

private:
  std::vector<std::unique_ptr<TDynamicsCrmAuthMethodMeta>> FAuthMethods;
};

TDynamicsCrmEnvironment& GetDynamicsCrmEnvironment();
TDynamicsCrmAuthCode AuthMethodCodeFromText(const std::string& Text);

// ---- Privileges and the Orvant add-on ----

class TDynamicsCrmRolePrivilege : public TObject {
public:
  std::string Id;     // without braces, upper-cased
  uint8_t Depth = 0;  // 0 not held, 1 basic, 2 local, 3 deep, 4 global
  std::string Name;   // as the CRM wrote it
};

// One leading "{" and one trailing "}" removed, upper-cased.
std::string NormalizePrivilegeId(const std::string& Id);

class TDynamicsCrmRolePrivileges : public TObject {
public:
  TDynamicsCrmRolePrivilege* Add(const std::string& Id, const std::string& Name);
  void Clear();
  bool FindDepth(const std::string& Name, uint8_t& Depth) const;
  void SetDepth(const std::string& Id, uint8_t Depth);
  int Count() const { return static_cast<int>(FList.size()); }

private:
  TDynamicsCrmRolePrivilege* Find(const std::string& Key) const;

  // Keys "N:" + the upper-cased name and "I:" + the normalised id; a later one replaces.
  std::unordered_map<std::string, TDynamicsCrmRolePrivilege*> FIndex;
  std::vector<std::unique_ptr<TDynamicsCrmRolePrivilege>> FList;
};

class TDynamicsCrmOrvantPluginEntityInfo : public TObject {
public:
  std::string LogicalName;
  std::string FullName;  // empty until the entity is found
  bool CanRead = false;
  bool CanWrite = false;
  bool CanCreate = false;
  std::string Prefix;  // "kvr_"

  bool IsAvailable() const { return !FullName.empty(); }
  std::string AttributeName(const std::string& Name, bool Prefixed) const;
  // "+Create, -Read, +Write" and the like.
  std::string PrivilegeSummary() const;
};

class TDynamicsCrmOrvantPluginInfo : public TObject {
public:
  TDynamicsCrmOrvantPluginInfo();
  void SetAvailable(bool Flag) { Available = Flag; }

  bool Available = false;
  TDynamicsCrmOrvantPluginEntityInfo* LeadEntity;
  TDynamicsCrmOrvantPluginEntityInfo* CompanyEntity;
  TDynamicsCrmOrvantPluginEntityInfo* PlanEntity;
  std::vector<std::unique_ptr<TDynamicsCrmOrvantPluginEntityInfo>> Entities;  // lead, company, plan
};

// ---- The session ----

using TDynamicsCrmMemberKind = uint8_t;
constexpr TDynamicsCrmMemberKind mkContact = 0;
constexpr TDynamicsCrmMemberKind mkAccount = 1;
constexpr TDynamicsCrmMemberKind mkLead = 2;

class TDynamicsCrmOrganizationDetail : public TObject {
public:
  std::string OrganizationId;
  std::string WebApplicationUrl;
  std::string CrmMetadataServiceUrl;
  std::string CrmServiceUrl;
  std::string OrganizationName;
  std::string FriendlyName;
};

class TDynamicsCrmMarketingList : public TObject {
public:
  std::string ListId;
  TDynamicsCrmMemberKind MemberKind = mkContact;
  std::string ListName;
};

class TDynamicsCrmCurrency : public TObject {
public:
  std::string CurrencyName;
  std::string CurrencyId;
  std::string CurrencySymbol;
};

class TDynamicsCrmOrvantPluginPlan : public TObject {
public:
  std::string PlanName;
  std::string PlanId;
};

class TDynamicsCrmDiscovery : public TObject {
public:
  TDynamicsCrmDiscovery();
  ~TDynamicsCrmDiscovery() override;

  std::string AlternativeURL;
  std::string PrimaryURL;
  std::unique_ptr<TkvrHTTPRIO> Rio;
  std::unique_ptr<CrmSdk::CrmDiscoveryServiceSoap> Service;
};

// The CRM service's token, sent as a header of every request.
struct TCrmAuthenticationToken {
  int32_t AuthenticationType = 0;
  std::string CrmTicket;
  std::string OrganizationName;
  std::string CallerId;
};

// The token element, one line, every text escaped.
std::string BuildAuthenticationHeader(const TCrmAuthenticationToken& Token);
// "xmlns:SOAP-ENV", "<SOAP-ENV" and "</SOAP-ENV" to their "soap" forms, letter case ignored.
std::string NormalizeSoapPrefixes(const std::string& Text);

// Raises ETovaConnector "Invalid server URL: ..." with the reason.
void ValidateServerURL(const std::string& URL);
// The discovery service's path of a sign-in mode.
std::string DiscoveryPath(TDynamicsCrmAuthCode AuthCode);
std::string MakeDiscoveryURL(const std::string& Base, TDynamicsCrmAuthCode AuthCode);
void MakeDiscoveryURLs(const std::string& Base, TDynamicsCrmAuthCode AuthCode, std::string& PrimaryURL,
                       std::string& AlternativeURL);
// Scheme, "://" and host of the URL (no user, port, path or query); the host alone in Host.
std::string GetServerOrigin(const std::string& URL, std::string& Host);

// The queries of the lists.
extern const char* const CurrenciesFetchXml;
extern const char* const MarketingListsFetchXml;
std::string OrvantPlansFetchXml(const TDynamicsCrmOrvantPluginEntityInfo& PlanEntity);

class TDynamicsCrmConnection : public TObject {
public:
  TDynamicsCrmConnection();
  ~TDynamicsCrmConnection() override;
  TDynamicsCrmConnection(const TDynamicsCrmConnection&) = delete;
  TDynamicsCrmConnection& operator=(const TDynamicsCrmConnection&) = delete;

  void SetServerURL(const std::string& Text) { ServerURL = Text; }
  void LoadOrganizations();
  std::string FirstOrganizationName() const;
  TDynamicsCrmOrganizationDetail* FindOrganization(const std::string& Name) const;
  void SelectOrganization(const std::string& Name);
  void OpenService();
  CrmSdk::CrmServiceSoap& GetService();
  virtual void LoadLists();
  void LoadMarketingLists();
  void LoadCurrencies();
  void LoadOrvantPlans();
  void CreateMarketingList(const std::string& Name, TDynamicsCrmMemberKind MemberKind, const std::string& Purpose,
                           const std::string& Source, const std::string& Description, std::string& ListId);
  void CreateOrvantPlan(const std::string& Name, std::string& PlanId);
  void ResolveCurrency(std::string& Id) const;
  TDynamicsCrmMarketingList* FindMarketingList(const std::string& Id) const;
  // Each list is optional; the present ones are cleared first.
  void SplitMarketingLists(const std::string& Ids, std::vector<std::string>* AccountLists,
                           std::vector<std::string>* ContactLists, std::vector<std::string>* LeadLists,
                           std::vector<std::string>* AllLists) const;
  void LoadCustomizationConfig();

  void LoadRolePrivileges();
  void CheckOrvantPlugin();
  void ResetOrvantPluginInfo();

  // The request hook and the reply hook of the CRM service's client.
  void HandleBeforeExecute(const std::string& MethodName, TStream& Request);
  void HandleAfterExecute(const std::string& MethodName, TStream& Response);

  bool OrvantCheckEnabled = true;
  std::unique_ptr<TDynamicsCrmOrvantPluginInfo> OrvantPluginInfo;
  std::string UserId;
  std::vector<std::unique_ptr<TDynamicsCrmOrvantPluginPlan>> OrvantPlans;
  TDynamicsCrmAuthCode AuthCode = acActiveDirectory;
  std::unique_ptr<CrmSdk::CrmServiceSoap> Service;
  TDynamicsCrmOrganizationDetail* Organization = nullptr;
  std::string CustomizationPrefix;
  TCrmAuthenticationToken AuthToken;
  std::unique_ptr<TkvrHTTPRIO> Rio;
  std::string OrganizationName;
  std::string ServerURL;
  std::unique_ptr<TDynamicsCrmDiscovery> Discovery;
  std::string Password;
  std::string UserName;
  bool ServiceOpen = false;
  std::vector<std::unique_ptr<TDynamicsCrmOrganizationDetail>> Organizations;
  std::vector<std::unique_ptr<TDynamicsCrmMarketingList>> MarketingLists;
  std::vector<std::unique_ptr<TDynamicsCrmCurrency>> Currencies;
  std::unique_ptr<TDynamicsCrmRolePrivileges> RolePrivileges;
  bool CorporateMode = false;
  std::string LiveIdSite;
  std::string PassportTicket;
  std::string Policy;
  bool CaptureResponse = false;
  std::string LastResponse;
  // Where the lines go: the target's writer unless a test puts its own.
  TLogWriter* Log;

protected:
  void Discover();
  // The steps of LoadOrganizations after Discover: the policy and ticket, then the list.
  void ListOrganizations();
  bool ProbeDiscoveryURL(TkvrHTTPRIO& Client, const std::string& URL);
  void CheckOrvantEntity(TDynamicsCrmOrvantPluginEntityInfo& Entity);
  bool HasOrvantPrivilege(TDynamicsCrmOrvantPluginEntityInfo& Entity, const std::string& Operation) const;
  std::unique_ptr<TElement> FetchResults(const std::string& FetchXml);
};

// The cached session of the four texts, made (discovery and organisations) when new.
TDynamicsCrmConnection* GetDynamicsCrmConnection(const std::string& ServerURL, const std::string& UserName,
                                                 const std::string& Password, const std::string& AuthMethod);
TLogWriter* GetDynamicsCrmLogWriter();

// Dynamic-entity builders.
std::unique_ptr<CrmSdk::StringProperty> MakeStringProperty(const std::string& Name, const std::string& Value);
std::unique_ptr<CrmSdk::LookupProperty> MakeLookupProperty(const std::string& Name, const std::string& Id);
std::unique_ptr<CrmSdk::CrmNumberProperty> MakeCrmNumberProperty(const std::string& Name, int32_t Value);
void PropertiesToArray(const CrmSdk::PropertyList& List, CrmSdk::PropertyArray& Array);

// The CRM's description in a fault text, and its length fault (the process-wide parser's).
bool ParseFaultDescription(const std::string& FaultText, std::string& Description);
bool ParseMaxLengthFault(const std::string& Text, std::string& Attribute, std::string& Entity, int& MaxLength);
