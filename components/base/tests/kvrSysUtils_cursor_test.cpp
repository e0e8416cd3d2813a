// The busy-cursor stack, headless: a fake user interface records every cursor it is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "components/base/process/kvrSysUtils.h"
#include "platform/exception.h"
#include "platform/mainthread.h"

namespace {

// Starting cursor of the fake screen, so that a complete unwind can be checked by comparing
// against it.
constexpr TCursor crArrow = -2;

// Stands in for the user interface: Shown keeps every cursor set, in order, and Pumps counts
// message pumps.
class FakeScreen : public IScreenCursorHook {
public:
  TCursor GetScreenCursor() override { return Cursor; }
  void SetScreenCursor(TCursor cursor) override {
    Cursor = cursor;
    Shown.push_back(cursor);
  }
  void ProcessMessages() override {
    ++Pumps;
    // Running queued main-thread work here means a pump also executes any deferred cursor check
    // already handed over.
    mainthread::ProcessPending();
  }

  TCursor Cursor = crArrow;
  std::vector<TCursor> Shown;
  int Pumps = 0;
};

class BusyCursor : public ::testing::Test {
protected:
  // The hook is installed per test, so each test starts at crArrow with an empty record; TearDown
  // removes it so that no later call reaches a destroyed fixture.
  void SetUp() override { SetScreenCursorHook(&screen); }
  void TearDown() override { SetScreenCursorHook(nullptr); }

  // Waits for a deferment thread to hand its check to the main thread, then runs it.
  void RunDeferredCheck() {
    // Polls every 5 ms for up to 5 s, and the assertion below fails the test if nothing was queued
    // by then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mainthread::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(mainthread::PendingCount(), 0);
    mainthread::ProcessPending();
  }

  FakeScreen screen;
};

TEST_F(BusyCursor, NestedPushesRestoreWhatShowedBefore) {
  PushCursor(crHourGlass, 0);
  EXPECT_EQ(screen.Cursor, crHourGlass);
  // A zero delay shows the cursor at once and pumps messages exactly once.
  EXPECT_EQ(screen.Pumps, 1);  // shown at once
  PushCursor(crDefault, 0);
  EXPECT_EQ(screen.Cursor, crDefault);
  PopCursor();
  EXPECT_EQ(screen.Cursor, crHourGlass);
  PopCursor();
  EXPECT_EQ(screen.Cursor, crArrow);
  // Four sets in order: both pushes, then each pop restoring what was showing before it.
  EXPECT_EQ(screen.Shown, (std::vector<TCursor>{crHourGlass, crDefault, crHourGlass, crArrow}));
  EXPECT_THROW(PopCursor(), EListError);  // the stack is gone
}

TEST_F(BusyCursor, PopWithNothingSavedFailsAndChangesNothing) {
  EXPECT_THROW(PopCursor(), EListError);
  EXPECT_EQ(screen.Cursor, crArrow);
  EXPECT_TRUE(screen.Shown.empty());
  PushCursor(crHourGlass, 0);  // still usable afterwards
  PopCursor();
  EXPECT_EQ(screen.Cursor, crArrow);
}

TEST_F(BusyCursor, ShortOperationNeverShowsTheDeferredCursor) {
  // The pop comes about 30 ms into a 150 ms delay, so the deferred check that runs later finds
  // nothing to show.
  PushCursor(crHourGlass, 150);
  EXPECT_TRUE(screen.Shown.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  PopCursor();
  RunDeferredCheck();
  EXPECT_EQ(screen.Cursor, crArrow);
  EXPECT_EQ(screen.Shown, (std::vector<TCursor>{crArrow}));  // only the pop's restore
}

TEST_F(BusyCursor, LongOperationShowsTheDeferredCursorUntilThePop) {
  PushCursor(crHourGlass, 30);
  // With a 30 ms delay the push alone leaves the screen untouched until the check runs.
  EXPECT_EQ(screen.Cursor, crArrow);
  RunDeferredCheck();
  EXPECT_EQ(screen.Cursor, crHourGlass);
  PopCursor();
  EXPECT_EQ(screen.Cursor, crArrow);
}

TEST_F(BusyCursor, AnotherPushCancelsTheDeferredCursor) {
  PushCursor(crHourGlass, 30);
  // Because this push happens before the deferred check runs, the check leaves crDefault on
  // screen.
  PushCursor(crDefault, 0);
  RunDeferredCheck();
  EXPECT_EQ(screen.Cursor, crDefault);
  PopCursor();
  PopCursor();
  EXPECT_EQ(screen.Cursor, crArrow);
}

TEST(BusyCursorHeadless, WorksWithoutAUserInterface) {
  // With no hook, pushes and pops still keep the stack, and an unmatched pop still raises.
  SetScreenCursorHook(nullptr);
  PushCursor(crHourGlass, 0);
  PushCursor(crHourGlass, 0);
  PopCursor();
  PopCursor();
  EXPECT_THROW(PopCursor(), EListError);
}

}  // namespace
