/*
 * Tests reseller logging end to end against a loopback XML-RPC service whose address is written to
 * the registry, with VELMORA_REGISTRY_DIR set to a fresh temporary directory. TContactExport1 is
 * driven three ways: through the LOGRESELLER command, through LogResellerExportIfNeeded, and
 * through whole Export runs. TResellerService parses and keeps every request. It answers
 * GetResellerClientList with ListAnswer and every other method with LogAnswer, and tests may swap
 * either between calls. The wizard's answers come from the global Play, which SetUp resets.
 * TProbeExport exposes the protected reseller fields, so a test can set the state a run would
 * leave and read what a command stored.
 */
#include "exporter/core/ResellerExportLogging.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportWindows.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/tests/ExportRunHookReset.h"
#include "exporter/core/tests/PassiveExportWizard.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"

namespace {

using testsupport::HttpTestRequest;
using testsupport::HttpTestResponse;

// ---- a reseller logging service on 127.0.0.1 ----------------------------------------------------

struct TRpcCall {
  // The text of the methodName element.
  std::string Method;
  std::vector<std::string> Params;  // each as "type:text"
};

// The typed element is the first child of each param's value, so <value><int>2</int></value>
// yields "int:2". A body without a params element gives an empty Params list.
TRpcCall ParseCall(const std::string& Body) {
  TRpcCall call;
  std::unique_ptr<TElement> root = ParseXMLString(Body, xoKeepContent);
  call.Method = root->GetChildText("methodName");
  TElement* params = root->FindFirst("params");
  for (int i = 0; params && i < params->ChildCount(); ++i) {
    TElement* typed = params->GetChild(i)->FindFirst("value")->GetChild(0);
    call.Params.push_back(typed->Name + ":" + typed->Text);
  }
  return call;
}

// Wraps one XML-RPC value in a successful methodResponse.
std::string Response(const std::string& Value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + Value +
         "</value></param></params></methodResponse>";
}

// Builds a fault with code 4. The code under test reports the faultString text as its error
// message, as the send test shows with "Database down".
std::string Fault(const std::string& Text) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>"
         "<member><name>faultCode</name><value><int>4</int></value></member>"
         "<member><name>faultString</name><value><string>" +
         Text + "</string></value></member></struct></value></fault></methodResponse>";
}

// Builds the struct that GetResellerClientList answers with. Each list item is "id;name" as these
// tests use it, so "7;Beta" is client 7 named Beta.
std::string ClientList(int Count, const std::string& Name, const std::vector<std::string>& Items) {
  std::string list;
  for (const std::string& item : Items) list += "<value><string>" + item + "</string></value>";
  return Response("<struct><member><name>clientCount</name><value><int>" + std::to_string(Count) +
                  "</int></value></member><member><name>resellerName</name><value><string>" + Name +
                  "</string></value></member><member><name>clientList</name><value><array><data>" + list +
                  "</data></array></value></member></struct>");
}

class TResellerService {
public:
  TResellerService() {
    // The handler runs on the server's thread, hence the lock. It keeps the call and its
    // Content-Type before answering, so a test can check what the client sent.
    Server.Post(ResellerLogPath, [this](const HttpTestRequest& req, HttpTestResponse& res) {
      std::lock_guard<std::mutex> guard(Lock);
      Calls.push_back(ParseCall(req.Body));
      ContentType = req.Header("Content-Type");
      res.ContentType = "text/xml";
      // The answer is chosen by the method of the call just parsed; anything other than the list
      // request gets LogAnswer.
      res.Body = Calls.back().Method == "GetResellerClientList" ? ListAnswer : LogAnswer;
    });
    Server.Start();
  }
  // Returns a copy taken under the lock, so the test never reads the vector while the handler
  // appends to it.
  std::vector<TRpcCall> Taken() {
    std::lock_guard<std::mutex> guard(Lock);
    return Calls;
  }

  // A count of 3 but only two usable items: "x;" has an empty name, and the first test expects it
  // to be dropped.
  std::string ListAnswer = ClientList(3, "Northwind Resale", {"7;Beta", "3;alpha", "x;"});
  std::string LogAnswer = Response("<struct><member><name>itemsAdded</name><value><int>1</int></value></member></struct>");
  std::string ContentType;
  testsupport::TLoopbackHttpServer Server;

private:
  std::mutex Lock;
  std::vector<TRpcCall> Calls;
};

