// The XML-RPC caller against an XML-RPC service on 127.0.0.1. The golden cases: each call of
// the table is sent, and the body the service received must equal data/xmlrpc/NAME.expected
// byte for byte (VELMORA_REGENERATE=1 rewrites them); NAME.params.json holds what Python's
// xmlrpc.client reads from that body (the CTest test targets_web_xmlrpc_readback).
#include "exporter/targets/web/kvrWinInetRpc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/loopbackxmlrpc.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace {

using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;
using testsupport::XmlRpcFault;
using testsupport::XmlRpcResponse;
using testsupport::XmlRpcTestCall;

// The service and every caller built by Caller share this path; the proxy test also expects it at
// the end of the absolute URL that the proxy receives.
constexpr const char* kEndPoint = "/api/xmlrpc/";

// Read anew at each call: VELMORA_TEST_DATA when it is set, otherwise the relative folder "data",
// which is then looked up from the working directory.
fs::path DataDir() { return webtest::TestDataDir(); }

// No proxy of the environment may get between a test and its servers.
class RpcCallerTest : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  testsupport::TLoopbackHttpServer server;
  // Declared after the server because it is built with a reference to it. Neither is started here,
  // so each test adds its own routes first and then calls Start itself.
  testsupport::TXmlRpcTestService service{server, kEndPoint};

  // A plain-http caller aimed at the loopback server. It reads server.Port() when it is called,
  // and every test here calls it only after Start.
  TWinInetRpcCaller Caller() {
    TWinInetRpcCaller caller;
    caller.HostName = "127.0.0.1";
    caller.HostPort = server.Port();
    caller.EndPoint = kEndPoint;
    return caller;
  }
  // Every later call gets this same body until the next Answer. The lambda holds its own copy of
  // Body, so a temporary argument, such as the C strings of the loop below, is fine.
  void Answer(const std::string& Body) {
    service.SetAnswer([Body](const XmlRpcTestCall&) { return Body; });
  }
};

// Builds a whole methodCall from the builders the targets use. The params are joined unchanged
// between the header and the closing tags, so Call("X", {IntParam(1)}) is BeginMethodCall("X"),
// then "<param><value><int>1</int></value></param>", then "</params></methodCall>".
std::string Call(const std::string& Method, const std::vector<std::string>& Params) {
  std::string call = BeginMethodCall(Method);
  for (const std::string& p : Params) call += p;
  return call + EndMethodCall();
}

}  // namespace

// Only URL() and StringParam are checked here. No request is sent, so the host name never has to
// resolve.
TEST(RpcCallerAddress, PortSchemeAndAStringParameterAsTheCallerWritesThem) {
  const struct {
    bool ssl;
    int port;
    std::string text;  // a string parameter of the call
    std::string url;
    std::string param;
  } cases[] = {
      // With SSL the port is always written, 443 too.
      {true, 443, "Hello", "https://api.example.com:443/api/xmlrpc/", "<param><value><string>Hello</string></value></param>"},
      {true, 8443, "", "https://api.example.com:8443/api/xmlrpc/", "<param><value><string></string></value></param>"},
      // Without SSL no port for 80, a colon and the port for any other.
      {false, 80, "Smith & Sons \xe9", "http://api.example.com/api/xmlrpc/",
       "<param><value><string>Smith &amp; Sons &#233;</string></value></param>"},
      {false, 8080, "\x80 <5>", "http://api.example.com:8080/api/xmlrpc/",
       "<param><value><string>&#8364; &lt;5&gt;</string></value></param>"},
      {false, 443, "x", "http://api.example.com:443/api/xmlrpc/", "<param><value><string>x</string></value></param>"},
  };
  // A fresh caller for each case, so no setting from one case carries into the next.
  for (const auto& c : cases) {
    TWinInetRpcCaller caller;
    caller.HostName = "api.example.com";
    caller.HostPort = c.port;
    caller.SSLEnabled = c.ssl;
    caller.EndPoint = "/api/xmlrpc/";
    EXPECT_EQ(caller.URL(), c.url);
    const std::string param = StringParam(c.text);
    EXPECT_EQ(param, c.param);
    // With every byte below 128, a non-ASCII byte of the input must have come out as a numeric
    // reference such as &#233;.
    for (unsigned char ch : param) EXPECT_LT(ch, 128) << c.param;  // pure ASCII
  }
  // What a caller holds when nothing has been set on it.
  TWinInetRpcCaller fresh;
  EXPECT_EQ(fresh.HostPort, 80);
  EXPECT_EQ(fresh.ProxyPort, 0);
  EXPECT_FALSE(fresh.SSLEnabled);
}

