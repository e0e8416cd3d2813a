#pragma once
// A person pressing Cancel during an export: a thread of its own waits until the moment has
// come (the stalled request reached the server, say; asked every 10 ms, for at most a minute),
// then presses it and keeps the time. The export's continue query asks GoOn.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace webtest {

class TCancelPress {
public:
  explicit TCancelPress(std::function<bool()> Ready)
      : thread_([this, Ready = std::move(Ready)] {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
          while (!stop_ && !Ready()) {
            if (std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          if (stop_) return;
          pressedAt_ = std::chrono::steady_clock::now();
          pressed_ = true;
        }) {}
  ~TCancelPress() { Join(); }
  TCancelPress(const TCancelPress&) = delete;
  TCancelPress& operator=(const TCancelPress&) = delete;

  bool GoOn() const { return !pressed_; }
  // Stops waiting (the export ended first) and joins the thread.
  void Join() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Pressed() const { return pressed_; }
  // From the press until End (taken when the export returned); ask after Join.
  std::chrono::steady_clock::duration SincePress(std::chrono::steady_clock::time_point End) const {
    return End - pressedAt_;
  }

private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> pressed_{false};
  std::chrono::steady_clock::time_point pressedAt_;
  std::thread thread_;
};

}  // namespace webtest
