/*
 * Checks the switch between real and test time. With an empty clock set, TargetNow follows the
 * system clock and TargetPause really sleeps. With a test clock set, both calls go to its two
 * callbacks, so a day-long pause returns at once. The second test sets the empty clock again at
 * its end, so later tests get real time back.
 */
#include "exporter/core/XELTTargetClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;

TEST(TargetClock, WithoutATestClockTheSystemsClockAndSleepApply) {
  SetTargetClock({});
  const auto before = std::chrono::system_clock::now();
  const auto now = TargetNow();
  EXPECT_GE(now, before);
  EXPECT_LE(now, std::chrono::system_clock::now());
  const auto start = std::chrono::steady_clock::now();
  TargetPause(20ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

TEST(TargetClock, ATestClockAnswersNowAndTakesThePausesUntilItIsRemoved) {
  auto fixed = std::chrono::system_clock::from_time_t(1'000'000'000);
  std::vector<std::chrono::milliseconds> pauses;
  SetTargetClock({[&] { return fixed; }, [&](std::chrono::milliseconds d) {
                    pauses.push_back(d);
                    fixed += d;  // a pause moves the test's time on, at once
                  }});
  EXPECT_EQ(TargetNow(), fixed);
  const auto start = std::chrono::steady_clock::now();
  // The 24-hour pause must return in well under 10 s of real time, which shows the callback took
  // it instead of a sleep. The 0 ms and -5 ms pauses must never reach the callback, so exactly one
  // pause is recorded.
  TargetPause(std::chrono::hours(24));
  TargetPause(0ms);  // no pause at all
  TargetPause(-5ms);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{std::chrono::hours(24)});
  EXPECT_EQ(TargetNow(), std::chrono::system_clock::from_time_t(1'000'000'000) + std::chrono::hours(24));
  SetTargetClock({});
  EXPECT_GT(TargetNow(), std::chrono::system_clock::from_time_t(1'500'000'000));
}
