#include "platform/http.h"

#include <gtest/gtest.h>

#include "testing/support/loopbackhttp.h"
#include "testing/support/missingpackage.h"
#include "testing/support/multipartreader.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/pythoncheck.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;

namespace {

using ostest::ReadFile;

class HttpTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-http-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    server.Serve("/hello", "Hello, world", "text/plain");
    server.Serve("/missing", "<html>no such page</html>", "text/html", 404);
    server.Redirect("/a", "/b");
    server.Redirect("/b", "/hello", 301);
    server.Redirect("/loop", "/loop");
    server.Redirect("/elsewhere", "file:///etc/passwd");
    server.Serve("/big", std::string(1 << 20, 'x'));
    server.Start();
  }
  void TearDown() override {
    server.Stop();
    fs::remove_all(dir);
  }

  static http::Request Req(const std::string& url) {
    http::Request r;
    r.Url = url;
    r.ConnectTimeoutMs = 2000;
    r.TotalTimeoutMs = 5000;
    return r;
  }

  // Names in the folder, to see that no temporary file is left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir;
  testsupport::TLoopbackHttpServer server;
};

// A server that promises more body than it sends, then closes the connection.
void CutShort(testsupport::TRawHttpServer& raw) {
  raw.AddStep("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\nonly part of it");
  raw.Start();
}

}  // namespace

TEST_F(HttpTest, GetToMemory) {
  http::Response r = http::Get(Req(server.Url("/hello")));
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "Hello, world");
  EXPECT_EQ(r.Bytes, 12);
  EXPECT_TRUE(r.ErrorText.empty());
}

TEST_F(HttpTest, DownloadToFile) {
  fs::path target = dir / "hello.txt";
  http::Response r = http::DownloadToFile(Req(server.Url("/hello")), target.string());
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(ReadFile(target), "Hello, world");
  EXPECT_TRUE(r.Body.empty());
  EXPECT_EQ(Entries(), std::vector<std::string>{"hello.txt"});
}

TEST_F(HttpTest, NotFoundKeepsStatusAndErrorPage) {
  http::Response r = http::Get(Req(server.Url("/missing")));
  EXPECT_EQ(r.Code, http::Error::HttpStatus);
  EXPECT_EQ(r.Status, 404);
  EXPECT_EQ(r.ErrorText, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(r.Body, "<html>no such page</html>");
}

TEST_F(HttpTest, FailedDownloadLeavesTheOldFileAndNoTemporary) {
  testsupport::TRawHttpServer raw;
  CutShort(raw);
  fs::path target = dir / "keep.txt";
  std::ofstream(target) << "old contents";
  struct Case { std::string url; http::Error code; } cases[] = {
      {server.Url("/missing"), http::Error::HttpStatus},
      {raw.Url("/short"), http::Error::Incomplete},
      {"http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/", http::Error::ConnectFailed},
  };
  for (const auto& c : cases) {
    http::Response r = http::DownloadToFile(Req(c.url), target.string());
    EXPECT_EQ(r.Code, c.code) << c.url << ": " << r.ErrorText;
    EXPECT_FALSE(r.ErrorText.empty());
    EXPECT_EQ(ReadFile(target), "old contents") << c.url;
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"}) << c.url;
  }
  // And no file at all where none was before.
  http::Response r = http::DownloadToFile(Req(raw.Url("/short")), (dir / "new.txt").string());
  EXPECT_EQ(r.Code, http::Error::Incomplete);
  EXPECT_FALSE(fs::exists(dir / "new.txt"));
}

TEST_F(HttpTest, ConnectionRefused) {
  int port = testsupport::UnusedLoopbackPort();
  http::Response r = http::Get(Req("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(r.Code, http::Error::ConnectFailed) << r.ErrorText;
  EXPECT_EQ(r.Status, 0);
}

TEST_F(HttpTest, BodyCutShortIsIncomplete) {
  testsupport::TRawHttpServer raw;
  CutShort(raw);
  http::Response r = http::Get(Req(raw.Url("/short")));
  EXPECT_EQ(r.Code, http::Error::Incomplete) << r.ErrorText;
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Bytes, 15);
}

// The loopback server's own cut: the head promises the whole body, the connection closes after
// part of it, or right after the head.
TEST(LoopbackCut, AnAnswerCutByTheServerIsIncomplete) {
  struct Case {
    long cutAfter;
    int64_t bytes;
  } cases[] = {{0, 0}, {4, 4}};
  for (const Case& c : cases) {
    testsupport::TLoopbackHttpServer cut;
    cut.Get("/cut", [&c](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Body = "0123456789";
      res.CutAfter = c.cutAfter;
    });
    cut.Start();
    http::Request req;
    req.Url = cut.Url("/cut");
    req.TotalTimeoutMs = 30000;
    http::Response r = http::Get(req);
    EXPECT_EQ(r.Code, http::Error::Incomplete) << c.cutAfter << ": " << r.ErrorText;
    EXPECT_EQ(r.Bytes, c.bytes) << c.cutAfter;
  }
}

TEST_F(HttpTest, SlowServerRunsIntoTheTotalTimeout) {
  testsupport::TRawHttpServer raw;
  // Headers at once, the body only much later: the total time-out ends the transfer.
  raw.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
  raw.AddStep("late!", std::chrono::seconds(20));
  raw.Start();
  http::Request req = Req(raw.Url("/slow"));
  req.TotalTimeoutMs = 300;
  auto start = std::chrono::steady_clock::now();
  http::Response r = http::Get(req);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.Code, http::Error::Timeout) << r.ErrorText;
  EXPECT_LT(elapsed, std::chrono::seconds(3));
}

TEST_F(HttpTest, RequestWithoutTimeoutGetsTheDefault) {
  // 0 means "the default" (no total time-out, the idle one), never "unlimited": the request
  // still completes normally.
  http::Request req = Req(server.Url("/hello"));
  req.TotalTimeoutMs = 0;
  req.ConnectTimeoutMs = -1;
  EXPECT_TRUE(http::Get(req).Ok());
}

TEST_F(HttpTest, RedirectsAreFollowedUpToTheLimit) {
  http::Response r = http::Get(Req(server.Url("/a")));
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Body, "Hello, world");
  EXPECT_EQ(r.EffectiveUrl, server.Url("/hello"));

  int before = server.RequestCount();
  http::Request loop = Req(server.Url("/loop"));
  loop.MaxRedirects = 3;
  r = http::Get(loop);
  EXPECT_EQ(r.Code, http::Error::TooManyRedirects) << r.ErrorText;
  EXPECT_EQ(server.RequestCount() - before, 4);

  http::Request none = Req(server.Url("/a"));
  none.MaxRedirects = 0;
  r = http::Get(none);
  EXPECT_EQ(r.Code, http::Error::HttpStatus);
  EXPECT_EQ(r.Status, 302);
}

