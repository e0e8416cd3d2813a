#include "testing/support/loopbackhttp.h"

#include "platform/ansicase.h"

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

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

std::string LoopbackUrl(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

// A listening TCP socket on 127.0.0.1 with an ephemeral port.
int ListenLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

std::string HttpTestRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : Headers)
    if (AsciiSameText(key, name)) return value;
  return std::string();
}

// --- TLoopbackHttpServer ---------------------------------------------------------------

struct TLoopbackHttpServer::Impl {
  struct Route {
    bool post;
    std::string pattern;
    HttpTestHandler handler;
  };
  std::vector<Route> routes;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  bool tls = false;
  std::atomic<int> requests{0};

  httplib::Server::Handler Wrap(const HttpTestHandler& handler) {
    return [this, handler](const httplib::Request& in, httplib::Response& out) {
      HttpTestRequest req;
      req.Method = in.method;
      req.Path = in.path;
      req.Body = in.body;
      for (const auto& h : in.headers) req.Headers.emplace(h.first, h.second);
      for (const auto& p : in.params) req.Params.emplace(p.first, p.second);
      for (std::size_t i = 1; i < in.matches.size(); ++i) req.Matches.push_back(in.matches[i].str());
      HttpTestResponse res;
      handler(req, res);
      out.status = res.Status;
      for (const auto& [name, value] : res.Headers) out.set_header(name, value);
      out.set_content(res.Body, res.ContentType);
      ++requests;
    };
  }

  int Run(std::unique_ptr<httplib::Server> s) {
    if (thread.joinable()) return port;
    if (!s->is_valid()) throw std::runtime_error("cannot set up the test server (certificate or key)");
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

void TLoopbackHttpServer::Serve(const std::string& path, std::string body, std::string contentType, int status) {
  Get(path, [body = std::move(body), contentType = std::move(contentType), status](const HttpTestRequest&,
                                                                                    HttpTestResponse& res) {
    res.Status = status;
    res.Body = body;
    res.ContentType = contentType;
  });
}

void TLoopbackHttpServer::Redirect(const std::string& path, std::string location, int status) {
  Get(path, [location = std::move(location), status](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = status;
    res.Headers.emplace_back("Location", location);
    res.Body = "moved";
  });
}

int TLoopbackHttpServer::Start() { return impl_->Run(std::make_unique<httplib::Server>()); }

int TLoopbackHttpServer::StartTls(const std::string& certFile, const std::string& keyFile) {
  impl_->tls = true;
  return impl_->Run(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()));
}

void TLoopbackHttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  // stop() only ends a loop that runs; wait for it to have started.
  for (int i = 0; i < 2000 && !impl_->server->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->server->stop();
  impl_->thread.join();
}

int TLoopbackHttpServer::Port() const { return impl_->port; }

std::string TLoopbackHttpServer::Url(const std::string& path) const {
  std::string url = LoopbackUrl(impl_->port, path);
  return impl_->tls ? "https" + url.substr(4) : url;
}

int TLoopbackHttpServer::RequestCount() const { return impl_->requests; }

// --- TRawHttpServer --------------------------------------------------------------------

struct TRawHttpServer::Impl {
  struct Step {
    std::string bytes;
    std::chrono::milliseconds delay;
  };
  std::vector<Step> steps;
  int listenFd = -1;
  int port = 0;
  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  bool stopping = false;
  std::atomic<int> connections{0};

  bool Stopping() {
    std::lock_guard<std::mutex> guard(lock);
    return stopping;
  }

  // Waits for the delay; false when Stop came first.
  bool Wait(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> guard(lock);
    return !wake.wait_for(guard, delay, [this] { return stopping; });
  }

  void ReadRequestHead(int fd) {
    std::string head;
    char buf[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || Stopping()) return;
      pollfd p{fd, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
      if (ready < 0) return;
      if (ready == 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<std::size_t>(n));
    }
  }

  void Serve(int fd) {
    ReadRequestHead(fd);
    for (const auto& step : steps) {
      if (step.delay.count() > 0 && !Wait(step.delay)) break;
      const char* p = step.bytes.data();
      std::size_t left = step.bytes.size();
      while (left > 0) {
        ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
    }
  }

  void Loop() {
    while (!Stopping()) {
      pollfd p{listenFd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections;
      Serve(fd);
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
    }
  }
};

TRawHttpServer::TRawHttpServer() : impl_(std::make_unique<Impl>()) {}

TRawHttpServer::~TRawHttpServer() { Stop(); }

void TRawHttpServer::AddStep(std::string bytes, std::chrono::milliseconds delayBefore) {
  impl_->steps.push_back({std::move(bytes), delayBefore});
}

int TRawHttpServer::Start() {
  if (impl_->thread.joinable()) return impl_->port;
  impl_->listenFd = ListenLoopback(impl_->port);
  impl_->stopping = false;
  impl_->thread = std::thread([this] { impl_->Loop(); });
  return impl_->port;
}

void TRawHttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  impl_->thread.join();
  ::close(impl_->listenFd);
  impl_->listenFd = -1;
}

int TRawHttpServer::Port() const { return impl_->port; }

std::string TRawHttpServer::Url(const std::string& path) const { return LoopbackUrl(impl_->port, path); }

int TRawHttpServer::ConnectionCount() const { return impl_->connections; }

int UnusedLoopbackPort() {
  int port = 0;
  ::close(ListenLoopback(port));
  return port;
}

// --- Test certificates -----------------------------------------------------------------

namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertDeleter {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert MakeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "new");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  Check(f != nullptr, "cannot write a file");
  bool ok = cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  ok = std::fclose(f) == 0 && ok;
  Check(ok, "cannot write a file");
}

}  // namespace

TestCertificates WriteTestCertificates(const std::string& folder, const std::string& hostName) {
  Key caKey(EVP_EC_gen("P-256"));
  Key serverKey(EVP_EC_gen("P-256"));
  Check(caKey && serverKey, "key");

  Cert ca = MakeCert(caKey.get(), "Velmora Test CA", nullptr, 1);
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "sign CA");

  Cert server = MakeCert(serverKey.get(), hostName, ca.get(), 2);
  bool isAddress = hostName.find_first_not_of("0123456789.") == std::string::npos;
  AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(server.get(), ca.get(), NID_subject_alt_name, (isAddress ? "IP:" : "DNS:") + hostName);
  Check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "sign server");

  TestCertificates files{folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
  WritePem(files.CaFile, ca.get(), nullptr);
  WritePem(files.CertFile, server.get(), nullptr);
  WritePem(files.KeyFile, nullptr, serverKey.get());
  return files;
}

}  // namespace testsupport
