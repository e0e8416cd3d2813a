/*
 * Implements the Google contacts connection declared in the header: sign-in with a possible
 * captcha round, the groups and contacts feeds, and the process-wide cache. The constructor reads
 * both service addresses and raises unless each is https. Login dispatches on State to SignIn. A
 * successful SignIn stores the token and FeedUser, which every feed request then uses through
 * SetFeedHeaders. GetGroups loads the group list lazily. CreateGroup and CreateContact post Atom
 * entries through PostEntry and accept only a reply that is an "entry".
 * GetGoogleContactsConnection builds and signs in a connection under the cache lock, so each key
 * is made once.
 */
#include "exporter/targets/web/Tova_Gmail.h"

#include <cctype>
#include <charconv>
#include <map>

#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"

namespace gmailconnection {

const char* const kLoginPath = "/accounts/ClientLogin";
// A captcha reply gives a relative "CaptchaUrl"; it is joined to the accounts address behind this
// prefix.
const char* const kCaptchaPathPrefix = "/accounts/";
const char* const kSystemGroupPrefix = "System Group:";
const char* const kLoginFailure = "Error connecting to Google: ";

// The name=value lines of a sign-in reply: the value of the first line of that name (names
// compared without regard to case), empty when none.
std::string ReplyValue(const std::string& Body, const std::string& Name) {
  // The loop runs while at <= size so that a last line without a newline is still read. For
  // example, with Body "SID=x\nAuth=abc" and Name "auth", the second line yields "abc".
  std::size_t at = 0;
  while (at <= Body.size()) {
    std::size_t end = Body.find('\n', at);
    if (end == std::string::npos) end = Body.size();
    std::string line = Body.substr(at, end - at);
    // A trailing CR is dropped so CRLF replies match as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t eq = line.find('=');
    // Only the first '=' splits the line, so a value may itself contain '='.
    if (eq != std::string::npos && SameText(line.substr(0, eq), Name)) return line.substr(eq + 1);
    at = end + 1;
  }
  return std::string();
}

// The address of the advanced key without a closing "/"; raises when it is not set or not
// https, as the password or the token goes to it.
std::string SecureAddress(const char* Key) {
  std::string address = RequireVendorAddress(Key);
  if (!StartsWithText("https://", address, false))
    throw ETovaConnector("The address of the service must begin with https://: correct the advanced setting \"" +
                         std::string(Key) + "\".");
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// The account as the user part of a feed path: the at sign as "%40", and every other byte that
// a path cannot hold as it is (a blank the user typed, say) escaped the same way, so that the
// address stays valid.
std::string FeedUserOf(const std::string& Account) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Account) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' || c == '!' || c == '\'' ||
        c == '=' || c == ',' || c == ';' || c == '$' || c == '*' || c == '(' || c == ')')
      out += static_cast<char>(c);
    else
      out += std::string("%") + hex[c >> 4] + hex[c & 15];
  }
  return out;
}

// Marked noreturn so that callers such as PostEntry and SignIn may end on this call without
// returning a value.
[[noreturn]] void RaiseTransfer(const http::Response& Reply) { throw ETovaConnector(Reply.ErrorText); }

// The new entry of a creation answered 201.
std::unique_ptr<TElement> ReadCreatedEntry(const http::Response& Reply) {
  std::unique_ptr<TElement> root;
  std::string problem;
  // A parse failure is kept rather than propagated, so the raised message carries the status, the
  // body and the parser's reason together.
  try {
    root = ParseXMLString(Reply.Body, 0);
  } catch (const EXML& e) {
    problem = e.Message;
  }
  // A creation is answered with the new entry; anything else tells nothing of it.
  if (!root || root->Name != "entry")
    throw ETovaConnector(UnexpectedReplyMessage(Reply.Status, Reply.StatusLine, Reply.Body, problem));
  return root;
}

}  // namespace gmailconnection

// ---- Settings ---------------------------------------------------------------------------------

