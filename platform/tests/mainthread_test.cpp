/*
 * Tests for the main-thread call queue. Other threads hand calls to the main thread with Send,
 * which blocks until the call has run and rethrows its exception, or with Post, which only queues
 * it; nothing runs until the main thread calls ProcessPending. A wake-up handler and
 * WaitForPending let an idle loop learn that work is queued. Window message numbers are registered
 * by name without regard to case, and hooks receive posted messages newest first, together with
 * the sender's user id.
 */
#include "platform/mainthread.h"

#include <gtest/gtest.h>

#include "platform/exception.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Test exception whose class name must survive being rethrown in the sending thread.
VELMORA_EXCEPTION(ETestFailure, Exception);

// Pumps until done is set or a few seconds have passed.
void PumpUntil(const std::atomic<bool>& done) {
  // The five-second deadline stops a test from hanging when the worker never sets done; the test's
  // own checks then fail instead.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    // Sent calls run only inside this pump, so a worker blocked in Send returns only once the main
    // thread reaches this line.
    mainthread::ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class MainThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mainthread::IsMainThread());
    // Runs anything left queued by earlier tests, so that counts such as the 4 returned in
    // PostedCallsRunInOrderOnPump start from an empty queue.
    mainthread::ProcessPending();
  }
  void TearDown() override {
    // Repeats because a pumped call can post another that waits for the next pump; it stops once a
    // pump runs nothing.
    while (mainthread::ProcessPending() > 0) {
    }
  }
};

}  // namespace

