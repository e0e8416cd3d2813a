#pragma once
// HTTP client requests over libcurl, in place of WinInet and the HTTP client components.
//
// Every request has a connect time-out and either a total time-out or, where it gives none, an
// idle time-out: it ends when nothing has moved for that long, so a long upload that moves is
// never cut. Redirects are followed up to a limit and only to http and https addresses.
// Certificates are always checked: a CA bundle (per request, or the process setting
// SetCaBundle, which tests point at their own CA) is the only way to trust other certificates.
// A proxy password is sent to the proxy only; it never appears in an error text.
//
// The request and response are plain structs, so that later callers (POST bodies, headers,
// cookies, SOAP) extend them with fields of their own without changing existing callers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

struct ProxySettings {
  std::string Host;  // empty: no proxy of our own; the environment's proxy applies
  int Port = 0;      // 0: the proxy's default port
  std::string UserName;
  std::string Password;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Cookies kept in memory and sent by every request that names the jar; the jar outlives the
// requests and may be shared by requests on several threads.
class CookieJar {
public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // Name and value of every cookie held, in the order the jar keeps them.
  HeaderList Cookies() const;
  void Clear();

  struct Impl;
  Impl* Inner() const { return impl_.get(); }

private:
  std::unique_ptr<Impl> impl_;
};

// Bytes received so far and the expected total (-1 while unknown); false cancels the transfer.
using ProgressHandler = std::function<bool(std::int64_t received, std::int64_t total)>;
// Whether the request in flight is to stop (Error::Cancelled). It may be slow (a round trip to
// another thread): it is asked only once the request has run for kCancelPollMs, then about as
// often, so a quick request never asks. It runs on the request's thread.
using CancelCheck = std::function<bool()>;
constexpr long kCancelPollMs = 250;

// The built-in time-outs; SetDefaultTimeouts and SetDefaultIdleTimeout replace them for the
// process. By default a request has no total time-out, only the idle one.
constexpr long kDefaultConnectTimeoutMs = 30'000;
constexpr long kDefaultIdleTimeoutSeconds = 120;
constexpr int kDefaultMaxRedirects = 10;
constexpr std::int64_t kDefaultMaxBodyBytes = 256LL * 1024 * 1024;

struct Request {
  std::string Url;
  std::string UserAgent;  // empty: no User-Agent header
  long ConnectTimeoutMs = 0;  // 0 or less: the process default
  // 0 or less: the process default; where that is none too, the idle time-out applies, so a
  // request is never unlimited.
  long TotalTimeoutMs = 0;
  int MaxRedirects = kDefaultMaxRedirects;           // 0: redirects are not followed
  ProxySettings Proxy;
  std::string CaBundle;  // empty: the process setting, else the system's trusted CAs
  std::int64_t MaxBodyBytes = kDefaultMaxBodyBytes;  // 0 or less: the default
  ProgressHandler Progress;
  // None: the check of the thread's CancelScope, when one is open.
  CancelCheck Cancel;

  // Headers of the caller, at most one per name (ASCII case ignored); set them through
  // SetHeader. Content-Length is always the layer's; Post's content type replaces a
  // Content-Type given here.
  HeaderList Headers;
  // Offers gzip and deflate to the server. An answer that declares either is decoded also
  // when not offered; progress then counts the bytes as they arrive, before decoding.
  bool AcceptCompressed = false;
  // HTTP/1.1 exactly, never a newer version the server might offer over TLS.
  bool Http11 = false;
  // Shared cookies; none: cookies of an answer are not kept.
  std::shared_ptr<CookieJar> Cookies;
  // Server sign-in by the methods the server offers. Basic is used over https only; over
  // plain http a server that offers nothing else gets no credentials (Error::InsecureSignIn).
  // The credentials never go to another host on a redirect.
  std::string UserName;
  std::string Password;

  // Sets the header, replacing one of the same name.
  void SetHeader(const std::string& name, const std::string& value);
  // The value of the header, empty when not set.
  std::string Header(const std::string& name) const;
  void RemoveHeader(const std::string& name);
};

enum class Error {
  None,              // complete answer with a 2xx status
  InvalidRequest,    // no address, a malformed one, or a scheme other than http and https
  HttpStatus,        // complete answer, but not 2xx (Status and, for Get, Body hold it)
  ConnectFailed,     // host not found, connection refused or unreachable
  Timeout,           // the connect, total or idle time-out ran out
  TooManyRedirects,  // more redirects than MaxRedirects
  Incomplete,        // the connection ended before the whole answer arrived
  Cancelled,         // the progress handler asked to stop
  Tls,               // certificate check or TLS handshake failed
  TooLarge,          // the body exceeded MaxBodyBytes
  File,              // the target file could not be written
  InsecureSignIn,    // the server asks for the password in clear over plain http; none was sent
  Other,
};

struct Response {
  Error Code = Error::None;
  // HTTP status of the last answer, 0 when none arrived. An answer that was followed by a
  // request of its own (a sign-in challenge, a redirect) is not the last answer: when that
  // request gets none, Status is 0 and StatusLine and Headers are empty.
  long Status = 0;
  std::string StatusLine;   // "HTTP/1.1 404 Not Found" of the last answer
  std::string ErrorText;    // empty when Code is None
  std::int64_t Bytes = 0;   // body bytes received
  std::string Body;         // the body (Get and Post)
  std::string EffectiveUrl; // the address of the last answer, after redirects
  HeaderList Headers;       // the headers of the last answer, in order, as sent

