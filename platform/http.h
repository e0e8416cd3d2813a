#pragma once
// HTTP client requests over libcurl, in place of WinInet and the HTTP client components.
//
// Every request has a connect time-out and a total time-out; redirects are followed up to a
// limit and only to http and https addresses. Certificates are always checked: a CA bundle
// (per request, or the process setting SetCaBundle, which tests point at their own CA) is the
// only way to trust other certificates. A proxy password is sent to the proxy only; it never
// appears in an error text.
//
// The request and response are plain structs, so that later callers (POST bodies, headers,
// cookies, SOAP) extend them with fields of their own without changing existing callers.

#include <cstdint>
#include <functional>
#include <string>

namespace http {

struct ProxySettings {
  std::string Host;  // empty: no proxy of our own; the environment's proxy applies
  int Port = 0;      // 0: the proxy's default port
  std::string UserName;
  std::string Password;
};

// Bytes received so far and the expected total (-1 while unknown); false cancels the transfer.
using ProgressHandler = std::function<bool(std::int64_t received, std::int64_t total)>;

constexpr long kDefaultConnectTimeoutMs = 30'000;
constexpr long kDefaultTotalTimeoutMs = 300'000;
constexpr int kDefaultMaxRedirects = 10;
constexpr std::int64_t kDefaultMaxBodyBytes = 256LL * 1024 * 1024;

struct Request {
  std::string Url;
  std::string UserAgent;  // empty: no User-Agent header
  long ConnectTimeoutMs = kDefaultConnectTimeoutMs;  // 0 or less: the default
  long TotalTimeoutMs = kDefaultTotalTimeoutMs;      // 0 or less: the default; never unlimited
  int MaxRedirects = kDefaultMaxRedirects;           // 0: redirects are not followed
  ProxySettings Proxy;
  std::string CaBundle;  // empty: the process setting, else the system's trusted CAs
  std::int64_t MaxBodyBytes = kDefaultMaxBodyBytes;  // 0 or less: the default
  ProgressHandler Progress;
};

enum class Error {
  None,              // complete answer with a 2xx status
  InvalidRequest,    // no address, a malformed one, or a scheme other than http and https
  HttpStatus,        // complete answer, but not 2xx (Status and, for Get, Body hold it)
  ConnectFailed,     // host not found, connection refused or unreachable
  Timeout,           // the connect or the total time-out ran out
  TooManyRedirects,  // more redirects than MaxRedirects
  Incomplete,        // the connection ended before the whole answer arrived
  Cancelled,         // the progress handler asked to stop
  Tls,               // certificate check or TLS handshake failed
  TooLarge,          // the body exceeded MaxBodyBytes
  File,              // the target file could not be written
  Other,
};

struct Response {
  Error Code = Error::None;
  long Status = 0;          // HTTP status of the last answer, 0 when none arrived
  std::string StatusLine;   // "HTTP/1.1 404 Not Found" of the last answer
  std::string ErrorText;    // empty when Code is None
  std::int64_t Bytes = 0;   // body bytes received
  std::string Body;         // the body (Get and Post)
  std::string EffectiveUrl; // the address of the last answer, after redirects

  bool Ok() const { return Code == Error::None; }
};

// curl_global_init, once per process; the request functions call it themselves.
void InitHttp();

// The CA bundle file requests use when they name none; empty for the system's.
void SetCaBundle(const std::string& path);
std::string GetCaBundle();

// GET into memory.
Response Get(const Request& request);
// POST of body with that Content-Type, the answer into memory (as Get).
Response Post(const Request& request, const std::string& body, const std::string& contentType);
// GET into a file. The body goes to a temporary file beside it, which replaces the file only
// when the whole answer arrived with a 2xx status; otherwise it is removed and an existing
// file stays as it was.
Response DownloadToFile(const Request& request, const std::string& fileName);

// A short English name of an error kind ("Timeout"), for messages and tests.
const char* ErrorName(Error code);

}  // namespace http
