// The Dynamics CRM session against a stand-in of both services on 127.0.0.1 over https with
// Basic sign-in, and the Windows Live ID tickets and download question.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/kvrAdvancedConfig.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"
#include "exporter/targets/web/Tova_WindowsLiveID.h"
#include "platform/http.h"
#include "testing/support/advsettings.h"
#include "testing/support/FakeOpener.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/soapmock.h"
#include "DynamicsCrmStandIn.h"
#include "WebTestBed.h"

namespace dynamics_standin_test {

using namespace crmtest;
using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;
using StandInSettings = testsupport::TAdvancedSettings;

class DynamicsCrmStandIn : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  StandInSettings settings;
  CrmStandIn crm;

  void SetUp() override {
    // Install runs before each test body, so a test can still fill `probes`,
    // `faultOnOrganizations` or `crmServiceUrl` before calling Start, which only then begins
    // serving.
    crm.Install();
  }
  void Start() { crm.server.StartTls(ca.certs.CertFile, ca.certs.KeyFile); }

};

// The AD probe goes first to the root and then under /MicrosoftCRM; only the second answers with
// the probe page, so discovery settles on that address.
TEST_F(DynamicsCrmStandIn, ProbesTheAlternativeThenThePrimary) {
  crm.probes["/MicrosoftCRM" + kAD] = {200, kProbePage};
  Start();
  TDynamicsCrmConnection* c = GetDynamicsCrmConnection(crm.server.Url("/MicrosoftCRM/"), kUser, kPassword, "AD");
  // The order of the two GETs is checked as well as their paths: the root probe is tried before
  // the path the caller gave.
  EXPECT_EQ(crm.Gets(), (std::vector<std::string>{kAD, "/MicrosoftCRM" + kAD}));
  EXPECT_EQ(c->Discovery->Rio->URL, crm.server.Url("/MicrosoftCRM" + kAD));
  ASSERT_EQ(c->Organizations.size(), 2u);
  EXPECT_EQ(c->Organizations[1]->FriendlyName, "Support Ltd");
  EXPECT_EQ(c->Organizations[1]->CrmServiceUrl, crm.server.Url(kServicePath));
  // A second call with the same server, user, password and mode returns the same pointer, so the
  // connection found above is reused rather than probed again.
  EXPECT_EQ(GetDynamicsCrmConnection(crm.server.Url("/MicrosoftCRM/"), kUser, kPassword, "AD"), c);
}

TEST_F(DynamicsCrmStandIn, ProbeFailures) {
  // The root answers 200 with a sign-in form rather than the probe page; the test expects that to
  // count as no answer, not as a probe that answered.
  crm.probes[kAD] = {200, "<html><head><title>Sign in</title></head><body><form action=\"/login\">"};
  crm.probes["/deny" + kAD] = {401, "no"};
  Start();
  const std::string invalid =
      "An error occurred while attempting to communicate with the Microsoft CrmDiscoveryService:\r\nThe URL is invalid.";
  // A login page, then a 404: no probe answered.
  EXPECT_EQ(webtest::RaisedText([&] { GetDynamicsCrmConnection(crm.server.Url("/MicrosoftCRM"), kUser, kPassword, "AD"); }),
            invalid);
  // A 401 on the probe is reported as a refused password rather than as an invalid URL.
  EXPECT_EQ(webtest::RaisedText([&] { GetDynamicsCrmConnection(crm.server.Url("/deny"), kUser, kPassword, "AD"); }),
            "Invalid username or password");
  // The stand-in's own sign-in refuses a wrong password the same way.
  EXPECT_EQ(webtest::RaisedText([&] { GetDynamicsCrmConnection(crm.server.Url("/"), kUser, "wrong", "AD"); }),
            "Invalid username or password");
}