TEST_F(HttpTest, RedirectToAnotherSchemeIsRefused) {
  http::Response r = http::Get(Req(server.Url("/elsewhere")));
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Code, http::Error::InvalidRequest) << r.ErrorText;
  EXPECT_EQ(r.Body.find("root:"), std::string::npos);
}

TEST_F(HttpTest, BadAddresses) {
  for (const char* url : {"", "ftp://127.0.0.1/file", "file:///etc/passwd", "http://[bad"}) {
    http::Response r = http::Get(Req(url));
    EXPECT_EQ(r.Code, http::Error::InvalidRequest) << url << ": " << r.ErrorText;
  }
  EXPECT_EQ(http::DownloadToFile(Req(server.Url("/hello")), "").Code, http::Error::InvalidRequest);
  http::Response r = http::DownloadToFile(Req(server.Url("/hello")), (dir / "no-folder" / "x.txt").string());
  EXPECT_EQ(r.Code, http::Error::File);
}

TEST_F(HttpTest, ProgressReportsAndCancels) {
  http::Request req = Req(server.Url("/big"));
  std::int64_t lastReceived = 0, lastTotal = 0;
  req.Progress = [&](std::int64_t received, std::int64_t total) {
    lastReceived = received;
    lastTotal = total;
    return true;
  };
  http::Response r = http::Get(req);
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(lastTotal, 1 << 20);
  EXPECT_EQ(lastReceived, 1 << 20);

  req.Progress = [](std::int64_t received, std::int64_t) { return received < 1000; };
  fs::path target = dir / "big.bin";
  r = http::DownloadToFile(req, target.string());
  EXPECT_EQ(r.Code, http::Error::Cancelled) << r.ErrorText;
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(HttpTest, BodyLargerThanTheLimitIsRefused) {
  http::Request req = Req(server.Url("/big"));
  req.MaxBodyBytes = 4096;
  http::Response r = http::Get(req);
  EXPECT_EQ(r.Code, http::Error::TooLarge) << r.ErrorText;
  EXPECT_LE(r.Body.size(), 4096u);
}

namespace {

// The request goes through the proxy on 127.0.0.1 at the port, as "proxyuser" with the password
// "s3cret".
void ThroughLoopbackProxy(http::Request& req, int port) {
  req.Proxy.Host = "127.0.0.1";
  req.Proxy.Port = port;
  req.Proxy.UserName = "proxyuser";
  req.Proxy.Password = "s3cret";
}

}  // namespace

TEST(HttpProxy, RequestGoesThroughTheProxyWithItsCredentials) {
  testsupport::TLoopbackHttpServer proxy;
  std::string target, authorization;
  proxy.Get("(.*)", [&](const HttpTestRequest& req, HttpTestResponse& res) {
    target = req.Path;
    authorization = req.Header("Proxy-Authorization");
    res.Body = "PONG";
  });
  proxy.Start();
  http::Request req;
  req.Url = "http://test.velmora.invalid/ping.html";
  ThroughLoopbackProxy(req, proxy.Port());
  http::Response r = http::Get(req);
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Body, "PONG");
  EXPECT_EQ(target, "http://test.velmora.invalid/ping.html");
  EXPECT_EQ(authorization, "Basic cHJveHl1c2VyOnMzY3JldA==");  // proxyuser:s3cret
}

TEST(HttpProxy, PasswordIsNotInTheErrorText) {
  http::Request req;
  req.Url = "http://test.velmora.invalid/ping.html";
  req.ConnectTimeoutMs = 2000;
  ThroughLoopbackProxy(req, testsupport::UnusedLoopbackPort());
  http::Response r = http::Get(req);
  EXPECT_EQ(r.Code, http::Error::ConnectFailed) << r.ErrorText;
  EXPECT_EQ(r.ErrorText.find("s3cret"), std::string::npos);
}

namespace {

class HttpsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-https-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    http::SetCaBundle("");
    fs::remove_all(dir);
  }
  http::Request Req(const std::string& url) const {
    http::Request r;
    r.Url = url;
    r.TotalTimeoutMs = 5000;
    return r;
  }
  fs::path dir;
};

}  // namespace

TEST_F(HttpsTest, CertificateMustChainToATrustedCa) {
  testsupport::TestCertificates certs = testsupport::WriteTestCertificates(dir.string());
  testsupport::TLoopbackHttpServer server;
  server.Serve("/hello", "secure hello");
  server.StartTls(certs.CertFile, certs.KeyFile);
  ASSERT_EQ(server.Url("/hello").substr(0, 8), "https://");

  // Not trusted by the system's CAs.
  http::Response r = http::Get(Req(server.Url("/hello")));
  EXPECT_EQ(r.Code, http::Error::Tls) << r.ErrorText;
  EXPECT_TRUE(r.Body.empty());

  // Trusted through the request's CA bundle, or the process setting.
  http::Request trusted = Req(server.Url("/hello"));
  trusted.CaBundle = certs.CaFile;
  r = http::Get(trusted);
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Body, "secure hello");

  http::SetCaBundle(certs.CaFile);
  EXPECT_EQ(http::GetCaBundle(), certs.CaFile);
  r = http::Get(Req(server.Url("/hello")));
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
}

TEST_F(HttpsTest, CertificateForAnotherHostIsRefused) {
  testsupport::TestCertificates certs = testsupport::WriteTestCertificates(dir.string(), "other.velmora.invalid");
  testsupport::TLoopbackHttpServer server;
  server.Serve("/hello", "secure hello");
  server.StartTls(certs.CertFile, certs.KeyFile);
  http::Request req = Req(server.Url("/hello"));
  req.CaBundle = certs.CaFile;
  http::Response r = http::Get(req);
  EXPECT_EQ(r.Code, http::Error::Tls) << r.ErrorText;
}

TEST_F(HttpTest, EnvironmentProxyIsUsedButNotForLoopback) {
  std::string proxy = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort());
  // Set for this test only: the run's own proxy settings come back afterwards.
  ostest::ScopedEnv httpProxy("http_proxy", proxy);
  ostest::ScopedEnv noProxy("no_proxy", nullptr);
  ostest::ScopedEnv noProxyUpper("NO_PROXY", nullptr);
  http::Response local = http::Get(Req(server.Url("/hello")));
  http::Response remote = http::Get(Req("http://test.velmora.invalid/hello"));
  EXPECT_TRUE(local.Ok()) << local.ErrorText;
  // The dead proxy, not the unknown host, is what fails.
  EXPECT_EQ(remote.Code, http::Error::ConnectFailed) << remote.ErrorText;
  EXPECT_NE(remote.ErrorText.find("127.0.0.1"), std::string::npos) << remote.ErrorText;
}

