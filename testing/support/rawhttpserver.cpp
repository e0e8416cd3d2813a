#include "testing/support/rawhttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/ansicase.h"

namespace testsupport {

std::string LoopbackUrl(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

// Port 0 lets the kernel choose, and getsockname then reads back the number it chose. On failure
// the descriptor is closed before throwing. SOCK_CLOEXEC keeps the socket out of programs the test
// later executes.
int BindLoopback(int type, int& port) {
  int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a socket on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

int ListenLoopback(int& port) {
  const int fd = BindLoopback(SOCK_STREAM, port);
  if (::listen(fd, 16) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  return fd;
}

// Name matching ignores ASCII case. The multimap orders keys by exact bytes, so with both "Host"
// and "host" present the one that sorts first wins, whatever order they arrived in.
std::string FirstHeaderOf(const std::multimap<std::string, std::string>& headers, const std::string& name) {
  for (const auto& [key, value] : headers)
    if (AsciiSameText(key, name)) return value;
  return std::string();
}

namespace {

// Walks the "name=value" pairs separated by ';' and skips leading spaces: for "a=1; b=2" and name
// "b" it returns "2". An empty value looks the same as a missing cookie.
std::string CookieIn(const std::string& header, const std::string& name) {
  std::size_t i = 0;
  while (i < header.size()) {
    while (i < header.size() && (header[i] == ' ' || header[i] == ';')) ++i;
    std::size_t end = header.find(';', i);
    std::string pair = header.substr(i, end == std::string::npos ? std::string::npos : end - i);
    std::size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    if (end == std::string::npos) break;
    i = end + 1;
  }
  return std::string();
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const { return FirstHeaderOf(Headers, name); }

int RecordedRequest::HeaderCount(const std::string& name) const {
  int n = 0;
  for (const auto& h : Headers) n += AsciiSameText(h.first, name) ? 1 : 0;
  return n;
}

// Each Cookie header is searched in turn, and the first non-empty value found is returned.
std::string RecordedRequest::Cookie(const std::string& name) const {
  for (const auto& [key, value] : Headers)
    if (AsciiSameText(key, "Cookie"))
      if (std::string v = CookieIn(value, name); !v.empty()) return v;
  return std::string();
}

// --- TRawHttpServer --------------------------------------------------------------------

struct TRawHttpServer::Impl {
  struct Step {
    std::string bytes;
    std::chrono::milliseconds delay;
  };
  std::vector<Step> steps;
  std::function<std::string(const RecordedRequest&)> responder;
  int listenFd = -1;
  int port = 0;
  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  bool stopping = false;
  std::atomic<int> connections{0};
  bool keepRecords = true;
  SSL_CTX* tls = nullptr;
  SSL* session = nullptr;  // of the connection being served, over TLS

  ~Impl() { SSL_CTX_free(tls); }

  // The connection's bytes, through TLS when it is on.
  ssize_t Receive(int fd, char* buf, std::size_t size) {
    // SSL_read and SSL_write take an int length, so sizes are capped at 1 GiB. Any TLS failure
    // becomes -1, matching how recv and send report errors.
    if (!session) return ::recv(fd, buf, size, 0);
    const int n = SSL_read(session, buf, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
    return n > 0 ? n : -1;
  }
  ssize_t Send(int fd, const char* data, std::size_t size) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    if (!session) return ::send(fd, data, size, MSG_NOSIGNAL);
    const int n = SSL_write(session, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
    return n > 0 ? n : -1;
  }

  bool Stopping() {
    std::lock_guard<std::mutex> guard(lock);
    return stopping;
  }

  // Waits for the delay; false when Stop came first.
  bool Wait(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> guard(lock);
    // wait_for returns true when stopping became true, so the negation yields false exactly when
    // Stop came first.
    return !wake.wait_for(guard, delay, [this] { return stopping; });
  }

  mutable std::mutex recordLock;
  std::vector<RecordedRequest> recorded;

  // Reads the request head and a body of its Content-Length, and records them (unless told
  // not to keep them); false when no whole head came.
  bool ReadRequest(int fd, RecordedRequest& r) {
    std::string data;
    char buf[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t headEnd = std::string::npos, want = std::string::npos;
    // A request is read to at most 64 MiB, for at most 30 seconds, and polled in slices of up to
    // 100 milliseconds so Stop is noticed.
    while (data.size() < (1u << 26)) {
      // The head is parsed once, the first time its blank line appears. want is the head plus
      // Content-Length: a head ending at byte 120 with "Content-Length: 5" gives 125. Without that
      // header, want is the head's end and the body is empty.
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        headEnd += 4;
        want = headEnd;
        std::size_t at = 0;
        while ((at = data.find("\r\n", at)) != std::string::npos && at < headEnd - 4) {
          at += 2;
          std::size_t colon = data.find(':', at);
          if (colon != std::string::npos && AsciiSameText(data.substr(at, colon - at), "Content-Length"))
            want = headEnd + std::strtoull(data.c_str() + colon + 1, nullptr, 10);
        }
      }
      if (want != std::string::npos && data.size() >= want) break;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // After the deadline or on Stop, reading ends with whatever arrived; without a whole head
      // the request counts as not read.
      if (left.count() <= 0 || Stopping()) break;
      // TLS may hold bytes it has read off the socket already.
      if (!session || SSL_pending(session) == 0) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (ready < 0) break;
        if (ready == 0) continue;
      }
      ssize_t n = Receive(fd, buf, sizeof buf);
      if (n <= 0) break;
      data.append(buf, static_cast<std::size_t>(n));
    }
    if (headEnd == std::string::npos) return false;
    // "GET /a?x=1 HTTP/1.1" gives Method "GET", Path "/a" and Query "x=1".
    std::size_t lineEnd = data.find("\r\n");
    std::string line = data.substr(0, lineEnd);
    std::size_t sp1 = line.find(' '), sp2 = line.find(' ', sp1 + 1);
    r.Method = line.substr(0, sp1);
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t q = target.find('?');
    r.Path = target.substr(0, q);
    if (q != std::string::npos) r.Query = target.substr(q + 1);
    for (std::size_t at = lineEnd + 2; at + 2 < headEnd;) {
      std::size_t end = data.find("\r\n", at);
      std::string h = data.substr(at, end - at);
      std::size_t colon = h.find(':');
      if (colon != std::string::npos) {
        // Spaces after the colon are dropped from the value; a line without a colon is skipped.
        std::size_t v = h.find_first_not_of(' ', colon + 1);
        r.Headers.emplace(h.substr(0, colon), v == std::string::npos ? std::string() : h.substr(v));
      }
      at = end + 2;
    }
    r.Body = data.substr(headEnd, want == std::string::npos ? std::string::npos : want - headEnd);
    // Recorded() copies the list from the test's thread, hence the separate recordLock.
    if (keepRecords) {
      std::lock_guard<std::mutex> guard(recordLock);
      recorded.push_back(r);
    }
    return true;
  }

  void Serve(int fd) {
    RecordedRequest request;
    const bool whole = ReadRequest(fd, request);
    if (responder) {
      // A connection that brought no whole request is answered as one that brought an
      // empty request.
      if (!whole) request = RecordedRequest();
      const std::string bytes = responder(request);
      for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = Send(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
      }
      return;
    }
    // A delay cut short by Stop drops the remaining steps, and a failed send abandons the
    // connection.
    for (const auto& step : steps) {
      if (step.delay.count() > 0 && !Wait(step.delay)) break;
      const char* p = step.bytes.data();
      std::size_t left = step.bytes.size();
      while (left > 0) {
        ssize_t n = Send(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
    }
  }

  void Loop() {
    while (!Stopping()) {
      pollfd p{listenFd, POLLIN, 0};
      // The 50-millisecond poll means a Stop request is seen within about that time even when no
      // client connects.
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Counts every accepted connection, including TLS clients whose handshake then fails.
      ++connections;
      if (tls) {
        // A client that never shakes hands is given up after a while.
        timeval limit{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        session = SSL_new(tls);
        SSL_set_fd(session, fd);
        if (SSL_accept(session) == 1) {
          Serve(fd);
          SSL_shutdown(session);
        }
        SSL_free(session);
        session = nullptr;
        // Clears OpenSSL's error queue so one connection's errors do not show up while serving the
        // next.
        ERR_clear_error();
      } else {
        Serve(fd);
      }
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

void TRawHttpServer::SetResponder(std::function<std::string(const RecordedRequest&)> responder) {
  impl_->responder = std::move(responder);
}

void TRawHttpServer::KeepRecords(bool keep) { impl_->keepRecords = keep; }

int TRawHttpServer::StartTls(const std::string& certFile, const std::string& keyFile) {
  // A server that is already running keeps its current mode and port; no certificate is loaded.
  if (impl_->thread.joinable()) return impl_->port;
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(ctx);
    throw std::runtime_error("cannot load the server certificate");
  }
  // The context now belongs to Impl, whose destructor frees it.
  impl_->tls = ctx;
  return Start();
}

int TRawHttpServer::Start() {
  if (impl_->thread.joinable()) return impl_->port;
  impl_->listenFd = ListenLoopback(impl_->port);
  // Clearing stopping lets a server be started again after Stop.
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
  // The listening socket is closed only after the thread has joined, so Loop never polls a closed
  // descriptor.
  impl_->thread.join();
  ::close(impl_->listenFd);
  impl_->listenFd = -1;
}

int TRawHttpServer::Port() const { return impl_->port; }

std::string TRawHttpServer::Url(const std::string& path) const {
  const std::string url = LoopbackUrl(impl_->port, path);
  return impl_->tls ? "https" + url.substr(4) : url;
}

int TRawHttpServer::ConnectionCount() const { return impl_->connections; }

std::vector<RecordedRequest> TRawHttpServer::Recorded() const {
  std::lock_guard<std::mutex> guard(impl_->recordLock);
  return impl_->recorded;
}

// The socket is closed before returning, so the port is free at that moment but not reserved for
// the caller.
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

// Giving the issuer to the context lets values such as "hash" be computed from the certificates.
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
  // Version value 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago, which tolerates small clock differences, until seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  // Without an issuer, the certificate names itself as issuer, making it self-signed.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  Check(f != nullptr, "cannot write a file");
  // Writes the certificate when one is given, otherwise the key, unencrypted. A failed fclose
  // counts as a failure too.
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
  // The server certificate is signed with the CA's key, so clients that trust ca.pem accept it.
  Check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "sign server");

  TestCertificates files{folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
  WritePem(files.CaFile, ca.get(), nullptr);
  WritePem(files.CertFile, server.get(), nullptr);
  WritePem(files.KeyFile, nullptr, serverKey.get());
  return files;
}

}  // namespace testsupport
