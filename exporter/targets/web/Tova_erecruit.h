#pragma once
// erecruit: the target's settings and the four calls of the service's REST interface (the
// internal entity ids, authenticate, the user's entities, the import), with the objects that
// carry one login from the wizard page to the export.
//
// Everything is kept for the life of the process, down one chain from the connector
// environment's cache: the services of a Base URL, its id list, one access per user name and
// password, the access's entities, one connection per entity. Each object is stored only once
// its constructor succeeded, so a failed login caches nothing.
//
// Each login has its own cookie jar; every later call of that login carries its cookies. The
// password goes out only in the authenticate form; it never appears in a message or a log.

#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/http.h"

class TElement;

// Failures the service reports, and replies that are not what the calls expect.
VELMORA_EXCEPTION(EErecruitAPI, EUser);

// ---- Settings ---------------------------------------------------------------------------------

class TerecruitConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TerecruitConfiguration)
  // The four properties from another erecruit configuration; else the base copy.
  void Assign(const TPersistent* Source) override;
  // A remembered password suffices; reuse is always allowed.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* BaseURL = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* EntityHash = nullptr;

protected:
  void CreateProperties() override;
};

class TerecruitExportConfiguration : public TerecruitConfiguration {
public:
  VELMORA_NEW_INSTANCE(TerecruitExportConfiguration)
};

// The advanced key of the vendor's own address, whose authenticate page the login names as
// its Referer.
inline constexpr const char* kErecruitVendorAddressKey = "erecruit.Service.URL";

// The message of a service error code and its text part.
std::string FormatErecruitError(const std::string& Code, const std::string& Text);

// ---- Reading replies ----------------------------------------------------------------------------

// The parsed body, null when it is not XML.
std::unique_ptr<TElement> ParseErecruitReply(const std::string& Body);
// Raises EErecruitAPI "Could not parse response." when Element is missing or otherwise named.
void CheckElementName(const TElement* Element, const std::string& Name);
// The first child of exactly that name, checked as CheckElementName does.
TElement* RequireChild(const TElement* Element, const std::string& Name);
// When Root is an "ErrorResponse": true, with the formatted message of its Data/Message.
bool CheckErrorResponse(const TElement* Root, std::string& Message);

// ---- Services and session -------------------------------------------------------------------------

class TerecruitServices;
class TerecruitInternalEntityIDList;
class TerecruitUserAccess;
class TerecruitUserConnection;

struct TAuthStatus {
  bool Succeeded = false;
  std::string ErrorMessage;
  std::string UserID;
  std::shared_ptr<http::CookieJar> Cookies;  // the login's jar, handed to the access
};

class TerecruitServices : public TObject {
public:
  // Raises EUser for a Base URL that is blank, has no http:// or https:// scheme (exact case)
  // or names no host.
  explicit TerecruitServices(const std::string& BaseURL);
  ~TerecruitServices() override;
  TerecruitServices(const TerecruitServices&) = delete;
  TerecruitServices& operator=(const TerecruitServices&) = delete;

  // Made on first use, which fetches the ids; a failed fetch keeps nothing.
  TerecruitInternalEntityIDList* GetInternalEntityIDList();
  // A request on one of the service's addresses: HTTP/1.1, the shared proxy, the user agent.
  http::Request CreateHTTP(const std::string& Url) const;
  TAuthStatus Authenticate(const std::string& UserName, const std::string& Password, const std::string& EntityID);

  bool UsesTls = false;
  std::string BaseURL;  // scheme, host and path, ending in "/"
  std::string ServicesRoot;
  std::string InternalEntityIDsURL;
  std::string AuthenticateURL;
  std::string UserEntitiesURL;  // followed by the user id
  std::string ImportURL;

private:
  std::unique_ptr<TerecruitInternalEntityIDList> FIDList;
};

class TerecruitInternalEntityIDList : public TObject {
public:
  // Fetches the ids; an HTTP error status raises ETovaConnector asking to check the Base URL.
  explicit TerecruitInternalEntityIDList(TerecruitServices* Services);
  ~TerecruitInternalEntityIDList() override;

  // The access of the user name and password, logged in on first use.
  TerecruitUserAccess* GetUserAccess(const std::string& UserName, const std::string& Password);

  TerecruitServices* Services;  // not owned
  std::vector<std::string> IDs;

private:
  std::unique_ptr<TConnectionCache> FAccesses;
};

class TerecruitUserEntity : public TObject {
public:
  ~TerecruitUserEntity() override;

  std::string EntityID;
  std::string Name;
  std::string Hash;  // SHA1Base64Digest of the id
  std::unique_ptr<TerecruitUserConnection> Connection;
};

class TerecruitUserEntityList : public TObject {
public:
  std::vector<std::unique_ptr<TerecruitUserEntity>> Items;
};

class TerecruitUserAccess : public TObject {
public:
  // Logs in over the ids in order and keeps the first accepted login; raises EErecruitAPI with
  // the last refusal when none accepts.
  TerecruitUserAccess(TerecruitServices* Services, const std::vector<std::string>& IDs, const std::string& UserName,
                      const std::string& Password);
  ~TerecruitUserAccess() override;

  // Fetched on first use and kept.
  TerecruitUserEntityList* GetEntities();
  TerecruitUserConnection* GetConnection(TerecruitUserEntity* Entity);
  // A request on Url carrying the login's cookies.
  http::Request CreateHTTP(const std::string& Url) const;

  TerecruitServices* Services;  // not owned
  std::string UserID;
  std::shared_ptr<http::CookieJar> Cookies;

private:
  std::unique_ptr<TerecruitUserEntityList> FEntities;
};

class TerecruitUserConnection : public TObject {
public:
  TerecruitUserConnection(TerecruitUserAccess* AAccess, std::string AEntityID)
      : Access(AAccess), EntityID(std::move(AEntityID)) {}

  TerecruitUserAccess* Access;  // not owned
  std::string EntityID;
};

class TerecruitExportSession : public TObject {
public:
  explicit TerecruitExportSession(TerecruitUserConnection* AConnection) : Connection(AConnection) {}

  std::string EntityID() const { return Connection->EntityID; }
  TerecruitUserAccess* UserAccess() const { return Connection->Access; }
  std::string UserID() const { return Connection->Access->UserID; }
  // Posts one batch to the import; raises EErecruitAPI for an ErrorResponse and for any reply
  // that is not one of the service's answers (MessageResponse, ListResponse), naming its HTTP
  // status and the start of its text; ETovaConnector for a failed transfer.
  void UploadBatch(const std::string& BatchXML);

  TerecruitUserConnection* Connection;  // not owned
};

// The cached services of the Base URL exactly as entered, made on first use.
TerecruitServices* GetErecruitServices(const std::string& BaseURL);
// The connection of the configuration's login and stored entity.
TerecruitUserConnection* OpenErecruitUserConnection(TerecruitConfiguration* Configuration);
std::unique_ptr<TerecruitExportSession> CreateErecruitExportSession(TerecruitConfiguration* Configuration);
