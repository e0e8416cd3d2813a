// PCRecruiter ASP settings, address analysis, reply check, and the database list and login
// check against the xmlio stand-in.

#include "exporter/targets/web/Tova_PCRASP.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PcrAspStandIn.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/http.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace pcrasp_service_test {

// Names resolve under the pcrasp folder of the test data, where the golden request bodies are
// kept.
std::string DataFile(const std::string& name) { return webtest::TestDataFile("pcrasp/" + name); }

// Compares text with a golden file in the test bed's Visible mode.
void ExpectGolden(const std::string& name, const std::string& text) {
  webtest::ExpectGoldenFile(DataFile(name), text, webtest::TGoldenCompare::Visible);
}

// Copies a TStringList into a vector so whole lists can be compared with EXPECT_EQ and printed
// when they differ.
std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// This is the start of the message raised when an address gives no xmlio address and uid. The
// tests append the address and a closing parenthesis.
const std::string kProfileError = "We could not locate your customer profile based on the URL you provided.\r\n(";

// The path is kept up to a pcrbin folder matched in any case and written lower case, or the site
// root is used, and pcrbin/xmlio.exe is appended. The uid query value is percent-decoded and
// trimmed, and it needs text on both sides of a dot. For example, ".../x/pcrbin/y/z.asp?uid=a.b"
// gives ".../x/pcrbin/xmlio.exe" and "a.b". An upper-case UID key, "acme." or a bare "acme" fails.
TEST(PCRASPAddress, EveryFormOfTheSiteAddressLeadsToTheXmlioAddress) {
  const struct {
    const char* url;
    bool ok;
    const char* xmlio;
    const char* uid;
  } cases[] = {
      {"https://www.pcrecruiter.net/pcrbin/default.aspx?uid=acme.pcr7", true,
       "https://www.pcrecruiter.net/pcrbin/xmlio.exe", "acme.pcr7"},
      {"https://host.example/?uid=acme.pcr7", true, "https://host.example/pcrbin/xmlio.exe", "acme.pcr7"},
      {"https://host.example?uid=acme.pcr7", true, "https://host.example/pcrbin/xmlio.exe", "acme.pcr7"},
      {" https://host.example/pcrbin/xmlio.exe?uid= acme.pcr7 ", true, "https://host.example/pcrbin/xmlio.exe",
       "acme.pcr7"},
      {"https://host.example/site/PCRBIN/?uid=a.b", true, "https://host.example/site/pcrbin/xmlio.exe", "a.b"},
      {"https://host.example/x/pcrbin/y/z.asp?uid=a.b", true, "https://host.example/x/pcrbin/xmlio.exe", "a.b"},
      {"https://host.example/?uid=acme%2Epcr7", true, "https://host.example/pcrbin/xmlio.exe", "acme.pcr7"},
      {"https://host.example/?uid=acme%2epcr7", true, "https://host.example/pcrbin/xmlio.exe", "acme.pcr7"},
      {"https://host.example/?uid=a.b.c", true, "https://host.example/pcrbin/xmlio.exe", "a.b.c"},
      {"https://host.example/default.aspx", false, "", ""},
      {"https://host.example/?UID=acme.pcr7", false, "", ""},
      {"https://host.example/?uid=", false, "", ""},
      {"https://host.example/?uid=%20 ", false, "", ""},
      {"https://host.example/?uid=.pcr7", false, "", ""},
      {"https://host.example/?uid=acme.", false, "", ""},
      {"https://host.example/?uid=acme", false, "", ""},
      {"https://host.example/?uid=acme%2E", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    // The outputs are compared only when the parse succeeds. What a failed parse leaves in them is
    // not part of the rule.
    std::string xmlio = "old", uid = "old";
    EXPECT_EQ(ParsePCRASPURL(c.url, xmlio, uid), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(xmlio, c.xmlio) << c.url;
    EXPECT_EQ(uid, c.uid) << c.url;
  }
}

// Only DEFAULT DATABASE in any case, with nothing around it, becomes odbc; "Default Database "
// with a trailing space is kept. Qualifying appends the uid's text from its first dot unless the
// name already ends with it in any case. So uid "acme.pcr7.x" and "Main" give "Main.pcr7.x",
// "Main.PCR7" stays, and a uid without a dot leaves the name as it is.
TEST(PCRASPAddress, DatabaseNamesAreNormalisedAndQualifiedWithTheUidsSuffix) {
  const struct {
    const char* listed;
    const char* normal;
  } names[] = {{"DEFAULT DATABASE", "odbc"}, {"default database", "odbc"}, {"Default Database ", "Default Database "},
               {"Main", "Main"}, {"", ""}};
  for (const auto& n : names) EXPECT_EQ(NormalizePCRDatabaseName(n.listed), n.normal) << n.listed;

  const struct {
    const char* uid;
    const char* name;
    const char* sent;
  } qualified[] = {
      {"acme.pcr7", "odbc", "odbc.pcr7"},   {"acme.pcr7", "Main", "Main.pcr7"},
      {"acme.pcr7", "Main.pcr7", "Main.pcr7"}, {"acme.pcr7", "Main.PCR7", "Main.PCR7"},
      {"acme.pcr7.x", "Main", "Main.pcr7.x"}, {"acme", "Main", "Main"},
      {"acme.pcr7", "", ".pcr7"},
  };
  for (const auto& q : qualified) EXPECT_EQ(QualifyPCRDatabaseName(q.uid, q.name), q.sent) << q.uid << " " << q.name;
}

// The root may be "response" in any case, and a missing code or a trimmed 0 means success.
// Otherwise the error is "Code: N". " - message" follows when the message is not empty, then CRLF
// and the trimmed verbose text whenever a verbose element exists. That is why an empty verbose
// still leaves "Code: 7\r\n".
TEST(PCRASPReply, TheRootMustBeResponseAndOnlyCodeZeroIsASuccess) {
  const struct {
    const char* reply;
    const char* error;
  } cases[] = {
      {"<response><records/></response>", "(no error)"},
      {"<RESPONSE><CODE>0</CODE></RESPONSE>", "(no error)"},
      {"<Response><code> 0 </code><message>ignored</message></Response>", "(no error)"},
      {"<response><code>12</code><message></message></response>", "Code: 12"},
      {"<response><code>12</code><message>Bad login</message></response>", "Code: 12 - Bad login"},
      {"<response><Verbose> the detail </Verbose><code>7</code><MESSAGE>No</MESSAGE></response>",
       "Code: 7 - No\r\nthe detail"},
      {"<response><code>7</code><verbose></verbose></response>", "Code: 7\r\n"},
      {"<reply><code>0</code></reply>", "Bad response:  unrecognized root node (\"reply\")"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TElement> root = ParseXMLString(c.reply, xoKeepContent);
    // RaisedText gives the raised message, or "(no error)" when the call returns normally.
    EXPECT_EQ(webtest::RaisedText([&] { CheckPCRResponse(*root); }), c.error) << c.reply;
  }
}

// With true, the check needs P remembered and a description that is either blank or remembered:
// "Spring" without RememberDescription fails. With false, the URL must also be filled in. The last
// case shows this, where a blank description passes with true but the empty URL fails with false.
TEST(PCRASPSettings, AnExportRunsWithoutTheWizardOnlyWithARememberedPasswordAndDescription) {
  const struct {
    bool remember;
    const char* description;
    bool rememberDescription;
    const char* url;
    bool reuse, complete;
  } cases[] = {
      {true, "", false, "https://h/?uid=a.b", true, true},
      {true, "Spring", true, "https://h/?uid=a.b", true, true},
      {true, "Spring", false, "https://h/?uid=a.b", false, false},
      {false, "", false, "https://h/?uid=a.b", false, false},
      {true, " ", false, "", true, false},
  };
  for (const auto& c : cases) {
    auto config = TPersistentConfiguration::Create<TPCRASPConfiguration>();
    config->P->Remember = c.remember;
    config->BatchDescription->Value = c.description;
    config->RememberDescription->Value = c.rememberDescription;
    config->URL->Value = c.url;
    config->SelectedDatabase->Value = "Main";
    config->U->Value = "ann";
    EXPECT_EQ(config->IsComplete(true), c.reuse) << c.description;
    EXPECT_EQ(config->IsComplete(false), c.complete) << c.description;
  }
  // Assign must carry the URL, P's password and RememberDescription over to another configuration
  // object.
  auto from = TPersistentConfiguration::Create<TPCRASPConfiguration>();
  from->URL->Value = "https://h/?uid=a.b";
  from->P->Password = "pw";
  from->RememberDescription->Value = true;
  auto to = TPersistentConfiguration::Create<TPCRASPConfiguration>();
  to->Assign(from.get());
  EXPECT_EQ(to->URL->Value, "https://h/?uid=a.b");
  EXPECT_EQ(to->P->Password, "pw");
  EXPECT_TRUE(to->RememberDescription->Value);
}

// Each test starts a new local service and takes its site address. ResetPCRASPLists runs before
// and after each test, and the default HTTP timeouts are reset afterwards, so nothing cached for
// one test's address reaches the next.
class PCRASPService : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPCRASPLists();
    s.Start();
    url = s.SiteUrl();
  }
  void TearDown() override {
    ResetPCRASPLists();
    http::SetDefaultTimeouts(0, 0);
  }

  webtest::TNoProxy noProxy;
  pcrtest::TPcrAspStandIn s;
  std::string url;
};

// The list is cached by address regardless of letter case: the call with an upper-cased scheme
// reuses the first reply, so only one getdatabases request is made. The listed default database
// shows as odbc. IsValidPCRDatabaseName matches listed names without regard to case, so MAIN
// passes, but the raw DEFAULT DATABASE does not because the list holds odbc instead.
TEST_F(PCRASPService, TheDatabaseListIsAskedOnceAndShowsDefaultAsOdbc) {
  TStringList names;
  int32_t selected = -7;
  GetPCRDatabaseList(url, names, selected);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"Main", "odbc", "Archive"}));
  EXPECT_EQ(selected, 2);
  TStringList again;
  int32_t second = -7;
  // The address as entered, in another case, is the same entry.
  GetPCRDatabaseList(UpperCase(url.substr(0, 4)) + url.substr(4), again, second);
  EXPECT_EQ(Items(again), Items(names));
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(IsValidPCRDatabaseName(url, "MAIN"));
  EXPECT_FALSE(IsValidPCRDatabaseName(url, "DEFAULT DATABASE"));
  EXPECT_EQ(s.CountOf("getdatabases"), 1);
  ASSERT_EQ(s.Requests().size(), 1u);
  EXPECT_EQ(s.Requests()[0].ContentType, "text/xml; charset=utf-8");
  ExpectGolden("databases.request", s.Requests()[0].Body);
  // Fetching always asks.
  FetchPCRDatabaseList(url, again, second);
  EXPECT_EQ(s.CountOf("getdatabases"), 2);
}

