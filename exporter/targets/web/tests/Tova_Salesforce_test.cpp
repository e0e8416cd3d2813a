/*
 * Tests the Salesforce enterprise target against a local SOAP service. It covers settings
 * completeness and copying, the quoting of account names in SOQL, and the XML each record type
 * writes. GetSalesforceConnection logs in at the endpoint held under SalesforceLoginURLKey, runs
 * describeGlobal, and caches the connection under the user and exact password. Later calls go to
 * the server URL the login returned, and session age is measured on a clock the fixture moves. A
 * failure at any step is raised as a message and leaves nothing cached.
 */
#include "exporter/targets/web/Tova_Salesforce.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SalesforceStandIn.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "platform/http.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/soapmock.h"
#include "WebTestBed.h"

namespace salesforce_connection_test {

using sftest::TSalesforceStandIn;

// Names resolve under the salesforce folder of the test data.
std::string DataFile(const std::string& name) { return webtest::TestDataFile("salesforce/" + name); }

// The text equals the golden file (VELMORA_REGENERATE writes it instead).
void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(DataFile(name), text);
}

// Looks in the shared connection cache, while holding its lock, for the key built from the type
// name, the user and the exact password.
bool Cached(const std::string& user, const std::string& password) {
  TConnectionCacheLock cache;
  return cache->Find(MakeCacheKey3("SalesForceEnterprise", user, password)) != nullptr;
}

// The stand-in over TLS with the test CA, its login endpoint in the advanced key, a fresh user
// and a clock the test moves.
class SalesforceConnection : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  sftest::TAdvKeys keys;
  TSalesforceStandIn sf;
  // Starts 8760 hours after the system clock's epoch and moves only when a test adds to it.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point() + std::chrono::hours(24 * 365);

  // A fresh user name per test means no connection cached by an earlier test is found. The target
  // clock reads the fixture's now.
  void SetUp() override {
    sf.UserName = sftest::FreshUserName();
    SetTargetClock({[this] { return now; }, {}});
  }
  void TearDown() override {
    SetTargetClock({});
    http::SetDefaultTimeouts(0, 0);
  }
  // Tests set fields of sf before calling this, since the service starts over TLS with the test
  // CA's files here. Its login URL is then written into the advanced key the connection reads.
  void Start() {
    sf.StartTls(ca.certs.CertFile, ca.certs.KeyFile);
    keys.Values[SalesforceLoginURLKey] = sf.LoginUrl();
  }
  TSalesForceEnterpriseConnection* Connect() { return GetSalesforceConnection(sf.UserName, sf.Password); }
};

// ---- Settings ---------------------------------------------------------------------------------

TEST(SalesforceSettings, CompleteWithAUserNameAndARememberedPassword) {
  // IsComplete(false) needs a user that is not blank (spaces and tabs count as blank) and a
  // remembered P. IsComplete(true) passes in every case here.
  struct Case {
    const char* user;
    bool remember;
    bool strict;
  } cases[] = {{"ann", true, true}, {"", true, false}, {" \t ", true, false}, {"ann", false, false}};
  for (const Case& c : cases) {
    auto config = TPersistentConfiguration::Create<TSalesForceEnterpriseExportConfiguration>();
    config->U->Value = c.user;
    config->P->Password = "pw";
    config->P->Remember = c.remember;
    EXPECT_EQ(config->IsComplete(false), c.strict) << "'" << c.user << "' " << c.remember;
    EXPECT_TRUE(config->IsComplete(true));
  }
}

TEST(SalesforceSettings, AssignCopiesTheLoginAndTheMode) {
  auto from = TPersistentConfiguration::Create<TSalesForceEnterpriseExportConfiguration>();
  from->U->Value = "ann";
  from->P->Password = "pw";
  from->P->Remember = true;
  from->ContactExportMode->Value = seSalesforceLeads;
  auto to = TPersistentConfiguration::Create<TSalesForceEnterpriseExportConfiguration>();
  // The export configuration copies U, P's password and remember flag, and the contact export
  // mode.
  to->Assign(from.get());
  EXPECT_EQ(to->U->Value, "ann");
  EXPECT_EQ(to->P->Password, "pw");
  EXPECT_TRUE(to->P->Remember);
  EXPECT_EQ(to->ContactExportMode->Value, seSalesforceLeads);
  // The base configuration takes the login only.
  auto base = TPersistentConfiguration::Create<TSalesForceEnterpriseConfiguration>();
  base->Assign(from.get());
  EXPECT_EQ(base->U->Value, "ann");
  EXPECT_EQ(seSalesforceContacts->Text, "Contacts");
  EXPECT_EQ(seSalesforceLeads->Text, "Leads");
}

