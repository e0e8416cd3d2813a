#include "platform/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <random>

#include "platform/fileutils.h"

namespace http {
namespace {

std::once_flag initOnce;
std::mutex settingsLock;
std::string caBundle;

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
  std::exception_ptr progressError;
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
  if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    t->statusLine = line;
  }
  return n;
}

int ReportProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  try {
    return t->request->Progress(static_cast<std::int64_t>(dlnow), dltotal > 0 ? static_cast<std::int64_t>(dltotal) : -1)
               ? 0
               : 1;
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

// Masks a secret wherever an error text might have picked it up.
void Scrub(std::string& text, const std::string& secret) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4))
    text.replace(at, secret.size(), "****");
}

// Loopback addresses never go through a proxy taken from the environment.
std::string NoProxyList() {
  const char* env = std::getenv("no_proxy");
  if (!env || !*env) env = std::getenv("NO_PROXY");
  if (env && std::strcmp(env, "*") == 0) return env;  // "*" alone: no proxy for any host
  std::string list = env && *env ? std::string(env) + "," : std::string();
  return list + "localhost,127.0.0.1,::1";
}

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
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   request.ConnectTimeoutMs > 0 ? request.ConnectTimeoutMs : kDefaultConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.TotalTimeoutMs > 0 ? request.TotalTimeoutMs : kDefaultTotalTimeoutMs);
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

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  if (postBody) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    // A redirect must not turn the POST into a GET that drops the body.
    curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    std::string type = "Content-Type: " + (contentType && !contentType->empty() ? *contentType : "application/octet-stream");
    curl_slist* list = curl_slist_append(nullptr, type.c_str());
    // No "Expect: 100-continue" round trip: small bodies go at once.
    if (curl_slist* more = list ? curl_slist_append(list, "Expect:") : nullptr) list = more;
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  }

  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  if (request.Progress) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  }

  CURLcode code = curl_easy_perform(c);
  if (t.progressError) std::rethrow_exception(t.progressError);

  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) r.EffectiveUrl = effective;
  curl_off_t expected = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
  r.Status = status;
  r.StatusLine = t.statusLine;
  r.Bytes = t.bytes;

  if (code == CURLE_WRITE_ERROR && sink.FailureCode != Error::None) {
    r.Code = sink.FailureCode;
    r.ErrorText = sink.FailureText;
  } else if (code != CURLE_OK) {
    r.Code = KindOf(code);
    r.ErrorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    if (r.Code == Error::Cancelled) r.ErrorText = "The transfer was canceled";
  } else if (status < 200 || status > 299) {
    r.Code = Error::HttpStatus;
    r.ErrorText = t.statusLine.empty() ? "HTTP status " + std::to_string(status) : t.statusLine;
  } else if (expected >= 0 && expected != t.bytes) {
    r.Code = Error::Incomplete;
    r.ErrorText = "Received " + std::to_string(t.bytes) + " of " + std::to_string(expected) + " bytes";
  }
  Scrub(r.ErrorText, request.Proxy.Password);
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
    case Error::Other: return "Other";
  }
  return "Other";
}

}  // namespace http
