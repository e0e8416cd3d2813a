// The Bond Adapt executor and connection against the Bond Adapt stand-in.

#include "exporter/targets/web/Tova_BondAdapt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BondAdaptStandIn.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanGlobalProxySettings.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/BondAdaptExecutor.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace fs = std::filesystem;

namespace bond_connection_test {

using bondtest::TBondAdaptStandIn;

// The golden files live in the "bondadapt" folder under the shared test data directory.
fs::path BondDataDir() { return webtest::TestDataDir() / "bondadapt"; }

void ExpectGolden(const std::string& Name, const std::string& Text) {
  webtest::ExpectGoldenFile(BondDataDir() / Name, Text);
}

// A domain no earlier test used: connections stay for the whole process.
std::string FreshDomain() {
  // The counter is atomic, so callers on different threads still get distinct names ("domain1",
  // "domain2", …) for the whole run.
  static std::atomic<int> n{0};
  return "domain" + std::to_string(++n);
}

// Keeps the lines written, without time stamps.
class TCapturingLog : public TLogWriter {
public:
  std::vector<std::string> Lines;

protected:
  // An empty prefix keeps each line exactly as written, so tests can compare whole lines.
  std::string GetLinePrefix() override { return std::string(); }
  void WriteLine(const std::string& Line) override { Lines.push_back(Line); }
};

class BondConnection : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  TBondAdaptStandIn s;

  void SetUp() override {
    s.Domain = FreshDomain();
    // A fixed sequence for the key byte and the salt.
    auto next = std::make_shared<int>(0);
    // The random source is asked for a value below a bound and answers 0, 37, 74, … each taken
    // modulo that bound; with bound 256 that is 0, 37, 74, 111. The counter sits behind a
    // shared_ptr so every copy of the lambda advances the same sequence.
    SetBondAdaptRandomSource([next](int below) { return (*next)++ * 37 % below; });
  }
  // Clearing the source keeps the fixed sequence from reaching later tests.
  void TearDown() override { SetBondAdaptRandomSource(nullptr); }
  TBondAdaptConnection* Login(const std::string& Password, bool Is1164 = false) {
    TBondAdaptConnection* c = GetBondAdaptConnection(s.Url(), s.Domain, Is1164);
    c->SetUserName(s.UserName);
    c->SetPassword(Password);
    c->Authenticate();
    return c;
  }
  std::vector<bondtest::Call> UserAuths() {
    std::vector<bondtest::Call> out;
    for (const bondtest::Call& c : s.Calls())
      if (c.String1 == "US_Velmora_XELT_UserAuth") out.push_back(c);
    return out;
  }
};

TEST(BondAdaptURL, TypedAddressesBecomeTheServicesEndpoint) {
  struct Case {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"  adapt.example.com  ", "http://adapt.example.com/WebApp/bowebservice"},
      {"adapt.example.com/", "http://adapt.example.com/WebApp/bowebservice"},
      {"adapt.example.com/WebApp", "http://adapt.example.com/WebApp/bowebservice"},
      {"adapt.example.com/WebApp/", "http://adapt.example.com/WebApp/bowebservice"},
      {"adapt.example.com/WebApp/bowebservice/", "http://adapt.example.com/WebApp/bowebservice"},
      {"HTTP://adapt.example.com/WebApp/BOWEBSERVICE/", "HTTP://adapt.example.com/WebApp/bowebservice"},
      {"http://adapt.example.com/WebApp/bowebservice", "http://adapt.example.com/WebApp/bowebservice"},
      {"http://adapt.example.com:8080/tenant/WebApp/", "http://adapt.example.com:8080/tenant/WebApp/"},
      {"adapt.example.com:8080/WebApp", "http://adapt.example.com:8080/WebApp/bowebservice"},
      {"http://user:pw@adapt.example.com/WebApp/#top", "http://adapt.example.com/WebApp/bowebservice"},
      {"http://adapt.example.com/svc/run?x=1", "http://adapt.example.com/svc/run?x=1"},
      {"https://adapt.example.com", "https://adapt.example.com/WebApp/bowebservice"},
      {"HTTPS://adapt.example.com/WebApp/", "HTTPS://adapt.example.com/WebApp/bowebservice"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeBondAdaptURL(c.typed), c.expected) << c.typed;
  // Each bad address raises "Invalid URL: \r\n(" followed by the input exactly as typed and ")".
  // The bad inputs are empty, blank, no host, a port that is not a number, and a port with no
  // host.
  for (const char* bad : {"", "   ", "http://", "http:///WebApp/", "host:80x/", "https://:8080/"})
    EXPECT_EQ(webtest::RaisedText([&] { NormalizeBondAdaptURL(bad); }), std::string("Invalid URL: \r\n(") + bad + ")") << bad;
}

