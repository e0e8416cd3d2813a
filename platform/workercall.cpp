#include "platform/workercall.h"

#include <atomic>
#include <exception>
#include <thread>

#include "platform/http.h"
#include "platform/mainthread.h"

namespace workercall {

namespace {

// How long the main thread blocks at most without a pump before it looks again; the worker's
// end wakes it earlier.
constexpr int kWaitSliceMs = 200;

}  // namespace

void Run(const std::function<void()>& Call, const TWait& Wait) {
  if (!mainthread::IsMainThread()) {
    Call();
    return;
  }
  http::CancelScope* const outer = http::CancelScope::Current();
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::exception_ptr error;

  std::thread worker([&] {
    {
      // Asked from the request's progress, at most about four times a second; the caller's
      // scope is asked where it was opened, on the main thread, which serves the question
      // from its wait below.
      http::CancelScope scope([&] {
        if (cancel.load(std::memory_order_acquire)) return true;
        if (!outer) return false;
        bool stop = false;
        mainthread::Send([&] { stop = outer->Ask(); });
        return stop;
      });
      try {
        Call();
      } catch (...) {
        error = std::current_exception();
      }
    }
    done.store(true, std::memory_order_release);
    // Wakes the wait: an empty call queued after the done flag.
    mainthread::Post([] {});
  });

  try {
    while (!done.load(std::memory_order_acquire)) {
      if (mainthread::ProcessPending() == 0) {
        if (Wait.Pump) Wait.Pump();
        else mainthread::WaitForPending(kWaitSliceMs);
      }
      if (Wait.Cancel && !cancel.load(std::memory_order_relaxed) && Wait.Cancel())
        cancel.store(true, std::memory_order_release);
    }
  } catch (...) {
    // A pump or the cancel question failed: the worker ends its requests as cancelled and is
    // waited for, still serving what it sends, before the error travels on.
    cancel.store(true, std::memory_order_release);
    while (!done.load(std::memory_order_acquire)) {
      try {
        if (mainthread::ProcessPending() == 0) mainthread::WaitForPending(kWaitSliceMs);
      } catch (...) {
        // The first error is the one to report.
      }
    }
    worker.join();
    throw;
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace workercall
