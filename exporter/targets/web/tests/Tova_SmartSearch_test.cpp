// The SmartSearch settings and connection against the stand-in: the login, the code lists and
// folders, and the process-wide cache.
#include "exporter/targets/web/Tova_SmartSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SmartSearchStandIn.h"
#include "components/base/settings/zanSimpleXML.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/http.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace smartsearch_connection_test {

using smartsearchtest::TSmartSearchStandIn;

// Flattens a code list to "Code=Desc" strings so whole lists can be compared in one expectation.
std::vector<std::string> Codes(const TSmartSearchCodeList& List) {
  std::vector<std::string> out;
  for (const auto& item : List) out.push_back(item->Code + "=" + item->Desc);
  return out;
}

// The stand-in over TLS with the test CA (or plain), its host in the advanced key, and a client
// number no other test used.
class SmartSearchConnection : public ::testing::Test {
protected:
  webtest::TNoProxy noProxy;
  webtest::TTrustedTestCa ca;
  smartsearchtest::TAdvKeys keys;
  TSmartSearchStandIn ss;

  void SetUp() override {
    // Connections are cached for the whole process by client number, user and password, so a fresh
    // client number keeps this test from reusing another test's connection.
    ss.ClientNumber = smartsearchtest::FreshClientNumber();
    // A login also loads the folder list, so a default list is needed for any login to succeed.
    ss.Lists["Folder"] = smartsearchtest::FolderList({{"Mine", "Private"}, {"Shared", "Public"}});
  }
  void TearDown() override {
    http::SetDefaultTimeouts(0, 0);
  }
  void Start(bool tls = true) {
    if (tls)
      ss.StartTls(ca.certs.CertFile, ca.certs.KeyFile);
    else
      ss.Start();
    // The host key has to be set after the server starts, because the host is known only then.
    keys.Values[SmartSearchServiceHostKey] = ss.Host();
    // The test settings answer only what they hold: the switch is set either way.
    keys.Values["SmartSearch.UseSSL"] = tls ? "1" : "0";
  }
  TSmartSearchConnection* Connect() { return GetSmartSearchConnection(ss.ClientNumber, ss.UserName, ss.Password); }
};

// ---- Settings ---------------------------------------------------------------------------------

TEST(SmartSearchSettings, CompleteWithClientNumberUserAndARememberedPassword) {
  // The strict check passes only with a non-blank client number, a non-blank user and a remembered
  // password; the lenient check passes for every row.
  struct Case {
    const char* client;
    const char* user;
    bool remember;
    bool strict;
  } cases[] = {{"42", "ann", true, true},   {"", "ann", true, false}, {"42", " \t", true, false},
               {"42", "ann", false, false}, {" ", "ann", true, false}};
  for (const Case& c : cases) {
    auto config = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
    config->ClientNumber->Value = c.client;
    config->U->Value = c.user;
    config->P->Password = "pw";
    config->P->Remember = c.remember;
    EXPECT_EQ(config->IsComplete(false), c.strict) << c.client << "/" << c.user << "/" << c.remember;
    EXPECT_TRUE(config->IsComplete(true));
  }
}

TEST(SmartSearchSettings, AssignCopiesEverySettingAndTheBaseTakesTheLogin) {
  auto from = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
  from->ClientNumber->Value = "42";
  from->U->Value = "ann";
  from->P->Password = "pw";
  from->P->Remember = true;
  from->TargetFolder->Value = "Mine";
  from->ContactSource->Value = "CS";
  from->ContactStatus->Value = "CT";
  from->BusinessSource->Value = "BS";
  from->BusinessStatus->Value = "BT";
  from->CandidateSource->Value = "KS";
  from->CandidateSubSource->Value = "KU";
  from->CandidateStatus->Value = "KT";
  // A candidate export type is what makes CandidateMode() true after Assign; a new configuration
  // starts with it false.
  from->PersonExportType->Value = seSmartSearchCandidate;
  auto to = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
  EXPECT_FALSE(to->CandidateMode());
  to->Assign(from.get());
  EXPECT_EQ(to->ClientNumber->Value + to->U->Value + to->P->Password, "42annpw");
  EXPECT_TRUE(to->P->Remember);
  EXPECT_EQ(to->TargetFolder->Value + to->ContactSource->Value + to->ContactStatus->Value + to->BusinessSource->Value +
                to->BusinessStatus->Value + to->CandidateSource->Value + to->CandidateSubSource->Value +
                to->CandidateStatus->Value,
            "MineCSCTBSBTKSKUKT");
  EXPECT_TRUE(to->CandidateMode());
  // Assigning an export configuration to the base configuration copies the login values as well.
  auto base = TPersistentConfiguration::Create<TSmartSearchConfiguration>();
  base->Assign(from.get());
  EXPECT_EQ(base->ClientNumber->Value + base->U->Value + base->P->Password, "42annpw");
  EXPECT_EQ(seSmartSearchContact->Text, "Contact");
  EXPECT_EQ(seSmartSearchCandidate->Text, "Candidate");
}