TEST_F(BondConnection, TheFourEnvelopesMatchTheGoldenFiles) {
  s.Start();
  // Each dialect's login must make exactly two calls, getVersion then UserAuth. The golden
  // envelopes must match byte for byte, so the random source is fixed at below / 2 and the key
  // byte and salt never vary. The password's "<", "&" and ">" also check escaping.
  for (bool is1164 : {false, true}) {
    // A new domain keeps this dialect's run from reusing the connection of the run before, so
    // getVersion is called again.
    s.Domain = FreshDomain();
    SetBondAdaptRandomSource([](int below) { return below / 2; });
    s.Password = "p<&>w";
    const std::size_t before = s.Calls().size();
    Login("p<&>w", is1164);
    const std::vector<bondtest::Call> calls = s.Calls();
    ASSERT_EQ(calls.size(), before + 2);
    const std::string dialect = is1164 ? "1164" : "11";
    // The domain differs per run: the golden files name it as DOMAIN.
    std::string auth = calls[before + 1].Envelope;
    // Only the first occurrence of the domain in the envelope is replaced.
    auth.replace(auth.find(s.Domain), s.Domain.size(), "DOMAIN");
    ExpectGolden("getVersion_" + dialect + ".xml", calls[before].Envelope + "\n");
    ExpectGolden("UserAuth_" + dialect + ".xml", auth + "\n");
    EXPECT_TRUE(calls[before + 1].HashAccepted);
  }
}

TEST_F(BondConnection, TheHashCodeCarriesTheLoginAndAWrongPasswordIsRefused) {
  s.UserName = "Zoë Smith";
  s.Start();
  TBondAdaptConnection* c = Login(s.Password);
  EXPECT_TRUE(c->Authenticated());
  // The HashCode is 64 hex digits plus two per byte of the user name; size() counts bytes, so a
  // letter stored in several bytes adds two digits for each of them.
  EXPECT_EQ(c->HashCode().size(), 64 + 2 * s.UserName.size());
  EXPECT_EQ(c->HashCode(), BuildBondAdaptHashCode(*c));
  ASSERT_EQ(UserAuths().size(), 1u);
  EXPECT_TRUE(UserAuths()[0].HashAccepted);
  EXPECT_EQ(UserAuths()[0].UserName, s.UserName);
  // The HashCode text is upper-case hex only.
  EXPECT_EQ(c->HashCode().find_first_not_of("0123456789ABCDEF"), std::string::npos);

  c->SetPassword("wrong");
  EXPECT_EQ(webtest::RaisedText([&] { c->Authenticate(); }), "Error: Invalid user name or password");
  EXPECT_FALSE(c->Authenticated());
  EXPECT_FALSE(UserAuths().back().HashAccepted);
  // The next try logs in again.
  c->SetPassword(s.Password);
  c->Authenticate();
  EXPECT_TRUE(c->Authenticated());
  EXPECT_EQ(UserAuths().size(), 3u);
}

