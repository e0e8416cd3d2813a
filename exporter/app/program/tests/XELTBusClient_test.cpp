// The export conversation through the C++ client of the automation bus, with the test variant of
// the exporter as the server on a private bus.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QtWidgets/QApplication>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/app/XELTProgram.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "exporter/core/CLS_ContactExport2.h"
#include "exporter/core/CLS_ContactExport3.h"
#include "exporter/core/CLS_Contact.h"
#include "exporter/core/XELTAdvConfig.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/tests/ContactExport3Sink.h"
#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/crm/tests/OnContactStandIn.h"
#include "exporter/targets/web/Tova_Salesforce.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/automation/guid.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/registry.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/malformedbuscalls.h"
#include "testing/support/privatebus.h"

namespace {

}  // namespace

// One application for the whole test program; the window tests need widgets.
QApplication& XELTTestApp() {
  static int argc = 1;
  static char name[] = "xelt_program_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

namespace {

const char* const kDocument =
    "<?xml version=\"1.0\" ?>\n<CONTENT>\n<HEADER>\n<FILE_TYPE>XELT Export State XML</FILE_TYPE>\n"
    "<FILE_VERSION>1.1</FILE_VERSION>\n<SOURCE>Lumivox</SOURCE>\n</HEADER>\n<CONTACTS>\n"
    "<CONTACT>\n<CONTACT_TYPE>Person</CONTACT_TYPE>\n<NAME><FIRST>Ann</FIRST><LAST>Lee</LAST></NAME>\n"
    "</CONTACT>\n</CONTACTS>\n</CONTENT>\n";

class XELTBusClientTest : public ::testing::Test {
protected:
  TPrivateBus bus;
  pid_t server = -1;
  std::unique_ptr<TAutomationBus> client;

  void SetUp() override {
    XELTTestApp();
    ASSERT_FALSE(bus.Address().empty());
    server = fork();
    if (server == 0) {
      setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      // The wizards of the server close by themselves (a cancel) a while after they show.
      setenv("VELMORA_TEST_WIZARD_CLOSE_MS", "600", 1);
      execl(VELMORA_XELT_TESTSERVER, VELMORA_XELT_TESTSERVER, "-automation", static_cast<char*>(nullptr));
      _exit(127);
    }
    client = std::make_unique<TAutomationBus>(bus.Address());
  }
  void TearDown() override {
    client.reset();
    if (server > 0 && waitpid(server, nullptr, WNOHANG) == 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }
  // The server may still be starting.
  TInterfaceRef<IDispatch> Create(const std::string& ProgID = "XELT.ContactExport1") {
    for (int i = 0; i < 100; ++i) {
      try {
        return client->CreateObject(XELTServiceName, ProgID);
      } catch (const EAutomationBusError&) {
        usleep(50000);
      }
    }
    return client->CreateObject(XELTServiceName, ProgID);
  }
  // True when the server process has ended within a few seconds.
  bool ServerEnds() {
    for (int i = 0; i < 200; ++i) {
      QCoreApplication::processEvents();
      if (waitpid(server, nullptr, WNOHANG) == server) {
        server = -1;
        return true;
      }
      usleep(25000);
    }
    return false;
  }
};

TEST_F(XELTBusClientTest, ExportsADocumentAndAContactListAndEndsWithTheLastReference) {
  {
    auto exporter = Create();
    DispPut(exporter.Get(), "SourceName", "Client");
    DispCall(exporter.Get(), "Command", {"SetAvailableFields", "FirstName"});
    EXPECT_EQ(DispCall(exporter.Get(), "Command", {"Supports", "LoadFromXMLString"}).AsString(), "1");
    DispCall(exporter.Get(), "Command", {"LoadFromXMLString", kDocument});
    DispPut(exporter.Get(), "ExportTargetID", 240);
    DispCall(exporter.Get(), "Export");
    EXPECT_EQ(DispGet(exporter.Get(), "ErrorCode").AsInteger(), 0);
    EXPECT_EQ(DispGet(exporter.Get(), "ErrorMessage").AsString(), "Success");
    EXPECT_EQ(DispGet(exporter.Get(), "PeopleExported").AsInteger(), 1);
    EXPECT_EQ(DispGet(exporter.Get(), "SourceName").AsString(), "Client");

    // A rejected document fails the call; the contacts stay.
    std::string broken = kDocument;
    broken.replace(broken.find("</CONTACTS>"), 11, "");
    EXPECT_THROW(DispCall(exporter.Get(), "Command", {"LoadFromXMLString", broken}), EOleException);

    // Through the contact list.
    auto second = Create();
    Variant list = DispGet(second.Get(), "ContactList");
    Variant person = DispCall(list.AsDispatch(), "AddPerson");
    DispPut(person.AsDispatch(), "FirstName", "Bob");
    Variant company = DispCall(list.AsDispatch(), "AddCompany");
    DispPut(company.AsDispatch(), "CompanyName", "Caf\xE9 Ltd");
    EXPECT_EQ(DispGet(company.AsDispatch(), "CompanyName").AsString(), "Caf\xE9 Ltd");
    EXPECT_EQ(DispGet(list.AsDispatch(), "Count").AsInteger(), 2);
    try {
      DispCall(list.AsDispatch(), "Item", {Variant(5)});
      FAIL();
    } catch (const EOleException& e) {
      EXPECT_EQ(e.Message, "List index out of bounds (5)");
      EXPECT_EQ(GUIDToString(e.IID), "{242D5B98-3BA8-40A1-907E-D0EE9F91A59F}");
    }
    DispPut(second.Get(), "ExportTargetID", 240);
    DispCall(second.Get(), "Export");
    EXPECT_EQ(DispGet(second.Get(), "ErrorMessage").AsString(), "Success");
    EXPECT_EQ(DispGet(second.Get(), "PeopleExported").AsInteger(), 1);
    EXPECT_EQ(DispGet(second.Get(), "CompaniesExported").AsInteger(), 1);
    EXPECT_EQ(waitpid(server, nullptr, WNOHANG), 0);
  }
  EXPECT_TRUE(ServerEnds());
}

// A contact of the client's own whose LastName read fails, as a broken client object would.
class TFailingClientContact : public XELT::TContact {
public:
  std::string Get_LastName() override { throw EOleError("LastName is not available"); }
};

TEST_F(XELTBusClientTest, ExportsTheClientsOwnContactsHandedToAddExisting) {
  auto exporter = Create();
  Variant list = DispGet(exporter.Get(), "ContactList");
  // A company with one person, an address, a phone and an e-mail address, and a person alone, all
  // objects of the client that the server reads back through the contact interfaces.
  TInterfaceRef<XELT::IContact> company(new XELT::TContact());
  company->Set_ContactType(1);
  company->Set_CompanyName("Own Inc");
  company->Get_AddressList()->AddEx("1 Main St", "", "Springfield", "IL", "62701", "USA");
  company->Get_PhoneList()->AddEx("555-0100");
  company->Get_EmailList()->AddEx("info@own.example");
  company->Get_ContactList()->AddPersonEx("Ann Lee");
  TInterfaceRef<XELT::IContact> loner(new XELT::TContact());
  loner->Set_FullName("Bob Roe");
  DispCall(list.AsDispatch(), "AddExisting", {Variant::Dispatch(company.Get())});
  DispCall(list.AsDispatch(), "AddExisting", {Variant::Dispatch(loner.Get())});
  EXPECT_EQ(DispGet(list.AsDispatch(), "Count").AsInteger(), 2);
  // Handed back, it is the client's own object.
  EXPECT_EQ(DispCall(list.AsDispatch(), "Item", {Variant(0)}).AsDispatch(), static_cast<IDispatch*>(company.Get()));
  DispPut(exporter.Get(), "ExportTargetID", 240);
  DispCall(exporter.Get(), "Export");
  EXPECT_EQ(DispGet(exporter.Get(), "ErrorMessage").AsString(), "Success");
  EXPECT_EQ(DispGet(exporter.Get(), "CompaniesExported").AsInteger(), 1);
  EXPECT_EQ(DispGet(exporter.Get(), "PeopleExported").AsInteger(), 2);

  // A member of the client's contact that fails ends the export with its text.
  TInterfaceRef<XELT::IContact> failing(new TFailingClientContact());
  DispCall(list.AsDispatch(), "AddExisting", {Variant::Dispatch(failing.Get())});
  DispCall(exporter.Get(), "Export");
  EXPECT_NE(DispGet(exporter.Get(), "ErrorCode").AsInteger(), 0);
  EXPECT_EQ(DispGet(exporter.Get(), "ErrorMessage").AsString(), "LastName is not available");

  // An object of the client that is no contact is refused.
  class TNotAContact : public TAutoIntfObject {
  public:
    TNotAContact() : TAutoIntfObject(XELT::DispIntf_IContactExport1Events) {}
  };
  TInterfaceRef<IDispatch> notAContact(new TNotAContact());
  EXPECT_THROW(DispCall(list.AsDispatch(), "AddExisting", {Variant::Dispatch(notAContact.Get())}), EOleException);
  EXPECT_EQ(DispGet(list.AsDispatch(), "Count").AsInteger(), 3);
}

TEST_F(XELTBusClientTest, TheEventsPointTakesOneSinkOfTheClient) {
  class TSink : public TAutoIntfObject {
  public:
    TSink() : TAutoIntfObject(XELT::DispIntf_IContactExport1Events) {}
  };
  auto exporter = Create();
  TInterfaceRef<IDispatch> first(new TSink());
  TInterfaceRef<IDispatch> second(new TSink());
  const uint32_t cookie = client->Advise(exporter.Get(), XELT::DIID_IContactExport1Events, first.Get());
  try {
    client->Advise(exporter.Get(), XELT::DIID_IContactExport1Events, second.Get());
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode, CONNECT_E_ADVISELIMIT);
  }
  client->Unadvise(exporter.Get(), XELT::DIID_IContactExport1Events, cookie);
  client->Unadvise(exporter.Get(), XELT::DIID_IContactExport1Events,
                   client->Advise(exporter.Get(), XELT::DIID_IContactExport1Events, second.Get()));
}

TEST_F(XELTBusClientTest, AClientThatLeavesWithoutReleasingEndsTheServer) {
  auto exporter = Create();
  DispPut(exporter.Get(), "SourceName", "Client");
  client.reset();  // leaves the bus; the proxy is never released
  EXPECT_TRUE(ServerEnds());
}

// The client's sink of the ContactExport2 events: what arrives, in order.
class TBusSink : public TAutoIntfObject, public virtual XELT::IContactExport2Events {
public:
  TBusSink() : TAutoIntfObject(XELT::DispIntf_IContactExport2Events) {}
  void OnWizardIdle() override { Log.push_back("idle"); }
  void Notify(std::string_view Name, std::string_view Value) override {
    Log.push_back(std::string(Name) + "=" + std::string(Value));
    if (OnNotify) OnNotify(std::string(Name));
  }
  std::vector<std::string> Log;
  std::function<void(const std::string&)> OnNotify;
};

TEST_F(XELTBusClientTest, ContactExport2CallsTheClientsSinkAroundItsWizard) {
  auto exporter = Create("XELT.ContactExport2");
  auto* sink = new TBusSink();
  TInterfaceRef<IDispatch> sinkRef(sink);
  const uint32_t cookie = client->Advise(exporter.Get(), XELT::DIID_IContactExport2Events, sink);
  DispPut(exporter.Get(), "SourceName", "Events");
  DispPut(exporter.Get(), "ExportTargetID", 240);

  // A target that needs no settings: no wizard, nothing sent.
  EXPECT_TRUE(DispCall(exporter.Get(), "AutoWizard").AsBoolean());
  EXPECT_TRUE(sink->Log.empty());

  // The list always shows; the handler calls the server back while the server waits for it.
  std::vector<std::string> answers;
  sink->OnNotify = [&](const std::string& Name) {
    if (Name != "WIZARDHANDLE") return;
    answers.push_back(std::to_string(DispGet(exporter.Get(), "ExportTargetID").AsInteger()));
    try {
      DispCall(exporter.Get(), "Export");
      answers.push_back("served");
    } catch (const EOleException& e) {
      answers.push_back(e.Message);
    }
  };
  EXPECT_FALSE(DispCall(exporter.Get(), "RunWizard").AsBoolean());
  EXPECT_EQ(DispGet(exporter.Get(), "ErrorCode").AsInteger(), 2);
  EXPECT_EQ(DispGet(exporter.Get(), "ErrorMessage").AsString(), "Export canceled");
  EXPECT_EQ(answers, (std::vector<std::string>{"240", TContactExport1::BusyMessage}));
  // Offscreen there are no X11 windows: both handles are 0.
  ASSERT_GE(sink->Log.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(sink->Log.begin(), sink->Log.begin() + 3),
            (std::vector<std::string>{"WIZARDOPEN=", "APPHANDLE=0", "WIZARDHANDLE=0"}));
  EXPECT_EQ(sink->Log.back(), "WIZARDCLOSE=");
  for (size_t i = 3; i + 1 < sink->Log.size(); ++i) EXPECT_EQ(sink->Log[i], "idle");

  // Without the sink the next wizard sends nothing.
  client->Unadvise(exporter.Get(), XELT::DIID_IContactExport2Events, cookie);
  sink->Log.clear();
  EXPECT_FALSE(DispCall(exporter.Get(), "RunWizard").AsBoolean());
  EXPECT_TRUE(sink->Log.empty());
}

TEST_F(XELTBusClientTest, ContactExport3SendsNoEvents) {
  using TSink3 = TContactExport3Sink;
  auto exporter = Create("XELT.ContactExport3");
  auto* sink = new TSink3();
  TInterfaceRef<IDispatch> sinkRef(sink);
  client->Advise(exporter.Get(), XELT::DIID_IContactExport3Events, sink);
  // Its point takes no sink of the ContactExport2 events.
  TInterfaceRef<IDispatch> other(new TBusSink());
  EXPECT_THROW(client->Advise(exporter.Get(), XELT::DIID_IContactExport2Events, other.Get()), EOleException);
  DispPut(exporter.Get(), "SourceName", "Events3");
  EXPECT_FALSE(DispCall(exporter.Get(), "RunWizard").AsBoolean());
  EXPECT_EQ(DispGet(exporter.Get(), "ErrorCode").AsInteger(), 2);
  EXPECT_EQ(sink->Calls, 0);
}

// Calls no member can take, as a client of another language may send them: each fails as a type
// mismatch, and the server serves on.
TEST_F(XELTBusClientTest, CallsOfTheWrongShapeFailAndTheServerServesOn) {
  auto kept = Create();
  DispPut(kept.Get(), "SourceName", "Kept");
  QDBusConnection raw = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), QStringLiteral("raw"));
  const QDBusMessage made = malformedbus::SendRaw(raw, XELTServiceName, QString::fromLatin1(automationbus::FactoryPath),
                                                  automationbus::FactoryInterface, "CreateObject",
                                                  {QStringLiteral("XELT.ContactExport1")});
  const QString exporter = qvariant_cast<QDBusObjectPath>(made.arguments().value(0)).path();
  ASSERT_FALSE(exporter.isEmpty()) << made.errorMessage().toStdString();
  for (const auto& c : malformedbus::MalformedObjectCalls(QStringLiteral("DisableTarget"),
                                                          XELT::DispIdContactExport1::DisableTarget)) {
    SCOPED_TRACE(c.What);
    const QDBusMessage reply =
        malformedbus::SendRaw(raw, XELTServiceName, exporter, automationbus::ObjectInterface, c.Member, c.Args);
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << "no answer: the server is gone";
    EXPECT_TRUE(reply.errorName().startsWith(QLatin1String(malformedbus::TypeMismatchError)))
        << reply.errorName().toStdString() << ": " << reply.errorMessage().toStdString();
  }
  raw = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(QStringLiteral("raw"));
  EXPECT_EQ(waitpid(server, nullptr, WNOHANG), 0) << "the server ended";
  EXPECT_EQ(DispGet(kept.Get(), "SourceName").AsString(), "Kept");
}

