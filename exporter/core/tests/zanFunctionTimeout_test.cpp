/*
 * These tests check the timed calls. With a time of 0, RunThreadWithTimeout runs on the calling
 * thread; otherwise it runs on another thread. It answers true when the call ends in time and
 * false when the call is given up, and it passes on an exception from a call that ended. The list
 * calls take the list as a shared_ptr, so a given-up call keeps its own share until it ends. TGate
 * lets a test hold such a call past its timeout and release it afterwards.
 */
#include "exporter/core/zanFunctionTimeout.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/classes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so changes to the system clock cannot move the result.
long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A gate a hanging callback waits at; shared, so the callback may outlive the test's scope.
struct TGate {
  // Set by the test to let the waiting callback go on.
  std::atomic<bool> Open{false};
  // Set by the callback once it has ended; the test reads it through its own share of the gate.
  std::atomic<bool> Done{false};
  void WaitOpen() const {
    while (!Open) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
};

void AddMarker(TStringList* List) { List->Add("routine"); }

TEST(FunctionTimeout, ZeroTimeRunsOnTheCallingThread) {
  std::thread::id ranOn;
  // With a time of 0 there is no worker: the callback runs on this thread before the call returns.
  EXPECT_TRUE(RunThreadWithTimeout(0, [&] { ranOn = std::this_thread::get_id(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  auto list = std::make_shared<TStringList>();
  EXPECT_TRUE(CallWithTimeout(AddMarker, list, 0));
  EXPECT_EQ(list->Text(), "routine\r\n");
  // An empty callback with a time of 0 still answers true.
  EXPECT_TRUE(RunThreadWithTimeout(0, nullptr));
}

TEST(FunctionTimeout, ACallThatEndsInTimeAnswersTrueFromAWorker) {
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  EXPECT_TRUE(RunThreadWithTimeout(5000, [&] {
    ranOn = std::this_thread::get_id();
    ran = true;
  }));
  EXPECT_TRUE(ran);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(FunctionTimeout, AnExceptionOfACallThatEndsInTimeReachesTheCaller) {
  // The worker path and the time-0 path both raise the callback's exception in the caller.
  EXPECT_THROW(RunThreadWithTimeout(5000, [] { throw std::runtime_error("broken"); }), std::runtime_error);
  EXPECT_THROW(RunThreadWithTimeout(0, [] { throw std::runtime_error("broken"); }), std::runtime_error);
}

TEST(FunctionTimeout, AHangingCallIsGivenUpAtItsTimeAndMayFinishLater) {
  auto gate = std::make_shared<TGate>();
  const auto start = Clock::now();
  EXPECT_FALSE(RunThreadWithTimeout(50, [gate] {
    gate->WaitOpen();
    gate->Done = true;
  }));
  const long elapsed = ElapsedMs(start);
  // The given-up call returns at about its 50 ms; the lower bound leaves a few ms of timer slack.
  EXPECT_GE(elapsed, 45);
  EXPECT_LT(elapsed, 2000);
  // The callback is still held at the gate when the call returns.
  EXPECT_FALSE(gate->Done);
  gate->Open = true;
  // Waits up to about a second for the released callback to end.
  for (int i = 0; i < 500 && !gate->Done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(gate->Done);
}

TEST(FunctionTimeout, AGivenUpListCallWritesIntoItsOwnShareOfTheList) {
  auto gate = std::make_shared<TGate>();
  std::weak_ptr<TStringList> seen;
  {
    auto list = std::make_shared<TStringList>();
    seen = list;
    auto method = [gate](TStringList* List) {
      gate->WaitOpen();
      List->Add("late");
      gate->Done = true;
    };
    // The method is held at the gate, so the call gives up after 30 ms.
    EXPECT_FALSE(WaitForListCallback(AddMarker, list, 30, std::make_shared<TCallbackEvent>(), method));
  }
  // The caller's share is gone; the worker still holds the list it writes to.
  EXPECT_FALSE(seen.expired());
  gate->Open = true;
  for (int i = 0; i < 500 && !seen.expired(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(gate->Done);
  // Once the method ends, the worker drops the last share and the list is freed.
  EXPECT_TRUE(seen.expired());
}

TEST(FunctionTimeout, TheListMethodGoesBeforeTheRoutine) {
  auto list = std::make_shared<TStringList>();
  EXPECT_TRUE(WaitForListCallback(AddMarker, list, 5000, std::make_shared<TCallbackEvent>(),
                                  [](TStringList* List) { List->Add("method"); }));
  // Given a method, the list afterwards holds only the method's line; the routine's marker is not
  // there.
  EXPECT_EQ(list->Text(), "method\r\n");
  EXPECT_TRUE(CallWithTimeout(AddMarker, list, 5000));
  // A call without a method runs the routine, which adds its marker after the method's line.
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Strings(1), "routine");
}

}  // namespace
