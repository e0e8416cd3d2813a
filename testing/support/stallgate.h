#pragma once
// A server that never answers, for the tests of Cancel: a stand-in's handler calls Hold, which
// counts the request as arrived and keeps it until Open (the stand-in opens the gate before it
// stops its server). TCancelPress plays the user: once the moment has come (the gate holds a
// request, say) it presses Cancel, which the exporter's continue handler reads, and remembers
// when, so that the test can measure how long the run took to end after the click.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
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

// A person pressing Cancel during an export, from a thread of its own.
class TCancelPress {
public:
  using Clock = std::chrono::steady_clock;

  // Presses once Ready answers true. Ready is asked every 10 ms (a Ready that blocks until its
  // own deadline is simply asked again) until Join calls the press off or a minute has passed.
  explicit TCancelPress(std::function<bool()> Ready) : TCancelPress(std::move(Ready), nullptr) {}
  // Presses once Gate holds a request; Join opens the gate.
  explicit TCancelPress(TStallGate& Gate)
      : TCancelPress([&Gate] { return Gate.WaitHeld(1, std::chrono::seconds(60)); }, &Gate) {}
  ~TCancelPress() { Join(); }
  TCancelPress(const TCancelPress&) = delete;
  TCancelPress& operator=(const TCancelPress&) = delete;

  // What the export's continue handler answers.
  bool GoOn() const { return !Pressed(); }
  bool Pressed() const { return pressed_.load(std::memory_order_acquire); }
  // When it was pressed; only after Pressed answered true.
  Clock::time_point PressedAt() const { return pressedAt_; }
  // From the press until End (taken when the export returned).
  Clock::duration SincePress(Clock::time_point End) const { return End - pressedAt_; }

  // Call when the run has ended: stops waiting (a run that ended before the moment came leaves
  // the user nothing to wait for), opens the gate, if any, and waits for the user's thread.
  void Join() {
    stop_ = true;
    if (gate_) gate_->Open();
    if (user_.joinable()) user_.join();
  }

  // Call when the run has ended, at End, with the message Error: Cancel was pressed, and the run
  // ended as cancelled within two seconds of it.
  void ExpectCancelledSoon(const std::string& Error, Clock::time_point End) {
    Join();
    ASSERT_TRUE(Pressed()) << Error;
    EXPECT_EQ(Error, "Export canceled");
    EXPECT_LT(SincePress(End), std::chrono::seconds(2));
  }

private:
  TCancelPress(std::function<bool()> Ready, TStallGate* Gate) : gate_(Gate) {
    user_ = std::thread([this, Ready = std::move(Ready)] {
      const auto deadline = Clock::now() + std::chrono::minutes(1);
      while (!stop_ && !Ready()) {
        if (Clock::now() > deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (stop_) return;
      pressedAt_ = Clock::now();
      pressed_.store(true, std::memory_order_release);
    });
  }

  TStallGate* gate_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pressed_{false};
  Clock::time_point pressedAt_{};
  std::thread user_;
};

}  // namespace testsupport
