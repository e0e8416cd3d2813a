// The running copy's instance object, called by a client on a private session bus.
#include "capture/app/program/LumivoxInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>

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
  static QDBusMessage SendMessageCall(const QString& Name) {
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(LumivoxServiceName), QLatin1String(LumivoxInstancePath),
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

}  // namespace
