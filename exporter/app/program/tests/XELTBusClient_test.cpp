// The export conversation through the C++ client of the automation bus, with the test variant of
// the exporter as the server on a private bus.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QtWidgets/QApplication>

#include "exporter/app/XELTProgram.h"
#include "exporter/core/CLS_ContactExport1.h"
#include "platform/automation/guid.h"
#include "platform/dbus/AutomationBus.h"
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
  TInterfaceRef<IDispatch> Create() {
    for (int i = 0; i < 100; ++i) {
      try {
        return client->CreateObject(XELTServiceName, "XELT.ContactExport1");
      } catch (const EAutomationBusError&) {
        usleep(50000);
      }
    }
    return client->CreateObject(XELTServiceName, "XELT.ContactExport1");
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

}  // namespace
