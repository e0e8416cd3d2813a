/*
 * Talks to the PCRecruiter xmlio service. It derives the xmlio address and the uid from the user's
 * address, builds each body from a meta element and a tail, POSTs it through the shared proxy and
 * checks the RESPONSE root's code. GetPCRDatabaseList puts a process-wide list, keyed by address,
 * in front of FetchPCRDatabaseList. VerifyPCRLogin puts a list of logins that passed in front of
 * CheckPCRLogin, which checks the database name against the cached list, qualifies it with the
 * uid's suffix and sends a probe query. Each list has its own mutex, released during network
 * calls.
 */
#include "exporter/targets/web/Tova_PCRASP.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/http.h"

namespace pcrasp_service {

// Five characters long, which the +5 in ParsePCRASPURL skips; the search for it is case-sensitive.
const char* const kUidMarker = "?uid=";
// Appended to the site base once any "pcrbin" and "xmlio.exe" tail has been removed.
const char* const kXmlioPath = "/pcrbin/xmlio.exe";
// The probe finds no rows: it only proves that the login may query the database.
const char* const kProbeQuery = "SELECT TOP 1 candidate_id FROM candidates WHERE 1=0";

// The databases of each address, keyed by the address as entered (any case).
struct TDatabaseLists {
  std::mutex Lock;
  // A vector searched linearly, because keys compare with SameText; each node is owned by its
  // entry.
  std::vector<std::pair<std::string, std::unique_ptr<TDatabaseListCacheNode>>> Entries;
};

TDatabaseLists& DatabaseLists() {
  // A function-local static, made on first use with thread-safe initialisation.
  static TDatabaseLists lists;
  return lists;
}

// The logins that succeeded, each as its four values. Kept apart rather than joined into one
// text, so no choice of values can make another login look verified.
struct TVerifiedLogins {
  std::mutex Lock;
  // Compared with == on the whole array, so each value, password included, must match exactly,
  // letter case too.
  std::vector<std::array<std::string, 4>> Logins;
};

TVerifiedLogins& VerifiedLogins() {
  static TVerifiedLogins logins;
  return logins;
}

// The first index whose text equals Name ignoring case; -1 when there is none, as for an empty
// list.
int IndexOfText(const TStringList& List, const std::string& Name) {
  for (int i = 0; i < List.Count(); ++i)
    if (SameText(List.Strings(i), Name)) return i;
  return -1;
}

}  // namespace pcrasp_service

// ---- Settings ---------------------------------------------------------------------------------

void TPCRASPConfiguration::CreateProperties() {
  CreateProperty(URL, "URL");
  CreateProperty(SelectedDatabase, "SelectedDatabase");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(BatchDescription, "BatchDescription");
  CreateProperty(RememberDescription, "RememberDescription");
}

bool TPCRASPConfiguration::IsComplete(bool ForReuse) const {
  // The password must be remembered in both modes.
  if (!P->Remember) return false;
  // A description typed but not remembered makes the settings incomplete; an empty description
  // passes either way.
  if (!RememberDescription->Value && !BatchDescription->IsBlank()) return false;
  if (ForReuse) return true;
  return !URL->IsBlank() && !SelectedDatabase->IsBlank() && !U->IsBlank();
}

// ---- The address and the database names ----------------------------------------------------

bool ParsePCRASPURL(const std::string& URL, std::string& XmlioURL, std::string& UID) {
  XmlioURL.clear();
  UID.clear();
  const size_t marker = URL.find(pcrasp_service::kUidMarker);
  if (marker == std::string::npos) return false;
  // Everything after the marker, URL-decoded and trimmed, is the uid, including any later query
  // text.
  const std::string uid = Trim(URLDecode(std::string_view(URL).substr(marker + 5)));
  if (uid.empty()) return false;
  // A dot, not first, with something after it.
  const size_t dot = uid.find('.');
  // For example, "ab.cd" passes, while ".cd", "ab." and "abcd" fail.
  if (dot == std::string::npos || dot == 0 || dot + 1 >= uid.size()) return false;

  // The base is cut at the first "/pcrbin", then the listed endings are stripped in order when
  // present, so a base ending "site/xmlio.exe/" also reduces to "site".
  std::string base = Trim(std::string_view(URL).substr(0, marker));
  const size_t pcrbin = base.find("/pcrbin");
  if (pcrbin != std::string::npos) base.erase(pcrbin);
  for (const char* ending : {"/", "xmlio.exe", "/", "pcrbin", "/"}) base = RemoveSuffix(ending, base, false);
  XmlioURL = base + pcrasp_service::kXmlioPath;
  UID = uid;
  return true;
}

std::string NormalizePCRDatabaseName(const std::string& Name) {
  // For example, "Default Database" becomes "odbc"; the check is against the upper-cased name.
  return UpperCase(Name) == "DEFAULT DATABASE" ? std::string("odbc") : Name;
}

