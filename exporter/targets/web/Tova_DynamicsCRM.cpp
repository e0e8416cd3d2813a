/*
 * Connects the exporter to a CRM server over SOAP, and holds the target's settings, the list of
 * sign-in methods, URL building for the discovery service, and a cached connection.
 * GetDynamicsCrmConnection validates the URL, runs discovery (probing candidate URLs only in AD
 * mode), lists the organizations and caches the connection under a key made from URL, user,
 * password and method. OpenService must come next: it resolves the chosen organization, gets a
 * ticket in IFD and Live ID modes, and hooks every request so that a header built from AuthToken
 * is inserted. It then loads the caller's privileges, the Orvant add-on's availability, and the
 * marketing lists, currencies and plans. GetService opens on first use, and every fetch, create
 * and execute goes through it.
 */
#include "exporter/targets/web/Tova_DynamicsCRM.h"

#include <filesystem>
#include <fstream>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanStringReplaceTree.h"
#include "exporter/targets/web/DynamicsCrmErrorParseSupport.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "exporter/targets/web/Tova_WindowsLiveID.h"
#include "platform/http.h"
#include "platform/stream.h"

// ---- Settings ----

TStringEnum* seDynamicsCrmAuto = nullptr;
TStringEnum* seDynamicsCrmContacts = nullptr;
TStringEnum* seDynamicsCrmLeads = nullptr;
TStringEnum* seDynamicsCrmNoCheck = nullptr;
TStringEnum* seDynamicsCrmCreateNew = nullptr;
TStringEnum* seDynamicsCrmKeepExisting = nullptr;
TStringEnum* seDynamicsCrmOverwrite = nullptr;
TStringEnum* seDynamicsCrmAD = nullptr;
TStringEnum* seDynamicsCrmIFD = nullptr;
TStringEnum* seDynamicsCrmWLID = nullptr;

// Points each global string-enum at its value. It is called from both CreateProperties and
// RegisterAuthMethods, so the pointers are set whichever of the two runs first.
void RegisterDynamicsCrmEnums() {
  GetStringEnum(seDynamicsCrmAuto, "Auto");
  GetStringEnum(seDynamicsCrmContacts, "Contacts");
  GetStringEnum(seDynamicsCrmLeads, "Leads");
  GetStringEnum(seDynamicsCrmNoCheck, "NoCheck");
  GetStringEnum(seDynamicsCrmCreateNew, "CreateNew");
  GetStringEnum(seDynamicsCrmKeepExisting, "KeepExisting");
  GetStringEnum(seDynamicsCrmOverwrite, "Overwrite");
  GetStringEnum(seDynamicsCrmAD, "AD");
  GetStringEnum(seDynamicsCrmIFD, "IFD");
  GetStringEnum(seDynamicsCrmWLID, "WLID");
}

// The enums are registered before any property is made, and the base login properties come before
// the three of this class.
void TDynamicsCrmConfiguration::CreateProperties() {
  RegisterDynamicsCrmEnums();
  TUserLoginConfigurationOf::CreateProperties();
  CreateProperty(ServerURL, "ServerURL");
  CreateProperty(OrganizationName, "OrganizationName");
  CreateProperty(AuthMethod, "AuthMethod");
}

// Only another TDynamicsCrmConfiguration (or a subclass, through dynamic_cast) passes on server,
// organization and method. Any other source leaves them as they are. The base Assign runs in both
// cases, after the copy.
void TDynamicsCrmConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TDynamicsCrmConfiguration*>(Source)) {
    ServerURL->Value = other->ServerURL->Value;
    OrganizationName->Value = other->OrganizationName->Value;
    AuthMethod->Value = other->AuthMethod->Value;
  }
  TUserLoginConfigurationOf::Assign(Source);
}

// The ten export properties are created after every property of the plain configuration.
void TDynamicsCrmExportConfiguration::CreateProperties() {
  TDynamicsCrmConfiguration::CreateProperties();
  CreateProperty(MarketingLists, "MarketingLists");
  CreateProperty(ContactExportMode, "ContactExportMode");
  CreateProperty(LeadTopic, "LeadTopic");
  CreateProperty(CreateOpportunities, "CreateOpportunities");
  CreateProperty(OpportunityTopic, "OpportunityTopic");
  CreateProperty(DefaultCurrency, "DefaultCurrency");
  CreateProperty(MergePolicy, "MergePolicy");
  CreateProperty(OrvantPluginMode, "OrvantPluginMode");
  CreateProperty(OrvantPluginPlan, "OrvantPluginPlan");
  CreateProperty(OrvantPluginExportContacts, "OrvantPluginExportContacts");
}

// Takes the base verdict and, when not checking for reuse, also requires the marketing lists to be
// remembered. Example: base true, ForReuse false, Remember false gives false. With ForReuse true
// the list flag is not looked at.
bool TDynamicsCrmExportConfiguration::IsComplete(bool ForReuse) const {
  bool result = TDynamicsCrmConfiguration::IsComplete(ForReuse);
  if (result && !ForReuse) result = MarketingLists->Remember;
  return result;
}

// Unlike the base, a source that is not an export configuration clears the marketing-list text and
// its remember flag, while the other nine export values stay. Server, organization and method then
// go through the base Assign.
void TDynamicsCrmExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TDynamicsCrmExportConfiguration*>(Source)) {
    MarketingLists->Text = other->MarketingLists->Text;
    MarketingLists->Remember = other->MarketingLists->Remember;
    ContactExportMode->Value = other->ContactExportMode->Value;
    LeadTopic->Value = other->LeadTopic->Value;
    CreateOpportunities->Value = other->CreateOpportunities->Value;
    OpportunityTopic->Value = other->OpportunityTopic->Value;
    DefaultCurrency->Value = other->DefaultCurrency->Value;
    MergePolicy->Value = other->MergePolicy->Value;
    OrvantPluginMode->Value = other->OrvantPluginMode->Value;
    OrvantPluginPlan->Value = other->OrvantPluginPlan->Value;
    OrvantPluginExportContacts->Value = other->OrvantPluginExportContacts->Value;
  } else {
    MarketingLists->Text.clear();
    MarketingLists->Remember = false;
  }
  TDynamicsCrmConfiguration::Assign(Source);
}

// ---- Sign-in modes ----

