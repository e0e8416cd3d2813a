#include "platform/http.h"

#include <gtest/gtest.h>

#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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
  // 0 means "the default", never "unlimited": the request still completes normally.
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
  req.Proxy.Host = "127.0.0.1";
  req.Proxy.Port = proxy.Port();
  req.Proxy.UserName = "proxyuser";
  req.Proxy.Password = "s3cret";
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
  req.Proxy.Host = "127.0.0.1";
  req.Proxy.Port = testsupport::UnusedLoopbackPort();
  req.Proxy.UserName = "proxyuser";
  req.Proxy.Password = "s3cret";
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
