#include "platform/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <random>

#include "platform/codepage.h"
#include "platform/fileutils.h"

namespace http {

// The jar is a libcurl share of cookie data; the share's locks make it safe across threads.
struct CookieJar::Impl {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Impl*>(user)->locks[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* user) { static_cast<Impl*>(user)->locks[data].unlock(); }

  // A handle on the jar alone, for reading or clearing it.
  template <class F>
  void WithHandle(F&& use) const {
    CURL* c = curl_easy_init();
    if (!c) return;
    curl_easy_setopt(c, CURLOPT_SHARE, share);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    use(c);
    curl_easy_cleanup(c);
  }
};

namespace {

std::once_flag initOnce;
std::mutex settingsLock;
std::string caBundle;
std::atomic<long> defaultConnectMs{kDefaultConnectTimeoutMs};
std::atomic<long> defaultTotalMs{0};
std::atomic<long> defaultIdleSeconds{kDefaultIdleTimeoutSeconds};
thread_local CancelScope* currentCancelScope = nullptr;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

bool IsHttps(std::string_view url) { return StartsWithNoCase(url, "https://"); }

std::string FirstHeader(const HeaderList& list, const std::string& name) {
  for (const auto& [key, value] : list)
    if (SameName(key, name)) return value;
  return std::string();
}

std::string Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// Where the body of an answer goes.
class BodySink {
public:
  virtual ~BodySink() = default;
  // false stops the transfer; Failure then says why.
  virtual bool Write(const char* data, std::size_t size) = 0;
  Error FailureCode = Error::None;
  std::string FailureText;
};

class MemorySink : public BodySink {
public:
  explicit MemorySink(std::string& body) : body_(body) {}
  bool Write(const char* data, std::size_t size) override {
    body_.append(data, size);
    return true;
  }

private:
  std::string& body_;
};

class FileSink : public BodySink {
public:
  explicit FileSink(int fd) : fd_(fd) {}
  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        FailureCode = Error::File;
        FailureText = std::string("Cannot write the file: ") + std::strerror(errno);
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

private:
  int fd_;
};

struct Transfer {
  const Request* request = nullptr;
  BodySink* sink = nullptr;
  std::int64_t bytes = 0;
  std::int64_t limit = 0;
  std::string statusLine;
  HeaderList headers;  // of the last answer
  std::exception_ptr progressError;
  // The request's own cancel check, else the thread's scope, else neither.
  const CancelCheck* cancel = nullptr;
  CancelScope* scope = nullptr;
  std::chrono::steady_clock::time_point nextCancelAsk;
  // Requests sent (a redirect and a sign-in round send another) and the number of the request
  // the last answer came to.
  int sent = 0;
  int answered = 0;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->bytes + static_cast<std::int64_t>(n) > t->limit) {
    t->sink->FailureCode = Error::TooLarge;
    t->sink->FailureText = "The answer is larger than " + std::to_string(t->limit) + " bytes";
    return 0;
  }
  if (!t->sink->Write(data, n)) return 0;
  t->bytes += static_cast<std::int64_t>(n);
  return n;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.size() >= 5 && line.compare(0, 5, "HTTP/") == 0) {
    // A new answer (after a redirect, a sign-in round or "100 Continue") starts afresh.
    t->statusLine = line;
    t->headers.clear();
    t->answered = t->sent;
  } else if (std::size_t colon = line.find(':'); colon != std::string::npos && colon > 0) {
    t->headers.emplace_back(line.substr(0, colon), Trim(std::string_view(line).substr(colon + 1)));
  }
  return n;
}

// Called before each request goes out on its connection.
int CountRequest(void* user, char*, char*, int, int) {
  ++static_cast<Transfer*>(user)->sent;
  return CURL_PREREQFUNC_OK;
}

// Runs the transfer in steps of at most a tenth of a second. libcurl's own loop
// (curl_easy_perform) calls the progress function only about once a second while nothing
// arrives, so a Cancel pressed against a silent server took more than a second to be seen; each
// step here calls it once more.
CURLcode PerformInSteps(CURL* c) {
  CURLM* multi = curl_multi_init();
  if (!multi) return curl_easy_perform(c);
  if (curl_multi_add_handle(multi, c) != CURLM_OK) {
    curl_multi_cleanup(multi);
    return curl_easy_perform(c);
  }
  CURLcode result = CURLE_OK;
  int running = 1;
  for (;;) {
    CURLMcode step = curl_multi_perform(multi, &running);
    if (step == CURLM_OK && running > 0) step = curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    if (step != CURLM_OK) {
      result = step == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == c) result = message->data.result;
      break;
    }
  }
  curl_multi_remove_handle(multi, c);
  curl_multi_cleanup(multi);
  return result;
}