TDynamicsCrmEnvironment::TDynamicsCrmEnvironment() { Initialize(); }

TDynamicsCrmEnvironment::~TDynamicsCrmEnvironment() = default;

// The list is cleared before registering, so a second call rebuilds the three entries instead of
// appending duplicates.
void TDynamicsCrmEnvironment::Initialize() {
  FAuthMethods.clear();
  RegisterAuthMethods();
}

// Registration order matters: AuthCodeFromText falls back to the first entry's code for unknown
// text, which with this order is AD.
void TDynamicsCrmEnvironment::RegisterAuthMethods() {
  RegisterDynamicsCrmEnums();
  AddAuthMethod(nullptr, "Active Directory (AD)", seDynamicsCrmAD, acActiveDirectory, "AD");
  AddAuthMethod(nullptr, "Internet-Facing Deployment (IFD)", seDynamicsCrmIFD, acIFD, "IFD");
  AddAuthMethod(nullptr, "Windows Live ID", seDynamicsCrmWLID, acWindowsLiveID, "Live ID");
}

// Every method is enabled here, but AddAuthMethod still asks, so narrowing this check drops
// entries from the list.
bool TDynamicsCrmEnvironment::IsAuthMethodEnabled(TDynamicsCrmAuthCode) const { return true; }

TDynamicsCrmAuthMethodMeta* TDynamicsCrmEnvironment::AddAuthMethod(TDynamicsCrmAuthMethodMeta* Entry,
                                                                   const std::string& Caption, TStringEnum* Value,
                                                                   TDynamicsCrmAuthCode Code,
                                                                   const std::string& ShortName) {
  // A disabled code returns the given entry untouched and keeps it out of the list. Passing
  // nullptr then returns nullptr.
  if (!IsAuthMethodEnabled(Code)) return Entry;
  // made owns only an entry created here. One handed in is wrapped when pushed, so in both cases
  // the list ends up owning it.
  std::unique_ptr<TDynamicsCrmAuthMethodMeta> made;
  if (!Entry) {
    made = std::make_unique<TDynamicsCrmAuthMethodMeta>();
    Entry = made.get();
  }
  Entry->ShortName = ShortName;
  Entry->AuthCode = Code;
  Entry->Caption = Caption;
  Entry->AuthMethod = Value;
  // An entry handed in belongs to the list from now on, like one made here.
  FAuthMethods.push_back(made ? std::move(made) : std::unique_ptr<TDynamicsCrmAuthMethodMeta>(Entry));
  return Entry;
}

// Matches the enum text without case, so "ifd" gives acIFD. Unknown text gives the first
// registered entry's code, and an empty list gives acActiveDirectory.
TDynamicsCrmAuthCode TDynamicsCrmEnvironment::AuthCodeFromText(const std::string& Text) const {
  for (const auto& entry : FAuthMethods)
    if (entry->AuthMethod && SameText(entry->AuthMethod->Text, Text)) return entry->AuthCode;
  return FAuthMethods.empty() ? acActiveDirectory : FAuthMethods.front()->AuthCode;
}

// A function-local static: it is built on the first call and shared by every caller after that.
TDynamicsCrmEnvironment& GetDynamicsCrmEnvironment() {
  static TDynamicsCrmEnvironment environment;
  return environment;
}

TDynamicsCrmAuthCode AuthMethodCodeFromText(const std::string& Text) {
  return GetDynamicsCrmEnvironment().AuthCodeFromText(Text);
}

// ---- Privileges and the Orvant add-on ----