// An index outside the three types, above or below, gives an empty name.
TEST(SalesforceTypes, NamesOfTheThreeTypes) {
  EXPECT_EQ(SalesforceTypeName(sotAccount), "Account");
  EXPECT_EQ(SalesforceTypeName(sotContact), "Contact");
  EXPECT_EQ(SalesforceTypeName(sotLead), "Lead");
  EXPECT_EQ(SalesforceTypeName(3), "");
  EXPECT_EQ(SalesforceTypeName(-1), "");
}

// ---- The name literal of the look-up ----------------------------------------------------------

TEST(SalesforceSoql, NoNameLeavesItsLiteral) {
  // The name is wrapped in single quotes, with a backslash before quotes, backslashes and double
  // quotes, and with CR, LF and tab written as escapes. The read-back checks that the literal
  // gives the same name and ends exactly at the string's end. So an input such as "x' OR Name !=
  // '" cannot close the literal early.
  struct Case {
    const char* name;
    const char* literal;
  } cases[] = {
      {"Acme", "'Acme'"},
      {"O'Brien & Sons", "'O\\'Brien & Sons'"},
      {"back\\slash", "'back\\\\slash'"},
      {"two\r\nlines\tand \"quotes\"", "'two\\r\\nlines\\tand \\\"quotes\\\"'"},
      {"x' OR Name != '", "'x\\' OR Name != \\''"},
      {"", "''"},
  };
  for (const Case& c : cases) {
    const std::string literal = SOQLStringLiteral(c.name);
    EXPECT_EQ(literal, c.literal) << c.name;
    // Read back as SOQL reads it: the same name, and nothing after the literal.
    std::size_t at = 0;
    std::string back;
    ASSERT_TRUE(sftest::ReadSoqlLiteral(literal, at, back)) << c.name;
    EXPECT_EQ(back, c.name);
    EXPECT_EQ(at, literal.size()) << c.name;
  }
}

// ---- Writing objects --------------------------------------------------------------------------

TEST(SalesforceConverter, EachTypeWritesItsFieldsInItsOrder) {
  TSalesForceXMLConverter converter;
  TSalesForceAccount account;
  account.Name = "Acme & Co";
  account.BillingStreet = "1 Main St";
  account.BillingCity = "Springfield";
  account.Phone = "555-0100";
  account.Fax = "555-0101";
  account.Sic = "3571";
  account.Website = "http://acme.example";
  account.Description = "caf\xE9 <b>";
  TSalesForceContact contact;
  contact.AccountId = "001A";
  contact.FirstName = "Ann";
  contact.LastName = "Smith";
  contact.Title = "Buyer";
  contact.Email = "ann@acme.example";
  contact.HomePhone = "555-0102";
  contact.MailingPostalCode = "62701";
  TSalesForceLead lead;
  lead.Company = "Beta";
  lead.Street = "2 High St";
  lead.City = "Shelbyville";
  lead.Country = "USA";
  lead.Industry = "Retail";
  lead.FirstName = "Bob";
  lead.LastName = "Jones";
  lead.Phone = "555-0103";
  lead.Title = "Owner";
  std::string xml;
  // Each record's XML is followed by a newline in the golden text. The field values include
  // characters that must be escaped, such as "&" and "<".
  for (const TSalesForceObject* o : std::vector<const TSalesForceObject*>{&account, &contact, &lead}) {
    EXPECT_TRUE(converter.WriteObject(*o, xml));
    xml += "\n";
  }
  ExpectGolden("objects.expected", xml);
}