// A full open in AD mode with an empty mode string: probe, organisation list, sign-in token, then
// the service requests and the lists they load.
TEST_F(DynamicsCrmStandIn, OpensTheServiceWithTheTokenAndLoadsEverything) {
  crm.probes[kAD] = {200, kProbePage};
  Start();
  TDynamicsCrmConnection* c = GetDynamicsCrmConnection(crm.server.Url("/"), kUser, kPassword, "");
  // The lower-case name still selects the second organisation, whose friendly name is "Support
  // Ltd".
  c->SelectOrganization("support");
  c->OpenService();
  ASSERT_TRUE(c->ServiceOpen);
  EXPECT_EQ(c->Organization, c->Organizations[1].get());
  EXPECT_EQ(c->UserId, "U-1");

  auto requests = crm.ServiceRequests();
  // At least six service requests are expected from the open, and every one of them is checked
  // below.
  ASSERT_GE(requests.size(), 6u);
  // The header text is rebuilt from the connection's own token, and each request must carry it
  // verbatim as its whole soap:Header.
  const std::string token = BuildAuthenticationHeader(c->AuthToken);
  EXPECT_NE(token.find("<AuthenticationType xmlns=\"http://schemas.microsoft.com/crm/2007/CoreTypes\">0<"),
            std::string::npos);
  EXPECT_NE(token.find(">support</OrganizationName>"), std::string::npos);
  for (const auto& r : requests) {
    EXPECT_NE(r.Body.find("<soap:Header>" + token + "</soap:Header><soap:Body>"), std::string::npos) << r.Body;
    EXPECT_EQ(r.Body.find("SOAP-ENV"), std::string::npos);
    EXPECT_NE(r.Body.find("<soap:Envelope xmlns:soap="), std::string::npos);
  }
  // Three fetches in this order: marketing lists, currencies, then plans, the last built from the
  // plan entity's metadata.
  EXPECT_EQ(crm.fetches, (std::vector<std::string>{MarketingListsFetchXml, CurrenciesFetchXml,
                                                   OrvantPlansFetchXml(*c->OrvantPluginInfo->PlanEntity)}));
  EXPECT_EQ(crm.fetches[2],
            "<fetch mapping=\"logical\"><entity name=\"kvr_orvantplan\"><attribute name=\"kvr_name\"/>"
            "<attribute name=\"kvr_orvantplanid\"/></entity></fetch>");

  // Privileges from the raw reply: ids in braces and lower case meet their capitals.
  const auto* plan = c->OrvantPluginInfo->PlanEntity;
  EXPECT_TRUE(c->OrvantPluginInfo->Available);
  EXPECT_TRUE(plan->CanCreate);
  EXPECT_TRUE(plan->CanRead);
  EXPECT_FALSE(plan->CanWrite);
  EXPECT_TRUE(c->OrvantPluginInfo->CompanyEntity->CanRead);
  EXPECT_FALSE(c->OrvantPluginInfo->LeadEntity->IsAvailable());
  EXPECT_EQ(c->RolePrivileges->Count(), 4);

  ASSERT_EQ(c->Currencies.size(), 2u);
  EXPECT_EQ(c->Currencies[0]->CurrencySymbol, "E");
  // A currency without a symbol comes through as an empty string rather than being dropped, so
  // both currencies are kept.
  EXPECT_EQ(c->Currencies[1]->CurrencySymbol, "");
  ASSERT_EQ(c->MarketingLists.size(), 3u);
  EXPECT_EQ(c->MarketingLists[0]->MemberKind, mkContact);
  EXPECT_EQ(c->MarketingLists[1]->MemberKind, mkLead);
  EXPECT_EQ(c->MarketingLists[2]->MemberKind, mkAccount);
  ASSERT_EQ(c->OrvantPlans.size(), 1u);
  EXPECT_EQ(c->OrvantPlans[0]->PlanName, "Q1");
  EXPECT_EQ(c->OrvantPlans[0]->PlanId, "{P-1}");

  std::string listId, planId;
  // A name made only of spaces counts as blank and raises before any request is sent.
  EXPECT_EQ(webtest::RaisedText([&] { c->CreateMarketingList("  ", mkLead, "", "", "", listId); }),
            "Marketing list name cannot be blank.");
  // The leading space is kept, and the ampersand must reach the request escaped as &amp;.
  c->CreateMarketingList(" Fair & Show", mkLead, "", "booth", "", listId);
  EXPECT_EQ(listId, "{L-NEW}");
  EXPECT_EQ(webtest::RaisedText([&] { c->CreateOrvantPlan("", planId); }), "Plan name cannot be blank.");
  c->CreateOrvantPlan("Q2", planId);
  EXPECT_EQ(planId, "{P-NEW}");
  std::string create, execute;
  // The loop overwrites on each match, so `create` and `execute` end up holding the last Create
  // body and the last CreateRequest body sent.
  for (const auto& r : crm.ServiceRequests()) {
    if (r.Body.find("<Create xmlns") != std::string::npos) create = r.Body;
    if (r.Body.find("\"CreateRequest\"") != std::string::npos) execute = r.Body;
  }
  EXPECT_NE(create.find("<entity xsi:type=\"list\"><listname> Fair &amp; Show</listname><createdfromcode>4"
                        "</createdfromcode><membertype>4</membertype><source>booth</source></entity>"),
            std::string::npos)
      << create;
  EXPECT_NE(execute.find("<Target xsi:type=\"TargetCreateDynamic\"><Entity Name=\"kvr_orvantplan\""), std::string::npos);
  EXPECT_NE(execute.find("<Property xsi:type=\"StringProperty\" Name=\"kvr_name\"><Value>Q2</Value>"), std::string::npos);
}