namespace {

// Only ASCII a to z are changed. Every other byte, UTF-8 included, passes through, so index keys
// do not depend on the locale.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// Drops one leading "{" and one trailing "}", each on its own, then upper-cases. Example:
// "{ab-12}" and "AB-12" both give "AB-12", so ids match however they are braced or cased.
std::string NormalizePrivilegeId(const std::string& Id) {
  std::string s = Id;
  if (!s.empty() && s.front() == '{') s.erase(0, 1);
  if (!s.empty() && s.back() == '}') s.pop_back();
  return AsciiUpper(s);
}

// Indexes each privilege twice in one map: by "N:" plus the upper-cased name, and by "I:" plus the
// normalized id. The prefixes keep a name from colliding with an id. A repeated name or id points
// the map at the newer entry, while FList keeps both.
TDynamicsCrmRolePrivilege* TDynamicsCrmRolePrivileges::Add(const std::string& Id, const std::string& Name) {
  auto privilege = std::make_unique<TDynamicsCrmRolePrivilege>();
  privilege->Id = NormalizePrivilegeId(Id);
  privilege->Name = Name;
  TDynamicsCrmRolePrivilege* p = privilege.get();
  FIndex["N:" + AsciiUpper(Name)] = p;
  FIndex["I:" + p->Id] = p;
  FList.push_back(std::move(privilege));
  return p;
}

// The index holds raw pointers to entries owned by FList, so the two are always emptied together.
void TDynamicsCrmRolePrivileges::Clear() {
  FIndex.clear();
  FList.clear();
}

TDynamicsCrmRolePrivilege* TDynamicsCrmRolePrivileges::Find(const std::string& Key) const {
  auto it = FIndex.find(Key);
  return it == FIndex.end() ? nullptr : it->second;
}

// Looks the privilege up by name without case. An unknown name returns false and leaves Depth as
// it was.
bool TDynamicsCrmRolePrivileges::FindDepth(const std::string& Name, uint8_t& Depth) const {
  TDynamicsCrmRolePrivilege* p = Find("N:" + AsciiUpper(Name));
  if (!p) return false;
  Depth = p->Depth;
  return true;
}

// Looks the privilege up by its normalized id. An id missing from the loaded privilege set is
// ignored.
void TDynamicsCrmRolePrivileges::SetDepth(const std::string& Id, uint8_t Depth) {
  if (TDynamicsCrmRolePrivilege* p = Find("I:" + NormalizePrivilegeId(Id))) p->Depth = Depth;
}

// Example: Prefix "kvr_" and Name "name" give "kvr_name" when Prefixed, and "name" otherwise.
std::string TDynamicsCrmOrvantPluginEntityInfo::AttributeName(const std::string& Name, bool Prefixed) const {
  return Prefixed ? Prefix + Name : Name;
}

// Example: CanCreate and CanRead true and CanWrite false give "+Create, +Read, -Write".
std::string TDynamicsCrmOrvantPluginEntityInfo::PrivilegeSummary() const {
  auto item = [](bool flag, const char* name) { return std::string(flag ? "+" : "-") + name; };
  return item(CanCreate, "Create") + ", " + item(CanRead, "Read") + ", " + item(CanWrite, "Write");
}

// The three entities are built in a fixed order, and LeadEntity, CompanyEntity and PlanEntity
// point into Entities by that order, so the list and the three pointers must change together.
TDynamicsCrmOrvantPluginInfo::TDynamicsCrmOrvantPluginInfo() {
  for (const char* name : {"orvantlead", "orvantcompany", "orvantplan"}) {
    Entities.push_back(std::make_unique<TDynamicsCrmOrvantPluginEntityInfo>());
    Entities.back()->LogicalName = name;
  }
  LeadEntity = Entities[0].get();
  CompanyEntity = Entities[1].get();
  PlanEntity = Entities[2].get();
}

// ---- URLs, token and rewriting ----

namespace {

// Ends with CRLF, so the detail appended after it starts on its own line.
constexpr const char* kDiscoveryErrorPrefix =
    "An error occurred while attempting to communicate with the Microsoft CrmDiscoveryService:\r\n";

// Reads from position 0 and rewinds afterwards, so the next reader of the stream also starts at
// the beginning. An empty stream gives "" without a read.
std::string ReadWholeStream(TStream& Stream) {
  Stream.SetPosition(0);
  std::string text(static_cast<size_t>(Stream.Size()), '\0');
  if (!text.empty()) Stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  Stream.SetPosition(0);
  return text;
}

// Strips trailing bytes up to and including the space, control characters among them. Leading
// blanks stay.
std::string RemoveTrailingBlanks(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  return s;
}

}  // namespace

void ValidateServerURL(const std::string& URL) {
  auto fail = [&URL](const char* reason) {
    throw ETovaConnector("Invalid server URL: " + URL + "\r\n\r\n" + reason);
  };
  std::string rest;
  if (URL.rfind("http://", 0) == 0)
    rest = URL.substr(7);
  else if (URL.rfind("https://", 0) == 0)
    rest = URL.substr(8);
  else
    fail("(URL must begin with either http:// or https://)");
  rest = RemoveTrailingBlanks(rest);
  if (rest.empty()) fail("(URL must not be empty)");
  if (rest.find_first_of(" \t") != std::string::npos) fail("(URL cannot contain spaces)");
}

// Every code other than IFD and Live ID, AD included, gets the AD path.
std::string DiscoveryPath(TDynamicsCrmAuthCode AuthCode) {
  switch (AuthCode) {
    case acIFD:
      return "/MSCRMServices/2007/SPLA/CrmDiscoveryService.asmx";
    case acWindowsLiveID:
      return "/MSCRMServices/2007/Passport/CrmDiscoveryService.asmx";
    default:
      return "/MSCRMServices/2007/AD/CrmDiscoveryService.asmx";
  }
}

std::string MakeDiscoveryURL(const std::string& Base, TDynamicsCrmAuthCode AuthCode) {
  std::string base = Base;
  if (!base.empty() && base.back() == '/') base.pop_back();
  const std::string path = DiscoveryPath(AuthCode);
  return EndsWithText(path, base, false) ? base : base + path;
}

void MakeDiscoveryURLs(const std::string& Base, TDynamicsCrmAuthCode AuthCode, std::string& PrimaryURL,
                       std::string& AlternativeURL) {
  // The primary URL keeps the whole base, tail included. The alternative is set only when the base
  // ends with one of the three web-application tails.
  PrimaryURL = MakeDiscoveryURL(Base, AuthCode);
  AlternativeURL.clear();
  for (const std::string tail : {"/MicrosoftCRM/loader.aspx", "/MicrosoftCRM/", "/MicrosoftCRM"}) {
    if (!EndsWithText(tail, Base, false)) continue;
    // The tail goes without its leading "/", so the cut base keeps its own slash.
    AlternativeURL = MakeDiscoveryURL(Base.substr(0, Base.size() - (tail.size() - 1)), AuthCode);
    break;
  }
}

std::string GetServerOrigin(const std::string& URL, std::string& Host) {
  std::size_t scheme = URL.find("://");
  std::string rest = scheme == std::string::npos ? URL : URL.substr(scheme + 3);
  std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority.front() == '[') {
    Host = authority.substr(0, authority.find(']') + 1);
  } else {
    Host = authority.substr(0, authority.find(':'));
  }
  return (scheme == std::string::npos ? std::string("http") : URL.substr(0, scheme)) + "://" + Host;
}

// The wrapper element carries the web-services namespace and each field the core-types namespace.
// Values are XML-encoded, and AuthenticationType is written as decimal text. Empty values give
// empty elements.
std::string BuildAuthenticationHeader(const TCrmAuthenticationToken& Token) {
  const std::string ns = std::string(" xmlns=\"") + CrmSdk::CoreTypesNamespace + "\"";
  auto field = [&ns](const char* name, const std::string& value) {
    return std::string("<") + name + ns + ">" + EncodeXMLText(value) + "</" + name + ">";
  };
  return std::string("<CrmAuthenticationToken xmlns=\"") + CrmSdk::WebServicesNamespace + "\">" +
         field("AuthenticationType", std::to_string(Token.AuthenticationType)) +
         field("OrganizationName", Token.OrganizationName) + field("CallerId", Token.CallerId) +
         field("CrmTicket", Token.CrmTicket) + "</CrmAuthenticationToken>";
}

// Built once on the first call and kept for the process. Turning SOAP-ENV prefixes into soap lets
// HandleBeforeExecute find "<soap:Body" whichever of the two prefixes the request used.
std::string NormalizeSoapPrefixes(const std::string& Text) {
  static const TStringReplaceTree* tree = [] {
    auto* t = new TStringReplaceTree(true);
    t->Add("xmlns:SOAP-ENV", "xmlns:soap");
    t->Add("<SOAP-ENV", "<soap");
    t->Add("</SOAP-ENV", "</soap");
    return t;
  }();
  return tree->Replace(Text, false);
}

