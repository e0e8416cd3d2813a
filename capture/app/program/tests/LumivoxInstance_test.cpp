// The running copy's instance object, called by a client on a private session bus.
#include "capture/app/program/LumivoxInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>

#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/privatebus.h"
#include "testing/support/missingpackage.h"

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "lumivox_instance_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

class LumivoxInstanceTest : public testing::Test {
protected:
  void SetUp() override {
    if (Bus.Address().empty())
      VELMORA_SKIP_WITHOUT_PACKAGE("dbus-daemon", "the program is tried on a private session bus");
    App();
    mainthread::InitMainThread();
    Instance = std::make_unique<TLumivoxInstance>();
    ASSERT_TRUE(Instance->BusConnected());
    ASSERT_FALSE(Instance->CheckPreviousInstance(false));
    Client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(Bus.Address()), QStringLiteral("instance-client")));
    ASSERT_TRUE(Client->isConnected());
  }
  void TearDown() override {
    Client.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("instance-client"));
    Instance.reset();
  }
  static QDBusMessage SendMessageCall(const QString& Name, const QString& Service = QLatin1String(LumivoxServiceName)) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QLatin1String(LumivoxInstancePath),
                                                       QLatin1String(LumivoxInstanceInterface), QStringLiteral("SendMessage"));
    call << Name << QVariant::fromValue(static_cast<qulonglong>(1)) << QVariant::fromValue(static_cast<qlonglong>(0));
    return call;
  }
  // SendMessage's answer; the server runs on this thread, so the call waits in an event loop.
  QDBusMessage SendMessage(const QString& Name) { return Client->call(SendMessageCall(Name), QDBus::BlockWithGui, 30000); }
  // The answers of many calls sent at once, the event loop running until the last has come.
  std::vector<QDBusPendingCall> SendMessages(int First, int Count) {
    std::vector<QDBusPendingCall> calls;
    for (int i = First; i < First + Count; ++i)
      calls.push_back(Client->asyncCall(SendMessageCall(QStringLiteral("VelmoraForeign%1").arg(i)), 30000));
    QDeadlineTimer deadline(30000);
    while (!std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall& c) { return c.isFinished(); }) &&
           !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return calls;
  }

  TPrivateBus Bus;
  // The instance takes the session bus, which is this test's own.
  ostest::ScopedEnv SessionBus{"DBUS_SESSION_BUS_ADDRESS", Bus.Address()};
  std::unique_ptr<TLumivoxInstance> Instance;
  std::unique_ptr<QDBusConnection> Client;
};

