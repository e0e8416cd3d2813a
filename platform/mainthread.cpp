#include "platform/mainthread.h"

#include "platform/ansicase.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace mainthread {
namespace {

std::atomic<std::thread::id> mainId{};

std::mutex queueLock;
std::deque<std::function<void()>> queue;
// The queue's length, readable without the lock.
std::atomic<std::size_t> queueLength{0};
// Signalled each time a call is queued; the main thread blocks on it in WaitForPending.
std::condition_variable queued;
std::function<void()> wakeUp;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// How long a thread that expects the other side within microseconds looks before it blocks.
// Between two records the stage thread needs a few microseconds, and a trip through the
// scheduler to wake a blocked thread costs several times that on an idle machine; on a busy
// one the other side is often not running at all, and looking only takes a processor from
// someone else. So each waiting place learns from its last few dozen waits: while at least
// half of them found their answer by looking, it looks twice as long next time (up to 50
// microseconds), otherwise half as long.
class TSpinBudget {
public:
  // True as soon as Ready answers true; false when it has not within the budget.
  template <class Ready>
  bool SpinFor(Ready ready) {
    using namespace std::chrono;
    const auto budget = nanoseconds(FBudgetNs.load(std::memory_order_relaxed));
    const auto start = steady_clock::now();
    for (unsigned i = 1;; ++i) {
      if (ready()) {
        Count(true);
        return true;
      }
      CpuRelax();
      if (i % 64 == 0 && steady_clock::now() - start >= budget) {
        Count(false);
        return false;
      }
    }
  }

private:
  static constexpr int kMaxNs = 50000;
  static constexpr int kMinNs = 1000;
  static constexpr unsigned kWindow = 32;
  void Count(bool Found) {
    const unsigned found = FFound.fetch_add(Found ? 1 : 0, std::memory_order_relaxed) + (Found ? 1 : 0);
    if (FWaits.fetch_add(1, std::memory_order_relaxed) + 1 < kWindow) return;
    const int budget = FBudgetNs.load(std::memory_order_relaxed);
    FBudgetNs.store(found * 2 >= kWindow ? std::min(kMaxNs, budget * 2) : std::max(kMinNs, budget / 2),
                    std::memory_order_relaxed);
    FWaits.store(0, std::memory_order_relaxed);
    FFound.store(0, std::memory_order_relaxed);
  }
  std::atomic<int> FBudgetNs{kMaxNs};
  std::atomic<unsigned> FWaits{0};
  std::atomic<unsigned> FFound{0};
};

// The main thread waiting for a call; another thread waiting for the answer to its Send.
TSpinBudget mainWaitSpin;
TSpinBudget answerWaitSpin;

std::mutex messageLock;
std::map<std::string, unsigned> registered;
constexpr unsigned kFirstMessage = 0xC000;
constexpr unsigned kLastMessage = 0xFFFF;

std::mutex hookLock;
// Never destroyed: objects of static lifetime elsewhere remove their hooks as the program exits,
// after this unit's statics may already be gone. It lives in the image's own storage rather
// than on the heap, so a library that carries this unit leaks nothing when it is unloaded.
using THookList = std::vector<std::pair<int, std::shared_ptr<MainWindowHook>>>;
alignas(THookList) unsigned char hookStorage[sizeof(THookList)];
THookList& hooks = *new (hookStorage) THookList;
int nextHookId = 1;

// The sender of the message being dispatched on this thread; dispatches may nest.
thread_local bool dispatching = false;
thread_local uid_t dispatchSender = 0;

}  // namespace

void InitMainThread() { mainId = std::this_thread::get_id(); }

bool IsMainThread() { return mainId.load() == std::this_thread::get_id(); }

void Post(std::function<void()> call) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> guard(queueLock);
    queue.push_back(std::move(call));
    queueLength.store(queue.size(), std::memory_order_release);
    wake = wakeUp;
  }
  queued.notify_all();
  if (wake) wake();
}

void Send(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  // Shared with the queued call: the main thread may still be notifying when the sender,
  // having seen the answer, returns.
  struct TAnswer {
    std::atomic<bool> Done{false};
    std::exception_ptr Error;
    std::mutex Lock;
    std::condition_variable Answered;
  };
  auto answer = std::make_shared<TAnswer>();
  Post([answer, &call] {
    try {
      call();
    } catch (...) {
      answer->Error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> guard(answer->Lock);
      answer->Done.store(true, std::memory_order_release);
    }
    answer->Answered.notify_one();
  });
  if (!answerWaitSpin.SpinFor([&] { return answer->Done.load(std::memory_order_acquire); })) {
    std::unique_lock<std::mutex> guard(answer->Lock);
    answer->Answered.wait(guard, [&] { return answer->Done.load(std::memory_order_acquire); });
  }
  if (answer->Error) std::rethrow_exception(answer->Error);
}