// Points the code under test at host:port under ResellerLogServerKey. ASSERT_TRUE inside a void
// helper only returns from the helper; it does not stop the calling test.
void PointAt(int Port) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(ResellerLogServerKey, true));
  reg.WriteString(ResellerLogServerValue, "127.0.0.1:" + std::to_string(Port));
}

// Copies a TStringList into a vector so gtest can compare and print it.
std::vector<std::string> LoggedItems(const TStringList& List) {
  std::vector<std::string> out;
  for (int i = 0; i < List.Count(); ++i) out.push_back(List.Strings(i));
  return out;
}

// ---- an export run with a fake target and wizard ------------------------------------------------

class TNoSettings : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TNoSettings)

protected:
  // Target 5 needs no settings, so no properties are created.
  void CreateProperties() override {}
};

// Counts the entries of ContactTree by IsCompany. With AddContacts a run reports one person and
// one company; the person inside Acme is not counted.
class TCountingExporter : public TXELT1_ExporterBase {
public:
  void Export() override {
    for (int i = 0; i < ContactTree->Count(); ++i) {
      if (ContactTree->GetContact(i)->IsCompany) ++CompaniesExported;
      else ++PeopleExported;
    }
  }
};

// The wizard's script. It is global because the wizard is made by the NewWizard hook, which has no
// reach into the fixture.
struct TWizardPlay {
  int Result = mrWizardExport;
  std::string Client;
  std::string Comment;
  std::string LastClientSeen;
  bool ResellerModeSeen = false;
};
TWizardPlay Play;

class TResellerWizard : public TTargetKeepingExportWizard {
public:
  // Records what the export hands the wizard: whether reseller mode is on, and the client last
  // chosen for this source.
  void SetResellerMode(bool On, const std::string& LastClientID, const TStringList&, const TStringList&,
                       const std::string&) override {
    Play.ResellerModeSeen = On;
    Play.LastClientSeen = LastClientID;
  }
  // Every run path returns the scripted result, so a test decides export or cancel whichever path
  // the run takes.
  int RunToEnd(int32_t, bool) override { return Play.Result; }
  int RunChooseTarget(int32_t) override { return Play.Result; }
  int RunLockedTarget(int32_t) override { return Play.Result; }
  std::string GetSelectedResellerClientID() override { return Play.Client; }
  std::string GetResellerComment() override { return Play.Comment; }
};

// The object with its protected reseller state in reach.
class TProbeExport : public TContactExport1 {
public:
  using TContactExport1::FCompaniesExported;
  using TContactExport1::FErrorCode;
  using TContactExport1::FPeopleExported;
  using TContactExport1::FResellerClientID;
  using TContactExport1::FResellerClientIDs;
  using TContactExport1::FResellerClientNames;
  using TContactExport1::FResellerComment;
  using TContactExport1::FResellerKey;
  using TContactExport1::FResellerMode;
  using TContactExport1::FResellerName;
  using TContactExport1::LogResellerExportIfNeeded;
};

class ResellerLoggingTest : public ::testing::Test {
protected:
  ostest::TempDir dir;
  // dir is declared first, so it is built before env points VELMORA_REGISTRY_DIR at it and
  // destroyed only after env goes.
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
  TResellerService service;
  TExporterFactory factory;
  TProbeExport* object = nullptr;
  // ref holds the reference that keeps object alive. object is kept as a raw pointer only to reach
  // the protected fields.
  TInterfaceRef<XELT::IContactExport1> ref;

  void SetUp() override {
    PointAt(service.Server.Port());
    // Bounded request timeouts for the fixture; TearDown resets them with 0, 0.
    SetResellerLogTimeouts(2000, 5000);
    // Target 5 is registered under the name "Text" with TCountingExporter. The log entry later
    // reports it as "Text/CSV".
    factory.RegisterExporter(5, ConfigurationClassOf<TNoSettings>(), nullptr, "Text", nullptr,
                             ExporterClassOf<TCountingExporter>());
    SetExporterFactoryLookup({[this](int32_t id) { return factory.GetExporterClass(id); },
                              [this](int32_t id) { return factory.GetRecordJumpClass(id); }});
    SetTargetConfigurationsHook([this] { return factory.CreateTargetConfigurations(); });
    TExportRunHooks hooks;
    // Every run gets a fresh TResellerWizard.
    hooks.NewWizard = [] { return std::make_unique<TResellerWizard>(); };
    SetExportRunHooks(hooks);
    // Clears whatever script a previous test left in the global.
    Play = {};
    object = new TProbeExport();
    ref = TInterfaceRef<XELT::IContactExport1>(object);
  }
  void TearDown() override {
    ref = nullptr;
    ClearExportRunHooks();
    SetResellerLogTimeouts(0, 0);
  }

