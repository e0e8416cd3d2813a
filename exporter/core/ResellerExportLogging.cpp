/*
 * Talks to a reseller logging service over XML-RPC: it fetches the client list that a reseller key
 * unlocks, and it logs each finished export with its counts and a short fingerprint of the
 * exported names. Every call builds the service URL from a registry setting or a default host, and
 * posts through CallMethod with the shared timeouts. A fault or an exception becomes an Error flag
 * and a message with the key scrubbed out. The client chosen for each profile is kept in the
 * registry. TContactExport1 drives this: SetupResellerLogging fetches the list and turns reseller
 * mode on, and LogResellerExportIfNeeded sends the log after a run.
 */
#include "exporter/core/ResellerExportLogging.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanHash.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrXmlRpc.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTInputDelivery.h"
#include "platform/classes.h"
#include "platform/http.h"
#include "platform/registry.h"

const char* const ResellerLogServerKey = "Software\\Velmora Technologies\\Exporter";
const char* const ResellerLogServerValue = "ResellerLogServer";
const char* const DefaultResellerLogServer = "www.velmora.com";
const char* const ResellerLogPath = "/rxplog/rxplog.php";

namespace {

// These timeouts are shared by every call and changed through SetResellerLogTimeouts; being
// atomic, they can be set while another thread reads them.
std::atomic<long> ConnectTimeoutMs{DefaultResellerConnectTimeoutMs};
std::atomic<long> TotalTimeoutMs{DefaultResellerTotalTimeoutMs};

// The comment is trimmed and then cut to this many bytes before sending, and the status is cut to
// kMaxStatus without trimming.
constexpr size_t kMaxComment = 128;
constexpr size_t kMaxStatus = 16;
// The answers are a few small structs; anything far larger is no answer of this service.
constexpr std::int64_t kMaxAnswerBytes = 1024 * 1024;

// A host name or address, with an optional port: nothing that could change the path.
bool IsHostWithPort(const std::string& Host) {
  // The host is split at its first colon. For example, "a.b:80" passes, "a:8:0" fails because ':'
  // is not a port digit, and ":80" fails because the name is empty.
  const size_t colon = Host.find(':');
  const std::string name = Host.substr(0, colon);
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
      return false;
  if (colon == std::string::npos) return true;
  const std::string port = Host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  return std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Posts the call and reads the answer; raises when no answer arrives. An answer that is no
// XML-RPC answer comes back as an error result, as a fault does.
TRpcResult CallMethod(const std::string& Method, const std::vector<TRpcValue>& Params) {
  http::Request request;
  request.Url = GetResellerLogURL();
  request.ConnectTimeoutMs = ConnectTimeoutMs.load();
  request.TotalTimeoutMs = TotalTimeoutMs.load();
  // No redirect is followed, so the request can only reach the host that IsHostWithPort checked.
  request.MaxRedirects = 0;
  request.MaxBodyBytes = kMaxAnswerBytes;
  request.UserAgent = "XELT";
  return ParseRpcResponse(PostRpcCall(request, BuildRpcCall(Method, Params)), ServerOfURL(request.Url), Method);
}

TRpcValue StringParam(std::string Text) { return TRpcValue::String(Text); }
TRpcValue IntParam(int32_t Value) { return TRpcValue::Int(Value); }

// The key must not reach a message, even when a service echoes it.
std::string Scrubbed(std::string Text, const std::string& Key) {
  // A key shorter than MessageSecretMinLength is left in place. Otherwise the key is replaced both
  // as given (trimmed) and lower-cased, since the calls send it lower-cased.
  const std::string key = Trim(Key);
  if (key.size() < MessageSecretMinLength) return Text;
  for (const std::string& secret : {key, LowerCase(key)}) {
    // The search resumes 4 characters past the match, just after the inserted "****", so the
    // replacement itself is never searched again.
    for (size_t at = Text.find(secret); at != std::string::npos; at = Text.find(secret, at + 4))
      Text.replace(at, secret.size(), "****");
  }
  return Text;
}

std::string ProfileKeyPath(const std::string& ProfileName) {
  return std::string(TExportConfiguration::ExporterKey) + "\\Profiles\\" +
         TExportConfiguration::ProfileKeyName(ProfileName);
}

void AddNames(XELT::IContact& Contact, std::string& Text) {
  const std::string last = Contact.Get_LastName();
  if (!last.empty()) Text += last + "\r\n";
  const std::string company = Contact.Get_CompanyName();
  if (!company.empty()) Text += company + "\r\n";
}

}  // namespace

// The value is read from the local-machine hive. A missing, empty or unreadable setting falls back
// to the default host, but a setting that is not a host name raises instead of falling back.
std::string GetResellerLogURL() {
  std::string host;
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(ResellerLogServerKey) && reg.ValueExists(ResellerLogServerValue))
      host = Trim(reg.ReadString(ResellerLogServerValue));
  } catch (const ERegistryException&) {
    host.clear();
  }
  if (host.empty()) host = DefaultResellerLogServer;
  if (!IsHostWithPort(host)) throw ETovaConnector("The reseller logging server setting is not a host name");
  return "http://" + host + ResellerLogPath;
}