// A failed request is not cached. The HTTP status line is raised as it is, and the next
// GetPCRDatabaseList asks again, which makes two getdatabases requests.
TEST_F(PCRASPService, AFailedListIsAskedForAgainAndItsErrorsAreWrapped) {
  s.FailDatabaseLists = 1;
  TStringList names;
  int32_t selected = 0;
  EXPECT_EQ(webtest::RaisedText([&] { GetPCRDatabaseList(url, names, selected); }), "HTTP/1.1 500 Internal Server Error");
  GetPCRDatabaseList(url, names, selected);
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(s.CountOf("getdatabases"), 2);

  // A service error, here code 12, is wrapped with "Error retrieving PCR database list:" and the
  // uid. The selected name is matched without regard to case, so "b" gives index 1. A name that is
  // not listed, or an empty one, gives -1. The index starts at 5 so that each case shows it being
  // overwritten.
  const struct {
    const char* uid;
    std::vector<std::string> databases;
    const char* selected;
    int index;
    const char* error;
  } cases[] = {
      {"other.pcr7", {}, "", -1, "Error retrieving PCR database list:\r\nCode: 12 - Unknown customer\r\nacme.pcr7"},
      {"acme.pcr7", {"A", "B"}, "b", 1, "(no error)"},
      {"acme.pcr7", {"A"}, "Gone", -1, "(no error)"},
      {"acme.pcr7", {" Spaced "}, "", -1, "(no error)"},
  };
  for (const auto& c : cases) {
    pcrtest::TPcrAspStandIn fresh;
    fresh.UID = c.uid;
    fresh.Databases = c.databases;
    fresh.SelectedDB = c.selected;
    fresh.Start();
    // The site is asked for with the uid acme.pcr7, whatever the stand-in knows.
    std::string site = fresh.SiteUrl();
    // The uid query is replaced so the request always asks for acme.pcr7, which is what produces
    // the Unknown customer reply in the first case.
    site = site.substr(0, site.find("?uid=")) + "?uid=acme.pcr7";
    TStringList got;
    int32_t index = 5;
    EXPECT_EQ(webtest::RaisedText([&] { FetchPCRDatabaseList(site, got, index); }), c.error) << c.uid;
    EXPECT_EQ(Items(got), c.databases);
    EXPECT_EQ(index, c.index);
  }
  // An address with no uid query fails with kProfileError, the address and ")".
  EXPECT_EQ(webtest::RaisedText([&] { GetPCRDatabaseList("https://host.example/", names, selected); }),
            kProfileError + "https://host.example/)");
}