// Names the program never registered reach no hook and take no number: a client that sends
// any number of them leaves the table as it was.
TEST_F(LumivoxInstanceTest, SendMessageTakesOnlyNamesTheProgramRegistered) {
  int handled = 0;
  const unsigned sysCommand = LumivoxSysCommandMessage();
  const int hook = mainthread::HookMainWindow([&](unsigned Message, std::uintptr_t, std::intptr_t) {
    if (Message != sysCommand) return false;
    ++handled;
    return true;
  });
  for (const QDBusPendingCall& call : SendMessages(0, 500)) {
    const QDBusMessage reply = call.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_FALSE(reply.arguments().value(0).toBool());
  }
  // None of them took a number, so no number of them fills the table.
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(mainthread::RegisteredWindowMessage("VelmoraForeign" + std::to_string(i)), 0u) << i;
  // The program can still register a name of its own, and its own message still arrives.
  EXPECT_NE(mainthread::RegisterWindowMessage("VelmoraInstanceTestOwn"), 0u);
  const QDBusMessage own = SendMessage(QStringLiteral("lumivoxsyscommand"));
  ASSERT_EQ(own.type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(own.arguments().value(0).toBool());
  EXPECT_EQ(handled, 1);
  mainthread::UnhookMainWindow(hook);
}

// A suite of its own runs in a process of its own: a process connects to its session bus once,
// and each fixture starts a private bus of its own.
class LumivoxInstanceServingTest : public LumivoxInstanceTest {};

// An instance let go stops serving its object at once, and so does its automation server; a new
// instance on the same connection serves both again. The refusals are the bus library's own.
TEST_F(LumivoxInstanceServingTest, AnInstanceLetGoIsNoLongerServedAndANewOneServesAgain) {
  const QString owner = QString::fromStdString(Instance->Bus()->UniqueName());
  ASSERT_FALSE(owner.isEmpty());
  // The answer of a call, the event loop running meanwhile (the server, while there is one,
  // runs on this thread).
  auto answer = [&](const QDBusMessage& Call) {
    QDBusPendingCall pending = Client->asyncCall(Call, 30000);
    QDeadlineTimer deadline(60000);
    while (!pending.isFinished() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return pending.reply();
  };
  auto instanceCall = [&] { return answer(SendMessageCall(QStringLiteral("VelmoraNoSuchName"), owner)); };
  auto factoryCall = [&] {
    QDBusMessage call = QDBusMessage::createMethodCall(owner, QLatin1String(automationbus::FactoryPath),
                                                       QLatin1String(automationbus::FactoryInterface),
                                                       QStringLiteral("CreateObject"));
    call << QStringLiteral("No.SuchClass");
    return answer(call);
  };
  const QString unknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
  const QString refusedByTheServer = QString::fromLatin1(automationbus::ErrorName);

  QDBusMessage reply = instanceCall();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_FALSE(reply.arguments().value(0).toBool());
  EXPECT_TRUE(factoryCall().errorName().startsWith(refusedByTheServer)) << factoryCall().errorName().toStdString();

  Instance.reset();
  EXPECT_EQ(instanceCall().errorName(), unknownObject);
  EXPECT_EQ(factoryCall().errorName(), unknownObject);

  Instance = std::make_unique<TLumivoxInstance>();
  ASSERT_FALSE(Instance->CheckPreviousInstance(false));
  ASSERT_EQ(QString::fromStdString(Instance->Bus()->UniqueName()), owner);
  reply = instanceCall();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_FALSE(reply.arguments().value(0).toBool());
  EXPECT_TRUE(factoryCall().errorName().startsWith(refusedByTheServer)) << factoryCall().errorName().toStdString();
}

// The exporter the bus starts for an export: a stand-in registered for activation under a name
// of its own writes down the DISPLAY it was started with, one line a start. The bus was started
// while another display was the caller's, as happens when the session's bus outlives a login
// or serves a second display.
TEST(LumivoxActivatedPrograms, AProgramTheBusStartsGetsTheDisplayOfTheCapture) {
  App();
  ostest::TempDir dir;
  const std::string shown = dir.path() + "/displays.txt";
  const std::string services = dir.path() + "/data/dbus-1/services";
  std::filesystem::create_directories(services);
  const char* name = "com.velmora.Test.DisplayProbe";
  ostest::WriteFile(services + "/" + name + ".service", std::string("[D-BUS Service]\nName=") + name + "\nExec=" +
                                                          ACTIVATION_PROBE_PROGRAM + " " + shown + " " + name + "\n");

  ostest::ScopedEnv dataHome{"XDG_DATA_HOME", (dir.path() + "/data").c_str()};
  std::optional<ostest::ScopedEnv> display;
  display.emplace("DISPLAY", ":31");
  TPrivateBus bus;
  if (bus.Address().empty()) VELMORA_SKIP_WITHOUT_PACKAGE("dbus-daemon", "programs are started by a private session bus");
  ostest::ScopedEnv sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.Address()};
  // Started by the bus, which answers once the stand-in has taken its name.
  auto startProbe = [&](size_t Starts) {
    // The stand-in of the start before has gone, name and all.
    QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    QDeadlineTimer gone(30000);
    while (daemon->isServiceRegistered(QString::fromLatin1(name)).value() && !gone.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    daemon->startService(QString::fromLatin1(name));
    std::vector<std::string> lines;
    QDeadlineTimer deadline(30000);
    do {
      lines.clear();
      std::istringstream in(ostest::ReadFile(shown));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= Starts) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (!deadline.hasExpired());
    return lines;
  };
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  EXPECT_EQ(startProbe(1), std::vector<std::string>({":31"}));

  // The capture program runs on another display and starts.
  display.reset();
  display.emplace("DISPLAY", ":42");
  EXPECT_TRUE(ShareDisplayWithActivatedPrograms());
  EXPECT_EQ(startProbe(2), std::vector<std::string>({":31", ":42"}));
  display.reset();
}

}  // namespace
