#pragma once
// A server that never answers, for the tests of Cancel: a stand-in's handler calls Hold, which
// counts the request as arrived and keeps it until Open (the stand-in opens the gate before it
// stops its server). TCancelWhenHeld plays the user: once the gate holds a request it sets the
// cancel flag the exporter's continue handler reads, and remembers when, so that the test can
// measure how long the run took to end after the click.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class TStallGate {
public:
  ~TStallGate() { Open(); }

  // On the server's thread: the request has arrived and gets no answer until Open (or the limit).
  void Hold(std::chrono::seconds Limit = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> g(lock_);
    ++held_;
    changed_.notify_all();
    changed_.wait_for(g, Limit, [this] { return open_; });
  }
  // Whether Count requests have arrived at the gate before the deadline.
  bool WaitHeld(int Count, std::chrono::milliseconds Deadline) {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, Deadline, [&] { return held_ >= Count || open_; }) && held_ >= Count;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> g(lock_);
      open_ = true;
    }
    changed_.notify_all();
  }

private:
  std::mutex lock_;
  std::condition_variable changed_;
  int held_ = 0;
  bool open_ = false;
};

class TCancelWhenHeld {
public:
  using Clock = std::chrono::steady_clock;

  TCancelWhenHeld(TStallGate& Gate, std::atomic<bool>& Pressed) : gate_(Gate), pressed_(Pressed) {
    user_ = std::thread([this] {
      if (!gate_.WaitHeld(1, std::chrono::seconds(60))) return;
      pressedAt_ = Clock::now();
      pressed_ = true;
    });
  }
  ~TCancelWhenHeld() { Join(); }

  // Call when the run has ended: opens the gate (a run that ended before its request was held
  // leaves the user nothing to wait for) and waits for the user's thread. Then whether Cancel
  // was pressed, and how long before End.
  void Join() {
    gate_.Open();
    if (user_.joinable()) user_.join();
  }
  bool Pressed() const { return pressed_; }
  Clock::duration SincePress(Clock::time_point End) const { return End - pressedAt_; }

  // Call when the run has ended, at End, with the message Error: Cancel was pressed, and the run
  // ended as cancelled within two seconds of it.
  void ExpectCancelledSoon(const std::string& Error, Clock::time_point End) {
    Join();
    ASSERT_TRUE(Pressed()) << Error;
    EXPECT_EQ(Error, "Export canceled");
    EXPECT_LT(SincePress(End), std::chrono::seconds(2));
  }

private:
  TStallGate& gate_;
  std::atomic<bool>& pressed_;
  Clock::time_point pressedAt_{};
  std::thread user_;
};

}  // namespace testsupport