  // Smith, a person without company, then the company Acme with one person.
  void AddContacts() {
    auto list = object->Get_ContactList();
    list->AddPerson()->Set_LastName("Smith");
    list->AddCompanyEx("Acme");
  }
  // Drops the GetResellerClientList calls made by LOGRESELLER, leaving only the export log
  // entries.
  std::vector<TRpcCall> LogCalls() {
    std::vector<TRpcCall> out;
    for (const TRpcCall& c : service.Taken())
      if (c.Method == "LogResellerExport") out.push_back(c);
    return out;
  }
};

// ---- the client list ----------------------------------------------------------------------------

TEST_F(ResellerLoggingTest, LogResellerTakesTheClientListSortedByNameAndDropsEntriesWithoutName) {
  // The key is stored exactly as given, spaces included, but it is sent trimmed and lower-cased.
  object->Command("LOGRESELLER", "  Key-ABC ");
  EXPECT_TRUE(object->FResellerMode);
  EXPECT_EQ(object->FResellerKey, "  Key-ABC ");  // kept as given
  EXPECT_EQ(object->FResellerName, "Northwind Resale");
  // Names are sorted without regard to case, so "alpha" comes before "Beta". The IDs stay paired
  // with their names (3, then 7), and "x;" is gone.
  EXPECT_EQ(LoggedItems(*object->FResellerClientNames), (std::vector<std::string>{"alpha", "Beta"}));
  EXPECT_EQ(LoggedItems(*object->FResellerClientIDs), (std::vector<std::string>{"3", "7"}));
  const auto calls = service.Taken();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Method, "GetResellerClientList");
  EXPECT_EQ(calls[0].Params, std::vector<std::string>{"string:key-abc"});  // trimmed, lower-cased
  EXPECT_EQ(service.ContentType, "text/xml; charset=utf-8");
}

TEST_F(ResellerLoggingTest, AnswersWithoutUsableClientsLeaveResellerModeOffWithoutAnError) {
  const std::string rows[] = {
      ClientList(0, "Northwind", {"1;One"}),       // no clients counted
      ClientList(2, "", {"1;One"}),                // no reseller name
      ClientList(2, "Northwind", {"1;", ";Two", "Three"}),  // no usable entry
      Response("<string>nothing</string>"),        // not a struct
  };
  for (const std::string& answer : rows) {
    // A good answer first turns the mode on. This shows that the bad answer that follows switches
    // it off, rather than the mode never having been on.
    object->Command("LOGRESELLER", "key");
    ASSERT_TRUE(object->FResellerMode);
    service.ListAnswer = answer;
    EXPECT_NO_THROW(object->Command("LOGRESELLER", "key"));
    EXPECT_FALSE(object->FResellerMode);
    EXPECT_EQ(object->FResellerKey, "");
    EXPECT_EQ(object->FResellerClientIDs->Count(), 0);
    // Restores a good answer for the next row.
    service.ListAnswer = ClientList(3, "Northwind Resale", {"7;Beta"});
  }
  // An empty value switches the mode off without asking.
  object->Command("LOGRESELLER", "key");
  // Counts the requests so far, to show that an empty value sends none.
  const size_t asked = service.Taken().size();
  object->Command("LOGRESELLER", "");
  EXPECT_FALSE(object->FResellerMode);
  EXPECT_EQ(service.Taken().size(), asked);
}

TEST_F(ResellerLoggingTest, AFaultOrAFailedRequestFailsTheCommandWithoutTheKey) {
  object->Command("LOGRESELLER", "secret-key");
  // The fault text repeats the key. The raised message replaces it with **** even though the
  // command got "Secret-Key" in a different case.
  service.ListAnswer = Fault("Unknown reseller secret-key");
  try {
    object->Command("LOGRESELLER", "Secret-Key");
    FAIL() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "Reseller logging error: Unknown reseller ****");
  }
  EXPECT_FALSE(object->FResellerMode);
  // A key of fewer than four characters is not masked: it would cut into the message's words.
  service.ListAnswer = Fault("Unknown reseller ab at the table");
  try {
    object->Command("LOGRESELLER", "ab");
    FAIL() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message, "Reseller logging error: Unknown reseller ab at the table");
  }

  // Nothing listens: the request fails.
  PointAt(testsupport::UnusedLoopbackPort());
  try {
    object->Command("LOGRESELLER", "secret-key");
    FAIL() << "no error";
  } catch (const ETovaConnector& e) {
    EXPECT_EQ(e.Message.rfind("Reseller logging error: ", 0), 0u) << e.Message;
    // Even a connection failure must not carry the key into the message.
    EXPECT_EQ(e.Message.find("secret"), std::string::npos);
  }
  // A setting that would change the path is refused.
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(ResellerLogServerKey, true));
    // An address with a path and a query part makes the command raise rather than post anywhere.
    reg.WriteString(ResellerLogServerValue, "evil.example/other?x=");
  }
  EXPECT_THROW(object->Command("LOGRESELLER", "key"), ETovaConnector);
}