  bool Ok() const { return Code == Error::None; }
  // The first header of the last answer of that name (ASCII case ignored), or empty.
  std::string Header(const std::string& name) const;
};

// curl_global_init, once per process; the request functions call it themselves.
void InitHttp();

// The CA bundle file requests use when they name none; empty for the system's.
void SetCaBundle(const std::string& path);
std::string GetCaBundle();

// The connect and total time-outs of requests that give none; 0 or less restores the
// built-in one (for the total time-out: none).
void SetDefaultTimeouts(long connectMs, long totalMs);
long GetDefaultConnectTimeoutMs();
long GetDefaultTotalTimeoutMs();  // 0: none
// How long a request without a total time-out may go without receiving or sending a byte
// before it ends with Error::Timeout; 0 or less restores the built-in one. libcurl measures
// the speed over its last few seconds, so after bytes have moved the end comes up to five
// seconds later.
void SetDefaultIdleTimeout(long seconds);
long GetDefaultIdleTimeoutSeconds();

// While it lives, every request made on this thread that brings no Cancel of its own asks the
// check. Scopes nest; the innermost one counts. Cancelled tells whether one of those requests
// was stopped by the check.
class CancelScope {
public:
  explicit CancelScope(CancelCheck check);
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

  bool Cancelled() const { return cancelled_; }

  // The check of the innermost scope of this thread, null when none is open.
  static CancelScope* Current();
  // Asks the check; a true answer is remembered.
  bool Ask();

private:
  CancelCheck check_;
  CancelScope* outer_;
  bool cancelled_ = false;
};

// GET into memory.
Response Get(const Request& request);
// POST of body, byte for byte, with that Content-Type, the answer into memory (as Get). A
// redirect is followed as a POST of the same body.
Response Post(const Request& request, const std::string& body, const std::string& contentType);

// An XML document made ready to go: its declaration names its encoding and its bytes are in
// it, and the content type carries the same charset. A document without a declaration, or
// whose declaration names no encoding, is declared UTF-8; a UTF-8 document whose bytes are
// not UTF-8 holds the program's Windows-1252 text and is converted. A document that names
// another encoding goes as it stands, that encoding its charset.
struct XmlBody {
  std::string Body;
  std::string ContentType;  // mediaType + "; charset=" + the encoding
};
XmlBody PrepareXml(std::string xml, const std::string& mediaType = "text/xml");
// POST of an XML document through PrepareXml; mediaType is the bare type ("text/xml",
// "application/atom+xml").
Response PostXml(const Request& request, const std::string& xml, const std::string& mediaType = "text/xml");
// GET into a file. The body goes to a temporary file beside it, which replaces the file only
// when the whole answer arrived with a 2xx status; otherwise it is removed and an existing
// file stays as it was.
Response DownloadToFile(const Request& request, const std::string& fileName);

// A short English name of an error kind ("Timeout"), for messages and tests.
const char* ErrorName(Error code);

// The character set of a form, a query or a text part. The program's text is Windows-1252;
// Utf8 converts it, as every current form reader expects. Windows1252 sends the bytes as they
// are, for a request that declares that charset.
enum class Charset { Utf8, Windows1252 };
// Its name in a content type: "utf-8", "windows-1252".
const char* CharsetName(Charset charset);

// Form encoding of one text: the text in the charset, then each byte: a space becomes "+";
// # % & * + < >, bytes below 32 and bytes from 128 become "%" and two hexadecimal digits;
// everything else passes unchanged.
std::string URLEncode(std::string_view text, Charset charset = Charset::Utf8);
// Whether URLEncode always escapes the byte (space # % & * + < >).
bool IsURLEscapeChar(unsigned char b);
// name=value pairs joined by "&", each name and value through URLEncode once.
std::string EncodeFormBody(const HeaderList& fields, Charset charset = Charset::Utf8);

// A multipart/form-data body. The boundary is the caller's dash prefix and random digits,
// new for every Build, and never occurs in a name, file name or value. Names and file names
// go in UTF-8.
class MultipartForm {
public:
  explicit MultipartForm(std::string dashPrefix = "----------");
  // A text part: the value in the charset, the part's head saying "text/plain" and the charset.
  void AddField(const std::string& name, const std::string& value, Charset charset = Charset::Utf8);
  // A file part: its name, file name, content type (empty: application/octet-stream; a text
  // file's names its charset), bytes as they are.
  void AddFile(const std::string& name, const std::string& fileName, const std::string& contentType,
               const std::string& data);

  struct Built {
    std::string Body;
    std::string ContentType;  // multipart/form-data; boundary=...
    std::string Boundary;
  };
  Built Build() const;

private:
  struct Part {
    std::string Name, FileName, ContentType, Data;
    bool IsFile;
  };
  std::string dashPrefix_;
  std::vector<Part> parts_;
};

// Whether an address that an answer hands over (a service address, a link) may be followed
// from a session begun at sessionUrl: only http and https, and never from https down to http.
bool IsSafeHandover(const std::string& sessionUrl, const std::string& handedUrl);

}  // namespace http
