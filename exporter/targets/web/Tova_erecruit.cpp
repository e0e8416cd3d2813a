/*
 * Talks to an XML-over-HTTP recruiting service through a chain of cached objects, each built on
 * first use. GetErecruitServices keeps one TerecruitServices per base URL in the connection cache.
 * That object fetches the internal entity ID list once, and the list keeps one TerecruitUserAccess
 * per user name and password. Each access fetches the user's entities once, and each entity gets
 * its connection on demand. OpenErecruitUserConnection walks this chain from a configuration and
 * picks the entity whose hash equals the stored EntityHash. Authentication tries each internal
 * entity ID in turn and keeps the cookie jar of the first success, which every later request of
 * that access carries.
 */
#include "exporter/targets/web/Tova_erecruit.h"

#include <cctype>

#include "components/base/codecs/zanHash.h"
#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"

namespace {

const char* const kServicesFolder = "VelmoraRESTServices";
const char* const kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; WOW64; Trident/4.0; SLCC2; .NET CLR 2.0.50727; .NET CLR "
    "3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; InfoPath.3; .NET4.0C)";
// RaiseParseFailure puts the detail on a new line after this text.
const char* const kParseFailure = "Could not parse response.";

// EndsWith("a/b", "/b") is true; a suffix longer than the text gives false without reaching
// compare.
bool EndsWith(const std::string& Text, const std::string& Suffix) {
  return Text.size() >= Suffix.size() && Text.compare(Text.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

[[noreturn]] void RaiseParseFailure(const std::string& Detail) {
  throw EErecruitAPI(std::string(kParseFailure) + "\r\n" + Detail);
}

// A transfer that did not bring a 2xx answer, as the HTTP layer describes it.
[[noreturn]] void RaiseTransferFailure(const http::Response& Reply) { throw ETovaConnector(Reply.ErrorText); }

// The trimmed Data/Message text split at its first "|".
void SplitMessage(const TElement* Root, std::string& Code, std::string& Text) {
  // Raises the parse failure when Data or Message is absent. "20|Candidate" gives Code "20" and
  // Text "Candidate"; "abc" gives an empty Code and Text "abc"; "1|a|b" splits only at the first
  // bar, into "1" and "a|b".
  std::string message = Trim(RequireChild(RequireChild(Root, "Data"), "Message")->Text);
  std::size_t bar = message.find('|');
  if (bar == std::string::npos) {
    Code.clear();
    Text = message;
  } else {
    Code = message.substr(0, bar);
    Text = message.substr(bar + 1);
  }
}

// The reply of a call whose answer is read: a parsed tree, or the parse failure.
std::unique_ptr<TElement> ReadReply(const http::Response& Reply) {
  // A non-2xx reply raises ETovaConnector with the HTTP layer's text; a 2xx body that is not XML
  // comes back as a null tree.
  if (!Reply.Ok()) RaiseTransferFailure(Reply);
  return ParseErecruitReply(Reply.Body);
}

}  // namespace

// ---- Settings ---------------------------------------------------------------------------------

void TerecruitConfiguration::CreateProperties() {
  CreateProperty(BaseURL, "BaseURL");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(EntityHash, "EntityHash");
}

void TerecruitConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TerecruitConfiguration*>(Source)) {
    BaseURL->Value = other->BaseURL->Value;
    U->Value = other->U->Value;
    // P is assigned as a whole rather than through Value, so everything P holds goes with it, its
    // Remember flag included.
    P->Assign(other->P);
    EntityHash->Value = other->EntityHash->Value;
    return;
  }
  // Sources of any other type are left to the base class.
  TConnectorConfiguration::Assign(Source);
}

// A configuration that does not remember the password counts as complete only when it is being
// reused.
bool TerecruitConfiguration::IsComplete(bool ForReuse) const { return ForReuse || P->Remember; }

std::string FormatErecruitError(const std::string& Code, const std::string& Text) {
  // Example: Code "11" with Text "EntityID" gives "The EntityID parameter is invalid."; an unknown
  // or empty code gives Text alone.
  if (Code == "10") return "The " + Text + " parameter is missing.";
  if (Code == "11") return "The " + Text + " parameter is invalid.";
  if (Code == "20") return Text + " was not found.";
  if (Code == "30") return Text + " is not supported.";
  if (Code == "1000") return "Server error: " + Text;
  return Text;
}