TEST_F(ResellerLoggingTest, MalformedAnswersAreErrors) {
  // These bodies are not usable XML-RPC answers. Unlike the well-formed but empty answers above,
  // which switch the mode off quietly, they set error and fill message.
  for (const char* body : {"not xml at all <", "<html><body>Hello</body></html>", "<methodResponse/>"}) {
    service.ListAnswer = body;
    std::string name, message;
    TStringList ids, names;
    bool error = false;
    EXPECT_FALSE(RequestResellerClientList("key", name, ids, names, error, message)) << body;
    EXPECT_TRUE(error) << body;
    EXPECT_FALSE(message.empty()) << body;
  }
}

// ---- the log entry ------------------------------------------------------------------------------

TEST(ResellerFingerprint, LastNamesAndCompaniesUpperCasedEachWithCRLF) {
  // Golden values: both the person's last name and the company name count. Adding Jones under Acme
  // changes the result, and a null list still yields a value.
  TInterfaceRef<XELT::IContactList> list(new XELT::TContactList());
  list->AddPerson()->Set_LastName("Smith");
  auto company = list->AddCompany();
  company->Set_CompanyName("Acme");
  EXPECT_EQ(ComputeExportFingerprint(list.Get()), "04f9face");
  // Sub-contacts follow their contact; the empty text has a fingerprint too.
  company->Get_ContactList()->AddPerson()->Set_LastName("Jones");
  EXPECT_EQ(ComputeExportFingerprint(list.Get()), "083b4e95");
  EXPECT_EQ(ComputeExportFingerprint(nullptr), "da39a3ee");
}

TEST_F(ResellerLoggingTest, TheEntryCarriesItsNineParametersAndTheStatusOfTheRun) {
  object->Command("LOGRESELLER", " Key-ABC");
  object->Set_SourceName("Desk 2");
  object->Set_ExportTargetID(5);
  AddContacts();
  // The padded client ID goes out trimmed and lower-cased ("string:c-7"). The comment goes out
  // trimmed and cut to 128 characters.
  object->FResellerClientID = " C-7 ";
  object->FResellerComment = "  " + std::string(200, 'c') + "  ";
  object->FPeopleExported = 2;
  object->FCompaniesExported = 1;
  const struct {
    int32_t code;
    const char* status;
  } rows[] = {{ecExportSuccess, ""}, {ecExportError, "error"}, {ecExportCanceled, "canceled"}};
  for (const auto& row : rows) {
    object->FErrorCode = row.code;
    object->LogResellerExportIfNeeded();
    const auto calls = LogCalls();
    ASSERT_FALSE(calls.empty());
    // The order is: key, client, source name, target name, people, companies, fingerprint,
    // comment, status.
    EXPECT_EQ(calls.back().Params, (std::vector<std::string>{
                                       "string:key-abc", "string:c-7", "string:Desk 2", "string:Text/CSV", "int:2",
                                       "int:1", "string:04f9face", "string:" + std::string(128, 'c'),
                                       std::string("string:") + row.status}))
        << row.status;
  }
  // Nothing exported, or reseller mode off: no entry.
  object->FPeopleExported = 0;
  object->FCompaniesExported = 0;
  // No people and no companies exported: no entry is sent.
  object->LogResellerExportIfNeeded();
  object->FPeopleExported = 3;
  object->FResellerMode = false;
  // Reseller mode is off, so no entry is sent even with people counted. Only the three entries
  // from the loop remain.
  object->LogResellerExportIfNeeded();
  EXPECT_EQ(LogCalls().size(), 3u);
}

