/*
 * Drives the private X server the way a person and a desktop would. TDesktopUser fakes keys and
 * clicks through XTest and sends window-manager requests as client messages. TSystemTray plays a
 * panel's tray on its own connection and thread, and TWindowManager runs openbox as a child
 * process. Each class opens its own connection to DesktopDisplay() and does nothing when that name
 * is empty or the connection fails. InitDesktopThreads has to run before any connection, because
 * the tray's thread and the test use Xlib at the same time.
 */
#include "testing/qt/desktopTestSupport.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "testing/qt/qtTestSupport.h"

// Last: Xlib's macros would clash with the names of other headers.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "testing/support/xtestkeys.h"

namespace testsupport {

void InitDesktopThreads() { XInitThreads(); }

namespace {
// The header keeps the connection as void*; this turns it back into Xlib's type.
Display* XDisplayOf(void* Handle) { return static_cast<Display*>(Handle); }

// A client message of 32-bit items about the window Subject, of the type the atom named Type;
// the items are the caller's to fill.
XEvent ClientMessageAbout(Display* X, Window Subject, const char* Type) {
  // Zeroed, so any items the caller leaves alone are sent as 0.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Subject;
  event.xclient.message_type = XInternAtom(X, Type, False);
  event.xclient.format = 32;
  return event;
}
}  // namespace

TDesktopUser::TDesktopUser() {
  // FDisplay stays null without a display, and every method below then returns at once.
  if (!DesktopDisplay().empty()) FDisplay = XOpenDisplay(DesktopDisplay().c_str());
}

TDesktopUser::~TDesktopUser() {
  if (FDisplay) XCloseDisplay(XDisplayOf(FDisplay));
}

void TDesktopUser::Press(unsigned long Sym, bool Ctrl, bool Shift, bool Alt) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  const KeyCode key = XKeysymToKeycode(x, Sym);
  // Keycode 0 means the symbol is on no key of the server's map, so nothing is sent.
  if (key == 0) return;
  const KeyCode ctrl = XKeysymToKeycode(x, XK_Control_L);
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
  const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
  // Modifiers go down before the key and come up in the reverse order, so the key arrives with all
  // of them held.
  if (Ctrl) XTestFakeKeyEvent(x, ctrl, True, 0);
  if (Shift) XTestFakeKeyEvent(x, shift, True, 0);
  if (Alt) XTestFakeKeyEvent(x, alt, True, 0);
  XTestFakeKeyEvent(x, key, True, 0);
  XTestFakeKeyEvent(x, key, False, 0);
  if (Alt) XTestFakeKeyEvent(x, alt, False, 0);
  if (Shift) XTestFakeKeyEvent(x, shift, False, 0);
  if (Ctrl) XTestFakeKeyEvent(x, ctrl, False, 0);
  // Flushes the fake events and waits until the server has handled them, so the caller can check
  // their effect straight away.
  XSync(x, False);
}

void TDesktopUser::PressTwiceWithCtrl(unsigned long Sym) {
  Display* x = XDisplayOf(FDisplay);
  // Returns early, as Press does, when there is no connection or the symbol has no key.
  if (!x || XKeysymToKeycode(x, Sym) == 0) return;
  testsupport::PressTwiceWithCtrl(x, Sym);
}

void TDesktopUser::Click(int ScreenX, int ScreenY, unsigned Button) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  // Screen -1 is XTest's "current screen"; the pointer moves first so the button events land at
  // the point.
  XTestFakeMotionEvent(x, -1, ScreenX, ScreenY, 0);
  XTestFakeButtonEvent(x, Button, True, 0);
  XTestFakeButtonEvent(x, Button, False, 0);
  XSync(x, False);
}

void TDesktopUser::DoubleClick(int ScreenX, int ScreenY) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  XTestFakeMotionEvent(x, -1, ScreenX, ScreenY, 0);
  // Two press/release pairs with no pause between them, well inside any double-click interval.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
  }
  XSync(x, False);
}

void TDesktopUser::MoveWindow(unsigned long WindowId, int FrameX, int FrameY) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  XEvent event = ClientMessageAbout(x, WindowId, "_NET_MOVERESIZE_WINDOW");
  // The frame's top-left corner (north-west gravity), x and y given, asked for by a pager.
  event.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
  event.xclient.data.l[1] = FrameX;
  event.xclient.data.l[2] = FrameY;
  // Sent to the root with the substructure masks, so the window manager, which redirects the
  // root's substructure, receives it.
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(x, False);
}

void TDesktopUser::CloseWindow(unsigned long WindowId) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  XEvent event = ClientMessageAbout(x, WindowId, "WM_PROTOCOLS");
  // The WM_PROTOCOLS message carries the protocol atom in item 0 and a timestamp in item 1. It
  // goes to the window itself with no mask, so only its owner gets it.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, WindowId, False, NoEventMask, &event);
  XSync(x, False);
}

