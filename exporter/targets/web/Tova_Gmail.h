#pragma once
// Gmail: the target's settings and its connection to Google's contacts service.
//
// The connection signs in with ClientLogin (which may answer with a captcha challenge that the
// wizard page shows and answers), then reads and creates contact groups and posts contact
// entries as Atom documents to the account's feeds, protocol version 2. The sign-in goes to the
// accounts address, the feeds to the data address; both are advanced settings and must be
// https, as the password and the sign-in token travel on them.
//
// Connections are process-wide, one per e-mail and password (compared exactly), kept until the
// program ends. A cached connection is handed out whatever its state: one still waiting for a
// captcha stays so until the page answers it. The password, the token and the captcha answer
// are never written into a message.

#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/Tova_LoginConfig.h"
#include "platform/classes.h"
#include "platform/http.h"

class TConnectorPasswordProperty;
class TElement;

inline constexpr int32_t GmailTargetID = 76;
// The advanced keys of the service addresses (vendor-address keys).
inline constexpr const char* GmailAccountsAddressKey = "Gmail.Accounts.URL";
inline constexpr const char* GmailDataAddressKey = "Gmail.Data.URL";
// The domain appended to a user name without an at sign.
inline constexpr const char* GmailMailDomainKey = "Gmail.MailDomain";
// The Google Accounts sign-in page the wizard page links to.
inline constexpr const char* GmailAccountsPageKey = "Gmail.AccountsPage.URL";

// The namespaces of the entries and the values built on them.
namespace gmail {
inline constexpr const char* kAtomNamespace = "http://www.w3.org/2005/Atom";
inline constexpr const char* kGDataNamespace = "http://schemas.google.com/g/2005";
inline constexpr const char* kContactsNamespace = "http://schemas.google.com/contact/2008";
inline constexpr const char* kKindSuffix = "#kind";
inline constexpr const char* kGroupTermSuffix = "#group";
inline constexpr const char* kContactTermSuffix = "#contact";
inline constexpr const char* kLoginSource = "Velmora-XELT-1.24";
}  // namespace gmail

// ---- Settings ---------------------------------------------------------------------------------

class TGoogleContactsConfiguration : public TUserLoginConfigurationOf<TGoogleContactsConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TGoogleContactsConfiguration)
};

class TGoogleContactsExportConfiguration : public TGoogleContactsConfiguration {
public:
  VELMORA_NEW_INSTANCE(TGoogleContactsExportConfiguration)
  void Assign(const TPersistent* Source) override;

  // The ids of the groups every exported contact joins.
  TPersistentStringListProperty* Groups = nullptr;

protected:
  void CreateProperties() override;
};

// ---- Groups and the connection ------------------------------------------------------------------

class TGoogleContactsGroup : public TObject {
public:
  std::string Title;
  std::string Id;
  bool IsSystem = false;
};

using TGoogleContactsGroupList = std::vector<std::unique_ptr<TGoogleContactsGroup>>;

enum TGoogleContactsState { gcsSignedOut = 0, gcsCaptchaRequired = 1, gcsSignedIn = 2 };

class TGoogleContactsAPIConnection : public TObject {
public:
  TGoogleContactsAPIConnection();
  ~TGoogleContactsAPIConnection() override;
  TGoogleContactsAPIConnection(const TGoogleContactsAPIConnection&) = delete;
  TGoogleContactsAPIConnection& operator=(const TGoogleContactsAPIConnection&) = delete;

  // Signed out: signs in; waiting for a captcha: signs in with the token and CaptchaAnswer;
  // signed in: nothing.
  void Login();
  bool IsSignedIn() const { return State == gcsSignedIn; }
  bool NeedsCaptcha() const { return State == gcsCaptchaRequired; }

  // Loaded from the service when not loaded yet.
  const TGoogleContactsGroupList& GetGroups();
  void RefreshGroups();
  // Exactly that id (case-sensitive), the list loaded when needed.
  bool GroupExists(const std::string& Id);
  // The new group, appended to the list; null when the entry answered lacks its id or title. A
  // reply that is no entry raises ETovaConnector with its status and the start of its text.
  TGoogleContactsGroup* CreateGroup(const std::string& Name);
  // Posts one complete Atom entry; the new entry's id. A reply that is no entry raises
  // ETovaConnector with its status and the start of its text.
  std::string CreateContact(const std::string& EntryText);

  // The one-line form body of the sign-in, each value encoded once.
  std::string LoginBody(bool WithCaptcha) const;
  // The entry posted to create a group of that (trimmed) name.
  static std::string GroupEntryText(const std::string& Name);
  std::string GroupsFeedURL() const;
  std::string ContactsFeedURL() const;
  // Content type, "GData-Version" and "Authorization" on FeedClient, each set or replaced.
  void SetFeedHeaders();

  std::string AccountName;
  std::string AccountPassword;
  // The account in the feed paths: its at sign as "%40" (other bytes a path cannot hold escaped).
  std::string FeedUser;
  std::string AuthToken;
  std::string CaptchaToken;
  std::string CaptchaURL;
  std::string CaptchaAnswer;
  int State = gcsSignedOut;
  // The settings of the two clients: the sign-in client never takes a proxy of ours; the feed
  // client takes the debug proxy when it is set. The address is filled per request.
  http::Request LoginClient;
  http::Request FeedClient;
  TGoogleContactsGroupList Groups;
  bool GroupsLoaded = false;

private:
  void SignIn(bool WithCaptcha);
  void LoadGroups();
  // The reply of a post answered 201; another 2xx raises ETovaConnector with its status and the
  // start of its text, a failed transfer the client's failure.
  http::Response PostEntry(const std::string& URL, const std::string& EntryText);
  std::string FAccountsAddress;
  std::string FDataAddress;
};

// The text of the "Error" value of a refused sign-in.
std::string GoogleLoginErrorText(const std::string& ErrorValue);
// A group from an "entry" element; null when it lacks its id or title.
std::unique_ptr<TGoogleContactsGroup> ReadGoogleContactsGroup(TElement& Entry);

// The connection for the pair from the process-wide cache; a new one signs in and is kept
// only when that raised nothing (a captcha challenge keeps it, waiting for the answer).
TGoogleContactsAPIConnection* GetGoogleContactsConnection(const std::string& EMail, const std::string& Password);
