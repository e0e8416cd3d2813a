// The global keyboard-hook library, libkvrkeyhook32.so (the program's "kvrKeyHook32.dll").
//
// It watches the keyboard passively through the X server's RECORD extension and never grabs a
// key, so every key still reaches the focused program. When a hook's pattern is typed, it posts
// the hook's message to the main window of the program that loaded it, through that program's
// own "velmora_PostMainWindowMessage" (platform/mainthread), found among the program's exported
// symbols: the library links nothing of ours, so there is no second copy to post into.
//
// Without an X display that has RECORD (a Wayland session, an offscreen program), or inside a
// program that does not export the entry, HasFreeHookSlot answers false and nothing installs.
//
// Exports keep the hook interface: booleans are 32-bit integers, 0 for false. The hook record
// is copied whenever the program hands it over (AddGlobalKeyHook, SetKeyHookConfig), so the
// watching thread never reads the program's memory while the program may change it.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#define KEYHOOK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct THookRecord {
  std::int32_t Style;
  std::int32_t FirstKey;
  std::int32_t SecondKey;
  std::int32_t Reserved1[14];
  std::uint32_t Window;
  std::uint32_t Message;
  std::int32_t Reserved2[12];
};
static_assert(sizeof(THookRecord) == 124, "the hook record is 124 bytes");

using TPostProc = void (*)(unsigned, std::uintptr_t, std::intptr_t);
using TClock = std::chrono::steady_clock;

constexpr int kSlotCount = 8;
constexpr int kInterfaceVersion = 1;
// How quickly the second key must follow the first.
constexpr auto kDoubleTapWindow = std::chrono::milliseconds(700);
constexpr auto kSecondKeyWindow = std::chrono::milliseconds(1500);
constexpr auto kStartTimeout = std::chrono::seconds(3);

struct TSlot {
  std::int32_t Id = 0;  // 0: free
  THookRecord Record{};
  bool Suspended = false;
  bool Armed = false;  // the first key of a two-key pattern was typed
  TClock::time_point ArmedAt{};
};

std::mutex lock;
std::array<TSlot, kSlotCount> slots;
std::int32_t nextId = 1;

TPostProc PostEntry() {
  return reinterpret_cast<TPostProc>(dlsym(RTLD_DEFAULT, "velmora_PostMainWindowMessage"));
}

bool WaylandSession() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return type && std::strcmp(type, "wayland") == 0;
}

// The keyboard watcher: one thread with its two display connections, running while a hook exists.
class TWatcher {
public:
  // True once the server records; false when no display with RECORD could be used.
  bool Start();
  void Stop();
  // A program that ends with a hook still installed stops the thread on its way out.
  ~TWatcher() { Stop(); }
  bool Running() const { return FThread.joinable(); }

private:
  void Run();
  void Event(const unsigned char* Data);
  static void Intercept(XPointer Closure, XRecordInterceptData* Data);
  static void ServerGone(Display* Connection, void* Closure);
  int VirtualKey(unsigned Code);

  std::thread FThread;
  int FStopPipe[2] = {-1, -1};
  std::mutex FStartLock;
  std::condition_variable FStarted;
  int FStartState = 0;  // 0 waiting, 1 recording, -1 failed
  // The X server went away: the connections are dead and take no more requests.
  bool FServerGone = false;
  Display* FControl = nullptr;
  // Keyboard state of the watcher thread.
  std::bitset<256> FDown;
  int FCtrlDown = 0;
  int FOtherModifiersDown = 0;
};

TWatcher watcher;

bool TWatcher::Start() {
  if (Running()) return true;
  if (pipe2(FStopPipe, O_CLOEXEC) != 0) return false;
  FStartState = 0;
  FThread = std::thread([this] { Run(); });
  std::unique_lock<std::mutex> guard(FStartLock);
  FStarted.wait_for(guard, kStartTimeout, [this] { return FStartState != 0; });
  const bool ok = FStartState == 1;
  guard.unlock();
  if (!ok) Stop();
  return ok;
}

