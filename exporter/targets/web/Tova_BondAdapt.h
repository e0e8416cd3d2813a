#pragma once
// Bond Adapt: the target's settings, the endpoint's normal form, and the connection to the
// integration web service (version check, the HashCode login, the per-call record limit), with
// the readers of the service's result documents and the target's log.
//
// Connections are process-wide, one per API version, endpoint and Adapt domain; a connection is
// stored only once its version check succeeded. The HashCode is rebuilt from the connection's
// salt and key byte at every login and is never stored, logged or saved; the password appears
// in no message and no log.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class IBOExecutor;
class TElement;
class TkvrHTTPRIO;
class TLogWriter;
class TConnectorPasswordProperty;

// ---- Settings ---------------------------------------------------------------------------------

class TBondAdaptWebServiceConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TBondAdaptWebServiceConfiguration)
  void Assign(const TPersistent* Source) override;
  // Never without a remembered password; with it, reusable, and complete when AdaptDomain, URL
  // and U are all set.
  bool IsComplete(bool Relaxed) const override;

  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* URL = nullptr;
  TPersistentStringProperty* AdaptDomain = nullptr;
  // "11" or "11.6.4"; none counts as "11".
  TPersistentStringEnumProperty* APIVersion = nullptr;

protected:
  void CreateProperties() override;
};

class TBondAdaptExportConfiguration : public TBondAdaptWebServiceConfiguration {
public:
  VELMORA_NEW_INSTANCE(TBondAdaptExportConfiguration)
  void Assign(const TPersistent* Source) override;

  // "Add", "Update" or "Skip"; none is allowed.
  TPersistentStringEnumProperty* DuplicateActionContacts = nullptr;
  TPersistentStringEnumProperty* DuplicateActionCompanies = nullptr;

protected:
  void CreateProperties() override;
};

// The target's string enumerations; compared by identity.
extern TStringEnum* seBondAdapt11;
extern TStringEnum* seBondAdapt1164;
extern TStringEnum* seBondAdaptSkip;
extern TStringEnum* seBondAdaptAdd;
extern TStringEnum* seBondAdaptUpdate;
void RegisterBondAdaptEnums();

// ---- The endpoint -----------------------------------------------------------------------------

// The endpoint as the service is reached: "http://" before a text without scheme (a typed
// "https://" is kept), "bowebservice/" at the end dropped, and the service's document added to
// the two known folders. ETovaConnector "Invalid URL: " CR LF "(" + the text + ")" when it is
// no address.
std::string NormalizeBondAdaptURL(const std::string& URL);

// ---- Result documents ---------------------------------------------------------------------------

struct TBondResultNode {
  bool Failed = false;
  std::string Message;
  int Index = 0;
};
using TBondResultList = std::vector<TBondResultNode>;

// The VELMORA element of Adapt / Integration / Velmora, taken out of its document.
std::unique_ptr<TElement> ReadBondAdaptReply(const std::string& Reply);
// One node per RESULT of RESULTS, in order.
void ReadBondAdaptResults(TElement* Velmora, TBondResultList& List);
// "Error: " + the message of the first failed node.
void RaiseFirstBondAdaptError(const TBondResultList& List);
// Exactly Expected nodes carrying the indexes 1 to Expected; sorts the list by index.
void CheckBondAdaptResultIndexes(TBondResultList& List, int Expected);

// ---- The connection ---------------------------------------------------------------------------

class TBondAdaptConnection : public TObject {
public:
  TBondAdaptConnection(std::string URL, bool Is1164, std::string AdaptDomain);
  ~TBondAdaptConnection() override;
  TBondAdaptConnection(const TBondAdaptConnection&) = delete;
  TBondAdaptConnection& operator=(const TBondAdaptConnection&) = delete;

  // Client, proxy and executor when missing, then getVersion.
  void Connect();
  void ApplyProxy();
  // A different value (exact comparison) is stored and asks for a new login.
  void SetUserName(const std::string& Value);
  void SetPassword(const std::string& Value);
  // Rebuilds the HashCode; logs in unless already logged in with these credentials.
  void Authenticate();
  IBOExecutor& Executor();

  const std::string& URL() const { return FURL; }
  const std::string& AdaptDomain() const { return FAdaptDomain; }
  bool Is1164() const { return FIs1164; }
  const std::string& UserName() const { return FUserName; }
  bool Authenticated() const { return FAuthenticated; }
  const std::string& ServiceVersion() const { return FServiceVersion; }
  const std::string& HashCode() const { return FHashCode; }
  int MaxRecordsPerCall() const { return FMaxRecordsPerCall; }
  TkvrHTTPRIO* Client() const { return FClient.get(); }

  // Drawn once, when the connection is made.
  int KeyByte = 1;
  std::string Salt;
  TLogWriter* Log = nullptr;  // shared

private:
  friend std::string BuildBondAdaptHashCode(const TBondAdaptConnection& Connection);

  std::unique_ptr<TkvrHTTPRIO> FClient;
  std::shared_ptr<IBOExecutor> FExecutor;
  std::string FURL;
  bool FIs1164;
  std::string FAdaptDomain;
  std::string FUserName;
  std::string FPassword;
  bool FAuthenticated = false;
  std::string FServiceVersion;
  int FMaxRecordsPerCall = 0;
  std::string FHashCode;
};

// The connection of the endpoint as typed, the domain and the version: made and checked on
// first use, then reused without a check. A failed check keeps nothing.
TBondAdaptConnection* GetBondAdaptConnection(const std::string& URL, const std::string& AdaptDomain, bool Is1164);

// Upper-case hex of the salt (11 characters), the key byte, SHA-1 of salt and password, and the
// user name with the key byte added to each character: 64 + 2 x the name's length digits.
std::string BuildBondAdaptHashCode(const TBondAdaptConnection& Connection);
// A new "Authentication" element holding "HashCode" with the connection's HashCode.
std::unique_ptr<TElement> BuildBondAdaptAuthentication(const TBondAdaptConnection& Connection);

// Where key bytes and salts come from: a whole number from 0 to Below - 1. Tests fix it; none
// restores the system's random source.
using TBondAdaptRandomSource = std::function<int(int Below)>;
void SetBondAdaptRandomSource(TBondAdaptRandomSource Source);

// The target's log, "XELT_BondAdapt.log" while its debug key is on; made on first use.
TLogWriter* GetBondAdaptLogWriter();

// The declaration every message of ours starts with.
inline constexpr const char* BondAdaptXMLDeclaration = "<?xml version='1.0' encoding='utf-8'?>";
