/*
 * Holds the capture-error display behind a mutex, because capture threads report errors while the
 * main thread may install a display. It also holds an optional message wait that replaces the
 * bounded wait for queued main-thread calls.
 */
#include "capture/parser/engine/LVECommonTypes.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "components/records/zanStrAdv.h"
#include "platform/mainthread.h"

namespace {

std::mutex displayLock;
TCaptureErrorDisplay display;

// Bounded, so that a call queued without a wake-up still runs now and then.
constexpr int kMessageWaitMs = 200;

// A function-local static, so it exists on first use; it has no lock, since both setting it and
// running it happen on the main thread.
std::function<void()>& MessageWait() {
  static std::function<void()> wait;
  return wait;
}

}  // namespace

bool IsMainThread() { return mainthread::IsMainThread(); }

void PumpApplicationMessages() { ProcessPendingMessages(); }

void WaitForApplicationMessages() {
  // An installed wait replaces both the bounded wait and the pump below.
  if (MessageWait()) {
    MessageWait()();
    return;
  }
  mainthread::WaitForPending(kMessageWaitMs);
  PumpApplicationMessages();
}

void SetApplicationMessageWait(std::function<void()> Wait) { MessageWait() = std::move(Wait); }

void SetCaptureErrorDisplay(TCaptureErrorDisplay Display) {
  std::lock_guard<std::mutex> guard(displayLock);
  display = std::move(Display);
}

void ShowCaptureError(std::exception_ptr Error) {
  if (!Error) return;
  // This first rethrow only tests for an abort; every EAbort, ECaptureCancelled included, returns
  // without showing anything.
  try {
    std::rethrow_exception(Error);
  } catch (const EAbort&) {
    return;
  } catch (...) {
  }
  // The display is copied under the lock and called outside it, so a display that runs long or
  // installs a new display does not deadlock on the non-recursive mutex.
  TCaptureErrorDisplay show;
  {
    std::lock_guard<std::mutex> guard(displayLock);
    show = display;
  }
  if (show) {
    show(Error);
    return;
  }
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown error\n");
  }
}