void TWatcher::Stop() {
  if (FThread.joinable()) {
    const char stop = 1;
    (void)!write(FStopPipe[1], &stop, 1);
    FThread.join();
  }
  for (int& fd : FStopPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void TWatcher::Run() {
  auto report = [this](int State) {
    std::lock_guard<std::mutex> guard(FStartLock);
    if (FStartState == 0) FStartState = State;
    FStarted.notify_all();
  };
  Display* control = XOpenDisplay(nullptr);
  Display* data = control ? XOpenDisplay(nullptr) : nullptr;
  int major = 0, minor = 0;
  if (!data || !XRecordQueryVersion(control, &major, &minor)) {
    if (data) XCloseDisplay(data);
    if (control) XCloseDisplay(control);
    report(-1);
    return;
  }
  // A server that goes away must not end the program, as Xlib would by default.
  FServerGone = false;
  XSetIOErrorExitHandler(control, ServerGone, this);
  XSetIOErrorExitHandler(data, ServerGone, this);
  FControl = control;
  FDown.reset();
  FCtrlDown = FOtherModifiersDown = 0;
  XRecordRange* range = XRecordAllocRange();
  range->device_events.first = KeyPress;
  range->device_events.last = KeyRelease;
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XFree(range);
  XSync(control, False);
  if (!context || !XRecordEnableContextAsync(data, context, Intercept, reinterpret_cast<XPointer>(this))) {
    if (context) XRecordFreeContext(control, context);
    XCloseDisplay(data);
    XCloseDisplay(control);
    FControl = nullptr;
    report(-1);
    return;
  }
  XFlush(data);
  const auto deadline = TClock::now() + kStartTimeout;
  for (;;) {
    XRecordProcessReplies(data);
    pollfd fds[2] = {{ConnectionNumber(data), POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
    int wait = 200;
    if (FStartState == 0) {
      if (TClock::now() >= deadline) break;
      wait = 20;
    }
    if (FServerGone) break;
    if (poll(fds, 2, wait) < 0) continue;
    if (fds[1].revents) break;
    if (fds[0].revents & (POLLERR | POLLHUP)) {
      FServerGone = true;
      break;
    }
  }
  report(-1);
  FControl = nullptr;
  // The connections of a server that is gone are left as they are.
  if (FServerGone) return;
  XRecordDisableContext(control, context);
  XSync(control, False);
  XRecordProcessReplies(data);
  XRecordFreeContext(control, context);
  XSync(control, False);
  XCloseDisplay(data);
  XCloseDisplay(control);
}

void TWatcher::ServerGone(Display*, void* Closure) { static_cast<TWatcher*>(Closure)->FServerGone = true; }

void TWatcher::Intercept(XPointer Closure, XRecordInterceptData* Data) {
  auto* self = reinterpret_cast<TWatcher*>(Closure);
  if (Data->category == XRecordStartOfData) {
    std::lock_guard<std::mutex> guard(self->FStartLock);
    if (self->FStartState == 0) self->FStartState = 1;
    self->FStarted.notify_all();
  } else if (Data->category == XRecordFromServer && Data->data_len * 4 >= 2) {
    self->Event(Data->data);
  }
  XRecordFreeData(Data);
}

// The virtual-key code of a key: letters and digits, which are all a hook pattern uses; 0 else.
int TWatcher::VirtualKey(unsigned Code) {
  const KeySym sym = XkbKeycodeToKeysym(FControl, static_cast<KeyCode>(Code), 0, 0);
  if (sym >= XK_a && sym <= XK_z) return static_cast<int>(sym - XK_a) + 'A';
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym - XK_A) + 'A';
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym - XK_0) + '0';
  return 0;
}

void TWatcher::Event(const unsigned char* Data) {
  if (!FControl) return;
  const int type = Data[0] & 0x7F;
  const unsigned code = Data[1];
  const KeySym sym = XkbKeycodeToKeysym(FControl, static_cast<KeyCode>(code), 0, 0);
  const bool ctrl = sym == XK_Control_L || sym == XK_Control_R;
  const bool otherModifier = sym == XK_Shift_L || sym == XK_Shift_R || sym == XK_Alt_L || sym == XK_Alt_R ||
                             sym == XK_Meta_L || sym == XK_Meta_R || sym == XK_Super_L || sym == XK_Super_R ||
                             sym == XK_ISO_Level3_Shift;
  if (type == KeyRelease) {
    if (FDown[code]) {
      FDown[code] = false;
      if (ctrl && FCtrlDown > 0) --FCtrlDown;
      if (otherModifier && FOtherModifiersDown > 0) --FOtherModifiersDown;
    }
    return;
  }
  if (type != KeyPress) return;
  // A key held down repeats its press: only the first press counts.
  const bool repeat = FDown[code];
  FDown[code] = true;
  if (repeat) return;
  if (ctrl) {
    ++FCtrlDown;
    return;
  }
  if (otherModifier) {
    ++FOtherModifiersDown;
    return;
  }
  const int key = VirtualKey(code);
  const bool withCtrl = FCtrlDown > 0 && FOtherModifiersDown == 0;
  const TClock::time_point now = TClock::now();
  TPostProc post = PostEntry();
  std::lock_guard<std::mutex> guard(lock);
  for (TSlot& slot : slots) {
    if (!slot.Id || slot.Suspended) continue;
    const THookRecord& r = slot.Record;
    bool fire = false;
    if (!withCtrl || key == 0) {
      slot.Armed = false;
    } else if (r.Style == 1) {
      fire = key == r.FirstKey;
    } else if (r.Style == 2) {
      if (key == r.FirstKey) {
        fire = slot.Armed && now - slot.ArmedAt <= kDoubleTapWindow;
        slot.Armed = !fire;
        slot.ArmedAt = now;
      } else {
        slot.Armed = false;
      }
    } else if (r.Style == 3) {
      if (slot.Armed && key == r.SecondKey && now - slot.ArmedAt <= kSecondKeyWindow) {
        fire = true;
        slot.Armed = false;
      } else {
        slot.Armed = key == r.FirstKey;
        slot.ArmedAt = now;
      }
    }
    if (fire && post && r.Message) post(r.Message, 0, 0);
  }
}

TSlot* FindSlot(std::int32_t Id) {
  if (Id <= 0) return nullptr;
  for (TSlot& slot : slots)
    if (slot.Id == Id) return &slot;
  return nullptr;
}

bool AnySlotUsed() {
  for (const TSlot& slot : slots)
    if (slot.Id) return true;
  return false;
}

bool StyleSupported(std::int32_t Style) { return Style >= 1 && Style <= 3; }

// Whether the desktop lets a passive watcher see the keyboard at all.
bool KeyboardVisible() {
  if (WaylandSession() || !PostEntry()) return false;
  if (watcher.Running()) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int major = 0, minor = 0;
  const bool record = XRecordQueryVersion(display, &major, &minor);
  XCloseDisplay(display);
  return record;
}

}  // namespace

KEYHOOK_EXPORT std::int32_t KeyHookInterfaceVersion() { return kInterfaceVersion; }

KEYHOOK_EXPORT std::int32_t SupportsKeyHookStyle(std::int32_t Style) { return StyleSupported(Style) ? 1 : 0; }

KEYHOOK_EXPORT std::int32_t HasFreeHookSlot() {
  {
    std::lock_guard<std::mutex> guard(lock);
    bool free = false;
    for (const TSlot& slot : slots) free = free || !slot.Id;
    if (!free) return 0;
  }
  return KeyboardVisible() ? 1 : 0;
}

KEYHOOK_EXPORT std::int32_t AddGlobalKeyHook(const void* Config) {
  if (!Config) return 0;
  THookRecord record;
  std::memcpy(&record, Config, sizeof record);
  if (!StyleSupported(record.Style) || WaylandSession() || !PostEntry()) return 0;
  if (!watcher.Running() && !watcher.Start()) return 0;
  std::lock_guard<std::mutex> guard(lock);
  for (TSlot& slot : slots)
    if (!slot.Id) {
      slot = TSlot();
      slot.Id = nextId++;
      slot.Record = record;
      return slot.Id;
    }
  return 0;
}

KEYHOOK_EXPORT void RemoveGlobalKeyHook(std::int32_t HookId) {
  bool stop = false;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (TSlot* slot = FindSlot(HookId)) *slot = TSlot();
    stop = !AnySlotUsed();
  }
  if (stop) watcher.Stop();
}