TEST(HttpPostTest, SendsTheBodyWithItsTypeAndFollowsARedirectAsPost) {
  testsupport::TLoopbackHttpServer server;
  std::string seenBody, seenType, seenMethod;
  server.Post("/rpc", [&](const HttpTestRequest& req, HttpTestResponse& res) {
    seenMethod = req.Method;
    seenBody = req.Body;
    seenType = req.Header("Content-Type");
    res.Body = "<ok/>";
    res.ContentType = "text/xml";
  });
  server.Post("/old", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 307;
    res.Headers.push_back({"Location", "/rpc"});
  });
  server.Start();
  http::Request r;
  r.Url = server.Url("/old");
  r.TotalTimeoutMs = 5000;
  const std::string body("<call>\x01\xE9</call>", 14);
  http::Response answer = http::Post(r, body, "text/xml");
  ASSERT_TRUE(answer.Ok()) << answer.ErrorText;
  EXPECT_EQ(answer.Body, "<ok/>");
  EXPECT_EQ(seenMethod, "POST");
  EXPECT_EQ(seenBody, body);
  EXPECT_EQ(seenType, "text/xml");
}

namespace {

http::Request Quick(const std::string& url) {
  http::Request r;
  r.Url = url;
  r.ConnectTimeoutMs = 2000;
  r.TotalTimeoutMs = 10000;
  return r;
}

// A fresh folder with the test CA and a server certificate for 127.0.0.1.
struct TlsFolder {
  ostest::TempDir dir;
  testsupport::TestCertificates certs = testsupport::WriteTestCertificates(dir.path());
};

}  // namespace

TEST(HttpHeaders, PostArrivesByteForByteWithOneOfEachHeaderAndTheComputedLength) {
  testsupport::TLoopbackHttpServer server;
  server.Post("/in", [](const HttpTestRequest&, HttpTestResponse& res) { res.Body = "taken"; });
  server.Start();
  http::Request req = Quick(server.Url("/in?a=1&b=two"));
  req.SetHeader("X-Token", "first");
  req.SetHeader("x-token", "second");  // replaces, whatever the case
  req.SetHeader("Content-Length", "3");  // the layer's own, never the caller's
  req.SetHeader("Content-Type", "text/plain");  // the content type of the Post wins
  EXPECT_EQ(req.Headers.size(), 3u);
  EXPECT_EQ(req.Header("X-TOKEN"), "second");
  const std::string body("\x00\x01 a+b%20\r\n\xFF", 12);
  http::Response r = http::Post(req, body, "application/x-velmora; charset=windows-1252");
  ASSERT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Body, "taken");
  auto seen = server.Recorded();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Method, "POST");
  EXPECT_EQ(seen[0].Path, "/in");
  EXPECT_EQ(seen[0].Query, "a=1&b=two");
  EXPECT_FALSE(seen[0].Tls);
  EXPECT_EQ(seen[0].Body, body);
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-velmora; charset=windows-1252");
  EXPECT_EQ(seen[0].HeaderCount("Content-Type"), 1);
  EXPECT_EQ(seen[0].Header("Content-Length"), "12");
  EXPECT_EQ(seen[0].HeaderCount("Content-Length"), 1);
  EXPECT_EQ(seen[0].Header("X-Token"), "second");
  EXPECT_EQ(seen[0].HeaderCount("X-Token"), 1);
  EXPECT_EQ(seen[0].HeaderCount("Expect"), 0);

  req.RemoveHeader("X-TOKEN");
  EXPECT_TRUE(req.Header("X-Token").empty());
}

TEST(HttpHeaders, HeadersThatWouldSplitTheRequestAreRefused) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/x", "x");
  server.Start();
  const std::pair<std::string, std::string> cases[] = {
      {"X-Bad", "one\r\nX-Injected: two"}, {"X-Bad\r\nX-Injected", "v"}, {"", "v"}, {"X:Y", "v"}};
  for (const auto& [name, value] : cases) {
    http::Request req = Quick(server.Url("/x"));
    req.Headers.emplace_back(name, value);
    http::Response r = http::Get(req);
    EXPECT_EQ(r.Code, http::Error::InvalidRequest) << name;
  }
  EXPECT_EQ(http::Post(Quick(server.Url("/x")), "b", "text/plain\r\nX-Injected: 1").Code, http::Error::InvalidRequest);
  EXPECT_TRUE(server.Recorded().empty());
}

TEST(HttpHeaders, ErrorAnswerGivesItsBodyAndHeaders) {
  testsupport::TLoopbackHttpServer server;
  server.Get("/forbidden", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 403;
    res.Body = "<error>no access</error>";
    res.ContentType = "text/xml";
    res.Headers.push_back({"X-Reason", "quota"});
  });
  server.Start();
  http::Response r = http::Get(Quick(server.Url("/forbidden")));
  EXPECT_EQ(r.Code, http::Error::HttpStatus);
  EXPECT_EQ(r.Status, 403);
  EXPECT_EQ(r.Body, "<error>no access</error>");
  EXPECT_EQ(r.Header("x-reason"), "quota");
  EXPECT_EQ(r.Header("Content-Type"), "text/xml");
  EXPECT_TRUE(r.Header("X-Missing").empty());
}

TEST(HttpHeaders, Http11OnRequest) {
  testsupport::TRawHttpServer raw;
  raw.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  raw.Start();
  http::Request req = Quick(raw.Url("/"));
  req.Http11 = true;
  http::Response r = http::Get(req);
  EXPECT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.StatusLine, "HTTP/1.1 200 OK");
}

TEST(HttpEncoding, CompressedAnswersAreDecoded) {
  const std::string gzip(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xf3\x48\xcd\xc9\xc9\xd7\x51\x48\xaf\xca\x2c\x50\xf0\x18\x01\x6c\x00"
      "\x21\x6d\xa0\xc1\xf0\x00\x00\x00", 35);
  const std::string deflate(
      "\x78\x9c\xf3\x48\xcd\xc9\xc9\xd7\x51\x48\x49\x4d\xcb\x49\x2c\x49\x55\xf0\x18\xe5\xe2\xe6\x02\x00\x46\x59\x68\x25",
      28);
  struct Case { std::string encoding, bytes, plain; } cases[] = {
      {"gzip", gzip, [] { std::string s; for (int i = 0; i < 20; ++i) s += "Hello, gzip "; return s; }()},
      {"deflate", deflate, [] { std::string s; for (int i = 0; i < 20; ++i) s += "Hello, deflate "; return s; }()},
  };
  for (const auto& c : cases) {
    testsupport::TRawHttpServer raw;
    raw.AddStep("HTTP/1.1 200 OK\r\nContent-Encoding: " + c.encoding + "\r\nContent-Length: " +
                std::to_string(c.bytes.size()) + "\r\n\r\n" + c.bytes);
    raw.Start();
    http::Response r = http::Get(Quick(raw.Url("/")));
    EXPECT_TRUE(r.Ok()) << c.encoding << ": " << r.ErrorText;
    EXPECT_EQ(r.Body, c.plain) << c.encoding;
  }
}

