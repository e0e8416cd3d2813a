#include "ui/QtMainThreadPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include "platform/mainthread.h"

void InstallQtMainThreadWakeUp() {
  mainthread::SetWakeUpHandler([] {
    QMetaObject::invokeMethod(qApp, [] { mainthread::ProcessPending(); }, Qt::QueuedConnection);
  });
}

void WaitForQtEventsAndCalls() {
  // Returns at once when events are pending, the wake-up of a queued call among them.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  mainthread::ProcessPending();
}