KEYHOOK_EXPORT std::int32_t SetKeyHookConfig(std::int32_t HookId, const void* Config) {
  if (!Config) return 0;
  std::lock_guard<std::mutex> guard(lock);
  TSlot* slot = FindSlot(HookId);
  if (!slot) return 0;
  std::memcpy(&slot->Record, Config, sizeof slot->Record);
  slot->Armed = false;
  return 1;
}

KEYHOOK_EXPORT std::int32_t GetKeyHookConfig(std::int32_t HookId, void* Config) {
  if (!Config) return 0;
  std::lock_guard<std::mutex> guard(lock);
  TSlot* slot = FindSlot(HookId);
  if (!slot) return 0;
  std::memcpy(Config, &slot->Record, sizeof slot->Record);
  return 1;
}

KEYHOOK_EXPORT void SuspendKeyHook(std::int32_t HookId) {
  std::lock_guard<std::mutex> guard(lock);
  if (TSlot* slot = FindSlot(HookId)) {
    slot->Suspended = true;
    slot->Armed = false;
  }
}

KEYHOOK_EXPORT void ResumeKeyHook(std::int32_t HookId) {
  std::lock_guard<std::mutex> guard(lock);
  if (TSlot* slot = FindSlot(HookId)) slot->Suspended = false;
}

KEYHOOK_EXPORT std::int32_t IsKeyHookSuspended(std::int32_t HookId) {
  std::lock_guard<std::mutex> guard(lock);
  TSlot* slot = FindSlot(HookId);
  return slot && slot->Suspended ? 1 : 0;
}

KEYHOOK_EXPORT std::int32_t ActiveKeyHookExists() {
  std::lock_guard<std::mutex> guard(lock);
  for (const TSlot& slot : slots)
    if (slot.Id && !slot.Suspended) return 1;
  return 0;
}

KEYHOOK_EXPORT void ManualKeyHookEventFire(std::int32_t HookId) {
  TPostProc post = PostEntry();
  std::uint32_t message = 0;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (TSlot* slot = FindSlot(HookId)) message = slot->Record.Message;
  }
  if (post && message) post(message, 0, 0);
}

KEYHOOK_EXPORT void DebugRemoveAllKeyHooks() {
  {
    std::lock_guard<std::mutex> guard(lock);
    for (TSlot& slot : slots) slot = TSlot();
  }
  watcher.Stop();
}
