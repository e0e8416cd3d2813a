#pragma once
// HTTP servers on 127.0.0.1 for the tests of every folder: TLoopbackHttpServer answers the
// routes a test registers (over cpp-httplib, kept out of this header so that tests compile
// fast); TRawHttpServer answers every connection with fixed bytes, step by step, for answers
// a correct server never gives (a body shorter than its Content-Length) and for slow ones.
// Both take an ephemeral port.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/support/rawhttpserver.h"

namespace testsupport {

struct HttpTestRequest {
  std::string Method;
  std::string Path;
  std::string Body;
  std::multimap<std::string, std::string> Headers;  // names as sent
  std::multimap<std::string, std::string> Params;   // query and form parameters
  std::vector<std::string> Matches;                 // groups of a regular-expression route

  // The first header of that name (ASCII case ignored), or empty.
  std::string Header(const std::string& name) const;
};

struct HttpTestResponse {
  int Status = 200;
  std::string Body;
  std::string ContentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> Headers;
  // From 0 on: the head declares the whole body, but the connection closes after this many of
  // its bytes (0: right after the head), as a server that dies while it answers.
  long CutAfter = -1;
};

using HttpTestHandler = std::function<void(const HttpTestRequest&, HttpTestResponse&)>;

// Sign-in methods a route may demand (RequireSignIn); either offered one is accepted.
enum SignInMethods { kBasicSignIn = 1, kDigestSignIn = 2 };

class TLoopbackHttpServer {
public:
  TLoopbackHttpServer();
  ~TLoopbackHttpServer();  // stops
  TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
  TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

  // Routes: a path, or a regular expression over the path (cpp-httplib's routes). Register
  // them before Start. Handlers run on the server's threads.
  void Get(const std::string& pattern, HttpTestHandler handler);
  void Post(const std::string& pattern, HttpTestHandler handler);
  // A fixed answer to GET path.
  void Serve(const std::string& path, std::string body, std::string contentType = "text/plain", int status = 200);
  // GET path answers with a redirect to location (a path of this server or a full address).
  void Redirect(const std::string& path, std::string location, int status = 302);

  // Binds 127.0.0.1 on an ephemeral port and serves on a thread of its own; returns the port.
  // Throws std::runtime_error when it cannot bind.
  int Start();
  // The same over TLS, with a certificate and key in PEM files (see WriteTestCertificates).
  int StartTls(const std::string& certFile, const std::string& keyFile);
  void Stop();

  int Port() const;
  // http:// or, after StartTls, https:// on 127.0.0.1.
  std::string Url(const std::string& path = "/") const;
  // Requests answered so far.
  int RequestCount() const;

  // Every request that arrived, in order, also those refused by a check below.
  std::vector<RecordedRequest> Recorded() const;

  // Checks and cookies, on every path that the regular expression matches wholly. Register
  // them before Start.
  // Every answer on those paths carries "Set-Cookie: " + cookie (for example "sid=42; Path=/").
  void SetCookie(const std::string& pathPattern, const std::string& cookie);
  // Requests on those paths without cookie name=value are answered 403.
  void RequireCookie(const std::string& pathPattern, const std::string& name, const std::string& value);
  // Requests on those paths must sign in by one of the methods; otherwise 401 with one
  // challenge per method (Digest: realm "velmora tests", qop "auth", MD5).
  void RequireSignIn(const std::string& pathPattern, const std::string& userName, const std::string& password,
                     int methods);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A proxy on 127.0.0.1 that answers CONNECT only and tunnels to 127.0.0.1 ports (tests
// never reach another host). With credentials set, a CONNECT without them gets 407.
class TLoopbackConnectProxy {
public:
  TLoopbackConnectProxy();
  ~TLoopbackConnectProxy();  // stops
  TLoopbackConnectProxy(const TLoopbackConnectProxy&) = delete;
  TLoopbackConnectProxy& operator=(const TLoopbackConnectProxy&) = delete;

  void RequireCredentials(const std::string& userName, const std::string& password);
  int Start();
  void Stop();
  int Port() const;

  struct Connect {
    std::string Target;              // host:port of the CONNECT line
    std::string ProxyAuthorization;  // as sent, empty when none
    bool Tunnelled = false;
  };
  std::vector<Connect> Connects() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

int UnusedLoopbackPort();


}  // namespace testsupport