TEST_F(BondConnection, ConnectionsAreSharedPerVersionEndpointAndDomain) {
  s.Start();
  // Padded with spaces and ending in "/WebApp/", this address normalizes to the same endpoint as
  // s.Url(). It must therefore return the same connection pointer without a second getVersion.
  const std::string other = "  " + s.HostAndPort() + "/WebApp/  ";
  TBondAdaptConnection* a = GetBondAdaptConnection(s.Url(), s.Domain, false);
  TBondAdaptConnection* b = GetBondAdaptConnection(other, s.Domain, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(s.CountOf("getVersion"), 1);
  EXPECT_EQ(a->ServiceVersion(), s.Version);
  // Another dialect for the same endpoint and domain must give a new connection and a new
  // getVersion.
  TBondAdaptConnection* c = GetBondAdaptConnection(s.Url(), s.Domain, true);
  EXPECT_NE(a, c);
  EXPECT_TRUE(c->Is1164());
  EXPECT_EQ(s.CountOf("getVersion"), 2);
  // A "|" in a text cannot make two endpoints share a key.
  TBondAdaptConnection* d = GetBondAdaptConnection(s.Url(), s.Domain + "|x", false);
  EXPECT_NE(a, d);
  EXPECT_EQ(s.CountOf("getVersion"), 3);
}

TEST_F(BondConnection, AFailedVersionCheckKeepsNoConnection) {
  // A failed getVersion raises and leaves no connection behind: asking again calls getVersion a
  // second time (count 2) and raises the same message.
  s.FailGetVersion = true;
  s.Start();
  const std::string message =
      "Error:  Could not connect to Bond Adapt.\r\n(Call to getVersion failed).\r\n\r\nMake sure the URL is correct "
      "and try again.";
  EXPECT_EQ(webtest::RaisedText([&] { GetBondAdaptConnection(s.Url(), s.Domain, false); }), message);
  EXPECT_EQ(webtest::RaisedText([&] { GetBondAdaptConnection(s.Url(), s.Domain, false); }), message);
  EXPECT_EQ(s.CountOf("getVersion"), 2);
  // A loopback port with no server gives the same message as a failing getVersion.
  const std::string dead = "127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort());
  EXPECT_EQ(webtest::RaisedText([&] { GetBondAdaptConnection(dead, s.Domain, false); }), message);
}

TEST_F(BondConnection, TheClientGoesThroughTheSharedProxyWithItsLogin) {
  // The proxy settings are saved under a temporary folder named by VELMORA_REGISTRY_DIR, for this
  // test only.
  ostest::TempDir dir;
  ostest::ScopedEnv registry("VELMORA_REGISTRY_DIR", dir.path());
  // A proxy that does not answer: only what the client was given matters here.
  const int port = testsupport::UnusedLoopbackPort();
  ASSERT_TRUE(SaveProxySettings(true, "127.0.0.1", std::to_string(port), "proxy secret", "ann"));
  TBondAdaptConnection c(s.Url(), false, s.Domain);
  // Connect is expected to fail through the silent proxy; its error is ignored, and only the proxy
  // the client was given is checked.
  webtest::RaisedText([&] { c.Connect(); });
  ASSERT_NE(c.Client(), nullptr);
  EXPECT_EQ(c.Client()->Proxy.Host, "127.0.0.1");
  EXPECT_EQ(c.Client()->Proxy.Port, port);
  EXPECT_EQ(c.Client()->Proxy.UserName, "ann");
  EXPECT_EQ(c.Client()->Proxy.Password, "proxy secret");
}

TEST_F(BondConnection, TheRecordLimitComesFromTheLoginReply) {
  // By these cases, a missing limit gives 1, zero or negative gives 0 (unlimited), text that is
  // not a number gives 1, and spaces around a number are trimmed. Each case also fixes the single
  // line logged.
  struct Case {
    bool present;
    const char* text;
    int limit;
    const char* line;
  } cases[] = {
      {false, "", 1, "MaxRecordsPerCall: not specified; defaulting to 1"},
      {true, "-5", 0, "MaxRecordsPerCall: unlimited"},
      {true, "abc", 1, "MaxRecordsPerCall: 1"},
      {true, " 25 ", 25, "MaxRecordsPerCall: 25"},
      {true, "0", 0, "MaxRecordsPerCall: unlimited"},
  };
  s.Start();
  for (const Case& k : cases) {
    // A new domain per case forces a new connection and a new login, so each case's reply is read
    // again.
    s.Domain = FreshDomain();
    s.HasMaxRecordPerCall = k.present;
    s.MaxRecordPerCall = k.text;
    TBondAdaptConnection* c = GetBondAdaptConnection(s.Url(), s.Domain, false);
    TCapturingLog log;
    // The log is attached only for Authenticate, so exactly one line is captured.
    c->Log = &log;
    c->SetUserName(s.UserName);
    c->SetPassword(s.Password);
    c->Authenticate();
    // The shared connection outlives this loop's local log, so the pointer is cleared before the
    // log goes out of scope.
    c->Log = nullptr;
    EXPECT_EQ(c->MaxRecordsPerCall(), k.limit) << k.text;
    EXPECT_EQ(log.Lines, std::vector<std::string>{k.line}) << k.text;
  }
}

TEST_F(BondConnection, RepliesAreReadWhateverTheirCaseAndPrefixes) {
  // Lower-case element names and the status "ok" must still be read as a valid version, a login
  // and a limit of 7.
  s.LowerCaseReplies = true;
  s.OkStatus = "ok";
  s.MaxRecordPerCall = "7";
  s.Start();
  TBondAdaptConnection* c = Login(s.Password, true);
  EXPECT_EQ(c->ServiceVersion(), s.Version);
  EXPECT_TRUE(c->Authenticated());
  EXPECT_EQ(c->MaxRecordsPerCall(), 7);
}

TEST_F(BondConnection, TheSamePasswordKeepsTheLoginAndAnotherLogsInAnew) {
  s.Start();
  TBondAdaptConnection* c = Login(s.Password);
  const std::string hash = c->HashCode();
  // Authenticating again with the same user and password must not send another UserAuth.
  c->SetUserName(s.UserName);
  c->SetPassword(s.Password);
  c->Authenticate();
  EXPECT_EQ(UserAuths().size(), 1u);
  // The same credentials give the same HashCode on one connection.
  EXPECT_EQ(c->HashCode(), hash);
  s.Password = "changed";
  // Changing the password clears Authenticated at once; the next Authenticate logs in anew and
  // gives a different HashCode.
  c->SetPassword("changed");
  EXPECT_FALSE(c->Authenticated());
  c->Authenticate();
  EXPECT_EQ(UserAuths().size(), 2u);
  EXPECT_NE(c->HashCode(), hash);
  EXPECT_TRUE(UserAuths().back().HashAccepted);
}

TEST_F(BondConnection, TheConnectionLogsItsVersionCheck) {
  s.Start();
  TCapturingLog log;
  // Built directly from the normalized URL, this connection logs two lines on Connect: the
  // address, then the version returned.
  TBondAdaptConnection c(NormalizeBondAdaptURL(s.Url()), false, s.Domain);
  c.Log = &log;
  c.Connect();
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"Connecting to " + s.Url(), "getVersion = " + s.Version}));
}