TEST(HttpEncoding, CompressionIsOfferedOnlyOnRequest) {
  testsupport::TLoopbackHttpServer server;
  const std::string text(20000, 'z');
  server.Serve("/text", text, "text/plain");
  server.Start();
  http::Request req = Quick(server.Url("/text"));
  http::Response plain = http::Get(req);
  req.AcceptCompressed = true;
  http::Response packed = http::Get(req);
  ASSERT_TRUE(plain.Ok() && packed.Ok()) << plain.ErrorText << packed.ErrorText;
  EXPECT_EQ(plain.Body, text);
  EXPECT_EQ(packed.Body, text);
  auto seen = server.Recorded();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].HeaderCount("Accept-Encoding"), 0);
  EXPECT_NE(seen[1].Header("Accept-Encoding").find("gzip"), std::string::npos);
  EXPECT_EQ(packed.Header("Content-Encoding"), "gzip");
  EXPECT_LT(packed.Bytes, static_cast<std::int64_t>(text.size()) + 1);
}

TEST(HttpCookies, AJarCarriesItsCookiesToLaterRequestsAndNoOther) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/login", "welcome");
  server.Serve("/data", "the data");
  server.SetCookie("/login", "sid=jar42; Path=/");
  server.RequireCookie("/data", "sid", "jar42");
  server.Start();

  auto mine = std::make_shared<http::CookieJar>();
  auto other = std::make_shared<http::CookieJar>();
  {
    http::Request login = Quick(server.Url("/login"));
    login.Cookies = mine;
    ASSERT_TRUE(http::Get(login).Ok());
  }  // the jar outlives the request that filled it
  EXPECT_EQ(mine->Cookies(), (http::HeaderList{{"sid", "jar42"}}));
  EXPECT_TRUE(other->Cookies().empty());

  struct Case { std::shared_ptr<http::CookieJar> jar; long status; } cases[] = {{mine, 200}, {other, 403}, {nullptr, 403}};
  for (const auto& c : cases) {
    http::Request data = Quick(server.Url("/data"));
    data.Cookies = c.jar;
    // From another thread: the jar is shared by requests wherever they run.
    http::Response r;
    std::thread([&] { r = http::Get(data); }).join();
    EXPECT_EQ(r.Status, c.status);
  }
  auto seen = server.Recorded();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].Cookie("sid"), "jar42");
  EXPECT_EQ(seen[2].HeaderCount("Cookie"), 0);

  mine->Clear();
  EXPECT_TRUE(mine->Cookies().empty());
}

TEST(HttpSignIn, BasicOnlyOverHttpsAndDigestEverywhere) {
  TlsFolder tls;
  struct Case {
    bool https;
    int methods;
    std::string password;
    http::Error code;
    bool basicSent;
  } cases[] = {
      {true, testsupport::kBasicSignIn, "pa55", http::Error::None, true},
      {false, testsupport::kBasicSignIn, "pa55", http::Error::InsecureSignIn, false},
      {false, testsupport::kDigestSignIn, "pa55", http::Error::None, false},
      {true, testsupport::kDigestSignIn, "pa55", http::Error::None, false},
      {false, testsupport::kBasicSignIn | testsupport::kDigestSignIn, "pa55", http::Error::None, false},
      {true, testsupport::kBasicSignIn, "wrong", http::Error::HttpStatus, true},
      {false, testsupport::kDigestSignIn, "wrong", http::Error::HttpStatus, false},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.https ? "https" : "http") + " methods " + std::to_string(c.methods) +
                              " password " + c.password;
    testsupport::TLoopbackHttpServer server;
    server.Serve("/private", "inside");
    server.RequireSignIn("/private", "ann", "pa55", c.methods);
    if (c.https) server.StartTls(tls.certs.CertFile, tls.certs.KeyFile); else server.Start();
    http::Request req = Quick(server.Url("/private"));
    req.CaBundle = tls.certs.CaFile;
    req.UserName = "ann";
    req.Password = c.password;
    http::Response r = http::Get(req);
    EXPECT_EQ(r.Code, c.code) << label << ": " << r.ErrorText;
    if (c.code == http::Error::None) {
      EXPECT_EQ(r.Body, "inside") << label;
    }
    if (c.code == http::Error::InsecureSignIn) {
      EXPECT_NE(r.ErrorText.find("http"), std::string::npos);
      EXPECT_EQ(r.Status, 401);
    }
    bool basic = false;
    for (const auto& seen : server.Recorded()) {
      basic = basic || seen.Header("Authorization").rfind("Basic ", 0) == 0;
      EXPECT_EQ(seen.Tls, c.https);
    }
    EXPECT_EQ(basic, c.basicSent) << label;
  }
}

TEST(HttpSignIn, PasswordInTheAddressIsNeverSentInClearOverHttp) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/private", "inside");
  server.RequireSignIn("/private", "ann", "pa55", testsupport::kBasicSignIn);
  server.Start();
  http::Request req = Quick("http://ann:pa55@127.0.0.1:" + std::to_string(server.Port()) + "/private");
  http::Response r = http::Get(req);
  EXPECT_EQ(r.Code, http::Error::InsecureSignIn) << r.ErrorText;
  for (const auto& seen : server.Recorded()) EXPECT_EQ(seen.HeaderCount("Authorization"), 0);
  EXPECT_EQ(r.ErrorText.find("pa55"), std::string::npos);
}

TEST(HttpSignIn, ARedirectToAnotherHostCarriesNoCredentials) {
  // The caller's own sign-in and cookie headers, or a Digest sign-in at the first host.
  for (bool digest : {false, true}) {
    testsupport::TLoopbackHttpServer elsewhere;
    elsewhere.Serve("/land", "landed");
    elsewhere.Start();
    testsupport::TLoopbackHttpServer first;
    first.Get("/go", [&](const HttpTestRequest&, HttpTestResponse& res) {
      res.Status = 302;
      // localhost is another host name than 127.0.0.1 for the client.
      res.Headers.push_back({"Location", "http://localhost:" + std::to_string(elsewhere.Port()) + "/land"});
    });
    if (digest) first.RequireSignIn("/go", "ann", "pa55", testsupport::kDigestSignIn);
    first.Start();
    http::Request req = Quick(first.Url("/go"));
    req.UserName = "ann";
    req.Password = "pa55";
    if (!digest) {
      req.SetHeader("Authorization", "Bearer token-for-first");
      req.SetHeader("Cookie", "sid=for-first");
    }
    http::Response r = http::Get(req);
    ASSERT_TRUE(r.Ok()) << digest << ": " << r.ErrorText;
    EXPECT_EQ(r.Body, "landed");
    auto atFirst = first.Recorded();
    ASSERT_FALSE(atFirst.empty());
    EXPECT_EQ(atFirst.back().Header("Authorization").rfind(digest ? "Digest " : "Bearer ", 0), 0u) << digest;
    auto seen = elsewhere.Recorded();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].HeaderCount("Authorization"), 0) << digest;
    EXPECT_EQ(seen[0].HeaderCount("Cookie"), 0) << digest;
  }
}

