#include "components/base/settings/kvrIEUtils.h"

#include <gtest/gtest.h>

#include "testing/support/os_test_helpers.h"

namespace {

struct Env {
  const char* http;
  const char* https;
  const char* noProxy = nullptr;
  const char* upperHttp = nullptr;
};

struct SystemProxy {
  explicit SystemProxy(const Env& e)
      : http("http_proxy", e.http), https("https_proxy", e.https), httpsUpper("HTTPS_PROXY", nullptr),
        upperHttp("HTTP_PROXY", e.upperHttp), noProxy("no_proxy", e.noProxy), noProxyUpper("NO_PROXY", nullptr),
        allProxy("ALL_PROXY", nullptr) {}
  ostest::ScopedEnv http, https, httpsUpper, upperHttp, noProxy, noProxyUpper, allProxy;
};

TEST(IEUtils, SystemProxyListAndEntries) {
  struct Case {
    Env env;
    const char* list;
    const char* httpHost;
    int httpPort;
    const char* httpsHost;
    int httpsPort;
  } cases[] = {
      {{nullptr, nullptr}, "", "", 0, "", 0},
      // One proxy for every protocol.
      {{"http://proxy.example:3128/", "http://proxy.example:3128/"}, "proxy.example:3128", "proxy.example", 3128,
       "proxy.example", 3128},
      // One entry per protocol; none takes characters of the entry after it.
      {{"http://a.example:8080", "http://b.example:8443"}, "http=a.example:8080;https=b.example:8443", "a.example",
       8080, "b.example", 8443},
      // Credentials in the variable never reach the list.
      {{"http://user:secret@p.example:8000/", nullptr}, "http=p.example:8000", "p.example", 8000, "", 0},
      // An entry without a port gives no proxy.
      {{"http://p.example", nullptr}, "http=p.example", "", 0, "", 0},
      {{"p.example:81", nullptr}, "http=p.example:81", "p.example", 81, "", 0},
      // A port that is no number counts as 0.
      {{"p.example:port", nullptr}, "http=p.example:port", "p.example", 0, "", 0},
      {{nullptr, "https://s.example:443"}, "https=s.example:443", "", 0, "s.example", 443},
      {{"http://p.example:81", "http://p.example:81", "*"}, "", "", 0, "", 0},
      {{"http://p.example:81", nullptr, "localhost"}, "http=p.example:81", "p.example", 81, "", 0},
      {{nullptr, nullptr, nullptr, "http://upper.example:81"}, "", "", 0, "", 0},
  };
  for (const auto& c : cases) {
    SystemProxy env(c.env);
    SCOPED_TRACE(c.list);
    EXPECT_EQ(GetWinInetProxyList(), c.list);
    std::string host = "stale";
    int port = -1;
    GetSystemProxyFor("http", host, port);
    EXPECT_EQ(host, c.httpHost);
    EXPECT_EQ(port, c.httpPort);
    GetSystemProxyFor("https", host, port);
    EXPECT_EQ(host, c.httpsHost);
    EXPECT_EQ(port, c.httpsPort);
  }
}

}  // namespace