// ---- Reading the result documents ---------------------------------------------------------------

// The result nodes of a whole reply, in their order.
TBondResultList ResultsOf(const std::string& Reply) {
  // ReadBondAdaptReply returns the element that holds the results, and ReadBondAdaptResults
  // appends each Result under it to the list.
  std::unique_ptr<TElement> velmora = ReadBondAdaptReply(Reply);
  TBondResultList list;
  ReadBondAdaptResults(velmora.get(), list);
  return list;
}

TEST(BondAdaptResults, ResultsAreReadInOrderAndCheckedByIndex) {
  // The Result nodes come in the order 3, unnamed, 2, with an <Other/> between them that is
  // skipped. The status "ok" is not a failure. After CheckBondAdaptResultIndexes, R1 is first and
  // R3 is last.
  TBondResultList list = ResultsOf(
      "<Adapt><Integration><Velmora><Results><Result index=\"3\"><Status>ok</Status><Message>R3</Message></Result>"
      "<Other/><Result n=\"1\"><Status>OK</Status><Message>R1</Message></Result>"
      "<Result index=\"2\"><Status>OK</Status><Message>R2</Message></Result></Results></Velmora></Integration></Adapt>");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FALSE(list[0].Failed);
  EXPECT_EQ(list[1].Index, 1);
  RaiseFirstBondAdaptError(list);
  CheckBondAdaptResultIndexes(list, 3);
  EXPECT_EQ(list[0].Message, "R1");
  EXPECT_EQ(list[2].Message, "R3");

  // Each list must hold the indexes 1 to expected. In the duplicate case {1, 1, 2} the second slot
  // expects 2 and finds 1. A short list gives "not enough", a long one "too many", and index 0 is
  // rejected.
  struct Case {
    std::vector<int> indexes;
    int expected;
    const char* message;
  } cases[] = {
      {{1, 1, 2}, 3, "Error: Invalid response from server:\r\nExpected occurrence index of 2, got 1"},
      {{1, 2}, 3, "Error: Incomplete response:  not enough result nodes"},
      {{1, 2, 3, 4}, 3, "Error: Invalid response:  too many result nodes"},
      {{0}, 1, "Error: Invalid response from server:\r\nExpected occurrence index of 1, got 0"},
  };
  for (const Case& c : cases) {
    TBondResultList nodes;
    // Each node is built as {Failed, Message, Index}.
    for (int i : c.indexes) nodes.push_back({false, "m", i});
    EXPECT_EQ(webtest::RaisedText([&] { CheckBondAdaptResultIndexes(nodes, c.expected); }), c.message);
  }
}

