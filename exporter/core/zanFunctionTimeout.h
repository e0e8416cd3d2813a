#pragma once
// One call on a thread of its own, waited for at most a given number of milliseconds. Targets
// guard calls into databases, servers and outside products that may hang with it.
//
// A worker still running at its time-out is never stopped by force (it could leave shared locks
// held): it is left to finish on its own and its late result is ignored. The worker holds a
// share of its event, its callback and the list it was given, so it never writes into memory
// the caller has freed; a callback that reaches anything else must hold its own share of it
// (capture shared pointers, never references to the caller's stack).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TStringList;

// A manual-reset event: once set it stays set until reset.
class TCallbackEvent {
public:
  void SetEvent();
  void ResetEvent();
  // True when the event is (or becomes) set within the time.
  bool WaitFor(uint32_t Milliseconds);

private:
  std::mutex FMutex;
  std::condition_variable FSignalled;
  bool FSet = false;
};

using TCallbackMethod = std::function<void()>;
using TListCallbackProc = void (*)(TStringList* List);
using TListCallbackMethod = std::function<void(TStringList* List)>;

// Runs Method with a fresh event of its own; see WaitForCallback.
bool RunThreadWithTimeout(uint32_t Milliseconds, TCallbackMethod Method);
// 0 ms: runs the callback here and answers true. Otherwise runs it on a worker thread and
// answers whether it ended within the time; false at once when the time is up.
bool WaitForCallback(uint32_t Milliseconds, const std::shared_ptr<TCallbackEvent>& Event, TCallbackMethod Method);

// The same for a routine or method that takes a string list; the method goes first when both
// are given. The worker keeps its share of List, so a caller may drop its own right after a
// time-out.
bool CallWithTimeout(TListCallbackProc Routine, const std::shared_ptr<TStringList>& List, uint32_t Milliseconds);
bool WaitForListCallback(TListCallbackProc Routine, const std::shared_ptr<TStringList>& List, uint32_t Milliseconds,
                         const std::shared_ptr<TCallbackEvent>& Event, TListCallbackMethod Method);
