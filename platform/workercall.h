#pragma once
// A call that may wait long (a sign-in, a connection test, a first request to a server) run on a
// worker thread while the main thread goes on serving: its event loop, the bus and the calls
// other threads send it. The main thread returns once the call has ended, with the call's result
// or the very exception it raised.
//
// The worker's web requests can be stopped: a request in flight on it asks, on the main thread,
// the cancel question of the wait and the cancel scope (platform/http) the caller had open, so
// Cancel in a window of the caller, and a run's own continue question, reach it as they would
// on the caller's thread. The worker is always waited for, never left behind, so the call may
// use the caller's objects; the main thread must only not change them meanwhile (the callers
// refuse the calls that would).

#include <functional>
#include <optional>

namespace workercall {

struct TWait {
  // On the main thread: blocks until something arrives (a window event, a bus call, a call queued
  // for the main thread) and handles it. Unset: only the queued calls run.
  std::function<void()> Pump;
  // On the main thread, after each pump: true once the person waiting asked to stop. From then
  // on every request of the worker ends as cancelled.
  std::function<bool()> Cancel;
};

// Runs Call as described above. Called on any other thread than the main thread, or while no
// main thread is marked, it runs Call right there.
void Run(const std::function<void()>& Call, const TWait& Wait = {});

// The same for a call with a result.
template <class T, class F>
T RunFor(F&& Call, const TWait& Wait = {}) {
  std::optional<T> result;
  Run([&] { result.emplace(Call()); }, Wait);
  return std::move(*result);
}

}  // namespace workercall