bool TDesktopUser::WindowInside(unsigned long WindowId, int& ScreenX, int& ScreenY, int& Width, int& Height) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return false;
  XWindowAttributes attributes{};
  Window child = 0;
  // Translating the point (0,0) gives the inside's top-left corner on the root; the frame is not
  // counted.
  if (!XGetWindowAttributes(x, WindowId, &attributes) ||
      !XTranslateCoordinates(x, WindowId, DefaultRootWindow(x), 0, 0, &ScreenX, &ScreenY, &child))
    return false;
  Width = attributes.width;
  Height = attributes.height;
  return true;
}

void TDesktopUser::Type(const std::string& Text) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  for (char c : Text) {
    // The key symbols of printable ASCII are the characters' own codes.
    const KeySym sym = static_cast<unsigned char>(c);
    const KeyCode key = XKeysymToKeycode(x, sym);
    if (key == 0) continue;
    // Shift is held when the key's plain symbol (group 0, level 0) differs. 'A' shares a key whose
    // plain symbol is 'a', so it gets Shift; 'a' does not.
    Press(sym, false, XkbKeycodeToKeysym(x, key, 0, 0) != sym);
  }
}

bool TDesktopUser::ClickOn(QWidget* Widget, const QPoint* At, int DeadlineMs) {
  QPoint global;
  const bool there = PumpEventsUntil(
      [&] {
        // Computed again on each round, because the layout may still move the widget.
        global = Widget->mapToGlobal(At ? *At : Widget->rect().center());
        // Fails while another widget covers the point or the window is not yet mapped there.
        return Widget->isEnabled() && QApplication::widgetAt(global) == Widget;
      },
      DeadlineMs);
  if (there) {
    // X counts real pixels, so Qt's point is converted before the click.
    const QPoint native = ToScreenPixels(Widget, global);
    Click(native.x(), native.y());
  }
  return there;
}

QPoint ToScreenPixels(const QWidget* Widget, const QPoint& Global) {
  // At a scale other than 1 (QT_SCALE_FACTOR) Qt's coordinates are the screen's pixels divided
  // by the scale, counted from the screen's corner.
  const QScreen* screen = Widget->screen();
  if (!screen) return Global;
  const QPoint corner = screen->geometry().topLeft();
  // A screen at (1024,0) with ratio 2 maps the global point (1124,50) to 1024 + (100·2, 50·2) =
  // (1224,100). At ratio 1 the point is unchanged.
  const QPointF scaled = QPointF(Global - corner) * screen->devicePixelRatio();
  return corner + scaled.toPoint();
}

// ---- the system tray ----

namespace {
constexpr int kTrayIconSize = 24;
// The tray opcode that asks for an icon to be docked.
constexpr long kSystemTrayRequestDock = 0;
// The XEmbed message that tells a client it has been embedded.
constexpr long kXEmbedEmbeddedNotify = 0;
}  // namespace

struct TSystemTray::TState {
  Display* X = nullptr;
  Window Tray = 0;
  int TrayX = 0, TrayY = 0;
  // Written to by the destructor to wake the thread out of poll.
  int StopPipe[2] = {-1, -1};
  std::thread Thread;
  std::mutex Lock;
  std::condition_variable Docked;
  // 0 while no icon is docked; guarded by Lock.
  Window Icon = 0;
};