// libcurl calls it often while data moves and, through PerformInSteps, at least every tenth of
// a second while nothing does.
int ReportProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  try {
    if (t->request->Progress &&
        !t->request->Progress(static_cast<std::int64_t>(dlnow), dltotal > 0 ? static_cast<std::int64_t>(dltotal) : -1))
      return 1;
    if ((t->cancel || t->scope) && std::chrono::steady_clock::now() >= t->nextCancelAsk) {
      const bool stop = t->cancel ? (*t->cancel)() : t->scope->Ask();
      t->nextCancelAsk = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCancelPollMs);
      if (stop) return 1;
    }
    return 0;
  } catch (...) {
    // No exception may cross libcurl; it is rethrown once the transfer has ended.
    t->progressError = std::current_exception();
    return 1;
  }
}

Error KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return Error::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return Error::InvalidRequest;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return Error::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return Error::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
      return Error::TooManyRedirects;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return Error::Incomplete;
    case CURLE_ABORTED_BY_CALLBACK:
      return Error::Cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return Error::Tls;
    default:
      return Error::Other;
  }
}

// Masks a secret wherever an error text might have picked it up. A secret of fewer than four
// characters is left, as in the program's other messages: masking it would cut into ordinary
// words ("p" turning "port" into "****ort") and show where it stands anyway.
void Scrub(std::string& text, const std::string& secret) {
  if (secret.size() < 4) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4))
    text.replace(at, secret.size(), "****");
}

// The query of an address (without "?" and a fragment), empty when it has none.
std::string QueryOf(const std::string& url) {
  std::size_t q = url.find('?');
  if (q == std::string::npos) return std::string();
  std::size_t end = url.find('#', q);
  return url.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
}

// The password of user:password@ in an address, empty when it has none.
std::string UrlPasswordOf(const std::string& url) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::string();
  std::size_t start = scheme + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::size_t at = authority.rfind('@');
  if (at == std::string::npos) return std::string();
  std::size_t colon = authority.find(':');
  return colon < at ? authority.substr(colon + 1, at - colon - 1) : std::string();
}

