#include "exporter/core/XELTTargetClock.h"

#include <mutex>
#include <thread>
#include <utility>

namespace {

std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

TTargetClock& Clock() {
  static TTargetClock clock;
  return clock;
}

}  // namespace

void SetTargetClock(TTargetClock Value) {
  std::lock_guard<std::mutex> guard(ClockLock());
  Clock() = std::move(Value);
}

std::chrono::system_clock::time_point TargetNow() {
  std::function<std::chrono::system_clock::time_point()> now;
  {
    std::lock_guard<std::mutex> guard(ClockLock());
    now = Clock().Now;
  }
  return now ? now() : std::chrono::system_clock::now();
}

void TargetPause(std::chrono::milliseconds Duration) {
  if (Duration.count() <= 0) return;
  std::function<void(std::chrono::milliseconds)> pause;
  {
    std::lock_guard<std::mutex> guard(ClockLock());
    pause = Clock().Pause;
  }
  if (pause) pause(Duration);
  else std::this_thread::sleep_for(Duration);
}
