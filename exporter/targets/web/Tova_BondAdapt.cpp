/*
 * Keeps the Bond Adapt target's settings, puts a typed endpoint into the service's normal form,
 * and holds one process-wide connection per API version, normalized endpoint and Adapt domain.
 * GetBondAdaptConnection normalizes the address, finds or makes the connection and calls
 * getVersion before storing it. Authenticate then rebuilds the HashCode from the connection's
 * salt, key byte, password and user name, and logs in through the executor. The login reply is
 * read by ReadBondAdaptReply and ReadBondAdaptResults, and its MAXRECORDPERCALL sets the per-call
 * limit. Key bytes and salts come from a shared random source that tests may replace.
 */
#include "exporter/targets/web/Tova_BondAdapt.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

#include "components/base/codecs/zanHash.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/BondAdaptExecutor.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/http.h"

namespace bondadapt_connection {

// Raised by both result readers when the reply lacks the INTEGRATION/VELMORA or RESULTS/RESULT
// elements they look for.
const char* const kUnrecognized = "Error: Unrecognized response from Bond Adapt";

// Only the low byte is printed, as two upper-case digits, so a sum past 255 wraps: 0x41 + 0xC8 =
// 0x109 gives "09".
std::string Hex2(unsigned Value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", Value & 0xFFu);
  return text;
}

struct TRandomState {
  std::mutex Lock;
  TBondAdaptRandomSource Source;
};

TRandomState& RandomState() {
  static TRandomState state;
  return state;
}

// Returns 0 to Below - 1. A source set by SetBondAdaptRandomSource takes precedence over the
// device, and the lock covers both, so concurrent callers draw one at a time.
int DrawBelow(int Below) {
  TRandomState& state = RandomState();
  std::lock_guard<std::mutex> g(state.Lock);
  if (state.Source) return state.Source(Below);
  static std::random_device device;
  return std::uniform_int_distribution<int>(0, Below - 1)(device);
}

// The parts of an address as the service's URI parser gives them.
struct TBondURI {
  std::string Protocol, Host, Port, Path, Document, Params;
};

bool SplitBondURI(const std::string& Text, TBondURI& URI) {
  const std::size_t scheme = Text.find("://");
  // A text that begins with "://" has an empty scheme and is refused, just as a text with no
  // scheme at all.
  if (scheme == std::string::npos || scheme == 0) return false;
  URI.Protocol = Text.substr(0, scheme);
  std::string rest = Text.substr(scheme + 3);
  // The fragment goes; the parameters are kept.
  if (std::size_t hash = rest.find('#'); hash != std::string::npos) rest.erase(hash);
  std::size_t authorityEnd = rest.find_first_of("/?");
  std::string authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string::npos ? std::string() : rest.substr(authorityEnd);
  // User information is dropped.
  if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // The port must be 1 to 5 digits, so "h:" and "h:80a" are refused; the last colon is used.
  if (std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
    URI.Port = authority.substr(colon + 1);
    authority.erase(colon);
    if (URI.Port.empty() || URI.Port.size() > 5 ||
        !std::all_of(URI.Port.begin(), URI.Port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
  }
  URI.Host = authority;
  if (URI.Host.empty() || URI.Host.find_first_of(" \t/\\") != std::string::npos) return false;
  if (std::size_t question = rest.find('?'); question != std::string::npos) {
    URI.Params = rest.substr(question + 1);
    rest.erase(question);
  }
  const std::size_t lastSlash = rest.rfind('/');
  // Once the parameters are cut off, the rest either begins with "/" or is empty, so this branch
  // is reached only for an address with no path at all.
  if (lastSlash == std::string::npos) {
    URI.Path = "/";
    URI.Document = rest;
  } else {
    URI.Path = rest.substr(0, lastSlash + 1);
    URI.Document = rest.substr(lastSlash + 1);
  }
  return true;
}

// Connections by key, for the life of the process.
struct TConnectionList {
  std::mutex Lock;
  std::map<std::string, std::unique_ptr<TBondAdaptConnection>> Items;
};

TConnectionList& Connections() {
  static TConnectionList list;
  return list;
}

}  // namespace bondadapt_connection

// ---- Settings ---------------------------------------------------------------------------------

TStringEnum* seBondAdapt11 = nullptr;
TStringEnum* seBondAdapt1164 = nullptr;
TStringEnum* seBondAdaptSkip = nullptr;
TStringEnum* seBondAdaptAdd = nullptr;
TStringEnum* seBondAdaptUpdate = nullptr;

void RegisterBondAdaptEnums() {
  GetStringEnum(seBondAdapt11, "11");
  GetStringEnum(seBondAdapt1164, "11.6.4");
  GetStringEnum(seBondAdaptSkip, "Skip");
  GetStringEnum(seBondAdaptAdd, "Add");
  GetStringEnum(seBondAdaptUpdate, "Update");
}

void TBondAdaptWebServiceConfiguration::CreateProperties() {
  // Registered again whenever settings are made: a test may have freed the register.
  RegisterBondAdaptEnums();
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(URL, "URL");
  CreateProperty(AdaptDomain, "AdaptDomain");
  CreateProperty(APIVersion, "APIVersion");
}

void TBondAdaptWebServiceConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TBondAdaptWebServiceConfiguration*>(Source)) {
    U->Value = other->U->Value;
    P->Assign(other->P);
    URL->Value = other->URL->Value;
    AdaptDomain->Value = other->AdaptDomain->Value;
    APIVersion->Value = other->APIVersion->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TBondAdaptWebServiceConfiguration::IsComplete(bool Relaxed) const {
  if (!P->Remember) return false;
  if (Relaxed) return true;
  return !AdaptDomain->Value.empty() && !URL->Value.empty() && !U->Value.empty();
}

void TBondAdaptExportConfiguration::CreateProperties() {
  TBondAdaptWebServiceConfiguration::CreateProperties();
  CreateProperty(DuplicateActionContacts, "DuplicateActionContacts");
  CreateProperty(DuplicateActionCompanies, "DuplicateActionCompanies");
}

// The duplicate actions are copied first. The base Assign then copies the shared settings, because
// the source is also a web-service configuration. A plain web-service source leaves the duplicate
// actions as they were.
void TBondAdaptExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TBondAdaptExportConfiguration*>(Source)) {
    DuplicateActionContacts->Value = other->DuplicateActionContacts->Value;
    DuplicateActionCompanies->Value = other->DuplicateActionCompanies->Value;
  }
  TBondAdaptWebServiceConfiguration::Assign(Source);
}