// Everything secret a request or its answer carries: passwords, sign-in and cookie headers,
// the jar's cookies and the queries of the addresses.
std::vector<std::string> SecretsOf(const Request& request, const std::string& effectiveUrl) {
  constexpr std::size_t kShortest = 4;
  std::vector<std::string> secrets{request.Password, request.Proxy.Password, UrlPasswordOf(request.Url)};
  // The whole query, each of its parameters and each value alone.
  for (const std::string& query : {QueryOf(request.Url), QueryOf(effectiveUrl)}) {
    secrets.push_back(query);
    for (std::size_t start = 0; start <= query.size();) {
      std::size_t end = query.find('&', start);
      std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Short pieces ("a=1") would mask ordinary words and digits; the whole query is masked anyway.
      if (piece.size() >= kShortest) secrets.push_back(piece);
      if (std::size_t eq = piece.find('='); eq != std::string::npos && piece.size() - eq - 1 >= kShortest)
        secrets.push_back(piece.substr(eq + 1));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const auto& [name, value] : request.Headers) {
    if (SameName(name, "Authorization") || SameName(name, "Proxy-Authorization") || SameName(name, "Cookie")) {
      secrets.push_back(value);
      // Also the credentials alone, without their scheme word.
      if (std::size_t space = value.find(' '); space != std::string::npos) secrets.push_back(Trim(value.substr(space)));
    }
  }
  if (request.Cookies)
    for (const auto& [name, value] : request.Cookies->Cookies())
      if (value.size() >= kShortest) secrets.push_back(value);
  // Longest first, so that a secret inside another is not left half masked.
  std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return secrets;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Whether a 401 answer offers the password in clear only.
bool OffersBasicOnly(const HeaderList& headers) {
  bool basic = false, other = false;
  for (const auto& [name, value] : headers) {
    if (!SameName(name, "WWW-Authenticate")) continue;
    (StartsWithNoCase(Trim(value), "Basic") ? basic : other) = true;
  }
  return basic && !other;
}

// Loopback addresses never go through a proxy taken from the environment.
std::string NoProxyList() {
  const char* env = std::getenv("no_proxy");
  if (!env || !*env) env = std::getenv("NO_PROXY");
  if (env && std::strcmp(env, "*") == 0) return env;  // "*" alone: no proxy for any host
  std::string list = env && *env ? std::string(env) + "," : std::string();
  return list + "localhost,127.0.0.1,::1";
}

CURLSH* CookieShare(const CookieJar& jar) { return jar.Inner()->share; }

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// postBody, when given, makes the request a POST of that body with the content type.
Response Perform(const Request& request, BodySink& sink, std::string* body, const std::string* postBody = nullptr,
                 const std::string* contentType = nullptr) {
  InitHttp();
  Response r;
  if (request.Url.empty()) {
    r.Code = Error::InvalidRequest;
    r.ErrorText = "No address given";
    return r;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    r.Code = Error::Other;
    r.ErrorText = "Cannot start an HTTP request";
    return r;
  }
  CURL* c = curl.get();
  Transfer t;
  t.request = &request;
  t.sink = &sink;
  t.limit = request.MaxBodyBytes > 0 ? request.MaxBodyBytes : kDefaultMaxBodyBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(c, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request begun on https never follows a redirect down to plain http.
  const bool https = IsHttps(request.Url);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   request.ConnectTimeoutMs > 0 ? request.ConnectTimeoutMs : GetDefaultConnectTimeoutMs());
  const long totalMs = request.TotalTimeoutMs > 0 ? request.TotalTimeoutMs : GetDefaultTotalTimeoutMs();
  const long idleSeconds = totalMs > 0 ? 0 : GetDefaultIdleTimeoutSeconds();
  if (totalMs > 0) {
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalMs);
  } else {
    // Less than a byte a second, either way, for that long: nothing moves.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idleSeconds);
  }
  if (request.Http11) curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // gzip and deflate are decoded whenever an answer declares them, offered only on request.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  // Sign-in: Basic only where TLS hides it; also for credentials inside the address. The
  // credentials stay with the first host (libcurl's default, which is never changed here).
  curl_easy_setopt(c, CURLOPT_HTTPAUTH,
                   static_cast<unsigned long>(CURLAUTH_DIGEST | CURLAUTH_NTLM | (https ? CURLAUTH_BASIC : 0)));
  curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
  if (!request.UserName.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, request.UserName.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, request.Password.c_str());
  }
  if (request.Cookies) {
    curl_easy_setopt(c, CURLOPT_SHARE, CookieShare(*request.Cookies));
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // the cookie engine, on the shared jar
  }
  if (request.MaxRedirects > 0) {
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(request.MaxRedirects));
  }
  // Certificate checks stay on whatever the caller asks; a CA bundle is the only way to
  // trust another certificate.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string ca = request.CaBundle.empty() ? GetCaBundle() : request.CaBundle;
  if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
  if (!request.UserAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.UserAgent.c_str());

  std::string noProxy;
  if (!request.Proxy.Host.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, request.Proxy.Host.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    if (request.Proxy.Port > 0) curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(request.Proxy.Port));
    if (!request.Proxy.UserName.empty()) {
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, request.Proxy.UserName.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, request.Proxy.Password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
  } else {
    noProxy = NoProxyList();
    curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());
  }

  // The header lines: the caller's, one per name, then the layer's own.
  std::vector<std::string> lines;
  for (const auto& [name, value] : request.Headers) {
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
      r.Code = Error::InvalidRequest;
      r.ErrorText = "A request header holds a line break or no name";
      return r;
    }
    if (SameName(name, "Content-Length") || (postBody && SameName(name, "Content-Type"))) continue;
    // "Name;" is libcurl's way to send a header with an empty value.
    lines.push_back(value.empty() ? name + ";" : name + ": " + value);
  }
  if (!request.AcceptCompressed && request.Header("Accept-Encoding").empty()) lines.push_back("Accept-Encoding:");
  if (postBody) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    // A redirect must not turn the POST into a GET that drops the body.
    curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    std::string type = contentType && !contentType->empty() ? *contentType : "application/octet-stream";
    if (HasLineBreak(type)) {
      r.Code = Error::InvalidRequest;
      r.ErrorText = "The content type holds a line break";
      return r;
    }
    lines.push_back("Content-Type: " + type);
    // No "Expect: 100-continue" round trip: small bodies go at once.
    lines.push_back("Expect:");
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  for (const auto& line : lines) {
    curl_slist* more = curl_slist_append(headers.get(), line.c_str());
    if (!more) {
      r.Code = Error::Other;
      r.ErrorText = "Cannot start an HTTP request";
      return r;
    }
    headers.release();
    headers.reset(more);
  }
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, CountRequest);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
  if (request.Cancel) t.cancel = &request.Cancel;
  else t.scope = CancelScope::Current();
  t.nextCancelAsk = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCancelPollMs);
  if (request.Progress || t.cancel || t.scope) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  }

  CURLcode code = PerformInSteps(c);
  if (t.progressError) std::rethrow_exception(t.progressError);
  // The redirect that was refused is the last answer's.
  const bool downgrade = code == CURLE_UNSUPPORTED_PROTOCOL && https &&
                         StartsWithNoCase(FirstHeader(t.headers, "Location"), "http://");

  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // libcurl keeps the status of the last answer that came, also when the request after it (the
  // signed retry of a challenge, the next hop of a redirect) got none: that answer was not the
  // last exchange's. A failure to connect or to shake hands comes before a request of its own.
  const Error failure = KindOf(code);
  if (code != CURLE_OK &&
      (t.sent > t.answered || (t.answered > 0 && (failure == Error::ConnectFailed || failure == Error::Tls)))) {
    status = 0;
    t.statusLine.clear();
    t.headers.clear();
  }
  char* effective = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) r.EffectiveUrl = effective;
  curl_off_t expected = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  r.Status = status;
  r.StatusLine = t.statusLine;
  r.Bytes = t.bytes;
  r.Headers = std::move(t.headers);
  // A decoded body is longer than the Content-Length, which counts the encoded bytes.
  const std::string encoding = r.Header("Content-Encoding");
  const bool encoded = !encoding.empty() && !SameName(encoding, "identity");

  if (code == CURLE_WRITE_ERROR && sink.FailureCode != Error::None) {
    r.Code = sink.FailureCode;
    r.ErrorText = sink.FailureText;
  } else if (downgrade) {
    r.Code = Error::InvalidRequest;
    r.ErrorText = "The https address redirected to one that is not https; the redirect was not followed";
  } else if (code != CURLE_OK) {
    r.Code = failure;
    r.ErrorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    if (r.Code == Error::Cancelled) r.ErrorText = "The transfer was canceled";
    if (r.Code == Error::Timeout && idleSeconds > 0 && StartsWithNoCase(r.ErrorText, "Operation too slow"))
      r.ErrorText =
          "Nothing came from the server for " + std::to_string(idleSeconds) + " seconds: the request timed out";
  } else if (status == 401 && !https && (!request.UserName.empty() || !UrlPasswordOf(request.Url).empty()) &&
             OffersBasicOnly(r.Headers)) {
    r.Code = Error::InsecureSignIn;
    r.ErrorText = "The server asks for the password in clear text over http; it was not sent (use https)";
  } else if (status < 200 || status > 299) {
    r.Code = Error::HttpStatus;
    r.ErrorText = t.statusLine.empty() ? "HTTP status " + std::to_string(status) : t.statusLine;
  } else if (expected >= 0 && expected != t.bytes && !encoded) {
    r.Code = Error::Incomplete;
    r.ErrorText = "Received " + std::to_string(t.bytes) + " of " + std::to_string(expected) + " bytes";
  }
  if (!r.ErrorText.empty())
    for (const auto& secret : SecretsOf(request, r.EffectiveUrl)) Scrub(r.ErrorText, secret);
  if (body) r.Body = std::move(*body);
  return r;
}