// ---- Reading replies ----------------------------------------------------------------------------

std::unique_ptr<TElement> ParseErecruitReply(const std::string& Body) {
  try {
    return ParseXMLString(Body, 0);
  } catch (const Exception&) {
    // The callers report a reply that is no XML as one without the element they expect.
    return nullptr;
  }
}

void CheckElementName(const TElement* Element, const std::string& Name) {
  // A null element is reported as not found; this is how a reply that was not XML surfaces.
  if (!Element) RaiseParseFailure("(Element \"" + Name + "\" not found)");
  if (Element->Name != Name) RaiseParseFailure("(Expected element \"" + Name + "\", got \"" + Element->Name + "\")");
}

// Searches direct children only and returns the first of that name; a null Element also reports
// the child as not found.
TElement* RequireChild(const TElement* Element, const std::string& Name) {
  TElement* found = nullptr;
  if (Element)
    for (int i = 0; i < Element->ChildCount() && !found; ++i)
      if (Element->GetChild(i)->Name == Name) found = Element->GetChild(i);
  CheckElementName(found, Name);
  return found;
}

bool CheckErrorResponse(const TElement* Root, std::string& Message) {
  // Returns false for a null tree or any other root, so callers go on to check for the element
  // they expect.
  if (!Root || Root->Name != "ErrorResponse") return false;
  std::string code, text;
  SplitMessage(Root, code, text);
  Message = FormatErecruitError(code, text);
  return true;
}

// ---- Services -----------------------------------------------------------------------------------

TerecruitServices::TerecruitServices(const std::string& ABaseURL) {
  std::string url = Trim(ABaseURL);
  if (url.empty()) throw EUser("Base URL is blank");
  std::string scheme;
  if (url.rfind("http://", 0) == 0) {
    scheme = "http://";
  } else if (url.rfind("https://", 0) == 0) {
    scheme = "https://";
    UsesTls = true;
  } else {
    throw EUser("Invalid URL.  URL must begin with http:// or https://");
  }
  std::string rest = url.substr(scheme.size());
  const std::string folder = std::string("/") + kServicesFolder;
  if (EndsWith(rest, folder)) rest.resize(rest.size() - folder.size());
  if (EndsWith(rest, folder + "/")) rest.resize(rest.size() - folder.size() - 1);
  if (!EndsWith(rest, "/")) rest += "/";
  bool hasHost = false;
  for (unsigned char c : rest) hasHost = hasHost || (c < 128 && std::isalnum(c));
  if (!hasHost) throw EUser("URL is invalid");
  BaseURL = scheme + rest;
  // Every endpoint address is derived once here from the normalised BaseURL.
  ServicesRoot = BaseURL + kServicesFolder + "/";
  InternalEntityIDsURL = ServicesRoot + "Lookup/InternalEntityIDs";
  AuthenticateURL = ServicesRoot + "authenticate";
  UserEntitiesURL = ServicesRoot + "Lookup/InternalEntities/";
  ImportURL = ServicesRoot + "velmora/do/import/";
}

TerecruitServices::~TerecruitServices() = default;

TerecruitInternalEntityIDList* TerecruitServices::GetInternalEntityIDList() {
  // Fetched on the first call and reused after that. A failed fetch throws before FIDList is set,
  // so the next call tries again.
  if (!FIDList) FIDList = std::make_unique<TerecruitInternalEntityIDList>(this);
  return FIDList.get();
}

http::Request TerecruitServices::CreateHTTP(const std::string& Url) const {
  // The HTTP layer checks the server's certificate and speaks TLS for every https address.
  http::Request request;
  request.Url = Url;
  request.Http11 = true;
  request.UserAgent = kUserAgent;
  ApplyProxySettings(request.Proxy);
  return request;
}