TEST(HttpSignIn, HttpsNeverRedirectsDownToHttp) {
  TlsFolder tls;
  testsupport::TLoopbackHttpServer plain;
  plain.Serve("/land", "landed in clear");
  plain.Start();
  testsupport::TLoopbackHttpServer secure;
  secure.Redirect("/go", plain.Url("/land"));
  secure.StartTls(tls.certs.CertFile, tls.certs.KeyFile);
  http::Request req = Quick(secure.Url("/go"));
  req.CaBundle = tls.certs.CaFile;
  req.UserName = "ann";
  req.Password = "pa55";
  http::Response r = http::Get(req);
  EXPECT_EQ(r.Code, http::Error::InvalidRequest) << r.ErrorText;
  EXPECT_NE(r.ErrorText.find("https"), std::string::npos) << r.ErrorText;
  EXPECT_TRUE(plain.Recorded().empty());
}

TEST(HttpProxy, HttpsGoesThroughTheConnectProxyWithItsCredentials) {
  TlsFolder tls;
  testsupport::TLoopbackHttpServer server;
  server.Serve("/hello", "tunnelled hello");
  server.StartTls(tls.certs.CertFile, tls.certs.KeyFile);
  testsupport::TLoopbackConnectProxy proxy;
  proxy.RequireCredentials("proxyuser", "s3cret");
  proxy.Start();
  http::Request req = Quick(server.Url("/hello"));
  req.CaBundle = tls.certs.CaFile;
  ThroughLoopbackProxy(req, proxy.Port());
  http::Response r = http::Get(req);
  ASSERT_TRUE(r.Ok()) << r.ErrorText;
  EXPECT_EQ(r.Body, "tunnelled hello");
  auto connects = proxy.Connects();
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0].Target, "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(connects[0].ProxyAuthorization, "Basic cHJveHl1c2VyOnMzY3JldA==");
  EXPECT_TRUE(connects[0].Tunnelled);
  ASSERT_EQ(server.Recorded().size(), 1u);
  EXPECT_TRUE(server.Recorded()[0].Tls);
  // The target never sees the proxy's credentials.
  EXPECT_EQ(server.Recorded()[0].HeaderCount("Proxy-Authorization"), 0);

  req.Proxy.Password = "wrong-s3cret";
  r = http::Get(req);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.ErrorText.find("wrong-s3cret"), std::string::npos) << r.ErrorText;
  EXPECT_EQ(server.Recorded().size(), 1u);
}

TEST(HttpTimeouts, TheProcessSettingShortensRequestsThatGiveNone) {
  EXPECT_EQ(http::GetDefaultConnectTimeoutMs(), http::kDefaultConnectTimeoutMs);
  EXPECT_EQ(http::GetDefaultTotalTimeoutMs(), 0);  // none: the idle time-out alone
  EXPECT_EQ(http::GetDefaultIdleTimeoutSeconds(), http::kDefaultIdleTimeoutSeconds);
  testsupport::TRawHttpServer silent;
  silent.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", std::chrono::seconds(30));
  silent.Start();
  http::SetDefaultTimeouts(1000, 400);
  http::Request req;
  req.Url = silent.Url("/");
  auto start = std::chrono::steady_clock::now();
  http::Response r = http::Get(req);
  auto elapsed = std::chrono::steady_clock::now() - start;
  http::SetDefaultTimeouts(0, 0);
  EXPECT_EQ(r.Code, http::Error::Timeout) << r.ErrorText;
  EXPECT_GE(elapsed, std::chrono::milliseconds(350));
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  EXPECT_EQ(http::GetDefaultConnectTimeoutMs(), http::kDefaultConnectTimeoutMs);
  EXPECT_EQ(http::GetDefaultTotalTimeoutMs(), 0);
}

TEST(HttpSecrets, NoErrorTextHoldsAPasswordACookieOrTheQuery) {
  // A hostile server echoes every secret of the request in its status line.
  testsupport::TRawHttpServer echo;
  echo.AddStep("HTTP/1.1 500 pa55word sid=c00kie-value Bearer t0ken-value key=qu3ry-value\r\nContent-Length: 0\r\n\r\n");
  echo.Start();
  testsupport::TRawHttpServer slow;
  slow.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
  slow.AddStep("late!", std::chrono::seconds(30));
  slow.Start();
  testsupport::TLoopbackHttpServer cookies;
  cookies.Get("/set", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 500;
    res.Headers.push_back({"Set-Cookie", "jarred=j4r-value; Path=/"});
  });
  cookies.Start();
  auto jar = std::make_shared<http::CookieJar>();
  http::Request fill = Quick(cookies.Url("/set"));
  fill.Cookies = jar;
  http::Get(fill);
  ASSERT_EQ(jar->Cookies().size(), 1u);

  const std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort());
  for (const std::string& base : {echo.Url(""), slow.Url(""), dead + "/"}) {
    http::Request req = Quick(base + "x?key=qu3ry-value&j4r-value");
    req.TotalTimeoutMs = 1500;
    req.UserName = "ann";
    req.Password = "pa55word";
    req.Cookies = jar;
    req.SetHeader("Cookie", "sid=c00kie-value");
    req.SetHeader("Authorization", "Bearer t0ken-value");
    http::Response r = http::Get(req);
    ASSERT_FALSE(r.Ok()) << base;
    EXPECT_FALSE(r.ErrorText.empty()) << base;
    for (const char* secret : {"pa55word", "c00kie-value", "t0ken-value", "qu3ry-value", "j4r-value"})
      EXPECT_EQ(r.ErrorText.find(secret), std::string::npos) << base << ": " << r.ErrorText;
  }
}

// A password of fewer than four characters is not masked: it would cut into the words of the
// message ("p" turning "port" into "****ort").
TEST(HttpSecrets, AShortPasswordLeavesTheErrorTextWhole) {
  testsupport::TRawHttpServer echo;
  echo.AddStep("HTTP/1.1 500 port p is closed\r\nContent-Length: 0\r\n\r\n");
  echo.Start();
  http::Request req = Quick(echo.Url("x"));
  req.UserName = "ann";
  req.Password = "p";
  const http::Response r = http::Get(req);
  ASSERT_FALSE(r.Ok());
  EXPECT_NE(r.ErrorText.find("port p is closed"), std::string::npos) << r.ErrorText;
}

