#include "testing/qt/desktopTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPoint>
#include <QWidget>

#include <chrono>
#include <thread>

#include "testing/qt/qtTestSupport.h"

// Last: Xlib's macros would clash with the names of other headers.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

void InitDesktopThreads() { XInitThreads(); }

namespace {
Display* XDisplayOf(void* Handle) { return static_cast<Display*>(Handle); }
}  // namespace

TDesktopUser::TDesktopUser() {
  if (!DesktopDisplay().empty()) FDisplay = XOpenDisplay(DesktopDisplay().c_str());
}

TDesktopUser::~TDesktopUser() {
  if (FDisplay) XCloseDisplay(XDisplayOf(FDisplay));
}

void TDesktopUser::Press(unsigned long Sym, bool Ctrl, bool Shift) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  const KeyCode key = XKeysymToKeycode(x, Sym);
  if (key == 0) return;
  const KeyCode ctrl = XKeysymToKeycode(x, XK_Control_L);
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
  if (Ctrl) XTestFakeKeyEvent(x, ctrl, True, 0);
  if (Shift) XTestFakeKeyEvent(x, shift, True, 0);
  XTestFakeKeyEvent(x, key, True, 0);
  XTestFakeKeyEvent(x, key, False, 0);
  if (Shift) XTestFakeKeyEvent(x, shift, False, 0);
  if (Ctrl) XTestFakeKeyEvent(x, ctrl, False, 0);
  XSync(x, False);
}

void TDesktopUser::Click(int ScreenX, int ScreenY) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  XTestFakeMotionEvent(x, -1, ScreenX, ScreenY, 0);
  XTestFakeButtonEvent(x, 1, True, 0);
  XTestFakeButtonEvent(x, 1, False, 0);
  XSync(x, False);
}

void TDesktopUser::MoveWindow(unsigned long WindowId, int FrameX, int FrameY) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = WindowId;
  event.xclient.message_type = XInternAtom(x, "_NET_MOVERESIZE_WINDOW", False);
  event.xclient.format = 32;
  // The frame's top-left corner (north-west gravity), x and y given, asked for by a pager.
  event.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
  event.xclient.data.l[1] = FrameX;
  event.xclient.data.l[2] = FrameY;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(x, False);
}

void TDesktopUser::CloseWindow(unsigned long WindowId) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = WindowId;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, WindowId, False, NoEventMask, &event);
  XSync(x, False);
}

void TDesktopUser::Type(const std::string& Text) {
  Display* x = XDisplayOf(FDisplay);
  if (!x) return;
  for (char c : Text) {
    // The key symbols of printable ASCII are the characters' own codes.
    const KeySym sym = static_cast<unsigned char>(c);
    const KeyCode key = XKeysymToKeycode(x, sym);
    if (key == 0) continue;
    Press(sym, false, XkbKeycodeToKeysym(x, key, 0, 0) != sym);
  }
}

bool TDesktopUser::ClickOn(QWidget* Widget, const QPoint* At, int DeadlineMs) {
  QPoint global;
  const bool there = PumpEventsUntil(
      [&] {
        global = Widget->mapToGlobal(At ? *At : Widget->rect().center());
        return Widget->isEnabled() && QApplication::widgetAt(global) == Widget;
      },
      DeadlineMs);
  if (there) Click(global.x(), global.y());
  return there;
}

namespace {
const char* const kWindowManager = "/usr/bin/openbox";

// The manager has taken the display once the root window names its check window.
bool ManagerHasTheDisplay(Display* X) {
  const Atom check = XInternAtom(X, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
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
  if (FPid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    setenv("DISPLAY", DesktopDisplay().c_str(), 1);
    execl(kWindowManager, kWindowManager, "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (FPid < 0) return;
  Display* x = XOpenDisplay(DesktopDisplay().c_str());
  if (!x) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DeadlineMs);
  while (!(FRunning = ManagerHasTheDisplay(x)) && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
      FPid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(x);
}

TWindowManager::~TWindowManager() {
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
}

}  // namespace testsupport
