/*
 * Builds the SOAP 1.1 rpc/encoded calls of a SugarCRM server by hand, reads the replies into the
 * sugarsoap types, and makes the cached bindings and signed-in sessions the export target uses.
 * Each service method turns its arguments into parameter XML with the StringParam, IntParam and
 * array helpers, posts them through Call inside RpcEnvelope, and reads the returned element with
 * the Read helpers. A session is made by GetSugarCRMSession under the connection-cache lock, and
 * its constructor runs in order: binding (GetSugarSoapService, which tries the primary address and
 * then the alternative), version, login with the MD5 hash, user id, modules and custom fields,
 * then the export limit. The session's SOAP client is shared with the binding it gets, and the
 * cache owns both. The configuration classes persist the server, user and export settings, and
 * IsComplete signs in through the same session cache.
 */
#include "exporter/targets/web/Tova_SugarCRM.h"

#include <climits>

#include "components/base/containers/kvrObjectLists.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/records/zanStrAdv.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"

namespace {

// Used both as the tns prefix of every envelope and, followed by "/", as the client's SOAP action
// prefix.
const char* const kSugarNamespace = "http://www.sugarcrm.com/sugarcrm";

// ---- Writing the calls ------------------------------------------------------------------------

std::string Typed(const std::string& Name, const char* Type, const std::string& Content) {
  // Name and Type are inserted as they are, so callers pass fixed XML names; only StringParam
  // encodes its content. Example: Typed("offset", "xsd:int", "0") gives <offset
  // xsi:type="xsd:int">0</offset>.
  return "<" + Name + " xsi:type=\"" + Type + "\">" + Content + "</" + Name + ">";
}

std::string StringParam(const std::string& Name, const std::string& Value) {
  // Only the value passes through EncodeXMLText before it becomes element text; the element name
  // does not.
  return Typed(Name, "xsd:string", EncodeXMLText(Value));
}

// std::to_string writes plain decimal, with a leading minus for negatives.
std::string IntParam(const std::string& Name, int Value) { return Typed(Name, "xsd:int", std::to_string(Value)); }

// A SOAP-ENC array of ItemType items, each item's XML given whole.
std::string ArrayParam(const std::string& Name, const std::string& ItemType, const std::vector<std::string>& Items) {
  // The declared size is the item count: three strings give arrayType="xsd:string[3]", and an
  // empty list gives "[0]" with no children.
  std::string xml = "<" + Name + " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"" + ItemType + "[" +
                    std::to_string(Items.size()) + "]\">";
  for (const std::string& item : Items) xml += item;
  return xml + "</" + Name + ">";
}

std::string StringArrayParam(const std::string& Name, const std::vector<std::string>& Values) {
  std::vector<std::string> items;
  // Each value becomes its own element named "item", as the SOAP-ENC array expects.
  for (const std::string& v : Values) items.push_back(StringParam("item", v));
  return ArrayParam(Name, "xsd:string", items);
}

std::string NameValueArrayParam(const std::string& Name, const std::vector<sugarsoap::name_value>& Values) {
  std::vector<std::string> items;
  for (const sugarsoap::name_value& nv : Values)
    items.push_back(Typed("item", "tns:name_value", StringParam("name", nv.name) + StringParam("value", nv.value)));
  return ArrayParam(Name, "tns:name_value", items);
}

std::string RpcEnvelope(const std::string& Operation, const std::string& Parameters) {
  // Declares every prefix the parameter helpers write (SOAP-ENC, xsd, xsi, tns), and puts the
  // operation element under tns in the body.
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
             "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:tns=\"") +
         kSugarNamespace +
         "\" SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<SOAP-ENV:Body><tns:" +
         Operation + ">" + Parameters + "</tns:" + Operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// ---- Reading the answers (names upper-cased, prefixes dropped) ---------------------------------

std::string Child(TElement* E, const char* Name) { return E ? E->GetChildText(Name) : std::string(); }

// Trimmed before parsing, so " 20 " reads as 20; a missing element, empty text or non-numeric text
// gives 0.
int ChildInt(TElement* E, const char* Name) { return StrToIntDef(Trim(Child(E, Name)), 0); }

// The items of an array element, whatever they are named.
std::vector<TElement*> Items(TElement* Array) {
  std::vector<TElement*> items;
  // A null array gives an empty list, so every Read helper copes with a reply that lacks the
  // element.
  if (!Array) return items;
  for (int i = 0; i < Array->ChildCount(); ++i) items.push_back(Array->GetChild(i));
  return items;
}

sugarsoap::error_value ReadError(TElement* Parent) {
  sugarsoap::error_value e;
  // Present is set only when an ERROR element is found under Parent; a null Parent or no ERROR
  // leaves the default, which CheckSugarError treats as no error.
  TElement* error = Parent ? Parent->FindFirst("ERROR") : nullptr;
  if (!error) return e;
  e.Present = true;
  // The number is trimmed so the comparisons with "0" elsewhere are not thrown off by whitespace.
  e.number = Trim(error->GetChildText("NUMBER"));
  e.name = error->GetChildText("NAME");
  e.description = error->GetChildText("DESCRIPTION");
  return e;
}

std::vector<sugarsoap::name_value> ReadNameValues(TElement* Array) {
  std::vector<sugarsoap::name_value> list;
  // Pairs keep the reply's order, duplicates included, which is why entry_value::Value returns the
  // first match.
  for (TElement* item : Items(Array)) list.push_back({item->GetChildText("NAME"), item->GetChildText("VALUE")});
  return list;
}

std::vector<sugarsoap::field> ReadFields(TElement* Array) {
  std::vector<sugarsoap::field> list;
  for (TElement* item : Items(Array)) {
    sugarsoap::field f;
    f.name = item->GetChildText("NAME");
    f.type = item->GetChildText("TYPE");
    f.label = item->GetChildText("LABEL");
    f.required = item->GetChildText("REQUIRED");
    // A field without OPTIONS gets an empty option list, because Items of null is empty.
    f.options = ReadNameValues(item->FindFirst("OPTIONS"));
    list.push_back(std::move(f));
  }
  return list;
}

std::vector<sugarsoap::entry_value> ReadEntries(TElement* Array) {
  std::vector<sugarsoap::entry_value> list;
  for (TElement* item : Items(Array)) {
    sugarsoap::entry_value e;
    e.id = item->GetChildText("ID");
    e.module_name = item->GetChildText("MODULE_NAME");
    e.name_value_list = ReadNameValues(item->FindFirst("NAME_VALUE_LIST"));
    list.push_back(std::move(e));
  }
  return list;
}

sugarsoap::get_entry_list_result ReadEntryList(TElement* R) {
  sugarsoap::get_entry_list_result r;
  // With no return element the result has zero counts, empty lists and no error, so callers see an
  // empty answer rather than a failure.
  if (!R) return r;
  r.result_count = ChildInt(R, "RESULT_COUNT");
  r.next_offset = ChildInt(R, "NEXT_OFFSET");
  r.field_list = ReadFields(R->FindFirst("FIELD_LIST"));
  r.entry_list = ReadEntries(R->FindFirst("ENTRY_LIST"));
  // The error is read last from the same return element, after the lists.
  r.error = ReadError(R);
  return r;
}

std::vector<sugarsoap::contact_detail> ReadContactDetails(TElement* R) {
  std::vector<sugarsoap::contact_detail> list;
  // The contact details are the direct children of the returned array, whatever they are named.
  for (TElement* item : Items(R)) {
    sugarsoap::contact_detail c;
    c.email_address = item->GetChildText("EMAIL_ADDRESS");
    c.name1 = item->GetChildText("NAME1");
    c.name2 = item->GetChildText("NAME2");
    c.association = item->GetChildText("ASSOCIATION");
    c.id = item->GetChildText("ID");
    c.msi_id = item->GetChildText("MSI_ID");
    c.type = item->GetChildText("TYPE");
    list.push_back(std::move(c));
  }
  return list;
}

// The whole number before the first "." (its leading digits), 0 when there are none.
int MajorVersion(const std::string& Version) {
  // Example: "6.5.1" gives 6, "12.0" gives 12, "v6" gives 0. A value that would pass INT_MAX
  // returns INT_MAX before multiplying.
  int major = 0;
  for (char c : Version) {
    if (c < '0' || c > '9') break;
    if (major > (INT_MAX - 9) / 10) return INT_MAX;
    major = major * 10 + (c - '0');
  }
  return major;
}

// A decimal whole number with an optional sign, -1 for anything else.
int ReadLimit(const std::string& Text) {
  // Examples: "+25" gives 25, "-3" gives -3, "" and "-" give -1, "1e3" gives -1.
  std::size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  if (i == Text.size()) return -1;
  long long n = 0;
  for (; i < Text.size(); ++i) {
    // Any character that is not a digit after the sign makes the whole text invalid.
    if (Text[i] < '0' || Text[i] > '9') return -1;
    n = n * 10 + (Text[i] - '0');
    // The check runs after each digit, so the long long never grows past INT_MAX*10+9:
    // "3000000000" gives -1.
    if (n > INT_MAX) return -1;
  }
  return negative ? -static_cast<int>(n) : static_cast<int>(n);
}

}  // namespace

// ---- Service types ------------------------------------------------------------------------------

std::string sugarsoap::entry_value::Value(const std::string& Name) const {
  // The comparison is exact and case-sensitive; the first matching pair wins.
  for (const name_value& nv : name_value_list)
    if (nv.name == Name) return nv.value;
  return std::string();
}

// ---- TSugarCRMSoapService -----------------------------------------------------------------------

TSugarCRMSoapService::TSugarCRMSoapService(std::shared_ptr<TkvrHTTPRIO> Client, const std::string& URL)
    : FClient(std::move(Client)), FURL(URL) {
  // The binding fixes the client's address, service, port and action prefix; Call resets the
  // address on each call because other bindings may share the client.
  FClient->URL = URL;
  FClient->Service = "sugarsoap";
  FClient->Port = "sugarsoapPort";
  FClient->SoapActionPrefix = std::string(kSugarNamespace) + "/";
}

std::unique_ptr<TElement> TSugarCRMSoapService::Call(const std::string& Operation, const std::string& Parameters,
                                                     TElement*& Result) {
  // The primary and the alternative attempt bind on one client: each call goes to its own binding's address.
  FClient->URL = FURL;
  // Execute posts the built envelope; the parsed reply is owned by root, and Result points into
  // it.
  std::unique_ptr<TElement> root = ReadSoapReply(FClient->Execute(Operation, RpcEnvelope(Operation, Parameters)));
  TElement* body = SoapReplyBody(*root);
  // The first child of the body is taken as the operation's response element.
  TElement* response = body && body->ChildCount() > 0 ? body->GetChild(0) : nullptr;
  Result = nullptr;
  if (response) {
    // Prefers an element named RETURN; otherwise the response's first child stands in for it, and
    // Result stays null when the response is empty.
    Result = response->FindFirst("RETURN");
    if (!Result && response->ChildCount() > 0) Result = response->GetChild(0);
  }
  // Result points into this tree, so each caller keeps the returned root alive (its local root)
  // while it reads Result.
  return root;
}

std::string TSugarCRMSoapService::get_server_version() {
  TElement* r = nullptr;
  // An empty string means no returned element; ConnectSugarSoap treats that as a server that is
  // not SugarCRM.
  auto root = Call("get_server_version", "", r);
  return r ? r->Text : std::string();
}

sugarsoap::set_entry_result TSugarCRMSoapService::login(const sugarsoap::user_auth& user_auth,
                                                        const std::string& application_name) {
  // The three user fields are wrapped as one tns:user_auth structure ahead of the application
  // name.
  const std::string auth = StringParam("user_name", user_auth.user_name) + StringParam("password", user_auth.password) +
                           StringParam("version", user_auth.version);
  TElement* r = nullptr;
  auto root =
      Call("login", Typed("user_auth", "tns:user_auth", auth) + StringParam("application_name", application_name), r);
  sugarsoap::set_entry_result result;
  result.id = Child(r, "ID");
  result.error = ReadError(r);
  return result;
}

std::string TSugarCRMSoapService::get_user_id(const std::string& session) {
  TElement* r = nullptr;
  auto root = Call("get_user_id", StringParam("session", session), r);
  return r ? r->Text : std::string();
}

sugarsoap::module_list TSugarCRMSoapService::get_available_modules(const std::string& session) {
  TElement* r = nullptr;
  auto root = Call("get_available_modules", StringParam("session", session), r);
  sugarsoap::module_list result;
  // Without a returned element the list is empty and carries no error.
  if (!r) return result;
  // Each module name is the text of one array item.
  for (TElement* item : Items(r->FindFirst("MODULES"))) result.modules.push_back(item->Text);
  result.error = ReadError(r);
  return result;
}

sugarsoap::module_fields TSugarCRMSoapService::get_module_fields(const std::string& session,
                                                                 const std::string& module_name) {
  TElement* r = nullptr;
  auto root = Call("get_module_fields", StringParam("session", session) + StringParam("module_name", module_name), r);
  sugarsoap::module_fields result;
  if (!r) return result;
  result.module_name = r->GetChildText("MODULE_NAME");
  result.module_fields = ReadFields(r->FindFirst("MODULE_FIELDS"));
  result.error = ReadError(r);
  return result;
}

sugarsoap::get_entry_list_result TSugarCRMSoapService::get_entry_list(
    const std::string& session, const std::string& module_name, const std::string& query, const std::string& order_by,
    int offset, const std::vector<std::string>& select_fields, int max_results, int deleted) {
  TElement* r = nullptr;
  auto root = Call("get_entry_list",
                   StringParam("session", session) + StringParam("module_name", module_name) +
                       StringParam("query", query) + StringParam("order_by", order_by) + IntParam("offset", offset) +
                       StringArrayParam("select_fields", select_fields) + IntParam("max_results", max_results) +
                       IntParam("deleted", deleted),
                   r);
  return ReadEntryList(r);
}

sugarsoap::set_entry_result TSugarCRMSoapService::set_entry(const std::string& session, const std::string& module_name,
                                                            const std::vector<sugarsoap::name_value>& name_value_list) {
  TElement* r = nullptr;
  auto root = Call("set_entry",
                   StringParam("session", session) + StringParam("module_name", module_name) +
                       NameValueArrayParam("name_value_list", name_value_list),
                   r);
  sugarsoap::set_entry_result result;
  result.id = Child(r, "ID");
  result.error = ReadError(r);
  return result;
}

// This operation and search and contact_by_email send the user name and password, not a session
// id.
sugarsoap::get_entry_list_result TSugarCRMSoapService::search_by_module(const std::string& user_name,
                                                                        const std::string& password,
                                                                        const std::string& search_string,
                                                                        const std::vector<std::string>& modules,
                                                                        int offset, int max_results) {
  TElement* r = nullptr;
  auto root = Call("search_by_module",
                   StringParam("user_name", user_name) + StringParam("password", password) +
                       StringParam("search_string", search_string) + StringArrayParam("modules", modules) +
                       IntParam("offset", offset) + IntParam("max_results", max_results),
                   r);
  return ReadEntryList(r);
}

std::vector<sugarsoap::contact_detail> TSugarCRMSoapService::search(const std::string& user_name,
                                                                    const std::string& password,
                                                                    const std::string& name) {
  TElement* r = nullptr;
  auto root = Call(
      "search", StringParam("user_name", user_name) + StringParam("password", password) + StringParam("name", name), r);
  return ReadContactDetails(r);
}

sugarsoap::get_entry_result TSugarCRMSoapService::get_entry(const std::string& session, const std::string& module_name,
                                                            const std::string& id,
                                                            const std::vector<std::string>& select_fields) {
  TElement* r = nullptr;
  auto root = Call("get_entry",
                   StringParam("session", session) + StringParam("module_name", module_name) + StringParam("id", id) +
                       StringArrayParam("select_fields", select_fields),
                   r);
  sugarsoap::get_entry_result result;
  if (!r) return result;
  result.field_list = ReadFields(r->FindFirst("FIELD_LIST"));
  result.entry_list = ReadEntries(r->FindFirst("ENTRY_LIST"));
  result.error = ReadError(r);
  return result;
}

std::vector<sugarsoap::contact_detail> TSugarCRMSoapService::contact_by_email(const std::string& user_name,
                                                                              const std::string& password,
                                                                              const std::string& email_address) {
  TElement* r = nullptr;
  auto root = Call("contact_by_email",
                   StringParam("user_name", user_name) + StringParam("password", password) +
                       StringParam("email_address", email_address),
                   r);
  return ReadContactDetails(r);
}

// ---- Addresses and the binding ------------------------------------------------------------------

void ResolveSugarSoapURL(const std::string& Text, std::string& Primary, std::string& Alternative) {
  std::string t = Trim(Text);
  if (!StartsWithText("https://", t, false) && !StartsWithText("http://", t, false)) t = "http://" + t;
  std::string u = t;
  // Cut after the "php" of the last "php?": the query goes.
  const std::string upper = UpperCase(u);
  const std::size_t query = upper.rfind("PHP?");
  // query + 3 keeps "php" and removes the "?" and everything after it.
  if (query != std::string::npos) u.erase(query + 3);
  // Nine is the length of "index.php", so only the page is removed and its folder is kept.
  if (EndsWithText("index.php", u, false)) u.erase(u.size() - 9);
  if (!EndsWithText("/soap.php", u, false)) u += "/soap.php";
  Primary = u;
  // The alternative is the typed text with its query, tried only when it differs from the primary.
  Alternative = t != u ? t : std::string();
}

std::shared_ptr<TSugarCRMSoapService> ConnectSugarSoap(const std::string& URL, std::shared_ptr<TkvrHTTPRIO> Client) {
  // A blank address fails before any request goes out.
  if (Trim(URL).empty()) throw ETovaConnector("SugarCRM server not specified");
  std::string primary, alternative;
  ResolveSugarSoapURL(URL, primary, alternative);
  // An address counts as SugarCRM only when its version text starts with a digit from 1 to 9; a
  // raised error becomes the message instead.
  auto attempt = [&Client](const std::string& Address, std::string& Error) -> std::shared_ptr<TSugarCRMSoapService> {
    try {
      auto service = std::make_shared<TSugarCRMSoapService>(Client, Address);
      const std::string version = service->get_server_version();
      if (!version.empty() && version[0] >= '1' && version[0] <= '9') return service;
      Error = "Invalid SugarCRM server";
    } catch (const Exception& e) {
      Error = e.Message;
    }
    return nullptr;
  };
  // Only the primary's error is reported; the alternative's failure is discarded.
  std::string error, ignored;
  if (auto service = attempt(primary, error)) return service;
  if (!alternative.empty())
    if (auto service = attempt(alternative, ignored)) return service;
  throw ETovaConnector(error);
}

std::shared_ptr<TSugarCRMSoapService> GetSugarSoapService(const std::string& URL, std::shared_ptr<TkvrHTTPRIO> Client) {
  // The lock covers both the lookup and the Add, so an address is connected and added once.
  TConnectionCacheLock cache;
  const std::string key = MakeCacheKey2("SugarCRMSoap", URL);
  // On a hit the cached binding keeps the client it was first made on; the Client passed now goes
  // unused.
  if (auto* node = dynamic_cast<TSugarCRMSoapConnectionNode*>(cache->Find(key))) return node->Service;
  auto node = std::make_unique<TSugarCRMSoapConnectionNode>();
  // If connecting raises, the node is destroyed and nothing is added to the cache.
  node->Service = ConnectSugarSoap(URL, std::move(Client));
  std::shared_ptr<TSugarCRMSoapService> service = node->Service;
  cache->Add(key, std::move(node));
  return service;
}

std::string SugarWebAddress(const std::string& URL) {
  std::string url = Trim(URL);
  if (!StartsWithText("http://", url, false) && !StartsWithText("https://", url, false)) url = "http://" + url;
  // The base of record links, which bring their own query: this one's query and fragment go.
  const std::size_t cut = url.find_first_of("?#");
  if (cut != std::string::npos) url.erase(cut);
  // The prefix ensured above guarantees "://" is present; 3 skips past it to the host.
  const std::size_t hostStart = url.find("://") + 3;
  const std::size_t pathStart = url.find('/', hostStart);
  // A host with no path gets "/index.php" directly.
  if (pathStart == std::string::npos) return url + "/index.php";
  const std::size_t lastSlash = url.rfind('/');
  const std::string document = url.substr(lastSlash + 1);
  // A last part without a "." names a folder ("crm/sugar"), not a page of the parent folder.
  if (!document.empty() && document.find('.') == std::string::npos) return url + "/index.php";
  return url.substr(0, lastSlash + 1) + "index.php";
}

// ---- TSugarCRMSession ---------------------------------------------------------------------------

TSugarCRMSession::TSugarCRMSession(const std::string& URL, const std::string& UserName, const std::string& Password)
    : SoapClient(std::make_shared<TkvrHTTPRIO>()), ServerAddress(URL), UserName(UserName), Password(Password) {
  // The proxy settings are applied to the new client before any request uses it.
  ApplyProxySettings(SoapClient->Proxy);
  // Computed before the try so the catch can mask the hash as well as the password.
  PasswordHash = MD5HexOfString(Password);
  try {
    // The binding may come from the cache and then still run on the client of the session that
    // first made it.
    Service = GetSugarSoapService(URL, SoapClient);

    const std::string version = Service->get_server_version();
    const int major = MajorVersion(version);
    // A version without leading digits leaves IsVersion5OrLater false: "6.5" sets it true, "4.5"
    // sets it false.
    if (major >= 1) IsVersion5OrLater = major >= 5;

    WebAddress = SugarWebAddress(URL);

    sugarsoap::user_auth auth;
    auth.user_name = UserName;
    // The hash is sent in the password field, never the password itself.
    auth.password = PasswordHash;
    auth.version = ".01";
    const sugarsoap::set_entry_result login = Service->login(auth, "SugarCRM");
    // A login error raises here, before SessionID is stored.
    CheckSugarError(login.error);
    SessionID = login.id;
    // The user id is needed by LoadExportLimit's query and entry match.
    UserID = Service->get_user_id(SessionID);

    // This order matters: the module and field lists need SessionID, and the limit needs UserID.
    LoadModulesAndFields();
    LoadExportLimit();
  } catch (Exception& e) {
    // The hash and the password are masked in a text that may reach the user or a log.
    MaskSecretsInMessage(e.Message, {PasswordHash, Password});
    // The bare throw rethrows the same exception object, now with its masked message.
    throw;
  }
}

TSugarCRMSession::~TSugarCRMSession() = default;

void TSugarCRMSession::LoadModulesAndFields() {
  // Only modules that IsSupportedSugarModule accepts are kept, in the server's order.
  for (const std::string& module : Service->get_available_modules(SessionID).modules)
    if (IsSupportedSugarModule(module)) Modules.Add(module);

  // Accounts is read first even though it never enters Modules, so its custom fields lead the
  // list.
  std::vector<std::string> modules = {"Accounts"};
  for (int i = 0; i < Modules.Count(); ++i) modules.push_back(Modules.Strings(i));
  for (const std::string& module : modules) {
    try {
      const sugarsoap::module_fields fields = Service->get_module_fields(SessionID, module);
      // A module whose reply carries a nonzero error number is skipped quietly, unlike
      // CheckSugarError.
      if (fields.error.Present && fields.error.number != "0") continue;
      for (const sugarsoap::field& f : fields.module_fields) {
        const std::string type = UpperCase(f.type);
        if (type != "TEXT" && type != "VARCHAR" && type != "RELATE") continue;
        // Both sides are upper-cased, so a name ending "_c" qualifies; e.g. a varchar "region_c"
        // labelled "Region" in Leads adds "Leads:region_c|Region".
        if (!EndsWithText("_C", UpperCase(f.name), true)) continue;
        CustomFieldDefs.Add(module + ":" + f.name + "|" + f.label);
      }
    } catch (const Exception&) {
      // One module's fields that cannot be read only leave that module without custom fields.
    }
  }
}

void TSugarCRMSession::LoadExportLimit() {
  try {
    // The id comes from the server; one that could leave the quoted text is not sent, and the
    // user then has no limit, as when the record is missing.
    if (UserID.find_first_of("'\\") != std::string::npos) return;
    const sugarsoap::get_entry_list_result users =
        Service->get_entry_list(SessionID, "Users", "users.id='" + UserID + "'", "", 0, {"id", "xelt"}, 10, 0);
    std::string xelt;
    for (const sugarsoap::entry_value& entry : users.entry_list) {
      // Only an entry whose id equals UserID exactly is used.
      if (entry.id != UserID) continue;
      xelt = entry.Value("xelt");
      break;
    }
    if (xelt.empty()) return;
    // Example: xelt "mode=a;export_limit=500" splits into trimmed items, and the second sets the
    // limit to 500.
    for (const std::string& item : SplitToList(xelt, ';', sfTrim)) {
      const std::size_t eq = item.find('=');
      // The key is compared without case; items with no "=" or another key are passed over.
      if (eq == std::string::npos || !SameText(item.substr(0, eq), "export_limit")) continue;
      const int limit = ReadLimit(Trim(item.substr(eq + 1)));
      // A negative or unreadable value leaves HasExportLimit false.
      if (limit >= 0) {
        HasExportLimit = true;
        ExportLimit = limit;
      }
      // The first export_limit item decides, even when its value was rejected.
      return;
    }
  } catch (const Exception&) {
    // An unreadable limit is no limit.
  }
}

// ---- The routines the other parts call ----------------------------------------------------------

void SetSugarNameValue(TStringList& Names, TStringList& Values, const std::string& Name, const std::string& Value,
                       bool AllowEmpty) {
  // Names and Values are parallel: index i in one belongs to index i in the other, so both must
  // keep the same length.
  if (Name.empty() || (Value.empty() && !AllowEmpty)) return;
  for (int i = 0; i < Names.Count(); ++i) {
    if (SameText(Names.Strings(i), Name)) {
      // Replacing keeps the pair's position and the name's first spelling.
      Values.SetStrings(i, Value);
      return;
    }
  }
  Names.Add(Name);
  Values.Add(Value);
}

void Tova_SugarCRM::TSugarCRMNameValueList::SetValue(const std::string& Name, const std::string& Value,
                                                     bool AllowEmpty) {
  SetSugarNameValue(Names, Values, Name, Value, AllowEmpty);
}

TSugarCRMSession* GetSugarCRMSession(const std::string& URL, const std::string& UserName, const std::string& Password) {
  // Held for the whole creation: the binding's lookup takes it again on this thread.
  TConnectionCacheLock cache;
  // The password is part of the key, so a changed password makes a new session while the old one
  // stays cached.
  const std::string key = MakeCacheKey4("SugarCRM", URL, UserName, Password);
  // The returned pointer is owned by the cache, not by the caller.
  if (auto* session = dynamic_cast<TSugarCRMSession*>(cache->Find(key))) return session;
  // A constructor that raises leaves the cache untouched, so the next call tries again.
  auto session = std::make_unique<TSugarCRMSession>(URL, UserName, Password);
  TSugarCRMSession* result = session.get();
  cache->Add(key, std::move(session));
  return result;
}

void TestSugarCRMLogin(const std::string& URL, const std::string& UserName, const std::string& Password) {
  // A session already cached passes without a new request to the server.
  GetSugarCRMSession(URL, UserName, Password);
}

void CheckSugarError(const sugarsoap::error_value& Error) {
  // The message is built from the server's name and description only, e.g. "Error: " + name + ". "
  // + description.
  if (Error.Present && Error.number != "0") throw ETovaConnector("Error: " + Error.name + ". " + Error.description);
}

std::unique_ptr<sugarsoap::set_entry_result> SugarSetEntry(TSugarCRMSession& Session, const std::string& ModuleName,
                                                           const TStringList& Names, const TStringList& Values) {
  // No request is sent for an empty list of names.
  if (Names.Count() == 0) return nullptr;
  std::vector<sugarsoap::name_value> list;
  for (int i = 0; i < Names.Count(); ++i)
    list.push_back({Names.Strings(i), i < Values.Count() ? Values.Strings(i) : std::string()});
  return std::make_unique<sugarsoap::set_entry_result>(Session.Service->set_entry(Session.SessionID, ModuleName, list));
}

bool IsSupportedSugarModule(const std::string& ModuleName) {
  const std::string upper = UpperCase(ModuleName);
  // The match is on the whole upper-cased name: "Leads" passes, "Lead" does not.
  return upper == "LEADS" || upper == "CONTACTS" || upper == "PROSPECTS";
}

void NameValueArrayToList(const std::vector<sugarsoap::name_value>& Array, TNameValueList& List) {
  for (const sugarsoap::name_value& nv : Array) List.SetValue(nv.name, nv.value);
}

// ---- Settings ---------------------------------------------------------------------------------

void TSugarCRMConfiguration::CreateProperties() {
  CreateProperty(URL, "URL");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
}

void TSugarCRMConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TSugarCRMConfiguration*>(Source)) {
    URL->Value = other->URL->Value;
    U->Value = other->U->Value;
    // The password property is copied through its own Assign rather than by value.
    P->Assign(other->P);
    return;
  }
  // Sources that are not SugarCRM configurations go to the base copy.
  TConnectorConfiguration::Assign(Source);
}

