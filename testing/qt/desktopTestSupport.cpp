#include "testing/qt/desktopTestSupport.h"

#include <QApplication>
#include <QPoint>
#include <QWidget>

#include "testing/qt/qtTestSupport.h"

// Last: Xlib's macros would clash with the names of other headers.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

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

}  // namespace testsupport