// ---- The endpoint -----------------------------------------------------------------------------

std::string NormalizeBondAdaptURL(const std::string& Typed) {
  std::string url = Trim(Typed);
  // A typed https address stays https; anything else without a scheme is plain http.
  if (!StartsWithText("http://", url, false) && !StartsWithText("https://", url, false)) url = "http://" + url;
  if (EndsWithText("bowebservice/", url, false)) url.erase(url.size() - 13);
  bondadapt_connection::TBondURI uri;
  if (!bondadapt_connection::SplitBondURI(url, uri)) throw ETovaConnector("Invalid URL: \r\n(" + Typed + ")");
  if (uri.Path == "/WebApp/" && uri.Document.empty())
    uri.Document = "bowebservice";
  else if (uri.Path == "/" && uri.Document.empty())
    uri.Document = "WebApp/bowebservice";
  else if (uri.Document == "WebApp")
    uri.Document = "WebApp/bowebservice";
  std::string out = uri.Protocol + "://" + uri.Host;
  if (!uri.Port.empty()) out += ":" + uri.Port;
  out += uri.Path + uri.Document;
  if (!uri.Params.empty()) out += "?" + uri.Params;
  return out;
}

// ---- Result documents ---------------------------------------------------------------------------

std::unique_ptr<TElement> ReadBondAdaptReply(const std::string& Reply) {
  // Names are upper-cased and namespaces dropped, so the lookups below use upper-case names only.
  // Detach lets the VELMORA element outlive the root, which is freed on return.
  std::unique_ptr<TElement> root = ParseXMLString(Reply, xoUpperCaseNames | xoDropNamespace);
  TElement* integration = root->FindFirst("INTEGRATION");
  TElement* velmora = integration ? integration->FindFirst("VELMORA") : nullptr;
  if (!velmora) throw ETovaConnector(bondadapt_connection::kUnrecognized);
  return velmora->Detach();
}

