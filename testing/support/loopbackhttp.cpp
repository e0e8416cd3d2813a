#include "testing/support/loopbackhttp.h"

#include "platform/ansicase.h"
#include "platform/digest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <random>
#include <regex>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// Each full 3-byte group becomes 4 characters. A leftover of one or two bytes becomes 4 characters
// ending in two or one '=', so 4 input bytes give 8 characters, the last two '='.
std::string Base64(const std::string& in) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                 static_cast<unsigned char>(in[i + 2]);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Two lowercase hex digits per digest byte, high half first, the form in which Digest responses
// are compared.
std::string Md5Hex(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string r;
  for (uint8_t b : digest::MD5(text)) {
    r += hex[b >> 4];
    r += hex[b & 15];
  }
  return r;
}

// The name=value and name="value" pairs of a Digest Authorization header, quoted values unescaped.
std::map<std::string, std::string> DigestFields(const std::string& header) {
  // Parsing starts at the first space, past the scheme word, so a header with no space gives no
  // fields. A later field of the same name replaces an earlier one.
  std::map<std::string, std::string> fields;
  std::size_t i = header.find(' ');
  while (i != std::string::npos && i < header.size()) {
    while (i < header.size() && (header[i] == ' ' || header[i] == ',')) ++i;
    std::size_t eq = header.find('=', i);
    if (eq == std::string::npos) break;
    std::string name = header.substr(i, eq - i);
    std::string value;
    i = eq + 1;
    if (i < header.size() && header[i] == '"') {
      // A quoted string: a backslash stands before a character taken as it is ("ACME\\ann").
      std::size_t end = i + 1;
      while (end < header.size() && header[end] != '"') {
        if (header[end] == '\\' && end + 1 < header.size()) ++end;
        value += header[end++];
      }
      // A quoted value with no closing quote ends the parse, and that field is dropped.
      if (end >= header.size()) break;
      i = end + 1;
    } else {
      // An unquoted value runs to the next comma; when there is none, i becomes npos and the loop
      // ends after the value is stored.
      std::size_t end = header.find(',', i);
      value = header.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end;
    }
    fields[name] = value;
  }
  return fields;
}

}  // namespace

std::string HttpTestRequest::Header(const std::string& name) const { return FirstHeaderOf(Headers, name); }

// --- TLoopbackHttpServer ---------------------------------------------------------------

struct TLoopbackHttpServer::Impl {
  // One registered handler; post chooses between Post and Get when the routes are handed to the
  // server.
  struct Route {
    bool post;
    std::string pattern;
    HttpTestHandler handler;
  };
  // Routes are read only in Run, so a route added after Start is never served.
  std::vector<Route> routes;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  bool tls = false;
  // Counts only answers made by route handlers; requests refused by a check or matching no route
  // leave it unchanged.
  std::atomic<int> requests{0};

  struct Check {
    std::regex pattern;
    std::string a, b;  // cookie: the header or name and value; sign-in: user and password
    // A bit set of kBasicSignIn and kDigestSignIn, read only by sign-in checks.
    int methods = 0;
  };
  std::vector<Check> setCookies, requiredCookies, signIns;
  mutable std::mutex recordLock;
  std::vector<RecordedRequest> recorded;
  // One nonce for the life of the server, made of two random_device values in decimal. A Digest
  // answer built on it stays valid as long as the server runs, and nc is never compared.
  const std::string nonce = [] {
    std::random_device seed;
    return std::to_string(seed()) + std::to_string(seed());
  }();

  static constexpr const char* kRealm = "velmora tests";