void TGoogleContactsExportConfiguration::CreateProperties() {
  // The base properties are created first, then Groups.
  TGoogleContactsConfiguration::CreateProperties();
  CreateProperty(Groups, "Groups");
}

void TGoogleContactsExportConfiguration::Assign(const TPersistent* Source) {
  // Groups is copied only from another export configuration; the login settings are copied by the
  // base in every case.
  if (auto* other = dynamic_cast<const TGoogleContactsExportConfiguration*>(Source)) Groups->Assign(other->Groups);
  TGoogleContactsConfiguration::Assign(Source);
}

// ---- Sign-in ----------------------------------------------------------------------------------

std::string GoogleLoginErrorText(const std::string& ErrorValue) {
  static const std::map<std::string, std::string> texts = {
      {"BadAuthentication", "Invalid username or password."},
      {"NotVerified",
       "Email address is not verified. The user will need to access their Google account directly to resolve the "
       "issue before logging in using a non-Google application."},
      {"TermsNotAgreed",
       "The user has not agreed to terms. The user will need to access their Google account directly to resolve the "
       "issue before logging in using a non-Google application."},
      {"AccountDeleted", "The user account has been deleted."},
      {"AccountDisabled", "The user account has been disabled."},
      {"ServiceDisabled", "The user's access to the this service has been disabled."},
      {"ServiceUnavailable", "The service is not available; try again later."},
  };
  auto found = texts.find(ErrorValue);
  // An unknown code is returned as it stands, so "Foo" is reported as "Error connecting to Google:
  // Foo".
  return found == texts.end() ? ErrorValue : found->second;
}

TGoogleContactsAPIConnection::TGoogleContactsAPIConnection() {
  // Either address being unset or not https raises here, so no connection exists with such
  // addresses.
  FAccountsAddress = gmailconnection::SecureAddress(GmailAccountsAddressKey);
  FDataAddress = gmailconnection::SecureAddress(GmailDataAddressKey);
  // Certificates are checked on both clients, whatever proxy the feeds take.
  std::string server, port;
  // Only the feed client gets the debug proxy. The host is always taken. The port is taken only
  // when the whole trimmed text is a positive number: " 8080" gives 8080, while "80x" or "0" leave
  // the port unchanged.
  if (AdvGmailDebugProxy(server, port)) {
    FeedClient.Proxy.Host = server;
    int number = 0;
    const std::string text = Trim(port);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size() && number > 0) FeedClient.Proxy.Port = number;
  }
}

TGoogleContactsAPIConnection::~TGoogleContactsAPIConnection() = default;

std::string TGoogleContactsAPIConnection::LoginBody(bool WithCaptcha) const {
  std::string body = "accountType=GOOGLE&Email=" + URLEncode(AccountName) + "&Passwd=" + URLEncode(AccountPassword) +
                     "&service=cp" + "&source=" + URLEncode(gmail::kLoginSource);
  // The captcha fields are added only on the retry that answers a challenge.
  if (WithCaptcha) body += "&logintoken=" + URLEncode(CaptchaToken) + "&logincaptcha=" + URLEncode(CaptchaAnswer);
  return body;
}

void TGoogleContactsAPIConnection::Login() {
  // In the signed-in state nothing is sent.
  if (State == gcsSignedOut)
    SignIn(false);
  else if (State == gcsCaptchaRequired)
    SignIn(true);
}