TAuthStatus TerecruitServices::Authenticate(const std::string& UserName, const std::string& Password,
                                            const std::string& EntityID) {
  std::string vendor = RequireVendorAddress(kErecruitVendorAddressKey);
  while (!vendor.empty() && vendor.back() == '/') vendor.pop_back();
  TAuthStatus status;
  // Each attempt gets a fresh cookie jar; TerecruitUserAccess keeps the jar of the attempt that
  // succeeds.
  status.Cookies = std::make_shared<http::CookieJar>();
  http::Request request = CreateHTTP(AuthenticateURL);
  request.Cookies = status.Cookies;
  // Offers "gzip, deflate" and reads a packed answer.
  request.AcceptCompressed = true;
  request.SetHeader("Pragma", "no-cache");
  request.SetHeader("Referer", vendor + "/" + kServicesFolder + "/authenticate");
  std::string body = http::EncodeFormBody({{"UserName", UserName}, {"Password", Password}, {"EntityID", EntityID}});
  std::unique_ptr<TElement> root = ReadReply(http::Post(request, body, "application/x-www-form-urlencoded"));
  // An ErrorResponse is an ordinary outcome: the status returns with ErrorMessage filled and
  // Succeeded not set.
  if (CheckErrorResponse(root.get(), status.ErrorMessage)) return status;
  CheckElementName(root.get(), "MessageResponse");
  std::string code;
  // The text after the bar in the message is the user ID; the code before it is ignored.
  SplitMessage(root.get(), code, status.UserID);
  status.Succeeded = true;
  return status;
}

TerecruitInternalEntityIDList::TerecruitInternalEntityIDList(TerecruitServices* AServices)
    : Services(AServices), FAccesses(std::make_unique<TConnectionCache>()) {
  http::Response reply = http::Get(Services->CreateHTTP(Services->InternalEntityIDsURL));
  // A bad HTTP status gets a hint about the base URL; any other transfer failure is raised by
  // ReadReply.
  if (reply.Code == http::Error::HttpStatus)
    throw ETovaConnector("Error: " + reply.ErrorText + "\r\n\r\nPlease make sure the Base URL is correct.");
  std::unique_ptr<TElement> root = ReadReply(reply);
  CheckElementName(root.get(), "ListResponse");
  RequireChild(root.get(), "Status");
  TElement* data = RequireChild(root.get(), "Data");
  for (int i = 0; i < data->ChildCount(); ++i) {
    TElement* item = data->GetChild(i);
    // Only "string" children count, and blank ids are dropped.
    if (item->Name != "string") continue;
    std::string id = Trim(item->Text);
    if (!id.empty()) IDs.push_back(id);
  }
}

TerecruitInternalEntityIDList::~TerecruitInternalEntityIDList() = default;

TerecruitUserAccess* TerecruitInternalEntityIDList::GetUserAccess(const std::string& UserName,
                                                                  const std::string& Password) {
  // The password is part of the key, so a changed password builds a new access and leaves the old
  // one cached.
  const std::string key = MakeCacheKey2(UserName, Password);
  if (auto* found = dynamic_cast<TerecruitUserAccess*>(FAccesses->Find(key))) return found;
  auto access = std::make_unique<TerecruitUserAccess>(Services, IDs, UserName, Password);
  TerecruitUserAccess* result = access.get();
  FAccesses->Add(key, std::move(access));
  return result;
}

// ---- Access, entities, connections ------------------------------------------------------------

TerecruitUserEntity::~TerecruitUserEntity() = default;

TerecruitUserAccess::TerecruitUserAccess(TerecruitServices* AServices, const std::vector<std::string>& IDs,
                                         const std::string& UserName, const std::string& Password)
    : Services(AServices) {
  if (IDs.empty()) throw EErecruitAPI("No internal entity IDs provided by server");
  TAuthStatus status;
  bool tried = false;
  // IDs are tried in server order until one succeeds; if none does, the error of the last attempt
  // is raised.
  for (const std::string& id : IDs) {
    status = Services->Authenticate(UserName, Password, id);
    tried = true;
    if (status.Succeeded) break;
  }
  if (!status.Succeeded) throw EErecruitAPI(tried ? status.ErrorMessage : "Could not authenticate");
  UserID = status.UserID;
  Cookies = std::move(status.Cookies);
}

TerecruitUserAccess::~TerecruitUserAccess() = default;

http::Request TerecruitUserAccess::CreateHTTP(const std::string& Url) const {
  http::Request request = Services->CreateHTTP(Url);
  // Shares the access's cookie jar, so every request carries the authenticated session.
  request.Cookies = Cookies;
  return request;
}