  bool SignedIn(const Check& c, const httplib::Request& in) const {
    std::string auth = in.get_header_value("Authorization");
    // Basic passes only on the exact text "Basic " followed by the Base64 of user:password.
    if ((c.methods & kBasicSignIn) && auth == "Basic " + Base64(c.a + ":" + c.b)) return true;
    if ((c.methods & kDigestSignIn) && auth.compare(0, 7, "Digest ") == 0) {
      auto f = DigestFields(auth);
      // Username, realm, nonce and uri must all match, with uri compared to the request target
      // including any query.
      if (f["username"] != c.a || f["realm"] != kRealm || f["nonce"] != nonce || f["uri"] != in.target) return false;
      std::string ha1 = Md5Hex(c.a + ":" + kRealm + ":" + c.b);
      std::string ha2 = Md5Hex(in.method + ":" + f["uri"]);
      // With a qop field the response is MD5(HA1:nonce:nc:cnonce:qop:HA2), without one it is
      // MD5(HA1:nonce:HA2), where HA1 is MD5(user:realm:password) and HA2 is MD5(method:uri).
      std::string expected = f.count("qop") ? Md5Hex(ha1 + ":" + nonce + ":" + f["nc"] + ":" + f["cnonce"] + ":" +
                                                     f["qop"] + ":" + ha2)
                                            : Md5Hex(ha1 + ":" + nonce + ":" + ha2);
      return f["response"] == expected;
    }
    return false;
  }