// ---- other clients are served while a web target waits for its server ------------------------

// A second client on a connection of its own that asks the server for a new object every 100 ms
// until stopped, and keeps the longest time an answer took.
class TPingingClient {
public:
  explicit TPingingClient(const std::string& Address) {
    FThread = std::thread([this, Address] { Run(Address); });
  }
  ~TPingingClient() { Stop(); }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  int Calls = 0;
  std::vector<std::string> Failures;
  std::chrono::milliseconds Longest{0};

private:
  void Run(const std::string& Address) {
    {
      QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(Address), QStringLiteral("pinger"));
      while (!FStop) {
        const auto start = std::chrono::steady_clock::now();
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(XELTServiceName), QString::fromLatin1(automationbus::FactoryPath),
            QString::fromLatin1(automationbus::FactoryInterface), QStringLiteral("CreateObject"));
        call.setArguments({QStringLiteral("XELT.Environment")});
        // Far longer than the second the answer may take, so that a late one is measured, not lost.
        const QDBusMessage reply = connection.call(call, QDBus::Block, 60000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ++Calls;
        if (reply.type() != QDBusMessage::ReplyMessage) Failures.push_back(reply.errorMessage().toStdString());
        if (took > Longest) Longest = took;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
      }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pinger"));
  }
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// Advanced settings of the exporter, in the shared settings while the object lives.
class TStoredAdvancedSettings {
public:
  explicit TStoredAdvancedSettings(std::vector<std::pair<std::string, std::string>> Values)
      : FValues(std::move(Values)) {
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, true));
    for (const auto& [name, value] : FValues) reg.WriteString(name, value);
  }
  ~TStoredAdvancedSettings() {
    TRegistry reg;
    if (reg.OpenKey(TXELT_AdvancedConfig::RegistryKey, false))
      for (const auto& value : FValues) reg.DeleteValue(value.first);
  }