TerecruitUserEntityList* TerecruitUserAccess::GetEntities() {
  // Entities are fetched once per access and then reused.
  if (FEntities) return FEntities.get();
  std::unique_ptr<TElement> root = ReadReply(http::Get(CreateHTTP(Services->UserEntitiesURL + UserID)));
  std::string message;
  if (CheckErrorResponse(root.get(), message)) throw EErecruitAPI(message);
  CheckElementName(root.get(), "ListResponse");
  TElement* data = RequireChild(root.get(), "Data");
  auto list = std::make_unique<TerecruitUserEntityList>();
  for (int i = 0; i < data->ChildCount(); ++i) {
    TElement* pair = data->GetChild(i);
    if (pair->Name != "SimpleKeyValuePair") continue;
    auto entity = std::make_unique<TerecruitUserEntity>();
    entity->EntityID = RequireChild(pair, "Key")->Text;
    entity->Name = RequireChild(pair, "Value")->Text;
    // The hash is the Base64 SHA-1 of EntityID; OpenErecruitUserConnection compares it with the
    // configuration's EntityHash.
    entity->Hash = SHA1Base64Digest(entity->EntityID);
    list->Items.push_back(std::move(entity));
  }
  // An empty answer throws before FEntities is set, so nothing is cached and the next call asks
  // again.
  if (list->Items.empty()) throw EErecruitAPI("No entities were returned from the server for this user.");
  FEntities = std::move(list);
  return FEntities.get();
}

TerecruitUserConnection* TerecruitUserAccess::GetConnection(TerecruitUserEntity* Entity) {
  // Created on first use and owned by the entity, so later calls for the same entity get the same
  // connection.
  if (!Entity->Connection) Entity->Connection = std::make_unique<TerecruitUserConnection>(this, Entity->EntityID);
  return Entity->Connection.get();
}

void TerecruitExportSession::UploadBatch(const std::string& BatchXML) {
  // A boundary of the same form as the service has always been sent, new for every batch.
  http::MultipartForm form("---------");
  form.AddField("CreatedByID", UserID());
  form.AddField("EntityID", EntityID());
  form.AddField("BatchXML", BatchXML);
  http::MultipartForm::Built built = form.Build();
  http::Request request = UserAccess()->CreateHTTP(UserAccess()->Services->ImportURL);
  // Goes through the access's CreateHTTP, so the upload carries the session cookies.
  http::Response reply = http::Post(request, built.Body, built.ContentType);
  std::unique_ptr<TElement> root = ReadReply(reply);
  std::string message;
  if (CheckErrorResponse(root.get(), message)) throw EErecruitAPI(message);
  // Only an answer of the service says the batch went in; a page that came with status 200
  // (a sign-in portal, a proxy's notice) does not.
  if (!root || (root->Name != "MessageResponse" && root->Name != "ListResponse"))
    RaiseParseFailure(UnexpectedReplyMessage(reply.Status, reply.StatusLine, reply.Body));
}

// ---- Caches -------------------------------------------------------------------------------------

TerecruitServices* GetErecruitServices(const std::string& BaseURL) {
  TConnectionCacheLock lock;
  // The key uses BaseURL as given, while the constructor trims it, so " x" and "x" get separate
  // services objects.
  const std::string key = MakeCacheKey2("erecruit", BaseURL);
  if (auto* found = dynamic_cast<TerecruitServices*>(lock->Find(key))) return found;
  // A bad URL throws EUser from the constructor, and nothing is cached.
  auto services = std::make_unique<TerecruitServices>(BaseURL);
  TerecruitServices* result = services.get();
  lock->Add(key, std::move(services));
  return result;
}

TerecruitUserConnection* OpenErecruitUserConnection(TerecruitConfiguration* Configuration) {
  const std::string hash = Configuration->EntityHash->Value;
  // An empty hash fails before any network request is made.
  if (hash.empty()) throw ETovaConnector("Entity not specified");
  TerecruitServices* services = GetErecruitServices(Configuration->BaseURL->Value);
  TerecruitUserAccess* access =
      services->GetInternalEntityIDList()->GetUserAccess(Configuration->U->Value, Configuration->P->Password);
  // An entity whose hash no longer appears among the user's entities ends in "Entity no longer
  // available".
  for (auto& entity : access->GetEntities()->Items)
    if (entity->Hash == hash) return access->GetConnection(entity.get());
  throw ETovaConnector("Entity no longer available");
}

std::unique_ptr<TerecruitExportSession> CreateErecruitExportSession(TerecruitConfiguration* Configuration) {
  return std::make_unique<TerecruitExportSession>(OpenErecruitUserConnection(Configuration));
}