void TGoogleContactsAPIConnection::SignIn(bool WithCaptcha) {
  // A copy is taken, so the per-request address never changes the stored client settings.
  http::Request request = LoginClient;
  request.Url = FAccountsAddress + gmailconnection::kLoginPath;
  // The body goes out as built: its values are encoded once, above.
  const http::Response reply = http::Post(request, LoginBody(WithCaptcha), "application/x-www-form-urlencoded");
  if (reply.Ok()) {
    // A 2xx reply without an "Auth" line raises. On success the captcha data is cleared and
    // FeedUser is derived, so feed paths hold the account only after a successful sign-in.
    AuthToken = gmailconnection::ReplyValue(reply.Body, "Auth");
    if (AuthToken.empty()) throw ETovaConnector("Error connecting to Google:  invalid response");
    State = gcsSignedIn;
    CaptchaToken.clear();
    CaptchaURL.clear();
    FeedUser = gmailconnection::FeedUserOf(AccountName);
    return;
  }
  // A 403 with Error=CaptchaRequired returns normally in the captcha state. Its URL is built as
  // accounts address + "/accounts/" + CaptchaUrl. Any other 403 raises with the mapped text, and
  // every other failure raises the transfer error.
  if (reply.Code == http::Error::HttpStatus && reply.Status == 403) {
    const std::string error = gmailconnection::ReplyValue(reply.Body, "Error");
    if (error == "CaptchaRequired") {
      State = gcsCaptchaRequired;
      CaptchaToken = gmailconnection::ReplyValue(reply.Body, "CaptchaToken");
      CaptchaURL = FAccountsAddress + gmailconnection::kCaptchaPathPrefix +
                   gmailconnection::ReplyValue(reply.Body, "CaptchaUrl");
      return;
    }
    throw ETovaConnector(gmailconnection::kLoginFailure + GoogleLoginErrorText(error));
  }
  gmailconnection::RaiseTransfer(reply);
}

// ---- Feeds ------------------------------------------------------------------------------------

std::string TGoogleContactsAPIConnection::GroupsFeedURL() const {
  return FDataAddress + "/m8/feeds/groups/" + FeedUser + "/full";
}

std::string TGoogleContactsAPIConnection::ContactsFeedURL() const {
  return FDataAddress + "/m8/feeds/contacts/" + FeedUser + "/full";
}

// Called before each feed request so that the current AuthToken is the one sent.
void TGoogleContactsAPIConnection::SetFeedHeaders() {
  FeedClient.SetHeader("Content-Type", "application/atom+xml");
  FeedClient.SetHeader("GData-Version", "2");
  FeedClient.SetHeader("Authorization", "GoogleLogin auth=" + AuthToken);
}

std::unique_ptr<TGoogleContactsGroup> ReadGoogleContactsGroup(TElement& Entry) {
  std::string id, title;
  if (!Entry.TryGetChildText("id", id) || !Entry.TryGetChildText("title", title)) return nullptr;
  auto group = std::make_unique<TGoogleContactsGroup>();
  group->Id = id;
  group->Title = title;
  if (Entry.HasChild("gContact:systemGroup")) {
    group->IsSystem = true;
    // This is a prefix test: "System Group: My Contacts" becomes "My Contacts" after the trim.
    if (group->Title.rfind(gmailconnection::kSystemGroupPrefix, 0) == 0)
      group->Title = group->Title.substr(std::string(gmailconnection::kSystemGroupPrefix).size());
    group->Title = Trim(group->Title);
  }
  return group;
}

void TGoogleContactsAPIConnection::LoadGroups() {
  // The list is emptied and the flag reset first, so a failed load leaves an empty, unloaded list
  // that GetGroups retries on its next call.
  Groups.clear();
  GroupsLoaded = false;
  SetFeedHeaders();
  http::Request request = FeedClient;
  request.Url = GroupsFeedURL();
  const http::Response reply = http::Get(request);
  if (!reply.Ok()) gmailconnection::RaiseTransfer(reply);
  std::unique_ptr<TElement> root = ParseXMLString(reply.Body, 0);
  for (int i = 0; i < root->ChildCount(); ++i) {
    TElement* child = root->GetChild(i);
    if (child->Name != "entry") continue;
    // Entries lacking an id or a title are skipped.
    if (auto group = ReadGoogleContactsGroup(*child)) Groups.push_back(std::move(group));
  }
  GroupsLoaded = true;
}