// IFD skips the probe entirely and signs in with a ticket; the token carries no organisation name.
TEST_F(DynamicsCrmStandIn, IfdSendsTheCrmTicket) {
  Start();
  TDynamicsCrmConnection* c = GetDynamicsCrmConnection(crm.server.Url("/"), kUser, kPassword, "IFD");
  EXPECT_TRUE(crm.Gets().empty());  // no probe
  c->OpenService();
  EXPECT_EQ(c->AuthToken.AuthenticationType, 2);
  EXPECT_EQ(c->AuthToken.CrmTicket, "TICKET-1");
  EXPECT_EQ(c->AuthToken.OrganizationName, "");
  EXPECT_NE(crm.ServiceRequests().front().Body.find(">TICKET-1</CrmTicket>"), std::string::npos);
  // An organisation nobody has.
  c->SelectOrganization("Billing");
  EXPECT_FALSE(c->ServiceOpen);
  EXPECT_EQ(webtest::RaisedText([&] { c->OpenService(); }), "The specified organization was not found: Billing");
}

// For each step of the open, a fault is injected after the client exists, and the test checks that
// the next use rebuilds the service rather than reusing the half-made one.
TEST_F(DynamicsCrmStandIn, AnOpenThatFailsHalfWayLeavesNoClientBehind) {
  // Each step after the client is made: the user's id, then the lists the open loads.
  const struct {
    const char* what;
    MishapRule rule;
  } cases[] = {
      {"WhoAmI", {"Execute", "WhoAmIRequest", 1, Mishap::Fault, "Busy"}},
      {"the marketing lists", {"Fetch", "list", 1, Mishap::Fault, "Busy"}},
      {"the currencies", {"Fetch", "transactioncurrency", 1, Mishap::Fault, "Busy"}},
  };
  Start();
  TDynamicsCrmConnection* c = GetDynamicsCrmConnection(crm.server.Url("/"), kUser, kPassword, "IFD");
  int n = 0;
  // Prior matching calls are counted so that `At` targets the next one: with one WhoAmI already
  // posted, `At` goes from 1 to 2.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The rule meets the next such call.
    MishapRule rule = k.rule;
    for (const ServiceCall& call : crm.Calls()) {
      // Execute calls are matched by request type and all other operations by entity, the same way
      // the rules name them.
      const std::string& what = call.Operation == "Execute" ? call.RequestType : call.Entity;
      if (call.Operation == rule.Operation && what == rule.Entity) ++rule.At;
    }
    crm.mishaps = {rule};
    // Another organisation each time, so that the service opens anew.
    c->SelectOrganization(++n % 2 ? "Support" : "Sales");
    EXPECT_EQ(webtest::RaisedText([&] { c->OpenService(); }), kFaultString);
    EXPECT_FALSE(c->ServiceOpen);
    const int whoAmI = crm.Posts("WhoAmIRequest");
    // The next use opens the service again rather than taking the half-made one.
    c->GetService();
    EXPECT_TRUE(c->ServiceOpen);
    // Exactly one more WhoAmI post is expected, which shows that GetService performed a full open.
    EXPECT_EQ(crm.Posts("WhoAmIRequest"), whoAmI + 1);
    EXPECT_EQ(c->UserId, "U-1");
    EXPECT_FALSE(c->MarketingLists.empty());
    EXPECT_FALSE(c->Currencies.empty());
  }
}