// Creates a new temporary file beside fileName; -1 with errno when it cannot.
int CreateTemporaryBeside(const std::string& fileName, std::string& tempName) {
  std::random_device seed;
  std::mt19937_64 rng((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.part", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFULL));
    tempName = fileName + suffix;
    int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

CookieJar::CookieJar() : impl_(std::make_unique<Impl>()) {
  InitHttp();
  impl_->share = curl_share_init();
  if (!impl_->share) throw std::bad_alloc();
  curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::Lock);
  curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::Unlock);
  curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
  curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieJar::~CookieJar() { curl_share_cleanup(impl_->share); }

HeaderList CookieJar::Cookies() const {
  HeaderList list;
  impl_->WithHandle([&list](CURL* c) {
    curl_slist* lines = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_COOKIELIST, &lines) != CURLE_OK) return;
    // Netscape lines: domain, subdomains, path, secure, expiry, name, value.
    for (curl_slist* l = lines; l; l = l->next) {
      std::string line = l->data;
      std::vector<std::string> fields;
      for (std::size_t start = 0;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
      if (fields.size() >= 7) list.emplace_back(fields[5], fields[6]);
    }
    curl_slist_free_all(lines);
  });
  return list;
}

void CookieJar::Clear() {
  impl_->WithHandle([](CURL* c) { curl_easy_setopt(c, CURLOPT_COOKIELIST, "ALL"); });
}

void Request::SetHeader(const std::string& name, const std::string& value) {
  for (auto& [key, old] : Headers) {
    if (SameName(key, name)) {
      key = name;
      old = value;
      // Drop any later one of the same name that was put in by hand.
      const auto* keep = &key;
      Headers.erase(std::remove_if(Headers.begin(), Headers.end(),
                                   [&](const auto& h) { return &h.first != keep && SameName(h.first, name); }),
                    Headers.end());
      return;
    }
  }
  Headers.emplace_back(name, value);
}

std::string Request::Header(const std::string& name) const { return FirstHeader(Headers, name); }

void Request::RemoveHeader(const std::string& name) {
  Headers.erase(std::remove_if(Headers.begin(), Headers.end(), [&](const auto& h) { return SameName(h.first, name); }),
                Headers.end());
}

std::string Response::Header(const std::string& name) const { return FirstHeader(Headers, name); }

void SetDefaultTimeouts(long connectMs, long totalMs) {
  defaultConnectMs = connectMs > 0 ? connectMs : kDefaultConnectTimeoutMs;
  defaultTotalMs = totalMs > 0 ? totalMs : 0;
}

long GetDefaultConnectTimeoutMs() { return defaultConnectMs; }

long GetDefaultTotalTimeoutMs() { return defaultTotalMs; }

void SetDefaultIdleTimeout(long seconds) { defaultIdleSeconds = seconds > 0 ? seconds : kDefaultIdleTimeoutSeconds; }

long GetDefaultIdleTimeoutSeconds() { return defaultIdleSeconds; }

CancelScope::CancelScope(CancelCheck check) : check_(std::move(check)), outer_(currentCancelScope) {
  currentCancelScope = this;
}

CancelScope::~CancelScope() { currentCancelScope = outer_; }

CancelScope* CancelScope::Current() { return currentCancelScope; }

bool CancelScope::Ask() {
  if (!check_ || !check_()) return false;
  cancelled_ = true;
  return true;
}

void InitHttp() {
  std::call_once(initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetCaBundle(const std::string& path) {
  std::lock_guard<std::mutex> guard(settingsLock);
  caBundle = path;
}

std::string GetCaBundle() {
  std::lock_guard<std::mutex> guard(settingsLock);
  return caBundle;
}

Response Get(const Request& request) {
  std::string body;
  MemorySink sink(body);
  return Perform(request, sink, &body);
}

Response Post(const Request& request, const std::string& body, const std::string& contentType) {
  std::string answer;
  MemorySink sink(answer);
  return Perform(request, sink, &answer, &body, &contentType);
}

Response DownloadToFile(const Request& request, const std::string& fileName) {
  Response r;
  if (fileName.empty()) {
    r.Code = Error::InvalidRequest;
    r.ErrorText = "No file name given";
    return r;
  }
  // The file name is program text; the file system takes it as UTF-8.
  const std::string systemName = fileutils::ToSystemName(fileName);
  std::string tempName;
  int fd = CreateTemporaryBeside(systemName, tempName);
  if (fd < 0) {
    r.Code = Error::File;
    r.ErrorText = "Cannot create the file \"" + fileName + "\": " + std::strerror(errno);
    return r;
  }
  try {
    FileSink sink(fd);
    r = Perform(request, sink, nullptr);
  } catch (...) {
    ::close(fd);
    ::unlink(tempName.c_str());
    throw;
  }
  if (r.Ok()) {
    int err = 0;
    if (::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tempName.c_str(), systemName.c_str()) == 0) return r;
    if (err == 0) err = errno;
    r.Code = Error::File;
    r.ErrorText = "Cannot write the file \"" + fileName + "\": " + std::strerror(err);
  } else {
    ::close(fd);
  }
  ::unlink(tempName.c_str());
  return r;
}

const char* ErrorName(Error code) {
  switch (code) {
    case Error::None: return "None";
    case Error::InvalidRequest: return "InvalidRequest";
    case Error::HttpStatus: return "HttpStatus";
    case Error::ConnectFailed: return "ConnectFailed";
    case Error::Timeout: return "Timeout";
    case Error::TooManyRedirects: return "TooManyRedirects";
    case Error::Incomplete: return "Incomplete";
    case Error::Cancelled: return "Cancelled";
    case Error::Tls: return "Tls";
    case Error::TooLarge: return "TooLarge";
    case Error::File: return "File";
    case Error::InsecureSignIn: return "InsecureSignIn";
    case Error::Other: return "Other";
  }
  return "Other";
}

bool IsURLEscapeChar(unsigned char b) {
  switch (b) {
    case ' ': case '#': case '%': case '&': case '*': case '+': case '<': case '>':
      return true;
    default:
      return false;
  }
}

const char* CharsetName(Charset charset) { return charset == Charset::Utf8 ? "utf-8" : "windows-1252"; }

namespace {

std::string InCharset(std::string_view text, Charset charset) {
  return charset == Charset::Utf8 ? codepage::Cp1252ToUtf8(text) : std::string(text);
}

}  // namespace

std::string URLEncode(std::string_view text, Charset charset) {
  static const char hex[] = "0123456789ABCDEF";
  auto escaped = [](unsigned char b) { return b < 0x20 || b >= 0x80 || IsURLEscapeChar(b); };
  const std::string s = InCharset(text, charset);
  std::string r;
  r.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b == ' ') {
      r += '+';
    } else if (escaped(b)) {
      r += '%';
      r += hex[b >> 4];
      r += hex[b & 15];
    } else {
      r += c;
    }
  }
  return r;
}