void SetResellerLogTimeouts(long ConnectMs, long TotalMs) {
  // A value of 0 or less restores the default: SetResellerLogTimeouts(0, 30000) keeps the default
  // connect timeout and sets the total timeout to 30000.
  ConnectTimeoutMs = ConnectMs > 0 ? ConnectMs : DefaultResellerConnectTimeoutMs;
  TotalTimeoutMs = TotalMs > 0 ? TotalMs : DefaultResellerTotalTimeoutMs;
}

bool RequestResellerClientList(const std::string& Key, std::string& ResellerName, TStringList& ClientIDs,
                               TStringList& ClientNames, bool& Error, std::string& ErrorMessage) {
  // This returns true only with a non-empty sorted list. False with Error false means the answer
  // had no usable list. False with Error true means a fault or an exception, with ErrorMessage
  // set.
  Error = false;
  ErrorMessage.clear();
  const std::string key = LowerCase(Trim(Key));
  // An empty key makes no call and reports no error.
  if (key.empty()) return false;
  try {
    const TRpcResult answer = CallMethod("GetResellerClientList", {StringParam(key)});
    if (answer.IsError()) {
      Error = true;
      ErrorMessage = Scrubbed(answer.ErrorText(), Key);
      return false;
    }
    const TRpcValue& result = answer.Value();
    if (result.Kind != TRpcValue::vkStruct) return false;
    const TRpcValue* count = result.Member("clientCount");
    const TRpcValue* name = result.Member("resellerName");
    const TRpcValue* list = result.Member("clientList");
    // An answer that lacks one of the three members, has a clientCount of 0 or less, or has an
    // empty reseller name is treated as having no list.
    if (!count || count->AsInteger() <= 0 || !name || name->Text.empty() || !list) return false;
    std::vector<std::pair<std::string, std::string>> pairs;  // name, id
    for (const TRpcValue& item : list->Items) {
      // Each item is "id;name", split at its first semicolon, so "17; North; Office" gives id "17"
      // and name "North; Office". Items with no semicolon, or with either side empty after
      // trimming, are skipped.
      const size_t semicolon = item.Text.find(';');
      if (semicolon == std::string::npos) continue;
      std::string id = Trim(item.Text.substr(0, semicolon));
      std::string clientName = Trim(item.Text.substr(semicolon + 1));
      if (!id.empty() && !clientName.empty()) pairs.emplace_back(std::move(clientName), std::move(id));
    }
    if (pairs.empty()) return false;
    // A stable sort: two clients of the same name both stay, each with its own id.
    TStringList order;
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const auto& a, const auto& b) { return order.CompareStrings(a.first, b.first) < 0; });
    // The outputs are cleared only after a usable answer, so any earlier return leaves the
    // caller's lists as they were.
    ClientIDs.Clear();
    ClientNames.Clear();
    for (const auto& [clientName, id] : pairs) {
      ClientNames.Add(clientName);
      ClientIDs.Add(id);
    }
    ResellerName = name->Text;
    return true;
  } catch (const Exception& e) {
    Error = true;
    ErrorMessage = Scrubbed(e.Message, Key);
    return false;
  }
}

bool SendResellerExportLog(const std::string& Key, const std::string& ClientID, const std::string& SourceName,
                           const std::string& TargetLabel, int32_t People, int32_t Companies,
                           const std::string& Fingerprint, const std::string& Comment, const std::string& Status,
                           bool& Error, std::string& ErrorMessage) {
  // This returns true only when the service reports itemsAdded above 0; Error is set only for a
  // fault or an exception.
  Error = false;
  ErrorMessage.clear();
  const std::string key = LowerCase(Trim(Key));
  const std::string client = LowerCase(Trim(ClientID));
  if (key.empty() || client.empty()) return false;
  try {
    const TRpcResult answer = CallMethod(
        "LogResellerExport",
        {StringParam(key), StringParam(client), StringParam(SourceName), StringParam(TargetLabel), IntParam(People),
         IntParam(Companies), StringParam(Fingerprint), StringParam(Trim(Comment).substr(0, kMaxComment)),
         StringParam(Status.substr(0, kMaxStatus))});
    if (answer.IsError()) {
      Error = true;
      ErrorMessage = Scrubbed(answer.ErrorText(), Key);
      return false;
    }
    if (!answer.Value().IsStruct()) return false;
    const TRpcValue* added = answer.Value().Member("itemsAdded");
    return added && added->AsInteger() > 0;
  } catch (const Exception& e) {
    Error = true;
    ErrorMessage = Scrubbed(e.Message, Key);
    return false;
  }
}