// LoadCurrencies reads the result rows: name and id are required, and the symbol is taken as well.
const char* const CurrenciesFetchXml =
    "<fetch mapping=\"logical\"><entity name=\"transactioncurrency\"><attribute name=\"currencyname\"/>"
    "<attribute name=\"transactioncurrencyid\"/><attribute name=\"currencysymbol\"/><filter>"
    "<condition attribute=\"statuscode\" operator=\"eq\" value=\"1\"/></filter></entity></fetch>";
// LoadMarketingLists skips any row missing listname, listid or membertype.
const char* const MarketingListsFetchXml =
    "<fetch mapping=\"logical\"><entity name=\"list\"><attribute name=\"listname\"/><attribute name=\"listid\"/>"
    "<attribute name=\"membertype\"/><filter><condition attribute=\"statuscode\" operator=\"eq\" value=\"0\"/>"
    "</filter></entity></fetch>";

// The entity and attribute names come from the plan entity's FullName and Prefix. LoadOrvantPlans
// calls this only when CanRead is set, and HasOrvantPrivilege has filled FullName by then.
std::string OrvantPlansFetchXml(const TDynamicsCrmOrvantPluginEntityInfo& PlanEntity) {
  return "<fetch mapping=\"logical\"><entity name=\"" + EncodeXMLText(PlanEntity.FullName) + "\"><attribute name=\"" +
         EncodeXMLText(PlanEntity.AttributeName("name", true)) + "\"/><attribute name=\"" +
         EncodeXMLText(PlanEntity.AttributeName("orvantplanid", true)) + "\"/></entity></fetch>";
}

// ---- The session ----

TDynamicsCrmDiscovery::TDynamicsCrmDiscovery() = default;
TDynamicsCrmDiscovery::~TDynamicsCrmDiscovery() = default;

// Created on the first call with the logging settings of that moment, then shared by every
// connection. Later setting changes do not reach it.
TLogWriter* GetDynamicsCrmLogWriter() {
  static TLogWriter* writer = GetConnectorEnvironment().CreateLogWriter(
      "XELT_DynamicsCRM", AdvDynamicsCRMDebugLogging(), AdvDynamicsCRMDebugLoggingCumulative());
  return writer;
}

// LoadCustomizationConfig can throw, so a missing config file stops the construction. The entity
// prefixes set by ResetOrvantPluginInfo here use the prefix's initial value. OpenService sets
// "kvr" and resets the info again.
TDynamicsCrmConnection::TDynamicsCrmConnection() : Log(GetDynamicsCrmLogWriter()) {
  OrvantCheckEnabled = true;
  Log->WriteBlankLines(1);
  Log->Log("Creating DynamicsCrmConnection object");
  RolePrivileges = std::make_unique<TDynamicsCrmRolePrivileges>();
  ResetOrvantPluginInfo();
  LoadCustomizationConfig();
  if (CorporateMode) Log->Log("VelmoraCorporateMode enabled");
}

TDynamicsCrmConnection::~TDynamicsCrmConnection() = default;

// Reads "name=value" lines, dropping a trailing CR and skipping lines without "=". The name is
// matched without case, and a later matching line overrides an earlier one. Any non-zero integer
// turns the mode on, while "0", an empty value or text that is not a number turns it off. No
// setting or a blank one leaves the mode off.
void TDynamicsCrmConnection::LoadCustomizationConfig() {
  CorporateMode = false;
  std::string fileName;
  if (!AdvDynamicsCRMCustomizationConfigFile(fileName)) return;
  fileName = Trim(fileName);
  if (fileName.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(fileName), ec))
    throw ETovaConnector("The file \"" + fileName +
                         "\" specified in DynamicsCRM.Customization.ConfigFile could not be found.\r\n"
                         "Please either supply this file, or reset this setting in the XELT Advanced Config Editor");
  std::ifstream in(fileName, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (name.empty() || !SameText(name, "VelmoraCorporateMode")) continue;
    CorporateMode = !value.empty() && StrToIntDef(value, 0) != 0;
  }
}

// Sets Client.URL as a side effect, so the client keeps the last URL probed. Discover relies on
// this. A 404 only fails the probe so the next URL can be tried, a 401 becomes a credentials
// error, and any other failure is wrapped with the discovery prefix.
bool TDynamicsCrmConnection::ProbeDiscoveryURL(TkvrHTTPRIO& Client, const std::string& URL) {
  Log->Log("Testing discovery URL: " + URL);
  Client.URL = URL;
  std::string body;
  try {
    body = Client.Fetch();
  } catch (const ESOAPHTTPException& e) {
    // The status itself, not its digits anywhere in the text (a port may hold them).
    if (e.StatusCode == 404) return false;
    if (e.StatusCode == 401) throw ETovaConnector("Invalid username or password");
    throw ETovaConnector(kDiscoveryErrorPrefix + e.Message);
  } catch (const Exception& e) {
    throw ETovaConnector(kDiscoveryErrorPrefix + e.Message);
  }
  // Only the first 255 characters are checked, upper-cased and with "&#47;" turned into "/". The
  // probe passes on a direct href to /MSCRMSERVICES/2007/, or when all four words appear anywhere
  // in that head. Example: a page with HREF and CRMDISCOVERYSERVICE but no 2007 fails.
  std::string head = AsciiUpper(body.substr(0, 255));
  for (std::size_t at = head.find("&#47;"); at != std::string::npos; at = head.find("&#47;", at + 1))
    head.replace(at, 5, "/");
  if (head.find("HREF=\"/MSCRMSERVICES/2007/") != std::string::npos) return true;
  for (const char* word : {"HREF", "MSCRMSERVICES", "2007", "CRMDISCOVERYSERVICE"})
    if (head.find(word) == std::string::npos) return false;
  return true;
}