TSystemTray::TSystemTray() : FState(std::make_unique<TState>()) {
  if (DesktopDisplay().empty()) return;
  TState& s = *FState;
  s.X = XOpenDisplay(DesktopDisplay().c_str());
  if (!s.X || pipe(s.StopPipe) != 0) return;
  Display* x = s.X;
  const int screen = DefaultScreen(x);
  // 8 pixels in from the bottom right corner; on a 1024x600 screen the tray window sits at
  // (992,568).
  s.TrayX = DisplayWidth(x, screen) - kTrayIconSize - 8;
  s.TrayY = DisplayHeight(x, screen) - kTrayIconSize - 8;
  XSetWindowAttributes attributes{};
  // override_redirect keeps a window manager from framing or moving the tray.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(x, screen);
  // Brings the tray the DestroyNotify and ReparentNotify events of the icons it holds as children.
  attributes.event_mask = SubstructureNotifyMask;
  s.Tray = XCreateWindow(x, RootWindow(x, screen), s.TrayX, s.TrayY, kTrayIconSize, kTrayIconSize, 0, CopyFromParent,
                         InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(x, s.Tray);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(x, name.c_str(), False);
  XSetSelectionOwner(x, selection, s.Tray, CurrentTime);
  // When some other window already owns the tray selection, FRunning stays false and no thread
  // starts.
  if (XGetSelectionOwner(x, selection) != s.Tray) return;
  // The programs already running learn of the new tray from the root window.
  XEvent manager = ClientMessageAbout(x, RootWindow(x, screen), "MANAGER");
  manager.xclient.data.l[0] = CurrentTime;
  manager.xclient.data.l[1] = static_cast<long>(selection);
  manager.xclient.data.l[2] = static_cast<long>(s.Tray);
  // The MANAGER announcement that the tray protocol expects from a new tray owner.
  XSendEvent(x, RootWindow(x, screen), False, StructureNotifyMask, &manager);
  XSync(x, False);
  FRunning = true;
  // The thread uses this object; the destructor joins it before FState is freed.
  s.Thread = std::thread([this] { Serve(); });
}

TSystemTray::~TSystemTray() {
  TState& s = *FState;
  if (s.Thread.joinable()) {
    const char byte = 1;
    (void)!write(s.StopPipe[1], &byte, 1);
    s.Thread.join();
  }
  for (int fd : s.StopPipe)
    if (fd >= 0) ::close(fd);
  if (s.X) {
    if (s.Tray) XDestroyWindow(s.X, s.Tray);
    XCloseDisplay(s.X);
  }
}

void TSystemTray::Serve() {
  TState& s = *FState;
  Display* x = s.X;
  const Atom opcode = XInternAtom(x, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom xembed = XInternAtom(x, "_XEMBED", False);
  for (;;) {
    // Xlib may already have read events off the socket into its queue, where poll would not see
    // them, so the queue is drained first.
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      // Item 1 holds the opcode and item 2 the icon's window.
      if (event.type == ClientMessage && event.xclient.message_type == opcode &&
          event.xclient.data.l[1] == kSystemTrayRequestDock) {
        // The icon goes into the tray's window and is told it is embedded there.
        const Window icon = static_cast<Window>(event.xclient.data.l[2]);
        // StructureNotify on the icon brings its DestroyNotify and ReparentNotify here.
        XSelectInput(x, icon, StructureNotifyMask);
        XReparentWindow(x, icon, s.Tray, 0, 0);
        XResizeWindow(x, icon, kTrayIconSize, kTrayIconSize);
        XMapRaised(x, icon);
        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon;
        notify.xclient.message_type = xembed;
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = kXEmbedEmbeddedNotify;
        // Item 3 names the embedder, the tray window.
        notify.xclient.data.l[3] = static_cast<long>(s.Tray);
        XSendEvent(x, icon, False, NoEventMask, &notify);
        XSync(x, False);
        {
          std::lock_guard<std::mutex> guard(s.Lock);
          s.Icon = icon;
        }
        // Wakes IconCentre once the lock is released.
        s.Docked.notify_all();
      } else if (event.type == DestroyNotify || (event.type == ReparentNotify && event.xreparent.parent != s.Tray)) {
        const Window gone = event.type == DestroyNotify ? event.xdestroywindow.window : event.xreparent.window;
        std::lock_guard<std::mutex> guard(s.Lock);
        if (gone == s.Icon) s.Icon = 0;
      }
    }
    pollfd waits[2] = {{ConnectionNumber(x), POLLIN, 0}, {s.StopPipe[0], POLLIN, 0}};
    // Waits up to one second on the X socket and the stop pipe. An error other than EINTR ends the
    // thread.
    if (poll(waits, 2, 1000) < 0 && errno != EINTR) return;
    if (waits[1].revents) return;
  }
}

bool TSystemTray::IconCentre(int& ScreenX, int& ScreenY, int DeadlineMs) {
  TState& s = *FState;
  std::unique_lock<std::mutex> lock(s.Lock);
  // The predicate makes an icon docked before this call count at once. The icon fills the tray
  // window, so its centre is the tray's centre: (992,568) gives (1004,580).
  if (!s.Docked.wait_for(lock, std::chrono::milliseconds(DeadlineMs), [&] { return s.Icon != 0; })) return false;
  ScreenX = s.TrayX + kTrayIconSize / 2;
  ScreenY = s.TrayY + kTrayIconSize / 2;
  return true;
}

// ---- the window manager ----

namespace {
const char* const kWindowManager = "/usr/bin/openbox";

// The manager has taken the display once the root window names its check window.
bool ManagerHasTheDisplay(Display* X) {
  const Atom check = XInternAtom(X, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads one item; the property is there only once the manager has set it.
  const bool found = XGetWindowProperty(X, DefaultRootWindow(X), check, 0, 1, False, AnyPropertyType, &type, &format,
                                        &count, &after, &data) == Success &&
                     data && count == 1;
  if (data) XFree(data);
  return found;
}
}  // namespace

bool TWindowManager::Installed() { return access(kWindowManager, X_OK) == 0; }

TWindowManager::TWindowManager(int DeadlineMs) {
  if (DesktopDisplay().empty() || !Installed()) return;
  FPid = fork();
  // The child sends its standard streams to /dev/null and runs the manager on the private display.
  if (FPid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    setenv("DISPLAY", DesktopDisplay().c_str(), 1);
    execl(kWindowManager, kWindowManager, "--sm-disable", static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the parent's atexit handlers and stdio buffers.
    _exit(127);
  }
  if (FPid < 0) return;
  Display* x = XOpenDisplay(DesktopDisplay().c_str());
  if (!x) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DeadlineMs);
  // Checks every 20 ms until the deadline. FRunning keeps the last result, so it is false if the
  // time runs out.
  while (!(FRunning = ManagerHasTheDisplay(x)) && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
      // The child has already exited and been reaped, so the destructor must not signal it.
      FPid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(x);
}

TWindowManager::~TWindowManager() {
  if (FPid > 0) {
    // SIGTERM first, then a blocking wait, so no zombie is left.
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
}

}  // namespace testsupport
