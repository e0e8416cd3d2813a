/*
 * Drives a custom-search web service for the exporter. A connection signs in with a GET to the
 * accounts address, follows the redirect link the reply names, and parses the engine list out of
 * the returned HTML by fixed markers. CreateEngine posts two HTML forms and then signs in again to
 * refresh that list. UploadAnnotations opens the engine's control panel and sites page, derives a
 * label from the sites link, then posts JSON batches. All requests of one connection share its
 * cookie jar and, during an upload, its Referer; connections live in a mutex-guarded process-wide
 * map keyed by user name and password.
 */
#include "exporter/targets/web/Tova_GoogleCoop.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "components/base/process/kvrReplyText.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/ansicase.h"
#include "platform/codepage.h"

namespace google_coop {

// Caps each request's total time; NewRequest lowers it to a shorter process-wide default when one
// is set.
constexpr long kReadTimeoutMs = 60000;
// Start of the single-quoted redirect link that SignIn follows after the sign-in page.
const char* const kUrlMarker = "url='";
// Opens each engine's name cell in the engine list that ParseEngines walks.
const char* const kHeadingMarker = "<th align=\"left\">";
const char* const kActionMarker = "action=\"";
const char* const kErrorBoxMarker = "<div class=\"error\">";
// Text of the engine page when the account has no engines yet; SignIn treats it as an empty list
// rather than an unknown page.
const char* const kNoEnginesText = "Create a new search engine</a> in two easy steps.";
const char* const kFormType = "application/x-www-form-urlencoded";

// Every service-level failure carries the same prefix, so "Unrecognized response" reaches the user
// as the prefixed text.
[[noreturn]] void RaiseCoopError(const std::string& Text) { throw ETovaConnector(kGoogleCoopErrorPrefix + Text); }
[[noreturn]] void RaiseUnrecognized() { RaiseCoopError(kGoogleCoopUnrecognized); }

// The position of the first Marker; a missing one is an answer the target does not know.
size_t RequireMarker(const std::string& Text, const std::string& Marker, size_t From = 0) {
  const size_t at = Text.find(Marker, From);
  if (at == std::string::npos) RaiseUnrecognized();
  return at;
}

// The double-quoted string that follows the first Marker, as the attribute's value it is.
std::string QuotedAfter(const std::string& Text, const std::string& Marker) {
  // The opening quote is searched from just past the marker and the closing one after it, so for
  // 'name="id" value="42"' the result is 42; any missing piece raises the unrecognized-response
  // error.
  const size_t at = RequireMarker(Text, Marker) + Marker.size();
  const size_t open = RequireMarker(Text, "\"", at);
  const size_t close = RequireMarker(Text, "\"", open + 1);
  return DecodeHtmlAttribute(Text.substr(open + 1, close - open - 1));
}

// The text after "action=" and its quote, up to the next quote.
std::string FormAction(const std::string& Page) {
  const size_t at = RequireMarker(Page, kActionMarker) + std::string(kActionMarker).size();
  // Unlike QuotedAfter, a missing closing quote is tolerated and the rest of the page is taken; an
  // empty result lets callers raise their own creation error.
  const size_t close = Page.find('"', at);
  return DecodeHtmlAttribute(Page.substr(at, close == std::string::npos ? std::string::npos : close - at));
}

const char* const kAnnotationContentType = "text/json; charset=utf-8";

// The batch interface answers in JSON; anything else (a sign-in page that came with status 200,
// a proxy's notice) did not take the sites.
bool IsJsonReply(const std::string& Body) {
  const std::string_view text = TrimView(Body);
  return !text.empty() && (text.front() == '{' || text.front() == '[');
}

std::string WithoutTrailingSlashes(std::string Text) {
  while (!Text.empty() && Text.back() == '/') Text.pop_back();
  return Text;
}

struct TCoopCache {
  std::mutex Lock;
  // Each connection is owned by the map, so the raw pointers handed out stay valid while its entry
  // stays.
  std::map<std::string, std::unique_ptr<TGoogleCoopConnection>> Items;
};

TCoopCache& CoopCache() {
  // A function-local static, built on first use; its initialisation is thread-safe since C++11.
  static TCoopCache cache;
  return cache;
}

}  // namespace google_coop

// ---- Settings ---------------------------------------------------------------------------------

void TGoogleCoopExportConfiguration::CreateProperties() {
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(EngineName, "EngineName");
}