// Discovery is dropped first, so a failure leaves none behind. In Live ID mode only the origin of
// the URL is used, and its host is kept in LiveIdSite for the passport ticket.
void TDynamicsCrmConnection::Discover() {
  Discovery.reset();
  ValidateServerURL(ServerURL);
  std::string base = ServerURL;
  if (AuthCode == acWindowsLiveID) base = GetServerOrigin(ServerURL, LiveIdSite);
  auto discovery = std::make_unique<TDynamicsCrmDiscovery>();
  MakeDiscoveryURLs(base, AuthCode, discovery->PrimaryURL, discovery->AlternativeURL);
  discovery->Rio = std::make_unique<TkvrHTTPRIO>();
  TkvrHTTPRIO& rio = *discovery->Rio;
  rio.URL = discovery->PrimaryURL;
  rio.Service = "CrmDiscoveryService";
  rio.Port = "CrmDiscoveryServiceSoap";
  rio.UserName = UserName;
  rio.Password = Password;
  ApplyProxySettings(rio.Proxy);
  // Only AD mode probes, trying the alternative before the primary, and the client keeps the URL
  // that passed. IFD and Live ID use the primary URL without probing.
  if (AuthCode == acActiveDirectory) {
    bool passed = false;
    if (!discovery->AlternativeURL.empty()) passed = ProbeDiscoveryURL(rio, discovery->AlternativeURL);
    if (!passed) passed = ProbeDiscoveryURL(rio, discovery->PrimaryURL);
    if (!passed) throw ETovaConnector(std::string(kDiscoveryErrorPrefix) + "The URL is invalid.");
  }
  Log->Log("Using discovery URL: " + rio.URL);
  discovery->Service = std::make_unique<CrmSdk::CrmDiscoveryServiceSoap>(rio);
  Discovery = std::move(discovery);
}

// Discover must come first, because ListOrganizations sends its requests through
// Discovery->Service.
void TDynamicsCrmConnection::LoadOrganizations() {
  Discover();
  ListOrganizations();
}

// Organization is cleared along with the list that owns its target, so no dangling pointer
// remains.
void TDynamicsCrmConnection::ListOrganizations() {
  Organization = nullptr;
  Organizations.clear();
  // Live ID mode gets the policy and then a passport ticket. The other modes send an empty ticket.
  if (AuthCode == acWindowsLiveID) {
    std::unique_ptr<TElement> reply = Discovery->Service->Execute("RetrievePolicyRequest", "");
    TElement* response = CrmSdk::ResultElement(*reply);
    Policy = response ? response->GetChildText("POLICY") : std::string();
    GetPassportTicket(Log, UserName, Password, LiveIdSite, Policy, "Production", PassportTicket);
  } else {
    PassportTicket.clear();
  }
  std::unique_ptr<TElement> reply = Discovery->Service->Execute(
      "RetrieveOrganizationsRequest", CrmSdk::TextElement("UserId", UserName) +
                                          CrmSdk::TextElement("Password", Password) +
                                          CrmSdk::TextElement("PassportTicket", PassportTicket));
  TElement* response = CrmSdk::ResultElement(*reply);
  TElement* details = response ? response->FindFirst("ORGANIZATIONDETAILS") : nullptr;
  // A reply without ORGANIZATIONDETAILS leaves the list empty, and OpenService then reports that
  // the organization was not found.
  if (!details) return;
  for (TElement* d = details->FindFirst("ORGANIZATIONDETAIL"); d; d = details->FindNext()) {
    auto org = std::make_unique<TDynamicsCrmOrganizationDetail>();
    org->OrganizationId = d->GetChildText("ORGANIZATIONID");
    org->OrganizationName = d->GetChildText("ORGANIZATIONNAME");
    org->FriendlyName = d->GetChildText("FRIENDLYNAME");
    org->CrmMetadataServiceUrl = d->GetChildText("CRMMETADATASERVICEURL");
    org->CrmServiceUrl = d->GetChildText("CRMSERVICEURL");
    org->WebApplicationUrl = d->GetChildText("WEBAPPLICATIONURL");
    Organizations.push_back(std::move(org));
  }
}

// Empty when no organization was listed.
std::string TDynamicsCrmConnection::FirstOrganizationName() const {
  return Organizations.empty() ? std::string() : Organizations.front()->OrganizationName;
}

TDynamicsCrmOrganizationDetail* TDynamicsCrmConnection::FindOrganization(const std::string& Name) const {
  // An empty name picks the first listed organization. Otherwise the name is matched without case,
  // and nullptr means no match.
  if (Name.empty()) return Organizations.empty() ? nullptr : Organizations.front().get();
  for (const auto& org : Organizations)
    if (SameText(org->OrganizationName, Name)) return org.get();
  return nullptr;
}

void TDynamicsCrmConnection::SelectOrganization(const std::string& Name) {
  // Compared with case, so the same name keeps an open service. A different name marks the service
  // closed, so the next OpenService call looks the organization up again instead of returning at
  // once.
  if (Name == OrganizationName) return;
  OrganizationName = Name;
  ServiceOpen = false;
}

