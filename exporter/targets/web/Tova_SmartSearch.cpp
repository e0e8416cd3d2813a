/*
 * Implements the SmartSearch target: a SOAP client for the vendor's three operations, the two
 * settings classes and a cached, logged-in connection. VelmoraSoap::Call wraps escaped arguments
 * in the operation element, posts them through the HTTP client and returns the text of the result
 * element. TSmartSearchConnection builds its address from the host key. Initialize logs in with
 * VerifyLogin and loads the folders once, and each code list is fetched with LoadList on first
 * use. Every request carries a Login element built from the connection's three public strings.
 * GetSmartSearchConnection keeps one connection per credentials in the shared cache, stored only
 * after Initialize succeeds.
 */
#include "exporter/targets/web/Tova_SmartSearch.h"

#include <map>

#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"

namespace smartsearch {

namespace {

// This prefix is six characters long, which is why the refusal text is cut at substr(6).
const char* const kErrorPrefix = "ERROR:";

}  // namespace

// Proxy settings are applied only here, so a later change reaches new connections but not this
// one.
VelmoraSoap::VelmoraSoap(const std::string& URL, const std::string& Namespace) : FNamespace(Namespace) {
  FRIO.URL = URL;
  FRIO.Service = "Velmora";
  FRIO.Port = "VelmoraSoap";
  FRIO.SoapActionPrefix = Namespace;
  ApplyProxySettings(FRIO.Proxy);
}

std::string VelmoraSoap::Call(const std::string& Operation,
                              const std::vector<std::pair<std::string, std::string>>& Arguments) {
  std::string body = "<" + Operation + " xmlns=\"" + EncodeXMLText(FNamespace) + "\">";
  // Argument names go in as given, and values are escaped, so XML passed as xmlData arrives as a
  // string rather than as elements.
  for (const auto& [name, value] : Arguments) body += "<" + name + ">" + EncodeXMLText(value) + "</" + name + ">";
  body += "</" + Operation + ">";
  const std::string answer = FRIO.Execute(Operation, SoapEnvelope(body));
  // The result is read as it was sent: a leading blank decides whether a reply is an error.
  std::unique_ptr<TElement> root = ParseXMLString(answer, xoUpperCaseNames | xoDropNamespace | xoKeepContent);
  TElement* replyBody = SoapReplyBody(*root);
  // Names are compared upper-cased because the parse above upper-cased them: "LoadList" looks for
  // LOADLISTRESPONSE.
  TElement* response = replyBody ? replyBody->FindFirst(UpperCase(Operation + "Response")) : nullptr;
  // An envelope without the operation's answer says nothing about the record: not a success.
  if (!response) RaiseUnexpectedReply(FRIO, answer);
  // A missing result element gives an empty text, which Login and CheckSmartSearchReply treat as
  // success because it lacks the error prefix.
  TElement* result = response->FindFirst(UpperCase(Operation + "Result"));
  return result ? result->Text : std::string();
}

std::string VelmoraSoap::VerifyLogin(const std::string& xmlData) { return Call("VerifyLogin", {{"xmlData", xmlData}}); }

std::string VelmoraSoap::LoadList(const std::string& List, const std::string& xmlData) {
  return Call("LoadList", {{"List", List}, {"xmlData", xmlData}});
}

std::string VelmoraSoap::AddRecord(const std::string& xmlData) { return Call("AddRecord", {{"xmlData", xmlData}}); }

}  // namespace smartsearch

// ---- Settings ---------------------------------------------------------------------------------

TStringEnum* seSmartSearchContact = nullptr;
TStringEnum* seSmartSearchCandidate = nullptr;

void RegisterSmartSearchEnums() {
  GetStringEnum(seSmartSearchContact, "Contact");
  GetStringEnum(seSmartSearchCandidate, "Candidate");
}

void TSmartSearchConfiguration::CreateProperties() {
  CreateProperty(ClientNumber, "ClientNumber");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
}

