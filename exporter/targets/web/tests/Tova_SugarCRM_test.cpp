/*
 * Tests the connection layer to a SOAP CRM server. It covers turning typed text into service and
 * web addresses, logging in and caching one session per address, user and password, and checking
 * the server version. It also covers reading the modules, the custom fields and the user's export
 * limit, and the SOAP operations the export calls. Sessions and SOAP bindings live in a shared
 * connection cache, which the helpers below inspect to prove that failures leave nothing behind.
 * Most tests run a local SOAP server that records every call, while a raw HTTP server covers
 * replies that hang or stop short. The last tests cover the settings classes: their defaults,
 * completeness checks, registry storage and copying.
 */
#include "exporter/targets/web/Tova_SugarCRM.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SugarSoapStandIn.h"
#include "components/base/process/kvrSoapUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/registrydump.h"
#include "WebTestBed.h"

namespace {

using sugartest::TSugarSoapStandIn;

// A session is cached under the SugarCRM key built from address, user and password; the lock
// object guards the lookup for as long as it lives.
bool SessionCached(const std::string& url, const std::string& user, const std::string& password) {
  TConnectionCacheLock cache;
  return cache->Find(MakeCacheKey4("SugarCRM", url, user, password)) != nullptr;
}

// The SOAP binding has its own entry keyed only by the address, so it can outlive a session whose
// login failed.
bool BindingCached(const std::string& url) {
  TConnectionCacheLock cache;
  return cache->Find(MakeCacheKey2("SugarCRMSoap", url)) != nullptr;
}

// A server with the user ann (password "secret"), the usual modules and a few fields.
void Populate(TSugarSoapStandIn& s) {
  // The last field carries the export limit of 12 that the session test reads back; of these
  // modules, a session keeps only Contacts, Leads and prospects.
  s.Users.push_back({"ann", "secret", "u-ann", "export_limit=12"});
  s.Modules = {"Home", "Accounts", "Contacts", "Leads", "prospects", "Users"};
  // In this data, int and date fields and names without the _c ending are dropped, while the
  // ending and the type compare without case, so industry_c, Partner_C and region_c are the only
  // Accounts fields that remain.
  s.ModuleFields["Accounts"] = {{"industry_c", "text", "Industry"},
                                {"rating_c", "int", "Rating"},
                                {"notes", "varchar", "Notes"},
                                {"Partner_C", "RELATE", "Partner"},
                                {"region_c", "VarChar", "Region"}};
  s.ModuleFields["Contacts"] = {{"nick_c", "varchar", "Nickname"}, {"born_c", "date", "Born"}};
  s.ModuleFields["Leads"] = {{"source_c", "varchar", "Source"}};
  s.ModuleFields["prospects"] = {{"tier_c", "text", "Tier"}};
}

// ---- Addresses ----------------------------------------------------------------------------------

TEST(SugarSoapAddress, FromWhatTheUserTyped) {
  struct Case {
    const char* typed;
    const char* primary;
    const char* alternative;
  } cases[] = {
      {"crm.example.com/sugar", "http://crm.example.com/sugar/soap.php", "http://crm.example.com/sugar"},
      {"  crm.example.com/sugar/  ", "http://crm.example.com/sugar//soap.php", "http://crm.example.com/sugar/"},
      {"http://crm.example.com/sugar/index.php?module=Home&action=index", "http://crm.example.com/sugar//soap.php",
       "http://crm.example.com/sugar/index.php?module=Home&action=index"},
      {"http://crm.example.com/sugar/INDEX.PHP", "http://crm.example.com/sugar//soap.php",
       "http://crm.example.com/sugar/INDEX.PHP"},
      {"http://crm.example.com/sugar/soap.php", "http://crm.example.com/sugar/soap.php", ""},
      {"crm.example.com/SOAP.PHP", "http://crm.example.com/SOAP.PHP", ""},
      {"http://crm.example.com/sugar/soap.php?wsdl", "http://crm.example.com/sugar/soap.php",
       "http://crm.example.com/sugar/soap.php?wsdl"},
      {"https://crm.example.com/sugar", "https://crm.example.com/sugar/soap.php", "https://crm.example.com/sugar"},
      {"HTTPS://crm.example.com/soap.php", "HTTPS://crm.example.com/soap.php", ""},
      {"HTTP://crm.example.com", "HTTP://crm.example.com/soap.php", "HTTP://crm.example.com"},
      // The last "php?" decides where the query begins.
      {"h/a.php?x=b.php?y", "http://h/a.php?x=b.php/soap.php", "http://h/a.php?x=b.php?y"},
  };
  for (const Case& c : cases) {
    // Both outputs start as stale, so each case proves they are overwritten, including when the
    // alternative becomes empty.
    std::string primary = "stale", alternative = "stale";
    ResolveSugarSoapURL(c.typed, primary, alternative);
    EXPECT_EQ(primary, c.primary) << c.typed;
    EXPECT_EQ(alternative, c.alternative) << c.typed;
  }
}

TEST(SugarWebAddress, IsTheFolderIndexPage) {
  struct Case {
    const char* typed;
    const char* web;
  } cases[] = {
      {"http://crm.example.com/sugar/", "http://crm.example.com/sugar/index.php"},
      {"http://crm.example.com/sugar/soap.php", "http://crm.example.com/sugar/index.php"},
      {" crm.example.com/sugar/index.php ", "http://crm.example.com/sugar/index.php"},
      {"https://crm.example.com/sugar/soap.php", "https://crm.example.com/sugar/index.php"},
      {"crm.example.com", "http://crm.example.com/index.php"},
      // A last part without a "." is a folder, and the query of a typed page is not kept.
      {"crm.example.com/sugar", "http://crm.example.com/sugar/index.php"},
      {"http://crm.example.com/sugar/index.php?module=Home", "http://crm.example.com/sugar/index.php"},
  };
  for (const Case& c : cases) EXPECT_EQ(SugarWebAddress(c.typed), c.web) << c.typed;
}

// ---- Sessions against the stand-in ----------------------------------------------------------------

TEST(SugarSession, OneLoginPerAddressUserAndPassword) {
  TSugarSoapStandIn server;
  Populate(server);
  // This is a second account with the same user name and a different password, used below to show
  // that the password is part of the cache key.
  server.Users.push_back({"ann", "other", "u-ann2", ""});
  server.Start();
  const std::string url = server.Url("/sugar");

  TSugarCRMSession* session = GetSugarCRMSession(url, "ann", "secret");
  ASSERT_NE(session, nullptr);
  auto config = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  config->URL->Value = url;
  config->U->Value = "ann";
  config->P->Password = "secret";
  config->P->Remember = true;
  EXPECT_TRUE(config->IsComplete(false));
  // Neither the strict completeness check nor the login test logs in again, because both reuse the
  // cached session; the server therefore counts a single login.
  TestSugarCRMLogin(url, "ann", "secret");
  EXPECT_EQ(GetSugarCRMSession(url, "ann", "secret"), session);
  EXPECT_EQ(server.CountOf("login"), 1);

  EXPECT_EQ(session->ServerAddress, url);
  EXPECT_EQ(session->WebAddress, server.Url("/sugar/index.php"));
  EXPECT_EQ(session->Service->URL(), server.Url("/sugar/soap.php"));
  EXPECT_TRUE(session->IsVersion5OrLater);
  EXPECT_EQ(session->UserID, "u-ann");
  EXPECT_EQ(session->SessionID.rfind("sid-", 0), 0u);
  EXPECT_EQ(session->PasswordHash, sugartest::Md5Upper("secret"));
  // The limit comes from the export_limit=12 entry that Populate gave ann.
  EXPECT_TRUE(session->HasExportLimit);
  EXPECT_EQ(session->ExportLimit, 12);

  // The credential is the upper-case MD5 of the password, never the password.
  const sugartest::Call login = server.CallsOf("login").at(0);
  EXPECT_EQ(login.Args.at("user_auth.user_name"), "ann");
  EXPECT_EQ(login.Args.at("user_auth.password"), "5EF50BDFAEBA5BE9DABDC9804099A663");
  EXPECT_EQ(login.Args.at("user_auth.version"), ".01");
  EXPECT_EQ(login.Args.at("application_name"), "SugarCRM");
  EXPECT_EQ(login.SoapAction, "\"http://www.sugarcrm.com/sugarcrm/login\"");
  // No envelope sent to the server holds the password text, and no call was recorded under the
  // server's mark for an invalid session.
  for (const sugartest::Call& c : server.Calls()) {
    EXPECT_EQ(c.Envelope.find("secret"), std::string::npos) << c.Operation;
    EXPECT_EQ(c.Args.count("(invalid session)"), 0u) << c.Operation;
  }

  // A changed password is another session, with a login of its own.
  TSugarCRMSession* second = GetSugarCRMSession(url, "ann", "other");
  EXPECT_NE(second, session);
  EXPECT_EQ(second->UserID, "u-ann2");
  EXPECT_EQ(server.CountOf("login"), 2);
  EXPECT_FALSE(second->HasExportLimit);

  // So is a password that differs only in case: it logs in again, and is refused.
  for (const char* password : {"Secret", "SECRET", "OTHER"}) {
    EXPECT_NE(webtest::RaisedText([&] { GetSugarCRMSession(url, "ann", password); }), "(no error)") << password;
  }
  // Each spelling is a cache key of its own, so each one logs in and is refused: the 2 earlier
  // logins plus these 3 give 5.
  EXPECT_EQ(server.CountOf("login"), 5);
}

TEST(SugarSession, VersionOfTheServer) {
  // 0.9, text that does not start with a digit, and an empty version are all refused; 4.5 is
  // accepted but does not set the version-5 flag.
  struct Case {
    const char* version;
    const char* error;  // null: accepted
    bool version5;
  } cases[] = {
      {"0.9", "Invalid SugarCRM server", false},
      {"x5.1", "Invalid SugarCRM server", false},
      {"", "Invalid SugarCRM server", false},
      {"4.5", nullptr, false},
      {"5.1", nullptr, true},
      {"5", nullptr, true},
      {"10.2", nullptr, true},
      {"6.5.24", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TSugarSoapStandIn server;
    Populate(server);
    server.Version = c.version;
    server.Start();
    const std::string url = server.Url("/sugar/soap.php");
    // A refused version stops the process before login, so neither the session nor the binding is
    // cached.
    if (c.error) {
      EXPECT_EQ(webtest::RaisedText([&] { GetSugarCRMSession(url, "ann", "secret"); }), c.error);
      EXPECT_FALSE(SessionCached(url, "ann", "secret"));
      EXPECT_FALSE(BindingCached(url));
      EXPECT_EQ(server.CountOf("login"), 0);
    } else {
      // Version 5 or later is judged by the number, so 10.2 and 6.5.24 count while 4.5 does not.
      EXPECT_EQ(GetSugarCRMSession(url, "ann", "secret")->IsVersion5OrLater, c.version5);
    }
  }
}

TEST(SugarSession, TheAlternativeAddressAnswersWhenThePrimaryFails) {
  TSugarSoapStandIn server;
  Populate(server);
  // The service answers only at /crm, so the primary address /crm/soap.php fails and the typed
  // address, which is tried second, succeeds.
  server.ServicePath = "/crm";
  server.Start();
  const std::string typed = server.Url("/crm");
  TSugarCRMSession* session = GetSugarCRMSession(typed, "ann", "secret");
  EXPECT_EQ(session->Service->URL(), typed);
  EXPECT_EQ(session->UserID, "u-ann");

  // When neither answers, the first attempt's error is the message.
  TSugarSoapStandIn nothing;
  nothing.ServicePath = "/elsewhere";
  nothing.Start();
  // Neither /crm/soap.php nor /crm exists on this server, and the 404 from the first try is the
  // error that is reported.
  EXPECT_EQ(webtest::RaisedText([&] { GetSugarCRMSession(nothing.Url("/crm"), "ann", "secret"); }), "HTTP status 404 (Not Found)");
  // Text made only of blanks counts as no server at all and is refused before any request is made.
  EXPECT_EQ(webtest::RaisedText([&] { GetSugarCRMSession("  ", "ann", "secret"); }), "SugarCRM server not specified");
}

TEST(SugarSession, ARefusedLoginCachesNoSessionAndTheBindingOutlivesItsClient) {
  TSugarSoapStandIn server;
  Populate(server);
  server.Start();
  const std::string url = server.Url();
  const std::string message = webtest::RaisedText([&] { GetSugarCRMSession(url, "ann", "wrong"); });
  EXPECT_EQ(message, "Error: Invalid Login. Login attempt failed please check the username and password");
  EXPECT_FALSE(SessionCached(url, "ann", "wrong"));
  // The binding stays cached; its client was the failed session's, and still serves.
  EXPECT_TRUE(BindingCached(url));
  TSugarCRMSession* session = GetSugarCRMSession(url, "ann", "secret");
  EXPECT_EQ(session->UserID, "u-ann");
  // Two logins took place, the refused one and the accepted one, and both went through the one
  // cached binding.
  EXPECT_EQ(server.CountOf("login"), 2);
}

TEST(SugarSession, ModulesAndCustomFields) {
  TSugarSoapStandIn server;
  Populate(server);
  // A Fault while reading one module's fields skips only that module; it does not fail the
  // session.
  server.FaultOnModule = {"Leads"};
  server.Start();
  TSugarCRMSession* session = GetSugarCRMSession(server.Url(), "ann", "secret");
  EXPECT_EQ(session->Modules.Count(), 3);
  // Home, Accounts and Users are left out of the module list, and the list keeps the server's
  // spelling and order.
  EXPECT_EQ(session->Modules.Text(), "Contacts\r\nLeads\r\nprospects\r\n");
  EXPECT_EQ(session->CustomFieldDefs.Text(),
            "Accounts:industry_c|Industry\r\nAccounts:Partner_C|Partner\r\nAccounts:region_c|Region\r\n"
            "Contacts:nick_c|Nickname\r\nprospects:tier_c|Tier\r\n");
  std::vector<std::string> asked;
  for (const sugartest::Call& c : server.CallsOf("get_module_fields")) asked.push_back(c.Args.at("module_name"));
  // Fields are asked for Accounts too, although Accounts is not in the module list, but they are
  // never asked for Home or Users.
  EXPECT_EQ(asked, (std::vector<std::string>{"Accounts", "Contacts", "Leads", "prospects"}));

  // An error_value answer skips its module too.
  TSugarSoapStandIn refusing;
  Populate(refusing);
  refusing.ErrorOn["get_module_fields"] = {"20", "Module Does Not Exist", "This module is not available"};
  refusing.Start();
  TSugarCRMSession* bare = GetSugarCRMSession(refusing.Url(), "ann", "secret");
  EXPECT_EQ(bare->Modules.Count(), 3);
  // The session still opens with all three modules, only without any custom fields.
  EXPECT_EQ(bare->CustomFieldDefs.Count(), 0);
}

TEST(SugarSession, AFailingModuleListCachesNothing) {
  TSugarSoapStandIn server;
  Populate(server);
  server.FaultOn["get_available_modules"] = "Database failure";
  server.Start();
  // A Fault on the module list fails the whole session with the server's message, and no module's
  // fields are read.
  EXPECT_EQ(webtest::RaisedText([&] { GetSugarCRMSession(server.Url(), "ann", "secret"); }), "Database failure");
  EXPECT_FALSE(SessionCached(server.Url(), "ann", "secret"));
  EXPECT_EQ(server.CountOf("get_module_fields"), 0);
}

TEST(SugarSession, ExportLimitOfTheUser) {
  // Entries are split at semicolons. The key ignores case and must sit right against the equals
  // sign, spaces around the value are allowed and so is a leading plus sign. A value of 0 is a
  // real limit, while a negative, empty, non-numeric or overflowing value means no limit.
  struct Case {
    const char* xelt;
    bool has;
    int limit;
  } cases[] = {
      {"export_limit=0", true, 0},
      {"a=1;  export_limit= 25 ;b=2", true, 25},
      {"EXPORT_LIMIT=7", true, 7},
      {"x=y;Export_Limit=+3", true, 3},
      {"export_limit =5", false, 0},
      {"export_limit=abc", false, 0},
      {"export_limit=-3", false, 0},
      {"export_limit=", false, 0},
      {"export_limit=99999999999", false, 0},
      {"other=1;limit=4", false, 0},
      {"", false, 0},
  };
  TSugarSoapStandIn server;
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "user" + std::to_string(n++);
    // Each case gets a user of its own, so each session is a separate login that reads its own
    // limit.
    server.Users.push_back({name, "pw", "id-" + name, c.xelt});
  }
  // These user ids hold a quote and a backslash; they are checked at the end of the test.
  server.Users.push_back({"quote", "pw", "o'brien", "export_limit=5"});
  server.Users.push_back({"slash", "pw", "a\\b", "export_limit=5"});
  server.Start();
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xelt);
    TSugarCRMSession* session = GetSugarCRMSession(server.Url(), "user" + std::to_string(n++), "pw");
    EXPECT_EQ(session->HasExportLimit, c.has);
    EXPECT_EQ(session->ExportLimit, c.limit);
  }
  // The first lookup belongs to user0: one Users query by its id that asks only for id and xelt
  // and for at most 10 rows.
  const sugartest::Call query = server.CallsOf("get_entry_list").at(0);
  EXPECT_EQ(query.Args.at("module_name"), "Users");
  EXPECT_EQ(query.Args.at("query"), "users.id='id-user0'");
  EXPECT_EQ(query.Args.at("offset"), "0");
  EXPECT_EQ(query.Args.at("max_results"), "10");
  EXPECT_EQ(query.Args.at("deleted"), "0");
  EXPECT_EQ(query.Arrays.at("select_fields"), (std::vector<std::string>{"id", "xelt"}));

  // An id that could leave the quoted text is never placed in the query: no limit.
  const int queries = server.CountOf("get_entry_list");
  for (const char* user : {"quote", "slash"}) {
    TSugarCRMSession* session = GetSugarCRMSession(server.Url(), user, "pw");
    EXPECT_FALSE(session->HasExportLimit) << user;
  }
  EXPECT_EQ(server.CountOf("get_entry_list"), queries);
}