// Returns at once while open. Rio is made once and reused when the service is opened again for
// another organization.
void TDynamicsCrmConnection::OpenService() {
  if (ServiceOpen) return;
  if (!Rio) Rio = std::make_unique<TkvrHTTPRIO>();
  Log->Log("Searching for organization: " + OrganizationName);
  Organization = FindOrganization(OrganizationName);
  if (!Organization) throw ETovaConnector("The specified organization was not found: " + OrganizationName);
  const std::string serviceUrl = Organization->CrmServiceUrl;
  // The user's credentials go to the address discovery names: never down from https to http,
  // nor anywhere but http and https.
  if (!http::IsSafeHandover(ServerURL, serviceUrl))
    throw ETovaConnector("The CrmService URL named by the server is not allowed for a connection to " + ServerURL +
                         ": " + serviceUrl);
  // IFD and Live ID fetch a ticket from discovery for the chosen organization, and an empty ticket
  // stops the open. AD sends none.
  std::string ticket;
  if (AuthCode == acIFD || AuthCode == acWindowsLiveID) {
    std::unique_ptr<TElement> reply = Discovery->Service->Execute(
        "RetrieveCrmTicketRequest",
        CrmSdk::TextElement("OrganizationName", OrganizationName) + CrmSdk::TextElement("UserId", UserName) +
            CrmSdk::TextElement("Password", Password) + CrmSdk::TextElement("PassportTicket", PassportTicket));
    TElement* response = CrmSdk::ResultElement(*reply);
    ticket = response ? response->GetChildText("CRMTICKET") : std::string();
    if (ticket.empty()) throw ETovaConnector("Received empty CrmTicket from server");
    Log->Log("Received CrmTicket");
  }
  // The hooks are set on the service client only, so discovery requests go out without the
  // inserted header.
  Rio->OnRequestStream = [this](const std::string& method, TStream& request) { HandleBeforeExecute(method, request); };
  Rio->OnAfterExecute = [this](const std::string& method, TStream& response) { HandleAfterExecute(method, response); };
  Rio->UserName = UserName;
  Rio->Password = Password;
  Rio->URL = serviceUrl;
  Rio->Service = "CrmService";
  Rio->Port = "CrmServiceSoap";
  ApplyProxySettings(Rio->Proxy);
  Log->Log("Using CrmService URL: " + serviceUrl);
  Service = std::make_unique<CrmSdk::CrmServiceSoap>(*Rio);
  // The token is rebuilt on every open. AD keeps the default type and an empty ticket, while IFD
  // and Live ID each set their own type and the ticket.
  AuthToken = TCrmAuthenticationToken();
  AuthToken.OrganizationName = OrganizationName;
  AuthToken.CallerId = "00000000-0000-0000-0000-000000000000";
  if (AuthCode == acIFD) {
    AuthToken.AuthenticationType = 2;
    AuthToken.CrmTicket = ticket;
  } else if (AuthCode == acWindowsLiveID) {
    AuthToken.AuthenticationType = 1;
    AuthToken.CrmTicket = ticket;
  }
  try {
    std::unique_ptr<TElement> whoAmI = Service->Execute("WhoAmIRequest", "");
    TElement* response = CrmSdk::ResultElement(*whoAmI);
    UserId = response ? response->GetChildText("USERID") : std::string();
    // The loads below call GetService, which finds Service already set. The order matters: the
    // prefix must be set before CheckOrvantPlugin rebuilds the entity prefixes, privileges must be
    // loaded before the Orvant check reads them, and the check must run before LoadLists, whose
    // plan load needs the result.
    ServiceOpen = true;
    CustomizationPrefix = "kvr";
    LoadRolePrivileges();
    CheckOrvantPlugin();
    LoadLists();
  } catch (...) {
    // An open that failed half-way leaves no service behind: the next GetService opens anew
    // instead of handing out a client without its user, privileges and lists.
    Service.reset();
    ServiceOpen = false;
    throw;
  }
}

// Opens on first use and then returns the client that OpenService stored.
CrmSdk::CrmServiceSoap& TDynamicsCrmConnection::GetService() {
  if (!Service) OpenService();
  return *Service;
}

// Each outgoing request gets its prefixes normalized and the authentication header, built from
// AuthToken at that moment, inserted just before the body. The stream is rewritten and rewound. A
// request without "<soap:Body" is left exactly as it was, unnormalized too.
void TDynamicsCrmConnection::HandleBeforeExecute(const std::string&, TStream& Request) {
  std::string text = NormalizeSoapPrefixes(ReadWholeStream(Request));
  std::size_t body = text.find("<soap:Body");
  if (body == std::string::npos) return;
  text.insert(body, "<soap:Header>" + BuildAuthenticationHeader(AuthToken) + "</soap:Header>");
  Request.SetSize(static_cast<int64_t>(text.size()));
  Request.SetPosition(0);
  Request.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  Request.SetPosition(0);
}

void TDynamicsCrmConnection::HandleAfterExecute(const std::string&, TStream& Response) {
  // Only while CaptureResponse is set, as in LoadRolePrivileges, the raw reply is kept in
  // LastResponse.
  if (CaptureResponse) LastResponse = ReadWholeStream(Response);
}

std::unique_ptr<TElement> TDynamicsCrmConnection::FetchResults(const std::string& FetchXml) {
  // Parsed without the upper-case and namespace options used in LoadRolePrivileges, which is why
  // ForEachResult compares names without case.
  return ParseXMLString(GetService().Fetch(FetchXml), 0);
}

namespace {

// The "result" children of a fetch reply's root, names compared without case.
template <class Each>
void ForEachResult(TElement& root, Each each) {
  // Only direct children of the root are visited. Other children are passed over.
  for (int i = 0; i < root.ChildCount(); ++i)
    if (TElement* r = root.GetChild(i); SameText(r->Name, "result")) each(*r);
}

}  // namespace

// Each loader empties its own list first, so calling this again replaces the lists instead of
// adding to them.
void TDynamicsCrmConnection::LoadLists() {
  LoadMarketingLists();
  LoadCurrencies();
  LoadOrvantPlans();
}

void TDynamicsCrmConnection::LoadMarketingLists() {
  MarketingLists.clear();
  std::unique_ptr<TElement> root = FetchResults(MarketingListsFetchXml);
  ForEachResult(*root, [this](TElement& r) {
    if (!r.HasChild("listname") || !r.HasChild("listid") || !r.HasChild("membertype")) return;
    auto list = std::make_unique<TDynamicsCrmMarketingList>();
    list->ListName = r.GetChildText("listname");
    list->ListId = r.GetChildText("listid");
    const std::string kind = r.GetChildText("membertype");
    // membertype "2" maps to contact and "4" to lead. Any other value maps to account.
    list->MemberKind = kind == "2" ? mkContact : kind == "4" ? mkLead : mkAccount;
    MarketingLists.push_back(std::move(list));
  });
}

void TDynamicsCrmConnection::LoadCurrencies() {
  Currencies.clear();
  std::unique_ptr<TElement> root = FetchResults(CurrenciesFetchXml);
  ForEachResult(*root, [this](TElement& r) {
    if (!r.HasChild("currencyname") || !r.HasChild("transactioncurrencyid")) return;
    auto currency = std::make_unique<TDynamicsCrmCurrency>();
    currency->CurrencyName = r.GetChildText("currencyname");
    currency->CurrencyId = r.GetChildText("transactioncurrencyid");
    currency->CurrencySymbol = r.GetChildText("currencysymbol");
    Currencies.push_back(std::move(currency));
  });
}

void TDynamicsCrmConnection::LoadOrvantPlans() {
  OrvantPlans.clear();
  const TDynamicsCrmOrvantPluginEntityInfo& plan = *OrvantPluginInfo->PlanEntity;
  // Without the add-on, the plan entity or read permission, the plan list stays empty and nothing
  // is fetched. The attribute names carry the prefix, for example "kvr_name".
  if (!OrvantPluginInfo->Available || !plan.IsAvailable() || !plan.CanRead) return;
  const std::string nameField = plan.AttributeName("name", true), idField = plan.AttributeName("orvantplanid", true);
  std::unique_ptr<TElement> root = FetchResults(OrvantPlansFetchXml(plan));
  ForEachResult(*root, [&](TElement& r) {
    if (!r.HasChild(nameField) || !r.HasChild(idField)) return;
    auto p = std::make_unique<TDynamicsCrmOrvantPluginPlan>();
    p->PlanName = r.GetChildText(nameField);
    p->PlanId = r.GetChildText(idField);
    OrvantPlans.push_back(std::move(p));
  });
}

