#include "ui/QtMainThreadPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include "platform/mainthread.h"

namespace {

// The wake-up is a queued call of a slot by its name, so Qt makes and frees the call's event
// itself: a call made with a function object would have the posting thread build that object
// and the main thread run and free it, handed over inside Qt, where the thread sanitizer's
// build cannot see the hand-over. The queue it runs hands its calls over under its own lock.
class TMainThreadPump : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  Q_INVOKABLE void RunQueuedCalls() { mainthread::ProcessPending(); }
};

}  // namespace

void InstallQtMainThreadWakeUp() {
  // Made on the main thread for the application's life; the application owns it.
  auto* pump = new TMainThreadPump(qApp);
  mainthread::SetWakeUpHandler([pump] { QMetaObject::invokeMethod(pump, "RunQueuedCalls", Qt::QueuedConnection); });
}

void WaitForQtEventsAndCalls() {
  // Returns at once when events are pending, the wake-up of a queued call among them.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  mainthread::ProcessPending();
}

#include "QtMainThreadPump.moc"