std::string QualifyPCRDatabaseName(const std::string& UID, const std::string& DatabaseName) {
  const size_t dot = UID.find('.');
  if (dot == std::string::npos) return DatabaseName;
  // With uid "ab.cd", "Main" becomes "Main.cd", while "Main.cd" is left as it is.
  const std::string suffix = UID.substr(dot);
  if (EndsWithText(suffix, DatabaseName, false)) return DatabaseName;
  return DatabaseName + suffix;
}

// ---- The request form -------------------------------------------------------------------------

std::string PCRRequestBody(const TElement& Meta, const std::string& Tail) { return Meta.GetXML(true) + Tail; }

std::string PCRDatabaseListRequest(const std::string& UID) {
  TElement meta("meta");
  // This request carries only the uid, with no user or password.
  meta.AddElement("auth")->AddElement("database", UID);
  meta.AddElement("content")->AddElement("action", "getdatabases");
  meta.AddElement("format", "PCR");
  return PCRRequestBody(meta, "<content/>");
}

std::string PCRLoginProbeRequest(const std::string& QualifiedDatabase, const std::string& UserName,
                                 const std::string& Password) {
  TElement meta("meta");
  TElement* auth = meta.AddElement("auth");
  auth->AddElement("database", QualifiedDatabase);
  auth->AddElement("user", UserName);
  auth->AddElement("pass", Password);
  meta.AddElement("content")->AddElement("action", "sqlquery");
  meta.AddElement("format", "PCR");
  TElement content("content");
  content.AddElement("query", pcrasp_service::kProbeQuery);
  // The content part is written unindented, as the tail after the indented meta.
  return PCRRequestBody(meta, content.GetXML(false));
}

void ApplyProxyToHTTPClient(http::Request& Request) { ApplyProxySettings(Request.Proxy); }

http::Request PCRHttpRequest(const std::string& XmlioURL) {
  // The HTTP layer speaks TLS, and checks the certificate, for every https address.
  http::Request request;
  request.Url = XmlioURL;
  ApplyProxyToHTTPClient(request);
  return request;
}

std::string PostPCRRequest(const std::string& XmlioURL, const std::string& Body) {
  // Two elements, no document: no declaration of its own; the body is ASCII, as UTF-8 says.
  const http::Response reply = http::Post(PCRHttpRequest(XmlioURL), Body, "text/xml; charset=utf-8");
  // When the HTTP layer reports failure, the body is not read and the layer's message is raised.
  if (!reply.Ok()) RaisePCRConnectorError(reply.ErrorText);
  return reply.Body;
}

// ---- Replies ------------------------------------------------------------------------------------

void CheckPCRResponse(TElement& Root) {
  // The name is upper-cased before comparing, so "Response" passes too.
  if (UpperCase(Root.Name) != "RESPONSE")
    RaisePCRConnectorError("Bad response:  unrecognized root node (\"" + Root.Name + "\")");
  TElement* code = Root.FindFirst("code", xfIgnoreCase);
  TElement* verbose = Root.FindFirst("verbose", xfIgnoreCase);
  TElement* message = Root.FindFirst("message", xfIgnoreCase);
  // A missing code element counts as success, as does "0" with surrounding spaces.
  if (!code || Trim(code->Text) == "0") return;
  // For example, code "5", message "Bad login" and verbose " x " give "Code: 5 - Bad login", a
  // line break, then "x".
  std::string text = "Code: " + code->Text;
  if (message && !message->Text.empty()) text += " - " + message->Text;
  if (verbose) text += "\r\n" + Trim(verbose->Text);
  RaisePCRConnectorError(text);
}

[[noreturn]] void RaisePCRConnectorError(const std::string& Text) { throw ETovaConnector(Text); }

[[noreturn]] void RaiseCustomerProfileNotFound(const std::string& URL) {
  RaisePCRConnectorError("We could not locate your customer profile based on the URL you provided.\r\n(" + URL + ")");
}

// ---- The database list --------------------------------------------------------------------------