void TDynamicsCrmConnection::CreateMarketingList(const std::string& Name, TDynamicsCrmMemberKind MemberKind,
                                                 const std::string& Purpose, const std::string& Source,
                                                 const std::string& Description, std::string& ListId) {
  // A blank or whitespace-only name is refused before any request is made.
  if (Trim(Name).empty()) throw ETovaConnector("Marketing list name cannot be blank.");
  // membertype and createdfromcode get the same code: "2" for contact, "4" for lead, "1" for
  // anything else. LoadMarketingLists reads "1" back as an account list.
  const std::string code = MemberKind == mkContact ? "2" : MemberKind == mkLead ? "4" : "1";
  std::vector<CrmSdk::BusinessEntityField> fields = {
      {"listname", EncodeXMLText(Name)}, {"createdfromcode", code}, {"membertype", code}};
  if (!Purpose.empty()) fields.push_back({"purpose", EncodeXMLText(Purpose)});
  if (!Source.empty()) fields.push_back({"source", EncodeXMLText(Source)});
  if (!Description.empty()) fields.push_back({"description", EncodeXMLText(Description)});
  // Optional fields go out only when non-empty, and all text is XML-encoded. The reload lets
  // FindMarketingList see the new list at once.
  ListId = GetService().Create(CrmSdk::BusinessEntityXml("list", fields));
  LoadMarketingLists();
}

void TDynamicsCrmConnection::CreateOrvantPlan(const std::string& Name, std::string& PlanId) {
  const TDynamicsCrmOrvantPluginEntityInfo& plan = *OrvantPluginInfo->PlanEntity;
  // Without the add-on, the plan entity or create permission, this returns with no error and
  // PlanId untouched.
  if (!OrvantPluginInfo->Available || !plan.IsAvailable() || !plan.CanCreate) return;
  if (Trim(Name).empty()) throw ETovaConnector("Plan name cannot be blank.");
  CrmSdk::PropertyList properties;
  properties.push_back(MakeStringProperty(plan.AttributeName("name", true), Name));
  CrmSdk::DynamicEntity entity;
  entity.Name = plan.FullName;
  // entity.Properties borrows raw pointers from properties, which owns them and must live until
  // the request has been sent.
  PropertiesToArray(properties, entity.Properties);
  std::unique_ptr<TElement> reply = GetService().Execute("CreateRequest", CrmSdk::TargetCreateDynamicXml(entity));
  TElement* response = CrmSdk::ResultElement(*reply);
  // PlanId is empty when the reply has no result element.
  PlanId = response ? response->GetChildText("ID") : std::string();
  LoadOrvantPlans();
}

void TDynamicsCrmConnection::ResolveCurrency(std::string& Id) const {
  // Trims first. Empty stays empty and "0" becomes empty. Any other id is compared with each
  // loaded currency id by SameHexDigits and replaced by that currency's own id text, and an
  // unmatched id is cleared.
  Id = Trim(Id);
  if (Id.empty()) return;
  if (Id == "0") {
    Id.clear();
    return;
  }
  for (const auto& currency : Currencies)
    if (SameHexDigits(currency->CurrencyId, Id)) {
      Id = currency->CurrencyId;
      return;
    }
  Id.clear();
}

TDynamicsCrmMarketingList* TDynamicsCrmConnection::FindMarketingList(const std::string& Id) const {
  // Returns the first loaded list whose id SameHexDigits matches. nullptr means no match.
  for (const auto& list : MarketingLists)
    if (SameHexDigits(list->ListId, Id)) return list.get();
  return nullptr;
}

void TDynamicsCrmConnection::SplitMarketingLists(const std::string& Ids, std::vector<std::string>* AccountLists,
                                                 std::vector<std::string>* ContactLists,
                                                 std::vector<std::string>* LeadLists,
                                                 std::vector<std::string>* AllLists) const {
  // Each output that is not null is cleared. Null outputs are never written, so a caller asks only
  // for the groups it needs.
  for (std::vector<std::string>* l : {AccountLists, ContactLists, LeadLists, AllLists})
    if (l) l->clear();
  // Example: "a; b" with a being a contact list and b unknown fills ContactLists and AllLists with
  // a's stored id, and b is skipped. The stored id is pushed, not the input text.
  for (const std::string& piece : SplitToList(Ids, ';', sfTrim)) {
    TDynamicsCrmMarketingList* list = FindMarketingList(piece);
    if (!list) continue;
    if (AllLists) AllLists->push_back(list->ListId);
    std::vector<std::string>* target =
        list->MemberKind == mkContact ? ContactLists : list->MemberKind == mkLead ? LeadLists : AccountLists;
    if (target) target->push_back(list->ListId);
  }
}

void TDynamicsCrmConnection::LoadRolePrivileges() {
  RolePrivileges->Clear();
  // The raw reply is parsed here instead of the client's result, so HandleAfterExecute captures
  // it. The flag is reset on failure too, so later replies are not kept.
  CaptureResponse = true;
  try {
    GetService().Execute("RetrievePrivilegeSetRequest", "");
  } catch (...) {
    CaptureResponse = false;
    throw;
  }
  CaptureResponse = false;
  std::unique_ptr<TElement> root = ParseXMLString(LastResponse, xoUpperCaseNames | xoDropNamespace);
  // Entities lacking NAME or PRIVILEGEID are skipped.
  if (TElement* entities = root->FindPath(";;;BUSINESSENTITYCOLLECTION;BUSINESSENTITIES")) {
    for (int i = 0; i < entities->ChildCount(); ++i) {
      TElement* e = entities->GetChild(i);
      std::string name, id;
      if (e->TryGetChildText("NAME", name) && e->TryGetChildText("PRIVILEGEID", id)) RolePrivileges->Add(id, name);
    }
  }
  std::unique_ptr<TElement> reply =
      GetService().Execute("RetrieveUserPrivilegesRequest", CrmSdk::TextElement("UserId", UserId));
  TElement* response = CrmSdk::ResultElement(*reply);
  TElement* privileges = response ? response->FindFirst("ROLEPRIVILEGES") : nullptr;
  if (!privileges) return;
  for (TElement* p = privileges->FindFirst("ROLEPRIVILEGE"); p; p = privileges->FindNext()) {
    const std::string depth = p->GetChildText("DEPTH");
    // Depth text is compared with case: "Basic" gives 1, "Local" 2, "Deep" 3 and "Global" 4, while
    // any other text gives 0, which HasOrvantPrivilege treats as not granted.
    uint8_t code = depth == "Basic" ? 1 : depth == "Local" ? 2 : depth == "Deep" ? 3 : depth == "Global" ? 4 : 0;
    RolePrivileges->SetDepth(p->GetChildText("PRIVILEGEID"), code);
  }
}

