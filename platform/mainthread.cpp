#include "platform/mainthread.h"

#include "platform/ansicase.h"

#include <unistd.h>

#include <atomic>
#include <deque>
#include <exception>
#include <future>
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
std::function<void()> wakeUp;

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
    wake = wakeUp;
  }
  if (wake) wake();
}

void Send(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> result = done->get_future();
  Post([done, &call] {
    try {
      call();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  result.get();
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