  // Refuses a request when a check fails.
  httplib::Server::HandlerResponse PreRoute(const httplib::Request& in, httplib::Response& out) {
    // Only its headers are filled, so that Cookie can read them below; it is never stored.
    RecordedRequest r;
    for (const auto& h : in.headers) r.Headers.emplace(h.first, h.second);
    for (const auto& c : signIns) {
      // Sign-in checks run before cookie checks, and the first failing check whose pattern matches
      // decides the answer. regex_match needs the pattern to cover the whole path, not just a part
      // of it.
      if (!std::regex_match(in.path, c.pattern) || SignedIn(c, in)) continue;
      out.status = 401;
      // When both methods are allowed, two WWW-Authenticate headers are sent, Digest first, and
      // the Digest one offers qop auth with the server's nonce.
      if (c.methods & kDigestSignIn)
        out.headers.emplace("WWW-Authenticate", std::string("Digest realm=\"") + kRealm + "\", qop=\"auth\", nonce=\"" +
                                                    nonce + "\", algorithm=MD5");
      if (c.methods & kBasicSignIn) out.headers.emplace("WWW-Authenticate", std::string("Basic realm=\"") + kRealm + "\"");
      out.set_content("sign in first", "text/plain");
      // The refusal comes before a posted body is read; closing the connection keeps that
      // unread body from being taken for the next request on it.
      out.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    for (const auto& c : requiredCookies) {
      // The cookie named c.a must carry exactly the value c.b.
      if (!std::regex_match(in.path, c.pattern) || r.Cookie(c.a) == c.b) continue;
      out.status = 403;
      out.set_content("cookie " + c.a + " required", "text/plain");
      out.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

  // Records every request once answered: its body has been read by then.
  void PostRoute(const httplib::Request& in, httplib::Response& out) {
    RecordedRequest r;
    r.Method = in.method;
    r.Path = in.path;
    // Query keeps the raw text after the first '?' of the target, undecoded.
    if (std::size_t q = in.target.find('?'); q != std::string::npos) r.Query = in.target.substr(q + 1);
    for (const auto& h : in.headers) r.Headers.emplace(h.first, h.second);
    r.Body = in.body;
    r.Tls = tls;
    {
      std::lock_guard<std::mutex> guard(recordLock);
      recorded.push_back(std::move(r));
    }
    // Each matching SetCookie rule adds its own Set-Cookie header, so several rules on one path
    // give several headers.
    for (const auto& c : setCookies)
      if (std::regex_match(in.path, c.pattern)) out.headers.emplace("Set-Cookie", c.a);
  }

  httplib::Server::Handler Wrap(const HttpTestHandler& handler) {
    return [this, handler](const httplib::Request& in, httplib::Response& out) {
      HttpTestRequest req;
      req.Method = in.method;
      req.Path = in.path;
      req.Body = in.body;
      for (const auto& h : in.headers) req.Headers.emplace(h.first, h.second);
      for (const auto& p : in.params) req.Params.emplace(p.first, p.second);
      // Capture groups of the route pattern start at index 1; index 0 is the whole match and is
      // left out.
      for (std::size_t i = 1; i < in.matches.size(); ++i) req.Matches.push_back(in.matches[i].str());
      HttpTestResponse res;
      handler(req, res);
      out.status = res.Status;
      for (const auto& [name, value] : res.Headers) out.set_header(name, value);
      if (res.CutAfter >= 0) {
        // With CutAfter set, the declared length stays that of the full body while only the first
        // CutAfter bytes are sent: a 1000-byte body with CutAfter 100 announces 1000 bytes and
        // sends 100.
        const std::size_t keep = std::min(res.Body.size(), static_cast<std::size_t>(res.CutAfter));
        out.set_content_provider(res.Body.size(), res.ContentType,
                                 [body = res.Body, keep](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   if (offset < keep) sink.write(body.data() + offset, keep - offset);
                                   return false;  // ends the answer here: the connection closes
                                 });
      } else {
        out.set_content(res.Body, res.ContentType);
      }
      ++requests;
    };
  }

  int Run(std::unique_ptr<httplib::Server> s) {
    // A second Start or StartTls returns the port already bound and drops the new server.
    if (thread.joinable()) return port;
    if (!s->is_valid()) throw std::runtime_error("cannot set up the test server (certificate or key)");
    s->set_pre_routing_handler([this](const httplib::Request& in, httplib::Response& out) { return PreRoute(in, out); });
    s->set_post_routing_handler([this](const httplib::Request& in, httplib::Response& out) { PostRoute(in, out); });
    for (const auto& r : routes) {
      if (r.post)
        s->Post(r.pattern, Wrap(r.handler));
      else
        s->Get(r.pattern, Wrap(r.handler));
    }
    int bound = s->bind_to_any_port("127.0.0.1");
    if (bound <= 0) throw std::runtime_error("cannot bind 127.0.0.1");
    server = std::move(s);
    port = bound;
    // The socket listens already; connections wait in its backlog until the loop runs.
    thread = std::thread([this] { server->listen_after_bind(); });
    return port;
  }
};

TLoopbackHttpServer::TLoopbackHttpServer() : impl_(std::make_unique<Impl>()) {}

TLoopbackHttpServer::~TLoopbackHttpServer() { Stop(); }

void TLoopbackHttpServer::Get(const std::string& pattern, HttpTestHandler handler) {
  impl_->routes.push_back({false, pattern, std::move(handler)});
}

void TLoopbackHttpServer::Post(const std::string& pattern, HttpTestHandler handler) {
  impl_->routes.push_back({true, pattern, std::move(handler)});
}

// Registers a GET route with path as its pattern, so regex characters in path act as such; every
// match gets the same body, type and status.
void TLoopbackHttpServer::Serve(const std::string& path, std::string body, std::string contentType, int status) {
  Get(path, [body = std::move(body), contentType = std::move(contentType), status](const HttpTestRequest&,
                                                                                    HttpTestResponse& res) {
    res.Status = status;
    res.Body = body;
    res.ContentType = contentType;
  });
}

// A GET route that answers with the given status, a Location header and the body "moved".
void TLoopbackHttpServer::Redirect(const std::string& path, std::string location, int status) {
  Get(path, [location = std::move(location), status](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = status;
    res.Headers.emplace_back("Location", location);
    res.Body = "moved";
  });
}

int TLoopbackHttpServer::Start() { return impl_->Run(std::make_unique<httplib::Server>()); }

int TLoopbackHttpServer::StartTls(const std::string& certFile, const std::string& keyFile) {
  // Set before Run so that Url gives https and recorded requests are marked as TLS; a certificate
  // or key that cannot be loaded makes Run throw.
  impl_->tls = true;
  return impl_->Run(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()));
}

void TLoopbackHttpServer::Stop() {
  // Without a Start, or after a Stop, there is nothing to end.
  if (!impl_->thread.joinable()) return;
  // stop() only ends a loop that runs; wait for it to have started.
  for (int i = 0; i < 2000 && !impl_->server->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The wait before this lasts at most about 2000 ms; stop ends the listen loop, and join waits
  // for the serving thread.
  impl_->server->stop();
  impl_->thread.join();
}

int TLoopbackHttpServer::Port() const { return impl_->port; }

std::string TLoopbackHttpServer::Url(const std::string& path) const {
  std::string url = LoopbackUrl(impl_->port, path);
  return impl_->tls ? "https" + url.substr(4) : url;
}

int TLoopbackHttpServer::RequestCount() const { return impl_->requests; }

std::vector<RecordedRequest> TLoopbackHttpServer::Recorded() const {
  // A copy taken under the lock, because PostRoute appends from the server thread.
  std::lock_guard<std::mutex> guard(impl_->recordLock);
  return impl_->recorded;
}

void TLoopbackHttpServer::SetCookie(const std::string& pathPattern, const std::string& cookie) {
  // The pattern is compiled here, so an invalid one throws at once.
  impl_->setCookies.push_back({std::regex(pathPattern), cookie, std::string(), 0});
}

void TLoopbackHttpServer::RequireCookie(const std::string& pathPattern, const std::string& name,
                                        const std::string& value) {
  // Requests on matching paths that lack this cookie value get 403 before any route runs.
  impl_->requiredCookies.push_back({std::regex(pathPattern), name, value, 0});
}

void TLoopbackHttpServer::RequireSignIn(const std::string& pathPattern, const std::string& userName,
                                        const std::string& password, int methods) {
  // methods selects Basic, Digest or both; requests on matching paths that fail get 401 before any
  // route runs.
  impl_->signIns.push_back({std::regex(pathPattern), userName, password, methods});
}

// --- TLoopbackConnectProxy -------------------------------------------------------------

struct TLoopbackConnectProxy::Impl {
  std::string credentials;  // "Basic ..." expected, empty: none
  int listenFd = -1;
  int port = 0;
  std::thread thread;
  std::vector<std::thread> tunnels;
  mutable std::mutex lock;
  std::vector<Connect> connects;
  // Set by Stop. The listener and every tunnel poll in short slices and check it, so each of them
  // sees it within about 100 ms.
  std::atomic<bool> stopping{false};

  static bool SendAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
      // send may take only part of the buffer, so it is repeated until everything is sent;
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
      ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      p += sent;
      n -= static_cast<std::size_t>(sent);
    }
    return true;
  }
  static bool SendAll(int fd, const std::string& s) { return SendAll(fd, s.data(), s.size()); }

  // Reads up to the end of the request head; what came after it stays in rest.
  bool ReadHead(int fd, std::string& head, std::string& rest) {
    char buf[4096];
    std::string data;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (data.find("\r\n\r\n") == std::string::npos) {
      // Gives up when stopping, after more than 64 KiB without a blank line, or 30 s after the
      // read began.
      if (stopping || data.size() > 65536 || std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{fd, POLLIN, 0};
      // Polls in 100 ms slices so the checks above still run while the client sends nothing.
      if (::poll(&p, 1, 100) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      data.append(buf, static_cast<std::size_t>(n));
    }
    // rest holds any bytes the client sent right after the head, such as the start of a TLS
    // handshake; Serve forwards them to the target before pumping.
    std::size_t end = data.find("\r\n\r\n") + 4;
    head = data.substr(0, end);
    rest = data.substr(end);
    return true;
  }

  static int ConnectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Copies whichever side is readable to the other until either side closes or errors, a send
  // fails, or stopping is set; on a hang-up or error recv returns 0 or fails, which ends the
  // tunnel.
  void Pump(int a, int b) {
    char buf[16384];
    while (!stopping) {
      pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      int ready = ::poll(p, 2, 100);
      if (ready < 0) return;
      if (ready == 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
        if (n <= 0 || !SendAll(p[1 - i].fd, buf, static_cast<std::size_t>(n))) return;
      }
    }
  }

  void Serve(int fd) {
    std::string head, rest;
    if (!ReadHead(fd, head, rest)) return;
    Connect c;
    std::size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    if (line.compare(0, 8, "CONNECT ") == 0) c.Target = line.substr(8, line.find(' ', 8) - 8);
    for (std::size_t at = lineEnd + 2; at < head.size();) {
      std::size_t end = head.find("\r\n", at);
      std::string h = head.substr(at, end - at);
      std::size_t colon = h.find(':');
      // The header name is matched without regard to case, and the value is kept as it is after
      // leading spaces; a later header replaces an earlier one.
      if (colon != std::string::npos && AsciiSameText(h.substr(0, colon), "Proxy-Authorization")) {
        std::size_t v = h.find_first_not_of(' ', colon + 1);
        c.ProxyAuthorization = v == std::string::npos ? std::string() : h.substr(v);
      }
      at = end + 2;
    }
    // Each attempt is recorded before its answer is sent, refused ones included, with Tunnelled
    // false.
    auto record = [&] {
      std::lock_guard<std::mutex> guard(lock);
      connects.push_back(c);
    };
    if (c.Target.empty()) {
      record();
      SendAll(fd, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    // With credentials required, the header must equal them exactly; without, any header or none
    // passes.
    if (!credentials.empty() && c.ProxyAuthorization != credentials) {
      record();
      SendAll(fd, "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    std::size_t colon = c.Target.rfind(':');
    std::string host = c.Target.substr(0, colon);
    int target = -1;
    if (colon != std::string::npos && (host == "127.0.0.1" || host == "localhost"))
      target = ConnectLoopback(std::atoi(c.Target.c_str() + colon + 1));
    if (target < 0) {
      record();
      SendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    c.Tunnelled = true;
    record();
    // Pumping starts only after the 200 line and any early bytes have reached their sides; the
    // client socket is closed by the accepting thread once Serve returns.
    if (SendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n") && (rest.empty() || SendAll(target, rest)))
      Pump(fd, target);
    ::close(target);
  }

  void Loop() {
    while (!stopping) {
      pollfd p{listenFd, POLLIN, 0};
      // Polls the listener in 50 ms slices so stopping is seen; a failed accept is skipped.
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Each connection gets its own thread; these threads are kept and joined only in Stop,
      // including those that have already ended.
      tunnels.emplace_back([this, fd] {
        Serve(fd);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
      });
    }
  }
};

TLoopbackConnectProxy::TLoopbackConnectProxy() : impl_(std::make_unique<Impl>()) {}

TLoopbackConnectProxy::~TLoopbackConnectProxy() { Stop(); }

void TLoopbackConnectProxy::RequireCredentials(const std::string& userName, const std::string& password) {
  // The expected header value is built once here and later compared exactly with the client's
  // Proxy-Authorization.
  impl_->credentials = "Basic " + Base64(userName + ":" + password);
}

int TLoopbackConnectProxy::Start() {
  // Starting twice keeps the running listener and its port.
  if (impl_->thread.joinable()) return impl_->port;
  impl_->listenFd = ListenLoopback(impl_->port);
  // Cleared here so that a proxy stopped earlier can run again.
  impl_->stopping = false;
  impl_->thread = std::thread([this] { impl_->Loop(); });
  return impl_->port;
}

void TLoopbackConnectProxy::Stop() {
  if (!impl_->thread.joinable()) return;
  // The listener thread is joined first so that no tunnel thread is added while the tunnels are
  // being joined; the listening socket is closed last.
  impl_->stopping = true;
  impl_->thread.join();
  for (auto& t : impl_->tunnels) t.join();
  impl_->tunnels.clear();
  ::close(impl_->listenFd);
  impl_->listenFd = -1;
}

int TLoopbackConnectProxy::Port() const { return impl_->port; }

std::vector<TLoopbackConnectProxy::Connect> TLoopbackConnectProxy::Connects() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->connects;
}

}  // namespace testsupport
