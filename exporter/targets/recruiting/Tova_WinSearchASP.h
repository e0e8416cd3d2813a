#pragma once
// WinSearch ASP: the settings of the hosted WinSearch import and its logged-in connection to
// the vendor's file-import service.
//
// The service is SOAP in document style with two operations: Ping, and SubmitFile, which takes
// a batch description and the batch's bytes (base64 in the message) and answers "OK" (in any
// letter case) when it took the batch, else a message. Every call signs in at the HTTP layer
// with the account's user name, which goes with the domain "WINSEARCHASP\" unless it names one.
//
// Connections are process-wide, one per user name (letter case ignored) and password (exact),
// created and pinged on first use and kept until the program ends; a failed one keeps nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

class TConnectorPasswordProperty;

inline constexpr int32_t WinSearchASPTargetID = 62;
// The host of the vendor's hosted endpoint ("https://" + host + ":83/FileImportService.asmx"
// when no override is set) and the service's namespace, which also begins every SOAP action.
// Neither is certain: their defaults lie under ".invalid", so an export without them fails
// with a connection error that names the host.
inline constexpr const char* WinSearchASPServiceHostKey = "WinSearchASP.Service.Host";
inline constexpr const char* WinSearchASPServiceNamespaceKey = "WinSearchASP.Service.Namespace";
// The batch name when the settings give no description.
inline constexpr const char* WinSearchASPDefaultBatchDescription = "Velmora Import";

// ---- Settings ---------------------------------------------------------------------------------

class TWinSearchASPExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TWinSearchASPExportConfiguration)
  // U, the password with its remember flag and BatchDescription from another configuration of
  // this class; else the base copy.
  void Assign(const TPersistent* Source) override;
  // Only for reuse with a remembered password: an export always runs the wizard.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* BatchDescription = nullptr;

protected:
  void CreateProperties() override;
};

// ---- The service ------------------------------------------------------------------------------

namespace winsearchasp {

// The service interface, bound to its endpoint by address.
class FileImportServiceSoap {
public:
  FileImportServiceSoap(TkvrHTTPRIO& RIO, std::string Namespace);

  void Ping();
  // The text of the result element exactly as sent.
  std::string SubmitFile(const std::string& fileDescription, const std::string& inputFile);

  const std::string& Namespace() const { return FNamespace; }

private:
  std::string FNamespace;
  TkvrHTTPRIO& FRIO;
};

}  // namespace winsearchasp

// ---- The connection ---------------------------------------------------------------------------

class TWinSearchASPConnection : public TObject {
public:
  // Binds the service to GetWinSearchASPServiceURL with the account and pings it; any failure
  // propagates.
  TWinSearchASPConnection(const std::string& User, const std::string& Password);
  ~TWinSearchASPConnection() override;
  TWinSearchASPConnection(const TWinSearchASPConnection&) = delete;
  TWinSearchASPConnection& operator=(const TWinSearchASPConnection&) = delete;

  // SubmitFile with the first 32 characters of Name and the bytes of Text as they are; raises
  // "Winsearch ASP error:  " + the reply when the reply, upper-cased, is not "OK".
  void SubmitBatch(const std::string& Name, const std::string& Text);

  // A batch is sent once its text grows beyond this many characters.
  int32_t MaxBatchBytes = 524288;
  // The largest single post the connection makes: twice MaxBatchBytes. The HTTP layer posts any
  // size in one request, so this only bounds what the exporter hands over.
  int32_t MaxSinglePostBytes = 2 * 524288;

  const std::string& ServiceURL() const { return FRIO.URL; }
  const std::string& HTTPUserName() const { return FRIO.UserName; }
  TkvrHTTPRIO& RIO() { return FRIO; }
  winsearchasp::FileImportServiceSoap& Service() { return *FService; }

private:
  TkvrHTTPRIO FRIO;
  std::unique_ptr<winsearchasp::FileImportServiceSoap> FService;
};

// The HTTP user name of an account: User when it holds a backslash, else "WINSEARCHASP\" + User.
std::string WinSearchASPHTTPUserName(const std::string& User);

// The advanced setting "WinSearchASP.Overrides.URL", trimmed; when empty, the vendor's hosted
// endpoint. An address that is not https is refused (ETovaConnector): the account's password
// goes with every request.
std::string GetWinSearchASPServiceURL();
// The service's namespace from its setting (the default when none is stored).
std::string GetWinSearchASPServiceNamespace();

// The connection of the account from the process-wide cache; a new one is kept only when its
// creation (and its Ping) succeeds.
TWinSearchASPConnection* GetWinSearchASPConnection(const std::string& User, const std::string& Password);