void TGoogleCoopExportConfiguration::Assign(const TPersistent* Source) {
  // Only the properties and the two texts are copied; P goes through Assign so the password
  // property's own copying applies.
  if (auto* other = dynamic_cast<const TGoogleCoopExportConfiguration*>(Source)) {
    U->Value = other->U->Value;
    P->Assign(other->P);
    EngineName->Value = other->EngineName->Value;
    Description = other->Description;
    Keywords = other->Keywords;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// ---- Texts of the requests --------------------------------------------------------------------

std::string EncodeURLPathSegment(const std::string& Text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  // Works on bytes: a multi-byte character is escaped byte by byte, so "a b" becomes "a%20b" and
  // "@" stays as it is.
  for (unsigned char c : Text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '@';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string GoogleCoopJSONString(const std::string& Text) {
  static const char* const hex = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : Text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string GoogleCoopAnnotationBody(const std::string& Creator, const std::string& Label,
                                     const std::vector<std::string>& Sites) {
  using J = std::string;
  std::string items;
  // Each site is trimmed and written twice, as the original_url value and as "about"; an empty
  // Sites gives an empty Annotation array.
  for (const std::string& raw : Sites) {
    const std::string site = GoogleCoopJSONString(Trim(raw));
    if (!items.empty()) items += ",";
    items += J("{\"creator\":") + GoogleCoopJSONString(Creator) + ",\"Label\":[{\"name\":" +
             GoogleCoopJSONString(Label) + "}],\"AdditionalData\":[{\"attribute\":\"original_url\",\"value\":" + site +
             "}],\"about\":" + site + "}";
  }
  // JSON travels as UTF-8 (its content type says so): the program's Windows-1252 text is
  // converted, so "Zo\xEB" arrives as the letter it is and not as a byte no reader takes.
  return codepage::Cp1252ToUtf8("{\"Add\":{\"Annotations\":{\"Annotation\":[" + items + "]}}}");
}

std::string GoogleCoopHrefBefore(const std::string& Text, const std::string& Marker) {
  const size_t at = google_coop::RequireMarker(Text, Marker);
  // Walks back from just before the marker to the nearest '<', taken as the link's tag: with '<a
  // href="/x">control panel</a>' the tag is '<a href="/x">' and the result "/x".
  const size_t tag = Text.rfind('<', at == 0 ? 0 : at - 1);
  // No tag before the marker, or the marker at the very start, gives an empty href rather than an
  // error.
  if (tag == std::string::npos || at == 0) return std::string();
  const std::string inTag = Text.substr(tag, at - tag);
  const std::string href = "href=\"";
  const size_t start = inTag.find(href);
  if (start == std::string::npos) return std::string();
  const size_t from = start + href.size();
  // The closing quote is searched in the whole text, so a tag without one still yields everything
  // up to the next quote.
  const size_t end = Text.find('"', tag + from);
  return DecodeHtmlAttribute(Text.substr(tag + from, end == std::string::npos ? std::string::npos : end - tag - from));
}

// ---- The connection ---------------------------------------------------------------------------

TGoogleCoopConnection::TGoogleCoopConnection(const std::string& AUserName, const std::string& APassword)
    : UserName(AUserName), Password(APassword), FCookies(std::make_shared<http::CookieJar>()) {
  using namespace google_coop;
  // Trailing slashes are dropped so the paths appended later can each begin with "/".
  FAccountsAddress = WithoutTrailingSlashes(RequireVendorAddress(kGoogleCoopAccountsAddressKey));
  // The sign-in carries the password in its query: never over plain http.
  if (!StartsWithText("https://", FAccountsAddress, false))
    throw ETovaConnector(std::string("The advanced setting ") + kGoogleCoopAccountsAddressKey +
                         " must be an https address");
  FServiceAddress = WithoutTrailingSlashes(RequireVendorAddress(kGoogleCoopServiceAddressKey));
  // Signing in is part of construction: every object that exists has had a successful sign-in and
  // an engine list.
  if (!SignIn()) throw ETovaConnector(kGoogleCoopLoginFailed);
}

TGoogleCoopConnection::~TGoogleCoopConnection() = default;

http::Request TGoogleCoopConnection::NewRequest(const std::string& Url) const {
  http::Request request;
  request.Url = Url;
  request.UserAgent = kGoogleCoopUserAgent;
  // The service's read time-out, as the whole request's; a shorter process default wins.
  const long processDefault = http::GetDefaultTotalTimeoutMs();  // 0: none
  // For example a process default of 30000 gives 30000, while 0 or 90000 gives 60000.
  request.TotalTimeoutMs =
      processDefault > 0 ? std::min(google_coop::kReadTimeoutMs, processDefault) : google_coop::kReadTimeoutMs;
  // The shared jar carries the session cookies set during sign-in into every later request of this
  // connection.
  request.Cookies = FCookies;
  // FReferer is set only during UploadAnnotations, so other requests carry no Referer.
  if (!FReferer.empty()) request.SetHeader("Referer", FReferer);
  ApplyProxySettings(request.Proxy);
  return request;
}

void TGoogleCoopConnection::RaiseTransfer(const http::Response& Reply) const {
  std::string text = Reply.ErrorText;
  // The client's texts name no address; the password is kept out of them all the same.
  MaskSecretsInMessage(text, {Password, http::URLEncode(Password)});
  throw ETovaConnector(text);
}

std::string TGoogleCoopConnection::Fetch(const std::string& Url) {
  http::Response reply = http::Get(NewRequest(Url));
  // A reply that is not Ok goes through RaiseTransfer, so callers only ever see bodies of accepted
  // answers.
  if (!reply.Ok()) RaiseTransfer(reply);
  return reply.Body;
}

http::Response TGoogleCoopConnection::PostReply(const std::string& Url, const std::string& Body,
                                                const std::string& ContentType) {
  http::Response reply = http::Post(NewRequest(Url), Body, ContentType);
  if (!reply.Ok()) RaiseTransfer(reply);
  return reply;
}

std::string TGoogleCoopConnection::PostBody(const std::string& Url, const std::string& Body,
                                            const std::string& ContentType) {
  return PostReply(Url, Body, ContentType).Body;
}

std::string TGoogleCoopConnection::AbsoluteLink(const std::string& Href) const {
  // A link with a scheme of its own ("https:", "javascript:") stands as it is.
  const size_t colon = Href.find(':');
  // A colon at position 0 cannot end a scheme.
  bool scheme = colon != std::string::npos && colon > 0;
  for (size_t i = 0; scheme && i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(Href[i]);
    // Scheme rule: a letter first, then letters, digits, '+', '-' or '.'; "https:..." keeps the
    // link, while "/coop/x" or "a/b:c" gets the service address in front.
    scheme = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
  }
  return scheme ? Href : FServiceAddress + Href;
}

std::string TGoogleCoopConnection::ServiceLink(const std::string& Href) const {
  const std::string link = AbsoluteLink(Href);
  if (!http::IsSafeHandover(FServiceAddress, link)) google_coop::RaiseUnrecognized();
  return link;
}

bool TGoogleCoopConnection::SignIn() {
  using namespace google_coop;
  // The password travels URL-encoded in the query; RaiseTransfer masks it in any transfer message.
  const std::string address = FAccountsAddress + "/accounts/ServiceLoginAuth?service=cprose&continue=" +
                              FServiceAddress + "/coop/manage/cse/&hl=uk&Email=" + http::URLEncode(UserName) +
                              "&Passwd=" + http::URLEncode(Password);
  const std::string page = Fetch(address);
  const size_t at = page.find(kUrlMarker);
  // No redirect link means the service did not accept the credentials; the constructor turns false
  // into the login-failed error.
  if (at == std::string::npos) return false;
  const size_t from = at + std::string(kUrlMarker).size();
  const size_t end = page.find('\'', from);
  std::string next = DecodeHtmlAttribute(page.substr(from, end == std::string::npos ? std::string::npos : end - from));
  next = AbsoluteLink(next);
  // A session begun on https stays there.
  if (!http::IsSafeHandover(FAccountsAddress, next)) return false;
  const std::string engines = Fetch(next);

  // The engine list is the text between the first "</h2>" and the next "<h2>"; a page with no
  // heading but the no-engines text gives a blank section, and any other page is parsed whole.
  std::string section;
  const size_t h2 = engines.find("</h2>");
  if (h2 != std::string::npos) {
    const size_t start = h2 + 4;  // the ">" of "</h2>"
    const size_t nextH2 = engines.find("<h2>", start);
    if (nextH2 != std::string::npos) section = engines.substr(start, nextH2 - start + 1);
  } else if (engines.find(kNoEnginesText) != std::string::npos) {
    // Blank but not empty: sign-in succeeds with Engines left empty.
    section = "   ";
  } else {
    section = engines;
  }
  // Empty only when "</h2>" has no later "<h2>", which counts as a failed sign-in.
  if (section.empty()) return false;
  Engines.clear();
  if (IsNotBlank(section)) ParseEngines(section);
  return true;
}

void TGoogleCoopConnection::ParseEngines(const std::string& Section) {
  using namespace google_coop;
  Engines.clear();
  const std::string heading = kHeadingMarker;
  std::string rest = Section;
  // Rest is cut past each heading, so the next search starts after the current name and the loop
  // ends when no heading remains.
  for (size_t at = rest.find(heading); at != std::string::npos; at = rest.find(heading)) {
    rest = rest.substr(at + heading.size());
    // The page writes the name as HTML text: "R&amp;D" is the engine "R&D".
    const std::string name = DecodeHtmlText(rest.substr(0, rest.find('<')));
    if (name.empty()) continue;
    auto engine = std::make_unique<TGoogleCoopEngineInfo>();
    engine->Name = name;
    // Every named engine needs a control panel link; a missing one raises the
    // unrecognized-response error and ends the parse.
    engine->ControlPanelURL = ServiceLink(GoogleCoopHrefBefore(rest, "control panel</a>"));
    if (rest.find("homepage</a>") != std::string::npos) {
      const std::string href = GoogleCoopHrefBefore(rest, "homepage</a>");
      // Only opened in the browser, which the exporter does for web addresses alone.
      if (!href.empty()) engine->HomepageURL = AbsoluteLink(href);
    }
    Engines.push_back(std::move(engine));
  }
}

TGoogleCoopEngineInfo* TGoogleCoopConnection::FindEngine(const std::string& Name) const {
  for (const auto& engine : Engines)
    if (AnsiSameText(engine->Name, Name)) return engine.get();
  return nullptr;
}

void TGoogleCoopConnection::CreateEngine(const std::string& Name, const std::string& FirstSite,
                                         const std::string& AKeywords, const std::string& ADescription) {
  using namespace google_coop;
  // First form: its action and hidden id come from this page, and the POST fills name,
  // description, optional keywords and the first site.
  const std::string page = Fetch(FServiceAddress + "/coop/manage/cse/create/1?hl=en");
  const std::string action = FormAction(page);
  if (action.empty()) RaiseCoopError(kGoogleCoopCouldNotCreate);
  std::string description = Trim(ADescription);
  if (description.empty()) description = kGoogleCoopDefaultDescription;
  const std::string keywords = Trim(AKeywords);
  // Keywords are sent only when non-blank, so no empty terms field is posted.
  const std::string terms = keywords.empty() ? std::string() : "&terms=" + http::URLEncode(keywords);
  const std::string id = QuotedAfter(page, "name=\"id\"");
  const std::string reply =
      PostBody(ServiceLink(action),
               "id=" + http::URLEncode(id) + "&name=" + http::URLEncode(Name) + "&description=" +
                   http::URLEncode(description) + terms + "&language=en&mode=restrict&websites=" +
                   http::URLEncode(Trim(FirstSite)) + "&edition=standard&tos=agree&next=Next",
               kFormType);
  // The service reports a rejected form in an error box; its decoded, trimmed text becomes the
  // thrown message.
  if (const size_t box = reply.find(kErrorBoxMarker); box != std::string::npos) {
    const size_t from = box + std::string(kErrorBoxMarker).size();
    const size_t end = reply.find("</div>", from);
    RaiseCoopError(Trim(DecodeHtmlText(reply.substr(from, end == std::string::npos ? std::string::npos : end - from))));
  }
  // Second form: the reply's action and its cx value finish the engine.
  const std::string finish = FormAction(reply);
  if (finish.empty()) RaiseCoopError(kGoogleCoopCouldNotCreate);
  const std::string cx = QuotedAfter(reply, "name=\"cx\"");
  PostBody(ServiceLink(finish), "cx=" + http::URLEncode(cx) + "&name=test&email=on&finish=ready", kFormType);
  // Reloads Engines so FindEngine sees the new engine; the sign-in's result is not checked here.
  SignIn();
}

void TGoogleCoopConnection::UploadAnnotations(const std::string& EngineName, const std::vector<std::string>& Sites,
                                              const TSentHandler& OnSent) {
  using namespace google_coop;
  // No sites means no requests at all, and no engine is created either.
  if (Sites.empty()) return;
  // Positions in Sites of the sites still to send.
  std::vector<size_t> work;
  for (size_t i = 0; i < Sites.size(); ++i) work.push_back(i);
  TGoogleCoopEngineInfo* engine = FindEngine(EngineName);
  if (!engine) {
    // The first site goes with the creation form, so it is removed from work and reported to
    // OnSent on its own.
    const size_t first = work.front();
    work.erase(work.begin());
    CreateEngine(EngineName, Sites[first], Keywords, Description);
    engine = FindEngine(EngineName);
    // The reload by SignIn must show the new engine; otherwise the creation counts as failed.
    if (!engine) RaiseCoopError(kGoogleCoopCouldNotCreate);
    if (OnSent) OnSent({first});
    if (work.empty()) return;
  }
  // Control panel and sites page are visited in order, the sites link being read from the panel.
  const std::string panel = Fetch(engine->ControlPanelURL);
  if (panel.empty()) RaiseUnrecognized();
  const std::string sites = ServiceLink(GoogleCoopHrefBefore(panel, "Sites</a>"));
  if (Fetch(sites).empty()) RaiseUnrecognized();

  // The sites page is the Referer of the rest of the upload.
  struct TRefererScope {
    std::string& Field;
    ~TRefererScope() { Field.clear(); }
  } scope{FReferer};
  FReferer = sites;

  // The label is the text after the first "%3A" of the sites link up to the next "&": a link
  // ending "cx=123%3Aabc&hl=en" gives "_cse_abc".
  const size_t mark = RequireMarker(sites, "%3A") + 3;
  std::string label = sites.substr(mark);
  label = "_cse_" + label.substr(0, label.find('&'));
  std::string creator = UserName;
  // A bare user name gets the mail domain from the advanced setting.
  if (creator.find('@') == std::string::npos) creator += "@" + RequireVendorAddress(kGoogleCoopMailDomainKey);
  const std::string batch = FServiceAddress + "/coop/api/" + EncodeURLPathSegment(creator) + "/annotations/?batch";

  while (!work.empty()) {
    std::vector<size_t> taken;
    std::vector<std::string> batchSites;
    // Positions are taken from the back of work, at most kGoogleCoopBatchSize at a time: with 45
    // sites and an existing engine the batches carry positions 44..25, 24..5 and 4..0.
    while (!work.empty() && static_cast<int>(taken.size()) < kGoogleCoopBatchSize) {
      taken.push_back(work.back());
      batchSites.push_back(Sites[work.back()]);
      work.pop_back();
    }
    const http::Response reply = PostReply(batch, GoogleCoopAnnotationBody(creator, label, batchSites),
                                          google_coop::kAnnotationContentType);
    // Any non-JSON body stops the upload, even with a success status; batches already reported to
    // OnSent stay sent.
    if (!IsJsonReply(reply.Body)) RaiseCoopError(UnexpectedReplyMessage(reply.Status, reply.StatusLine, reply.Body));
    if (OnSent) OnSent(taken);
  }
}

// ---- The cache --------------------------------------------------------------------------------

TGoogleCoopConnection* FindGoogleCoopConnection(const std::string& UserName, const std::string& Password) {
  google_coop::TCoopCache& cache = google_coop::CoopCache();
  std::lock_guard<std::mutex> guard(cache.Lock);
  auto it = cache.Items.find(MakeCacheKey2(UserName, Password));
  return it == cache.Items.end() ? nullptr : it->second.get();
}

TGoogleCoopConnection* GetGoogleCoopConnection(const std::string& UserName, const std::string& Password) {
  if (TGoogleCoopConnection* found = FindGoogleCoopConnection(UserName, Password)) return found;
  // Made outside the lock: the sign-in goes over the network. A failure keeps nothing.
  auto connection = std::make_unique<TGoogleCoopConnection>(UserName, Password);
  google_coop::TCoopCache& cache = google_coop::CoopCache();
  std::lock_guard<std::mutex> guard(cache.Lock);
  std::unique_ptr<TGoogleCoopConnection>& slot = cache.Items[MakeCacheKey2(UserName, Password)];
  // Another thread may have stored a connection since the lookup; that one is kept and this one is
  // destroyed.
  if (!slot) slot = std::move(connection);
  return slot.get();
}
