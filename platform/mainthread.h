#pragma once
// Running calls on the main thread, and the registered window messages that the main window
// receives, in place of TThread.Synchronize/Queue, PostMessage and RegisterWindowMessage.
//
// Other threads Post a call (it runs later) or Send it (the sender waits, and an exception of
// the call is rethrown in the sender). The main thread runs what is queued when it calls
// ProcessPending: the Qt programs do so from their event loop (SetWakeUpHandler tells them
// when something arrived), tests call it by hand or block in WaitForPending until a call comes.
//
// Registered messages: RegisterWindowMessage gives each name a number, the same number for
// the same name throughout the process. PostMainWindowMessage queues a message for the main
// window; when it is pumped, the hooks installed with HookMainWindow see it, the newest hook
// first, until one reports it handled. Messages from other processes arrive through the
// session bus and are posted here with the sender's user id as the bus reports it, so that a
// hook can refuse what another user sent (MainWindowMessageSender).

#include <cstdint>
#include <functional>
#include <string>

#include <sys/types.h>

namespace mainthread {

// Marks the calling thread as the main thread. Part of the start-up steps.
void InitMainThread();
bool IsMainThread();

// Queues a call for the main thread, also when called on it; runs at the next pump.
void Post(std::function<void()> call);
// Runs a call on the main thread and waits for it; an exception it raises is rethrown here.
// On the main thread itself the call runs at once.
void Send(const std::function<void()>& call);
// Runs the calls that were queued when it started, in the order they were queued; returns
// how many ran. On any other thread it runs nothing and returns 0. An exception of a posted call propagates to the caller of
// ProcessPending; the calls behind it stay queued for the next pump.
int ProcessPending();
// Calls waiting for the main thread.
int PendingCount();
// On the main thread: blocks until a call is queued or TimeoutMs milliseconds have passed, and
// answers whether calls are waiting; returns at once when some are already. The way a loop of
// the main thread without an event loop of its own waits for work instead of polling. Like
// Send's wait for the answer, it first looks for some microseconds before it blocks, since the
// other thread's next call is usually that close. On any other thread it waits for nothing and
// answers false.
bool WaitForPending(int TimeoutMs);
// Called, on the posting thread, each time a call is queued (the Qt programs wake their event
// loop with it). An empty function removes it.
void SetWakeUpHandler(std::function<void()> handler);

// The number of a registered message name (ASCII case ignored), from 0xC000 up; 0 for an
// empty name or when all numbers are used.
unsigned RegisterWindowMessage(const std::string& name);
// The number of a name registered before (ASCII case ignored), 0 for any other name; registers
// nothing, so that names from outside the process never fill the table.
unsigned RegisteredWindowMessage(const std::string& name);

// A hook of the main window: true when it handled the message.
using MainWindowHook = std::function<bool(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;
// Installs a hook; the id removes it again.
int HookMainWindow(MainWindowHook hook);
void UnhookMainWindow(int id);
// Queues a message for the main window's hooks (from any thread); its sender is this process.
void PostMainWindowMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// The same for a message that came from outside the process, sent by the user senderUid.
void PostMainWindowMessageFrom(uid_t senderUid, unsigned message, std::uintptr_t wParam = 0,
                               std::intptr_t lParam = 0);
// Hands a message to the hooks at once (main thread); true when one of them handled it.
bool DispatchMainWindowMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
bool DispatchMainWindowMessageFrom(uid_t senderUid, unsigned message, std::uintptr_t wParam = 0,
                                   std::intptr_t lParam = 0);
// While a hook runs: the user id of the message's sender (the process's own effective user
// for messages from inside the process). Outside a dispatch: the process's own.
uid_t MainWindowMessageSender();

}  // namespace mainthread

// The entry through which libraries loaded into the process (the keyboard-hook library) post
// a message to the main window's queue. It is looked up by name in the running program's own
// symbols (the programs export theirs), so that a library never posts into a second copy of
// this layer linked into itself.
extern "C" void velmora_PostMainWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