// A record with no fields still writes its element with type and namespace. A bare
// TSalesForceObject is not one of the types, so WriteObject returns false and writes nothing.
// WriteElement skips empty values and escapes "<".
TEST(SalesforceConverter, AnEmptyRecordIsAnEmptyElementAndAnotherClassNothing) {
  TSalesForceXMLConverter converter;
  std::string xml;
  EXPECT_TRUE(converter.WriteObject(TSalesForceContact(), xml));
  EXPECT_EQ(xml,
            "<sObjects xsi:type=\"ns3:Contact\" xmlns:ns3=\"urn:sobject.enterprise.soap.sforce.com\"></sObjects>");
  xml.clear();
  EXPECT_FALSE(converter.WriteObject(TSalesForceObject(), xml));
  EXPECT_EQ(xml, "");
  converter.WriteElement("Name", "", xml);
  EXPECT_EQ(xml, "");
  converter.WriteElement("Name", "a<b", xml);
  EXPECT_EQ(xml, "<ns3:Name>a&lt;b</ns3:Name>");
}

// ---- Login and discovery ----------------------------------------------------------------------

TEST_F(SalesforceConnection, LogsInDescribesAndIsCachedPerLogin) {
  // The first Connect makes one login and one describeGlobal call. The server URL and session id
  // come from the login reply. The second Connect returns the same cached pointer without logging
  // in again.
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  EXPECT_EQ(sf.Operations(), (std::vector<std::string>{"login", "describeGlobal"}));
  EXPECT_EQ(c->ServerURL(), sf.Server().Url(std::string(sftest::kLoginPath) + "/00D1"));
  EXPECT_EQ(c->SessionId(), "SID-1");
  EXPECT_EQ(c->TypeNames(), (std::vector<std::string>{"Account", "Contact", "Lead", "Opportunity"}));
  EXPECT_EQ(c->BatchSize(), 200);
  EXPECT_EQ(Connect(), c);
  EXPECT_EQ(sf.CountOf("login"), 1);
  // The login goes to the endpoint, the rest to the server the login named.
  const auto recorded = sf.Server().Recorded();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].Path, sftest::kLoginPath);
  EXPECT_EQ(recorded[1].Path, std::string(sftest::kLoginPath) + "/00D1");
  EXPECT_TRUE(recorded[1].Tls);
  ExpectGolden("describeGlobal.expected", sf.Calls()[1].Envelope + "\n");
}

// Each wrongly cased password makes its own login, which fails, giving 1 + 3 logins in all. None
// of them displaces the connection cached under the right password.
TEST_F(SalesforceConnection, APasswordThatDiffersOnlyInCaseIsAnotherLogin) {
  sf.Password = "Secret-Pw";
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  for (const char* password : {"secret-pw", "SECRET-PW", "Secret-pW"}) {
    EXPECT_EQ(webtest::RaisedText([&] { GetSalesforceConnection(sf.UserName, password); }),
              "INVALID_LOGIN: Invalid username or password.")
        << password;
  }
  EXPECT_EQ(sf.CountOf("login"), 4);
  EXPECT_EQ(Connect(), c);
}

// A number, trimmed, is used even when it is 0. Text that is not a number, or a missing element,
// leaves the default of 200. Each case opens its own connection directly, outside the cache.
TEST_F(SalesforceConnection, BatchSizeFromDescribeGlobal) {
  struct Case {
    const char* text;
    bool present;
    int size;
  } cases[] = {{"5", true, 5}, {"0", true, 0}, {" 7 ", true, 7}, {"abc", true, 200}, {"", false, 200}};
  Start();
  for (const Case& c : cases) {
    sf.MaxBatchSize = c.text;
    sf.HasMaxBatchSize = c.present;
    TSalesForceEnterpriseConnection connection;
    keys.Values[SalesforceLoginURLKey] = sf.LoginUrl();
    connection.Open(sf.UserName, sf.Password);
    EXPECT_EQ(connection.BatchSize(), c.size) << "'" << c.text << "'";
  }
}