// ---- Failure paths ------------------------------------------------------------------------------

class SugarFailure : public ::testing::Test {
protected:
  // Sets the default HTTP timeouts back to 0, 0 after each test, so the short values a test sets
  // do not reach later tests.
  void TearDown() override { http::SetDefaultTimeouts(0, 0); }
};

TEST_F(SugarFailure, AServerThatNeverAnswersEndsWithinTheTimeout) {
  testsupport::TRawHttpServer silent;
  // The server accepts the request and then stays silent for 60 seconds, far longer than the
  // timeouts set next.
  silent.AddStep("", std::chrono::seconds(60));
  silent.Start();
  http::SetDefaultTimeouts(1000, 1500);
  const std::string url = silent.Url("/sugar/soap.php");
  const auto start = std::chrono::steady_clock::now();
  const std::string message = webtest::RaisedText([&] { GetSugarCRMSession(url, "ann", "secret"); });
  // The 20-second bound leaves room for both timeouts and is still well under the server's 60
  // seconds of silence.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_NE(message, "(no error)");
  EXPECT_FALSE(SessionCached(url, "ann", "secret"));
  // A failure at the very first request leaves neither a session nor a binding cached.
  EXPECT_FALSE(BindingCached(url));
}

TEST_F(SugarFailure, ACutReplyAndAFaultLeaveNothingCached) {
  // A body shorter than its length, at the version check.
  testsupport::TRawHttpServer cut;
  cut.AddStep(
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400\r\n\r\n<?xml "
      "version=\"1.0\"?><SOAP-ENV:Envelope");
  cut.Start();
  const std::string cutUrl = cut.Url("/soap.php");
  EXPECT_NE(webtest::RaisedText([&] { GetSugarCRMSession(cutUrl, "ann", "secret"); }), "(no error)");
  EXPECT_FALSE(SessionCached(cutUrl, "ann", "secret"));
  // The reply fails during the version check, before any login, so no binding is kept either.
  EXPECT_FALSE(BindingCached(cutUrl));

  // Cut XML at the login, and a Fault at the login.
  struct Case {
    const char* what;
    bool cutLogin;
    const char* message;
  } cases[] = {
      {"cut login", true, "Unterminated markup"},
      {"fault at login", false, "Database failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSugarSoapStandIn server;
    Populate(server);
    if (c.cutLogin)
      server.CutReplyOn = {"login"};
    else
      server.FaultOn["login"] = "Database failure";
    server.Start();
    const std::string message = webtest::RaisedText([&] { GetSugarCRMSession(server.Url(), "ann", "secret"); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_FALSE(SessionCached(server.Url(), "ann", "secret"));
    // After a failed login the user id is never asked for.
    EXPECT_EQ(server.CountOf("get_user_id"), 0);
  }
}

// A server that echoes the credential in its Fault: the message never shows it.
TEST_F(SugarFailure, TheHashNeverReachesAMessage) {
  TSugarSoapStandIn server;
  Populate(server);
  // The Fault text holds both the hash and the plain password, and each of them is replaced by ***
  // in the raised message.
  server.FaultOn["login"] = "Bad credential " + sugartest::Md5Upper("secret") + " for secret";
  server.Start();
  const std::string message = webtest::RaisedText([&] { GetSugarCRMSession(server.Url(), "ann", "secret"); });
  EXPECT_EQ(message, "Bad credential *** for ***");
}

// ---- The operations the export and the page call -------------------------------------------------

TEST(SugarOperations, EveryCallIsWrittenAndReadBack) {
  TSugarSoapStandIn server;
  Populate(server);
  server.ContactDetails = {{"jo@example.com", "Jo", "Kim", "Acme", "c-1", "m-1", "Contact"},
                           {"li@example.com", "Li", "Wu", "", "l-1", "", "Lead"}};
  server.Start();
  TSugarCRMSession* session = GetSugarCRMSession(server.Url(), "ann", "secret");
  TSugarCRMSoapService& service = *session->Service;

  // Nothing is sent for empty lists.
  TStringList none;
  // With no names and no values, SugarSetEntry returns null and sends nothing to the server.
  EXPECT_EQ(SugarSetEntry(*session, "Leads", none, none), nullptr);
  EXPECT_EQ(server.CountOf("set_entry"), 0);

  // Values with markup and Windows-1252 letters arrive as they were.
  TStringList names, values;
  names.Add("last_name");
  values.Add("M\xFCller & <Sons>");
  names.Add("description");
  values.Add("\x80 5 \"quoted\" 'single'");
  std::unique_ptr<sugarsoap::set_entry_result> set = SugarSetEntry(*session, "Leads", names, values);
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->error.Present);
  // An error block that is present with the number 0 means success; CheckSugarError below accepts
  // such a block.
  EXPECT_EQ(set->error.number, "0");
  EXPECT_FALSE(set->id.empty());
  const sugartest::Call setCall = server.CallsOf("set_entry").at(0);
  EXPECT_EQ(setCall.Args.at("session"), session->SessionID);
  EXPECT_EQ(setCall.Args.at("module_name"), "Leads");
  EXPECT_EQ(setCall.Arrays.at("name_value_list"),
            (std::vector<std::string>{"last_name=M\xFCller & <Sons>", "description=\x80 5 \"quoted\" 'single'"}));
  // The array type in the envelope states the number of pairs, here 2.
  EXPECT_NE(setCall.Envelope.find("SOAP-ENC:arrayType=\"tns:name_value[2]\""), std::string::npos);
  // Every byte of the envelope is ASCII, so non-ASCII letters travel escaped in the XML, yet they
  // come back as the same bytes.
  for (unsigned char b : setCall.Envelope) EXPECT_LT(b, 0x80);

  const sugarsoap::get_entry_result entry = service.get_entry(session->SessionID, "Leads", set->id, {"last_name"});
  ASSERT_EQ(entry.entry_list.size(), 1u);
  EXPECT_EQ(entry.entry_list[0].id, set->id);
  EXPECT_EQ(entry.entry_list[0].Value("last_name"), "M\xFCller & <Sons>");
  // A field that was not asked for reads as an empty string.
  EXPECT_EQ(entry.entry_list[0].Value("description"), "");
  EXPECT_EQ(server.CallsOf("get_entry").at(0).Arrays.at("select_fields"), std::vector<std::string>{"last_name"});

  const sugarsoap::get_entry_list_result list =
      service.get_entry_list(session->SessionID, "Leads", "leads.last_name='x'", "last_name", 5, {}, 20, 1);
  EXPECT_EQ(list.result_count, 1);
  ASSERT_EQ(list.entry_list.size(), 1u);
  EXPECT_EQ(list.entry_list[0].module_name, "Leads");
  const sugartest::Call listCall = server.CallsOf("get_entry_list").back();
  EXPECT_EQ(listCall.Args.at("order_by"), "last_name");
  EXPECT_EQ(listCall.Args.at("offset"), "5");
  EXPECT_EQ(listCall.Args.at("max_results"), "20");
  EXPECT_EQ(listCall.Args.at("deleted"), "1");
  EXPECT_EQ(listCall.Arrays.at("select_fields"), std::vector<std::string>{});

  const sugarsoap::get_entry_list_result found =
      service.search_by_module("ann", session->PasswordHash, "m\xFCller", {"Leads", "Contacts"}, 0, 10);
  EXPECT_EQ(found.entry_list.size(), 1u);
  EXPECT_EQ(server.CallsOf("search_by_module").at(0).Arrays.at("modules"),
            (std::vector<std::string>{"Leads", "Contacts"}));

  const std::vector<sugarsoap::contact_detail> byName = service.search("ann", session->PasswordHash, "Kim");
  ASSERT_EQ(byName.size(), 1u);
  EXPECT_EQ(byName[0].email_address, "jo@example.com");
  EXPECT_EQ(byName[0].association, "Acme");
  EXPECT_EQ(byName[0].msi_id, "m-1");
  EXPECT_EQ(byName[0].type, "Contact");
  const std::vector<sugarsoap::contact_detail> byMail =
      service.contact_by_email("ann", session->PasswordHash, "LI@example.com");
  ASSERT_EQ(byMail.size(), 1u);
  EXPECT_EQ(byMail[0].id, "l-1");
  EXPECT_EQ(byMail[0].name2, "Wu");

  // An error_value of the answer is the caller's to check.
  sugarsoap::error_value error;
  // A default error_value is not present and passes, and so does one that is present with the
  // number 0; any other number raises Error: followed by its name and its description.
  EXPECT_NO_THROW(CheckSugarError(error));
  error.Present = true;
  error.number = "0";
  EXPECT_NO_THROW(CheckSugarError(error));
  error = {true, "40", "Access Denied", "You do not have access"};
  EXPECT_EQ(webtest::RaisedText([&] { CheckSugarError(error); }), "Error: Access Denied. You do not have access");
}

// ---- Small routines -----------------------------------------------------------------------------

TEST(SugarNameValueList, SetValue) {
  Tova_SugarCRM::TSugarCRMNameValueList list;
  list.SetValue("first_name", "Ann", false);
  // An empty name is ignored; a false last argument drops an empty value, while a true one keeps
  // it.
  list.SetValue("", "ignored", true);
  list.SetValue("title", "", false);
  list.SetValue("department", "", true);
  // Names match without case: the value is replaced, and the spelling the name was first given
  // with is kept.
  list.SetValue("FIRST_NAME", "Anne", false);
  EXPECT_EQ(list.Names.Text(), "first_name\r\ndepartment\r\n");
  EXPECT_EQ(list.Values.Text(), "Anne\r\n\r\n");
}

TEST(SugarSettingsTexts, ModulesAndDuplicateLevels) {
  // The module check ignores case but does not trim, and Accounts and Users are not supported.
  for (const char* m : {"Leads", "CONTACTS", "prospects"}) EXPECT_TRUE(IsSupportedSugarModule(m)) << m;
  for (const char* m : {"Accounts", " Leads", "", "Users"}) EXPECT_FALSE(IsSupportedSugarModule(m)) << m;
  // Level 1 is Minimal, and every other number, including 0 and 2, is Standard.
  EXPECT_EQ(DuplicateCheckLevelToText(1), "Minimal");
  EXPECT_EQ(DuplicateCheckLevelToText(0), "Standard");
  EXPECT_EQ(DuplicateCheckLevelToText(2), "Standard");
  // The text check trims and ignores case but needs the whole word, so Min does not count.
  for (const char* t : {"Minimal", " minimal ", "MINIMAL"}) EXPECT_TRUE(IsMinimalDuplicateCheck(t)) << t;
  for (const char* t : {"", "Standard", "Min"}) EXPECT_FALSE(IsMinimalDuplicateCheck(t)) << t;
}

// ---- Settings -----------------------------------------------------------------------------------

TEST(SugarConfiguration, DefaultsAndJumpMode) {
  auto config = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  EXPECT_EQ(config->TargetModule->Value, "Leads");
  EXPECT_EQ(config->CompanyAddressTarget->Value, "Both");
  EXPECT_EQ(config->LeadCreate->Value, "");
  EXPECT_FALSE(IsMinimalDuplicateCheck(config->DuplicateCheckLevel->Value));
  EXPECT_FALSE(config->P->Remember);
  EXPECT_FALSE(config->BatchDescription->Remember);
  EXPECT_FALSE(config->RememberCustomFieldSetup->Value);
  // The export class stores 11 properties and the login class stores 3.
  EXPECT_EQ(config->PropertyCount(), 11);
  EXPECT_EQ(config->JumpMode(), 2);
  // Jumping with the stored settings needs P->Remember to be set.
  EXPECT_FALSE(config->CanJumpWithSettings());
  config->P->Remember = true;
  EXPECT_TRUE(config->CanJumpWithSettings());

  auto base = TPersistentConfiguration::Create<TSugarCRMConfiguration>();
  EXPECT_EQ(base->PropertyCount(), 3);
  EXPECT_EQ(base->JumpMode(), 2);
  base->P->Remember = true;
  // The login class with Remember set but nothing filled in is not complete, even in relaxed mode.
  EXPECT_FALSE(base->IsComplete(true));
}

TEST(SugarConfiguration, IsComplete) {
  TSugarSoapStandIn server;
  Populate(server);
  server.Start();
  const std::string good = server.Url();
  // This is a loopback port with nothing listening on it, used for the case with no server.
  const std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/sugar";
  struct Case {
    const char* what;
    bool remember;
    bool relaxed;
    std::string url, user;
    const char* password;
    int customFields;
    bool rememberCustom;
    const char* description;
    bool rememberDescription;
    bool complete;
  } cases[] = {
      {"not remembered", false, true, good, "ann", "secret", 0, false, "", false, false},
      {"relaxed with anything", true, true, "", "", "", 3, false, "text", false, true},
      {"all set, server accepts", true, false, good, "ann", "secret", 0, false, "", false, true},
      {"description not remembered", true, false, good, "ann", "secret", 0, false, "Trade show", false, false},
      {"description remembered", true, false, good, "ann", "secret", 0, false, "Trade show", true, true},
      {"custom fields not remembered", true, false, good, "ann", "secret", 1, false, "", false, false},
      {"custom fields remembered", true, false, good, "ann", "secret", 1, true, "", false, true},
      {"no URL", true, false, "", "ann", "secret", 0, false, "", false, false},
      {"no user", true, false, good, "", "secret", 0, false, "", false, false},
      {"login refused", true, false, good, "ann", "wrong", 0, false, "", false, false},
      {"no server", true, false, dead, "ann", "secret", 0, false, "", false, false},
  };
  // Without Remember the settings are never complete. With it, relaxed mode accepts anything,
  // while strict mode needs an address, a user and a login the server accepts. A batch description
  // or custom fields count only when their own Remember flag is set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto config = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
    config->P->Remember = c.remember;
    config->P->Password = c.password;
    config->URL->Value = c.url;
    config->U->Value = c.user;
    // Each custom field entry takes the form module:field=value.
    for (int i = 0; i < c.customFields; ++i) config->CustomFields->Items.Add("Leads:x_c=1");
    config->RememberCustomFieldSetup->Value = c.rememberCustom;
    config->BatchDescription->Text = c.description;
    config->BatchDescription->Remember = c.rememberDescription;
    EXPECT_EQ(config->IsComplete(c.relaxed), c.complete);
  }
  // Every complete strict case used the one cached session.
  EXPECT_EQ(server.CountOf("login"), 2);  // ann/secret once, ann/wrong once
}

TEST(SugarConfiguration, CopiesAndStoresItsSettings) {
  auto config = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  config->URL->Value = "https://crm.example.com/sugar";
  config->U->Value = "ann";
  config->P->Password = "secret";
  config->P->Remember = true;
  config->TargetModule->Value = "Contacts";
  config->BatchDescription->Text = "Trade show";
  config->BatchDescription->Remember = true;
  config->CompanyAddressTarget->Value = "Billing";
  config->CustomFields->Items.Add("Contacts:nick_c=Jo");
  config->CustomFields->Items.Add("Accounts:region_c=North");
  config->RememberCustomFieldSetup->Value = true;
  config->TargetListID->Text = "tl-1";
  config->LeadCreate->Value = "No accounts";
  config->DuplicateCheckLevel->Value = "Minimal";

  const std::string key = "Software\\Velmora Technologies\\Exporter\\Profiles\\Lumivox\\Target Settings\\SugarCRM";
  {
    TRegistry reg;
    // The profile's registry branch is deleted first so that values left from earlier runs cannot
    // leak into the load.
    reg.DeleteKey("\\Software\\Velmora Technologies\\Exporter\\Profiles\\Lumivox");
    ASSERT_TRUE(reg.OpenKey("\\" + key, true));
    config->SaveToRegistry(reg);
  }
  auto loaded = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\" + key, false));
    loaded->LoadFromRegistry(reg);
  }
  auto copied = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  // Assign copies every setting, and the checks below run on both the loaded object and the copied
  // one.
  copied->Assign(loaded.get());
  for (TSugarCRMExportConfiguration* c : {loaded.get(), copied.get()}) {
    EXPECT_EQ(c->URL->Value, "https://crm.example.com/sugar");
    EXPECT_EQ(c->U->Value, "ann");
    EXPECT_EQ(c->P->Password, "secret");
    EXPECT_TRUE(c->P->Remember);
    EXPECT_EQ(c->TargetModule->Value, "Contacts");
    EXPECT_EQ(c->BatchDescription->Text, "Trade show");
    EXPECT_TRUE(c->BatchDescription->Remember);
    EXPECT_EQ(c->CompanyAddressTarget->Value, "Billing");
    EXPECT_EQ(c->CustomFields->Items.Text(), "Contacts:nick_c=Jo\r\nAccounts:region_c=North\r\n");
    EXPECT_TRUE(c->RememberCustomFieldSetup->Value);
    EXPECT_EQ(c->TargetListID->Text, "tl-1");
    EXPECT_EQ(c->LeadCreate->Value, "No accounts");
    EXPECT_EQ(c->DuplicateCheckLevel->Value, "Minimal");
  }

  // The login part alone goes both ways between the two classes.
  auto login = TPersistentConfiguration::Create<TSugarCRMConfiguration>();
  login->Assign(loaded.get());
  EXPECT_EQ(login->U->Value, "ann");
  auto fresh = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  fresh->Assign(login.get());
  EXPECT_EQ(fresh->URL->Value, "https://crm.example.com/sugar");
  // Settings that the login class lacks keep their defaults on the fresh object, so TargetModule
  // stays Leads.
  EXPECT_EQ(fresh->TargetModule->Value, "Leads");

  // Saved again after the load, the key is exactly as the golden file shows it; the password
  // is stored only encrypted. VELMORA_REGENERATE=1 rewrites the expected file.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\" + key, false));
    loaded->SaveToRegistry(reg);
  }
  // Dumps the values of the key as text, to compare with the expected file and to search for the
  // plain password.
  const std::string dump = testsupport::DumpRegistryKey(key);
  EXPECT_EQ(dump.find("secret"), std::string::npos);
  const char* data = std::getenv("VELMORA_TEST_DATA");
  ASSERT_NE(data, nullptr) << "run under CTest, which names the test data folder";
  const std::string golden = std::string(data) + "/SugarCRMSettings.expected";
  webtest::ExpectGoldenFile(golden, dump);
}

}  // namespace