void ReadBondAdaptResults(TElement* Velmora, TBondResultList& List) {
  TElement* results = Velmora ? Velmora->FindFirst("RESULTS") : nullptr;
  // A RESULTS element with no RESULT child is an unrecognized reply as well, so an empty list
  // never reaches the callers.
  if (!results || !results->HasChild("RESULT")) throw ETovaConnector(bondadapt_connection::kUnrecognized);
  for (int i = 0; i < results->ChildCount(); ++i) {
    TElement* result = results->GetChild(i);
    if (result->Name != "RESULT") continue;
    TBondResultNode node;
    // A RESULT without STATUS has empty text and therefore counts as failed, with "Unspecified
    // error" when it has no MESSAGE either.
    node.Failed = UpperCase(result->GetChildText("STATUS")) != "OK";
    node.Message = result->GetChildText("MESSAGE");
    if (node.Failed && node.Message.empty()) node.Message = "Unspecified error";
    // The index is the first attribute's value, whatever its name. A missing or non-numeric value
    // gives 0, which CheckBondAdaptResultIndexes then refuses.
    node.Index = result->Attributes.Count() > 0 ? StrToIntDef(Trim(result->Attributes.ValueFromIndex(0)), 0) : 0;
    List.push_back(node);
  }
}

void RaiseFirstBondAdaptError(const TBondResultList& List) {
  for (const TBondResultNode& node : List)
    if (node.Failed) throw ETovaConnector("Error: " + node.Message);
}

// With Expected 3, the indexes 2, 1, 3 sort to 1, 2, 3 and pass. The indexes 1, 1, 3 fail at
// position 2 with "Expected occurrence index of 2, got 1".
void CheckBondAdaptResultIndexes(TBondResultList& List, int Expected) {
  if (static_cast<int>(List.size()) < Expected)
    throw ETovaConnector("Error: Incomplete response:  not enough result nodes");
  if (static_cast<int>(List.size()) > Expected) throw ETovaConnector("Error: Invalid response:  too many result nodes");
  std::stable_sort(List.begin(), List.end(),
                   [](const TBondResultNode& a, const TBondResultNode& b) { return a.Index < b.Index; });
  for (int position = 1; position <= Expected; ++position)
    if (List[position - 1].Index != position)
      throw ETovaConnector("Error: Invalid response from server:\r\nExpected occurrence index of " +
                           std::to_string(position) + ", got " + std::to_string(List[position - 1].Index));
}

// ---- The connection ---------------------------------------------------------------------------

TBondAdaptConnection::TBondAdaptConnection(std::string URL, bool Is1164, std::string AdaptDomain)
    : FURL(std::move(URL)), FIs1164(Is1164), FAdaptDomain(std::move(AdaptDomain)) {}

TBondAdaptConnection::~TBondAdaptConnection() = default;

void TBondAdaptConnection::ApplyProxy() {
  // The shared proxy whole, its login included, as every web target uses it.
  ApplyProxySettings(FClient->Proxy);
}

// The client and executor are made once and then reused, but the proxy is applied again on every
// call, so changed proxy settings take effect on a reconnect. A failing getVersion is reported
// with a fixed message, and the exception's own text is not kept.
void TBondAdaptConnection::Connect() {
  if (!FClient) FClient = std::make_unique<TkvrHTTPRIO>();
  ApplyProxy();
  if (!FExecutor) FExecutor = CreateBondAdaptExecutor(FIs1164, FURL, FClient.get());
  if (Log) Log->Log("Connecting to " + FURL);
  try {
    FServiceVersion = FExecutor->getVersion();
  } catch (const std::exception&) {
    throw ETovaConnector(
        "Error:  Could not connect to Bond Adapt.\r\n(Call to getVersion failed).\r\n\r\nMake sure the URL is correct "
        "and try again.");
  }
  if (Log) Log->Log("getVersion = " + FServiceVersion);
}

void TBondAdaptConnection::SetUserName(const std::string& Value) {
  if (Value == FUserName) return;
  FUserName = Value;
  FAuthenticated = false;
}

void TBondAdaptConnection::SetPassword(const std::string& Value) {
  if (Value == FPassword) return;
  FPassword = Value;
  FAuthenticated = false;
}

// Connects on first use, so a connection made outside GetBondAdaptConnection still works.
IBOExecutor& TBondAdaptConnection::Executor() {
  if (!FExecutor) Connect();
  return *FExecutor;
}