// Each builder's output is compared with literal text. The smallest int is written -2147483647 - 1
// because the literal 2147483648 does not fit in an int.
TEST(RpcCallBuilders, EachPieceAsTheTargetsWriteIt) {
  const struct {
    std::string piece;
    std::string text;
  } cases[] = {
      {BeginMethodCall("DataService.echo"),
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><methodCall><methodName>DataService.echo</methodName><params>"},
      {StringParam("Smith & Sons \xe9"), "<param><value><string>Smith &amp; Sons &#233;</string></value></param>"},
      {StringParam("<a href=\"x\">'\x80'</a>"),
       "<param><value><string>&lt;a href=&quot;x&quot;&gt;&apos;&#8364;&apos;&lt;/a&gt;</string></value></param>"},
      {StringParam(""), "<param><value><string></string></value></param>"},
      {IntParam(1000), "<param><value><int>1000</int></value></param>"},
      {IntParam(-2147483647 - 1), "<param><value><int>-2147483648</int></value></param>"},
      {ValueParam(TRpcValue::Struct().Add("Company", TRpcValue::String("Acme"))),
       "<param><value><struct><member><name>Company</name><value><string>Acme</string></value></member>"
       "</struct></value></param>"},
      {ValueParam(TRpcValue::Array().Add(TRpcValue::String("Id"))),
       "<param><value><array><data><value><string>Id</string></value></data></array></value></param>"},
      {EndMethodCall(), "</params></methodCall>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.piece, c.text);
    for (unsigned char ch : c.piece) EXPECT_LT(ch, 128) << c.text;  // pure ASCII
  }
}

// For each case exactly one new call must be recorded. Its body must equal both the call string
// and the golden file, and its headers must match.
TEST_F(RpcCallerTest, GoldenRequestsArriveByteForByteWithTheirHeaders) {
  server.Start();
  const TRpcValue company = TRpcValue::Struct()
                                .Add("FirstName", TRpcValue::String("Zo\xeb"))
                                .Add("Company", TRpcValue::String("Smith & Sons <Ltd>"))
                                .Add("Notes", TRpcValue::String("\"quoted\" and 'single'\r\nnext line"))
                                .Add("Price", TRpcValue::String("\x80 5"));
  const struct {
    const char* name;
    std::string call;
  } cases[] = {
      {"echo", Call("DataService.echo", {StringParam("Hello, this is XELT.")})},
      {"add_escaped_struct", Call("DataService.add", {StringParam("api-key"), StringParam("Contact"), ValueParam(company)})},
      {"update_int_params",
       Call("DataService.update", {StringParam("api-key"), StringParam("Contact"), IntParam(4711),
                                   ValueParam(TRpcValue::Struct().Add("JobTitle", TRpcValue::String("CEO")))})},
      {"add_to_group", Call("ContactService.addToGroup", {StringParam("api-key"), IntParam(-7), IntParam(2147483647)})},
      {"query_match_and_fields",
       Call("DataService.query",
            {StringParam("api-key"), StringParam("Contact"), IntParam(1000), IntParam(0),
             ValueParam(TRpcValue::Struct().Add("Company", TRpcValue::String("Acme"))),
             ValueParam(TRpcValue::Array().Add(TRpcValue::String("Id")).Add(TRpcValue::String("CompanyID")))})},
      {"query_empty_struct_and_array",
       Call("DataService.query", {StringParam("api-key"), StringParam("Campaign"), IntParam(1000), IntParam(0),
                                  ValueParam(TRpcValue::Struct()), ValueParam(TRpcValue::Array())})},
      {"every_kind_of_value",
       Call("Test.kinds",
            {ValueParam(TRpcValue::Boolean(true)), ValueParam(TRpcValue::Double(-12.625)),
             ValueParam(TRpcValue::DateTime(2009, 7, 3, 14, 8, 55)),
             ValueParam(TRpcValue::Base64(std::string("\0\x01\xfe\xff", 4))),
             ValueParam(TRpcValue::Array()
                            .Add(TRpcValue::Struct().Add("nested", TRpcValue::Array().Add(TRpcValue::Int(1))))
                            .Add(TRpcValue::String("")))})},
  };
  const fs::path dir = DataDir() / "xmlrpc";
  // Read once for the whole loop. When it is set, each golden file is overwritten with the body
  // that arrived before the comparison, so that comparison passes.
  const bool regenerate = std::getenv("VELMORA_REGENERATE") != nullptr;
  TWinInetRpcCaller caller = Caller();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counting the calls before and after makes a case that sent no request, or two, fail on the
    // count rather than be compared with an earlier case's body.
    const size_t before = service.Calls().size();
    ASSERT_NO_THROW(caller.Execute(c.call));
    const std::vector<XmlRpcTestCall> calls = service.Calls();
    ASSERT_EQ(calls.size(), before + 1);
    const XmlRpcTestCall& got = calls.back();
    EXPECT_EQ(got.Error, "");
    EXPECT_EQ(got.Request.Body, c.call);
    EXPECT_EQ(got.Request.Header("Content-Type"), "text/xml; charset=utf-8");
    // Content-Length must be the byte count of the call string the test built.
    EXPECT_EQ(got.Request.Header("Content-Length"), std::to_string(c.call.size()));
    EXPECT_EQ(got.Request.Header("Accept"), "*/*");
    const fs::path expected = dir / (std::string(c.name) + ".expected");
    if (regenerate) ostest::WriteFile(expected.string(), got.Request.Body);
    // Both sides go through ostest::Visible, so a mismatch report shows control characters such as
    // the CR LF inside the Notes member.
    EXPECT_EQ(ostest::Visible(got.Request.Body), ostest::Visible(ostest::ReadFile(expected.string())));
    // Only the file's presence is checked here; the readback test reads its content.
    EXPECT_TRUE(fs::exists(dir / (std::string(c.name) + ".params.json")));
  }
  // The service read the struct back as it was sent.
  const XmlRpcTestCall add = service.Calls()[1];
  // Index 1 is add_escaped_struct, the second entry of the table; of its three params, the struct
  // is last.
  ASSERT_EQ(add.Params.size(), 3u);
  // Matching the XML of the struct the service parsed against the XML of the one sent shows that
  // the escaped characters came back unchanged.
  EXPECT_EQ(add.Params[2].GetXML(), company.GetXML());
  EXPECT_EQ(add.Params[2].Member("Company")->AsString(), "Smith & Sons <Ltd>");
}

TEST_F(RpcCallerTest, TheAnswersOfTheServiceComeBackAsResultItems) {
  server.Start();
  TWinInetRpcCaller caller = Caller();
  const std::string call = Call("DataService.echo", {StringParam("x")});

  Answer(XmlRpcResponse("<value><int>4711</int></value>"));
  // Execute hands back a reference to the caller's own result, which the next Execute replaces, so
  // these checks must run before the next call.
  const TRpcResult& number = caller.Execute(call);
  ASSERT_FALSE(number.IsError()) << number.ErrorText();
  EXPECT_TRUE(number.Value().IsInteger());
  EXPECT_EQ(number.Value().AsInteger(), 4711);

  Answer(XmlRpcResponse("<value><string>Hello, this is XELT.</string></value>"));
  // The returned reference is ignored; the result is read through caller.Result() instead.
  caller.Execute(call);
  EXPECT_TRUE(caller.Result().Value().IsString());
  EXPECT_EQ(caller.Result().Value().AsString(), "Hello, this is XELT.");

  Answer(XmlRpcResponse("<value><struct><member><name>Id</name><value><int>12</int></value></member>"
                        "<member><name>CompanyID</name><value><i4>12</i4></value></member></struct></value>"));
  // The struct holds an int member and an i4 member; only Id is read as an integer, and a name
  // absent from the answer is reported as missing.
  const TRpcValue& record = caller.Execute(call).Value();
  ASSERT_TRUE(record.IsStruct());
  EXPECT_TRUE(record.HasMember("CompanyID"));
  EXPECT_FALSE(record.HasMember("Name"));
  EXPECT_EQ(record.Member("Id")->AsInteger(), 12);

  Answer(XmlRpcResponse("<value><array><data><value><struct><member><name>Id</name><value><int>3</int></value>"
                        "</member></struct></value><value><string>not a struct</string></value></data></array>"
                        "</value>"));
  // The array keeps items of mixed kinds: a struct first, then a string.
  const TRpcValue& list = caller.Execute(call).Value();
  ASSERT_TRUE(list.IsArray());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Items[0].IsStruct());
  EXPECT_EQ(list.Items[0].Member("Id")->AsInteger(), 3);
  EXPECT_TRUE(list.Items[1].IsString());

  // A fault is an error item, never an exception.
  Answer(XmlRpcFault(2, "[InvalidKey]Invalid Key & more"));
  // Declared first so that ASSERT_NO_THROW can wrap the assignment of the caller's result into it.
  TRpcResult fault;
  ASSERT_NO_THROW(fault = caller.Execute(call));
  EXPECT_TRUE(fault.IsError());
  EXPECT_EQ(fault.ErrorText(), "[InvalidKey]Invalid Key & more");
  EXPECT_EQ(fault.ErrorCode(), 2);

  // So are an empty answer and one that is no XML.
  for (const char* body : {"", "<html><body>Service unavailable</body></html>", "Internal error"}) {
    // The raw body, not wrapped in XmlRpcResponse, so the reader gets text that is not an XML-RPC
    // answer.
    Answer(body);
    TRpcResult r;
    ASSERT_NO_THROW(r = caller.Execute(call)) << body;
    EXPECT_TRUE(r.IsError()) << body;
    // The text gives the status and what came; where nothing readable came, the reader's word
    // names the server and the call.
    EXPECT_EQ(r.ErrorText().rfind("Unexpected response from the server (HTTP status 200 (OK)): ", 0), 0u)
        << r.ErrorText();
    // Only the empty body is checked for the reader's wording, which includes the loopback
    // address, the caller's port and the method name.
    if (!*body) {
      EXPECT_NE(r.ErrorText().find("Malformed XML-RPC answer from 127.0.0.1:" + std::to_string(caller.HostPort) +
                                   " to DataService.echo: the answer is empty"),
                std::string::npos)
          << r.ErrorText();
    }
  }
  // The next good answer replaces the error item.
  Answer(XmlRpcResponse("<value><int>1</int></value>"));
  // After three error items in a row, a good answer gives a non-error result again.
  EXPECT_FALSE(caller.Execute(call).IsError());
}