void FetchPCRDatabaseList(const std::string& URL, TStringList& Databases, int32_t& SelectedIndex) {
  std::string xmlio, uid;
  if (!ParsePCRASPURL(URL, xmlio, uid)) RaiseCustomerProfileNotFound(URL);
  // The outputs are cleared only after the address parses; a bad address raises with them
  // untouched.
  SelectedIndex = -1;
  Databases.Clear();
  // The POST is outside the try, so its failure is not wrapped with the prefix below.
  const std::string reply = PostPCRRequest(xmlio, PCRDatabaseListRequest(uid));
  try {
    std::unique_ptr<TElement> root = ParseXMLString(reply, xoKeepContent);
    CheckPCRResponse(*root);
    TElement* records = root->FindFirst("records", xfIgnoreCase);
    if (!records) RaisePCRConnectorError(PCRRecordsNotFound);
    std::string selected;
    for (int i = 0; i < records->ChildCount(); ++i) {
      TElement* child = records->GetChild(i);
      const std::string name = UpperCase(child->Name);
      // Children are taken in order; duplicates are added as given, and other element names are
      // ignored.
      if (name == "DATABASE") Databases.Add(NormalizePCRDatabaseName(child->Text));
      else if (name == "SELECTEDDB") selected = NormalizePCRDatabaseName(child->Text);
    }
    // The index stays -1 when there is no SELECTEDDB or its name is not in the list.
    if (!selected.empty()) SelectedIndex = pcrasp_service::IndexOfText(Databases, selected);
  } catch (const Exception& e) {
    Databases.Clear();
    SelectedIndex = -1;
    RaisePCRConnectorError("Error retrieving PCR database list:\r\n" + e.Message);
  }
}

void GetPCRDatabaseList(const std::string& URL, TStringList& Databases, int32_t& SelectedIndex) {
  auto& lists = pcrasp_service::DatabaseLists();
  {
    std::lock_guard<std::mutex> g(lists.Lock);
    for (const auto& entry : lists.Entries)
      if (SameText(entry.first, URL)) {
        Databases.Assign(&entry.second->Databases);
        SelectedIndex = entry.second->SelectedIndex;
        return;
      }
  }
  // A failed fetch raises here and adds nothing, so the next call asks again.
  FetchPCRDatabaseList(URL, Databases, SelectedIndex);
  auto node = std::make_unique<TDatabaseListCacheNode>();
  node->Databases.Assign(&Databases);
  node->SelectedIndex = SelectedIndex;
  std::lock_guard<std::mutex> g(lists.Lock);
  // Another caller may have stored this address meanwhile; the first stored entry is kept, and
  // this result still goes to the caller.
  for (const auto& entry : lists.Entries)
    if (SameText(entry.first, URL)) return;
  lists.Entries.emplace_back(URL, std::move(node));
}

bool IsValidPCRDatabaseName(const std::string& URL, const std::string& DatabaseName) {
  TStringList databases;
  int32_t selected = -1;
  GetPCRDatabaseList(URL, databases, selected);
  // Letter case is ignored, so "main" matches "MAIN".
  return pcrasp_service::IndexOfText(databases, DatabaseName) >= 0;
}

// ---- The login ------------------------------------------------------------------------------------

void CheckPCRLogin(const std::string& URL, const std::string& DatabaseName, const std::string& UserName,
                   const std::string& Password) {
  std::string xmlio, uid;
  if (!ParsePCRASPURL(URL, xmlio, uid)) RaiseCustomerProfileNotFound(URL);
  // Uses the cached list, fetching it first if this address has not been listed.
  if (!IsValidPCRDatabaseName(URL, DatabaseName)) RaisePCRConnectorError("Invalid database name: " + DatabaseName);
  const std::string database = QualifyPCRDatabaseName(uid, DatabaseName);
  const std::string reply = PostPCRRequest(xmlio, PCRLoginProbeRequest(database, UserName, Password));
  try {
    std::unique_ptr<TElement> root = ParseXMLString(reply, 0);
    CheckPCRResponse(*root);
    // A reply without a records element fails even when its code is 0; because of the probe's
    // WHERE 1=0, the records element is expected to be empty.
    if (!root->FindFirst("records", xfIgnoreCase)) RaisePCRConnectorError(PCRRecordsNotFound);
  } catch (const Exception& e) {
    RaisePCRConnectorError("An error occurred while logging in:\r\n" + e.Message);
  }
}

void VerifyPCRLogin(const std::string& URL, const std::string& DatabaseName, const std::string& UserName,
                    const std::string& Password) {
  const std::array<std::string, 4> login = {URL, DatabaseName, UserName, Password};
  auto& verified = pcrasp_service::VerifiedLogins();
  {
    std::lock_guard<std::mutex> g(verified.Lock);
    for (const auto& known : verified.Logins)
      if (known == login) return;
  }
  // A failed check raises before the push, so only logins that passed are stored; two callers
  // checking at once may both push the same login, which the lookup still matches.
  CheckPCRLogin(URL, DatabaseName, UserName, Password);
  std::lock_guard<std::mutex> g(verified.Lock);
  verified.Logins.push_back(login);
}

void ResetPCRASPLists() {
  {
    // Each lock is taken on its own, never both at once.
    auto& lists = pcrasp_service::DatabaseLists();
    std::lock_guard<std::mutex> g(lists.Lock);
    lists.Entries.clear();
  }
  auto& verified = pcrasp_service::VerifiedLogins();
  std::lock_guard<std::mutex> g(verified.Lock);
  verified.Logins.clear();
}