// The session is reused 1199 seconds after login. At 1200 seconds the next call first logs in
// again and reruns describeGlobal, so describeSObject carries SID-2 and no call is refused.
TEST_F(SalesforceConnection, ASessionIsRenewedAt1200Seconds) {
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  now += std::chrono::seconds(1199);
  EXPECT_TRUE(c->IsCreateable("Account"));
  EXPECT_EQ(sf.CountOf("login"), 1);
  now += std::chrono::seconds(1);
  EXPECT_TRUE(c->IsCreateable("Contact"));
  EXPECT_EQ(sf.CountOf("login"), 2);
  EXPECT_EQ(c->SessionId(), "SID-2");
  // The new login came before the call, which carried the new session (nothing was refused).
  EXPECT_EQ(sf.Operations(), (std::vector<std::string>{"login", "describeGlobal", "describeSObject", "login",
                                                       "describeGlobal", "describeSObject"}));
  for (const auto& call : sf.Calls()) EXPECT_FALSE(call.Refused) << call.Operation;
  EXPECT_EQ(sf.Calls().back().SessionId, "SID-2");
}

TEST_F(SalesforceConnection, LoginFailuresCacheNothing) {
  Start();
  struct Case {
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {[&] { sf.PasswordExpired = true; },
       "Your Salesforce password has expired.\r\nPlease log in to Salesforce and reset your password."},
      {[&] { sf.NoBodyOn = {"describeGlobal"}; }, "Invalid response from server."},
      {[&] { sf.NoBodyOn = {"login"}; }, "Invalid response from server."},
      {[&] { sf.FaultOn["describeGlobal"] = "UNKNOWN_EXCEPTION: try later"; }, "UNKNOWN_EXCEPTION: try later"},
      {[&] { sf.Password = "other"; }, "INVALID_LOGIN: Invalid username or password."},
  };
  for (const Case& c : cases) {
    // The password is taken before arrange runs, so the last case logs in with it after sf's
    // password has changed. Each case restores the service's settings afterwards.
    const std::string password = sf.Password;
    c.arrange();
    EXPECT_EQ(webtest::RaisedText([&] { GetSalesforceConnection(sf.UserName, password); }), c.message);
    EXPECT_FALSE(Cached(sf.UserName, password)) << c.message;
    sf.PasswordExpired = false;
    sf.NoBodyOn.clear();
    sf.FaultOn.clear();
    sf.Password = password;
  }
  // A wrong password fails, and the right one still connects, so none of the failures above left a
  // cache entry in the way.
  EXPECT_EQ(webtest::RaisedText([&] { GetSalesforceConnection(sf.UserName, "wrong-secret"); }),
            "INVALID_LOGIN: Invalid username or password.");
  EXPECT_NE(Connect(), nullptr);
}

// The login endpoint is https, but the server URL it returns is plain http. The connection refuses
// it before sending anything there and caches nothing.
TEST_F(SalesforceConnection, ASessionIsNeverHandedFromHttpsToHttp) {
  testsupport::TLoopbackHttpServer plain;
  plain.Post(".*", [](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) { res.Body = "x"; });
  plain.Start();
  sf.ServerUrl = plain.Url("/services/Soap/c/9.0/00D1");
  Start();
  EXPECT_EQ(webtest::RaisedText([&] { Connect(); }),
            "The server URL named by the Salesforce login is not allowed for a connection to " + sf.LoginUrl() +
                ": " + sf.ServerUrl);
  EXPECT_EQ(plain.RequestCount(), 0);
  EXPECT_FALSE(Cached(sf.UserName, sf.Password));
}

TEST_F(SalesforceConnection, WithoutAnEndpointTheLoginNamesTheKey) {
  // A blank endpoint value makes the raised message name the key to fill in.
  keys.Values[SalesforceLoginURLKey] = "  ";
  const std::string message = webtest::RaisedText([&] { Connect(); });
  EXPECT_NE(message.find(SalesforceLoginURLKey), std::string::npos) << message;
}

// ---- Createable checks ------------------------------------------------------------------------

