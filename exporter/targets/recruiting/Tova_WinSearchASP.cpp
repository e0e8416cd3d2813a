/*
 * Builds and sends the SOAP calls of the WinSearch ASP file-import service and keeps one
 * connection per account. Settings come from the persistent properties, and the endpoint comes
 * from an advanced override or from the vendor address settings. A TWinSearchASPConnection sets
 * its credentials and URL on its HTTP caller, wraps the caller in a FileImportServiceSoap and
 * pings at once. SubmitBatch then posts each batch and turns any reply other than "OK" into an
 * ETovaConnector. GetWinSearchASPConnection hands out cached connections under a key built from
 * the user name and the password.
 */
#include "exporter/targets/recruiting/Tova_WinSearchASP.h"

#include "components/base/codecs/zanEncoding.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"

namespace winsearchasp {

namespace {

constexpr std::size_t kBatchNameLength = 32;
const char* const kServicePath = ":83/FileImportService.asmx";
const char* const kDomainPrefix = "WINSEARCHASP\\";

// The value of the key, or its registered default when nothing is stored (or no store answers).
std::string SettingOrDefault(const char* Key) {
  std::string value;
  // A stored value wins; otherwise the registered vendor key matched by SameText gives its
  // default; an unknown key yields empty text.
  if (AdvVendorAddress(Key, value)) return value;
  for (const TVendorAddressKey& address : VendorAddressKeys())
    if (SameText(address.Key, Key)) return address.Default;
  return std::string();
}

}  // namespace

FileImportServiceSoap::FileImportServiceSoap(TkvrHTTPRIO& RIO, std::string Namespace)
    : FNamespace(std::move(Namespace)), FRIO(RIO) {
  FRIO.Service = "FileImportService";
  FRIO.Port = "FileImportServiceSoap";
  FRIO.SoapActionPrefix = FNamespace;
}

void FileImportServiceSoap::Ping() {
  // Ping's reply is never read; the call only reaches the service with the account's credentials.
  FRIO.Execute("Ping", SoapEnvelope("<Ping xmlns=\"" + EncodeXMLText(FNamespace) + "\"/>"));
}

std::string FileImportServiceSoap::SubmitFile(const std::string& fileDescription, const std::string& inputFile) {
  // The description is XML-escaped and the batch base64-encoded, so markup characters and raw
  // bytes survive the envelope.
  const std::string body = "<SubmitFile xmlns=\"" + EncodeXMLText(FNamespace) + "\"><fileDescription>" +
                           EncodeXMLText(fileDescription) + "</fileDescription><inputFile>" +
                           Base64EncodeBuffer(inputFile.data(), inputFile.size()) + "</inputFile></SubmitFile>";
  const std::string answer = FRIO.Execute("SubmitFile", SoapEnvelope(body));
  // Read as it was sent: the reply is compared and shown unchanged.
  std::unique_ptr<TElement> root = ParseXMLString(answer, xoUpperCaseNames | xoDropNamespace | xoKeepContent);
  // Each step is null-guarded: a reply missing the body, response or result element returns empty
  // text, which SubmitBatch rejects because "" is not "OK".
  TElement* replyBody = SoapReplyBody(*root);
  TElement* response = replyBody ? replyBody->FindFirst("SUBMITFILERESPONSE") : nullptr;
  TElement* result = response ? response->FindFirst("SUBMITFILERESULT") : nullptr;
  return result ? result->Text : std::string();
}

}  // namespace winsearchasp

// ---- Settings ---------------------------------------------------------------------------------

void TWinSearchASPExportConfiguration::CreateProperties() {
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(BatchDescription, "BatchDescription");
}

void TWinSearchASPExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TWinSearchASPExportConfiguration*>(Source)) {
    U->Value = other->U->Value;
    // Assign on the password property rather than a plain value copy, so the remember flag goes
    // along too.
    P->Assign(other->P);
    BatchDescription->Value = other->BatchDescription->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// A fresh export always gets false here and runs the wizard.
bool TWinSearchASPExportConfiguration::IsComplete(bool ForReuse) const { return ForReuse && P->Remember; }

// ---- The connection ---------------------------------------------------------------------------

std::string WinSearchASPHTTPUserName(const std::string& User) {
  // "CORP\bob" stays as it is; "bob" becomes "WINSEARCHASP\bob".
  return User.find('\\') != std::string::npos ? User : winsearchasp::kDomainPrefix + User;
}

std::string GetWinSearchASPServiceURL() {
  std::string url;
  AdvWinSearchASPOverridesURL(url);
  url = Trim(url);
  if (url.empty()) return "https://" + winsearchasp::SettingOrDefault(WinSearchASPServiceHostKey) + winsearchasp::kServicePath;
  // The address itself is not shown: it may carry a user name and password of its own.
  if (!StartsWithText("https://", url, false))
    throw ETovaConnector(
        "The WinSearch ASP address in the advanced setting \"WinSearchASP.Overrides.URL\" does not begin with "
        "\"https://\": the account's password is never sent over plain http.");
  return url;
}

std::string GetWinSearchASPServiceNamespace() { return winsearchasp::SettingOrDefault(WinSearchASPServiceNamespaceKey); }

TWinSearchASPConnection::TWinSearchASPConnection(const std::string& User, const std::string& Password) {
  // Recomputed from the field's current value, e.g. 524288 gives 1048576.
  MaxSinglePostBytes = 2 * MaxBatchBytes;
  FRIO.UserName = WinSearchASPHTTPUserName(User);
  FRIO.Password = Password;
  FRIO.URL = GetWinSearchASPServiceURL();
  // Credentials and URL are set before the service is built; a throwing Ping leaves the
  // constructor, so nothing gets cached.
  FService = std::make_unique<winsearchasp::FileImportServiceSoap>(FRIO, GetWinSearchASPServiceNamespace());
  FService->Ping();
}

TWinSearchASPConnection::~TWinSearchASPConnection() = default;

void TWinSearchASPConnection::SubmitBatch(const std::string& Name, const std::string& Text) {
  // A 40-character name is cut to its first 32; shorter names pass unchanged.
  const std::string reply = FService->SubmitFile(Name.substr(0, winsearchasp::kBatchNameLength), Text);
  // "ok" or "Ok" passes; an empty reply fails with an empty message.
  if (UpperCase(reply) != "OK") throw ETovaConnector("Winsearch ASP error:  " + reply);
}

TWinSearchASPConnection* GetWinSearchASPConnection(const std::string& User, const std::string& Password) {
  // The user name without regard to letter case, the password exactly.
  const std::string key = MakeCacheKey3("WinSearchASP", UpperCase(User), Password);
  // The lock is held through construction and Ping until the new connection is stored.
  TConnectionCacheLock lock;
  if (auto* found = dynamic_cast<TWinSearchASPConnection*>(lock->Find(key))) return found;
  auto connection = std::make_unique<TWinSearchASPConnection>(User, Password);
  TWinSearchASPConnection* result = connection.get();
  // Reached only after construction and Ping succeeded.
  lock->Replace(key, std::move(connection));
  return result;
}
