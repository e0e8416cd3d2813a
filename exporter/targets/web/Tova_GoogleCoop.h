#pragma once
// Google Co-op: the target's settings and its connection to the account's custom search
// engines.
//
// The service has no programming interface for signing in, listing or creating engines, so the
// connection drives its web pages like a browser (one cookie jar per connection, redirects
// followed) and reads what it needs out of the HTML by fixed text markers; only the annotation
// upload is the service's JSON batch interface. Connections are process-wide, one per user name
// and password, signed in when made; a failed sign-in keeps nothing.
//
// The sign-in is a GET that carries the password in its query, as the service asks; it goes to
// the accounts address, which must be https, and neither that address nor the password appears
// in a message. Links handed over by pages are followed only when they keep to https once the
// session is on https.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"
#include "platform/http.h"

class TConnectorPasswordProperty;

inline constexpr int32_t GoogleCoopTargetID = 64;

// The advanced keys of the service's addresses.
inline constexpr const char* kGoogleCoopAccountsAddressKey = "GoogleCoop.Accounts.URL";
inline constexpr const char* kGoogleCoopServiceAddressKey = "GoogleCoop.Service.URL";
inline constexpr const char* kGoogleCoopMailDomainKey = "Gmail.MailDomain";  // the Gmail target's key, shared
inline constexpr const char* kGoogleCoopTermsAddressKey = "GoogleCoop.Terms.URL";

inline constexpr const char* kGoogleCoopLoginFailed = "Could not log in to Google Co-op";
inline constexpr const char* kGoogleCoopErrorPrefix = "Google Co-op error: ";
inline constexpr const char* kGoogleCoopUnrecognized = "Unrecognized response";
inline constexpr const char* kGoogleCoopCouldNotCreate = "Could not create new engine";
inline constexpr const char* kGoogleCoopDefaultDescription = "Created using Velmora Exporter";
inline constexpr const char* kGoogleCoopUserAgent = "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)";
// Sites per annotation POST.
inline constexpr int kGoogleCoopBatchSize = 20;

// ---- Settings ---------------------------------------------------------------------------------

class TGoogleCoopExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TGoogleCoopExportConfiguration)
  // The three properties and the two unstored texts from another Google Co-op configuration;
  // else the base copy. IsComplete keeps the base answer: every export shows the wizard.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* EngineName = nullptr;
  // For an engine still to be made; not stored.
  std::string Description;
  std::string Keywords;

protected:
  void CreateProperties() override;
};

// ---- The connection ---------------------------------------------------------------------------

class TGoogleCoopEngineInfo : public TPersistent {
public:
  std::string Name;
  std::string ControlPanelURL;
  std::string HomepageURL;
};

// Form encoding of a text for one segment of a URL path: letters, digits, "-", ".", "_", "~" and
// "@" stay, every other byte becomes "%" and two upper-case hexadecimal digits.
std::string EncodeURLPathSegment(const std::string& Text);
// A JSON string literal of the text, quotes included: '"', '\' and bytes below 32 escaped.
std::string GoogleCoopJSONString(const std::string& Text);
// The compact JSON body of one annotation POST, in UTF-8: the sites in the order given.
std::string GoogleCoopAnnotationBody(const std::string& Creator, const std::string& Label,
                                     const std::vector<std::string>& Sites);
// The href of the last tag before the first Marker of Text, its references resolved; raises
// the unrecognized-response error when the marker is missing.
std::string GoogleCoopHrefBefore(const std::string& Text, const std::string& Marker);

class TGoogleCoopConnection : public TObject {
public:
  // Signs in; raises "Could not log in to Google Co-op" when the service refuses, and the
  // transport's failure as ETovaConnector.
  TGoogleCoopConnection(const std::string& AUserName, const std::string& APassword);
  ~TGoogleCoopConnection() override;

  // Signs in and reloads Engines; whether the sign-in succeeded.
  bool SignIn();
  int EngineCount() const { return static_cast<int>(Engines.size()); }
  TGoogleCoopEngineInfo* GetEngine(int Index) const { return Engines[Index].get(); }
  std::string GetEngineName(int Index) const { return Engines[Index]->Name; }
  // The first engine of that name, letter case ignored; null when none.
  TGoogleCoopEngineInfo* FindEngine(const std::string& Name) const;
  // Fills the service's two create forms, then signs in again to reload Engines.
  void CreateEngine(const std::string& Name, const std::string& FirstSite, const std::string& AKeywords,
                    const std::string& ADescription);
  // Adds the sites to the engine, made first (with the first site) when it is missing. After
  // each step the service took (the engine made, each POST answered in JSON), OnSent gets the
  // positions in Sites of the sites that step carried; a POST answered otherwise raises
  // "Google Co-op error: Unexpected response from the server (HTTP status ...)".
  using TSentHandler = std::function<void(const std::vector<size_t>& Positions)>;
  void UploadAnnotations(const std::string& EngineName, const std::vector<std::string>& Sites,
                         const TSentHandler& OnSent = {});

  // The addresses the connection uses, from the advanced keys when it was made.
  const std::string& AccountsAddress() const { return FAccountsAddress; }
  const std::string& ServiceAddress() const { return FServiceAddress; }

  std::string UserName;
  std::string Password;
  std::vector<std::unique_ptr<TGoogleCoopEngineInfo>> Engines;
  // For an engine the exporter may have to make.
  std::string Description;
  std::string Keywords;

private:
  http::Request NewRequest(const std::string& Url) const;
  // The body of a 2xx answer; a failed transfer raises ETovaConnector with the client's text.
  std::string Fetch(const std::string& Url);
  std::string PostBody(const std::string& Url, const std::string& Body, const std::string& ContentType);
  http::Response PostReply(const std::string& Url, const std::string& Body, const std::string& ContentType);
  // A link of a page made absolute: the service address before one without a scheme.
  std::string AbsoluteLink(const std::string& Href) const;
  // The same, for a link the session follows: raises the unrecognized-response error when it
  // leaves http and https or moves from https to http.
  std::string ServiceLink(const std::string& Href) const;
  void ParseEngines(const std::string& Section);
  [[noreturn]] void RaiseTransfer(const http::Response& Reply) const;

  std::shared_ptr<http::CookieJar> FCookies;
  std::string FAccountsAddress;
  std::string FServiceAddress;
  std::string FMailDomain;
  std::string FReferer;  // the sites page during an upload
};

// The connection of the account from the process-wide cache, made (and signed in) on first use.
TGoogleCoopConnection* GetGoogleCoopConnection(const std::string& UserName, const std::string& Password);
// The cached connection, null when none.
TGoogleCoopConnection* FindGoogleCoopConnection(const std::string& UserName, const std::string& Password);
