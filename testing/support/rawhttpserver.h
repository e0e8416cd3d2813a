#pragma once
// A raw HTTP server on 127.0.0.1 (an ephemeral port) that answers every connection with fixed
// bytes, step by step, or with the bytes a responder makes of the request: for answers a
// correct server never gives (a body shorter than its Content-Length), for slow ones, and for
// the fuzz targets, which hand a program's HTTP calls whatever bytes they are given. It needs
// nothing but the sockets, so the fuzz build has it too.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One request as it arrived, for the recorders of the loopback servers.
struct RecordedRequest {
  std::string Method;
  std::string Path;
  std::string Query;  // the raw query, without "?", as sent
  std::multimap<std::string, std::string> Headers;
  std::string Body;
  bool Tls = false;

  std::string Header(const std::string& name) const;
  // How many headers of that name arrived (ASCII case ignored).
  int HeaderCount(const std::string& name) const;
  // The value of a cookie the request carried, empty when none.
  std::string Cookie(const std::string& name) const;
};

class TRawHttpServer {
public:
  TRawHttpServer();
  ~TRawHttpServer();  // stops
  TRawHttpServer(const TRawHttpServer&) = delete;
  TRawHttpServer& operator=(const TRawHttpServer&) = delete;

  // Each connection: the request head is read, then every step's bytes are sent after its
  // delay, then the connection is closed. Stop cuts a delay short.
  void AddStep(std::string bytes, std::chrono::milliseconds delayBefore = std::chrono::milliseconds(0));
  // Answers each request with the bytes the responder makes of it (the steps are not sent);
  // the responder runs on the server's thread. Set it before Start.
  void SetResponder(std::function<std::string(const RecordedRequest&)> responder);

  // Whether Recorded keeps every request (the default); a server that answers without end
  // (a fuzz target's) keeps none. Set it before Start.
  void KeepRecords(bool keep);
  // Binds 127.0.0.1 on an ephemeral port and serves on a thread of its own; returns the port.
  int Start();
  // The same over TLS, with a certificate and key in PEM files (see WriteTestCertificates).
  int StartTls(const std::string& certFile, const std::string& keyFile);
  void Stop();

  int Port() const;
  // http:// or, after StartTls, https:// on 127.0.0.1.
  std::string Url(const std::string& path = "/") const;
  int ConnectionCount() const;
  // Every request as its bytes arrived (the body up to its Content-Length), in order. Unlike
  // TLoopbackHttpServer, whose library takes multipart bodies apart, this keeps them whole.
  std::vector<RecordedRequest> Recorded() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 on which nothing listens (taken and released at once).
// Writes a test CA and a server certificate signed by it into folder: "ca.pem" (the CA
// certificate, to trust), "server.pem" and "server-key.pem" (for StartTls). The server
// certificate names hostName (and, when it is "127.0.0.1", that address).
struct TestCertificates {
  std::string CaFile;
  std::string CertFile;
  std::string KeyFile;
};
TestCertificates WriteTestCertificates(const std::string& folder, const std::string& hostName = "127.0.0.1");

// "http://127.0.0.1:<port>" and the path (a "/" put in front when it has none).
std::string LoopbackUrl(int port, const std::string& path);
// A socket of the type (SOCK_STREAM, SOCK_DGRAM) bound to 127.0.0.1 with an ephemeral port,
// which port receives; throws std::runtime_error when it cannot bind.
int BindLoopback(int type, int& port);
// A listening TCP socket on 127.0.0.1 with an ephemeral port, which port receives; throws
// std::runtime_error when it cannot listen.
int ListenLoopback(int& port);
// The first header of that name (ASCII case ignored), or empty.
std::string FirstHeaderOf(const std::multimap<std::string, std::string>& headers, const std::string& name);

}  // namespace testsupport