// The first request is the getdatabases list used to check the name, and the second is the single
// sqlquery probe. A repeat with the same address, database, user and exact password sends no
// further probe. The database goes out qualified, as Main.pcr7.
TEST_F(PCRASPService, TheSameFourLoginValuesSendOneProbe) {
  VerifyPCRLogin(url, "Main", "ann", "Secret");
  VerifyPCRLogin(url, "Main", "ann", "Secret");
  EXPECT_EQ(s.CountOf("sqlquery"), 1);
  ASSERT_EQ(s.Requests().size(), 2u);
  ExpectGolden("probe.request", s.Requests()[1].Body);
  EXPECT_EQ(s.Requests()[1].Database, "Main.pcr7");
  // A password that differs only in case is another login, and the service refuses it.
  EXPECT_EQ(webtest::RaisedText([&] { VerifyPCRLogin(url, "Main", "ann", "SECRET"); }),
            "An error occurred while logging in:\r\nCode: 7 - Login failed\r\nUser ann cannot log in to Main.pcr7");
  EXPECT_EQ(s.CountOf("sqlquery"), 2);
  // A refused login is not remembered.
  EXPECT_NE(webtest::RaisedText([&] { VerifyPCRLogin(url, "Main", "ann", "SECRET"); }), "(no error)");
  EXPECT_EQ(s.CountOf("sqlquery"), 3);
  // The listed default database goes out as odbc with the uid's suffix.
  VerifyPCRLogin(url, "odbc", "ann", "Secret");
  EXPECT_EQ(s.Requests().back().Database, "odbc.pcr7");
  EXPECT_EQ(s.CountOf("getdatabases"), 1);
}

