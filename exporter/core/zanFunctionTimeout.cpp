#include "exporter/core/zanFunctionTimeout.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "platform/classes.h"

void TCallbackEvent::SetEvent() {
  std::lock_guard lock(FMutex);
  FSet = true;
  FSignalled.notify_all();
}

void TCallbackEvent::ResetEvent() {
  std::lock_guard lock(FMutex);
  FSet = false;
}

bool TCallbackEvent::WaitFor(uint32_t Milliseconds) {
  std::unique_lock lock(FMutex);
  return FSignalled.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FSet; });
}

namespace {

// What the worker hands back: the exception of the call, when it raised.
struct TWorkerOutcome {
  std::mutex Lock;
  std::exception_ptr Error;
};

// Runs Call on a detached thread that owns its shares of everything it touches, then sets the
// event. A call that raises still ends in time: its exception is raised again here, as it
// would be with no thread between; after a time-out it reaches nobody.
bool RunOnWorker(uint32_t Milliseconds, const std::shared_ptr<TCallbackEvent>& Event, std::function<void()> Call) {
  Event->ResetEvent();
  auto outcome = std::make_shared<TWorkerOutcome>();
  std::thread([Event, outcome, Call = std::move(Call)] {
    try {
      if (Call) Call();
    } catch (...) {
      std::lock_guard lock(outcome->Lock);
      outcome->Error = std::current_exception();
    }
    Event->SetEvent();
  }).detach();
  if (!Event->WaitFor(Milliseconds)) return false;
  std::exception_ptr error;
  {
    std::lock_guard lock(outcome->Lock);
    error = outcome->Error;
  }
  if (error) std::rethrow_exception(error);
  return true;
}

}  // namespace

bool RunThreadWithTimeout(uint32_t Milliseconds, TCallbackMethod Method) {
  return WaitForCallback(Milliseconds, std::make_shared<TCallbackEvent>(), std::move(Method));
}

bool WaitForCallback(uint32_t Milliseconds, const std::shared_ptr<TCallbackEvent>& Event, TCallbackMethod Method) {
  if (Milliseconds == 0) {
    Event->ResetEvent();
    if (Method) Method();
    Event->SetEvent();
    return true;
  }
  return RunOnWorker(Milliseconds, Event, std::move(Method));
}

bool CallWithTimeout(TListCallbackProc Routine, const std::shared_ptr<TStringList>& List, uint32_t Milliseconds) {
  return WaitForListCallback(Routine, List, Milliseconds, std::make_shared<TCallbackEvent>(), nullptr);
}

bool WaitForListCallback(TListCallbackProc Routine, const std::shared_ptr<TStringList>& List, uint32_t Milliseconds,
                         const std::shared_ptr<TCallbackEvent>& Event, TListCallbackMethod Method) {
  std::function<void()> call;
  if (Method)
    call = [Method = std::move(Method), List] { Method(List.get()); };
  else if (Routine)
    call = [Routine, List] { Routine(List.get()); };
  if (Milliseconds == 0) {
    Event->ResetEvent();
    if (call) call();
    Event->SetEvent();
    return true;
  }
  return RunOnWorker(Milliseconds, Event, std::move(call));
}