private:
  std::vector<std::pair<std::string, std::string>> FValues;
};

// Stores the settings of a web target in a profile, as the wizard stores them.
template <class TSettings>
void StoreWebProfile(const std::string& Profile, int32_t TargetID, const std::function<void(TSettings&)>& Fill) {
  InitXELTExporters();
  TExportConfiguration configuration;
  auto* settings = dynamic_cast<TSettings*>(configuration.Find(TargetID));
  ASSERT_NE(settings, nullptr) << TargetID;
  Fill(*settings);
  configuration.CurrentTarget = TargetID;
  configuration.Save(Profile, true);
}

// An Export whose web target waits for a server that takes the connection and never answers:
// all the while another client is answered within a second, and the run ends with the message
// of its step once the short idle time-out has ended the requests.
struct TSilentServerCase {
  const char* Name;
  const char* Profile;
  int32_t TargetID;
  std::function<void(const std::string& Url)> Store;
  std::vector<std::pair<std::string, std::string>> Settings;  // besides the idle time-out
  int32_t ErrorCode;
  const char* MessagePart;
  int Connections;  // the connections the server took, at least
};

TEST_F(XELTBusClientTest, OtherClientsAreAnsweredWhileAWebTargetWaitsForASilentServer) {
  const TSilentServerCase cases[] = {
      // The stored sign-in is checked before the run (it fails: the page shows, and its own sign-in
      // fails too); the wizard closes by itself.
      {"SugarCRM", "Silent SugarCRM", 48,
       [](const std::string& Url) {
         StoreWebProfile<TSugarCRMExportConfiguration>("Silent SugarCRM", 48, [&](TSugarCRMExportConfiguration& s) {
           s.URL->Value = Url;
           s.U->Value = "ann";
           s.P->Password = "secret";
           s.P->Remember = true;
         });
       },
       {}, ecExportCanceled, "Export canceled", 1},
      // The sign-in of the run itself.
      {"Salesforce", "Silent Salesforce", 29,
       [](const std::string&) {
         StoreWebProfile<TSalesForceEnterpriseExportConfiguration>(
             "Silent Salesforce", 29, [](TSalesForceEnterpriseExportConfiguration& s) {
               s.U->Value = "ann@example.com";
               s.P->Password = "secret";
               s.P->Remember = true;
             });
       },
       {{SalesforceLoginURLKey, "services/Soap/c/9.0"}}, ecExportError,
       "Nothing came from the server for 2 seconds", 1},
  };
  // Keeps the server up between the cases: it ends with its last object.
  auto keeper = Create("XELT.Environment");
  for (const TSilentServerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // It serves one connection at a time: the first one holds it, the others wait unanswered.
    testsupport::TRawHttpServer silent;
    silent.AddStep("", std::chrono::hours(1));
    silent.Start();
    const std::string url = silent.Url("/");
    c.Store(url);
    // An address setting names a path on the silent server.
    auto settings = c.Settings;
    for (auto& setting : settings) setting.second = url + setting.second;
    settings.emplace_back("Web.Request.IdleTimeoutSeconds", "2");
    TStoredAdvancedSettings stored(settings);

    auto exporter = Create();
    DispPut(exporter.Get(), "SourceName", c.Profile);
    DispCall(exporter.Get(), "Command", {"LoadFromXMLString", kDocument});
    DispPut(exporter.Get(), "ExportTargetID", c.TargetID);
    TPingingClient other(bus.Address());
    const auto start = std::chrono::steady_clock::now();
    DispCall(exporter.Get(), "Export");
    const auto took = std::chrono::steady_clock::now() - start;
    other.Stop();

    EXPECT_EQ(DispGet(exporter.Get(), "ErrorCode").AsInteger(), c.ErrorCode);
    EXPECT_NE(DispGet(exporter.Get(), "ErrorMessage").AsString().find(c.MessagePart), std::string::npos)
        << DispGet(exporter.Get(), "ErrorMessage").AsString();
    EXPECT_GE(silent.ConnectionCount(), c.Connections);
    std::cout << c.Name << ": " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms, "
              << other.Calls << " calls, the longest " << other.Longest.count() << " ms, "
              << silent.ConnectionCount() << " connections\n";
    // The run waited for its server for seconds, and the other client was answered throughout.
    EXPECT_GE(took, std::chrono::seconds(2));
    EXPECT_GE(other.Calls, 10);
    EXPECT_TRUE(other.Failures.empty()) << other.Failures.front();
    EXPECT_LT(other.Longest, std::chrono::milliseconds(1000));
  }
}