TEST(SmartSearchSettings, PropertiesInTheirOrder) {
  auto config = TPersistentConfiguration::Create<TSmartSearchExportConfiguration>();
  std::vector<std::string> names;
  for (int i = 0; i < config->PropertyCount(); ++i) names.push_back(config->Properties(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"ClientNumber", "U", "P", "TargetFolder", "ContactSource",
                                             "ContactStatus", "BusinessSource", "BusinessStatus", "CandidateSource",
                                             "CandidateSubSource", "CandidateStatus", "PersonExportType"}));
}

// ---- Replies and documents --------------------------------------------------------------------

TEST(SmartSearchReplies, OnlyAReplyBeginningWithErrorIsARefusal) {
  // A refusal needs "ERROR:" at the very start, in any case; the rest becomes the message after
  // "Error: ", with surrounding blanks trimmed and an empty rest kept empty.
  struct Case {
    const char* reply;
    const char* message;
  } cases[] = {{"ERROR: no such list ", "Error: no such list"},
               {"error:x", "Error: x"},
               {" ERROR: leading blank", "(no error)"},
               {"OK", "(no error)"},
               {"", "(no error)"},
               {"ERROR:", "Error: "}};
  // RaisedText returns "(no error)" when nothing is raised, otherwise the raised message.
  for (const Case& c : cases) EXPECT_EQ(webtest::RaisedText([&] { CheckSmartSearchReply(c.reply); }), c.message) << c.reply;
}

TEST_F(SmartSearchConnection, TheLoginDocumentAndTheServiceAddress) {
  Start();
  TSmartSearchConnection connection;
  connection.ClientNumber = "42";
  connection.UserName = "a<b";
  // With SSL on, the address is https plus the host plus the fixed service path.
  EXPECT_EQ(connection.ServiceURL(), "https://" + ss.Host() + "/Velmora/Velmora.asmx");
  // No password is set on this connection, so the login document carries an empty Password
  // element, while the user name shows its markup escaped.
  EXPECT_EQ(TSmartSearchConnection::XMLText(*connection.BuildLoginElement()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SmartSearch>\r\n\t<Login>\r\n\t\t<ClientNumber>42"
            "</ClientNumber>\r\n\t\t<Username>a&lt;b</Username>\r\n\t\t<Password/>\r\n\t</Login>\r\n</SmartSearch>\r\n");
}

TEST_F(SmartSearchConnection, WithoutTheHostTheConnectionNamesTheKey) {
  // Start() is not called here, so the host key is absent and construction itself raises, naming
  // the key.
  EXPECT_EQ(webtest::RaisedText([] { TSmartSearchConnection c; }),
            "The address of the service is not set: enter it in the advanced setting \"SmartSearch.Service.Host\".");
}

// ---- Login, lists and folders -----------------------------------------------------------------

TEST_F(SmartSearchConnection, LoginLoadsTheFoldersAndCallsGoToTheNamespace) {
  // Folder elements are matched ignoring case; one without a Name and the unrelated Other element
  // are skipped, and a folder without a Type keeps an empty type.
  ss.Lists["Folder"] = "<Folders><FOLDER><Name>Mine</Name><Type>Private</Type></FOLDER><FOLDER><Type>x</Type>"
                       "</FOLDER><folder><name>Open</name></folder><Other><Name>No</Name></Other></Folders>";
  Start();
  TSmartSearchConnection* c = Connect();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Initialized());
  ASSERT_EQ(c->Folders().size(), 2u);
  EXPECT_EQ(c->Folders()[0]->Name() + "/" + c->Folders()[0]->Type, "Mine/Private");
  EXPECT_EQ(c->Folders()[1]->Name() + "/" + c->Folders()[1]->Type, "Open/");
  const auto calls = ss.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Operation, "VerifyLogin");
  // The SOAPAction uses http and the host even though the call goes over TLS.
  EXPECT_EQ(calls[0].SoapAction, "http://" + ss.Host() + "/Velmora/VerifyLogin");
  EXPECT_EQ(calls[1].Operation, "LoadList");
  EXPECT_EQ(calls[1].List, "Folder");
  EXPECT_EQ(calls[1].SoapAction, "http://" + ss.Host() + "/Velmora/LoadList");
  for (const auto& call : calls) EXPECT_TRUE(call.LoginAccepted) << call.Operation;
  // The same three values never log in again.
  EXPECT_EQ(Connect(), c);
  EXPECT_EQ(ss.CountOf("VerifyLogin"), 1);
}