TEST_F(MainThreadTest, SentCallRunsOnTheMainThreadAndReturnsAfterIt) {
  std::atomic<bool> done{false};
  bool ranOnMain = false;
  int value = 0;
  std::thread worker([&] {
    EXPECT_FALSE(mainthread::IsMainThread());
    mainthread::Send([&] {
      ranOnMain = mainthread::IsMainThread();
      value = 42;
    });
    // Send returns only after the call has run.
    EXPECT_EQ(value, 42);
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

TEST_F(MainThreadTest, ExceptionOfASentCallIsRethrownInTheSender) {
  std::atomic<bool> done{false};
  std::string caught;
  std::string className;
  std::thread worker([&] {
    try {
      // Caught through the base Exception in the worker, yet ClassName still reports the derived
      // ETestFailure.
      mainthread::Send([] { throw ETestFailure("It went wrong"); });
    } catch (const Exception& e) {
      caught = e.Message;
      className = e.ClassName();
    }
    done = true;
  });
  PumpUntil(done);
  worker.join();
  EXPECT_EQ(caught, "It went wrong");
  EXPECT_EQ(className, "ETestFailure");
}

TEST_F(MainThreadTest, SendOnTheMainThreadRunsAtOnce) {
  int value = 0;
  mainthread::Send([&] { value = 7; });
  EXPECT_EQ(value, 7);
  // On the main thread Send runs the call inline, so nothing is left queued.
  EXPECT_EQ(mainthread::PendingCount(), 0);
  EXPECT_THROW(mainthread::Send([] { throw ETestFailure("now"); }), ETestFailure);
}

TEST_F(MainThreadTest, PostedCallsRunInOrderOnPump) {
  std::vector<int> order;
  std::thread worker([&] {
    // The worker's three posts and the main thread's one share a single queue and run in posting
    // order: 0, 1, 2, then 3.
    for (int i = 0; i < 3; ++i) mainthread::Post([&order, i] { order.push_back(i); });
  });
  worker.join();
  mainthread::Post([&] { order.push_back(3); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(mainthread::ProcessPending(), 4);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(MainThreadTest, PumpOnAnotherThreadRunsNothing) {
  bool ran = false;
  mainthread::Post([&] { ran = true; });
  int ranElsewhere = -1;
  // A pump on any thread other than the main one returns 0 and leaves the posted call queued.
  std::thread worker([&] { ranElsewhere = mainthread::ProcessPending(); });
  worker.join();
  EXPECT_EQ(ranElsewhere, 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(mainthread::ProcessPending(), 1);
  EXPECT_TRUE(ran);
}

TEST_F(MainThreadTest, CallPostedDuringAPumpWaitsForTheNext) {
  int runs = 0;
  mainthread::Post([&] {
    ++runs;
    // A pump runs only the calls queued when it began, so this inner post waits: each of the two
    // pumps returns 1.
    mainthread::Post([&] { ++runs; });
  });
  EXPECT_EQ(mainthread::ProcessPending(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(mainthread::ProcessPending(), 1);
  EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadTest, ExceptionOfAPostedCallLeavesTheRestQueued) {
  std::vector<int> order;
  mainthread::Post([&] { order.push_back(1); });
  mainthread::Post([] { throw ETestFailure("posted"); });
  mainthread::Post([&] { order.push_back(3); });
  // The throw ends the pump after call 1; call 3 stays queued and runs on the next pump.
  EXPECT_THROW(mainthread::ProcessPending(), ETestFailure);
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_EQ(mainthread::ProcessPending(), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(MainThreadTest, WakeUpHandlerHearsOfEveryPost) {
  std::atomic<int> wakes{0};
  mainthread::SetWakeUpHandler([&] { ++wakes; });
  std::thread worker([] { mainthread::Post([] {}); });
  worker.join();
  mainthread::Post([] {});
  // With the handler cleared, the third post calls nothing, so wakes counts only the worker's post
  // and the first main-thread post: 2.
  mainthread::SetWakeUpHandler(nullptr);
  mainthread::Post([] {});
  EXPECT_EQ(wakes, 2);
}

TEST_F(MainThreadTest, WaitForPendingWakesWhenACallIsQueued) {
  EXPECT_FALSE(mainthread::WaitForPending(20)) << "nothing queued: the wait runs out";
  bool ranElsewhere = true;
  std::thread([&] { ranElsewhere = mainthread::WaitForPending(1000); }).join();
  EXPECT_FALSE(ranElsewhere) << "only the main thread waits";

  // A call sent from another thread wakes the waiting main thread at once, not at the end of
  // its wait: the thread's one call runs long before the 30 s are over.
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([] { mainthread::Send([] {}); });
  // The worker blocks in Send, so its call must be pumped before the join below, or the join would
  // never return.
  const bool woken = mainthread::WaitForPending(30000);
  EXPECT_EQ(mainthread::ProcessPending(), 1);
  worker.join();
  EXPECT_TRUE(woken);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  mainthread::Post([] {});
  EXPECT_TRUE(mainthread::WaitForPending(0)) << "a queued call answers at once";
}

TEST(RegisteredMessages, SameNameSameNumber) {
  unsigned release = mainthread::RegisterWindowMessage("PellixRelease");
  // Registered numbers fall in 0xC000 to 0xFFFF; the same name in any case gives the same number,
  // and an empty name gives 0.
  EXPECT_GE(release, 0xC000u);
  EXPECT_LE(release, 0xFFFFu);
  EXPECT_EQ(mainthread::RegisterWindowMessage("PellixRelease"), release);
  EXPECT_EQ(mainthread::RegisterWindowMessage("PELLIXRELEASE"), release);
  unsigned other = mainthread::RegisterWindowMessage("VelmoraTestOther");
  EXPECT_NE(other, release);
  EXPECT_NE(other, 0u);
  EXPECT_EQ(mainthread::RegisterWindowMessage(""), 0u);
}

TEST(RegisteredMessages, LookingANameUpRegistersNothing) {
  const unsigned release = mainthread::RegisterWindowMessage("PellixRelease");
  // A look-up also ignores case, but an unknown name yields 0 instead of a new number.
  EXPECT_EQ(mainthread::RegisteredWindowMessage("pellixrelease"), release);
  EXPECT_EQ(mainthread::RegisteredWindowMessage("VelmoraNeverRegistered"), 0u);
  EXPECT_EQ(mainthread::RegisteredWindowMessage(""), 0u);
  // Still unknown after the look-up: it took no number.
  EXPECT_EQ(mainthread::RegisteredWindowMessage("VelmoraNeverRegistered"), 0u);
}

TEST_F(MainThreadTest, PostedMessageReachesTheHooksNewestFirstUntilHandled) {
  unsigned release = mainthread::RegisterWindowMessage("PellixRelease");
  std::vector<std::string> seen;
  int older = mainthread::HookMainWindow([&](unsigned msg, std::uintptr_t, std::intptr_t) {
    seen.push_back("older:" + std::to_string(msg));
    return false;
  });
  int newer = mainthread::HookMainWindow([&](unsigned msg, std::uintptr_t w, std::intptr_t l) {
    seen.push_back("newer:" + std::to_string(msg));
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(l, -6);
    return msg == release;
  });
  std::thread worker([&] {
    mainthread::PostMainWindowMessage(release, 5, -6);
    mainthread::PostMainWindowMessage(release + 1, 5, -6);
  });
  worker.join();
  EXPECT_TRUE(seen.empty());
  mainthread::ProcessPending();
  std::string r = std::to_string(release), o = std::to_string(release + 1);
  // release is handled by the newer hook, which returns true, so the older hook never sees it;
  // release + 1 is refused by the newer hook and passed on to the older one.
  EXPECT_EQ(seen, (std::vector<std::string>{"newer:" + r, "newer:" + o, "older:" + o}));

  mainthread::UnhookMainWindow(newer);
  seen.clear();
  // Dispatch runs the hooks at once and returns whether one handled the message; only the older
  // hook is left, and it returns false.
  EXPECT_FALSE(mainthread::DispatchMainWindowMessage(release));
  EXPECT_EQ(seen, std::vector<std::string>{"older:" + r});
  mainthread::UnhookMainWindow(older);
  seen.clear();
  EXPECT_FALSE(mainthread::DispatchMainWindowMessage(release));
  EXPECT_TRUE(seen.empty());
}

TEST_F(MainThreadTest, HooksSeeTheSenderOfEachMessage) {
  unsigned msg = mainthread::RegisterWindowMessage("VelmoraTestSender");
  const uid_t own = geteuid();
  std::vector<uid_t> senders;
  int id = mainthread::HookMainWindow([&](unsigned m, std::uintptr_t, std::intptr_t) {
    if (m != msg) return false;
    senders.push_back(mainthread::MainWindowMessageSender());
    return true;
  });
  mainthread::PostMainWindowMessage(msg);
  // own + 1 is simply a user id that differs from geteuid(), so each message's reported sender can
  // be told apart.
  mainthread::PostMainWindowMessageFrom(own + 1, msg);
  mainthread::ProcessPending();
  EXPECT_TRUE(mainthread::DispatchMainWindowMessageFrom(own + 2, msg));
  EXPECT_EQ(senders, (std::vector<uid_t>{own, own + 1, own + 2}));
  // Outside a dispatch the process itself is the sender.
  EXPECT_EQ(mainthread::MainWindowMessageSender(), own);
  mainthread::UnhookMainWindow(id);
}