// Each top-level contact's last name and company name, each followed by CRLF when it is not empty,
// are concatenated, followed by the same for that contact's direct children; only one level of
// children is read. Upper-casing the text makes the result ignore letter case. The digest text is
// lower-cased and cut to 8 characters, and a null list hashes the empty text.
std::string ComputeExportFingerprint(XELT::IContactList* List) {
  std::string text;
  if (List) {
    for (int32_t i = 0; i < List->Get_Count(); ++i) {
      TInterfaceRef<XELT::IContact> contact = List->Item(i);
      if (!contact) continue;
      AddNames(*contact, text);
      TInterfaceRef<XELT::IContactList> children = contact->Get_ContactList();
      if (!children) continue;
      for (int32_t j = 0; j < children->Get_Count(); ++j) {
        TInterfaceRef<XELT::IContact> child = children->Item(j);
        if (child) AddNames(*child, text);
      }
    }
  }
  return LowerCase(SHA1HexOfText(UpperCase(text))).substr(0, 8);
}

// The result is empty when the profile key or the value is missing or cannot be read.
std::string ReadResellerClientID(const std::string& ProfileName) {
  try {
    TRegistry reg(KEY_READ);
    if (reg.OpenKeyReadOnly(ProfileKeyPath(ProfileName)) && reg.ValueExists("ResellerClientID"))
      return reg.ReadString("ResellerClientID");
  } catch (const ERegistryException&) {
    // An unreadable value preselects no client.
  }
  return {};
}

void WriteResellerClientID(const std::string& ProfileName, const std::string& ClientID) {
  try {
    TRegistry reg;
    if (reg.OpenKey(ProfileKeyPath(ProfileName), true)) reg.WriteString("ResellerClientID", ClientID);
  } catch (const ERegistryException&) {
    // The preselection is a convenience: failing to keep it does not fail the run.
  }
}

// ---- the reseller state of ContactExport1 -------------------------------------------------------

void TContactExport1::SetupResellerLogging(std::string_view Value) {
  // All reseller state is cleared first, so an empty value, an empty answer or a raised error all
  // leave reseller mode off.
  FResellerClientIDs->Clear();
  FResellerClientNames->Clear();
  FResellerName.clear();
  FResellerKey.clear();
  FResellerMode = false;
  const std::string value(Value);
  if (value.empty()) return;

  std::string name;
  TStringList ids, names;
  bool error = false;
  std::string message;
  const bool ok = RequestResellerClientList(value, name, ids, names, error, message);
  // A fault or exception raises ETovaConnector, while an answer with no usable list only leaves
  // reseller mode off.
  if (error) {
    std::string text = "Reseller logging error";
    if (!message.empty()) text += ": " + message;
    throw ETovaConnector(text);
  }
  if (!ok) return;
  FResellerClientIDs->Assign(&ids);
  FResellerClientNames->Assign(&names);
  FResellerName = name;
  FResellerKey = value;
  FResellerMode = true;
}

std::string TContactExport1::ComputeExportFingerprint() {
  // The object's contact list is what was exported only when the run read it; contacts that came
  // as QNXML or through the export buffer are fingerprinted as an empty text.
  if (FDelivery && !dynamic_cast<TXELTContactListInputDelivery*>(FDelivery.get())) return ::ComputeExportFingerprint(nullptr);
  return ::ComputeExportFingerprint(FContactList.Get());
}

void TContactExport1::LogResellerExportIfNeeded() {
  // Nothing is sent when reseller mode is off or when the run exported no people and no companies.
  if (!FResellerMode || (FPeopleExported <= 0 && FCompaniesExported <= 0)) return;
  std::string status;
  // A successful run sends an empty status.
  if (FErrorCode == ecExportError) status = "error";
  else if (FErrorCode == ecExportCanceled) status = "canceled";
  const std::string fingerprint = ComputeExportFingerprint();
  const std::string label = Get_ExportTargetString();
  bool error = false;
  std::string message;
  // The result and the error are ignored here, so a failed log never changes the run's outcome.
  SendResellerExportLog(FResellerKey, FResellerClientID, FSourceName, label, FPeopleExported, FCompaniesExported,
                        fingerprint, FResellerComment, status, error, message);
}
