#pragma once
// The user's Cancel for the export tests of the web targets: pressed from a thread of its own
// as soon as the server holds a request it will never answer, so that a test can measure how
// long the export takes to end from the press. The export's continue check answers no once
// Pressed is true.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace webtest {

class TCancelOnSilence {
public:
  // WaitForSilence blocks until the server holds the request (true) or its own long deadline
  // has passed (false: Cancel is never pressed).
  explicit TCancelOnSilence(std::function<bool()> WaitForSilence)
      : thread_([this, wait = std::move(WaitForSilence)] {
          if (!wait()) return;
          pressedAt_ = std::chrono::steady_clock::now();
          pressed_.store(true, std::memory_order_release);
        }) {}
  ~TCancelOnSilence() { thread_.join(); }
  TCancelOnSilence(const TCancelOnSilence&) = delete;
  TCancelOnSilence& operator=(const TCancelOnSilence&) = delete;

  bool Pressed() const { return pressed_.load(std::memory_order_acquire); }
  // When it was pressed; only after Pressed answered true.
  std::chrono::steady_clock::time_point PressedAt() const { return pressedAt_; }

private:
  std::atomic<bool> pressed_{false};
  std::chrono::steady_clock::time_point pressedAt_;
  std::thread thread_;
};

// Asks Ready every 10 ms until it answers true or the deadline has passed; answers the last
// answer. For stand-ins that record requests but have no wait of their own.
inline bool WaitUntil(const std::function<bool()>& Ready,
                      std::chrono::steady_clock::duration Deadline = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + Deadline;
  while (!Ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace webtest
