#pragma once
// The probe of a desktop test's program on the session bus: the object the test's user asks
// what the program's windows show, served as /Probe under the program's own service name.

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>

namespace desktopprobe {

// Once the program's loop runs, so that the bus connection has its thread: the probe Make
// returns, owned by the application, has its slots served as /Probe of Service.
inline void ServeOnceRunning(QObject* (*Make)(), const char* Service) {
  QTimer::singleShot(0, qApp, [Make, Service] {
    QObject* probe = Make();
    probe->setParent(qApp);
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject("/Probe", probe, QDBusConnection::ExportAllSlots);
    bus.registerService(Service);
  });
}

}  // namespace desktopprobe