// The HashCode is rebuilt before the early return, so it follows the current salt, key byte and
// credentials even when no new login is needed.
void TBondAdaptConnection::Authenticate() {
  FHashCode = BuildBondAdaptHashCode(*this);
  if (FAuthenticated) return;
  // Reset before the call, so after a failed login the limit reads 1 and FAuthenticated stays
  // false.
  FMaxRecordsPerCall = 1;
  TElement adapt("Adapt");
  adapt.AddElement("Integration")->AddElement("Velmora")->AppendChild(BuildBondAdaptAuthentication(*this));
  const std::string message = BondAdaptXMLDeclaration + adapt.GetXML(false);
  const std::string reply = Executor().executeBOMessage("US_Velmora_XELT_UserAuth", FAdaptDomain, message);
  std::unique_ptr<TElement> velmora = ReadBondAdaptReply(reply);
  TBondResultList results;
  ReadBondAdaptResults(velmora.get(), results);
  RaiseFirstBondAdaptError(results);
  TElement* limit = velmora->FindPath("CONFIGURATION;MAXRECORDPERCALL");
  if (limit) {
    // "25" gives 25, an empty or non-numeric value gives 1, and "-5" is raised to 0, which the log
    // reports as unlimited.
    FMaxRecordsPerCall = StrToIntDef(Trim(limit->Text), 1);
    if (FMaxRecordsPerCall < 0) FMaxRecordsPerCall = 0;
  }
  if (Log) {
    const std::string value = FMaxRecordsPerCall == 0 ? std::string("unlimited") : std::to_string(FMaxRecordsPerCall);
    Log->Log(std::string("MaxRecordsPerCall: ") + (limit ? "" : "not specified; defaulting to ") + value);
  }
  FAuthenticated = true;
}

// The lock is held across Connect, so concurrent first callers for any key wait. When Connect
// throws, the new connection is freed by its unique_ptr and nothing is stored.
TBondAdaptConnection* GetBondAdaptConnection(const std::string& URL, const std::string& AdaptDomain, bool Is1164) {
  const std::string normalized = NormalizeBondAdaptURL(URL);
  const std::string key = MakeCacheKey3(Is1164 ? "1164" : "11", normalized, AdaptDomain);
  bondadapt_connection::TConnectionList& list = bondadapt_connection::Connections();
  std::lock_guard<std::mutex> g(list.Lock);
  auto found = list.Items.find(key);
  if (found != list.Items.end()) return found->second.get();
  auto connection = std::make_unique<TBondAdaptConnection>(normalized, Is1164, AdaptDomain);
  connection->Log = GetBondAdaptLogWriter();
  // The key byte lies from 1 to 127, and each of the 11 salt characters lies from 32 to 126.
  connection->KeyByte = 1 + bondadapt_connection::DrawBelow(127);
  for (int i = 0; i < 11; ++i) connection->Salt += static_cast<char>(32 + bondadapt_connection::DrawBelow(95));
  connection->Connect();
  TBondAdaptConnection* result = connection.get();
  list.Items.emplace(key, std::move(connection));
  return result;
}

// The salt is cut or padded with blanks to exactly 11 characters. With key byte 0x10, the user
// name "ab" ends the code with "7172", since 0x61 + 0x10 = 0x71 and 0x62 + 0x10 = 0x72.
std::string BuildBondAdaptHashCode(const TBondAdaptConnection& Connection) {
  std::string salt = Connection.Salt.substr(0, 11);
  salt.resize(11, ' ');
  const unsigned key = static_cast<unsigned>(Connection.KeyByte) & 0xFFu;
  std::string out;
  for (char c : salt) out += bondadapt_connection::Hex2(static_cast<unsigned char>(c));
  out += bondadapt_connection::Hex2(key);
  out += SHA1HexOfText(salt + Connection.FPassword);
  for (char c : Connection.FUserName) out += bondadapt_connection::Hex2(static_cast<unsigned char>(c) + key);
  return out;
}

std::unique_ptr<TElement> BuildBondAdaptAuthentication(const TBondAdaptConnection& Connection) {
  auto element = std::make_unique<TElement>("Authentication");
  element->AddElement("HashCode", Connection.HashCode());
  return element;
}

// Takes the same lock as DrawBelow, so a draw in progress finishes with the old source.
void SetBondAdaptRandomSource(TBondAdaptRandomSource Source) {
  bondadapt_connection::TRandomState& state = bondadapt_connection::RandomState();
  std::lock_guard<std::mutex> g(state.Lock);
  state.Source = std::move(Source);
}

TLogWriter* GetBondAdaptLogWriter() {
  // The static is made once per process, so the debug keys are read only at the first call and
  // later changes to them have no effect.
  static TLogWriter* writer = [] {
    const bool on = AdvBondAdaptDebugLogging();
    return GetConnectorEnvironment().CreateLogWriter("XELT_BondAdapt", on, on && AdvBondAdaptDebugLoggingCumulative());
  }();
  return writer;
}
