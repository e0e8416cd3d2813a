#include "ui/QtMainThreadPump.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/mainthread.h"

namespace {

// A call sent from another thread wakes the main thread blocked in the event loop: the wait
// returns with the call run, long before the guard timer of 30 s would end it.
TEST(QtMainThreadPump, AQueuedCallWakesTheBlockedEventLoop) {
  InstallQtMainThreadWakeUp();
  bool timedOut = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { timedOut = true; });
  guard.start(30000);
  std::atomic<int> sent{0};
  bool ranOnMain = false;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) mainthread::Send([&] { ranOnMain = mainthread::IsMainThread(); });
    sent = 100;
    mainthread::Post([] {});
  });
  while (sent < 100 && !timedOut) WaitForQtEventsAndCalls();
  worker.join();
  mainthread::SetWakeUpHandler(nullptr);
  mainthread::ProcessPending();
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(ranOnMain);
}

}  // namespace