TEST(HttpForms, FormBodyEncodesEachNameAndValueOnce) {
  struct Case { http::HeaderList fields; std::string body; } cases[] = {
      {{}, ""},
      {{{"user", "ann@example.com"}, {"pass", "a b&c"}}, "user=ann@example.com&pass=a+b%26c"},
      {{{"q", "100%"}, {"x+y", "<tag>#1*"}}, "q=100%25&x%2By=%3Ctag%3E%231%2A"},
      {{{"already", "%41"}}, "already=%2541"},
      // The program's Windows-1252 text goes in UTF-8: e-acute is C3 A9, the euro sign E2 82 AC.
      {{{"text", "caf\xE9\r\n"}}, "text=caf%C3%A9%0D%0A"},
      {{{"pr\xEEx", "\x80 5"}}, "pr%C3%AEx=%E2%82%AC+5"},
  };
  for (const auto& c : cases) EXPECT_EQ(http::EncodeFormBody(c.fields), c.body);
  // A request that declares Windows-1252 gets its bytes as they are.
  EXPECT_EQ(http::EncodeFormBody({{"text", "caf\xE9 \x80"}}, http::Charset::Windows1252), "text=caf%E9+%80");
  EXPECT_EQ(http::URLEncode("\xE9t\xE9"), "%C3%A9t%C3%A9");
  EXPECT_EQ(http::URLEncode("\xE9t\xE9", http::Charset::Windows1252), "%E9t%E9");
}

TEST(HttpForms, MultipartValuesStayInsideTheirParts) {
  http::MultipartForm form("----VelmoraTest");
  // A value that holds CR LF and the dash prefix and a forged part head.
  const std::string tricky = "line one\r\n------VelmoraTest\r\nContent-Disposition: form-data; name=\"forged\"\r\n\r\nx";
  form.AddField("note", tricky);
  form.AddField("quote\"name", "plain");
  form.AddFile("file", "contacts.csv", "text/csv", std::string("a,b\r\n\x00\xFF", 7));
  http::MultipartForm::Built first = form.Build();
  http::MultipartForm::Built second = form.Build();
  EXPECT_EQ(first.Boundary.rfind("----VelmoraTest", 0), 0u);
  EXPECT_GT(first.Boundary.size(), std::string("----VelmoraTest").size() + 16);
  EXPECT_NE(first.Boundary, second.Boundary);
  EXPECT_EQ(first.ContentType, "multipart/form-data; boundary=" + first.Boundary);

  // The raw server keeps the body as it arrived.
  testsupport::TRawHttpServer server;
  server.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  server.Start();
  http::Response r = http::Post(Quick(server.Url("/upload")), first.Body, first.ContentType);
  ASSERT_TRUE(r.Ok()) << r.ErrorText;
  auto seen = server.Recorded();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Body, first.Body);
  auto parts = testsupport::ReadMultipart(seen[0].Header("Content-Type"), seen[0].Body);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Name, "note");
  EXPECT_EQ(parts[0].Data, tricky);
  EXPECT_EQ(parts[1].Name, "quote%22name");
  EXPECT_EQ(parts[1].Data, "plain");
  EXPECT_EQ(parts[2].Name, "file");
  EXPECT_EQ(parts[2].FileName, "contacts.csv");
  EXPECT_EQ(parts[2].ContentType, "text/csv");
  EXPECT_EQ(parts[2].Data, std::string("a,b\r\n\x00\xFF", 7));
}

TEST(HttpHandover, HttpsSessionsNeverMoveToHttp) {
  struct Case { const char* session; const char* handed; bool safe; } cases[] = {
      {"https://crm.example.com/", "https://other.example.com/api", true},
      {"https://crm.example.com/", "HTTPS://crm.example.com/x", true},
      {"https://crm.example.com/", "http://crm.example.com/x", false},
      {"HTTPS://crm.example.com/", "http://crm.example.com/x", false},
      {"http://crm.example.com/", "http://crm.example.com/x", true},
      {"http://crm.example.com/", "https://crm.example.com/x", true},
      {"https://crm.example.com/", "ftp://crm.example.com/x", false},
      {"http://crm.example.com/", "javascript:alert(1)", false},
      {"https://crm.example.com/", "/relative/path", false},
      {"https://crm.example.com/", "", false},
      {"https://crm.example.com/", "https://", false},
  };
  for (const auto& c : cases) EXPECT_EQ(http::IsSafeHandover(c.session, c.handed), c.safe) << c.session << " -> " << c.handed;
}

// ---- Charsets, time-outs, the last exchange's status, cancel ---------------------------------

namespace {

// Until it is opened, a handler that waits on it is a server that says nothing; the wait has a
// long deadline, so that a failing test still ends.
class Silence {
public:
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// The process's idle time-out for one test.
struct ScopedIdleTimeout {
  explicit ScopedIdleTimeout(long seconds) { http::SetDefaultIdleTimeout(seconds); }
  ~ScopedIdleTimeout() { http::SetDefaultIdleTimeout(0); }
};

// A raw server that answers every request "ok" and keeps what arrived byte for byte.
struct OkServer {
  testsupport::TRawHttpServer raw;
  OkServer() {
    raw.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    raw.Start();
  }
};

const char* const kParseQsCheck = R"py(
import sys, urllib.parse
expected = {"Passwd": ["p&w d=1% \u00e9t\u00e9"], "name": ["Zo\u00eb O'Brien-Smith"],
            "note": ["\u20ac 5 + tax #1 <b>"], "empty": [""]}
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        text = f.read().decode("ascii")  # form encoding leaves nothing but ASCII
    got = urllib.parse.parse_qs(text, keep_blank_values=True, strict_parsing=True, encoding="utf-8",
                                errors="strict")
    if got != expected:
        print(path, ascii(got))
        sys.exit(1)
    print(path.rsplit("/", 1)[-1] + ":", len(got), "values")
)py";

}  // namespace