// A fault on the organisation list must leave nothing cached, so the second call lists the
// organisations again, making two posts in all.
TEST_F(DynamicsCrmStandIn, AFaultOnTheOrganizationsCachesNothing) {
  crm.faultOnOrganizations = true;
  Start();
  EXPECT_EQ(webtest::RaisedText([&] { GetDynamicsCrmConnection(crm.server.Url("/"), kUser, kPassword, "IFD"); }),
            "Server was unable to process request.");
  crm.faultOnOrganizations = false;
  TDynamicsCrmConnection* c = GetDynamicsCrmConnection(crm.server.Url("/"), kUser, kPassword, "IFD");
  EXPECT_EQ(c->Organizations.size(), 2u);
  EXPECT_EQ(crm.Posts("RetrieveOrganizationsRequest"), 2);
}

// The https discovery names a plain http service address; the open must refuse it before any
// request reaches it and before a ticket is asked for.
TEST_F(DynamicsCrmStandIn, AnHttpServiceAddressAfterAnHttpsServerIsRefused) {
  testsupport::TLoopbackHttpServer plain;
  plain.Start();
  crm.crmServiceUrl = plain.Url(kServicePath);
  Start();
  TDynamicsCrmConnection* c = GetDynamicsCrmConnection(crm.server.Url("/"), kUser, kPassword, "IFD");
  const std::string message = webtest::RaisedText([&] { c->OpenService(); });
  EXPECT_EQ(message, "The CrmService URL named by the server is not allowed for a connection to " +
                         crm.server.Url("/") + ": " + crm.crmServiceUrl);
  EXPECT_FALSE(c->ServiceOpen);
  EXPECT_EQ(plain.RequestCount(), 0);
  EXPECT_EQ(crm.Posts("RetrieveCrmTicketRequest"), 0);
}

// The CRM service that never answers in time, or cuts its answer: the open fails with the
// transport's error and the service stays closed.
TEST(DynamicsCrmTransport, ATimeoutOrACutReplyAtWhoAmILeavesTheServiceClosed) {
  webtest::TNoProxy noProxy;
  StandInSettings settings;
  // Shortened transport timeouts let the 20-second late reply fail quickly; they are reset to 0, 0
  // after the loop.
  http::SetDefaultTimeouts(0, 1000);
  const struct {
    std::string bytes;
    int delayMs;
    const char* kind;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400\r\n\r\n<soap:Envelope", 0, "cut"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 20000, "late"},
  };
  for (const auto& k : cases) {
    testsupport::TRawHttpServer slow;
    slow.AddStep(k.bytes, std::chrono::milliseconds(k.delayMs));
    slow.Start();
    testsupport::TLoopbackHttpServer discovery;
    // Every POST to the discovery gets one organisation whose service URL points at the slow raw
    // server.
    discovery.Post(".*", [&](const HttpTestRequest&, HttpTestResponse& res) {
      res.ContentType = "text/xml";
      res.Body = ExecuteAnswer("d", "RetrieveOrganizationsResponse",
                               "<OrganizationDetails><OrganizationDetail><OrganizationName>Sales</OrganizationName>"
                               "<CrmServiceUrl>" + slow.Url(kServicePath) +
                                   "</CrmServiceUrl></OrganizationDetail></OrganizationDetails>");
    });
    // The probe page at kAD lets the AD probe succeed, so the failure can only come from the
    // service open.
    discovery.Serve(kAD, kProbePage, "text/html");
    discovery.Start();
    TDynamicsCrmConnection* c = GetDynamicsCrmConnection(discovery.Url("/"), kUser, kPassword, "AD");
    // Only ESOAPHTTPException is caught; any other exception type escapes and fails the test.
    try {
      c->OpenService();
      ADD_FAILURE() << k.kind << ": opened";
    } catch (const ESOAPHTTPException& e) {
      EXPECT_FALSE(e.Message.empty()) << k.kind;
    }
    EXPECT_FALSE(c->ServiceOpen) << k.kind;
    slow.Stop();
  }
  http::SetDefaultTimeouts(0, 0);
}

