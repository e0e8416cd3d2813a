/*
 * Holds the one process-wide TTargetClock behind a mutex and routes time reads and pauses through
 * it. When a function is unset, the system clock or sleep is used instead. Each caller copies the
 * function under the lock and calls it outside, so a slow test clock never holds the lock.
 */
#include "exporter/core/XELTTargetClock.h"

#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/automation/variant.h"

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

double LocalDateTimeOf(std::chrono::system_clock::time_point Time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  struct tm local;
  localtime_r(&seconds, &local);
  // ms / 1000 is seconds since the Unix epoch, tm_gmtoff shifts them to local time, / 86400 turns
  // them into days, and 25569 is the day count from 30 Dec 1899 to 1 Jan 1970. For example, UTC
  // midnight of 1 Jan 1970 with a zero offset gives 25569.0.
  return (static_cast<double>(ms) / 1000.0 + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
}

std::tm TargetLocalTime() {
  const std::time_t t = std::chrono::system_clock::to_time_t(TargetNow());
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

double TargetLocalOleDate() {
  const std::tm local = TargetLocalTime();
  return EncodeOleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
}

void TargetPause(std::chrono::milliseconds Duration) {
  // A zero or negative duration returns before touching the lock or the hook.
  if (Duration.count() <= 0) return;
  std::function<void(std::chrono::milliseconds)> pause;
  {
    std::lock_guard<std::mutex> guard(ClockLock());
    pause = Clock().Pause;
  }
  if (pause) pause(Duration);
  else std::this_thread::sleep_for(Duration);
}