// If the login key joined its parts with bars and nothing more, "d" with "|u" and "d|" with "u"
// would look alike. Each of these logins must send its own probe.
TEST_F(PCRASPService, ValuesWithBarsNeverPassForAnotherVerifiedLogin) {
  s.Databases = {"d", "d|"};
  s.Accounts = {{"d.pcr7", {{"|u", "p"}}}, {"d|.pcr7", {{"u", "p"}}}};
  VerifyPCRLogin(url, "d", "|u", "p");
  EXPECT_EQ(s.CountOf("sqlquery"), 1);
  VerifyPCRLogin(url, "d|", "u", "p");
  EXPECT_EQ(s.CountOf("sqlquery"), 2);
}

// Names not in the site's list, including the empty one, and addresses without a usable uid are
// refused, and no sqlquery is sent for any of them.
TEST_F(PCRASPService, LoginFailuresNameWhatWentWrong) {
  EXPECT_EQ(webtest::RaisedText([&] { CheckPCRLogin(url, "Payroll", "ann", "Secret"); }), "Invalid database name: Payroll");
  EXPECT_EQ(webtest::RaisedText([&] { CheckPCRLogin(url, "", "ann", "Secret"); }), "Invalid database name: ");
  EXPECT_EQ(webtest::RaisedText([&] { CheckPCRLogin("https://host.example/?uid=.x", "Main", "ann", "Secret"); }),
            kProfileError + "https://host.example/?uid=.x)");
  EXPECT_EQ(s.CountOf("sqlquery"), 0);
  // A site that is not there gives the HTTP layer's own message, unwrapped.
  const std::string gone = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/?uid=a.b";
  const std::string error = webtest::RaisedText([&] { CheckPCRLogin(gone, "Main", "ann", "Secret"); });
  EXPECT_NE(error, "(no error)");
  EXPECT_EQ(error.find("Error retrieving"), std::string::npos) << error;
}

}  // namespace pcrasp_service_test
