#include "capture/app/export/AvenorBusClient.h"

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include <atomic>
#include <cstdlib>

#include "capture/app/zanAvenorClient.h"
#include "platform/dbus/AutomationBus.h"
#include "platform/mainthread.h"

namespace {

// One verb thread's connection; it leaves the bus when the thread ends.
class TBusApartment : public IAvenorApartment {
public:
  explicit TBusApartment(const std::string& Address) : FBus(Address) {}
  TInterfaceRef<IDispatch> CreateObject(const TGUID& ClassID) override { return FBus.CreateObject(ClassID); }

private:
  TAutomationBus FBus;
};

}  // namespace

void InstallAvenorBusClient(const std::string& Address) {
  SetAvenorApartmentFactory([Address]() -> std::unique_ptr<IAvenorApartment> {
    std::string address = Address;
    if (address.empty())
      if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS")) address = session;
    if (address.empty()) throw EAutomationBusError("The session bus cannot be reached");
    return std::make_unique<TBusApartment>(address);
  });
}

// ---- TAvenorRegistryWatcher --------------------------------------------------------------------

class TAvenorSignalReceiver : public QObject {
  Q_OBJECT
public Q_SLOTS:
  void RegistryUpdated() {
    mainthread::PostMainWindowMessage(mainthread::RegisterWindowMessage(AvenorRegistryUpdatedMessage));
  }
};

struct TAvenorRegistryWatcher::TImpl {
  QDBusConnection Connection{QString()};
  QString PrivateName;
  TAvenorSignalReceiver Receiver;
  bool Subscribed = false;
};

TAvenorRegistryWatcher::TAvenorRegistryWatcher(const std::string& Address) : FImpl(std::make_unique<TImpl>()) {
  if (Address.empty()) {
    FImpl->Connection = QDBusConnection::sessionBus();
  } else {
    static std::atomic<int> serial{0};
    FImpl->PrivateName = QStringLiteral("velmora-avenor-watch-%1").arg(++serial);
    FImpl->Connection = QDBusConnection::connectToBus(QString::fromStdString(Address), FImpl->PrivateName);
  }
  if (FImpl->Connection.isConnected())
    FImpl->Subscribed = FImpl->Connection.connect(QString(), QString(), QString(), QLatin1String(AvenorSignalMember),
                                                  &FImpl->Receiver, SLOT(RegistryUpdated()));
}

TAvenorRegistryWatcher::~TAvenorRegistryWatcher() {
  if (FImpl->Subscribed)
    FImpl->Connection.disconnect(QString(), QString(), QString(), QLatin1String(AvenorSignalMember), &FImpl->Receiver,
                                 SLOT(RegistryUpdated()));
  if (!FImpl->PrivateName.isEmpty()) {
    FImpl->Connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(FImpl->PrivateName);
  }
}

bool TAvenorRegistryWatcher::Connected() const { return FImpl->Subscribed; }

#include "AvenorBusClient.moc"