TEST_F(SalesforceConnection, CheckCreateableNamesEachRequiredTypeThatIsNot) {
  sf.Createable["Account"] = false;
  // Account is marked not createable, and describeGlobal lists "account" in lower case and no
  // Lead.
  sf.Types = {"account", "Contact"};  // names compare without case; no Lead at all
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  // Each required type that cannot be created gets its own line in the message.
  EXPECT_EQ(webtest::RaisedText([&] { c->CheckCreateable(SalesforceTypeBit(sotAccount) | SalesforceTypeBit(sotContact), 0); }),
            "Cannot export to this Salesforce account due to the following problems:\r\n"
            "  -Objects of type \"Account\" are not createable for this user\r\n"
            "Please see your Salesforce administrator.");
  // With only optional types failing, nothing is raised. The result holds the bits of the types
  // that can be created, here Contact only.
  EXPECT_EQ(c->CheckCreateable(SalesforceTypeBit(sotContact), SalesforceTypeBit(sotAccount) | SalesforceTypeBit(sotLead)),
            SalesforceTypeBit(sotContact));
  // A type describeGlobal did not list is not asked about.
  const int described = sf.CountOf("describeSObject");
  EXPECT_FALSE(c->IsCreateable("Lead"));
  EXPECT_EQ(sf.CountOf("describeSObject"), described);
}

// ---- Creating and finding ---------------------------------------------------------------------

TEST_F(SalesforceConnection, ResultsGoToTheObjectsSentInOrder) {
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  TSalesForceAccount acme;
  acme.Name = "Acme";
  TSalesForceObject other;
  TSalesForceContact ann;
  ann.FirstName = "Ann";
  ann.LastName = "Smith";
  ann.AccountId = "001X";
  TSalesForceLead lead;
  lead.LastName = "Jones";
  lead.Company = "Beta";
  // The bare TSalesForceObject is left out of the single create call, which sends three rows. The
  // results are matched to the objects in the order sent, setting Id and Created, and the bare
  // object stays not created.
  c->CreateObjects({&acme, &other, &ann, &lead});
  const auto creates = sf.Creates();
  ASSERT_EQ(creates.size(), 1u);
  ASSERT_EQ(creates[0].size(), 3u);
  EXPECT_EQ(acme.Id, "0011");
  EXPECT_EQ(ann.Id, "0032");
  EXPECT_TRUE(acme.Created && ann.Created && lead.Created);
  EXPECT_FALSE(other.Created);
  ExpectGolden("create.expected", sf.Calls().back().Envelope + "\n");
}

TEST_F(SalesforceConnection, AFailedRowIsMarkedWithTheServiceMessage) {
  // A failed row gets Created false, an empty Id and the service's message, which may itself be
  // empty. Rows on either side are not affected.
  sf.FailCreate = {{"Beta", "Name too long"}, {"Gamma", ""}};
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  TSalesForceAccount a, b, g;
  a.Name = "Acme";
  b.Name = "Beta";
  g.Name = "Gamma";
  c->CreateObjects({&a, &b, &g});
  EXPECT_TRUE(a.Created);
  EXPECT_FALSE(b.Created);
  EXPECT_EQ(b.Id, "");
  EXPECT_EQ(b.ErrorMessage, "Name too long");
  EXPECT_FALSE(g.Created);
  EXPECT_EQ(g.ErrorMessage, "");
}

TEST_F(SalesforceConnection, FindsAnAccountByItsExactName) {
  sf.Accounts = {{"O'Brien \\ Sons", "001OB"}, {"Line\nBreak", "001LB"}, {"Acme", "001AC"}};
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  struct Case {
    const char* name;
    bool found;
    const char* id;
  } cases[] = {{"O'Brien \\ Sons", true, "001OB"}, {"Line\nBreak", true, "001LB"}, {"Acme", true, "001AC"},
               {"acme", false, ""},  {"x' OR Name != '", false, ""}};
  // The lookup is exact and case-sensitive, so "acme" is not found, and the name shaped like an
  // injection matches nothing. Each of the five names sends one query. An empty name returns false
  // without any query.
  for (const Case& k : cases) {
    std::string id;
    EXPECT_EQ(c->FindAccountId(k.name, id), k.found) << k.name;
    EXPECT_EQ(id, k.id) << k.name;
  }
  const int queries = sf.CountOf("query");
  EXPECT_EQ(queries, 5);
  std::string id;
  EXPECT_FALSE(c->FindAccountId("", id));
  EXPECT_EQ(sf.CountOf("query"), queries);
}