// A database target whose server takes the connection and never answers: the run's BeginExport
// waits on a worker while another client is answered within a second, and the connection's own
// time-out ends the run with the target's message.
// The ODBC set-up of the test, made before the server starts, so that the server reads its data
// sources.
class XELTBusClientOdbcTest : public XELTBusClientTest {
protected:
  testsupport::TOdbcTestEnvironment odbc;
};

TEST_F(XELTBusClientOdbcTest, OtherClientsAreAnsweredWhileADatabaseTargetWaitsForASilentServer) {
  if (testsupport::TOdbcTestEnvironment::DriverLibrary("psqlodbca.so").empty())
    GTEST_SKIP() << "no PostgreSQL ODBC driver (odbc-postgresql)";
  auto keeper = Create("XELT.Environment");
  odbc.AddSilentDataSource("OncSilent");
  // OnContact's provider reaches the data source named as the target's database.
  struct TProviderSetting {
    TProviderSetting() {
      TRegistry reg;
      EXPECT_TRUE(reg.OpenKey(oncontacttest::ProviderSettingKey, true));
      reg.WriteString("Kind", "Catalog DSN");
    }
    ~TProviderSetting() {
      TRegistry reg;
      reg.DeleteKey(oncontacttest::ProviderSettingKey);
    }
  } provider;
  StoreWebProfile<TOnContactExportConfiguration>("Silent OnContact", OnContactTargetID,
                                                 [](TOnContactExportConfiguration& s) {
                                                   s.Server->Value = "SQLSRV01";
                                                   s.DatabaseName->Value = "OncSilent";
                                                   s.U->Value = "ann";
                                                   s.P->Password = "secret";
                                                   s.P->Remember = true;
                                                 });
  auto exporter = Create();
  DispPut(exporter.Get(), "SourceName", "Silent OnContact");
  DispCall(exporter.Get(), "Command", {"LoadFromXMLString", kDocument});
  DispPut(exporter.Get(), "ExportTargetID", OnContactTargetID);
  TPingingClient other(bus.Address());
  const auto start = std::chrono::steady_clock::now();
  DispCall(exporter.Get(), "Export");
  const auto took = std::chrono::steady_clock::now() - start;
  other.Stop();

  const std::string message = DispGet(exporter.Get(), "ErrorMessage").AsString();
  EXPECT_EQ(DispGet(exporter.Get(), "ErrorCode").AsInteger(), ecExportError);
  const std::string begin = "An error occurred while attempting to connect to server SQLSRV01:\r\n";
  EXPECT_EQ(message.substr(0, begin.size()), begin);
  EXPECT_NE(message.find("timeout expired"), std::string::npos) << message;
  std::cout << "OnContact: " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms, "
            << other.Calls << " calls, the longest " << other.Longest.count() << " ms\n";
  // The login waited its time-out of 15 seconds, and the other client was answered throughout.
  EXPECT_GE(took, std::chrono::seconds(10));
  EXPECT_GE(other.Calls, 50);
  EXPECT_TRUE(other.Failures.empty()) << other.Failures.front();
  EXPECT_LT(other.Longest, std::chrono::milliseconds(1000));
}

}  // namespace
