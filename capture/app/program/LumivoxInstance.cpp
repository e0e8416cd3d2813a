#include "capture/app/program/LumivoxInstance.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <unistd.h>

#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"
#include "platform/sysobjects.h"

unsigned LumivoxSysCommandMessage() {
  static const unsigned number = mainthread::RegisterWindowMessage("LumivoxSysCommand");
  return number;
}

bool CreateLumivoxMarker() {
  // Never released: it marks the process for its whole life.
  static std::unique_ptr<sysobjects::TNamedMutex> marker;
  bool existed = false;
  if (!marker) marker = sysobjects::TNamedMutex::Create(LumivoxMutexName, &existed);
  return existed;
}

namespace {

// The sender's user id as the bus daemon knows it; -1 cast when it cannot tell, which no
// hook takes for its own user.
uid_t SenderUid(const QDBusMessage& Message, const QDBusConnection& Connection) {
  QDBusConnectionInterface* bus = Connection.interface();
  if (!bus) return static_cast<uid_t>(-1);
  auto reply = bus->serviceUid(Message.service());
  return reply.isValid() ? static_cast<uid_t>(reply.value()) : static_cast<uid_t>(-1);
}

}  // namespace

// The instance object: PostMessage(u message, t wParam, x lParam) queues a main-window
// message; SendMessage(s name, t wParam, x lParam) -> b hands the registered message of that
// name to the hooks at once and answers whether one handled it (false for a name the program
// has not registered).
struct TLumivoxInstance::TImpl : QDBusVirtualObject {
  TLumivoxInstance* Owner = nullptr;

  bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override {
    if (Message.interface() != QLatin1String(LumivoxInstanceInterface)) return false;
    const QList<QVariant> args = Message.arguments();
    const uid_t uid = SenderUid(Message, Connection);
    if (Message.member() == QLatin1String("PostMessage") && args.size() == 3) {
      const unsigned msg = args[0].toUInt();
      const auto w = static_cast<std::uintptr_t>(args[1].toULongLong());
      const auto l = static_cast<std::intptr_t>(args[2].toLongLong());
      mainthread::PostMainWindowMessageFrom(uid, msg, w, l);
      Connection.send(Message.createReply());
      return true;
    }
    if (Message.member() == QLatin1String("SendMessage") && args.size() == 3) {
      // Only a name this program registered reaches its hooks; any other is handled by none,
      // and registering it would let a client fill the table for good.
      const std::string name = args[0].toString().toStdString();
      const unsigned msg = mainthread::RegisteredWindowMessage(name);
      bool handled = false;
      if (msg != 0)
        handled = mainthread::DispatchMainWindowMessageFrom(uid, msg, static_cast<std::uintptr_t>(args[1].toULongLong()),
                                                            static_cast<std::intptr_t>(args[2].toLongLong()));
      Connection.send(Message.createReply(QVariant(handled)));
      return true;
    }
    Connection.send(Message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
    return true;
  }

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"com.velmora.Lumivox.Instance\">"
        "<method name=\"PostMessage\"><arg type=\"u\" direction=\"in\"/><arg type=\"t\" direction=\"in\"/>"
        "<arg type=\"x\" direction=\"in\"/></method>"
        "<method name=\"SendMessage\"><arg type=\"s\" direction=\"in\"/><arg type=\"t\" direction=\"in\"/>"
        "<arg type=\"x\" direction=\"in\"/><arg type=\"b\" direction=\"out\"/></method>"
        "</interface>");
  }
};

TLumivoxInstance::TLumivoxInstance() {
  FBus = std::make_unique<TAutomationBus>();
  if (!FBus->Connected()) {
    FBusError = QDBusConnection::sessionBus().lastError().message().toStdString();
    if (FBusError.empty()) FBusError = "The session bus cannot be reached";
    FBus.reset();
  }
}

TLumivoxInstance::~TLumivoxInstance() { ReleaseInstanceMapping(); }

bool TLumivoxInstance::BusConnected() const { return FBus != nullptr; }

bool TLumivoxInstance::CheckPreviousInstance(bool MarkerExisted) {
  if (!FBus) return MarkerExisted;
  if (FBus->RequestName(LumivoxServiceName)) {
    FOwner = true;
    FImpl = std::make_unique<TImpl>();
    FImpl->Owner = this;
    QDBusConnection::sessionBus().registerVirtualObject(QLatin1String(LumivoxInstancePath), FImpl.get());
    return false;
  }
  // Another copy owns the name: wake it. It may be ending at this moment; this copy ends anyway.
  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(LumivoxServiceName),
                                                     QLatin1String(LumivoxInstancePath),
                                                     QLatin1String(LumivoxInstanceInterface), QStringLiteral("PostMessage"));
  call << QVariant::fromValue(static_cast<uint>(WM_LV_ACTIVATE)) << QVariant::fromValue(static_cast<qulonglong>(ActivateWParam))
       << QVariant::fromValue(static_cast<qlonglong>(ActivateLParam));
  QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  return true;
}

void TLumivoxInstance::PublishMainWindowHandle() { FReady = true; }

void TLumivoxInstance::ReleaseInstanceMapping() {
  if (!FOwner) return;
  FOwner = false;
  // QtDBus unregisters the instance object as it is destroyed, on the connection's own thread
  // (the automation bus stops serving the same way, AutomationBus.cpp says why).
  FImpl.reset();
  if (FBus) FBus->ReleaseName(LumivoxServiceName);
}

void SendShutdownRequest() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return;
  auto owner = bus.interface()->isServiceRegistered(QLatin1String(LumivoxServiceName));
  if (!owner.isValid() || !owner.value()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(LumivoxServiceName),
                                                     QLatin1String(LumivoxInstancePath),
                                                     QLatin1String(LumivoxInstanceInterface), QStringLiteral("SendMessage"));
  call << QStringLiteral("LumivoxSysCommand") << QVariant::fromValue(static_cast<qulonglong>(1))
       << QVariant::fromValue(static_cast<qlonglong>(0));
  bus.call(call, QDBus::Block, 10000);
}

bool ShareDisplayWithActivatedPrograms() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QMap<QString, QString> environment;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty()) environment.insert(QString::fromLatin1(name), QString::fromLocal8Bit(value));
  }
  if (environment.isEmpty()) return true;
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("UpdateActivationEnvironment"));
  // Marshalled here (a{ss}) rather than kept as a map value: the call's arguments may be let go
  // on QtDBus's own thread, and a map this program instantiates would then be freed there by
  // code of ours that cannot know how QtDBus handed it over.
  QDBusArgument map;
  map << environment;
  call << QVariant::fromValue(map);
  return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void TComLastReleaseHandler::LastRelease(bool& Shutdown) { Shutdown = false; }

void TComLastReleaseHandler::Install(TAutomationBus* Bus) {
  if (!Bus) return;
  // The bus keeps serving its classes after the last release; only the decision is ours.
  Bus->SetOnLastRelease([this] {
    bool shutdown = true;
    LastRelease(shutdown);
  });
}