TEST_F(SmartSearchConnection, PlainHttpWhenTheSSLSwitchIsOff) {
  Start(false);
  TSmartSearchConnection* c = Connect();
  EXPECT_EQ(c->ServiceURL(), "http://" + ss.Host() + "/Velmora/Velmora.asmx");
  EXPECT_EQ(ss.CountOf("VerifyLogin"), 1);
}

TEST_F(SmartSearchConnection, RepliesAndWhatTheyLeave) {
  struct Case {
    const char* name;
    std::function<void(TSmartSearchStandIn&)> arrange;
    // An empty act means the case expects the login itself to fail.
    std::function<void(TSmartSearchConnection*)> act;  // with a connection; null: the login itself
    const char* message;
  } cases[] = {
      {"a login error after blanks in lower case", [](auto& s) { s.LoginReply = "  \terror:  locked out  "; }, {},
       "Login error: locked out"},
      {"a wrong password", [](auto& s) { s.Password = "other"; }, {}, "Login error: Invalid login"},
      {"a folder list refused", [](auto& s) { s.Lists["Folder"] = "ERROR: no folders"; }, {}, "Error: no folders"},
      {"a list reply with a leading blank goes to the parser",
       [](auto& s) { s.Lists["ContactSource"] = " ERROR: x"; },
       [](TSmartSearchConnection* c) { c->ContactSources(); }, "(scanner)"},
      {"a Fault of the login", [](auto& s) { s.FaultOn["VerifyLogin"] = "Server was unable to process request."; },
       {}, "Server was unable to process request."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSmartSearchStandIn s;
    s.ClientNumber = smartsearchtest::FreshClientNumber();
    s.Lists["Folder"] = smartsearchtest::FolderList({});
    const std::string password = s.Password;
    c.arrange(s);
    s.Start();
    keys.Values[SmartSearchServiceHostKey] = s.Host();
    keys.Values["SmartSearch.UseSSL"] = "0";
    if (!c.act) {
      EXPECT_EQ(webtest::RaisedText([&] { GetSmartSearchConnection(s.ClientNumber, s.UserName, password); }), c.message);
      // Nothing is cached: the next call logs in again.
      const int logins = s.CountOf("VerifyLogin");
      webtest::RaisedText([&] { GetSmartSearchConnection(s.ClientNumber, s.UserName, password); });
      EXPECT_EQ(s.CountOf("VerifyLogin"), logins + 1);
      continue;
    }
    TSmartSearchConnection* connection = GetSmartSearchConnection(s.ClientNumber, s.UserName, password);
    std::string message;
    try {
      c.act(connection);
      message = "(no error)";
    } catch (const EXML&) {
      message = "(scanner)";
    } catch (const Exception& e) {
      message = e.Message;
    }
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(SmartSearchConnection, CodeListsSkipIncompleteItemsAndAFailedListIsAskedAgain) {
  // ITEM is matched in any case and its children in any order; the item without Desc and the ROW
  // element are skipped.
  ss.Lists["BusinessSource"] = "<Items><ITEM><Code>W</Code><Desc>Web</Desc></ITEM><item><code>R</code><desc>Referral"
                               "</desc></item><ITEM><Code>N</Code></ITEM><ROW><Code>X</Code><Desc>x</Desc></ROW>"
                               "<ITEM><Desc>only</Desc><Code>Z</Code></ITEM></Items>";
  ss.Lists["ContactStatus"] = "ERROR: not now";
  Start();
  TSmartSearchConnection* c = Connect();
  EXPECT_EQ(Codes(c->BusinessSources()), (std::vector<std::string>{"W=Web", "R=Referral", "Z=only"}));
  // Items of the business-source list are created as TSmartSearchSource.
  EXPECT_EQ(dynamic_cast<const TSmartSearchSource*>(c->BusinessSources()[0].get()) != nullptr, true);
  EXPECT_TRUE(TSmartSearchConnection::HasCode("R", c->BusinessSources()));
  // HasCode compares codes case-sensitively, and skipped items are not found.
  EXPECT_FALSE(TSmartSearchConnection::HasCode("r", c->BusinessSources()));
  EXPECT_FALSE(TSmartSearchConnection::HasCode("N", c->BusinessSources()));
  // The second read comes from the loaded list, which is why the business list is requested only
  // once.
  c->BusinessSources();
  // A refused list is not kept, so the second read asks the service again and fails again.
  EXPECT_EQ(webtest::RaisedText([&] { c->ContactStatuses(); }), "Error: not now");
  EXPECT_EQ(webtest::RaisedText([&] { c->ContactStatuses(); }), "Error: not now");
  int business = 0, status = 0;
  for (const auto& call : ss.Calls()) {
    business += call.List == "BusinessSource";
    status += call.List == "ContactStatus";
  }
  EXPECT_EQ(business, 1);  // loaded once
  EXPECT_EQ(status, 2);    // asked again after the failure
}

TEST_F(SmartSearchConnection, EveryListGoesByItsName) {
  const char* names[] = {"BusinessSource", "BusinessStatus", "ContactSource", "ContactStatus", "CandidateSource",
                         "CandidateSubSource", "CandidateStatus"};
  for (const char* name : names) ss.Lists[name] = smartsearchtest::ItemList({{std::string(name) + "1", "d"}});
  Start();
  TSmartSearchConnection* c = Connect();
  const std::vector<const TSmartSearchCodeList*> lists = {
      &c->BusinessSources(),  &c->BusinessStatuses(),    &c->ContactSources(),   &c->ContactStatuses(),
      &c->CandidateSources(), &c->CandidateSubSources(), &c->CandidateStatuses()};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ASSERT_EQ(lists[i]->size(), 1u) << names[i];
    EXPECT_EQ(lists[i]->front()->Code, std::string(names[i]) + "1");
    const bool status = std::string(names[i]).find("Status") != std::string::npos;
    // Lists whose name contains "Status" hold TSmartSearchStatus items; the others do not.
    EXPECT_EQ(dynamic_cast<const TSmartSearchStatus*>(lists[i]->front().get()) != nullptr, status) << names[i];
  }
}

TEST_F(SmartSearchConnection, AnotherPasswordOrLetterCaseIsAnotherConnection) {
  Start();
  TSmartSearchConnection* first = Connect();
  // A different password is part of the cache key, so it gives a new connection and a second
  // login.
  ss.Password = "SECRET";
  TSmartSearchConnection* other = GetSmartSearchConnection(ss.ClientNumber, ss.UserName, "SECRET");
  EXPECT_NE(first, other);
  EXPECT_EQ(ss.CountOf("VerifyLogin"), 2);
  // A "|" in one value does not make the key of other values.
  ss.UserName = "a|b";
  ss.Password = "c";
  TSmartSearchConnection* piped = GetSmartSearchConnection(ss.ClientNumber, "a|b", "c");
  ss.UserName = "a";
  ss.Password = "b|c";
  EXPECT_NE(GetSmartSearchConnection(ss.ClientNumber, "a", "b|c"), piped);
}

TEST_F(SmartSearchConnection, StalledAndCutRepliesEndWithTheClientsError) {
  Start();
  // Short timeouts make the stalled login end with an error; TearDown restores the defaults.
  http::SetDefaultTimeouts(2000, 2000);
  ss.StallOn = "VerifyLogin";
  const std::string stalled = webtest::RaisedText([&] { Connect(); });
  EXPECT_NE(stalled, "(no error)");
  // The error text must not contain the password.
  EXPECT_EQ(stalled.find("secret"), std::string::npos);
}

TEST_F(SmartSearchConnection, ACutReplyIsTheClientsError) {
  ss.CutOn["VerifyLogin"] = 40;
  Start();
  EXPECT_NE(webtest::RaisedText([&] { Connect(); }), "(no error)");
}

}  // namespace smartsearch_connection_test