std::string EncodeFormBody(const HeaderList& fields, Charset charset) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += URLEncode(name, charset);
    body += '=';
    body += URLEncode(value, charset);
  }
  return body;
}

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of a pseudo-attribute of the declaration decl ("<?xml ... ?>") and where it ends
// (just after its closing quote); npos when the declaration has none.
std::size_t PseudoAttribute(std::string_view decl, std::string_view name, std::string& value) {
  for (std::size_t at = decl.find(name); at != std::string_view::npos; at = decl.find(name, at + 1)) {
    if (at == 0 || !IsXmlSpace(decl[at - 1])) continue;
    std::size_t i = at + name.size();
    while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
    if (i >= decl.size() || decl[i] != '=') continue;
    ++i;
    while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) continue;
    const std::size_t close = decl.find(decl[i], i + 1);
    if (close == std::string_view::npos) return std::string_view::npos;
    value = std::string(decl.substr(i + 1, close - i - 1));
    return close + 1;
  }
  return std::string_view::npos;
}

}  // namespace

XmlBody PrepareXml(std::string xml, const std::string& mediaType) {
  static const std::string kDeclared = " encoding=\"utf-8\"";
  std::string encoding;
  const bool declared = xml.size() > 6 && xml.compare(0, 5, "<?xml") == 0 && IsXmlSpace(xml[5]);
  const std::size_t declEnd = declared ? xml.find("?>") : std::string::npos;
  if (declared && declEnd == std::string::npos) {
    encoding = "utf-8";  // no document; it goes as it stands
  } else if (declared) {
    const std::string_view decl = std::string_view(xml).substr(0, declEnd);
    if (PseudoAttribute(decl, "encoding", encoding) == std::string_view::npos) {
      // Declared after the version, as XML orders them; or at once after "<?xml".
      std::string version;
      const std::size_t after = PseudoAttribute(decl, "version", version);
      xml.insert(after == std::string_view::npos ? 5 : after, kDeclared);
      encoding = "utf-8";
    }
  } else {
    xml.insert(0, "<?xml version=\"1.0\"" + kDeclared + "?>");
    encoding = "utf-8";
  }
  std::string lower = encoding;
  for (char& ch : lower) ch = AsciiLower(ch);
  if (lower == "utf-8" || lower == "utf8") {
    encoding = "utf-8";
    if (!codepage::IsUtf8(xml)) xml = codepage::Cp1252ToUtf8(xml);
  }
  return XmlBody{std::move(xml), mediaType + "; charset=" + encoding};
}