// The routes are registered before Start. The 404 and 500 bodies are well-formed XML-RPC, so the
// error must come from the status alone.
TEST_F(RpcCallerTest, AStatusOf300OrMoreAndANoAnswerRaiseTheTransportError) {
  server.Post("/missing", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 404;
    res.Body = XmlRpcResponse("<value><int>1</int></value>");
  });
  server.Post("/broken", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 500;
    res.Body = XmlRpcFault(1, "not read");
  });
  server.Post("/moved", [](const HttpTestRequest&, HttpTestResponse& res) {
    res.Status = 304;  // no redirect to follow
  });
  server.Start();
  const struct {
    const char* endPoint;
    long status;
  } cases[] = {{"/missing", 404}, {"/broken", 500}, {"/moved", 304}};
  // Each case uses a new caller that differs only in EndPoint.
  for (const auto& c : cases) {
    TWinInetRpcCaller caller = Caller();
    caller.EndPoint = c.endPoint;
    try {
      caller.Execute(Call("DataService.echo", {StringParam("x")}));
      // Reached only when the call returned normally. An exception of another type is not caught
      // here and fails the test on its own.
      ADD_FAILURE() << c.endPoint << " raised nothing";
    } catch (const ERpcTransport& e) {
      EXPECT_EQ(e.StatusCode, c.status) << c.endPoint;
      EXPECT_NE(e.Message.find(std::to_string(c.status)), std::string::npos) << e.Message;
    }
  }
  TWinInetRpcCaller nobody = Caller();
  // With nothing listening on this port no status exists, hence StatusCode 0. Here Post is called
  // rather than Execute.
  nobody.HostPort = testsupport::UnusedLoopbackPort();
  try {
    nobody.Post(Call("DataService.echo", {StringParam("x")}));
    ADD_FAILURE() << "no error";
  } catch (const ERpcTransport& e) {
    EXPECT_EQ(e.StatusCode, 0);
    EXPECT_FALSE(e.Message.empty());
  }
}