// A discovery service behind Digest sign-in that challenges, then never answers the signed
// probe: the probe's time-out is the news, not the challenge's 401 taken for a refused password.
TEST(DynamicsCrmTransport, AProbeThatTimesOutAfterTheSignInChallengeIsATimeoutNotARefusal) {
  webtest::TNoProxy noProxy;
  StandInSettings settings;
  // The handler blocks for up to 60 s until `release` is set, so the signed probe gets no answer
  // within the one-second idle timeout.
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
  testsupport::TLoopbackHttpServer discovery;
  discovery.Get(".*", [&](const HttpTestRequest&, HttpTestResponse& res) {
    std::unique_lock<std::mutex> guard(lock);
    released.wait_for(guard, std::chrono::seconds(60), [&] { return release; });
    res.Body = kProbePage;
  });
  // Digest sign-in means the first request gets a 401 challenge, and only the retry carries
  // credentials and reaches the blocking handler.
  discovery.RequireSignIn(".*", kUser, kPassword, testsupport::kDigestSignIn);
  discovery.Start();
  // The value 1 is what produces "for 1 seconds" in the expected message.
  http::SetDefaultIdleTimeout(1);
  std::string message;
  try {
    GetDynamicsCrmConnection(discovery.Url("/"), kUser, kPassword, "AD");
  } catch (const Exception& e) {
    message = e.Message;
  }
  // The timeout is reset and the handler released before Stop, so the blocked handler returns at
  // once instead of holding the server for its full 60 seconds.
  http::SetDefaultIdleTimeout(0);
  {
    std::lock_guard<std::mutex> guard(lock);
    release = true;
  }
  released.notify_all();
  discovery.Stop();
  EXPECT_EQ(message,
            "An error occurred while attempting to communicate with the Microsoft CrmDiscoveryService:\r\n"
            "Nothing came from the server for 1 seconds: the request timed out");
  // The probe was signed: the challenge had been met.
  bool signedProbe = false;
  // The test passes if any recorded request carried an Authorization header starting with "Digest
  // ".
  for (const auto& seen : discovery.Recorded())
    signedProbe = signedProbe || seen.Header("Authorization").rfind("Digest ", 0) == 0;
  EXPECT_TRUE(signedProbe);
}

namespace {

// Each call is recorded, and the returned ticket is numbered by call count, so a second request
// would yield PASSPORT-2 and show the ticket was not shared.
class FakeTicketProvider : public IPassportTicketProvider {
public:
  std::vector<std::vector<std::string>> calls;
  std::string RequestTicket(const std::string& UserName, const std::string& Password, const std::string& Site,
                            const std::string& Policy, const std::string& Environment) override {
    calls.push_back({UserName, Password, Site, Policy, Environment});
    return "PASSPORT-" + std::to_string(calls.size());
  }
};

// The Live ID steps after the discovery address, on a discovery object aimed at the stand-in
// (the origin of a Live ID server has no port, and the stand-in cannot listen on 443).
class LiveIdConnection : public TDynamicsCrmConnection {
public:
  LiveIdConnection(const std::string& serverUrl, const std::string& discoveryUrl) {
    AuthCode = acWindowsLiveID;
    ServerURL = serverUrl;
    UserName = kUser;
    Password = kPassword;
    LiveIdSite = "crm.example.com";
    Discovery = std::make_unique<TDynamicsCrmDiscovery>();
    Discovery->Rio = std::make_unique<TkvrHTTPRIO>();
    Discovery->Rio->URL = discoveryUrl;
    Discovery->Rio->UserName = kUser;
    Discovery->Rio->Password = kPassword;
    Discovery->Service = std::make_unique<CrmSdk::CrmDiscoveryServiceSoap>(*Discovery->Rio);
    ListOrganizations();
  }
};

}  // namespace

