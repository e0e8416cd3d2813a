/*
 * Helpers for tests that drive Qt's event loop from their own code. PumpEventsUntil spins the loop
 * while it checks a condition. WhenModalShows arms a timer before a call that opens a modal
 * dialog, which runs its own nested loop until the dialog closes. MessageBoxTextOf combines the
 * two to read and accept a message box. TMainThreadWatch measures the longest gap between its
 * timer's ticks, so a stalled main thread shows as a long gap.
 */
#include "testing/qt/qtTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

bool PumpEventsUntil(const std::function<bool()>& cond, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!cond()) {
    // One last check after the time runs out, so a condition that became true during the last
    // round still counts.
    if (clock.elapsed() >= timeoutMs) return cond();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Deletes objects queued by deleteLater, which processEvents alone does not do at this loop
    // level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

void WhenModalShows(std::function<void(QWidget*)> action, const char* className, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  // The 5 ms timer also fires inside the modal dialog's nested loop; the lambda owns action until
  // it runs.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action = std::move(action), className, timeoutMs]() {
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal && modal->isVisible() && (!className || modal->inherits(className));
    if (!shown && clock->elapsed() < timeoutMs) return;
    timer->stop();
    // Cleaned up before the action runs, so the action may itself arm another watch.
    timer->deleteLater();
    delete clock;
    if (shown)
      action(modal);
    else
      ADD_FAILURE() << "no modal dialog showed within " << timeoutMs << " ms";
  });
  timer->start();
}

QString MessageBoxTextOf(const std::function<void()>& Call, int timeoutMs) {
  QString text;
  WhenModalShows(
      [&text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
      },
      "QMessageBox", timeoutMs);
  // Armed before Call, because Call does not return while the box is open; text is filled in by
  // then.
  Call();
  return text;
}

TMainThreadWatch::TMainThreadWatch(int IntervalMs)
    : FTimer(std::make_unique<QTimer>()), FLast(std::chrono::steady_clock::now()) {
  FTimer->setInterval(IntervalMs);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    const auto now = std::chrono::steady_clock::now();
    // With a 10 ms interval, a 500 ms block of the main thread shows up as a Longest of about 500
    // ms.
    Longest = std::max(Longest, std::chrono::duration_cast<std::chrono::milliseconds>(now - FLast));
    FLast = now;
    ++Ticks;
    // Runs on each tick while a modal widget is active, with the tick count.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && OnModal) OnModal(modal, Ticks);
  });
  FTimer->start();
}

TMainThreadWatch::~TMainThreadWatch() = default;

void TMainThreadWatch::Stop() { FTimer->stop(); }

}  // namespace testsupport