Response PostXml(const Request& request, const std::string& xml, const std::string& mediaType) {
  const XmlBody body = PrepareXml(xml, mediaType);
  return Post(request, body.Body, body.ContentType);
}

namespace {

// A name or file name inside the quotes of Content-Disposition: quotes and line breaks
// escaped as browsers do, so that no value can end the header.
std::string QuotedPartName(const std::string& text) {
  const std::string s = codepage::Cp1252ToUtf8(text);
  std::string r;
  for (char c : s) {
    if (c == '"') r += "%22";
    else if (c == '\r') r += "%0D";
    else if (c == '\n') r += "%0A";
    else r += c;
  }
  return r;
}

std::string RandomDigits(std::size_t count) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device seed;
  std::string r;
  for (std::size_t i = 0; i < count; ++i) r += digits[seed() % (sizeof digits - 1)];
  return r;
}

}  // namespace

MultipartForm::MultipartForm(std::string dashPrefix) : dashPrefix_(std::move(dashPrefix)) {
  // The prefix goes into a header line and the boundary; it may hold neither quotes nor breaks.
  dashPrefix_.erase(std::remove_if(dashPrefix_.begin(), dashPrefix_.end(),
                                   [](char c) { return c == '"' || c == '\r' || c == '\n' || c == ' '; }),
                    dashPrefix_.end());
}