// P is copied through its own Assign, not just its Value. A SmartSearch source returns without the
// base copy.
void TSmartSearchConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TSmartSearchConfiguration*>(Source)) {
    ClientNumber->Value = other->ClientNumber->Value;
    U->Value = other->U->Value;
    P->Assign(other->P);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TSmartSearchConfiguration::IsComplete(bool ForReuse) const {
  // Reuse never needs the login values; only a new use needs them remembered and filled in.
  if (ForReuse) return true;
  return P->Remember && !IsBlank(ClientNumber->Value) && !IsBlank(U->Value);
}

void TSmartSearchExportConfiguration::CreateProperties() {
  // Registered again whenever settings are made: a test may have freed the register.
  RegisterSmartSearchEnums();
  TSmartSearchConfiguration::CreateProperties();
  CreateProperty(TargetFolder, "TargetFolder");
  CreateProperty(ContactSource, "ContactSource");
  CreateProperty(ContactStatus, "ContactStatus");
  CreateProperty(BusinessSource, "BusinessSource");
  CreateProperty(BusinessStatus, "BusinessStatus");
  CreateProperty(CandidateSource, "CandidateSource");
  CreateProperty(CandidateSubSource, "CandidateSubSource");
  CreateProperty(CandidateStatus, "CandidateStatus");
  CreateProperty(PersonExportType, "PersonExportType");
}

// Export fields are copied only from another export configuration. The base Assign then copies the
// login values, or does the generic copy for any other source.
void TSmartSearchExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TSmartSearchExportConfiguration*>(Source)) {
    TargetFolder->Value = other->TargetFolder->Value;
    ContactSource->Value = other->ContactSource->Value;
    ContactStatus->Value = other->ContactStatus->Value;
    BusinessSource->Value = other->BusinessSource->Value;
    BusinessStatus->Value = other->BusinessStatus->Value;
    CandidateSource->Value = other->CandidateSource->Value;
    CandidateSubSource->Value = other->CandidateSubSource->Value;
    CandidateStatus->Value = other->CandidateStatus->Value;
    PersonExportType->Value = other->PersonExportType->Value;
  }
  TSmartSearchConfiguration::Assign(Source);
}

bool TSmartSearchExportConfiguration::CandidateMode() const {
  // An unset value is null and so means contact mode; the comparison is by pointer.
  return PersonExportType->Value && PersonExportType->Value == seSmartSearchCandidate;
}

// ---- The connection ---------------------------------------------------------------------------

TSmartSearchConnection::TSmartSearchConnection() {
  const std::string host = RequireVendorAddress(SmartSearchServiceHostKey);
  FServiceURL = (AdvSmartSearchUseSSL() ? "https://" : "http://") + host + "/Velmora/Velmora.asmx";
  // The namespace is the service's name, not an address: it keeps "http://" over https too.
  FService = std::make_unique<smartsearch::VelmoraSoap>(FServiceURL, "http://" + host + "/Velmora/");
}

TSmartSearchConnection::~TSmartSearchConnection() = default;

// FInitialized is set only after both steps succeed, so a failed login or folder load is tried
// again on the next call.
void TSmartSearchConnection::Initialize() {
  if (FInitialized) return;
  Login();
  LoadFolders();
  FInitialized = true;
}

// Built anew from the public fields for each request, so changed credentials apply to the next
// call.
std::unique_ptr<TElement> TSmartSearchConnection::BuildLoginElement() const {
  auto root = std::make_unique<TElement>("SmartSearch");
  TElement* login = root->AddElement("Login");
  login->AddElement("ClientNumber", ClientNumber);
  login->AddElement("Username", UserName);
  login->AddElement("Password", Password);
  return root;
}

std::string TSmartSearchConnection::XMLText(const TElement& Element) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Element.GetXML(true);
}

void TSmartSearchConnection::Login() {
  // The reply is trimmed first, so blanks before the prefix still count: "  ERROR: bad user "
  // raises "Login error: bad user".
  const std::string reply = Trim(FService->VerifyLogin(XMLText(*BuildLoginElement())));
  if (StartsWithText(smartsearch::kErrorPrefix, reply, false))
    throw ETovaConnector("Login error: " + Trim(reply.substr(6)));
}

void CheckSmartSearchReply(const std::string& Reply) {
  // Upper-casing lets the prefix match in any case, but the reply is not trimmed. "error: x"
  // raises "Error: x", while " ERROR: x" with a leading blank passes.
  if (UpperCase(Reply).rfind(smartsearch::kErrorPrefix, 0) == 0) throw ETovaConnector("Error: " + Trim(Reply.substr(6)));
}

std::unique_ptr<TElement> TSmartSearchConnection::RequestList(const std::string& ListName) {
  const std::string reply = FService->LoadList(ListName, XMLText(*BuildLoginElement()));
  CheckSmartSearchReply(reply);
  // Parsed with no options, so names keep their case; the readers below compare them upper-cased
  // or with xfIgnoreCase.
  return ParseXMLString(reply, 0);
}