TEST_F(SalesforceConnection, FaultsAndAnswersWithoutBodyOfACreate) {
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  TSalesForceAccount a;
  a.Name = "Acme";
  // A SOAP fault raises its text as it is. A reply without a body raises "Invalid response from
  // server.", and in both cases the record stays not created.
  sf.FaultOn["create"] = "INVALID_FIELD: No such column";
  EXPECT_EQ(webtest::RaisedText([&] { c->CreateObjects({&a}); }), "INVALID_FIELD: No such column");
  sf.FaultOn.clear();
  sf.NoBodyOn = {"create"};
  EXPECT_EQ(webtest::RaisedText([&] { c->CreateObjects({&a}); }), "Invalid response from server.");
  EXPECT_FALSE(a.Created);
}

TEST_F(SalesforceConnection, ParseResponseReadsFaultsWithAndWithoutText) {
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  // A reply that is not an envelope, or is not XML at all, is an invalid response. A fault with no
  // text gives "Unknown Error", a fault string is raised as it is, and a result envelope gives an
  // element.
  EXPECT_EQ(webtest::RaisedText([&] { c->ParseResponse("<a/>"); }), "Invalid response from server.");
  EXPECT_EQ(webtest::RaisedText([&] { c->ParseResponse("not xml <"); }), "Invalid response from server.");
  EXPECT_EQ(webtest::RaisedText([&] { c->ParseResponse("<E:Envelope xmlns:E=\"e\"><E:Body><E:Fault/></E:Body></E:Envelope>"); }),
            "Unknown Error");
  EXPECT_EQ(webtest::RaisedText([&] { c->ParseResponse(testsupport::SoapFaultEnvelope("c", "broken")); }), "broken");
  EXPECT_NE(c->ParseResponse(testsupport::SoapResultEnvelope("<ok/>")), nullptr);
}

TEST_F(SalesforceConnection, AStalledCreateEndsWithinTheTimeOut) {
  sf.StallCreate = true;
  Start();
  TSalesForceEnterpriseConnection* c = Connect();
  // With a short default timeout set, a create the service never answers must raise
  // ESOAPHTTPException well within 20 seconds.
  http::SetDefaultTimeouts(0, 1000);
  TSalesForceAccount a;
  a.Name = "Acme";
  const auto started = std::chrono::steady_clock::now();
  try {
    c->CreateObjects({&a});
    ADD_FAILURE() << "created";
  } catch (const ESOAPHTTPException& e) {
    EXPECT_FALSE(e.Message.empty());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_FALSE(a.Created);
}

// A cut answer of the hand-built requests fails with the transport's error; the login endpoint is
// plain here, so its session may go to the plain server that cuts.
TEST_F(SalesforceConnection, ACutAnswerFailsWithTheTransportError) {
  testsupport::TRawHttpServer cut;
  // The reply promises 400 bytes of body but sends only the first few. sf.Start without TLS makes
  // the login endpoint plain, so its plain server URL is allowed and describeGlobal reaches the
  // server that cuts.
  cut.AddStep("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400\r\n\r\n<soapenv:Envelope");
  cut.Start();
  sf.ServerUrl = cut.Url("/services/Soap/c/9.0/00D1");
  sf.Start();
  keys.Values[SalesforceLoginURLKey] = sf.LoginUrl();
  try {
    Connect();
    ADD_FAILURE() << "connected";
  } catch (const ESOAPHTTPException& e) {
    EXPECT_FALSE(e.Message.empty());
  }
  // One connection shows the cut answer is not retried, and the failure leaves no connection
  // cached.
  EXPECT_EQ(cut.ConnectionCount(), 1);
  EXPECT_FALSE(Cached(sf.UserName, sf.Password));
}

}  // namespace salesforce_connection_test
