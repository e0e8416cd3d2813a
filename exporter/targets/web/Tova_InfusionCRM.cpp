/*
 * Connects the exporter to a CRM over XML-RPC: configurations hold the address and key, and a
 * connection turns an address text into host and endpoint, then wraps each service method as a
 * call that throws on a fault. Connections are made by GetInfusionConnection, which checks the
 * address with an echo before storing the connection in a process-wide list keyed by the address
 * text. Campaign and contact group lists are loaded once per connection on demand and then answer
 * HasCampaign and HasContactGroup. A test hook can redirect connections set up later to another
 * host and port.
 */
#include "exporter/targets/web/Tova_InfusionCRM.h"

#include <map>
#include <mutex>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"

namespace infusion_connection {

// Rows per query; Query asks for the first page only, so at most this many records come back.
constexpr int32_t kQueryLimit = 1000;
constexpr const char* kDefaultEndPoint = "/api/xmlrpc/";

// Host and port that replace those of each address set after the override is made; an empty Host
// means no override.
struct TServerOverride {
  std::mutex Lock;
  std::string Host;
  int Port = 0;
};

TServerOverride& ServerOverride() {
  static TServerOverride value;
  return value;
}

// Keys compared as the user's text ignoring ASCII letter case.
struct TNoCaseLess {
  // Upper-cased comparison, so address texts differing only in letter case share one connection.
  bool operator()(const std::string& A, const std::string& B) const { return UpperCase(A) < UpperCase(B); }
};

struct TConnectionList {
  std::mutex Lock;
  std::map<std::string, std::unique_ptr<TInfusionCRMConnection>, TNoCaseLess> Items;
};

TConnectionList& Connections() {
  static TConnectionList list;
  return list;
}

TRpcValue FieldArray(const std::vector<std::string>& Names) {
  TRpcValue array = TRpcValue::Array();
  for (const std::string& name : Names) array.Add(TRpcValue::String(name));
  return array;
}

// A non-integer answer gives 0, so Add and Update return 0 rather than throwing.
int32_t IntegerOrZero(const TRpcValue& Value) {
  return Value.IsInteger() ? static_cast<int32_t>(Value.AsInteger()) : 0;
}

// Expects the member to exist; every caller checks HasMember first.
int64_t MemberInteger(const TRpcValue& Record, const char* Name) { return Record.Member(Name)->AsInteger(); }

}  // namespace infusion_connection

// ---- Settings ---------------------------------------------------------------------------------

void TInfusionCRMConfiguration::CreateProperties() {
  CreateProperty(URL, "URL");
  CreateProperty(K, "K");
}

void TInfusionCRMConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TInfusionCRMConfiguration*>(Source)) {
    URL->Value = other->URL->Value;
    // K is copied through Assign, so the key property's own copying applies.
    K->Assign(other->K);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TInfusionCRMConfiguration::IsComplete(bool ForReuse) const {
  // A key not remembered makes the configuration incomplete for either use; for reuse the URL may
  // still be blank.
  if (!K->Remember) return false;
  return ForReuse || !URL->IsBlank();
}

void TInfusionCRMExportConfiguration::CreateProperties() {
  TInfusionCRMConfiguration::CreateProperties();
  CreateProperty(ContactGroups, "ContactGroups");
  CreateProperty(Campaigns, "Campaigns");
  CreateProperty(ContactType, "ContactType");
}

void TInfusionCRMExportConfiguration::Assign(const TPersistent* Source) {
  // Copies its three properties, then falls through to the base Assign, which copies URL and K for
  // a source of this type too.
  if (auto* other = dynamic_cast<const TInfusionCRMExportConfiguration*>(Source)) {
    ContactGroups->Assign(other->ContactGroups);
    Campaigns->Assign(other->Campaigns);
    ContactType->Value = other->ContactType->Value;
  }
  TInfusionCRMConfiguration::Assign(Source);
}

bool TInfusionCRMExportConfiguration::IsComplete(bool ForReuse) const {
  if (!TInfusionCRMConfiguration::IsComplete(ForReuse)) return false;
  // An export also needs both lists remembered, unless only reuse is asked.
  return ForReuse || (ContactGroups->Remember && Campaigns->Remember);
}

// ---- Contact types ----------------------------------------------------------------------------

const std::vector<std::string>& InfusionContactTypes() {
  // Fixed list; NormalizeInfusionContactType returns these spellings.
  static const std::vector<std::string> types = {"Prospect", "Responder", "Client",  "Competitor",
                                                 "Personal", "Vendor",    "Customer"};
  return types;
}

std::string NormalizeInfusionContactType(const std::string& Text) {
  // Trimmed and matched ignoring case: " client " gives "Client", and an unknown type gives an
  // empty text.
  const std::string text = Trim(Text);
  for (const std::string& type : InfusionContactTypes())
    if (SameText(type, text)) return type;
  return std::string();
}

// ---- The connection ---------------------------------------------------------------------------

void TInfusionCRMConnection::SetURL(const std::string& Text) {
  std::string text = Trim(Text);
  if (!StartsWithText("http", text, false)) text = "http://" + text;
  if (EndsWithText("xmlrpc", text, false)) text += "/";

  // Host and path of the text: after "://" when it has one, the host up to the first "/",
  // "?" or "#", without sign-in part and port.
  const size_t scheme = text.find("://");
  const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  size_t hostEnd = text.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = text.size();
  std::string host = text.substr(hostStart, hostEnd - hostStart);
  if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  if (const size_t colon = host.find(':'); colon != std::string::npos) host.erase(colon);
  std::string path;
  if (hostEnd < text.size() && text[hostEnd] == '/') {
    const size_t pathEnd = text.find_first_of("?#", hostEnd);
    path = text.substr(hostEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - hostEnd);
  }

  // Always SSL on port 443: the scheme and any port in the text are not used for the call.
  FCaller.SSLEnabled = true;
  FCaller.HostPort = 443;
  FCaller.HostName = host;
  // No path, or only "/", falls back to the default endpoint.
  FCaller.EndPoint = path.empty() || path == "/" ? infusion_connection::kDefaultEndPoint : path;
  {
    infusion_connection::TServerOverride& over = infusion_connection::ServerOverride();
    std::lock_guard<std::mutex> guard(over.Lock);
    // Read once here, so connections set up before an override keep their own host.
    if (!over.Host.empty()) {
      FCaller.HostName = over.Host;
      FCaller.HostPort = over.Port;
    }
  }
  // FURL keeps the normalized text, scheme and trailing slash included.
  FURL = text;
}

const TRpcValue& TInfusionCRMConnection::Call(const std::string& Request) {
  // A fault answer becomes ETovaConnector with its text; Load and Query copy the value out before
  // returning.
  const TRpcResult& result = FCaller.Execute(Request);
  if (result.IsError()) throw ETovaConnector(result.ErrorText());
  return result.Value();
}

int32_t TInfusionCRMConnection::Add(const std::string& Table, const TRpcValue& Values) {
  return infusion_connection::IntegerOrZero(Call(BeginMethodCall("DataService.add") + StringParam(APIKey) +
                                                 StringParam(Table) + ValueParam(Values) + EndMethodCall()));
}

int32_t TInfusionCRMConnection::Update(const std::string& Table, int32_t Id, const TRpcValue& Values) {
  return infusion_connection::IntegerOrZero(Call(BeginMethodCall("DataService.update") + StringParam(APIKey) +
                                                 StringParam(Table) + IntParam(Id) + ValueParam(Values) +
                                                 EndMethodCall()));
}

std::optional<TRpcValue> TInfusionCRMConnection::Load(const std::string& Table, int32_t Id,
                                                      const std::vector<std::string>& FieldNames) {
  const TRpcValue& value =
      Call(BeginMethodCall("DataService.load") + StringParam(APIKey) + StringParam(Table) + IntParam(Id) +
           ValueParam(infusion_connection::FieldArray(FieldNames)) + EndMethodCall());
  // Any answer other than a struct gives nullopt.
  if (!value.IsStruct()) return std::nullopt;
  return value;
}

void TInfusionCRMConnection::AddToCampaign(int32_t ContactId, int32_t CampaignId) {
  Call(BeginMethodCall("ContactService.addToCampaign") + StringParam(APIKey) + IntParam(ContactId) +
       IntParam(CampaignId) + EndMethodCall());
}

void TInfusionCRMConnection::AddToGroup(int32_t ContactId, int32_t GroupId) {
  Call(BeginMethodCall("ContactService.addToGroup") + StringParam(APIKey) + IntParam(ContactId) + IntParam(GroupId) +
       EndMethodCall());
}

std::string TInfusionCRMConnection::Echo(const std::string& Text) {
  // Sends no API key; GetInfusionConnection uses it only to check that the address answers.
  const TRpcValue& value = Call(BeginMethodCall("DataService.echo") + StringParam(Text) + EndMethodCall());
  return value.IsString() ? value.AsString() : std::string();
}

std::vector<TRpcValue> TInfusionCRMConnection::Query(const std::string& Table, const TRpcValue& Match,
                                                     const std::vector<std::string>& FieldNames) {
  // The offset 0 asks for the first page only.
  const TRpcValue& value =
      Call(BeginMethodCall("DataService.query") + StringParam(APIKey) + StringParam(Table) +
           IntParam(infusion_connection::kQueryLimit) + IntParam(0) + ValueParam(Match) +
           ValueParam(infusion_connection::FieldArray(FieldNames)) + EndMethodCall());
  if (!value.IsArray()) return {};
  return value.Items;
}

int32_t TInfusionCRMConnection::FindCompanyContact(const std::string& CompanyName) {
  using infusion_connection::MemberInteger;
  TRpcValue match = TRpcValue::Struct();
  match.Add("Company", TRpcValue::String(CompanyName));
  // Returns -1 when no record of that company links to itself.
  for (const TRpcValue& record : Query("Contact", match, {"Id", "CompanyID"})) {
    if (!record.IsStruct() || !record.HasMember("Id") || !record.HasMember("CompanyID")) continue;
    const int64_t id = MemberInteger(record, "Id");
    // The company's own record links to itself; its people link to it with their own ids.
    if (id > 0 && id == MemberInteger(record, "CompanyID")) return static_cast<int32_t>(id);
  }
  return -1;
}

int32_t TInfusionCRMConnection::FindContact(const std::string& FirstName, const std::string& LastName,
                                            const std::string& CompanyName) {
  // Both names are needed, or no query is sent; Company is matched too, even when empty.
  if (FirstName.empty() || LastName.empty()) return -1;
  TRpcValue match = TRpcValue::Struct();
  match.Add("FirstName", TRpcValue::String(FirstName));
  match.Add("LastName", TRpcValue::String(LastName));
  match.Add("Company", TRpcValue::String(CompanyName));
  for (const TRpcValue& record : Query("Contact", match, {"Id"})) {
    if (!record.IsStruct() || !record.HasMember("Id")) continue;
    const int64_t id = infusion_connection::MemberInteger(record, "Id");
    if (id > 0) return static_cast<int32_t>(id);
  }
  return -1;
}

void TInfusionCRMConnection::LoadCampaigns() {
  FCampaigns.clear();
  for (const TRpcValue& record : Query("Campaign", TRpcValue::Struct(), {"Id", "Name", "Status"})) {
    if (!record.IsStruct() || !record.HasMember("Id") || !record.HasMember("Name")) continue;
    const TRpcValue* status = record.Member("Status");
    const std::string statusText = status ? UpperCase(status->AsString()) : std::string();
    TInfusionCampaignNode node;
    node.Id = static_cast<int32_t>(infusion_connection::MemberInteger(record, "Id"));
    node.Name = record.Member("Name")->AsString();
    // Drops campaigns whose status reads INACTIVE in any letter case, and nameless or zero-id
    // ones; a missing status keeps the campaign.
    if (statusText != "INACTIVE" && !node.Name.empty() && node.Id != 0) FCampaigns.push_back(node);
  }
}

void TInfusionCRMConnection::LoadContactGroups() {
  FContactGroups.clear();
  for (const TRpcValue& record : Query("ContactGroup", TRpcValue::Struct(), {"Id", "GroupName"})) {
    if (!record.IsStruct() || !record.HasMember("Id") || !record.HasMember("GroupName")) continue;
    TInfusionContactGroupNode node;
    node.Id = static_cast<int32_t>(infusion_connection::MemberInteger(record, "Id"));
    node.Name = record.Member("GroupName")->AsString();
    if (!node.Name.empty() && node.Id != 0) FContactGroups.push_back(node);
  }
}

void TInfusionCRMConnection::EnsureListsLoaded() {
  // Loaded once per connection; a throw from either load leaves the flag false, so the next call
  // tries again.
  if (FListsLoaded) return;
  LoadCampaigns();
  LoadContactGroups();
  FListsLoaded = true;
}

// Linear search over what EnsureListsLoaded brought in; false for every id before loading.
bool TInfusionCRMConnection::HasCampaign(int32_t Id) const {
  for (const TInfusionCampaignNode& node : FCampaigns)
    if (node.Id == Id) return true;
  return false;
}

bool TInfusionCRMConnection::HasContactGroup(int32_t Id) const {
  for (const TInfusionContactGroupNode& node : FContactGroups)
    if (node.Id == Id) return true;
  return false;
}

TInfusionCRMConnection* GetInfusionConnection(const std::string& URLText) {
  if (TInfusionCRMConnection* found = FindInfusionConnection(URLText)) return found;
  // Made and checked outside the list's lock: the echo goes over the network.
  auto connection = std::make_unique<TInfusionCRMConnection>();
  connection->SetURL(URLText);
  // An echo that does not come back unchanged means the address does not reach the service;
  // nothing is stored.
  if (connection->Echo(InfusionEchoText) != InfusionEchoText) throw ETovaConnector(InfusionInvalidURLMessage);
  infusion_connection::TConnectionList& list = infusion_connection::Connections();
  std::lock_guard<std::mutex> guard(list.Lock);
  // The key is the user's text as given, not the normalized URL; a connection stored meanwhile by
  // another thread wins and this one is destroyed.
  std::unique_ptr<TInfusionCRMConnection>& slot = list.Items[URLText];
  if (!slot) slot = std::move(connection);
  return slot.get();
}

TInfusionCRMConnection* FindInfusionConnection(const std::string& URLText) {
  infusion_connection::TConnectionList& list = infusion_connection::Connections();
  std::lock_guard<std::mutex> guard(list.Lock);
  auto it = list.Items.find(URLText);
  return it == list.Items.end() ? nullptr : it->second.get();
}

// Affects only connections whose SetURL runs afterwards; an empty Host turns the override off for
// them.
void SetInfusionServerOverrideForTests(const std::string& Host, int Port) {
  infusion_connection::TServerOverride& over = infusion_connection::ServerOverride();
  std::lock_guard<std::mutex> guard(over.Lock);
  over.Host = Host;
  over.Port = Port;
}