TEST(BondAdaptResults, FailuresAndUnrecognizedReplies) {
  const std::string unrecognized = "Error: Unrecognized response from Bond Adapt";
  // Without Integration and then Velmora under the root, the reply is unrecognized.
  for (const char* reply : {"<Adapt><Integration/></Adapt>", "<Adapt><Velmora/></Adapt>", "<Other/>"})
    EXPECT_EQ(webtest::RaisedText([&] { ReadBondAdaptReply(reply); }), unrecognized) << reply;
  // Velmora without Results, or Results without any Result, is unrecognized too.
  for (const char* reply : {"<A><Integration><Velmora/></Integration></A>",
                            "<A><Integration><Velmora><Results><Other/></Results></Velmora></Integration></A>"}) {
    std::unique_ptr<TElement> velmora = ReadBondAdaptReply(reply);
    TBondResultList list;
    EXPECT_EQ(webtest::RaisedText([&] { ReadBondAdaptResults(velmora.get(), list); }), unrecognized) << reply;
  }
  // Element names are matched case-insensitively and through namespace prefixes. An index of "x"
  // or no index reads as 0, and a failure with no message gets "Unspecified error". The raised
  // error is the first failure in the list, not the one that has its own message.
  TBondResultList list = ResultsOf(
      "<a:Adapt xmlns:a=\"x\"><a:integration><a:VELMORA><results><result index=\"1\"><status>OK</status></result>"
      "<result index=\"x\"><status>Failed</status></result><result><status>NO</status><message>Bad data</message>"
      "</result></results></a:VELMORA></a:integration></a:Adapt>");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Index, 0);
  EXPECT_EQ(list[1].Message, "Unspecified error");
  EXPECT_EQ(list[2].Index, 0);
  EXPECT_EQ(webtest::RaisedText([&] { RaiseFirstBondAdaptError(list); }), "Error: Unspecified error");
}

// ---- The executor -------------------------------------------------------------------------------

TEST(BondAdaptExecutor, RepliesWithoutResultsOrWithFaultsRaiseTheirMessages) {
  // By these cases, only an envelope in SOAP's namespace counts as an answer, and only with status
  // 200, or 500 with a Fault. A Fault without faultstring gives "Unknown Error", and a response
  // without result names its operation. Anything else gives the HTTP status and reason. With
  // status 200 it becomes "Unexpected response …" followed by the page's title or text.
  struct Case {
    const char* body;
    int status;
    const char* message;
  } cases[] = {
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header/></s:Envelope>", 200,
       "Invalid response from server."},
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>c</faultcode>"
       "</s:Fault></s:Body></s:Envelope>",
       500, "Unknown Error"},
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultstring>No such "
       "domain</faultstring></s:Fault></s:Body></s:Envelope>",
       500, "No such domain"},
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><getVersionResponse><other>1"
       "</other></getVersionResponse></s:Body></s:Envelope>",
       200, "Invalid response from call to getVersion"},
      // Only the envelope of SOAP's namespace is an answer: an HTML page's BODY is none.
      {"<HTML><BODY><FAULT><FAULTSTRING>x</FAULTSTRING></FAULT></BODY></HTML>", 500,
       "HTTP status 500 (Internal Server Error)"},
      {"<HTML><BODY><GETVERSIONRESPONSE><RESULT>11</RESULT></GETVERSIONRESPONSE></BODY></HTML>", 200,
       "Unexpected response from the server (HTTP status 200 (OK)): 11"},
      {"<Envelope><Body><getVersionResponse><result>11</result></getVersionResponse></Body></Envelope>", 200,
       "Unexpected response from the server (HTTP status 200 (OK)): 11"},
      {"<s:Envelope xmlns:s=\"x\"><s:Body><s:Fault><faultstring>No such domain</faultstring></s:Fault></s:Body>"
       "</s:Envelope>",
       500, "HTTP status 500 (Internal Server Error)"},
      {"<html>Server error</html>", 500, "HTTP status 500 (Internal Server Error)"},
      {"<html><head><title>Proxy login</title></head></html>", 200,
       "Unexpected response from the server (HTTP status 200 (OK)): Proxy login"},
      {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><getVersionResponse><result>11"
       "</result></getVersionResponse></s:Body></s:Envelope>",
       500, "HTTP status 500 (Internal Server Error)"},
      {"not xml at all", 503, "HTTP status 503 (Service Unavailable)"},
  };
  for (const Case& c : cases) {
    // A new server for each case means each getVersion sees only that case's reply.
    testsupport::TLoopbackHttpServer server;
    server.Post("/.*", [&](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
      res.Status = c.status;
      res.Body = c.body;
      res.ContentType = "text/xml";
    });
    server.Start();
    TkvrHTTPRIO client;
    // Given a URL, CreateBondAdaptExecutor writes it into the client.
    std::shared_ptr<IBOExecutor> executor = CreateBondAdaptExecutor(false, server.Url("/WebApp/bowebservice"), &client);
    EXPECT_EQ(client.URL, server.Url("/WebApp/bowebservice"));
    EXPECT_EQ(webtest::RaisedText([&] { executor->getVersion(); }), c.message) << c.body;
  }
  TkvrHTTPRIO client;
  client.URL = "http://127.0.0.1:1/";
  // With an empty URL the client's own URL is kept, and true chooses the 1164 executor.
  std::shared_ptr<IBOExecutor> executor = CreateBondAdaptExecutor(true, "", &client);
  EXPECT_EQ(client.URL, "http://127.0.0.1:1/");
  EXPECT_NE(dynamic_cast<TBondAdaptExecutor1164*>(executor.get()), nullptr);
  // The 1164 executor raises "not implemented" for executeBO and executeBOXML.
  EXPECT_EQ(webtest::RaisedText([&] { executor->executeBO("a", 1, "b", {}); }), "executeBO not implemented");
  EXPECT_EQ(webtest::RaisedText([&] { executor->executeBOXML("a", "b", "c", nullptr); }), "executeBOXML not implemented");
}