TEST_F(ResellerLoggingTest, SendAnswersWhetherTheServiceStoredTheEntry) {
  // error starts true to show that a stored entry clears it.
  bool error = true;
  std::string message;
  // The service answers itemsAdded 1, so the call returns true. An answer of 0 returns false
  // without an error, and a fault returns false with its faultString.
  EXPECT_TRUE(SendResellerExportLog("k", "c", "s", "t", 1, 0, "00000000", "", "", error, message));
  EXPECT_FALSE(error);
  service.LogAnswer = Response("<struct><member><name>itemsAdded</name><value><int>0</int></value></member></struct>");
  EXPECT_FALSE(SendResellerExportLog("k", "c", "s", "t", 1, 0, "00000000", "", "", error, message));
  EXPECT_FALSE(error);
  service.LogAnswer = Fault("Database down");
  EXPECT_FALSE(SendResellerExportLog("k", "c", "s", "t", 1, 0, "00000000", "", "", error, message));
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "Database down");
  // A blank key or client sends nothing.
  const size_t sent = LogCalls().size();
  // A key or client that is blank after trimming sends no request at all.
  EXPECT_FALSE(SendResellerExportLog(" ", "c", "s", "t", 1, 0, "", "", "", error, message));
  EXPECT_FALSE(SendResellerExportLog("k", "  ", "s", "t", 1, 0, "", "", "", error, message));
  EXPECT_EQ(LogCalls().size(), sent);
}

// ---- within the export run ----------------------------------------------------------------------

TEST_F(ResellerLoggingTest, ARunLogsItsExportAndKeepsTheChosenClientForTheProfile) {
  object->Command("LOGRESELLER", "key");
  object->Set_SourceName("Desk 2");
  object->Set_ExportTargetID(5);
  AddContacts();
  // The wizard picks client 3 with a comment, as a user would in reseller mode.
  Play.Client = "3";
  Play.Comment = "for alpha";
  object->Export();
  EXPECT_EQ(object->Get_ErrorCode(), ecExportSuccess);
  EXPECT_TRUE(Play.ResellerModeSeen);
  // No client has been stored yet for "Desk 2", so the wizard is offered none.
  EXPECT_EQ(Play.LastClientSeen, "");
  // The choice is kept per source name, here "Desk 2".
  EXPECT_EQ(ReadResellerClientID("Desk 2"), "3");
  auto calls = LogCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Params[1], "string:3");
  // One person and one company, counted by TCountingExporter; the person inside Acme is not among
  // them.
  EXPECT_EQ(calls[0].Params[4], "int:1");
  EXPECT_EQ(calls[0].Params[5], "int:1");
  EXPECT_EQ(calls[0].Params[7], "string:for alpha");

  // The next run preselects that client; a run cancelled in the wizard exports nothing and logs
  // nothing, but its choice of client is kept.
  Play.Client = "7";
  // Cancelling in the wizard ends the run as ecExportCanceled, with nothing exported and so
  // nothing logged.
  Play.Result = mrWizardCancel;
  object->Export();
  EXPECT_EQ(object->Get_ErrorCode(), ecExportCanceled);
  // The wizard is offered the client stored by the previous run.
  EXPECT_EQ(Play.LastClientSeen, "3");
  EXPECT_EQ(ReadResellerClientID("Desk 2"), "7");
  EXPECT_EQ(LogCalls().size(), 1u);
}

TEST_F(ResellerLoggingTest, ASilentServiceDelaysTheEndOfARunOnlyUpToTheTimeOut) {
  object->Command("LOGRESELLER", "key");
  object->Set_ExportTargetID(5);
  AddContacts();
  Play.Client = "3";
  testsupport::TRawHttpServer silent;
  // A raw server scripted with a bare 200 response and a twenty-second step, far beyond the
  // timeouts set below.
  silent.AddStep("HTTP/1.1 200 OK\r\n\r\n", std::chrono::seconds(20));
  PointAt(silent.Start());
  // With these timeouts the run must finish well under the eight-second bound, which still sits
  // far below the server's twenty seconds.
  SetResellerLogTimeouts(500, 1000);
  const auto start = std::chrono::steady_clock::now();
  object->Export();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(object->Get_ErrorCode(), ecExportSuccess);
  // A log request that times out does not change the run's result or message.
  EXPECT_EQ(object->Get_ErrorMessage(), "Success");
  EXPECT_EQ(object->Get_PeopleExported(), 1);
  EXPECT_GE(silent.ConnectionCount(), 1);
  EXPECT_LT(elapsed, std::chrono::seconds(8));
  silent.Stop();
}

}  // namespace
