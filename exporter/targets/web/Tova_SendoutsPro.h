#pragma once
// Sendouts Pro: the target's settings and its connection to the Sendouts SOAP service.
//
// The calls go through the SOAP client, but every envelope is written here: the client's
// request hook swaps the client's own request for the hand-built text just before it is sent,
// and the client reads the answer. The login always sends the password hash, never the
// password. The connection is one per process; it reads the service's address and namespace
// from their advanced keys at every call, so a changed key takes effect at once.

#include <memory>
#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TkvrHTTPRIO;
class TConnectorPasswordProperty;
class TStream;

inline constexpr int32_t SendoutsProTargetID = 37;
// The advanced keys of the service's base address (the service is "/Velmora.asmx" under it)
// and of its namespace, which also prefixes every SOAP action.
inline constexpr const char* SendoutsServiceURLKey = "Sendouts.Service.URL";
inline constexpr const char* SendoutsServiceNamespaceKey = "Sendouts.Service.Namespace";

// ---- Settings ---------------------------------------------------------------------------------

// Members of the duplicate-checking sets and the duplicate actions; compared by identity.
extern TStringEnum* seSendoutsFirstName;
extern TStringEnum* seSendoutsLastName;
extern TStringEnum* seSendoutsEmail;
extern TStringEnum* seSendoutsNew;
extern TStringEnum* seSendoutsAppend;
extern TStringEnum* seSendoutsSkip;
void RegisterSendoutsEnums();

class TSendoutsProExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TSendoutsProExportConfiguration)
  // The same with and without ForReuse: a remembered password, a user name and a client id,
  // and either a remembered description or none at all.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* ClientID = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* RecordType = nullptr;  // "CN" candidates, "HM" hiring managers
  TPersistentStringProperty* BatchDescription = nullptr;
  TPersistentBooleanProperty* RememberBatchDescription = nullptr;
  TPersistentStringEnumProperty* CODupAction = nullptr;
  TPersistentStringEnumProperty* CNDupAction = nullptr;
  TPersistentStringEnumProperty* HMDupAction = nullptr;
  TPersistentStringEnumSetProperty* HMDupChecking = nullptr;
  TPersistentStringEnumSetProperty* CNDupChecking = nullptr;
  TPersistentStringProperty* COTemplateName = nullptr;
  TPersistentStringProperty* HMTemplateName = nullptr;
  TPersistentStringProperty* CNTemplateName = nullptr;

protected:
  void CreateProperties() override;
};

// ---- The service ------------------------------------------------------------------------------

// The password hash the service checks: SHA-1 in Base64 of the client id and user name joined
// and upper-cased (ASCII letters only), followed by SHA-1 in Base64 of the password. 28
// characters.
std::string SendoutsPasswordHash(const std::string& ClientID, const std::string& UserName,
                                 const std::string& Password);

// The two hand-built envelopes, without declaration or line breaks; every value escaped.
std::string SendoutsCredentialsEnvelope(const std::string& ServiceNamespace, const std::string& ClientName,
                                        const std::string& UserName, const std::string& PasswordHash);
std::string SendoutsImportEnvelope(const std::string& ServiceNamespace, const std::string& Document);

namespace Sendouts {

// The vendor's port type. Texts are the program's single-byte texts.
class VelmoraSoap {
public:
  virtual ~VelmoraSoap() = default;
  virtual bool CheckCredentialsHash(const std::string& ClientName, const std::string& UserName,
                                    const std::string& PasswordHash) = 0;
  virtual bool CheckCredentials(const std::string& ClientName, const std::string& UserName,
                                const std::string& Password) = 0;
  // ImportXmlResult; ErrorMsg gets the service's text.
  virtual bool ImportXml(const std::string& sXML, std::string& ErrorMsg) = 0;
};

// The port type bound to the client (which must outlive it); the calls go to the client's URL
// with its SOAP action prefix.
std::unique_ptr<VelmoraSoap> GetVelmoraSoap(TkvrHTTPRIO& RIO, const std::string& ServiceNamespace);

}  // namespace Sendouts

class TSendoutsSoapConnection : public TObject {
public:
  TSendoutsSoapConnection();
  ~TSendoutsSoapConnection() override;
  TSendoutsSoapConnection(const TSendoutsSoapConnection&) = delete;
  TSendoutsSoapConnection& operator=(const TSendoutsSoapConnection&) = delete;

  // Builds the credentials envelope and asks CheckCredentialsHash.
  bool CheckLogin(const std::string& ClientID, const std::string& UserName, const std::string& Password);
  // Builds the import envelope around the document and calls ImportXml; on a refusal
  // ErrorText is the service's ErrorMsg.
  bool ImportXml(const std::string& Document, std::string& ErrorText);

  TkvrHTTPRIO& Client() { return *FRIO; }
  // The last envelopes built.
  std::string CredentialsRequest;
  std::string ImportRequest;
  bool UseHash = true;

private:
  // Points the client and the port type at the address and namespace the keys now hold.
  void Bind();
  void RequestStream(const std::string& MethodName, TStream& Request);

  std::unique_ptr<TkvrHTTPRIO> FRIO;
  std::unique_ptr<Sendouts::VelmoraSoap> FService;
  std::string FNamespace;
};

// The process's connection, made on first use.
TSendoutsSoapConnection& GetSendoutsConnection();

// Raises ETovaConnector with the login error when the service answers false.
void CheckSendoutsLogin(const std::string& ClientID, const std::string& UserName, const std::string& Password);

inline constexpr const char* SendoutsLoginError =
    "Error logging into Sendouts.\rPlease check to make sure your Client ID, Username, and Password are correct.";