// No fixture is used: only https_proxy is cleared, and the CA bundle is set by hand and cleared to
// "" after the call.
TEST(RpcCallerTls, WithSSLTheCallGoesOverHttpsToThePortGiven) {
  ostest::ScopedEnv https{"https_proxy", nullptr};
  ostest::TempDir dir;
  const testsupport::TestCertificates certs = testsupport::WriteTestCertificates(dir.path());
  http::SetCaBundle(certs.CaFile);
  testsupport::TLoopbackHttpServer server;
  // The answer echoes back the first parameter as a string.
  testsupport::TXmlRpcTestService service(server, kEndPoint, [](const XmlRpcTestCall& call) {
    return XmlRpcResponse("<value><string>" + call.Params.at(0).AsString() + "</string></value>");
  });
  TWinInetRpcCaller caller;
  caller.HostName = "127.0.0.1";
  // StartTls returns the port it listens on, and that port becomes the caller's HostPort.
  caller.HostPort = server.StartTls(certs.CertFile, certs.KeyFile);
  caller.SSLEnabled = true;
  caller.EndPoint = kEndPoint;
  EXPECT_EQ(caller.URL(), "https://127.0.0.1:" + std::to_string(caller.HostPort) + kEndPoint);
  const TRpcResult& r = caller.Execute(Call("DataService.echo", {StringParam("Hello, this is XELT.")}));
  http::SetCaBundle("");
  ASSERT_FALSE(r.IsError()) << r.ErrorText();
  EXPECT_EQ(r.Value().AsString(), "Hello, this is XELT.");
  EXPECT_EQ(service.Calls().size(), 1u);
}