void TSugarCRMExportConfiguration::CreateProperties() {
  // The base properties come first; TargetModule and CompanyAddressTarget get their defaults right
  // after they are created.
  TSugarCRMConfiguration::CreateProperties();
  CreateProperty(TargetModule, "TargetModule");
  TargetModule->Value = "Leads";
  CreateProperty(BatchDescription, "BatchDescription");
  CreateProperty(CompanyAddressTarget, "CompanyAddressTarget");
  CompanyAddressTarget->Value = "Both";
  CreateProperty(CustomFields, "CustomFields");
  CreateProperty(RememberCustomFieldSetup, "RememberCustomFieldSetup");
  CreateProperty(TargetListID, "TargetListID");
  CreateProperty(LeadCreate, "LeadCreate");
  CreateProperty(DuplicateCheckLevel, "DuplicateCheckLevel");
}

void TSugarCRMExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TSugarCRMExportConfiguration*>(Source)) {
    TargetModule->Value = other->TargetModule->Value;
    BatchDescription->Assign(other->BatchDescription);
    CompanyAddressTarget->Value = other->CompanyAddressTarget->Value;
    CustomFields->Assign(other->CustomFields);
    RememberCustomFieldSetup->Value = other->RememberCustomFieldSetup->Value;
    TargetListID->Assign(other->TargetListID);
    LeadCreate->Value = other->LeadCreate->Value;
    DuplicateCheckLevel->Value = other->DuplicateCheckLevel->Value;
  }
  // Also runs for an export source, which then copies URL, U and P through the parent's branch.
  TSugarCRMConfiguration::Assign(Source);
}

bool TSugarCRMExportConfiguration::IsComplete(bool ForReuse) const {
  // Without a remembered password the settings are never complete, for reuse or not.
  if (!P->Remember) return false;
  if (ForReuse) return true;
  // Custom fields that are not remembered, or a batch description that is not, make the page ask
  // again.
  if (CustomFields->Items.Count() > 0 && !RememberCustomFieldSetup->Value) return false;
  if (!BatchDescription->Text.empty() && !BatchDescription->Remember) return false;
  if (URL->Value.empty() || U->Value.empty()) return false;
  try {
    // Cheap checks run first; this sign-in is last, and a session that succeeds stays cached for
    // the export.
    GetSugarCRMSession(URL->Value, U->Value, P->Password);
    return true;
  } catch (...) {
    // Any failure of the sign-in means the page must be shown.
    return false;
  }
}

// Example: 1 gives "Minimal", while 0, 2 or -1 give "Standard".
std::string DuplicateCheckLevelToText(int Level) { return Level == 1 ? "Minimal" : "Standard"; }

// Example: " minimal " is trimmed and upper-cased, so it counts as minimal.
bool IsMinimalDuplicateCheck(const std::string& Text) { return UpperCase(Trim(Text)) == "MINIMAL"; }