TEST(HttpForms, AFormBodyAndAQueryReadBackByPythonsParseQsAsTheSameText) {
  const http::HeaderList fields = {
      {"Passwd", "p&w d=1% \xE9t\xE9"},
      {"name", "Zo\xEB O'Brien-Smith"},
      {"note", "\x80 5 + tax #1 <b>"},
      {"empty", ""},
  };
  OkServer server;
  const http::Response form =
      http::Post(Quick(server.raw.Url("/form")), http::EncodeFormBody(fields), "application/x-www-form-urlencoded");
  const http::Response query = http::Get(Quick(server.raw.Url("/query?" + http::EncodeFormBody(fields))));
  ASSERT_TRUE(form.Ok() && query.Ok()) << form.ErrorText << query.ErrorText;
  const auto seen = server.raw.Recorded();
  ASSERT_EQ(seen.size(), 2u);
  ostest::TempDir dir;
  ostest::WriteFile(dir / "form", seen[0].Body);
  ostest::WriteFile(dir / "query", seen[1].Query);
  const testsupport::PythonCheck check =
      testsupport::RunPythonCheck(dir.path(), kParseQsCheck, {dir / "form", dir / "query"});
  if (!check.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "forms are read back with urllib.parse");
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output, "form: 4 values\nquery: 4 values\n");
}

TEST(HttpForms, TextPartsSayTheirCharsetAndPythonsEmailDecodesThem) {
  http::MultipartForm form("----VelmoraCharset");
  form.AddField("name", "Zo\xEB O'Brien-Smith");
  form.AddField("password", "p&w d=1% \xE9t\xE9");
  form.AddField("legacy", "caf\xE9 \x80", http::Charset::Windows1252);
  form.AddFile("notes", "caf\xE9.txt", "text/plain; charset=windows-1252", "caf\xE9");
  const http::MultipartForm::Built built = form.Build();
  OkServer server;
  ASSERT_TRUE(http::Post(Quick(server.raw.Url("/upload")), built.Body, built.ContentType).Ok());
  const auto seen = server.raw.Recorded();
  ASSERT_EQ(seen.size(), 1u);
  ostest::TempDir dir;
  ostest::WriteFile(dir / "message",
                    "Content-Type: " + seen[0].Header("Content-Type") + "\r\nMIME-Version: 1.0\r\n\r\n" + seen[0].Body);
  const testsupport::PythonCheck check = testsupport::RunPythonCheck(dir.path(), R"py(
import email.parser, email.policy, sys
with open(sys.argv[1], "rb") as f:
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(f.read())
if not message.is_multipart() or message.defects:
    sys.exit("not a clean multipart body: %r" % message.defects)
got = [(p.get_param("name", header="content-disposition"), p.get_filename(), p.get_content_type(),
        p.get_content_charset(), p.get_content()) for p in message.iter_parts()]
expected = [("name", None, "text/plain", "utf-8", "Zo\u00eb O'Brien-Smith"),
            ("password", None, "text/plain", "utf-8", "p&w d=1% \u00e9t\u00e9"),
            ("legacy", None, "text/plain", "windows-1252", "caf\u00e9 \u20ac"),
            ("notes", "caf\u00e9.txt", "text/plain", "windows-1252", "caf\u00e9")]
if got != expected:
    sys.exit("parts differ:\n  got      %a\n  expected %a" % (got, expected))
print(len(got), "parts")
)py", {dir / "message"});
  if (!check.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "multipart bodies are read back with email");
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output, "4 parts\n");
}

TEST(HttpXml, TheDeclarationTheCharsetAndTheBytesAgree) {
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  struct Case {
    std::string xml, mediaType, body, contentType;
  } cases[] = {
      {"<a>x</a>", "text/xml", utf8 + "<a>x</a>", "text/xml; charset=utf-8"},
      {"<?xml version=\"1.0\"?><a/>", "text/xml", utf8 + "<a/>", "text/xml; charset=utf-8"},
      {"<?xml version=\"1.0\" ?>\r\n<a/>", "text/xml", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<a/>",
       "text/xml; charset=utf-8"},
      {"<?xml version='1.0' encoding='UTF-8'?><a>caf&#233;</a>", "text/xml",
       "<?xml version='1.0' encoding='UTF-8'?><a>caf&#233;</a>", "text/xml; charset=utf-8"},
      // The program's Windows-1252 text in a document declared UTF-8 is converted.
      {utf8 + "<a>caf\xE9 \x80</a>", "text/xml", utf8 + "<a>caf\xC3\xA9 \xE2\x82\xAC</a>", "text/xml; charset=utf-8"},
      {"<a>caf\xE9</a>", "text/xml", utf8 + "<a>caf\xC3\xA9</a>", "text/xml; charset=utf-8"},
      {"<a>caf\xC3\xA9</a>", "text/xml", utf8 + "<a>caf\xC3\xA9</a>", "text/xml; charset=utf-8"},
      // Another encoding, declared, goes as it stands.
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>caf\xE9</a>", "text/xml",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>caf\xE9</a>", "text/xml; charset=windows-1252"},
      {"<entry/>", "application/atom+xml", utf8 + "<entry/>", "application/atom+xml; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const http::XmlBody prepared = http::PrepareXml(c.xml, c.mediaType);
    EXPECT_EQ(prepared.Body, c.body) << ostest::Visible(c.xml);
    EXPECT_EQ(prepared.ContentType, c.contentType) << ostest::Visible(c.xml);
  }

  // As it arrives, read by Python's xml.etree with the charset of the header.
  OkServer server;
  ASSERT_TRUE(http::PostXml(Quick(server.raw.Url("/a")), "<a>Zo\xEB \x80</a>").Ok());
  ASSERT_TRUE(
      http::PostXml(Quick(server.raw.Url("/b")), "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>Zo\xEB \x80</a>")
          .Ok());
  const auto seen = server.raw.Recorded();
  ASSERT_EQ(seen.size(), 2u);
  ostest::TempDir dir;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    ostest::WriteFile(dir / ("type" + std::to_string(i)), seen[i].Header("Content-Type"));
    ostest::WriteFile(dir / ("body" + std::to_string(i)), seen[i].Body);
    files.push_back(dir / ("type" + std::to_string(i)));
    files.push_back(dir / ("body" + std::to_string(i)));
  }
  const testsupport::PythonCheck check = testsupport::RunPythonCheck(dir.path(), R"py(
import sys, xml.etree.ElementTree as ET
args = sys.argv[1:]
for type_file, body_file in zip(args[0::2], args[1::2]):
    charset = open(type_file).read().split("charset=")[1]
    body = open(body_file, "rb").read()
    declared = body[:body.index(b"?>")].decode("ascii")
    if charset not in declared:
        sys.exit("header %s, declaration %s" % (charset, declared))
    text = ET.fromstring(body).text
    if text != "Zo\u00eb \u20ac":
        sys.exit("text %a" % text)
    print(charset)
)py", files);
  if (!check.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "XML bodies are read back with xml.etree");
  EXPECT_EQ(check.ExitCode, 0) << check.Output;
  EXPECT_EQ(check.Output, "utf-8\nwindows-1252\n");
}