const TGoogleContactsGroupList& TGoogleContactsAPIConnection::GetGroups() {
  if (!GroupsLoaded) LoadGroups();
  return Groups;
}

void TGoogleContactsAPIConnection::RefreshGroups() {
  GroupsLoaded = false;
  LoadGroups();
}

bool TGoogleContactsAPIConnection::GroupExists(const std::string& Id) {
  for (const auto& group : GetGroups())
    if (group->Id == Id) return true;
  return false;
}

std::string TGoogleContactsAPIConnection::GroupEntryText(const std::string& Name) {
  // The name is trimmed and XML-escaped before it is placed in the title.
  return std::string("<entry xmlns=\"") + gmail::kAtomNamespace + "\" xmlns:gd=\"" + gmail::kGDataNamespace +
         "\"> <category scheme=\"" + gmail::kGDataNamespace + gmail::kKindSuffix + "\"  term=\"" +
         gmail::kContactsNamespace + gmail::kGroupTermSuffix + "\"/> <title type=\"text\">" +
         EncodeXMLText(Trim(Name)) + "</title></entry>";
}

http::Response TGoogleContactsAPIConnection::PostEntry(const std::string& URL, const std::string& EntryText) {
  SetFeedHeaders();
  http::Request request = FeedClient;
  request.Url = URL;
  // The entry goes out byte for byte, behind the declaration that names its encoding.
  http::Response reply = http::PostXml(request, EntryText, "application/atom+xml");
  // Only 201 counts as created.
  if (reply.Status == 201 && reply.Ok()) return reply;
  // Another 2xx created nothing: the page that came with it says why.
  if (reply.Ok()) throw ETovaConnector(UnexpectedReplyMessage(reply.Status, reply.StatusLine, reply.Body));
  gmailconnection::RaiseTransfer(reply);
}

TGoogleContactsGroup* TGoogleContactsAPIConnection::CreateGroup(const std::string& Name) {
  const std::string name = Trim(Name);
  if (name.empty()) throw ETovaConnector("Group name cannot be blank.");
  // GetGroups loads the list if needed. Names are compared without case against the loaded titles,
  // which for system groups are already stripped of their prefix.
  for (const auto& group : GetGroups())
    if (SameText(group->Title, name)) throw ETovaConnector("Group \"" + name + "\" already exists.");
  std::unique_ptr<TElement> root = gmailconnection::ReadCreatedEntry(PostEntry(GroupsFeedURL(), GroupEntryText(name)));
  std::unique_ptr<TGoogleContactsGroup> group = ReadGoogleContactsGroup(*root);
  // The list is left unchanged when the answered entry lacks its id or title.
  if (!group) return nullptr;
  Groups.push_back(std::move(group));
  return Groups.back().get();
}

std::string TGoogleContactsAPIConnection::CreateContact(const std::string& EntryText) {
  std::unique_ptr<TElement> root = gmailconnection::ReadCreatedEntry(PostEntry(ContactsFeedURL(), EntryText));
  return root->GetChildText("id");
}

// ---- The cache --------------------------------------------------------------------------------

TGoogleContactsAPIConnection* GetGoogleContactsConnection(const std::string& EMail, const std::string& Password) {
  // The key combines the target name, the e-mail and the password.
  const std::string key = MakeCacheKey3("Gmail", EMail, Password);
  // Held until a new connection is stored, its sign-in included.
  TConnectionCacheLock lock;
  if (auto* found = dynamic_cast<TGoogleContactsAPIConnection*>(lock->Find(key))) return found;
  auto connection = std::make_unique<TGoogleContactsAPIConnection>();
  connection->AccountName = EMail;
  connection->AccountPassword = Password;
  // When Login raises, nothing is stored. A captcha challenge returns normally, so that connection
  // is cached in its waiting state.
  connection->Login();
  TGoogleContactsAPIConnection* result = connection.get();
  lock->Replace(key, std::move(connection));
  return result;
}