TEST_F(RpcCallerTest, WithAProxyNameTheCallGoesThroughThatProxyWithItsCredentials) {
  // A proxy on 127.0.0.1 that answers every call itself and records what it was asked.
  testsupport::TLoopbackHttpServer proxy;
  std::mutex lock;
  std::vector<std::string> targets, authorizations;
  // "(.*)" matches any path. A request sent to a proxy carries the absolute URL as its path, which
  // is what targets[0] is compared with.
  proxy.Post("(.*)", [&](const HttpTestRequest& req, HttpTestResponse& res) {
    std::lock_guard<std::mutex> guard(lock);
    targets.push_back(req.Path);
    authorizations.push_back(req.Header("Proxy-Authorization"));
    res.ContentType = "text/xml";
    res.Body = XmlRpcResponse("<value><string>via proxy</string></value>");
  });
  proxy.Start();
  server.Start();

  TWinInetRpcCaller caller = Caller();
  caller.ProxyName = "127.0.0.1";
  caller.ProxyPort = proxy.Port();
  caller.ProxyUserName = "proxyuser";
  caller.ProxyPassword = "s3cret";
  EXPECT_EQ(caller.Execute(Call("DataService.echo", {StringParam("x")})).Value().AsString(), "via proxy");
  // Without a proxy name the other three fields are not used.
  caller.ProxyName.clear();
  EXPECT_EQ(caller.Execute(Call("DataService.echo", {StringParam("x")})).Value().AsString(), "");

  std::lock_guard<std::mutex> guard(lock);
  // Only the first call passed through the proxy, and the service recorded only the second.
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0], "http://127.0.0.1:" + std::to_string(server.Port()) + kEndPoint);
  EXPECT_EQ(authorizations[0], "Basic cHJveHl1c2VyOnMzY3JldA==");  // proxyuser:s3cret
  EXPECT_EQ(service.Calls().size(), 1u);
}