// The two connections differ in server URL but share a discovery URL and user; the provider must
// be asked only once, and both must hold its first ticket.
TEST_F(DynamicsCrmStandIn, LiveIdConnectionsShareOneTicket) {
  Start();
  auto provider = std::make_shared<FakeTicketProvider>();
  RegisterPassportTicketProvider(provider);
  const std::string discovery = crm.server.Url("/MSCRMServices/2007/Passport/CrmDiscoveryService.asmx");
  LiveIdConnection first(crm.server.Url("/"), discovery);
  LiveIdConnection second(crm.server.Url("/other"), discovery);
  // The provider is unregistered right after the connections are built, so later tests start
  // without it.
  RegisterPassportTicketProvider(nullptr);
  ASSERT_EQ(provider->calls.size(), 1u);
  EXPECT_EQ(provider->calls[0],
            (std::vector<std::string>{kUser, kPassword, "crm.example.com", "MBI_SSL", "Production"}));
  EXPECT_EQ(first.PassportTicket, "PASSPORT-1");
  EXPECT_EQ(second.PassportTicket, "PASSPORT-1");
  first.OpenService();
  EXPECT_EQ(first.AuthToken.AuthenticationType, 1);
  EXPECT_EQ(first.AuthToken.CrmTicket, "TICKET-1");
  bool passportSent = false;
  // Only the last RetrieveCrmTicketRequest seen decides `passportSent`.
  for (const auto& r : crm.server.Recorded())
    if (r.Body.find("RetrieveCrmTicketRequest") != std::string::npos)
      passportSent = r.Body.find("<PassportTicket>PASSPORT-1</PassportTicket>") != std::string::npos;
  EXPECT_TRUE(passportSent);
}

// Without a provider, fetching a ticket throws; EnsureSupportComponents asks once, with the
// Information icon, and throws EAbort whether the answer is yes or no.
TEST(WindowsLiveID, WithoutAProviderTheDownloadQuestionHasTheInformationForm) {
  StandInSettings settings;
  settings.Values[WindowsLiveIDDownloadKey] = "https://downloads.example.com/kvscwlid";
  RegisterPassportTicketProvider(nullptr);
  std::string ticket;
  EXPECT_THROW(GetPassportTicket(nullptr, "a", "b", "c", "d", "Production", ticket),
               EWindowsLiveIDSupportComponentsNotFound);
  for (bool yes : {true, false}) {
    TFakeOpener opener;
    std::vector<std::string> asked;
    TQuestionIcon icon = TQuestionIcon::Question;
    SetYesNoHook([&](const std::string&, const std::string& message, TQuestionIcon i) {
      asked.push_back(message);
      icon = i;
      return yes;
    });
    EXPECT_THROW(EnsureSupportComponents(), EAbort);
    // The hook is cleared inside the loop so that no later question reaches this test's lambda.
    SetYesNoHook({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "This operation requires Velmora Support Components for Windows Live ID to be installed.\r\n\r\n"
              "Would you like to download this package now?");
    EXPECT_EQ(icon, TQuestionIcon::Information);
    // The download address from the settings is opened only on yes; the opener records each
    // address followed by a newline.
    EXPECT_EQ(opener.Opened(), yes ? "https://downloads.example.com/kvscwlid\n" : "");
  }
}

// A provider's exception text passes through unchanged, and each call reaches the provider again
// (two calls, two tries), so a failure is never cached.
TEST(WindowsLiveID, AProviderThatFailsKeepsItsTextAndCachesNothing) {
  StandInSettings settings;
  class Refusing : public IPassportTicketProvider {
  public:
    int calls = 0;
    std::string RequestTicket(const std::string&, const std::string&, const std::string&, const std::string&,
                              const std::string&) override {
      ++calls;
      throw EWindowsLiveID("The password is incorrect");
    }
  };
  auto refusing = std::make_shared<Refusing>();
  RegisterPassportTicketProvider(refusing);
  std::string ticket;
  for (int i = 0; i < 2; ++i) {
    try {
      GetPassportTicket(nullptr, "u", "p", "s", "refused", "Production", ticket);
      ADD_FAILURE();
    } catch (const EWindowsLiveID& e) {
      EXPECT_EQ(e.Message, "The password is incorrect");
    }
  }
  EXPECT_EQ(refusing->calls, 2);
  // With a provider registered, EnsureSupportComponents asks no question and does not throw.
  EXPECT_NO_THROW(EnsureSupportComponents());
  RegisterPassportTicketProvider(nullptr);
}

}  // namespace dynamics_standin_test