int ProcessPending() {
  // Queued calls belong to the main thread; a pump elsewhere would run them on the wrong one.
  if (!IsMainThread()) return 0;
  std::size_t due;
  {
    std::lock_guard<std::mutex> guard(queueLock);
    due = queue.size();
  }
  int ran = 0;
  // One call at a time, outside the lock, so that a call may post, send or pump itself.
  while (due-- > 0) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> guard(queueLock);
      if (queue.empty()) break;
      call = std::move(queue.front());
      queue.pop_front();
      queueLength.store(queue.size(), std::memory_order_release);
    }
    ++ran;
    call();
  }
  return ran;
}

int PendingCount() {
  std::lock_guard<std::mutex> guard(queueLock);
  return static_cast<int>(queue.size());
}

bool WaitForPending(int TimeoutMs) {
  if (!IsMainThread()) return false;
  if (mainWaitSpin.SpinFor([] { return queueLength.load(std::memory_order_acquire) > 0; })) return true;
  std::unique_lock<std::mutex> guard(queueLock);
  return queued.wait_for(guard, std::chrono::milliseconds(TimeoutMs > 0 ? TimeoutMs : 0),
                         [] { return !queue.empty(); });
}

void SetWakeUpHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> guard(queueLock);
  wakeUp = std::move(handler);
}

unsigned RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  std::lock_guard<std::mutex> guard(messageLock);
  auto [it, added] = registered.try_emplace(AsciiLowerCase(name), 0);
  if (added) {
    unsigned next = kFirstMessage + static_cast<unsigned>(registered.size() - 1);
    if (next > kLastMessage) {
      registered.erase(it);
      return 0;
    }
    it->second = next;
  }
  return it->second;
}

unsigned RegisteredWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  std::lock_guard<std::mutex> guard(messageLock);
  const auto it = registered.find(AsciiLowerCase(name));
  return it == registered.end() ? 0 : it->second;
}

int HookMainWindow(MainWindowHook hook) {
  std::lock_guard<std::mutex> guard(hookLock);
  int id = nextHookId++;
  hooks.emplace_back(id, std::make_shared<MainWindowHook>(std::move(hook)));
  return id;
}

void UnhookMainWindow(int id) {
  std::lock_guard<std::mutex> guard(hookLock);
  for (auto it = hooks.begin(); it != hooks.end(); ++it)
    if (it->first == id) {
      hooks.erase(it);
      return;
    }
}

void PostMainWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  PostMainWindowMessageFrom(geteuid(), message, wParam, lParam);
}

void PostMainWindowMessageFrom(uid_t senderUid, unsigned message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  Post([=] { DispatchMainWindowMessageFrom(senderUid, message, wParam, lParam); });
}

bool DispatchMainWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  return DispatchMainWindowMessageFrom(geteuid(), message, wParam, lParam);
}

uid_t MainWindowMessageSender() { return dispatching ? dispatchSender : geteuid(); }

bool DispatchMainWindowMessageFrom(uid_t senderUid, unsigned message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  struct SenderScope {
    bool oldDispatching = dispatching;
    uid_t oldSender = dispatchSender;
    explicit SenderScope(uid_t uid) {
      dispatching = true;
      dispatchSender = uid;
    }
    ~SenderScope() {
      dispatching = oldDispatching;
      dispatchSender = oldSender;
    }
  } scope(senderUid);
  // A copy, so that a hook may install or remove hooks while it runs.
  std::vector<std::shared_ptr<MainWindowHook>> current;
  {
    std::lock_guard<std::mutex> guard(hookLock);
    for (const auto& h : hooks) current.push_back(h.second);
  }
  for (auto it = current.rbegin(); it != current.rend(); ++it)
    if ((**it)(message, wParam, lParam)) return true;
  return false;
}

}  // namespace mainthread

extern "C" __attribute__((visibility("default"))) void velmora_PostMainWindowMessage(unsigned message,
                                                                                      std::uintptr_t wParam,
                                                                                      std::intptr_t lParam) {
  mainthread::PostMainWindowMessage(message, wParam, lParam);
}