void MultipartForm::AddField(const std::string& name, const std::string& value, Charset charset) {
  parts_.push_back({name, std::string(), std::string("text/plain; charset=") + CharsetName(charset),
                    InCharset(value, charset), false});
}

void MultipartForm::AddFile(const std::string& name, const std::string& fileName, const std::string& contentType,
                            const std::string& data) {
  std::string type = contentType.empty() ? "application/octet-stream" : contentType;
  type.erase(std::remove_if(type.begin(), type.end(), [](char c) { return c == '\r' || c == '\n'; }), type.end());
  parts_.push_back({name, fileName, type, data, true});
}

MultipartForm::Built MultipartForm::Build() const {
  Built b;
  // A boundary that occurs in no part; with 32 random digits a clash is all but impossible,
  // but a value that holds one simply gets another.
  for (;;) {
    b.Boundary = dashPrefix_ + RandomDigits(32);
    bool clash = false;
    for (const auto& p : parts_)
      clash = clash || p.Data.find(b.Boundary) != std::string::npos || p.Name.find(b.Boundary) != std::string::npos ||
              p.FileName.find(b.Boundary) != std::string::npos;
    if (!clash) break;
  }
  for (const auto& p : parts_) {
    b.Body += "--" + b.Boundary + "\r\nContent-Disposition: form-data; name=\"" + QuotedPartName(p.Name) + "\"";
    if (p.IsFile) b.Body += "; filename=\"" + QuotedPartName(p.FileName) + "\"";
    b.Body += "\r\nContent-Type: " + p.ContentType + "\r\n\r\n";
    b.Body += p.Data;
    b.Body += "\r\n";
  }
  b.Body += "--" + b.Boundary + "--\r\n";
  b.ContentType = "multipart/form-data; boundary=" + b.Boundary;
  return b;
}

bool IsSafeHandover(const std::string& sessionUrl, const std::string& handedUrl) {
  if (IsHttps(handedUrl)) return handedUrl.size() > 8;
  return StartsWithNoCase(handedUrl, "http://") && handedUrl.size() > 7 && !IsHttps(sessionUrl);
}

}  // namespace http