void TDynamicsCrmConnection::ResetOrvantPluginInfo() {
  // A fresh info object drops every earlier flag and FullName. Each prefix is the lower-cased
  // customization prefix plus "_", so "kvr" gives "kvr_".
  OrvantPluginInfo = std::make_unique<TDynamicsCrmOrvantPluginInfo>();
  for (auto& entity : OrvantPluginInfo->Entities) entity->Prefix = LowerCase(CustomizationPrefix) + "_";
}

bool TDynamicsCrmConnection::HasOrvantPrivilege(TDynamicsCrmOrvantPluginEntityInfo& Entity,
                                                const std::string& Operation) const {
  uint8_t depth = 0;
  // The privilege name is, for example, "prvReadkvr_orvantplan", looked up without case. An
  // unlisted privilege returns false and leaves FullName alone. A listed one fills an empty
  // FullName even at depth 0, and only a non-zero depth returns true.
  if (!RolePrivileges->FindDepth("prv" + Operation + CustomizationPrefix + "_" + Entity.LogicalName, depth))
    return false;
  if (Entity.FullName.empty()) Entity.FullName = Entity.Prefix + Entity.LogicalName;
  return depth != 0;
}

void TDynamicsCrmConnection::CheckOrvantEntity(TDynamicsCrmOrvantPluginEntityInfo& Entity) {
  Entity.CanRead = HasOrvantPrivilege(Entity, "Read");
  Entity.CanWrite = HasOrvantPrivilege(Entity, "Write");
  Entity.CanCreate = HasOrvantPrivilege(Entity, "Create");
}

void TDynamicsCrmConnection::CheckOrvantPlugin() {
  // The reset comes before the enabled check, so a disabled check leaves every entity unavailable.
  ResetOrvantPluginInfo();
  if (!OrvantCheckEnabled) return;
  Log->Log("Checking for Orvant plugin");
  for (auto& entity : OrvantPluginInfo->Entities) CheckOrvantEntity(*entity);
  // Availability needs the company and plan entities. The lead entity's state does not count.
  OrvantPluginInfo->SetAvailable(OrvantPluginInfo->CompanyEntity->IsAvailable() &&
                                 OrvantPluginInfo->PlanEntity->IsAvailable());
  // Logging is skipped entirely while muted.
  if (Log->IsMuted()) return;
  Log->Indent();
  for (auto& e : OrvantPluginInfo->Entities)
    Log->Log(e->IsAvailable() ? e->LogicalName + " (" + e->FullName + "): " + e->PrivilegeSummary()
                              : e->LogicalName + " NOT AVAILABLE");
  Log->Outdent();
}

TDynamicsCrmConnection* GetDynamicsCrmConnection(const std::string& ServerURL, const std::string& UserName,
                                                 const std::string& Password, const std::string& AuthMethod) {
  // The URL is validated before the cache lookup, so an invalid URL always throws.
  ValidateServerURL(ServerURL);
  // The password is part of the key, so a changed password makes a new connection. A cached
  // connection is returned as it is, without reconnecting.
  const std::string key = MakeCacheKey5("DynamicsCRM", ServerURL, UserName, Password, AuthMethod);
  TConnectionCacheLock cache;
  if (auto* found = dynamic_cast<TDynamicsCrmConnection*>(cache->Find(key))) return found;
  auto connection = std::make_unique<TDynamicsCrmConnection>();
  connection->SetServerURL(ServerURL);
  connection->UserName = UserName;
  connection->Password = Password;
  // Unknown method text gives the first registered method, AD with the current order.
  connection->AuthCode = AuthMethodCodeFromText(AuthMethod);
  connection->LoadOrganizations();
  TDynamicsCrmConnection* result = connection.get();
  // If LoadOrganizations throws, nothing is cached. The returned pointer is owned by the cache.
  cache->Add(key, std::move(connection));
  return result;
}

// ---- Dynamic-entity builders ----

std::unique_ptr<CrmSdk::StringProperty> MakeStringProperty(const std::string& Name, const std::string& Value) {
  return std::make_unique<CrmSdk::StringProperty>(Name, Value);
}

std::unique_ptr<CrmSdk::LookupProperty> MakeLookupProperty(const std::string& Name, const std::string& Id) {
  // Only the lookup's Value is set, to the given id.
  CrmSdk::Lookup value;
  value.Value = Id;
  return std::make_unique<CrmSdk::LookupProperty>(Name, value);
}

std::unique_ptr<CrmSdk::CrmNumberProperty> MakeCrmNumberProperty(const std::string& Name, int32_t Value) {
  CrmSdk::CrmNumber number;
  number.Value = Value;
  return std::make_unique<CrmSdk::CrmNumberProperty>(Name, number);
}

void PropertiesToArray(const CrmSdk::PropertyList& List, CrmSdk::PropertyArray& Array) {
  // Array is cleared first, then filled with raw pointers borrowed from List, which keeps
  // ownership and must outlive the array.
  Array.clear();
  for (const auto& p : List) Array.push_back(p.get());
}

bool ParseFaultDescription(const std::string& FaultText, std::string& Description) {
  // Both parsers go to the shared error parser and report through their result whether the text
  // matched.
  return GetDynamicsCrmErrorParser().ExtractFaultDescription(FaultText, Description);
}

bool ParseMaxLengthFault(const std::string& Text, std::string& Attribute, std::string& Entity, int& MaxLength) {
  return GetDynamicsCrmErrorParser().MatchMaxLengthFault(Text, Attribute, Entity, MaxLength);
}