TEST(HttpTimeouts, ASilentServerEndsAfterTheIdleTimeAndOneThatKeepsSendingDoesNot) {
  ScopedIdleTimeout idle(2);
  EXPECT_EQ(http::GetDefaultIdleTimeoutSeconds(), 2);
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n";
  struct Case {
    const char* label;
    bool moves;
  } cases[] = {{"nothing at all", false}, {"the head, then nothing", false}, {"a byte every 400 ms", true}};
  for (const Case& c : cases) {
    testsupport::TRawHttpServer server;
    if (std::string(c.label) == "nothing at all") {
      server.AddStep(head + "12345678", std::chrono::seconds(60));
    } else if (!c.moves) {
      server.AddStep(head);
      server.AddStep("12345678", std::chrono::seconds(60));
    } else {
      server.AddStep(head);
      for (char b : std::string("12345678")) server.AddStep(std::string(1, b), std::chrono::milliseconds(400));
    }
    server.Start();
    http::Request req;
    req.Url = server.Url("/");
    const auto start = std::chrono::steady_clock::now();
    const http::Response r = http::Get(req);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    server.Stop();
    if (c.moves) {
      // Longer in all than the idle time-out: only a standstill ends a request.
      EXPECT_TRUE(r.Ok()) << c.label << ": " << r.ErrorText;
      EXPECT_EQ(r.Body, "12345678") << c.label;
      EXPECT_GE(elapsed, std::chrono::milliseconds(3000)) << c.label;
    } else {
      EXPECT_EQ(r.Code, http::Error::Timeout) << c.label << ": " << r.ErrorText;
      EXPECT_EQ(r.ErrorText, "Nothing came from the server for 2 seconds: the request timed out") << c.label;
      EXPECT_GE(elapsed, std::chrono::milliseconds(1500)) << c.label;
      EXPECT_LT(elapsed, std::chrono::seconds(15)) << c.label;
    }
  }
}

// A time-out, a refused connection or a cut answer is told as such; the status is that of the
// last exchange's answer, never that of a challenge or a redirect that a request followed.
TEST(HttpSignIn, AFailedTransferHasOnlyTheLastExchangesStatus) {
  ScopedIdleTimeout idle(1);
  Silence silence;
  testsupport::TLoopbackHttpServer server;
  server.Get("/private", [&](const HttpTestRequest&, HttpTestResponse& res) {
    silence.Wait();
    res.Body = "too late";
  });
  server.RequireSignIn("/private", "ann", "pa55", testsupport::kDigestSignIn);
  server.Get("/gone", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 302;
    res.Headers.push_back({"Location", "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/"});
  });
  server.Get("/broken", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 500;
    res.ContentType = "text/html";
    res.Body = "<html><body>Internal error</body></html>";
    res.CutAfter = 10;
  });
  server.Start();
  struct Case {
    const char* label;
    std::string path, password;
    long totalMs;
    http::Error code;
    long status;
  } cases[] = {
      {"a challenge, then silence (idle time-out)", "/private", "pa55", 0, http::Error::Timeout, 0},
      {"a challenge, then silence (total time-out)", "/private", "pa55", 1500, http::Error::Timeout, 0},
      {"a redirect to a port nobody listens on", "/gone", "", 0, http::Error::ConnectFailed, 0},
      {"an error page cut short", "/broken", "", 0, http::Error::Incomplete, 500},
      {"a wrong password: the server's last answer", "/private", "wrong", 0, http::Error::HttpStatus, 401},
  };
  for (const Case& c : cases) {
    http::Request req = Quick(server.Url(c.path));
    req.TotalTimeoutMs = c.totalMs;
    req.UserName = c.password.empty() ? "" : "ann";
    req.Password = c.password;
    const http::Response r = http::Get(req);
    EXPECT_EQ(r.Code, c.code) << c.label << ": " << r.ErrorText;
    EXPECT_EQ(r.Status, c.status) << c.label;
    EXPECT_EQ(r.StatusLine.empty(), c.status == 0) << c.label << ": " << r.StatusLine;
    if (c.code == http::Error::Timeout) {
      EXPECT_NE(r.ErrorText.find("timed out"), std::string::npos) << c.label << ": " << r.ErrorText;
    }
  }
  // Each challenge was followed by a signed request, which the server answers only now (the
  // server records a request once it has answered it); the wrong password's was signed too.
  silence.Open();
  server.Stop();
  int signed_ = 0;
  for (const auto& seen : server.Recorded()) signed_ += seen.Header("Authorization").rfind("Digest ", 0) == 0;
  EXPECT_EQ(signed_, 3);
}

TEST(HttpCancel, ASilentRequestEndsSoonAfterItsCancelCheckSaysSo) {
  for (bool scoped : {false, true}) {
    const char* label = scoped ? "the thread's scope" : "the request's own check";
    testsupport::TRawHttpServer silent;
    silent.AddStep("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", std::chrono::seconds(60));
    silent.Start();
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    auto check = [&] {
      ++asked;
      return stop.load();
    };
    http::Request req;
    req.Url = silent.Url("/");
    if (!scoped) req.Cancel = check;
    http::CancelScope scope(check);
    // Cancel is pressed half a second into the request.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread cancel([&] {
      std::unique_lock<std::mutex> guard(lock);
      if (ended.wait_for(guard, std::chrono::milliseconds(500), [&] { return done; })) return;
      cancelledAt = std::chrono::steady_clock::now();
      stop = true;
    });
    const http::Response r = http::Get(req);
    const auto end = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> guard(lock);
      done = true;
    }
    ended.notify_all();
    cancel.join();
    silent.Stop();
    ASSERT_TRUE(stop) << label << ": the request ended before the cancel: " << r.ErrorText;
    EXPECT_EQ(r.Code, http::Error::Cancelled) << label << ": " << r.ErrorText;
    EXPECT_LT(end - cancelledAt, std::chrono::seconds(1)) << label;
    EXPECT_GE(asked.load(), 1) << label;
    EXPECT_EQ(scope.Cancelled(), scoped) << label;
  }
}

TEST(HttpCancel, AQuickRequestNeverAsksAndAnInnerScopeCounts) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/hello", "Hello");
  server.Start();
  int outerAsked = 0, innerAsked = 0;
  http::CancelScope outer([&] { return ++outerAsked, true; });
  {
    http::CancelScope inner([&] { return ++innerAsked, false; });
    EXPECT_EQ(http::CancelScope::Current(), &inner);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(http::Get(Quick(server.Url("/hello"))).Ok());
  }
  EXPECT_EQ(http::CancelScope::Current(), &outer);
  EXPECT_EQ(outerAsked, 0);
  EXPECT_EQ(innerAsked, 0);
  EXPECT_FALSE(outer.Cancelled());
  // Another thread has no scope of its own.
  std::thread([] { EXPECT_EQ(http::CancelScope::Current(), nullptr); }).join();
}
