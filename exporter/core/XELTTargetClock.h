#pragma once
// The clock of the targets: the time of day a target reads (expiry of a sign-in, the date of a
// record) and the pauses it makes (a wait before asking a service again) go through one
// replaceable pair of functions, so that a test runs a day's expiry or a minute's wait at once.
// Tests set it; the program never does, and then the system's clock and sleep apply.
//
// The run hooks' tick count (ExportTickCount) and the platform's Sleep stay as they are: they
// are not the targets' clock.

#include <chrono>
#include <ctime>
#include <functional>

struct TTargetClock {
  // Unset: the system's clock.
  std::function<std::chrono::system_clock::time_point()> Now;
  // Unset: the calling thread sleeps.
  std::function<void(std::chrono::milliseconds)> Pause;
};

// Replaces the clock (for tests); an empty clock restores the system's.
void SetTargetClock(TTargetClock Clock);

std::chrono::system_clock::time_point TargetNow();
// A clock reading as a local date-time value: days since 30 Dec 1899, to the millisecond.
double LocalDateTimeOf(std::chrono::system_clock::time_point Time);
// TargetNow in local time.
std::tm TargetLocalTime();
// TargetNow in local time as a date-time value (days since 30 Dec 1899), to the second.
double TargetLocalOleDate();
// Nothing for a duration of 0 or less.
void TargetPause(std::chrono::milliseconds Duration);