template <class TItem>
const TSmartSearchCodeList& TSmartSearchConnection::GetCodeList(std::unique_ptr<TSmartSearchCodeList>& List,
                                                                const char* ListName) {
  // A list once loaded, even an empty one, is not requested again.
  if (List) return *List;
  // Filled aside, so that a failure leaves the list absent and the next use asks again.
  auto list = std::make_unique<TSmartSearchCodeList>();
  std::unique_ptr<TElement> root = RequestList(ListName);
  // Only direct ITEM children that have both a Code and a Desc become entries; others are skipped
  // silently. TItem chooses the class each entry is made as.
  for (int i = 0; i < root->ChildCount(); ++i) {
    TElement* child = root->GetChild(i);
    if (UpperCase(child->Name) != "ITEM") continue;
    std::string code, desc;
    if (!child->TryGetChildText("Code", code, xfIgnoreCase) || !child->TryGetChildText("Desc", desc, xfIgnoreCase))
      continue;
    auto item = std::make_unique<TItem>();
    item->Code = code;
    item->Desc = desc;
    list->push_back(std::move(item));
  }
  List = std::move(list);
  return *List;
}

const TSmartSearchCodeList& TSmartSearchConnection::BusinessSources() {
  return GetCodeList<TSmartSearchSource>(FBusinessSources, "BusinessSource");
}
const TSmartSearchCodeList& TSmartSearchConnection::BusinessStatuses() {
  return GetCodeList<TSmartSearchStatus>(FBusinessStatuses, "BusinessStatus");
}
const TSmartSearchCodeList& TSmartSearchConnection::ContactSources() {
  return GetCodeList<TSmartSearchSource>(FContactSources, "ContactSource");
}
const TSmartSearchCodeList& TSmartSearchConnection::ContactStatuses() {
  return GetCodeList<TSmartSearchStatus>(FContactStatuses, "ContactStatus");
}
const TSmartSearchCodeList& TSmartSearchConnection::CandidateSources() {
  return GetCodeList<TSmartSearchSource>(FCandidateSources, "CandidateSource");
}
const TSmartSearchCodeList& TSmartSearchConnection::CandidateSubSources() {
  // Sub-sources are made as TSmartSearchSource, like the other source lists.
  return GetCodeList<TSmartSearchSource>(FCandidateSubSources, "CandidateSubSource");
}
const TSmartSearchCodeList& TSmartSearchConnection::CandidateStatuses() {
  return GetCodeList<TSmartSearchStatus>(FCandidateStatuses, "CandidateStatus");
}

void TSmartSearchConnection::LoadFolders() {
  std::unique_ptr<TElement> root = RequestList("Folder");
  // Cleared only after RequestList has succeeded, so a failed request keeps the folders loaded
  // before.
  FFolders.clear();
  for (int i = 0; i < root->ChildCount(); ++i) {
    TElement* child = root->GetChild(i);
    if (UpperCase(child->Name) != "FOLDER") continue;
    std::string name;
    if (!child->TryGetChildText("Name", name, xfIgnoreCase)) continue;
    auto folder = std::make_unique<TSmartSearchFolder>();
    folder->Code = name;
    folder->Type = child->GetChildText("Type", xfIgnoreCase);
    FFolders.push_back(std::move(folder));
  }
}

// A linear scan with an exact, case-sensitive comparison.
bool TSmartSearchConnection::HasCode(const std::string& Code, const TSmartSearchCodeList& List) {
  for (const auto& item : List)
    if (item->Code == Code) return true;
  return false;
}

TSmartSearchConnection* GetSmartSearchConnection(const std::string& ClientNumber, const std::string& UserName,
                                                 const std::string& Password) {
  // The password is part of the key, so the same client and user with another password get their
  // own connection.
  const std::string key = MakeCacheKey4("SmartSearch", ClientNumber, UserName, Password);
  // Held until a new connection is stored, its login included.
  TConnectionCacheLock lock;
  // An entry of another type under this key counts as absent and is replaced below.
  if (auto* found = dynamic_cast<TSmartSearchConnection*>(lock->Find(key))) return found;
  auto connection = std::make_unique<TSmartSearchConnection>();
  connection->ClientNumber = ClientNumber;
  connection->UserName = UserName;
  connection->Password = Password;
  // If Initialize raises, the unique_ptr frees the connection and nothing is stored; the lock is
  // still held at that point.
  connection->Initialize();
  TSmartSearchConnection* result = connection.get();
  lock->Replace(key, std::move(connection));
  // The pointer stays valid as long as the cache keeps the connection it now owns.
  return result;
}