TEST(BondAdaptExecutor, AnXMLArgumentTravelsAsEscapedText) {
  TkvrHTTPRIO client;
  TBondAdaptExecutor plain(&client, "");
  TBondAdaptExecutor1164 typed(&client, "");
  // The XML argument goes as escaped text in String_3, and the 1164 form adds
  // xsi:type="xsd:string". The "&" is escaped too, so "&amp;" in the input becomes "&amp;amp;",
  // and an apostrophe becomes "&apos;".
  const std::string xml = "<?xml version='1.0'?><A x=\"1\">&amp;</A>";
  const std::string escaped = "&lt;?xml version=&apos;1.0&apos;?&gt;&lt;A x=&quot;1&quot;&gt;&amp;amp;&lt;/A&gt;";
  EXPECT_NE(plain.BuildExecuteBOMessageEnvelope("a", "b", xml).find("<String_3>" + escaped + "</String_3>"),
            std::string::npos);
  EXPECT_NE(typed.BuildExecuteBOMessageEnvelope("a", "b", xml)
                .find("<String_3 xsi:type=\"xsd:string\">" + escaped + "</String_3>"),
            std::string::npos);
}

// ---- Settings -------------------------------------------------------------------------------------

TEST(BondAdaptSettings, CompleteOnlyWithARememberedPasswordAndEverySetting) {
  auto c = TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
  // IsComplete(true) needs only a remembered password; IsComplete(false) also needs the URL, the
  // user and the domain.
  EXPECT_FALSE(c->IsComplete(true));
  c->P->Remember = true;
  EXPECT_TRUE(c->IsComplete(true));
  EXPECT_FALSE(c->IsComplete(false));
  c->URL->Value = "adapt.example.com";
  c->U->Value = "ann";
  EXPECT_FALSE(c->IsComplete(false));
  c->AdaptDomain->Value = "acme";
  EXPECT_TRUE(c->IsComplete(false));

  c->P->Password = "pw";
  c->APIVersion->Value = seBondAdapt1164;
  c->DuplicateActionContacts->Value = seBondAdaptSkip;
  c->DuplicateActionCompanies->Value = seBondAdaptAdd;
  // Assign copies every setting, the chosen enum values included; the 1164 choice reads as
  // "11.6.4".
  auto copy = TPersistentConfiguration::Create<TBondAdaptExportConfiguration>();
  copy->Assign(c.get());
  EXPECT_EQ(copy->URL->Value, "adapt.example.com");
  EXPECT_EQ(copy->U->Value, "ann");
  EXPECT_EQ(copy->AdaptDomain->Value, "acme");
  EXPECT_EQ(copy->P->Password, "pw");
  EXPECT_TRUE(copy->P->Remember);
  EXPECT_EQ(copy->APIVersion->Value, seBondAdapt1164);
  EXPECT_EQ(copy->DuplicateActionContacts->Value, seBondAdaptSkip);
  EXPECT_EQ(copy->DuplicateActionCompanies->Value, seBondAdaptAdd);
  EXPECT_EQ(seBondAdapt1164->Text, "11.6.4");
}

}  // namespace bond_connection_test
